// Search questions as the reader types them: the first bytes choose the default operator,
// proximity and shortest word, the rest (to its first NUL) is the typed text. What the
// builder accepts is the engine's query text, which its parser reads onto the question
// stack or refuses with one of its messages; the same bytes are also parsed as a query
// text of their own.
#include "fuzz_support.h"

#include "search/engine/engine.h"
#include "search/queries/addquest.h"
#include "search/queries/quest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kOperators[] = "/ET/OU/SAUF/";
const char kProximities[] = "/W/F/P/";

// Every item on the stack is a text the engine can hold.
void checkStack()
{
    for (int32_t i = 0; i < QStackCount(); ++i) {
        const QStackItem* item = QStackItemAt(i);
        if (!item || !std::memchr(item->text, 0, sizeof item->text))
            std::abort();
    }
    QStackClear();
}

} // namespace

VQ_FUZZ_HARNESS(query)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    static const bool stackReady = QStackInit(nullptr, 0, nullptr, nullptr, nullptr, 64) == 0;
    if (!stackReady)
        std::abort();
    if (size > 0x2000)
        return 0;
    vqfuzz::Bytes bytes(data, size);
    const uint8_t choice = bytes.u8();
    const uint8_t minWord = bytes.u8() % 4;
    const std::string typed = vqfuzz::splitAtNul(data, size, 2)[0];

    // A question an error left behind is not this input's.
    if (myquest)
        QuestFree();
    vqfuzz::guarded([&] {
        char proximity[16] = "";
        if (choice & 0x0C)
            std::snprintf(proximity, sizeof proximity, "%c%d", "WFP"[(choice >> 2) % 3], choice >> 4);
        if (QuestCreate() != 0)
            std::abort();
        std::string text = typed;
        const int32_t built =
            AddQuestWords(text.data(), 1, static_cast<uint8_t>(choice % 3), 0, 0, " ,;", kOperators,
                          kProximities, nullptr, 0, 0, minWord, proximity[0] ? proximity : nullptr);
        if (built == 0) {
            if (!myquest)
                std::abort();
            QStackClear();
            const int32_t parsed = QuestParse(nullptr, nullptr);
            // The builder passes the reader's brackets, quotes and operators through, so the
            // question it wrote reads back or is refused with one of the parser's own messages
            // (or for a stack too small); never with another code.
            const bool parsersMessage =
                parsed == QUEST_BAD_UNIT || (parsed >= QUEST_EMPTY && parsed <= QUEST_PATTERN_RELATION);
            if (parsed != 0 && !parsersMessage && QStackLastStatus() == 0)
                std::abort();
            checkStack();
        }
        QuestFree();

        // The bytes as a query text of their own.
        if (QuestCreate() != 0)
            std::abort();
        if (QuestAppend(static_cast<int32_t>(typed.size()), typed.c_str()) == 0) {
            QStackClear();
            QuestParse(nullptr, nullptr);
            checkStack();
        }
        QuestFree();
    });
    return 0;
}
