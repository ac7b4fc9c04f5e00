// Keyed bases of the description (its lexicons): a key index of the engine over a data
// file of documents and its catalogue, opened once for all their users; and the lookups of
// named filters, texts and keyed bases in the compiled description.
#include "document/docbase/jqdata.h"
#include "document/docbase/jqheadings.h"

#include "base/containers/assoc.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "base/strings/bstring.h"
#include "base/text/textfilter.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "search/engine/abpcore.h"
#include "search/engine/cat.h"
#include "search/engine/mirapi.h"
#include "search/filters/rkfilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int32_t kNoKeyedBase = kJqNoKeyedBase;
// Bounds, in bytes, the part of a filtered key that JQ_AbpLookup considers; its local buffers are
// sized from it.
constexpr int32_t kMaxKey = 128;

// A missing table, a null key and an unknown key all give null, so callers test only the result.
// The cast is unchecked: T must be the type the table was filled with.
template <class T> T* entryOf(Assoc* table, const char* key)
{
    AssocEntry* e = table && key ? FindAssoc(table, key) : nullptr;
    return e ? static_cast<T*>(e->fValue) : nullptr;
}

} // namespace

// The entry keeps the compiled filter, so callers must not free it. A failed load is not
// remembered: the next call tries again.
CharFilter* JQ_LoadFilter(JQ_FilterRef* entry)
{
    if (!entry)
        return nullptr;
    if (!entry->filter && entry->spec.fPath.fPath) {
        entry->filter = loadCompiledFilter(&entry->spec);
        // What cannot be opened for want of it is told by the filter's own file.
        if (!entry->filter)
            JQ_SetLastErrorText("%s", entry->spec.fPath.fPath);
    }
    return entry->filter;
}

int32_t JQ_FilterText(const char* text, char** out, JQ_FilterRef* entry)
{
    *out = nullptr;
    if (!text || !*text)
        return 0;
    AString filtered;
    if (CharFilter* filter = JQ_LoadFilter(entry))
        ATextFilter(filter).filterText(filtered, text, -1);
    else
        filtered.assign(text);
    // Measured after filtering, because the block must fit the filtered text and not the input.
    const size_t n = filtered.length();
    *out = static_cast<char*>(std::malloc(n + 1));
    if (!*out)
        return kJqNoMemory;
    std::memcpy(*out, filtered.text(), n);
    (*out)[n] = 0;
    return 0;
}

namespace {

// Keeps two failures apart: kJqNoTable when the description has no table of filters, kJqNoSuchPath
// when the table has no such name. The entry handed out still belongs to the description.
int32_t findPathEntry(JQ_CommonRef* record, const char* name, JQ_FilterRef** out)
{
    *out = nullptr;
    if (!record || !record->resources || !record->resources->filters)
        return kJqNoTable;
    *out = entryOf<JQ_FilterRef>(record->resources->filters, name);
    return *out ? 0 : kJqNoSuchPath;
}

} // namespace

int32_t JQ_CopyEntryPath(const JQF_FileSpec* entry, char* buffer)
{
    // Emptied first, so the caller holds a valid string even when there is no path or it is
    // refused. A path of 259 bytes just fits with its terminator; one of 260 is refused.
    buffer[0] = 0;
    const char* path = entry ? entry->fPath.fPath : nullptr;
    if (!path)
        return 0;
    const size_t n = std::strlen(path);
    // A path that does not fit is refused whole rather than cut to another file's name.
    if (n >= 260)
        return kJqNoMemory;
    std::memcpy(buffer, path, n + 1);
    return 0;
}

int32_t JQ_FindPathByName(JQ_CommonRef* record, const char* name, JQF_FileSpec* spec)
{
    JQ_FilterRef* entry = nullptr;
    if (int32_t rc = findPathEntry(record, name, &entry))
        return rc;
    return JQF_CopyFileSpec(&entry->spec, spec);
}

int32_t JQ_GetFilterByName(JQ_CommonRef* record, const char* name, CharFilter** filter)
{
    *filter = nullptr;
    JQ_FilterRef* entry = nullptr;
    if (int32_t rc = findPathEntry(record, name, &entry))
        return rc;
    *filter = JQ_LoadFilter(entry);
    // An entry that exists but yields no filter answers kJqNoMemory, which keeps it apart from an
    // unknown name.
    return *filter ? 0 : kJqNoMemory;
}

int32_t JQ_GetBaseFilter(JQ_OpenDataBase* base, CharFilter** filter)
{
    *filter = nullptr;
    if (!base || !base->data || !base->data->files || !base->data->files[0].filter)
        return kJqNoSuchPath;
    *filter = JQ_LoadFilter(base->data->files[0].filter);
    return *filter ? 0 : kJqNoMemory;
}

int32_t JQ_FindAbpBaseByName(JQ_CommonRef* record, const char* name, JQ_AbpRef** out)
{
    *out = nullptr;
    if (!record || !record->resources || !record->resources->lexicons)
        return kJqNoTable;
    *out = entryOf<JQ_AbpRef>(record->resources->lexicons, name);
    return *out ? 0 : kNoKeyedBase;
}

int32_t JQ_FindNamedText(JQ_CommonRef* record, const char* name, const char** out)
{
    *out = nullptr;
    if (!record || !record->userStrings)
        return kJqNoTable;
    *out = entryOf<const char>(record->userStrings, name);
    return *out ? 0 : kJqNoNamedText;
}

void JQ_ReleaseAbpFiles(JQ_AbpRef* abp)
{
    // The heading cache was built on the index and data file inside abp->files, so it goes before
    // they are closed. Clearing the pointer makes headingsOf build a new one over the files of a
    // later opening.
    delete abp->headings;
    abp->headings = nullptr;
    // A set headerPage marks an engine base that is open. The AbpBase block itself is not freed
    // here; JQ_OpenAbpBase uses it again.
    if (auto* base = static_cast<AbpBase*>(abp->engineBase); base && base->headerPage)
        AbpCloseBase(base);
    if (abp->files) {
        JQ_CloseSupportFiles(abp->files, 0);
        std::free(abp->files);
        abp->files = nullptr;
    }
    abp->openCount = 0;
}

int32_t JQ_OpenAbpBase(JQ_AbpRef* abp)
{
    if (!abp)
        return kNoKeyedBase;
    int32_t rc = 0;
    // Only the first user opens anything; later ones just raise the count.
    if (abp->openCount == 0) {
        if (abp->abp && abp->abp->spec.fPath.fPath) {
            // Zeroed memory leaves headerPage null until the index is opened, which is what the
            // lookup and the release test.
            if (!abp->engineBase && !(abp->engineBase = std::calloc(1, sizeof(AbpBase))))
                return kJqNoMemory;
            auto* base = static_cast<AbpBase*>(abp->engineBase);
            if (abp->abp->nbdoc > 0)
                AbpSetDocWidth(base, static_cast<uint32_t>(abp->abp->nbdoc));
            if ((rc = AbpOpen(abp->abp->spec.fPath.fPath, base, abp->abp->dup, abp->abp->prox)) != 0) {
                JQ_SetLastErrorText("%s", abp->abp->spec.fPath.fPath);
                // Leaves before the count is raised, so the next call tries the opening again.
                return rc;
            }
        }
        if (abp->hdg && abp->hdg->exist) {
            abp->files = static_cast<JQ_OpenSupport*>(std::calloc(1, sizeof(JQ_OpenSupport)));
            rc = abp->files ? JQ_OpenSupportFiles(abp->hdg, abp->files, nullptr, 0, 0) : kJqNoMemory;
        }
    }
    ++abp->openCount;
    return rc;
}

int32_t JQ_CloseAbpBase(JQ_AbpRef* abp)
{
    if (!abp)
        return kNoKeyedBase;
    if (abp->openCount == 0)
        return 0;
    // With two users the count goes from 2 to 1 and the files stay open; the second close brings
    // it to 0 and releases them.
    if (--abp->openCount == 0)
        JQ_ReleaseAbpFiles(abp);
    return 0;
}

// Filters the key, lets AbpFind put the key it found into the entry, then compares that with a
// kept copy of the key sought. In exact mode a key that is not found gives number -1 with a return
// of 0, so callers must look at number as well as the code.
int32_t JQ_AbpLookup(JQ_AbpRef* abp, const char* key, int32_t* number, int32_t* matchLength, int32_t exact)
{
    *number = 0;
    if (!key || !*key)
        return 0;
    if (!abp)
        return kNoKeyedBase;
    auto* base = static_cast<AbpBase*>(abp->engineBase);
    if (!abp->abp || !base || !base->headerPage)
        return 0;
    // The key filtered in place, on the stack when it fits (a filter never lengthens a
    // text): the look-up made at each letter typed allocates nothing.
    const size_t n = std::strlen(key);
    char local[4 * kMaxKey];
    std::string longer;
    char* filtered = local;
    // The terminator needs a byte too: a key of 511 bytes uses the 512-byte array, one of 512 goes
    // to the string.
    if (n < sizeof local) {
        std::memcpy(local, key, n + 1);
    } else {
        longer.assign(key, n);
        filtered = longer.data();
    }
    if (CharFilter* filter = JQ_LoadFilter(abp->filterkey))
        JQ_FilterTextInPlace(filtered, filter);
    if (!*filtered)
        return 0;
    // No key is longer than the index holds: a longer text has no equal, and its nearest
    // key is that of its first bytes (a whole paragraph given to the dictionary, say).
    const size_t length = std::min(std::strlen(filtered), static_cast<size_t>(kMaxKey));
    const bool tooLong = length > static_cast<size_t>(kAbpMaxKey);
    // The entry starts zeroed because the copy below brings no terminator with it.
    AbpEntry entry{};
    std::memcpy(entry.key, filtered, std::min(length, static_cast<size_t>(kAbpMaxKey)));
    if (matchLength)
        *matchLength = 0;
    char kept[kMaxKey + 1];
    std::memcpy(kept, entry.key, sizeof kept);
    *number = exact ? -1 : 0;
    // A key that was cut is searched as nearest even in exact mode: its first bytes could equal a
    // stored key that the whole text does not. The test below then leaves number at -1.
    const int32_t rc = AbpFind(&entry, base, exact && !tooLong ? 1 : 0);
    // Codes 7 and 302 do not end the lookup: a nearest search still takes the entry's value, an
    // exact one keeps -1.
    if (rc != 0 && rc != 7 && rc != 302)
        return rc;
    if (!exact || (rc == 0 && !tooLong))
        *number = entry.value;
    // Counts bytes of the filtered key, not of the caller's text. Seeking "maison" and finding
    // "maigre" gives 3; equal keys stop at the terminator and give their full length.
    if (matchLength) {
        int32_t n = 0;
        while (kept[n] && kept[n] == entry.key[n])
            ++n;
        *matchLength = n;
    }
    return 0;
}

namespace {

// Callers must have checked abp->files first. The allocation does not throw; a null result becomes
// kJqNoMemory in them.
JQHeadingCache* headingsOf(JQ_AbpRef* abp)
{
    if (!abp->headings)
        abp->headings = new (std::nothrow) JQHeadingCache(&abp->files->index, abp->files->data);
    return abp->headings;
}

} // namespace

int32_t JQ_GetAbpDocRange(JQ_AbpRef* abp, int32_t n, int32_t* offset, int32_t* length)
{
    if (!abp || !abp->hdg || !abp->files)
        return kNoKeyedBase;
    JQHeadingCache* headings = headingsOf(abp);
    if (!headings)
        return kJqNoMemory;
    if (int32_t rc = headings->range(n, offset, length))
        return rc;
    *length -= abp->hdg->adjust;
    // The adjustment can exceed what is stored: a length of 3 with an adjustment of 4 gives -1,
    // which becomes 0, and JQ_ReadAbpRange then copies nothing.
    if (*length < 0)
        *length = 0;
    return 0;
}

int32_t JQ_ReadAbpRange(JQ_AbpRef* abp, int32_t offset, int32_t length, void* buffer)
{
    if (!abp || !abp->hdg || !abp->files)
        return kNoKeyedBase;
    // Ranges need only the catalogue, so JQ_GetAbpDocRange can succeed where reading the bytes is
    // refused here.
    if (abp->hdg->nodb || !abp->files->data)
        return kJqNoDb;
    if (length <= 0)
        return 0;
    JQHeadingCache* headings = headingsOf(abp);
    if (!headings)
        return kJqNoMemory;
    const char* bytes = headings->bytes(offset, length);
    if (!bytes) {
        JQ_SetLastErrorText("%s",
                            abp->files->data->fSpec.fPath.fPath ? abp->files->data->fSpec.fPath.fPath : "");
        return kJqReadFailed;
    }
    std::memcpy(buffer, bytes, static_cast<size_t>(length));
    return 0;
}

int32_t JQ_ReadAbpDoc(JQ_AbpRef* abp, int32_t n, void* buffer, int32_t size)
{
    int32_t offset = 0, stored = 0;
    if (int32_t rc = JQ_GetAbpDocRange(abp, n, &offset, &stored))
        return rc;
    // With 500 bytes stored and a size of 200, the first 200 are copied. No terminator is added
    // and the number copied is not returned.
    return JQ_ReadAbpRange(abp, offset, std::min(stored, size), buffer);
}

int32_t JQ_GetAbpDocCount(JQ_AbpRef* abp, int32_t* count)
{
    if (!abp || !abp->hdg)
        return kNoKeyedBase;
    // Without open heading files count is left as the caller set it, and the answer is still 0.
    if (abp->files)
        *count = abp->files->index.docCount;
    return 0;
}
