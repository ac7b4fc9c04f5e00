#include "search/engine/thes.h"

#include "base/strings/bstrutil.h"
#include "search/engine/engine.h"
#include "search/filters/stopword.h"

#include "platform/kernel/kernel_file.h"

#include <cstring>

namespace {

int32_t gKeyWidth = 18;
uint8_t gRelation = 0;
bool gFoundTerm = false;

// The width argument that gives the base the thesaurus's key width.
uint32_t widthArgument()
{
    return gKeyWidth >= 2 ? (1u << (gKeyWidth - 2)) : 0;
}

// The term at the occurrence just read, through the current key table.
void termAt(Thesaurus* t, const AbpEntry& e, char* out)
{
    char line[130];
    ThesaurusReadLine(line, e.value, t->dctFile);
    translateCopy(out, line, t->translateTerms ? currentKeyTable : nullptr);
}

int32_t findKey(Thesaurus* t, char digit, const char* word, AbpEntry* e)
{
    std::memset(e, 0, sizeof *e);
    e->key[0] = digit;
    std::strncpy(e->key + 1, word, 128);
    e->key[sizeof e->key - 1] = 0;
    return AbpFind(e, &t->index, 1);
}

} // namespace

int32_t fileLength(int32_t file)
{
    LONG size = _llseek(file, 0, 2);
    _llseek(file, 0, 0);
    return size < 0 ? -1 : int32_t(size);
}

int32_t readFileLine(char* buffer, int32_t size, int32_t file, uint8_t* flags)
{
    if (size < 2)
        return -1;
    UINT got = _lread(file, buffer, UINT(size - 1));
    if (got == UINT(-1) || got == 0) {
        buffer[0] = 0;
        return -1;
    }
    buffer[got] = 0;
    char* end = nullptr;
    if (*flags & 8) {
        end = static_cast<char*>(std::memchr(buffer, '\r', got));
    } else {
        end = static_cast<char*>(std::memchr(buffer, '\n', got));
        if (!end) {
            end = static_cast<char*>(std::memchr(buffer, '\r', got));
            if (end)
                *flags |= 8;
        }
    }
    if (!end)
        return 0;
    int32_t length = int32_t(end - buffer) + 1;
    buffer[length] = 0;
    _llseek(file, length - int32_t(got), 1);
    return length;
}

void ThesaurusInit(Thesaurus* t, const char* name, const char* tableName)
{
    std::memset(t, 0, sizeof *t);
    t->dctFile = -1;
    gFoundTerm = false; // a new thesaurus has given no term yet
    t->translateTerms = 1;
    std::strncpy(t->name, name ? name : "", sizeof t->name - 1);
    std::strncpy(t->tableName, tableName ? tableName : "", sizeof t->tableName - 1);
}

int32_t ThesaurusOpen(Thesaurus* t, int32_t mode)
{
    if (t->dctFile != -1) {
        setEngineError(t->name);
        return THES_ALREADY_OPEN;
    }
    // The terms file takes the base's name with its extension, if any, replaced.
    char path[270];
    std::strcpy(path, t->name);
    setFileExtension(path, "dct", 0, sizeof path);
    HFILE f = _lopen(path, (mode == 1 ? OF_READ : OF_READWRITE) | OF_SHARE_DENY_NONE);
    if (f == HFILE_ERROR) {
        setEngineError(path);
        return 105;
    }
    t->dctFile = f;
    // The thesaurus keeps the engine's key table; its own first line is not read.
    int32_t code = AbpOpen(t->name, &t->index, 1, 0);
    if (code != 0) {
        // A base that does not open is reported, not taken for success.
        _lclose(f);
        t->dctFile = -1;
        setEngineError(t->name);
        return 105;
    }
    return 0;
}

int32_t ThesaurusClose(Thesaurus* t)
{
    if (t->dctFile == -1) {
        setEngineError(t->name);
        return THES_NOT_OPEN;
    }
    _lclose(t->dctFile);
    t->dctFile = -1;
    if (AbpClose(&t->index) != 0) {
        setEngineError(t->name);
        return THES_NOT_OPEN;
    }
    return 0;
}

int32_t ThesaurusReadLine(char* out, int32_t offset, int32_t file)
{
    char line[130];
    std::memset(line, 0, sizeof line);
    if (offset < 0 || _llseek(file, offset, 0) != offset) {
        out[0] = 0;
        return 106;
    }
    UINT got = _lread(file, line, 129);
    if (got == UINT(-1))
        got = 0;
    // A line without LF in its first 129 bytes is cut at 128, always terminated.
    line[got < 129 ? got : 128] = 0;
    if (char* lf = std::strchr(line, '\n'))
        *lf = 0;
    std::strcpy(out, line);
    return 0;
}

void ThesaurusSetKeyWidth(int32_t n)
{
    int32_t bits = 0;
    for (uint32_t v = uint32_t(n < 0 ? 0 : n); v; v >>= 1)
        ++bits;
    gKeyWidth = bits + 1;
}

int32_t ThesaurusFirst(Thesaurus* t, uint8_t relation, const char* word, char* out, int32_t)
{
    AbpSetDocWidth(&t->index, widthArgument());
    gRelation = relation;
    AbpEntry e{};
    if (relation == 255) {
        if (!word || !*word) {
            if (AbpFirstLeaf(&t->index) != 0 || AbpNextAfterCurrent(&e, &t->index) != 0) {
                setEngineError(t->name);
                return THES_END_OF_KEYS;
            }
        } else if (findKey(t, '0', word, &e) != 0) {
            setEngineError(word);
            return THES_NO_HEADWORD;
        }
        std::strcpy(out, e.key + 1);
        return 0;
    }
    if (relation < 1 || relation > 5) {
        char text[2] = {char(relation), 0};
        setEngineError(text);
        return THES_BAD_RELATION;
    }
    if (findKey(t, char('0' + relation), word ? word : "", &e) != 0)
        return THES_NO_KEY;
    int32_t code = AbpNext(&t->index, &e, 1);
    if (code == ABP_END) {
        setEngineError(t->name);
        return THES_END_OF_KEYS;
    }
    if (code != 0) {
        setEngineError(word);
        return THES_NO_OCCURRENCE;
    }
    termAt(t, e, out);
    gFoundTerm = true;
    return 0;
}

int32_t ThesaurusNext(Thesaurus* t, char* out)
{
    AbpEntry e{};
    if (gRelation != 255) {
        if (!gFoundTerm)
            return THES_NOT_STARTED;
        int32_t code = AbpNext(&t->index, &e, 1);
        if (code == ABP_END)
            return THES_END_OF_KEYS;
        if (code != 0)
            return THES_NO_MORE;
        termAt(t, e, out);
        return 0;
    }
    if (AbpNextAfterCurrent(&e, &t->index) != 0) {
        setEngineError(t->name);
        return THES_END_OF_KEYS;
    }
    if (e.key[0] != '0') {
        setEngineError("");
        return THES_NOT_HEADWORD;
    }
    std::strcpy(out, e.key + 1);
    return 0;
}
