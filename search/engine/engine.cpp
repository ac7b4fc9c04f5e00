// The question stack: items pushed in postfix order are checked one by one, then
// evaluated from bottom to top into occurrence lists.
#include "search/engine/engine.h"

#include "search/filters/stopword.h"
#include "search/queries/oper.h"
#include "search/results/lo.h"
#include "search/results/lo_held.h"

#include "base/errors/trace.h"
#include "platform/kernel/kernel_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// Checks the items of a postfix question as they are pushed, then joins their results until one
// occurrence list is left. QStackInit must run first: it records the index tables and allocates
// the stack that pushing and evaluating share through file-wide variables. A push checks the item,
// then the whole stack so far, and leaves a status that EvalQuest requires to be zero. EvalQuest
// spreads units, links repeated terms, and walks the stack once, storing each list handle inside
// its item for a later operator to pick up. Nothing here locks the shared state, so calls must not
// overlap.
char engineErrorText[260];
Thesaurus engineThesaurus = [] {
    Thesaurus t{};
    // Zero would pass for an open file: QStackEnd closes the thesaurus whenever dctFile differs
    // from -1.
    t.dctFile = -1;
    t.translateTerms = 1;
    return t;
}();

// A null text empties the buffer. Longer texts keep their first 259 characters, leaving one byte
// for the terminator.
void setEngineError(const char* text)
{
    if (!text) {
        engineErrorText[0] = 0;
        return;
    }
    // Cut to the buffer: g++ takes a copy cut on purpose for a fault.
    const size_t length = std::min(std::strlen(text), sizeof engineErrorText - 1);
    std::memcpy(engineErrorText, text, length);
    engineErrorText[length] = 0;
}

namespace {

// Null means there is no stack; pushing, evaluating and ending test this first. QStackPush may
// move the block when it grows.
QStackItem* gItems = nullptr;
int16_t gMax = 0;
int32_t gCount = 0;
// Status of the latest push, QS_UNJOINED included even though the push itself answers 0 for it.
// EvalQuest refuses to run unless it is 0.
int32_t gLastStatus = 0;
int32_t gLastPosition = -1;

// This and the next three are the caller's tables, kept by pointer and not copied, so they must
// outlive every lookup made through indexAt and listOfField.
MirIndex* gIndexes = nullptr;
int32_t gIndexCount = 0;
const int8_t* gPairs = nullptr;
MirIndexRef** gLists = nullptr;

int16_t gSetA[50], gSetB[50];
// A negative count means no set, and EvalQuest then searches just the indexes of the field's own
// list.
int32_t gSetACount = -1, gSetBCount = -1;

// A free slot. The high bit of kind means "already evaluated", and the bits below it are zero, so
// isOperator does not take a free slot for an operator.
QStackItem emptyItem()
{
    QStackItem it{};
    it.consumed = 0;
    it.duplicateOf = -1;
    it.kind = 0x80;
    it.source = -1;
    it.field = -1;
    it.mark = -1;
    it.relation = -1;
    it.depth = -1;
    it.unit = 0;
    return it;
}

// The index list a field searches: its criterion's first or second list.
MirIndexRef* listOfField(int32_t field)
{
    if (!gPairs || !gLists)
        return nullptr;
    // The low seven bits number the criterion from 1, and bit 0x80 picks its second list. Field
    // 0x82 is criterion 2, second list, so the entry read is 2 * (2 - 1) + 1 = 3.
    int32_t criterion = field & 0x7F;
    if (criterion < 1)
        return nullptr;
    // A -1 ends the pair table, so every entry up to and including this criterion's pair is tested
    // before one is used. For criterion 2 these are entries 0 to 3.
    for (int32_t i = 0; i < 2 * criterion; ++i)
        if (gPairs[i] == -1)
            return nullptr;
    int32_t g = gPairs[2 * (criterion - 1) + ((field & 0x80) ? 1 : 0)];
    if (g < 0)
        return nullptr;
    // A null pointer likewise ends the table of lists; an entry beyond it must not be read.
    for (int32_t i = 0; i <= g; ++i)
        if (!gLists[i])
            return nullptr;
    return gLists[g];
}

// The handle sits in the low byte once an item is evaluated. Reading it as signed turns 0xFF into
// -1, which means no list.
int8_t listOf(const QStackItem& it)
{
    return static_cast<int8_t>(it.field & 0xFF);
}

// Tests one item on its own; checkSyntax judges its place among the others. Kinds 1 to 3 are
// operators, and the rest are operands, which must have a source, a text and no unit of their own.
int32_t checkItem(const QStackItem& it)
{
    if (it.kind < 1 || it.kind > 7)
        return QS_BAD_KIND;
    if (it.kind <= 3) {
        if (it.kind == QK_OR && it.unit)
            return QS_UNIT_MISPLACED;
    } else {
        if (it.kind <= 6) {
            MirIndexRef* list = listOfField(it.field);
            if (!list)
                return QS_NO_INDEX;
            // Index lists end with the entry 0xFF. One entry that names no known index refuses the
            // item, even if the others are good.
            for (MirIndexRef* r = list; r->index != 0xFF; ++r)
                if (!indexAt(r->index))
                    return QS_NO_INDEX;
        }
        if (it.source < 1 || it.source > 2)
            return QS_BAD_SOURCE;
        if (!it.text[0])
            return QS_EMPTY_TEXT;
        if (it.unit)
            return QS_UNIT_MISPLACED;
        if (it.kind == QK_RELATED && (it.text[0] == '?' || it.text[0] == '*'))
            return QS_RELATED_PATTERN;
        if (it.kind == QK_LIST)
            return 0; // the levels of a saved list are taken by the push
    }
    if (it.depth == 1 || it.relation != -1 || it.unit != 0)
        return 0;
    return QS_DEPTH_WITHOUT_UNIT;
}

// Narrows the mask by the position levels of the operands under position i.
void unitMask(int32_t i, uint8_t* mask, int32_t depth = 0)
{
    if (depth > 64)
        return;
    for (int32_t k = i - 1; k >= i - 2 && k >= 0; --k) {
        const QStackItem& it = gItems[k];
        if (it.kind >= 1 && it.kind <= 3) {
            unitMask(k, mask, depth + 1);
        } else if (it.source == 1) {
            MirIndexRef* list = listOfField(it.field);
            MirIndex* index = list && list->index != 0xFF ? indexAt(list->index) : nullptr;
            if (!index)
                return;
            *mask &= index->positionLevels;
        }
    }
}

int32_t checkSyntax()
{
    // Starts with all four position levels. A unit is refused when the table has no mask for it at
    // the levels that remain.
    uint8_t m = 0x0F;
    int32_t n = 0;
    for (int32_t i = 0; i < gCount; ++i) {
        const QStackItem& it = gItems[i];
        // Each operand adds one and each operator turns two into one. Word, word, AND counts 1, 2,
        // 1. As this runs after every push, an operator with fewer than two operands below it is
        // caught at its own push.
        n += (it.kind & 0x7F) <= 3 ? -1 : 1;
        if (it.unit) {
            unitMask(i, &m);
            const uint32_t* masks = unitMaskTable[m & 15];
            switch (it.unit & 0x0F) {
            case 1:
                if (!masks[3])
                    return QS_NO_WORDS;
                break;
            case 2:
                if (!masks[2])
                    return QS_NO_SENTENCES;
                break;
            case 4:
                if (!masks[1])
                    return QS_NO_PARAGRAPHS;
                break;
            case 8:
                if (!masks[0])
                    return QS_NO_FIELDS;
                break;
            }
        }
    }
    // More than one item left just means that operators are still to come; fewer than one means
    // that an operator lacks operands.
    if (n == 1)
        return 0;
    return n > 1 ? QS_UNJOINED : QS_INCOMPLETE;
}

// The two operands of the operator at i: nearest unconsumed items below it.
bool findOperands(int32_t i, int32_t* left, int32_t* right)
{
    int32_t k = i - 1;
    while (k >= 0 && gItems[k].consumed)
        --k;
    if (k < 0)
        return false;
    *right = k;
    // Marking what was taken makes the next operator skip it and find the earlier results. A walk
    // over the whole stack therefore has to start with the marks cleared.
    gItems[k].consumed = 1;
    --k;
    while (k >= 0 && gItems[k].consumed)
        --k;
    if (k < 0)
        return false;
    *left = k;
    gItems[k].consumed = 1;
    return true;
}

void clearConsumed(int32_t upTo)
{
    for (int32_t k = 0; k < upTo; ++k)
        gItems[k].consumed = 0;
}

bool isOperator(const QStackItem& it)
{
    int32_t k = it.kind & 0x7F;
    return k >= 1 && k <= 3;
}

// Moves units from the operators down to the operands, because lookups build their lists by the
// operand's unit and EvalQuest reads a proximity from the left operand.
void spreadUnits()
{
    gLastPosition = gCount - 1;
    for (int32_t i = 0; i < gCount; ++i) {
        if (!isOperator(gItems[i]))
            continue;
        int32_t l, r;
        if (!findOperands(i, &l, &r))
            continue;
        // For a, b, OR, c, AND with unit 2, the AND gives 2 to the OR and to c and loses its own.
        // The OR was already passed in this walk, so a and b get theirs in the next loop.
        if (gItems[i].unit) {
            gItems[l].unit = gItems[r].unit = gItems[i].unit;
            gItems[i].unit = 0;
        }
    }
    clearConsumed(gCount);
    // Each restart gives at least one more item a unit, so the walk ends.
    for (int32_t round = 0, i = 0; i < gCount && round < 4 * gCount + 4; ++i) {
        if (!isOperator(gItems[i]))
            continue;
        int32_t l, r;
        if (!findOperands(i, &l, &r))
            continue;
        if (gItems[i].unit && (!gItems[l].unit || !gItems[r].unit)) {
            if (!gItems[l].unit)
                gItems[l].unit = gItems[i].unit;
            if (!gItems[r].unit)
                gItems[r].unit = gItems[i].unit;
            // Items below may now need the new unit too, so the walk starts again with clear
            // marks. Resuming at 1 skips nothing, since item 0 has no operands below it and cannot
            // be an operator.
            clearConsumed(i);
            i = 0;
            ++round;
        }
    }
    clearConsumed(gCount);
}

// The unit counts too, as the same word under another unit needs a different list. This is why
// duplicates are marked after the units are spread.
bool sameItem(const QStackItem& a, const QStackItem& b)
{
    return a.kind == b.kind && a.source == b.source && a.field == b.field &&
           std::strcmp(a.text, b.text) == 0 && a.mark == b.mark && a.relation == b.relation &&
           a.depth == b.depth && a.unit == b.unit;
}

void markDuplicates()
{
    for (int32_t i = 0; i < gCount; ++i) {
        if (isOperator(gItems[i]))
            continue;
        for (int32_t j = i + 1; j < gCount; ++j)
            if (!isOperator(gItems[j]) && sameItem(gItems[i], gItems[j])) {
                // Each item points to its next twin, forming a chain. Equal words at 0, 2 and 5
                // give 0 to 2 and 2 to 5, so a result is handed along one step at a time.
                gItems[i].duplicateOf = j;
                break;
            }
    }
}

// Hands an evaluated item's result to its next twin, which then needs no lookup. If nothing can be
// handed over, the twin keeps its unevaluated state and is looked up when the walk reaches it.
void passOn(int32_t i)
{
    QStackItem& it = gItems[i];
    int32_t d = it.duplicateOf;
    if (d < 0 || d >= gCount)
        return;
    int32_t list = listOf(it);
    // A list held in memory is not shared this way.
    if (list >= 0 && LoInMemory(list))
        return;
    int32_t copyHandle = -1;
    if (list >= 0) {
        copyHandle = LoAlloc();
        if (copyHandle < 0)
            return; // no handle for the copy: the duplicate is looked up itself
        LoRecord* src = LoRecordOf(list);
        LoRecord* dst = LoRecordOf(copyHandle);
        *dst = *src;
        // The copy gets its own record but must not share buffers or an open file with the first:
        // otherwise releasing one would pull them from under the other.
        dst->readBuffer = nullptr;
        dst->blockBuffer = nullptr;
        dst->file = 0;
    }
    // The twin's own link is saved across the overwrite, or the chain would break and a third
    // equal item would be missed.
    int32_t keep = gItems[d].duplicateOf;
    gItems[d] = it;
    gItems[d].duplicateOf = keep;
    gItems[d].field = (gItems[d].field & ~0xFF) | (copyHandle & 0xFF);
    it.duplicateOf = -1;
    it.kind |= 0x80;
}

// The plain word that an AND joins the word at i with, when neither has a unit or a
// duplicate: the word after it with the AND after both, or the word before it (looked up
// already) with the AND right after it. The AND needs of the word at i only the documents
// of that one; the counts and first positions of those documents are the same.
const QStackItem* andPartner(int32_t i)
{
    auto plainWord = [](const QStackItem& x) {
        return (x.kind & 0x80) == 0 && (x.kind & 0x7F) == QK_WORD && x.unit == 0 && x.duplicateOf < 0;
    };
    // The left operand's unit alone makes an AND a proximity (its depth is then read).
    auto plainAnd = [](const QStackItem& op) { return (op.kind & 0x7F) == QK_AND && op.unit == 0; };
    const QStackItem& it = gItems[i];
    if (!plainWord(it) || i + 1 >= gCount)
        return nullptr;
    // The fields must match because the partner's text is searched in the same index as this
    // word's.
    if (i + 2 < gCount && plainWord(gItems[i + 1]) && plainAnd(gItems[i + 2]) &&
        gItems[i + 1].field == it.field)
        return &gItems[i + 1];
    // A word looked up keeps its field above its list's handle.
    if (i >= 1 && plainAnd(gItems[i + 1])) {
        const QStackItem& left = gItems[i - 1];
        if ((left.kind & 0x80) && (left.kind & 0x7F) == QK_WORD && left.unit == 0 &&
            (left.field >> 8) == it.field)
            return &left;
    }
    return nullptr;
}

// Looks one operand up in one index. The flags are set in a shared variable before the call
// because the pattern and related lookups are not given them as an argument.
int32_t lookupOne(QStackItem& it, MirIndex* index, int32_t* list, int32_t c)
{
    int32_t base = it.kind & 0x7F;
    // The lookups make their lists of the operand's unit, so that an OR under a
    // proximity keeps positions.
    lookupFlags = it.unit | c;
    // A related-word search becomes a plain word lookup on an index that takes no thesaurus
    // expansion.
    if (base == QK_WORD || (base == QK_RELATED && index->noThesaurusExpansion))
        return LookupWord(index, it.text, list, 13, it.unit | c);
    if (base == QK_PATTERN)
        return LookupPattern(index, it.text, list);
    return LookupRelated(index, it.text, it.relation, it.depth, list);
}

} // namespace

// Masks off bit 0x80, so the answer is the criterion's first list even for a field that names the
// second.
MirIndexRef* engineFirstList(int32_t field)
{
    return listOfField(field & 0x7F);
}

MirIndex* indexAt(int32_t n)
{
    if (!gIndexes || n < 0 || n >= gIndexCount)
        return nullptr;
    return &gIndexes[n];
}

// The list package is started before the stack is allocated, and its failure is returned at once.
// A second call without QStackEnd between answers QS_EXISTS.
int32_t QStackInit(MirIndex* indexes, int32_t indexCount, const int8_t* indexPairs, MirIndexRef** indexLists,
                   const char* workFolder, int32_t listSize)
{
    gIndexes = indexes;
    gIndexCount = indexCount;
    gPairs = indexPairs;
    gLists = indexLists;
    if (int32_t code = LoInitPkg(workFolder, listSize))
        return code;
    if (gItems) {
        setEngineError("QStack");
        return QS_EXISTS;
    }
    gMax = 100;
    gItems = static_cast<QStackItem*>(std::malloc(sizeof(QStackItem) * gMax));
    if (!gItems) {
        setEngineError("MAXQUEST too high");
        return QS_NO_MEMORY;
    }
    for (int32_t i = 0; i < gMax; ++i)
        gItems[i] = emptyItem();
    gCount = 0;
    gLastStatus = 0;
    return 0;
}

int32_t QStackClear()
{
    // Only used slots need resetting, as those from gCount upwards are already empty.
    for (int32_t i = 0; i < gCount; ++i)
        gItems[i] = emptyItem();
    gCount = 0;
    return LoResetPkg();
}

void QStackPop()
{
    if (gCount > 0)
        gItems[--gCount] = emptyItem();
}

// Adds an item, or refuses it and leaves the count as it was. A refusal is also kept in
// gLastStatus.
int32_t QStackPush(const QuestNode* node)
{
    if (!gItems)
        return QS_MISSING;
    QStackItem it = emptyItem();
    it.kind = node->kind;
    it.source = node->source;
    it.field = node->field;
    std::memcpy(it.text, node->text, sizeof it.text);
    it.text[sizeof it.text - 1] = 0;
    it.mark = node->mark;
    it.relation = node->relation;
    it.depth = node->depth;
    it.unit = node->unit;
    if (gCount == gMax) {
        // The size is a 16-bit number growing by 100, so 32600 may still become 32700, and the
        // next growth is refused before it can pass 32767.
        if (gMax > 32700 - 100) {
            setEngineError("MAXQUEST too high");
            return QS_NO_MEMORY;
        }
        // The result goes to a separate pointer so that the old stack survives a failed
        // allocation. After a successful one, pointers from QStackItemAt may be stale.
        auto* grown = static_cast<QStackItem*>(std::realloc(gItems, sizeof(QStackItem) * (gMax + 100)));
        if (!grown) {
            setEngineError("MAXQUEST too high");
            return QS_NO_MEMORY;
        }
        gItems = grown;
        for (int32_t i = gMax; i < gMax + 100; ++i)
            gItems[i] = emptyItem();
        gMax = int16_t(gMax + 100);
    }
    int32_t code = checkItem(it);
    if (code) {
        gLastStatus = code;
        return code;
    }
    // A saved list brings its unit in byte 44 of its header. This must come after checkItem, which
    // refuses an operand that has a unit.
    if (it.kind == QK_LIST && std::strcmp(it.text, "@") != 0) {
        uint8_t header[320];
        HFILE held = LoHeldOpen(it.text, false);
        HFILE f = held ? HFILE_ERROR : _lopen(it.text, OF_READ | OF_SHARE_DENY_NONE);
        if (held) {
            if (LoHeldRead(held, 0, header, 320) == 320)
                it.unit = header[44];
            LoHeldClose(held);
        } else if (f != HFILE_ERROR) {
            if (_lread(f, header, 320) == 320)
                it.unit = header[44];
            // With neither a held list nor a file to open, the item is refused only when no named
            // lists exist; otherwise it goes on with unit 0.
            _lclose(f);
        } else if (LoNamedListCount() == 0) {
            setEngineError(it.text);
            gLastStatus = QS_NO_LIST;
            return QS_NO_LIST;
        }
    }
    // The item has to be on the stack for checkSyntax to count it, and is popped again if the
    // check finds more than unjoined operands.
    gItems[gCount++] = it;
    code = checkSyntax();
    if (code == QS_UNJOINED) {
        tracePrintf(5, "Warning ajout simple N\xF8 %i\n", code);
    } else if (code) {
        tracePrintf(0, "\nErreur ajout grave");
        QStackPop();
    }
    gLastStatus = code;
    // Two words in a row are a normal step in postfix order, so the caller sees 0 while
    // gLastStatus still blocks an evaluation until an operator joins them.
    return code == QS_UNJOINED ? 0 : code;
}

int32_t QStackCount()
{
    return gCount;
}

// Null outside the used part. The pointer holds until the stack grows or is freed.
const QStackItem* QStackItemAt(int32_t i)
{
    return i >= 0 && i < gCount ? &gItems[i] : nullptr;
}

int32_t QStackLastStatus()
{
    return gLastStatus;
}

// Reads index numbers separated by colons. The first text serves fields with bit 0x80, the second
// the others, and a null text leaves its set absent.
void SetFieldSets(const char* a, const char* b)
{
    auto fill = [](const char* text, int16_t* set, int32_t* count) {
        *count = -1;
        if (!text)
            return;
        char copy[52];
        std::strncpy(copy, text, 51); // sets longer than 51 characters are cut
        copy[51] = 0;
        int32_t n = 0;
        // Repeated colons are skipped. The 51 characters hold at most 26 numbers, so the 50 places
        // suffice.
        for (char* p = copy; *p && n < 50;) {
            while (*p == ':')
                ++p;
            if (!*p)
                break;
            set[n++] = int16_t(std::atoi(p));
            while (*p && *p != ':')
                ++p;
        }
        *count = n - 1;
    };
    fill(a, gSetA, &gSetACount);
    fill(b, gSetB, &gSetBCount);
}

int32_t QStackEnd()
{
    if (!gItems) {
        setEngineError("QStack");
        return QS_MISSING;
    }
    // Must come before the free, as clearing writes to the items.
    QStackClear();
    std::free(gItems);
    gItems = nullptr;
    gMax = 0;
    FreeEnteredQueue();
    ForgetKeptWords(nullptr);
    int32_t code = LoEndPkg();
    if (engineThesaurus.dctFile != -1)
        ThesaurusClose(&engineThesaurus);
    return code;
}

// Answers 0 with a list handle in *out, or a status with -1 there. A null separators argument
// leaves the earlier separators in force.
int32_t EvalQuest(int32_t* out, int32_t mode, const char* separators)
{
    *out = -1;
    if (!gItems)
        return QS_MISSING;
    if (separators) {
        std::strncpy(highlightSeparators, separators, sizeof highlightSeparators - 1);
        highlightSeparators[sizeof highlightSeparators - 1] = 0;
    }
    if (int32_t code = BeginEnteredWords(mode))
        return code;
    int32_t c = countsMode ? (mode & 0x80) : 0;
    if (gLastStatus != 0)
        return QS_PUSH_FAILED;
    // The order matters: sameItem compares units, so they must be final before twins are sought.
    spreadUnits();
    markDuplicates();
    // L is the current list. A non-zero t, from an operator or a saved list, stops the walk at
    // once. s comes from the lookups and is reported at the end; OR and EXCEPT clear it, since a
    // missing word need not fail them.
    int32_t L = -1, s = 0, t = 0;
    for (int32_t i = 0; i < gCount; ++i) {
        QStackItem& it = gItems[i];
        currentItem = &it;
        lastItemFlag = i == gCount - 1 ? 1 : 0;
        if (it.kind & 0x80) {
            if (it.duplicateOf >= 0) {
                passOn(i);
            } else if ((it.kind & 0x7F) != QK_LIST) {
                // No lookup runs for an item that received its twin's result, so its word is
                // entered here. Its field number now lies above the handle, hence the shift.
                if (MirIndexRef* list = listOfField(it.field >> 8))
                    for (MirIndexRef* r = list; r->index != 0xFF; ++r)
                        if (r->disabled != 1)
                            if (MirIndex* index = indexAt(r->index))
                                EnterWord(it.text, 4, (index->base.flags & 0x10) ? 1 : 0);
            }
            continue;
        }
        L = -1;
        if (isOperator(it)) {
            int32_t li, ri;
            if (!findOperands(i, &li, &ri)) {
                t = QS_INCOMPLETE;
            } else {
                uint8_t u = gItems[li].unit;
                int32_t window = it.depth;
                if (u) {
                    if (it.depth < 0) {
                        // Reversed operands: exchange them, then search the window's magnitude.
                        std::swap(gItems[li], gItems[ri]);
                        window = -it.depth;
                    }
                    LoSetProximity(u, window);
                } else {
                    // Without a unit there is no distance to respect, so the depth is cleared for
                    // the later steps as well.
                    it.depth = 0;
                    window = 0;
                }
                int32_t lList = listOf(gItems[li]), rList = listOf(gItems[ri]);
                int32_t kind = it.kind & 0x7F;
                if (kind == QK_AND) {
                    // With counts on, 0x100 tells the AND that a window applies. A depth of -3 has
                    // become a window of 3 by now and sets it too.
                    int32_t flags = countsMode ? (it.unit | c | (window > 0 ? 0x100 : 0)) : it.unit;
                    t = LoAnd(lList, rList, &L, flags);
                } else if (kind == QK_OR) {
                    if (countsMode && !it.unit && !gItems[li].unit && !gItems[ri].unit)
                        lookupFlags = 0x80;
                    t = LoOr(lList, rList, &L);
                    s = 0;
                } else {
                    RemoveItemWords(&gItems[ri]);
                    t = LoExcept(lList, rList, &L, c | it.unit);
                    s = 0;
                }
                QStackItem& left = gItems[li];
                QStackItem& right = gItems[ri];
                // Only an AND joins its operands by a distance. An OR or an EXCEPT under a
                // proximity takes its unit but names no partner: its words wait for the
                // proximity's, else the highlighter would look for its operands side by side.
                const bool near = kind == QK_AND;
                // No unit and unit 4, the paragraph unit of checkSyntax, get no annotation. The
                // depth passed here keeps its sign, unlike the window.
                if (near && left.unit != 0 && left.unit != 4)
                    AnnotateProximity(&left, it.depth, right.text);
                RelinkItemWords(&left, &it);
                if (near && right.unit != 0 && right.unit != 4)
                    AnnotateProximity(&right, it.depth, left.text);
                RelinkItemWords(&right, &it);
                left.consumed = right.consumed = 1;
                // The operator's item now holds the joined list, so the operands' handles are set
                // to 0xFF, which listOf reads as -1.
                left.field |= 0xFF;
                right.field |= 0xFF;
            }
        } else if ((it.kind & 0x7F) == QK_LIST) {
            t = LoadResult(it.text, &L);
        } else {
            MirIndexRef* g = listOfField(it.field);
            int32_t acc = -1;
            bool firstEntry = true;
            const int16_t* set = (it.field & 0x80) ? gSetA : gSetB;
            int32_t setCount = (it.field & 0x80) ? gSetACount : gSetBCount;
            int32_t searched = 0;
            // Narrowing needs a single index: with several, a document could have the partner's
            // word in another index and would be wrongly left out.
            for (MirIndexRef* r = g; r && r->index != 0xFF; ++r)
                searched += r->disabled != 1 && indexAt(r->index) ? 1 : 0;
            // One index and no field sets: the AND's partner narrows this word's lookup.
            const QStackItem* partner = searched == 1 && setCount < 0 ? andPartner(i) : nullptr;
            for (MirIndexRef* r = g; r && r->index != 0xFF; ++r) {
                if (r->disabled == 1)
                    continue;
                MirIndex* index = indexAt(r->index);
                if (!index)
                    continue;
                std::vector<int32_t> limit;
                if (partner && LimitingDocuments(index, it.text, partner->text, &limit))
                    lookupWithin = &limit;
                s = lookupOne(it, index, &L, c);
                // The pointer refers to a vector that ends with this turn of the loop, so it is
                // cleared straight after the lookup.
                lookupWithin = nullptr;
                if (setCount >= 0) {
                    // QS_NO_DOCUMENT is not treated as a failure: the word may still be found in
                    // another index.
                    if (s != 0 && s != QS_NO_DOCUMENT)
                        break;
                    if (countsMode)
                        lookupFlags = c;
                    LoOr(L, -1, &L);
                    int32_t F = L;
                    for (int32_t k = 0; k < setCount; ++k) {
                        int32_t m = set[k];
                        if (m == r->index)
                            continue;
                        MirIndex* other = indexAt(m);
                        if (!other)
                            continue;
                        int32_t M = -1;
                        s = lookupOne(it, other, &M, c);
                        if (s != 0 && s != QS_NO_DOCUMENT)
                            break;
                        s = LoOr(M, -1, &M);
                        if (s == 0 || s == QS_NO_DOCUMENT) {
                            s = LoOr(M, F, &L);
                            F = L;
                        }
                    }
                }
                // The first index searched gives the starting list; each later one is joined to it
                // by OR.
                if (firstEntry) {
                    acc = L;
                    firstEntry = false;
                } else {
                    if (s != 0 && s != QS_NO_DOCUMENT)
                        break;
                    s = LoOr(L, acc, &L);
                    acc = L;
                }
            }
        }
        it.kind |= 0x80;
        // unitMask reads the field of items with source 1, so this keeps it from taking the packed
        // field below for an index field.
        it.source = 2;
        // Field 3 with list 5 becomes 0x305: listOf gives back 5 and a shift by 8 gives back 3.
        it.field = int32_t(uint32_t(it.field) << 8) | (L & 0xFF);
        it.consumed = 0;
        // Comes after the item is marked and packed, so that its twin receives the finished state.
        passOn(i);
        if (t) {
            *out = -1;
            currentItem = nullptr;
            lastItemFlag = 0;
            return t;
        }
    }
    // Outside an evaluation no item is current and none is the last.
    currentItem = nullptr;
    lastItemFlag = 0;
    if (s) {
        *out = -1;
        return s;
    }
    *out = L;
    return 0;
}

int32_t EngineOpenThesaurus(const char* name)
{
    ThesaurusInit(&engineThesaurus, name, "");
    // The status is cut to its low 16 bits, so a result of -1 would reach the caller as 65535.
    return ThesaurusOpen(&engineThesaurus, 1) & 0xFFFF;
}

// A header page shows that the index is already open, and it is then left alone. When opening
// fails, the error text holds the index's path.
int32_t OpenIndexBase(MirIndex* index)
{
    setEngineError("");
    if (index->base.headerPage)
        return QS_INDEX_OPEN;
    int32_t code = AbpOpen(index->path, &index->base, index->occurrencesWanted, index->positionLevels);
    if (code)
        setEngineError(index->path);
    return code;
}

// Answers QS_INDEX_CLOSED both when there is no header page and when AbpClose reports the base not
// open; only the second sets the error text.
int32_t CloseIndexBase(MirIndex* index)
{
    if (!index->base.headerPage)
        return QS_INDEX_CLOSED;
    if (AbpClose(&index->base) == ABP_NOT_OPEN) {
        setEngineError(index->path);
        return QS_INDEX_CLOSED;
    }
    return 0;
}

int32_t ReleaseIndexPage(int32_t n)
{
    MirIndex* index = indexAt(n);
    if (!index)
        return QS_NO_INDEX;
    return AbpFreeLeafPage(&index->base);
}
