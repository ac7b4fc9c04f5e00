/*
 * Loads byte translation tables and a stop-word list, and tests words against that list. Words and
 * list entries pass through the same kind of table before they are compared, so the stop-word
 * table has to be loaded before the list. In a table, 0 ends the text and 0xFF drops the byte.
 * Tables, list and flags are globals shared by all callers, and a new load replaces the old
 * contents.
 */
#include "search/filters/stopword.h"

#include "search/engine/engine.h"
#include "search/engine/thes.h"

#include "base/errors/trace.h"
#include "platform/kernel/kernel_file.h"

#include <cstdlib>
#include <cstring>

unsigned char keyCharTable[256];
unsigned char stopCharTable[256];
// Borrowed, not copied: the table it points to must outlive its use here.
unsigned char* currentKeyTable = nullptr;
// Cleared only when LoadWordTables has loaded a list; 1 means there is none to apply.
int32_t stopwordsOff = 1;

namespace {

// Null, or one string with a line feed before and after each word, such as "\nthe\nand\n".
// IsStopword relies on these line feeds to match whole words.
char* gStopwords = nullptr;

bool isStopSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One number of a rule: 'c', 0x.., or decimal; the word UNUSED gives -1 when allowed.
bool readNumber(const char** p, int32_t* value, bool allowUnused)
{
    const char* s = *p;
    while (*s && isStopSeparator(*s))
        ++s;
    if (!*s)
        return false;
    if (*s == '\'') {
        if (!s[1] || s[2] != '\'')
            return false;
        *value = static_cast<unsigned char>(s[1]);
        *p = s + 3;
        return true;
    }
    if (allowUnused && std::strncmp(s, "UNUSED", 6) == 0) {
        *value = -1;
        *p = s + 6;
        return true;
    }
    char* end = nullptr;
    long v;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        v = std::strtol(s + 2, &end, 16);
    else if ((*s >= '0' && *s <= '9') || *s == '-')
        v = std::strtol(s, &end, 10);
    else
        return false;
    // The number must end at a separator or the end of the line, so "12ab" is refused. The limits
    // also keep the caller's start + count from overflowing.
    if (end == s || (*end && !isStopSeparator(*end)) || v < -100000 || v > 100000)
        return false;
    *value = int32_t(v);
    *p = end;
    return true;
}

} // namespace

void identityTable(unsigned char table[256])
{
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
}

void setKeyTable(unsigned char* table)
{
    currentKeyTable = table;
}

// The destination needs room for the source and its NUL. Output never gets ahead of input, which
// is why translateInPlace may pass the same buffer twice. A byte 0xFF is dropped even without a
// table.
char* translateCopy(char* destination, const char* source, const unsigned char* table)
{
    char* out = destination;
    for (const char* s = source; *s; ++s) {
        unsigned char b = table ? table[static_cast<unsigned char>(*s)] : static_cast<unsigned char>(*s);
        if (b == 0)
            break;
        if (b != 0xFF)
            *out++ = char(b);
    }
    *out = 0;
    return destination;
}

char* translateInPlace(char* text, const unsigned char* table)
{
    return translateCopy(text, text, table);
}

bool LoadCharTable(unsigned char table[256], const char* path)
{
    // The identity comes first, so bytes that no rule names stay unchanged.
    identityTable(table);
    if (!path || !*path)
        return true;
    HFILE f = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
    if (f == HFILE_ERROR) {
        setEngineError(path);
        return true;
    }
    char line[80];
    uint8_t flags = 0;
    int32_t number = 0;
    bool ok = true;
    bool anyLine = false;
    int32_t read;
    while (ok && (read = readFileLine(line, sizeof line, f, &flags)) >= 0) {
        anyLine = true;
        // A zero byte is no text: a zeroed or overwritten table is a bad line, not an empty
        // one (with no line end in the buffer the read answers 0).
        const size_t length = std::strlen(line);
        if (read == 0 ? length == 0 : length < static_cast<size_t>(read)) {
            tracePrintf(0, "Syntax eror line %d %s\n", number + 1, "");
            ok = false;
            break;
        }
        const char* p = line;
        if (*p == '\n')
            ++p;
        if (*p == ';' || *p == '\r' || *p == '\n' || *p == 0)
            continue;
        // Counts rule lines only; comments and blank lines do not add to the number reported.
        ++number;
        int32_t start, count, target;
        const char* q = p;
        if (!readNumber(&q, &start, false) || !readNumber(&q, &count, false) ||
            !readNumber(&q, &target, true)) {
            char first[80];
            size_t n = 0;
            while (p[n] && !isStopSeparator(p[n]) && n < sizeof first - 1) {
                first[n] = p[n];
                ++n;
            }
            first[n] = 0;
            tracePrintf(0, "Syntax eror line %d %s\n", number, first);
            ok = false;
            break;
        }
        if (start < 0 || count < 0 || start + count > 256) {
            ok = false;
            break;
        }
        // The rule 'A' 26 'a' maps 65..90 to 97..122. UNUSED, read as -1, makes the whole range
        // 0xFF, which translateCopy drops.
        for (int32_t i = 0; i < count; ++i)
            table[start + i] = target < 0 ? 0xFF : static_cast<unsigned char>((target + i) & 0xFF);
    }
    _lclose(f);
    // An emptied table is a damaged one: read as none, every key would go unchanged and no
    // search would find its words.
    if (!anyLine)
        tracePrintf(0, "Empty table %s\n", path);
    return ok && anyLine;
}

void FreeStopwords()
{
    std::free(gStopwords);
    gStopwords = nullptr;
}

// Returns 1 on success, 105 when the file cannot be opened, and 110 for a bad size or no memory.
// The old list is freed only after the file has opened.
int32_t LoadStopwords(const char* path, const unsigned char* table)
{
    HFILE f = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
    if (f == HFILE_ERROR) {
        setEngineError(path);
        return 105;
    }
    FreeStopwords();
    int32_t size = fileLength(f);
    if (size < 0 || size > kStopwordFileLimit) {
        // The list's size is 16-bit: a larger file is refused, not overrun.
        _lclose(f);
        setEngineError(path);
        return 110;
    }
    // The spare bytes hold the leading line feed, the NUL, and a line feed after a last line that
    // has none in the file.
    int32_t capacity = size + 10;
    gStopwords = static_cast<char*>(std::calloc(1, capacity));
    if (!gStopwords) {
        _lclose(f);
        setEngineError("");
        return 110;
    }
    int32_t used = 1;
    gStopwords[0] = '\n';
    char line[128];
    uint8_t flags = 0;
    int32_t n;
    while ((n = readFileLine(line, sizeof line, f, &flags)) >= 0) {
        size_t len = std::strlen(line);
        while (len && (line[len - 1] == '\r' || line[len - 1] == '\n'))
            line[--len] = 0;
        if (!len)
            continue;
        translateInPlace(line, table);
        len = std::strlen(line);
        // The 2 stands for the word's line feed and the final NUL; a word that would not leave
        // room for both is left out.
        if (!len || used + int32_t(len) + 2 > capacity)
            continue;
        std::memcpy(gStopwords + used, line, len);
        used += int32_t(len);
        gStopwords[used++] = '\n';
    }
    gStopwords[used] = 0;
    _lclose(f);
    return 1;
}

int32_t IsStopword(const char* word, const unsigned char* table)
{
    if (!gStopwords || !word)
        return 0;
    // Room for 128 bytes of word, two line feeds and the NUL, 131 in all.
    char probe[132];
    char cut[129];
    std::strncpy(cut, word, 128);
    cut[128] = 0;
    probe[0] = '\n';
    translateCopy(probe + 1, cut, table);
    size_t len = std::strlen(probe);
    probe[len] = '\n';
    probe[len + 1] = 0;
    // The line feeds make this a whole-word search: "\nthe\n" is not found in "\nother\n".
    return std::strstr(gStopwords, probe) ? 1 : 0;
}

int32_t IsStopwordDefault(const char* word)
{
    return IsStopword(word, stopCharTable);
}

// Returns 0 on success, otherwise the code of the first step that failed; later steps are then not
// run.
int32_t LoadWordTables(const char* k, const char* s, const char* w)
{
    if (!k || !*k)
        identityTable(keyCharTable);
    else if (!LoadCharTable(keyCharTable, k)) {
        setEngineError(k);
        return ENGINE_KEY_TABLE;
    }
    currentKeyTable = keyCharTable;
    if (!s || !*s)
        identityTable(stopCharTable);
    else if (!LoadCharTable(stopCharTable, s)) {
        setEngineError(s);
        return ENGINE_STOP_TABLE;
    }
    if (!w || !*w) {
        stopwordsOff = 1;
        return 0;
    }
    tracePrintf(1, "Loading stopwords in %s\n", w);
    FreeStopwords();
    if (LoadStopwords(w, stopCharTable) != 1) {
        stopwordsOff = 1;
        setEngineError(w);
        return ENGINE_STOPWORDS;
    }
    stopwordsOff = 0;
    return 0;
}
