// Saved results (a list with its words, under a name of the session's work folder) and
// results made from a range of keys.
#include "search/engine/engine.h"
#include "search/queries/oper.h"
#include "search/results/lo.h"
#include "search/results/lo_held.h"

#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "platform/kernel/kernel_file.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keys of range indexes hold 8 characters; longer ones are compared on their first 8.
void keep8(char* out, const char* key)
{
    size_t n = strnlen(key, 8);
    std::memcpy(out, key, n);
    out[n] = 0;
}

// Looks up the first 8 characters of the bound and copies the key of the entry it lands on to key.
// That key may differ from the bound, so callers compare the two before using the entry.
int32_t positionAt(MirIndex* index, const char* bound, AbpEntry* e, char* key)
{
    std::memset(e, 0, sizeof *e);
    keep8(e->key, bound);
    int32_t code = AbpFind(e, &index->base, 0);
    keep8(key, e->key);
    return code;
}

// A bound summed from a damaged index's counts may pass what a document number holds: it
// then names no document, and the range made from it is refused as damage.
int32_t documentBound(int64_t bound)
{
    // The callers sum in 64 bits: value 2147483647 with count 2 gives 2147483648 after the minus
    // one, which no int32_t holds, so the bound becomes -1.
    return bound < INT32_MIN || bound > INT32_MAX ? -1 : static_cast<int32_t>(bound);
}

// r is the list entry's rangeKind. With r 0 and a found key not below low, count 5 and a next
// value of 100 give 100 + 5 - 1 = 104; a key below low leaves the count out and gives 99.
int32_t rangeFirst(const char* low, MirIndex* index, char* key, int32_t r)
{
    AbpEntry e;
    positionAt(index, low, &e, key);
    bool below = std::strcmp(key, low) < 0;
    if (r == 0) {
        if (below) {
            AbpNext(&index->base, &e, 1);
            return documentBound(int64_t(e.value) - 1);
        }
        // Read before AbpNext, which is handed the same entry and may overwrite the count.
        int32_t c = e.count;
        AbpNext(&index->base, &e, 1);
        return documentBound(int64_t(e.value) + c - 1);
    }
    if (!below) {
        AbpNext(&index->base, &e, 1);
        return e.value;
    }
    // The key found sorts before low, so the range begins just past its documents: value 40 with
    // count 3 gives 43.
    return documentBound(int64_t(e.value) + e.count);
}

// With r 0 the next value is itself the last document. Otherwise value 40 with count 3 ends the
// range at 42.
int32_t rangeLast(const char* high, MirIndex* index, char* key, int32_t r)
{
    AbpEntry e;
    positionAt(index, high, &e, key);
    if (r == 0) {
        AbpNext(&index->base, &e, 1);
        return e.value;
    }
    int32_t c = e.count;
    AbpNext(&index->base, &e, 1);
    return documentBound(int64_t(e.value) + c - 1);
}

void deleteFile(const char* path)
{
    if (path && *path)
        DeleteFileA(path);
}

} // namespace

// Takes over the list: once LoSave succeeds the handle is freed, even if writing the words then
// fails. When LoSave fails the list is left alone and the caller still has to free it.
int32_t SaveResult(const char* name, int32_t* list, int32_t inTempFile)
{
    saveInTempFile = inTempFile;
    if (int32_t code = LoSave(name, *list))
        return code;
    LoFree(list);
    return writeQsv(name);
}

int32_t LoadResult(const char* name, int32_t* list)
{
    // The name "@" stands for a result without documents: list -1 and success, with no file read.
    if (std::strcmp(name, "@") == 0) {
        *list = -1;
        return 0;
    }
    if (int32_t code = LoLoad(name, list))
        return code;
    return readQsv(name);
}

// Removes the list, then its words under the same name with the extension qsv. A list that can't
// be removed sets the error text but doesn't stop the words from being removed; the return code
// depends on the words.
int32_t DeleteResult(const char* name)
{
    LoForgetName(name);
    // A held result not yet written touches no file; its words are held with it.
    const int32_t list = LoHeldRemove(name);
    if (list == -1 ? !DeleteFileA(name) : list == 0)
        setEngineError(name);
    char qsv[270];
    // Five more bytes are the dot, "qsv" and the final zero: a name of 265 characters just fits in
    // 270, one of 266 is refused.
    if (std::strlen(name) + 5 > sizeof qsv)
        return QS_DELETE_RESULT;
    std::strcpy(qsv, name);
    setFileExtension(qsv, "qsv", 0, sizeof qsv);
    ForgetKeptWords(qsv);
    const int32_t words = LoHeldRemove(qsv);
    // Words that aren't held are looked for on disk only if the list wasn't held either; a held
    // list without held words is a failure, and no file is touched for it.
    if (words == -1 ? list != -1 || !DeleteFileA(qsv) : words == 0) {
        setEngineError(qsv);
        return QS_DELETE_RESULT;
    }
    return 0;
}

// The file is a table of 4-byte slots, one per document number, where a present document's slot
// holds its own number, low byte first. A document added twice rewrites the same slot.
int32_t CollectAddDoc(int32_t file, int32_t doc)
{
    // A document number from a damaged index must not grow the table without bound.
    int32_t limit = LoVectorSize() > 0 ? LoVectorSize() * 8 : (1 << 24);
    if (doc < 0 || doc >= limit)
        return LO_DAMAGED;
    LONG size = _llseek(file, 0, 2);
    if (size < 0)
        return 106;
    if (int64_t(doc) * 4 + 4 > size) {
        uint8_t ones[4096];
        std::memset(ones, 0xFF, sizeof ones);
        // Growth starts at the last whole slot and fills with 0xFF, so skipped documents read as
        // -1. With 8 bytes present, document 5 needs 24, so 16 are added before slot 5 is written
        // at offset 20.
        int64_t need = (int64_t(doc) + 1) * 4 - (size & ~3L);
        _llseek(file, size & ~3L, 0);
        while (need > 0) {
            UINT n = UINT(need > 4096 ? 4096 : need);
            if (_lwrite(file, reinterpret_cast<const char*>(ones), n) != n)
                return 106;
            need -= n;
        }
    }
    uint8_t w[4] = {uint8_t(doc), uint8_t(doc >> 8), uint8_t(doc >> 16), uint8_t(doc >> 24)};
    if (_llseek(file, doc * 4, 0) != doc * 4 || _lwrite(file, reinterpret_cast<const char*>(w), 4) != 4)
        return 106;
    tracePrintf(8, "CollectAddDoc : addDoc %d\n", doc);
    return 0;
}

// Writes the documents of the keys from low to high, both included, to a temporary file. The
// caller deletes pathOut even after a failure; it is empty if no file was made. count counts
// occurrences, so a document found under two keys counts twice.
int32_t CollectDoc(MirIndex* index, const char* low, const char* high, char* pathOut, int32_t* count)
{
    *count = 0;
    pathOut[0] = 0;
    char folder[262];
    DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder || GetTempFileNameA(folder, "DA", 0, pathOut) == 0)
        return 105;
    HFILE f = _lopen(pathOut, OF_READWRITE | OF_SHARE_DENY_NONE);
    if (f == HFILE_ERROR)
        return 105; // reported, where the program once stopped
    AbpBase* base = &index->base;
    AbpEntry e{};
    keep8(e.key, low);
    int32_t code = AbpFind(&e, base, 0);
    // The search may land on a key before low; step forward until the range is reached.
    while (code == 0 && std::strcmp(e.key, low) < 0)
        code = AbpNextAfterCurrent(&e, base);
    if (code == 0) {
        tracePrintf(8, "CollectDoc : key = %s\n", e.key);
        char key[9];
        keep8(key, e.key);
        while (std::strcmp(key, high) <= 0) {
            // A separate entry receives the occurrence, so that e keeps the key from which
            // AbpNextAfterCurrent moves on.
            AbpEntry o{};
            int32_t r = AbpNext(base, &o, 1);
            if (r == ABP_NO_OCCURRENCE) {
                if (AbpNextAfterCurrent(&e, base) != 0)
                    break;
                keep8(key, e.key);
                tracePrintf(8, "CollectDoc : key = %s\n", e.key);
                continue;
            }
            if (r != 0)
                break;
            if (int32_t w = CollectAddDoc(f, o.value)) {
                _lclose(f);
                return w;
            }
            ++*count;
        }
    }
    _lclose(f);
    return 0;
}

// Joins the ranges of the field's enabled index entries into one list and saves it under name. On
// return *out no longer needs freeing by the caller, since SaveResult or the failure path has
// dealt with it.
int32_t MakeHlo(int32_t field, const char* name, const char* low, const char* high, int32_t* out)
{
    *out = -1;
    int32_t kept = saveInTempFile;
    // The lists made on the way are saved as temporary; the former setting is put back on both
    // ways out.
    saveInTempFile = 1;
    int32_t status = QS_NO_DOCUMENT;
    char listName[262] = {};
    std::vector<std::string> listNames;
    MirIndexRef* g = engineFirstList(field);
    for (MirIndexRef* r = g; r && r->index != 0xFF; ++r) {
        if (r->disabled == 1)
            continue;
        MirIndex* index = indexAt(r->index);
        if (!index) {
            // The ranges of the earlier entries are saved nowhere: their list must not hold
            // a handle.
            if (*out != -1)
                LoFree(out);
            *out = -1;
            for (const std::string& listFile : listNames)
                deleteFile(listFile.c_str());
            setEngineError("MakeHlo");
            saveInTempFile = kept;
            return 105;
        }
        int32_t L = -1;
        if (r->rangeKind == 2) {
            char table[262] = {};
            int32_t count = 0;
            int32_t code = CollectDoc(index, low, high, table, &count);
            if (code)
                status = code;
            else if (count > 0) {
                status = LoLoadNumbers(&L, table, listName);
                // The list may be read from that file until the result is saved: it goes
                // then, with those of the other entries.
                if (listName[0])
                    listNames.emplace_back(listName);
                listName[0] = 0;
            } else
                status &= QS_NO_DOCUMENT;
            deleteFile(table);
        } else {
            char k1[9], k2[9];
            int32_t first = rangeFirst(low, index, k1, r->rangeKind);
            int32_t last = rangeLast(high, index, k2, r->rangeKind);
            // Both found keys lie on the same side of both bounds, so no key falls between them:
            // for bounds B and D, finding F twice means an empty range.
            bool above = std::strcmp(k1, low) > 0 && std::strcmp(k1, high) > 0 && std::strcmp(k2, low) > 0 &&
                         std::strcmp(k2, high) > 0;
            bool below = std::strcmp(k1, low) < 0 && std::strcmp(k1, high) < 0 && std::strcmp(k2, low) < 0 &&
                         std::strcmp(k2, high) < 0;
            if (above || below)
                status &= QS_NO_DOCUMENT;
            else
                status = LoMakeRange(&L, nullptr, first, last);
        }
        if (int32_t code = LoOr(L, *out, out))
            status = code;
    }
    saveInTempFile = kept;
    if (*out != -1)
        SaveResult(name, out, kept);
    for (const std::string& listFile : listNames)
        deleteFile(listFile.c_str());
    return status;
}
