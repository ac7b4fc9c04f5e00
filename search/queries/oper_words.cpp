// The words an evaluation meets (entered words) and the highlight words made of them,
// with the "qsv" file that keeps a saved result's words.
#include "search/engine/engine.h"
#include "search/filters/stopword.h"
#include "search/queries/oper.h"
#include "search/results/lo.h"
#include "search/results/lo_held.h"

#include "base/strings/bstrutil.h"
#include "platform/kernel/kernel_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

// Null while no queue exists. The entries own their malloc'd texts, and those past enteredCount
// are zero: scans stop at a null text, and a recycled array is cleared only up to its count.
EnteredWord* EnteredQueueWord = nullptr;
int32_t enteredCount = 0, enteredCapacity = 0;
char** HighLightQueueWord = nullptr;
int32_t highlightCount = 0, highlightCapacity = 0;
// Set by BeginEnteredWords. While it is nonzero, entering, removing, relinking and annotating
// words do nothing, and the "qsv" file is neither written nor read.
int32_t highlightOff = 0;
// Characters that cut an entered text into highlight pieces: "l'eau-forte" gives "l", "eau" and
// "forte".
char highlightSeparators[32] = "' -";
// Stamped as the owner on words as they are entered or read back, so it must be set before the
// lookups of an item. RemoveItemWords and AnnotateProximity find an item's words by this pointer.
const void* currentItem = nullptr;

namespace {

// Caps a queue at 401: 10 gives 11, 400 and 1000 both give 401. capacityFor(400) is therefore the
// "usual size" that decides whether an array may be recycled.
int32_t capacityFor(int32_t n)
{
    return n > 400 ? 401 : n + 1;
}

// A queue's array of the usual size, emptied and zeroed, kept for the next queue: every
// evaluation and every result's read makes one, and each was a zeroed allocation.
EnteredWord* gSpareEntered = nullptr;
// Holds at most one array. It must be zeroed before it is put here, since NewHighlightQueue takes
// it without clearing it.
char** gSpareHighlights = nullptr;

// The entries past the count are zero already: only those used are cleared.
void emptyWords(EnteredWord* words, int32_t count)
{
    // Texts go first, since the memset below wipes their pointers. A null array must come with a
    // count of 0.
    for (int32_t i = 0; i < count; ++i)
        std::free(words[i].text);
    if (words)
        std::memset(words, 0, sizeof(EnteredWord) * size_t(count));
}

// An emptied array given back: kept for the next queue when it has the usual size.
void putAwayWords(EnteredWord* words, int32_t capacity)
{
    // The array must have been emptied before this call. A second array of the usual size is
    // freed, because there is room for one spare.
    if (words && capacity == capacityFor(400) && !gSpareEntered)
        gSpareEntered = words;
    else
        std::free(words);
}

// Keeps the array and its capacity, so the queue can be filled again at once.
void emptyEntered()
{
    emptyWords(EnteredQueueWord, enteredCount);
    enteredCount = 0;
}

void emptyHighlights()
{
    for (int32_t i = 0; i < highlightCount; ++i)
        std::free(HighLightQueueWord[i]);
    // The entries past the count are zero already, as in the entered words.
    if (HighLightQueueWord)
        std::memset(HighLightQueueWord, 0, sizeof(char*) * size_t(highlightCount));
    highlightCount = 0;
}

// Keeps the highlight list in strcmp order without duplicates; a piece already there counts as
// success. The caller must have checked that a slot is free, because nothing here tests the
// capacity.
int32_t insertHighlight(const char* piece)
{
    int32_t i = 0;
    while (i < highlightCount && std::strcmp(HighLightQueueWord[i], piece) < 0)
        ++i;
    if (i < highlightCount && std::strcmp(HighLightQueueWord[i], piece) == 0)
        return 0;
    char* copy = strdup(piece);
    if (!copy) {
        // Out of memory gives up the whole list, not just this piece; the emptied array stays
        // allocated for FreeHighlightQueue.
        emptyHighlights();
        setEngineError("HighLightQueueWord[CurQueue].string");
        return ENGINE_NO_MEMORY;
    }
    // Opens a gap at i. With "chat", "eau" and the new piece "cheval", i is 1 and one pointer
    // moves up.
    std::memmove(HighLightQueueWord + i + 1, HighLightQueueWord + i, sizeof(char*) * (highlightCount - i));
    HighLightQueueWord[i] = copy;
    ++highlightCount;
    return 0;
}

// The words of the result saved last, kept once its "qsv" file is written: the result's
// first read, which follows at once when its list is shown, takes them back without
// reading and parsing the file. The file stays the result's words for every later read.
struct KeptWords
{
    // The full "qsv" path, compared byte for byte with the one a read builds. A null words pointer
    // means nothing is kept.
    std::string path;
    EnteredWord* words = nullptr;
    int32_t count = 0, capacity = 0;
};
KeptWords gKeptWords;

// The reset after the hand-over matters: the array now belongs to the spare slot or is freed, and
// must not stay reachable from here.
void dropKeptWords()
{
    emptyWords(gKeptWords.words, gKeptWords.count);
    putAwayWords(gKeptWords.words, gKeptWords.capacity);
    gKeptWords = KeptWords{};
}

// Kept only where a read of the file would give the same words: each ends at the file's
// line end and within the reader's 999 characters.
bool keepable(const EnteredWord* words, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!words[i].text || std::strlen(words[i].text) > 999 || std::strchr(words[i].text, '\n'))
            return false;
    return true;
}

// The "qsv" twin of a result's name.
bool qsvName(const char* name, char* out, size_t size)
{
    // Room for ".qsv" and the terminator: with the callers' 270 bytes a name may have up to 265
    // characters.
    if (std::strlen(name) + 5 > size)
        return false;
    std::strcpy(out, name);
    return setFileExtension(out, "qsv", 0, size);
}

} // namespace

// Does nothing and reports success when n is 0 or a queue exists, so the words of an existing
// queue survive the call.
int32_t NewEnteredQueue(int32_t n)
{
    if (n == 0 || EnteredQueueWord)
        return 0;
    enteredCapacity = capacityFor(n);
    // EnteredQueueWord is null here, so the swap also clears the spare slot. A fresh array gets
    // one entry more than the capacity, which leaves a zero entry behind a full queue.
    if (enteredCapacity == capacityFor(400) && gSpareEntered)
        std::swap(EnteredQueueWord, gSpareEntered);
    else
        EnteredQueueWord = static_cast<EnteredWord*>(std::calloc(enteredCapacity + 1, sizeof(EnteredWord)));
    if (!EnteredQueueWord) {
        enteredCapacity = 0;
        setEngineError("EnteredQueueWord");
        return ENGINE_NO_MEMORY;
    }
    enteredCount = 0;
    return 0;
}

void ForgetKeptWords(const char* qsvPath)
{
    // Must come before the spares are freed: dropping the kept words may itself put their array
    // into the spare slot.
    if (!qsvPath || gKeptWords.path == qsvPath)
        dropKeptWords();
    if (!qsvPath) {
        std::free(gSpareEntered);
        std::free(gSpareHighlights);
        gSpareEntered = nullptr;
        gSpareHighlights = nullptr;
    }
}

// Texts are freed before the array is put away, as the spare must be zeroed. Works on a null queue
// too, whose count is 0.
void FreeEnteredQueue()
{
    emptyEntered();
    putAwayWords(EnteredQueueWord, enteredCapacity);
    EnteredQueueWord = nullptr;
    enteredCount = enteredCapacity = 0;
}

int32_t BeginEnteredWords(int32_t mode)
{
    // Mode 1 turns the words off. In countsMode bit 0x80 is ignored, so 0x81 turns them off as
    // well; outside it 0x81 leaves them on. When off, the function returns with the old queue
    // untouched.
    highlightOff = (mode == 1 || (countsMode && (mode & ~0x80) == 1)) ? 1 : 0;
    if (highlightOff)
        return 0;
    // Every evaluation begins here: the queue of the last one is emptied, not made again.
    if (EnteredQueueWord && enteredCapacity == capacityFor(400)) {
        emptyEntered();
        return 0;
    }
    // Reached with no queue or one of another size; the latter is replaced by one of the usual
    // size.
    FreeEnteredQueue();
    return NewEnteredQueue(400);
}

// Inserts a copy of the text in strcmp order, so the caller keeps its own buffer. A full queue, a
// missing queue or a null text is ignored and reported as success: losing a highlight does not
// stop an evaluation.
int32_t EnterWord(const char* text, uint8_t kind, int32_t skipFirst)
{
    if (highlightOff || !EnteredQueueWord || enteredCount >= enteredCapacity || !text)
        return 0;
    if (skipFirst && *text)
        ++text;
    int32_t i = 0;
    while (i < enteredCount && std::strcmp(EnteredQueueWord[i].text, text) < 0)
        ++i;
    if (i < enteredCount && std::strcmp(EnteredQueueWord[i].text, text) == 0) {
        // A text met again keeps its first owner. Its kind can be raised to 6 but is not lowered
        // from 6, so the thesaurus terms are still added when the highlights are built.
        if (kind == 6)
            EnteredQueueWord[i].kind = 6;
        return 0;
    }
    char* copy = strdup(text);
    if (!copy) {
        // As with the highlights, running out of memory drops the words entered so far, and the
        // error goes up to the caller.
        emptyEntered();
        setEngineError("HighLightQueueWord[CurQueue].string");
        return ENGINE_NO_MEMORY;
    }
    std::memmove(EnteredQueueWord + i + 1, EnteredQueueWord + i, sizeof(EnteredWord) * (enteredCount - i));
    EnteredQueueWord[i] = {kind, copy, currentItem};
    ++enteredCount;
    return 0;
}

// Copies the survivors, in their order, into a new zeroed array, so the entries past the new count
// are zero as the other functions expect. If that allocation fails the old queue is left whole.
int32_t RemoveItemWords(const void* item)
{
    if (highlightOff || !EnteredQueueWord)
        return 0;
    // Same size as in NewEnteredQueue, spare entry included, so the array can still be recycled
    // later.
    auto* fresh = static_cast<EnteredWord*>(std::calloc(enteredCapacity + 1, sizeof(EnteredWord)));
    if (!fresh) {
        setEngineError("NewEnteredQueueWord");
        return ENGINE_NO_MEMORY;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < enteredCount; ++i) {
        if (EnteredQueueWord[i].owner == item)
            std::free(EnteredQueueWord[i].text);
        else
            fresh[kept++] = EnteredQueueWord[i];
    }
    std::free(EnteredQueueWord);
    EnteredQueueWord = fresh;
    enteredCount = kept;
    return 0;
}

void RelinkItemWords(const void* from, const void* to)
{
    if (highlightOff)
        return;
    for (int32_t i = 0; i < enteredCount; ++i)
        if (EnteredQueueWord[i].owner == from)
            EnteredQueueWord[i].owner = to;
}

// Rewrites the texts of one item's words. With a partner, "chat" at distance 3 from "noir" becomes
// "chat <EXPR>3 noir"; without one, the text is replaced by the single byte 0xFE.
int32_t AnnotateProximity(const void* item, int32_t distance, const char* partner)
{
    if (highlightOff)
        return 0;
    for (int32_t i = 0; i < enteredCount; ++i) {
        EnteredWord& w = EnteredQueueWord[i];
        if (w.owner != item)
            continue;
        char* text;
        if (partner && *partner) {
            // The 50 spare bytes cover " <EXPR>", a distance of up to 11 characters, the space and
            // the terminator.
            size_t n = std::strlen(w.text) + std::strlen(partner) + 50;
            text = static_cast<char*>(std::malloc(n));
            if (text)
                std::snprintf(text, n, "%s <EXPR>%d %s", w.text, distance, partner);
        } else {
            text = static_cast<char*>(std::malloc(2));
            if (text) {
                text[0] = char(0xFE);
                text[1] = 0;
            }
        }
        if (!text)
            continue; // the old text stays valid
        std::free(w.text);
        w.text = text;
    }
    return 0;
}

// An existing queue is kept with its words, so a later BuildHighlightWords adds to it until
// FreeHighlightQueue is called.
int32_t NewHighlightQueue(int32_t n)
{
    if (HighLightQueueWord)
        return 0;
    highlightCapacity = capacityFor(n);
    if (highlightCapacity == capacityFor(400) && gSpareHighlights)
        std::swap(HighLightQueueWord, gSpareHighlights);
    else
        HighLightQueueWord = static_cast<char**>(std::calloc(highlightCapacity, sizeof(char*)));
    if (!HighLightQueueWord) {
        highlightCapacity = 0;
        setEngineError("HighLightQueueWord");
        return ENGINE_NO_MEMORY;
    }
    highlightCount = 0;
    return 0;
}

void FreeHighlightQueue()
{
    emptyHighlights();
    if (HighLightQueueWord && highlightCapacity == capacityFor(400) && !gSpareHighlights)
        gSpareHighlights = HighLightQueueWord;
    else
        std::free(HighLightQueueWord);
    HighLightQueueWord = nullptr;
    highlightCount = highlightCapacity = 0;
}

int32_t AddHighlightWord(const char* text, int32_t mode)
{
    // Stops one slot early, so the last pointer stays null: 401 slots hold at most 400 words.
    // Words beyond that are dropped without an error.
    if (!HighLightQueueWord || highlightCount + 1 >= highlightCapacity)
        return 0;
    // The pieces are cut by writing terminators into the text, which must not happen to the
    // caller's string.
    char* copy = strdup(text);
    if (!copy)
        return 0;
    bool several = false;
    int32_t code = 0;
    if (mode == 1) {
        // One piece, so no neighbours: a stop word alone is dropped as in the other modes.
        if (stopwordsOff || !IsStopword(copy, stopCharTable))
            code = insertHighlight(copy);
    } else {
        char* p = copy;
        while (*p && code == 0) {
            // The test of *p is needed: strchr also finds the terminator, so without it the loop
            // would run past the end of the text.
            while (*p && std::strchr(highlightSeparators, *p))
                ++p;
            if (!*p)
                break;
            char* end = p;
            while (*end && !std::strchr(highlightSeparators, *end))
                ++end;
            char saved = *end;
            *end = 0;
            const char* rest = saved ? end + 1 : end;
            while (*rest && std::strchr(highlightSeparators, *rest))
                ++rest;
            // Once a further piece has been seen the flag stays set, so the last piece also counts
            // as part of an expression. In "chat avec chien" a stop word "avec" is kept, being
            // longer than 2 characters; a stop word "de" would be dropped.
            if (*rest)
                several = true;
            if (stopwordsOff || !IsStopword(p, stopCharTable) || (several && std::strlen(p) > 2)) {
                if (highlightCount + 1 >= highlightCapacity)
                    break;
                code = insertHighlight(p);
            }
            *end = saved;
            // At the end of the text saved is 0 and p stays on the terminator, which ends the
            // loop.
            p = saved ? end + 1 : end;
        }
    }
    std::free(copy);
    return code;
}

// Needs the entered words, so it must run before writeQsv, which gives up the queue, or after
// readQsv has brought it back.
int32_t BuildHighlightWords(int32_t mode)
{
    if (!EnteredQueueWord) {
        setEngineError("EnteredQueueWord");
        return ENGINE_NO_MEMORY;
    }
    if (int32_t code = NewHighlightQueue(400))
        return code;
    for (int32_t i = 0; i < enteredCount && EnteredQueueWord[i].text; ++i) {
        const EnteredWord& w = EnteredQueueWord[i];
        if (w.kind != 4 && w.kind != 5 && w.kind != 6)
            continue;
        if (int32_t code = AddHighlightWord(w.text, mode))
            return code;
        // Only words of kind 6 go on to the thesaurus. Proximity texts are skipped because they
        // are no longer a plain word, and so is everything while no dictionary is open (dctFile is
        // -1).
        if (w.kind != 6 || std::strstr(w.text, "<EXPR>") || engineThesaurus.dctFile == -1)
            continue;
        char word[501];
        std::strncpy(word, w.text, 500);
        // strncpy leaves no terminator when the text has 500 characters or more.
        word[500] = 0;
        char term[132];
        for (int32_t c = ThesaurusFirst(&engineThesaurus, 1, word, term, 1); c == 0;
             c = ThesaurusNext(&engineThesaurus, term))
            if (int32_t code = AddHighlightWord(term, mode))
                return code;
    }
    return 0;
}

// Writes one line per word: the kind byte, the text, a newline. Kind 4 with "chat" takes 6 bytes.
// On success the entered queue is gone afterwards, either moved to the kept words or freed; on 105
// it is still there.
int32_t writeQsv(const char* name)
{
    if (highlightOff)
        return 0;
    char path[270];
    if (!qsvName(name, path, sizeof path))
        return 105;
    // A held result keeps its words beside it in memory.
    HFILE held = LoIsHeldPath(name) && LoHeldAdd(path) ? LoHeldOpen(path, true) : 0;
    HFILE f = held;
    if (!held) {
        f = loCreateEmpty(path);
        if (f == HFILE_ERROR)
            return 105;
        // The new file is reopened in a mode that lets others open it meanwhile.
        _lclose(f);
        f = _lopen(path, OF_READWRITE | OF_SHARE_DENY_NONE);
        if (f == HFILE_ERROR)
            return 105;
    }
    // Write position in a held file, whose writes take an explicit offset; a disk file advances by
    // itself.
    int32_t at = 0;
    auto put = [&](const char* bytes, int32_t n) {
        if (held)
            at += LoHeldWrite(held, at, bytes, n);
        else
            _lwrite(f, bytes, UINT(n));
    };
    for (int32_t i = 0; i < enteredCount && EnteredQueueWord[i].text; ++i) {
        const EnteredWord& w = EnteredQueueWord[i];
        char kind = char(w.kind);
        put(&kind, 1);
        put(w.text, int32_t(std::strlen(w.text)));
        put("\n", 1);
    }
    if (held)
        LoHeldClose(held);
    else
        _lclose(f);
    // The previous result's words must go first, as the assignment below would lose their array.
    dropKeptWords();
    if (enteredCapacity == capacityFor(400) && keepable(EnteredQueueWord, enteredCount)) {
        gKeptWords = KeptWords{path, EnteredQueueWord, enteredCount, enteredCapacity};
        // Ownership has moved to gKeptWords. Without these resets FreeEnteredQueue would free the
        // words just kept.
        EnteredQueueWord = nullptr;
        enteredCount = enteredCapacity = 0;
    }
    FreeEnteredQueue();
    return 0;
}

int32_t readQsv(const char* name)
{
    if (highlightOff)
        return 0;
    char path[270];
    if (!qsvName(name, path, sizeof path))
        return 0;
    // Used once and only when nothing has been entered yet; otherwise the file is read and its
    // words are merged into the queue.
    if (gKeptWords.words && gKeptWords.path == path && enteredCount == 0) {
        // The words as the file would give them back: in the order kept, each entered now.
        FreeEnteredQueue();
        EnteredQueueWord = gKeptWords.words;
        enteredCount = gKeptWords.count;
        enteredCapacity = gKeptWords.capacity;
        for (int32_t i = 0; i < enteredCount; ++i)
            EnteredQueueWord[i].owner = currentItem;
        // Reset directly, not through dropKeptWords, which would free the words the queue has just
        // taken over.
        gKeptWords = KeptWords{};
        return 0;
    }
    HFILE held = LoHeldOpen(path, false);
    HFILE f = held ? held : _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
    // A result without a "qsv" file simply has no words to bring back.
    if (f == HFILE_ERROR)
        return 0;
    int32_t offset = 0;
    auto close = [&] {
        if (held)
            LoHeldClose(held);
        else
            _lclose(f);
    };
    if (!EnteredQueueWord) {
        if (int32_t code = NewEnteredQueue(400)) {
            close();
            return code;
        }
    }
    // Read through a small buffer; a text keeps its first 999 characters.
    uint8_t buf[4096];
    int32_t have = 0, at = 0;
    auto next = [&]() -> int {
        if (at == have) {
            UINT got = held ? UINT(LoHeldRead(held, offset, buf, sizeof buf)) : _lread(f, buf, sizeof buf);
            // The offset serves held reads, which take an explicit position. A failed read counts
            // as the end of the file.
            offset += got == UINT(-1) ? 0 : int32_t(got);
            if (got == 0 || got == UINT(-1))
                return -1;
            have = int32_t(got);
            at = 0;
        }
        return buf[at++];
    };
    for (;;) {
        int kind = next();
        if (kind < 0)
            break;
        char text[1000];
        int32_t n = 0;
        int c;
        // Characters past the 999th are read and dropped, so the next byte fetched is still the
        // kind of the following line.
        while ((c = next()) >= 0 && c != '\n')
            if (n < 999)
                text[n++] = char(c);
        text[n] = 0;
        // Going through EnterWord sorts the words, merges duplicates and gives them the current
        // item as owner.
        if (int32_t code = EnterWord(text, uint8_t(kind), 0)) {
            close();
            return code;
        }
        // A last line without its newline has been entered by now; the loop ends after it.
        if (c < 0)
            break;
    }
    close();
    return 0;
}
