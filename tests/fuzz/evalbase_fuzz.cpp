// Requests evaluated over a damaged word base, as a search session evaluates a form's
// criteria over the encyclopedia's full-text index: the first byte chooses the criterion's
// default operator, proximity and phrase reading, the next two the base's document width,
// then comes the typed request up to its NUL, and the rest is the base file. Whatever the
// file holds, the base is refused or the request evaluated or refused, every document read
// back is a document number, and the session's work folder is left empty when it closes.
#include "fuzz_support.h"

#include "search/engine/engine.h"
#include "search/engine/mirapi.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kEvalOperators[] = "/ET/OU/SAUF/";
const char kEvalProximities[] = "/W/F/P/";
constexpr int32_t kEvalMostDocuments = 1 << 16;

} // namespace

VQ_FUZZ_HARNESS(evalbase)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 65536)
        return 0;
    vqfuzz::Bytes in(data, size);
    const uint8_t options = in.u8();
    const int32_t documents = 1 + static_cast<int32_t>(in.u16());
    const std::string request(reinterpret_cast<const char*>(in.rest()),
                              strnlen(reinterpret_cast<const char*>(in.rest()), in.restSize()));
    const size_t baseAt = std::min(size, size_t{3} + request.size() + 1);
    const std::string base = vqfuzz::writeScratchFile("evalbase.abp", data + baseAt, size - baseAt);
    std::string work;
    const std::string workLinux = vqfuzz::scratchSubfolder("evalbase", &work);

    MirIndex index{};
    MirSetIndex(&index, 0, base.c_str(), static_cast<uint32_t>(documents), 0);
    MirIndexRef words[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[2] = {words, nullptr};
    int8_t pairs[3] = {0, 0, -1};
    MirSession session{};
    session.slots = MirNewSlots(1);
    if (!session.slots)
        std::abort();
    session.indexPairs = pairs;
    session.indexLists = lists;
    session.indexes = &index;
    session.indexCount = 1;
    for (int16_t j = 0; j <= 1; ++j)
        if (MirSetCriterion(&session, j, 0, (options >> 2) & 1, 0, options % 3, 0, 0, " ,;.:!?'()\"", nullptr,
                            0, 0, 0, 0, 0, options >> 4, 0) != 0)
            std::abort();
    // A base that does not open refuses the session, which closes itself.
    const bool opened =
        MirOpen(&session, work.c_str(), kEvalOperators, nullptr, kEvalProximities, 0, 0, nullptr, nullptr,
                nullptr, kEvalMostDocuments, nullptr, 0, nullptr, 1, 1) == 0;
    vqfuzz::guarded([&] {
        if (!opened)
            return;
        MirSetQuestion(&session, 1, request.c_str());
        MirMarkChanged(&session, 1);
        if (MirEvaluate(&session, 0, 1) != 0)
            return;
        const int32_t count = MirResultCount(&session);
        for (int32_t n = 1; n <= count && n <= 4096; ++n) {
            int32_t doc = -1, value = 0, value2 = 0, k = n;
            if (MirGetResult(&session, &doc, &value, &value2, &k) != 0)
                return;
            if (doc < 0)
                std::abort();
        }
        if (char** highlight = MirHighlightWords(&session))
            for (char** w = highlight; *w; ++w)
                vqfuzz::gSink += static_cast<int64_t>(std::strlen(*w));
    });
    if (opened && MirClose(&session) != 0)
        std::abort();
    std::free(session.slots);
    if (!vqfuzz::folderEmpty(workLinux))
        std::abort();
    return 0;
}
