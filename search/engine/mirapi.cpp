/*
 * Runs a search request held as a table of slots: slot 0 is the whole request, the following slots
 * are criteria or parentheses, and a kind of -1 ends the table. Evaluation parses a criterion's
 * question, runs it through the engine's question stack and saves the list under a name in the
 * work folder; slot 0 is then made by combining those saved results. The session's state is 0 when
 * closed, 1 when open and -1 when suspended, and slotState decides what has to be evaluated again.
 * Results are read back by loading a saved list into currentList and moving a cursor along it.
 */
#include "search/engine/mirapi.h"

#include "base/files/jqfile.h"
#include "search/engine/engine.h"
#include "search/engine/thes.h"
#include "search/filters/stopword.h"
#include "search/queries/addquest.h"
#include "search/queries/oper.h"
#include "search/queries/quest.h"
#include "search/results/lo.h"
#include "search/results/lo_held.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Null gives null, and so does a failed allocation, so a caller that needs the text has to check.
// The copy is released with free.
char* copyText(const char* text)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

// Slots 1 to n: the criteria and parenthesis slots before the terminator.
int32_t lastSlot(const MirSession* s)
{
    // Slot 0 isn't counted: a table from MirNewSlots(3) gives 3, with the terminator in slot 4.
    int32_t n = 0;
    while (s->slots[n + 1].kind != -1)
        ++n;
    return n;
}

bool hasTable(const MirSession* s)
{
    return s && s->slots;
}

// Empties the error text, so that a refusal isn't reported with the words of an earlier failure.
int32_t refuse(int32_t code)
{
    setEngineError("");
    return code;
}

// A suspended session passes this check, so functions that need the running engine also test for
// state 1.
int32_t checkOpen(const MirSession* s)
{
    if (!s)
        return refuse(MIR_NO_SESSION);
    if (s->state == 0 || !s->slots)
        return refuse(MIR_CLOSED);
    return 0;
}

// Made at its length at once: a search joins its result names a few times, and each
// block the program heap gives is a free-list walk and a zero fill.
std::string joinPath(const char* folder, const char* name)
{
    const size_t f = folder ? std::strlen(folder) : 0, n = std::strlen(name);
    const bool separator = f > 0 && folder[f - 1] != '\\' && folder[f - 1] != '/';
    std::string path;
    path.reserve(f + (separator ? 1 : 0) + n);
    path.append(folder ? folder : "", f);
    if (separator)
        path += '\\';
    path.append(name, n);
    return path;
}

void resetCursor(MirSession* s)
{
    // A cursorCount of -1 also tells MirGetResult to position the list anew.
    s->cursorPos = s->cursorCount = s->cursorDoc = s->cursorValue = s->cursorValue2 = -1;
}

// Frees currentList only when it was loaded for reading. A list fresh from an evaluation has
// listLoaded at 0 and is left to recordOutcome.
void releaseList(MirSession* s)
{
    if (s->currentList >= 0 && s->listLoaded) {
        LoClose(s->currentList);
        LoFree(&s->currentList);
        s->currentList = -1;
    }
    s->listLoaded = 0;
}

void freeWordLists(MirSession* s)
{
    for (char** words : {s->highlightWords, s->contentWords})
        if (words) {
            for (char** w = words; *w; ++w)
                std::free(*w);
            std::free(words);
        }
    s->highlightWords = s->contentWords = nullptr;
}

// Copies the engine's words into two arrays ended by a null pointer: all the words, and those that
// aren't stop words. Three words of which one is a stop word give 3 and 2 entries.
int32_t buildWordLists(MirSession* s)
{
    freeWordLists(s);
    int32_t m = 0;
    while (HighLightQueueWord && m < highlightCount && HighLightQueueWord[m])
        ++m;
    // One more than the words, zeroed, which leaves the ending null in place even if no word is a
    // stop word.
    s->highlightWords = static_cast<char**>(std::calloc(static_cast<size_t>(m) + 1, sizeof(char*)));
    s->contentWords = static_cast<char**>(std::calloc(static_cast<size_t>(m) + 1, sizeof(char*)));
    if (!s->highlightWords || !s->contentWords) {
        freeWordLists(s);
        return 110;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < m; ++i) {
        s->highlightWords[i] = copyText(HighLightQueueWord[i]);
        if (!IsStopwordDefault(HighLightQueueWord[i]))
            s->contentWords[kept++] = copyText(HighLightQueueWord[i]);
    }
    return 0;
}

// Index lists named by the criteria: opening or closing each entry's base once.
int32_t walkIndexes(MirSession* s, bool open)
{
    int32_t code = 0;
    // The engine's words name the first index that failed: the next opening clears them.
    const char* failed = nullptr;
    if (!s->indexPairs || !s->indexLists)
        return 0;
    for (int32_t i = 0; s->indexPairs[i] != -1; ++i) {
        // The pairs end at -1; another negative value marks a side without a list, which is
        // skipped.
        int32_t list = s->indexPairs[i];
        if (list < 0)
            continue;
        for (MirIndexRef* r = s->indexLists[list]; r && r->index != 0xFF; ++r) {
            MirIndex* index = &s->indexes[r->index];
            int32_t c = open ? OpenIndexBase(index) : CloseIndexBase(index);
            // Several criteria may name the same index, so finding it already open, or already
            // closed, counts as done.
            if (c == QS_INDEX_OPEN || c == QS_INDEX_CLOSED)
                c = 0;
            if (c && !failed)
                failed = index->path;
            else if (!c && open)
                index->base.docOffset = r->docOffset;
            // The walk goes on after a failure, so the remaining indexes are still opened or
            // closed; a nonzero result means that at least one failed.
            code |= c;
        }
    }
    if (failed)
        setEngineError(failed);
    return code;
}

// The flag is set on the index itself, so a prefix asked for by one criterion also shows to the
// others that share the index. Both callers run this after walkIndexes has opened the bases.
void markPrefixes(MirSession* s)
{
    int32_t n = lastSlot(s);
    for (int32_t j = 1; j <= n; ++j) {
        const MirSlot& slot = s->slots[j];
        for (int side = 0; side < 2; ++side) {
            if (!(side == 0 ? slot.prefixA : slot.prefixB))
                continue;
            // Slot j owns two places in indexPairs: slot 1 has 0 and 1, slot 3 has 4 and 5.
            int32_t list = s->indexPairs[2 * (j - 1) + side];
            for (MirIndexRef* r = list >= 0 ? s->indexLists[list] : nullptr; r && r->index != 0xFF; ++r)
                s->indexes[r->index].base.flags |= 0x10;
        }
    }
}

// The width is the largest document range of the listed indexes times the number of bases: 20 bits
// and 3 bases give 1048576 * 3 = 3145728. It reads docBits before the indexes are opened, so they
// must be set by then.
void setListWidth(MirSession* s)
{
    uint32_t largest = 1;
    for (MirIndexRef** list = s->indexLists; list && *list; ++list)
        for (MirIndexRef* r = *list; r->index != 0xFF; ++r) {
            uint32_t bits = s->indexes[r->index].base.docBits;
            uint32_t v = bits >= 31 ? 0x7FFFFFFFu : (1u << bits);
            if (v > largest)
                largest = v;
        }
    // Multiplied in 64 bits, since the product can pass 32 bits, and then held to the largest
    // int32_t.
    uint64_t total =
        static_cast<uint64_t>(largest) * static_cast<uint64_t>(s->baseCount > 0 ? s->baseCount : 1);
    LoSetWidth(total > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<uint32_t>(total));
}

// Steps shared by opening and resuming: tables and stop words, then the evaluator.
int32_t startEngine(MirSession* s)
{
    setListWidth(s);
    if (int32_t c = LoadWordTables(s->keyCharTableFile, s->stopCharTableFile, s->stopwordFile))
        return c;
    int32_t c = QStackInit(s->indexes, s->indexCount, s->indexPairs, s->indexLists, s->workDir, s->listSize);
    // Undoes the loading above, because callers treat a failed start as an engine that never ran
    // and don't free the stop words themselves.
    if (c)
        FreeStopwords();
    return c;
}

int32_t openThesaurus(MirSession* s)
{
    if (!s->thesaurusFile)
        return 0;
    ThesaurusSetKeyWidth(s->thesaurusSize);
    return EngineOpenThesaurus(s->thesaurusFile);
}

// The pointers are set to null after the free, so a second call does no harm.
void freeParameters(MirSession* s)
{
    freeWordLists(s);
    for (char** p :
         {&s->workDir, &s->keyCharTableFile, &s->stopCharTableFile, &s->stopwordFile, &s->thesaurusFile}) {
        std::free(*p);
        *p = nullptr;
    }
}

// Returns 0 when a saved result is ready to read. A change mark outranks the rest, even a
// parenthesis kind. MirOpen leaves slots at MIR_EMPTY, so a new question is evaluated only after
// MirMarkChanged.
int32_t slotState(const MirSession* s, int32_t slot)
{
    const MirSlot& r = s->slots[slot];
    if (r.changed == 1)
        return MIR_CHANGED;
    if (isOpenParenSlot(s, int16_t(slot)))
        return MIR_OPEN_SLOT;
    if (isCloseParenSlot(s, int16_t(slot)))
        return MIR_CLOSE_SLOT;
    if (r.status == MIR_SAVED)
        return 0;
    if (r.status == MIR_EMPTY || r.status == MIR_NO_DOCUMENT || r.status == MIR_FAILED)
        return r.status;
    return MIR_TO_EVALUATE;
}

void notify(MirSession* s, int32_t slot, int32_t value)
{
    if (s->notify)
        s->notify(static_cast<int16_t>(slot), value);
}

// A unique result name in the work folder, held in memory until the reader is idle; or
// empty.
std::string uniqueResultPath(MirSession* s)
{
    return LoHeldNewName(s->workDir, "JQ");
}

// Turns currentList, which holds either a list handle or one of the MIR codes, into the slot's
// status and count. A handle is saved and freed here, so the result has to be loaded again to be
// read. Callers set currentList first.
void recordOutcome(MirSession* s, int32_t slot, int32_t count)
{
    MirSlot& r = s->slots[slot];
    int32_t list = s->currentList;
    if (list == MIR_OPEN_SLOT || list == MIR_CLOSE_SLOT) {
        r.status = list;
        r.count = -1;
    } else if (list == MIR_NO_DOCUMENT) {
        r.status = MIR_NO_DOCUMENT;
        r.count = 0;
        notify(s, slot, 0);
    } else if (list == MIR_EMPTY) {
        r.status = MIR_EMPTY;
        r.count = -1;
        notify(s, slot, MIR_EMPTY);
    } else if (list < 0) {
        r.status = MIR_FAILED;
        r.count = -1;
        notify(s, slot, MIR_FAILED);
    } else {
        std::string path = uniqueResultPath(s);
        int32_t handle = list;
        size_t cut = path.find_last_of(":\\/");
        // The slot keeps the bare name, and joinPath puts the work folder back in front when the
        // file is needed.
        std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        if (path.empty() || name.size() >= sizeof r.resultName || SaveResult(path.c_str(), &handle, 0) != 0) {
            // A save that failed before freeing leaves the handle here, and nobody else would
            // release it.
            if (handle >= 0)
                LoFree(&handle);
            r.status = MIR_FAILED;
            r.count = -1;
            notify(s, slot, MIR_FAILED);
        } else {
            std::snprintf(r.resultName, sizeof r.resultName, "%s", name.c_str());
            r.status = MIR_SAVED;
            r.count = count;
            notify(s, slot, count);
        }
    }
    s->currentList = -1;
    r.changed = 0;
    s->listLoaded = 0;
}

// Translates the engine's code for recordOutcome. A list with zero entries is freed and becomes
// MIR_NO_DOCUMENT, so no empty result is saved; a code other than ENGINE_NO_DOCUMENT becomes -1,
// recorded as MIR_FAILED.
void recordEvaluation(MirSession* s, int32_t code, int32_t slot, int32_t count)
{
    if (code != 0) {
        count = 0;
        if (s->currentList >= 0)
            LoFree(&s->currentList);
        s->currentList = code == ENGINE_NO_DOCUMENT ? MIR_NO_DOCUMENT : -1;
    } else if (count == 0) {
        if (s->currentList >= 0)
            LoFree(&s->currentList);
        s->currentList = MIR_NO_DOCUMENT;
    }
    recordOutcome(s, slot, count);
}

// Also releases the loaded list, whichever slot it came from, before deleting this slot's files.
// It needs workDir, so it must run before freeParameters.
int32_t resetSlotResult(MirSession* s, int32_t slot)
{
    releaseList(s);
    MirSlot& r = s->slots[slot];
    if (r.status == MIR_SAVED && r.resultName[0])
        DeleteResult(joinPath(s->workDir, r.resultName).c_str());
    r.resultName[0] = 0;
    r.changed = 0;
    r.count = 0;
    r.status = MIR_EMPTY;
    // Lets closeUnusedIndexes release this criterion's index pages, unless another slot still
    // needs them.
    r.closeIndexes = 1;
    return 0;
}

// A negative list counts as 0, so callers can pass currentList straight after an evaluation that
// made none.
int32_t entryCount(int32_t list)
{
    if (list < 0)
        return 0;
    int32_t count = 0, doc, third, fourth;
    if (LoOpen(list) != 0 && LoOpen(list) != QS_INDEX_OPEN)
        return 0;
    LoFirst(list, &count, &doc, &third, &fourth);
    LoClose(list);
    return count;
}

// Returns 0 when the question has been parsed onto the stack and waits for EvalQuest. Parenthesis
// slots, blank questions and questions that can't be built have their outcome recorded here
// instead, and return a nonzero code.
int32_t evaluateCriterion(MirSession* s, int32_t slot, int32_t criterion)
{
    MirSlot& r = s->slots[slot];
    if (r.alwaysEmpty) {
        setEngineError("");
        s->currentList = MIR_EMPTY;
        recordOutcome(s, slot, 0);
        return MIR_EMPTY;
    }
    int32_t code = isOpenParenSlot(s, int16_t(slot))    ? MIR_OPEN_SLOT
                   : isCloseParenSlot(s, int16_t(slot)) ? MIR_CLOSE_SLOT
                                                        : MIR_EMPTY;
    if (code != MIR_EMPTY || !r.question || !*r.question) {
        s->currentList = code;
        recordOutcome(s, slot, 0);
        setEngineError("");
        return code;
    }
    if (int32_t c = QuestCreate())
        return c;
    // The question is the caller's text, while the calls below take a writable pointer, so they
    // work on a copy.
    std::string copy = r.question;
    int32_t c;
    if (r.isDate) {
        c = AddQuestDates(copy.data(), static_cast<int16_t>(criterion), r.defaultOperator,
                          static_cast<uint8_t>(r.prefixA), static_cast<uint8_t>(r.prefixB), r.separators, 1,
                          3000, &s->currentList, s->workDir, s->operatorWords, s->comparisonWords);
    } else {
        // A default proximity of 5 is passed as "W5"; zero or less passes null.
        char proximity[16] = "";
        if (r.defaultProximity > 0)
            std::snprintf(proximity, sizeof proximity, "W%d", r.defaultProximity);
        c = AddQuestWords(copy.data(), static_cast<int16_t>(criterion), r.defaultOperator,
                          static_cast<uint8_t>(r.prefixA), static_cast<uint8_t>(r.prefixB), r.separators,
                          s->operatorWords, s->proximityWords, r.dictionary, r.phraseFallback, r.mode,
                          r.minWordLength, proximity[0] ? proximity : nullptr);
        AddQuestCloseDictionary(r.dictionary);
    }
    if (c == 0) {
        // Cleared before parsing, so that nothing of the criterion evaluated before stays on the
        // stack.
        QStackClear();
        c = QuestParse(r.fieldSetA, r.fieldSetB);
        QuestFree();
        return c == QUEST_EMPTY ? MIR_EMPTY : c;
    }
    QuestFree();
    // A question without a usable word counts as empty, not as failed, so the other criteria can
    // still give a result.
    s->currentList = c == ENGINE_NO_DOCUMENT          ? MIR_NO_DOCUMENT
                     : (c == AQ_NO_WORD || c == 1260) ? MIR_EMPTY
                                                      : -1;
    int32_t result = s->currentList == -1 ? c : s->currentList;
    setEngineError("");
    recordOutcome(s, slot, 0);
    return result;
}

// Returns the known state when nothing has to be done, so an unchanged criterion keeps its saved
// result and costs no search. MIR_CHANGED first drops the old result.
int32_t evaluateIfNeeded(MirSession* s, int32_t slot, int32_t criterion)
{
    int32_t state = slotState(s, slot);
    if (state == MIR_CHANGED) {
        if (int32_t c = resetSlotResult(s, slot))
            return c;
    } else if (state != MIR_TO_EVALUATE) {
        return state;
    }
    int32_t r = evaluateCriterion(s, slot, criterion);
    if (r != 0) {
        s->slots[slot].closeIndexes = 1;
        AddQuestDeleteLists();
        return r;
    }
    const MirSlot& sl = s->slots[slot];
    int32_t c =
        EvalQuest(&s->currentList, sl.modeFlags, sl.wordSeparators ? sl.wordSeparators : sl.separators);
    // Only the low 16 bits carry the code that is compared and returned.
    c &= 0xFFFF;
    recordEvaluation(s, c, slot, entryCount(s->currentList));
    // The lists made while the question was built are deleted only after EvalQuest has run; the
    // failure path above deletes them at once.
    AddQuestDeleteLists();
    return c;
}

// A text that begins with an underscore counts as no parenthesis, like null and empty text.
bool opensGroup(const MirSlot& s)
{
    return s.openParen && *s.openParen && *s.openParen != '_';
}

bool closesGroup(const MirSlot& s)
{
    return s.closeParen && *s.closeParen && *s.closeParen != '_';
}

// Every criterion of the order takes part, however many the request has: a fixed room
// would leave the last ones out of the result.
std::vector<int32_t> buildCombinationOrder(const MirSession* s)
{
    std::vector<int32_t> order;
    int32_t n = lastSlot(s);
    int32_t m = 1000;
    for (int32_t j = 1; j <= n; ++j)
        if (s->slots[j].order < m)
            m = s->slots[j].order;
    // Starts at the smallest number in use and stops at the first number that no slot has, so the
    // numbers must follow each other without a gap.
    for (int32_t k = m;; ++k) {
        bool any = false;
        for (int32_t j = 1; j <= n; ++j)
            if (s->slots[j].order == k) {
                order.push_back(j);
                any = true;
            }
        if (!any || k >= 255)
            break;
    }
    return order;
}

// Adds the criterion at *pos to the question and moves *pos past it. An opening slot calls this
// again for what it encloses, up to its closing slot. first tells whether the group already has an
// operand: A, open, B, C, close becomes A op ( B op C ).
int32_t addCriterionOperand(MirSession* s, const std::vector<int32_t>& order, size_t* pos, bool* first)
{
    int32_t slot = order[*pos];
    const MirSlot& r = s->slots[slot];
    int32_t state = slotState(s, slot);
    // A slot's operator joins it to what stands before it, so the first operand of a group gets
    // none.
    auto writeOperator = [&]() -> int32_t {
        if (!*first)
            if (int32_t c = QuestAddOperator(AddQuestOperatorText(r.op), 0, 0))
                return c;
        *first = false;
        return 0;
    };
    if (state == MIR_OPEN_SLOT) {
        if (int32_t c = writeOperator())
            return c;
        if (int32_t c = QuestOpenParen())
            return c;
        ++*pos;
        // The enclosed part counts its operands anew, or an operator would directly follow the
        // parenthesis.
        bool innerFirst = true;
        while (*pos < order.size() && slotState(s, order[*pos]) != MIR_CLOSE_SLOT)
            if (int32_t c = addCriterionOperand(s, order, pos, &innerFirst))
                return c;
        // The order ran out before a closing slot was met.
        if (*pos >= order.size())
            return MIR_PARENTHESES;
        int32_t c = QuestCloseParen();
        ++*pos;
        return c;
    }
    if (state == MIR_CLOSE_SLOT)
        return MIR_PARENTHESES; // a close without its open
    ++*pos;
    if (state == MIR_EMPTY) {
        // An empty criterion adds no operand, but a lone parenthesis of its own is kept so that
        // the pair it belongs to stays balanced. With both an opening and a closing one there is
        // nothing left to enclose.
        if (opensGroup(r) != closesGroup(r))
            return opensGroup(r) ? QuestOpenParen() : QuestCloseParen();
        return 0;
    }
    if (int32_t c = writeOperator())
        return c;
    if (opensGroup(r))
        if (int32_t c = QuestOpenParen())
            return c;
    int32_t c;
    // A ready result enters by its file path. A criterion without documents, or a failed one,
    // still takes its place as "@", so the operators around it keep both operands.
    if (state == 0) {
        std::string path = joinPath(s->workDir, r.resultName);
        std::vector<char> term(path.begin(), path.end());
        term.push_back(0);
        c = QuestAddTerm(term.data(), -1, 0xFF, "#");
    } else {
        char none[] = "";
        c = QuestAddTerm(none, -1, 0xFF, "@");
    }
    if (c)
        return c;
    return closesGroup(r) ? QuestCloseParen() : 0;
}

// Leaves the combined question on the stack for the EvalQuest that follows. The question tree is
// freed on success and on failure alike.
int32_t combineCriteria(MirSession* s)
{
    if (int32_t c = QuestCreate())
        return c;
    std::vector<int32_t> order = buildCombinationOrder(s);
    bool first = true;
    for (size_t pos = 0; pos < order.size();) {
        if (int32_t c = addCriterionOperand(s, order, &pos, &first)) {
            QuestFree();
            return c;
        }
    }
    QStackClear();
    int32_t c = QuestParse(nullptr, nullptr);
    QuestFree();
    return c;
}

// Releases the pages of a list's indexes when every criterion naming that list has closeIndexes
// set. If slots 1 and 3 share a list and only slot 1 is marked, the list is left alone. The marks
// are used up by the call.
void closeUnusedIndexes(MirSession* s)
{
    if (s->state != 1 || !s->indexPairs)
        return;
    int32_t m = -1;
    for (int32_t i = 0; s->indexPairs[i] != -1; ++i)
        if (s->indexPairs[i] > m)
            m = s->indexPairs[i];
    if (m < 0)
        return;
    // keep starts at 1 and drops to 0 as soon as one criterion still needs the list: here 1 means
    // that the list may be released.
    std::vector<uint8_t> used(static_cast<size_t>(m) + 1, 0), keep(static_cast<size_t>(m) + 1, 1);
    int32_t n = lastSlot(s);
    for (int32_t j = 1; j <= n; ++j) {
        int32_t lists[2] = {s->indexPairs[2 * (j - 1)], s->indexPairs[2 * (j - 1) + 1]};
        for (int32_t l : lists)
            if (l >= 0)
                used[static_cast<size_t>(l)] = 1;
        if (s->slots[j].closeIndexes == 1)
            s->slots[j].closeIndexes = 0;
        else
            for (int32_t l : lists)
                if (l >= 0)
                    keep[static_cast<size_t>(l)] = 0;
    }
    for (int32_t k = 0; k <= m; ++k)
        if (used[static_cast<size_t>(k)] && keep[static_cast<size_t>(k)])
            for (MirIndexRef* r = s->indexLists[k]; r && r->index != 0xFF; ++r)
                ReleaseIndexPage(r->index);
}

// Loads the slot's saved list, opens it for reading and, in mode 0, builds the session's word
// arrays. The caller must have released the former list, since currentList is overwritten.
int32_t loadSlotList(MirSession* s, int32_t slot)
{
    std::string path = joinPath(s->workDir, s->slots[slot].resultName);
    if (int32_t c = LoadResult(path.c_str(), &s->currentList)) {
        s->listLoaded = 0;
        resetCursor(s);
        return c;
    }
    // Set before LoOpen, because releaseList frees nothing while this is 0.
    s->listLoaded = 1;
    s->loadedSlot = static_cast<int16_t>(slot);
    int32_t c = LoOpen(s->currentList);
    if (c != 0 && c != QS_INDEX_OPEN) {
        resetCursor(s);
        releaseList(s);
        return c;
    }
    // Under countsMode bit 0x80 is ignored, so flags of 0x80 count as 0 and the words are built.
    int32_t mode = countsMode ? (s->modeFlags & ~0x80) : s->modeFlags;
    if (mode == 0) {
        if ((c = BuildHighlightWords(s->highlightMode)) != 0) {
            resetCursor(s);
            return c;
        }
        buildWordLists(s);
        // The session now has its own copies, so the engine's words can go.
        FreeHighlightWords();
    }
    resetCursor(s);
    return 0;
}

bool isLoaded(const MirSession* s, int32_t slot)
{
    return s->listLoaded && s->loadedSlot == slot;
}

// Puts the cursor on entry 1 and records the list's length. A failure sets the outputs to -1 and
// clears listLoaded, so that the next read loads the list again.
int32_t firstEntry(MirSession* s, int32_t* doc, int32_t* value, int32_t* value2)
{
    if (s->currentList < 0) {
        resetCursor(s);
        *doc = *value = *value2 = -1;
        return refuse(MIR_NO_RESULT);
    }
    int32_t count = 0;
    if (int32_t c = LoFirst(s->currentList, &count, doc, value, value2)) {
        LoClose(s->currentList);
        resetCursor(s);
        *doc = *value = *value2 = -1;
        s->listLoaded = 0;
        return c;
    }
    s->cursorCount = count;
    s->cursorPos = 1;
    s->cursorDoc = *doc;
    s->cursorValue = *value;
    s->cursorValue2 = *value2;
    return 0;
}

// At the end of the list, or on an error, LoNext's code is returned and the cursor stays on the
// last entry read.
int32_t nextEntry(MirSession* s, int32_t* doc, int32_t* value, int32_t* value2)
{
    if (s->currentList < 0)
        return refuse(MIR_NO_RESULT);
    if (int32_t c = LoNext(s->currentList, doc, value, value2))
        return c;
    s->cursorDoc = *doc;
    s->cursorValue = *value;
    s->cursorValue2 = *value2;
    ++s->cursorPos;
    return 0;
}

// Loads the list unless it is already the loaded one. A slot without a current saved result is
// refused, including one that is marked changed.
int32_t makeLoaded(MirSession* s, int32_t slot)
{
    if (slotState(s, slot) != 0) {
        resetCursor(s);
        return refuse(MIR_NO_RESULT);
    }
    if (!isLoaded(s, slot)) {
        releaseList(s);
        return loadSlotList(s, slot);
    }
    return 0;
}

} // namespace

MirSlot* MirNewSlots(int32_t n)
{
    if (n < 0)
        return nullptr;
    // Two more than n: slot 0 for the whole request and the terminator. The zero fill leaves the
    // criteria without question, operator or parenthesis.
    auto* slots = static_cast<MirSlot*>(std::calloc(static_cast<size_t>(n) + 2, sizeof(MirSlot)));
    if (slots)
        slots[n + 1].kind = -1;
    return slots;
}

// The slot table, index lists and criteria must be set up before this call. The file names and
// work folder are copied, but the operator, comparison and proximity words are kept as pointers
// and must outlive the session.
int32_t MirOpen(MirSession* s, const char* workDir, const char* operatorWords, const char* comparisonWords,
                const char* proximityWords, int32_t modeFlags, int32_t fixedTmpName,
                const char* keyCharTableFile, const char* stopCharTableFile, const char* stopwordFile,
                int32_t listSize, const char* thesaurusFile, int32_t thesaurusSize,
                void (*notifyFn)(int16_t, int32_t), int32_t baseCount, int32_t manageIndexes)
{
    if (!s)
        return refuse(MIR_NO_SESSION);
    if (!s->slots)
        return refuse(MIR_CLOSED);
    int32_t n = lastSlot(s);
    for (int32_t j = 0; j <= n; ++j) {
        MirSlot& r = s->slots[j];
        // MIR_EMPTY means nothing to evaluate yet. The criterion's settings are left as the caller
        // made them.
        r.status = MIR_EMPTY;
        r.count = 0;
        r.changed = 0;
        r.order = 0;
        r.closeIndexes = 0;
    }
    s->proximityWords = proximityWords;
    s->operatorWords = operatorWords;
    s->comparisonWords = comparisonWords;
    s->listLoaded = 0;
    s->loadedSlot = 0;
    s->modeFlags = modeFlags;
    s->highlightMode = 1;
    s->fixedTmpName = fixedTmpName;
    s->manageIndexes = manageIndexes;
    resetCursor(s);
    s->currentList = -1;
    s->notify = notifyFn;
    s->listSize = listSize;
    // Only the low 8 bits are kept: 259 becomes 3.
    s->baseCount = baseCount & 0xFF;
    s->thesaurusSize = thesaurusSize;
    s->highlightWords = s->contentWords = nullptr;
    s->workDir = copyText(workDir && *workDir ? workDir : "./");
    s->keyCharTableFile = copyText(keyCharTableFile);
    s->stopCharTableFile = copyText(stopCharTableFile);
    s->stopwordFile = copyText(stopwordFile);
    s->thesaurusFile = thesaurusFile && *thesaurusFile ? copyText(thesaurusFile) : nullptr;
    if (!s->workDir) {
        freeParameters(s);
        return 110;
    }
    for (int32_t j = 1; j <= n; ++j) {
        const MirSlot& r = s->slots[j];
        for (int side = 0; side < 2 && s->indexPairs; ++side) {
            int32_t list = s->indexPairs[2 * (j - 1) + side];
            if (list < 0)
                continue;
            for (MirIndexRef* ref = s->indexLists[list]; ref && ref->index != 0xFF; ++ref) {
                MirIndex& ix = s->indexes[ref->index];
                // Set before the indexes are opened. Where criteria share an index, the last one
                // walked decides, except that a weight of zero or less leaves the earlier weight
                // in place.
                ix.positionLevels = r.phraseFallback ? 5 : 0;
                if (side == 1)
                    ix.noThesaurusExpansion = r.mode == 0 ? 1 : 0;
                ix.occurrencesWanted = r.noOccurrences ? 0 : 1;
                if (r.weight > 0)
                    ix.base.weight = r.weight;
            }
        }
    }
    if (int32_t c = startEngine(s)) {
        freeParameters(s);
        return c;
    }
    // From here on MirClose can undo a failure, as it refuses a session in state 0. Before this
    // line only the parameters need freeing.
    s->state = 1;
    int32_t c = walkIndexes(s, true);
    if (!c)
        c = openThesaurus(s);
    if (c) {
        char text[260];
        // MirClose deletes results and closes indexes, which may replace the error text, so the
        // reason for the failure is kept aside and put back.
        std::snprintf(text, sizeof text, "%s", engineErrorText);
        MirClose(s);
        setEngineError(text);
        return c;
    }
    markPrefixes(s);
    return 0;
}

int32_t MirClose(MirSession* s)
{
    if (!s)
        return refuse(MIR_NO_SESSION);
    if (s->state == 0)
        return refuse(MIR_CLOSED);
    // Comes before freeParameters, because deleting the saved results needs the work folder, and
    // before the state changes, because a closed session is refused.
    MirResetAll(s);
    freeParameters(s);
    // A suspended session has already ended its evaluator and freed its stop words in MirSuspend.
    if (s->state == 1) {
        walkIndexes(s, false);
        if (int32_t c = QStackEnd())
            return c;
        FreeStopwords();
    }
    s->state = 0;
    return 0;
}

// Ends the engine's part and keeps the saved results, the word arrays and the slots for MirResume.
// A session that isn't open is left as it is, with 0. The indexes stay open unless manageIndexes
// is 1.
int32_t MirSuspend(MirSession* s)
{
    if (!s || s->state != 1)
        return 0;
    if (s->manageIndexes == 1)
        walkIndexes(s, false);
    FreeStopwords();
    releaseList(s);
    if (int32_t c = QStackEnd())
        return c;
    s->state = -1;
    return 0;
}

// Starts the engine again for a suspended session; in another state it does nothing and returns 0.
// A failure closes the session for good, with its results deleted.
int32_t MirResume(MirSession* s)
{
    if (!s || s->state != -1)
        return 0;
    int32_t c = startEngine(s);
    if (!c) {
        s->state = 1;
        if (s->manageIndexes == 1) {
            c = walkIndexes(s, true);
            // Repeated after the reopening, as in MirOpen.
            markPrefixes(s);
        }
        if (!c)
            c = openThesaurus(s);
    }
    if (c) {
        if (s->state == -1) {
            // The evaluator never started: close without ending it.
            MirResetAll(s);
        }
        MirClose(s);
        s->state = 0;
        return c;
    }
    return 0;
}

// Most settings can be switched on here but not off: a zero leaves the earlier value. The
// separators, the proximity and modeFlags are replaced on each call. The separator texts are kept
// as pointers, and the slot isn't marked changed. Slot 0 is accepted, for the whole request.
int32_t MirSetCriterion(MirSession* s, int16_t slot, int32_t isDate, int32_t phraseFallback, int32_t mode,
                        int32_t defaultOperator, int32_t prefixA, int32_t prefixB, const char* separators,
                        const char* wordSeparators, int32_t noOccurrences, int32_t minWordLength,
                        int32_t modeBit, int32_t countsFlag, int16_t weight, int32_t defaultProximity,
                        int32_t alwaysEmpty)
{
    if (!hasTable(s) || slot < 0)
        return MIR_CLOSED;
    MirSlot& r = s->slots[slot];
    r.defaultProximity = defaultProximity;
    if (minWordLength)
        r.minWordLength = minWordLength;
    if (isDate)
        r.isDate = 1;
    if (phraseFallback)
        r.phraseFallback = 1;
    if (mode)
        r.mode = 1;
    if (defaultOperator)
        r.defaultOperator = static_cast<uint8_t>(defaultOperator);
    if (prefixA)
        r.prefixA = static_cast<int8_t>(prefixA);
    if (prefixB)
        r.prefixB = static_cast<int8_t>(prefixB);
    r.separators = separators;
    r.wordSeparators = wordSeparators;
    if (noOccurrences)
        r.noOccurrences = 1;
    // Under countsMode with modeBit set and countsFlag zero this ends as 0x81.
    r.modeFlags = modeBit ? 1 : 0;
    if (countsMode) {
        if (countsFlag)
            r.modeFlags &= ~0x80;
        else
            r.modeFlags |= 0x80;
        r.weight = weight;
    }
    if (alwaysEmpty)
        r.alwaysEmpty = 1;
    return 0;
}

// Keeps the pointer, so the text must stay valid until the evaluation. It doesn't mark the slot
// changed; without MirMarkChanged a finished criterion keeps its old result. Slot 0 has no
// question and is refused.
int32_t MirSetQuestion(MirSession* s, int16_t slot, const char* text)
{
    if (!hasTable(s) || slot <= 0)
        return MIR_CLOSED;
    s->slots[slot].question = text;
    return 0;
}

// The operator stands between this criterion and what precedes it in the combination order.
int32_t MirSetOperator(MirSession* s, int16_t slot, int32_t code)
{
    if (int32_t c = checkOpen(s))
        return c;
    s->slots[slot].op = code;
    return 0;
}

int32_t MirSetOpenParen(MirSession* s, int16_t slot, int32_t flag)
{
    if (int32_t c = checkOpen(s))
        return c;
    s->slots[slot].openParen = flag ? "(" : nullptr;
    return 0;
}

int32_t MirSetCloseParen(MirSession* s, int16_t slot, int32_t flag)
{
    if (int32_t c = checkOpen(s))
        return c;
    s->slots[slot].closeParen = flag ? ")" : nullptr;
    return 0;
}

// Puts the slots from first to last in one pair of parentheses, joined by the same operator. For 2
// to 4, slot 2 gets the opening one, slot 4 the closing one, and slot 3 loses those it had.
int32_t MirGroup(MirSession* s, int16_t first, int16_t last, int32_t code)
{
    if (!hasTable(s))
        return 0;
    int32_t step = last < first ? -1 : 1;
    for (int32_t j = first;; j += step) {
        MirSlot& r = s->slots[j];
        r.openParen = j == first ? "(" : nullptr;
        r.closeParen = j == last && last != first ? ")" : nullptr;
        r.op = code;
        if (j == last)
            break;
    }
    return 0;
}

// Turns the whole slot into a parenthesis that encloses the slots up to its closing slot in the
// combination order. Its question is then ignored, but its operator still applies, before the
// parenthesis.
int32_t MirSetOpenParenSlot(MirSession* s, int16_t slot)
{
    if (!hasTable(s) || slot <= 0)
        return MIR_CLOSED;
    s->slots[slot].kind = -200;
    return 0;
}

int32_t MirSetCloseParenSlot(MirSession* s, int16_t slot)
{
    if (!hasTable(s) || slot <= 0)
        return MIR_CLOSED;
    s->slots[slot].kind = -201;
    return 0;
}

bool isOpenParenSlot(const MirSession* s, int16_t slot)
{
    return hasTable(s) && slot > 0 && s->slots[slot].kind == -200;
}

bool isCloseParenSlot(const MirSession* s, int16_t slot)
{
    return hasTable(s) && slot > 0 && s->slots[slot].kind == -201;
}

// Reads slot numbers separated by commas and gives each its place: "3,1,2" gives slot 3 order 1,
// slot 1 order 2 and slot 2 order 3. Empty text keeps the earlier order, which MirClearOrder
// removes.
int32_t MirSetOrder(MirSession* s, const char* text)
{
    if (int32_t c = checkOpen(s))
        return c;
    if (!text || !*text)
        return 0;
    int32_t n = lastSlot(s);
    for (int32_t j = 1; j <= n; ++j)
        s->slots[j].order = 0;
    int32_t k = 1;
    for (const char* p = text; p; ++k) {
        int32_t slot = std::atoi(p);
        // A number outside the table is skipped but still uses up its place. Places stop at 255,
        // the most the order field holds.
        if (slot >= 1 && slot <= n && k < 256)
            s->slots[slot].order = static_cast<uint8_t>(k);
        p = std::strchr(p, ',');
        if (p)
            ++p;
    }
    return 0;
}

int32_t MirClearOrder(MirSession* s)
{
    if (int32_t c = checkOpen(s))
        return c;
    int32_t n = lastSlot(s);
    for (int32_t j = 1; j <= n; ++j)
        s->slots[j].order = 0;
    return 0;
}

// n counts from 0 and is applied to every index list. The first list too short to have that entry
// ends the call with MIR_NO_ENTRY, while the lists before it keep the new value.
static int32_t setDisabled(MirSession* s, int32_t n, uint8_t value)
{
    if (!s || !s->indexLists)
        return MIR_NO_ENTRY;
    for (MirIndexRef** list = s->indexLists; *list; ++list) {
        int32_t k = 0;
        MirIndexRef* r = *list;
        while (k < n && r->index != 0xFF) {
            ++r;
            ++k;
        }
        if (r->index == 0xFF)
            return MIR_NO_ENTRY;
        r->disabled = value;
    }
    return 0;
}

int32_t MirDisableIndex(MirSession* s, int32_t n)
{
    return setDisabled(s, n, 1);
}

int32_t MirEnableIndex(MirSession* s, int32_t n)
{
    return setDisabled(s, n, 0);
}

// The weight set here is replaced at MirOpen if a criterion using the index has a weight above
// zero.
int32_t MirSetIndex(MirIndex* indexes, int32_t k, const char* path, uint32_t docCount, int16_t weight)
{
    MirIndex& ix = indexes[k];
    std::snprintf(ix.path, sizeof ix.path, "%s", path ? path : "");
    AbpSetDocWidth(&ix.base, docCount);
    ix.base.weight = weight;
    return 0;
}

void MirMarkChanged(MirSession* s, int16_t slot)
{
    if (!hasTable(s))
        return;
    s->slots[slot].changed = 1;
    // The whole result is made from the criteria, so it becomes out of date with any of them.
    if (slot != 0)
        s->slots[0].changed = 1;
}

uint8_t MirIsChanged(MirSession* s, int16_t slot)
{
    return hasTable(s) ? s->slots[slot].changed : 0;
}

// A slot other than 0 evaluates that criterion alone. Slot 0 evaluates the criteria that need it
// and combines the saved results. Finding nothing is no error: it returns 0, and the outcome is
// read from the slot's status and count.
int32_t MirEvaluate(MirSession* s, int16_t slot, int32_t value)
{
    if (int32_t c = checkOpen(s))
        return c;
    if (s->state != 1)
        return refuse(MIR_CLOSED);
    releaseList(s);
    FreeHighlightWords();
    BeginEnteredWords(s->modeFlags);
    freeWordLists(s);
    if (slot != 0) {
        int32_t r = evaluateIfNeeded(s, slot, slot);
        if (r == MIR_EMPTY || r == MIR_NO_DOCUMENT || r == ENGINE_NO_DOCUMENT)
            return 0;
        return r > 0 ? r : 0;
    }
    s->highlightMode = value;
    int32_t state = slotState(s, 0);
    if (state == MIR_CHANGED)
        resetSlotResult(s, 0);
    else if (state != MIR_TO_EVALUATE)
        return 0;
    // Stays true only while the criteria are blank or parentheses. One that was asked but found
    // nothing still counts, since it can empty the combination.
    bool empty = true;
    int32_t n = lastSlot(s);
    for (int32_t j = 1; j <= n; ++j) {
        int32_t r = evaluateIfNeeded(s, j, j);
        if (r == 0) {
            // Keeps the index pages of a criterion that gave a result; the other outcomes mark
            // them for release.
            s->slots[j].closeIndexes = 0;
            empty = false;
        } else if (r == MIR_NO_DOCUMENT || r == ENGINE_NO_DOCUMENT) {
            s->slots[j].closeIndexes = 1;
            empty = false;
        } else if (r == MIR_EMPTY) {
            s->slots[j].closeIndexes = 1;
        } else if (r == MIR_OPEN_SLOT || r == MIR_CLOSE_SLOT) {
        } else {
            // One failed criterion fails the whole request, and the criteria after it aren't
            // evaluated.
            s->currentList = -1;
            s->slots[j].closeIndexes = 1;
            recordOutcome(s, 0, 0);
            return r > 0 ? r : 0;
        }
    }
    if (empty) {
        s->currentList = MIR_EMPTY;
        closeUnusedIndexes(s);
        recordOutcome(s, 0, 0);
        return 0;
    }
    if (int32_t c = combineCriteria(s)) {
        s->currentList = -1;
        recordOutcome(s, 0, 0);
        return c > 0 ? c : 0;
    }
    if (s->manageIndexes == 1)
        closeUnusedIndexes(s);
    const MirSlot& whole = s->slots[0];
    int32_t c = EvalQuest(&s->currentList, s->modeFlags,
                          whole.wordSeparators ? whole.wordSeparators : whole.separators);
    c &= 0xFFFF;
    recordEvaluation(s, c, 0, entryCount(s->currentList));
    return c == ENGINE_NO_DOCUMENT ? 0 : c;
}

// Deletes the saved results of slot 0 and of the criteria and frees the words, but leaves
// questions and settings. The indexes go last, once each slot's closeIndexes is set.
int32_t MirResetAll(MirSession* s)
{
    if (int32_t c = checkOpen(s))
        return c;
    freeWordLists(s);
    int32_t n = lastSlot(s);
    for (int32_t j = 0; j <= n; ++j)
        resetSlotResult(s, j);
    closeUnusedIndexes(s);
    return 0;
}

// Gives the stored outcome as it is, even for a slot marked changed since.
int32_t MirSlotStatus(MirSession* s, int16_t slot)
{
    return s->slots[slot].status;
}

int32_t MirResultCount(MirSession* s)
{
    if (int32_t c = checkOpen(s))
        return c;
    // Gives -1 when the whole result is missing or out of date, so that it can't be taken for a
    // count of 0.
    return slotState(s, 0) == 0 ? s->slots[0].count : -1;
}

// Opens the saved list under a handle of its own, which the caller closes and frees; the session's
// list and cursor don't move. It calls LoLoad and not LoadResult, so the saved words aren't read.
int32_t MirOpenResultCopy(MirSession* s, int16_t slot, int32_t* handle)
{
    *handle = -1;
    if (int32_t c = checkOpen(s))
        return c;
    if (slot < 0 || slotState(s, slot) != 0)
        return refuse(MIR_NO_RESULT);
    const std::string path = joinPath(s->workDir, s->slots[slot].resultName);
    if (int32_t c = LoLoad(path.c_str(), handle)) {
        *handle = -1;
        return c;
    }
    int32_t c = LoOpen(*handle);
    if (c != 0 && c != QS_INDEX_OPEN) {
        LoFree(handle);
        return c;
    }
    return 0;
}

// n is the wanted entry, counted from 1, and comes back as the one given: with 5 entries, 9
// becomes 5 and 0 becomes 1. On failure it is -1.
int32_t MirGetResult(MirSession* s, int32_t* doc, int32_t* value, int32_t* value2, int32_t* n)
{
    if (int32_t c = checkOpen(s))
        return c;
    if (s->state != 1)
        return refuse(MIR_CLOSED);
    if (slotState(s, 0) != 0) {
        resetCursor(s);
        *doc = *value = *value2 = *n = -1;
        return refuse(MIR_NO_RESULT);
    }
    // The length is needed before n can be limited, so the list is loaded and its first entry read
    // beforehand.
    if (!isLoaded(s, 0) || s->cursorCount < 0) {
        int32_t c = makeLoaded(s, 0);
        if (!c)
            c = firstEntry(s, doc, value, value2);
        if (c) {
            *n = -1;
            return c;
        }
    }
    if (*n > s->cursorCount)
        *n = s->cursorCount;
    if (*n < 1)
        *n = 1;
    // Walks from the first entry on every call, so entry n costs n - 1 steps.
    int32_t c = firstEntry(s, doc, value, value2);
    for (int32_t k = 1; !c && k < *n; ++k)
        c = nextEntry(s, doc, value, value2);
    if (c)
        *n = -1;
    return c;
}

// The arrays stay the session's own: callers must not free them, and a later evaluation, load or
// close does. If the words aren't there yet, the whole result is loaded, which builds them.
static char** wordArray(MirSession* s, bool content)
{
    if (!s || s->state == 0)
        return nullptr;
    // A suspended session keeps the words it built; it has no engine to load them.
    char** words = content ? s->contentWords : s->highlightWords;
    if (!words && s->state == 1 && !isLoaded(s, 0)) {
        if (makeLoaded(s, 0) != 0)
            return nullptr;
        words = content ? s->contentWords : s->highlightWords;
    }
    return words;
}

char** MirHighlightWords(MirSession* s)
{
    return wordArray(s, false);
}

char** MirContentWords(MirSession* s)
{
    return wordArray(s, true);
}

// Replaces the whole result by the entries that keep accepts, saved as a new result. The
// criteria's results stay, so evaluating slot 0 again brings the unfiltered result back.
int32_t MirFilterResult(MirSession* s, int (*keep)(int32_t doc))
{
    if (int32_t c = checkOpen(s))
        return c;
    if (s->slots[0].count < 1)
        return 0;
    if (s->state != 1)
        return refuse(MIR_CLOSED);
    if (int32_t c = makeLoaded(s, 0))
        return c;
    int32_t filtered = -1;
    if (int32_t c = FilterListByDoc(s->currentList, &filtered, keep))
        return c;
    // Must come after the filtering, which reads the old list, and before currentList is set,
    // since it frees the list held there.
    resetSlotResult(s, 0);
    s->currentList = filtered;
    recordEvaluation(s, 0, 0, entryCount(filtered));
    return 0;
}

QueryDictionary* MirNewDictionary(AbpBase* base, const char* path, int32_t occurrencesWanted,
                                  int32_t positionsWanted, const char* charTableFile, uint8_t prefix)
{
    bool hasPath = path && *path;
    // Exactly one of base and path must be given; both or neither gives null.
    if ((base != nullptr) == hasPath)
        return nullptr;
    auto* d = static_cast<QueryDictionary*>(std::calloc(1, sizeof(QueryDictionary)));
    if (!d)
        return nullptr;
    if (base) {
        // The caller's base is used as already open and stays the caller's. With a path, the
        // dictionary makes a base of its own that still has to be opened.
        d->base = base;
        d->isOpen = 1;
    } else {
        d->base = static_cast<AbpBase*>(std::calloc(1, sizeof(AbpBase)));
        d->path = copyText(path);
        d->occurrencesWanted = occurrencesWanted;
        d->positionsWanted = positionsWanted;
    }
    d->charTableFile = copyText(charTableFile ? charTableFile : "");
    d->prefix = prefix;
    if (!d->base || (hasPath && !d->path) || !d->charTableFile) {
        QueryDictionary* p = d;
        MirFreeDictionary(&p);
        return nullptr;
    }
    return d;
}

// A path marks a base the dictionary made itself; a base lent by the caller isn't freed. The
// dictionary is closed before its memory goes, and the caller's pointer becomes null, so a second
// call does nothing.
void MirFreeDictionary(QueryDictionary** dictionary)
{
    if (!dictionary || !*dictionary)
        return;
    QueryDictionary* d = *dictionary;
    AddQuestCloseDictionary(d);
    if (d->path) {
        std::free(d->base);
        std::free(d->path);
    }
    std::free(d->charTableFile);
    std::free(d);
    *dictionary = nullptr;
}

// A base without a header page isn't open and gives 112. The zero fill after closing makes a
// second close end there too, and also wipes settings such as weight, flags and document offset.
int32_t AbpCloseBase(void* engineBase)
{
    auto* base = static_cast<AbpBase*>(engineBase);
    if (!base || !base->headerPage)
        return 112;
    AbpClose(base);
    std::memset(base, 0, sizeof *base);
    return 0;
}
