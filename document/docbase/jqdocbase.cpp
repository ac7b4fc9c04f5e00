#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "base/strings/bstrutil.h"
#include "base/text/textfilter.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "platform/kernel/kernel_error.h"
#include "search/filters/rkfilter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

JQDocBase* gDocBase = nullptr;

AString docBaseUserString(const char* key)
{
    AString text;
    if (gDocBase)
        gDocBase->lookupUserString(text, key);
    return text;
}

void JQ_RaiseCode(int32_t line, int32_t code)
{
    // The engine's text names what it could not use: the log keeps it with the code, the
    // person reads which file of the encyclopedia is at fault and what to do.
    errorStream(1) << "#Base error " << static_cast<long>(code) << ": " << JQ_LastErrorText << "\n";
    formatDataFileMessage(JQ_LastErrorText[0] ? JQ_LastErrorText : "?");
    AJQError("ucdnet", line, static_cast<uint32_t>(code)).raise();
}

void JQ_CheckCode(int32_t line, int32_t code)
{
    if (code != 0)
        JQ_RaiseCode(line, code);
}

// Compiled filter files are read by the engine, which the base library cannot call: the
// document base hands it the engine's loader.
const bool kFilterLoaderInstalled = (gCompiledFilterLoader = loadCompiledFilter, true);

namespace {

[[noreturn]] void raiseCode(int32_t line, int32_t code)
{
    JQ_RaiseCode(line, code);
}

void check(int32_t line, int32_t code)
{
    JQ_CheckCode(line, code);
}

// Destructors report and go on: an exception must not leave them.
void reportOnly(const char* what, int32_t code)
{
    if (code != 0)
        tracePrintf(1, "%s: %ld (%s)\n", what, static_cast<long>(code), JQ_LastErrorText);
}

} // namespace

// Base handles.

JQBaseHandle::JQBaseHandle(JQDocBase* owner, const char* id) : fDocBase(owner)
{
    fName = checkAlloc(dupString(id, kUcdnetUnit, __LINE__), kUcdnetUnit, __LINE__);
    int32_t rc = JQ_OpenBase(owner ? owner->fCommon : nullptr, fName, &fBase);
    if (rc != 0) {
        memFree(fName);
        fName = nullptr;
        raiseCode(__LINE__, rc);
    }
}

JQBaseHandle::~JQBaseHandle()
{
    reportOnly("JQBaseHandle: closing the base", JQ_CloseBase(fBase));
    if (fDocBase && fName)
        fDocBase->forgetBase(fName);
    memFree(fName);
}

// Catalogue files.

ACatalogFile::ACatalogFile(const JQF_FileSpec* spec, const char* mode)
{
    open(spec, mode);
}

ACatalogFile::~ACatalogFile()
{
    close();
}

void ACatalogFile::open(const JQF_FileSpec* spec, const char* mode)
{
    close();
    fFile = spec ? JQF_Open(spec, mode) : nullptr;
    if (!fFile)
        assertFailed("ucat", __LINE__);
    int32_t size = JQF_GetSize(fFile);
    fCount = size > 0 ? size / 4 : 0;
    fIndex = -1;
}

void ACatalogFile::close()
{
    if (fFile)
        JQF_ReleaseFile(fFile);
    fFile = nullptr;
    fCount = 0;
    fIndex = -1;
}

void ACatalogFile::read(int32_t i)
{
    if (i == fIndex)
        return;
    // A record outside the file is refused before any seek.
    if (!fFile || i < 0 || i >= fCount || !jqfSeek(fFile, i * 4, 0))
        assertFailed("ucat", __LINE__);
    uint8_t b[4];
    if (jqfRead(fFile, b, 4) != 4)
        assertFailed("ucat", __LINE__);
    ++fReads;
    fRecord = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    fIndex = i;
}

int32_t ACatalogFile::value(int32_t i)
{
    read(i);
    return static_cast<int32_t>(fRecord & 0xFFFFFF);
}

int32_t ACatalogFile::tag(int32_t i)
{
    read(i);
    return static_cast<int32_t>(fRecord) >> 24;
}

// Sub-bases.

JQSubBase::JQSubBase(JQBaseHandle* handle, const char* name) : fHandle(handle)
{
    if (!handle || !name)
        assertFailed(kUcdnetUnit, __LINE__);
    JQ_BaseRef* base = handle->fBase;
    if (JQ_GetOpenBase(base, name, &fDb) != 0) {
        const char* baseName = handle->fName ? handle->fName : "";
        errorStream(1) << "#Cannot create subbase " << name << " in base " << baseName << ": "
                       << JQ_LastErrorText << "\n";
        // The person reads the base's part at fault (the engine's last text may be older).
        const std::string part = std::string(baseName) + ":" + name;
        formatDataFileMessage(part.c_str());
        AJQError(kUcdnetUnit, __LINE__, 0).raise();
    }
    const char* heading = JQ_GetMainDataName(base);
    if (heading && strcasecmp(heading, name) == 0) {
        handle->fHeadingSubBase = this;
        handle->fHasCorrespondence = 0;
    }
    const char* abpName = JQ_GetSubBaseAbpName(fDb);
    JQF_FileSpec spec{};
    try {
        if (abpName) {
            if (!handle->fDocBase)
                assertFailed(kUcdnetUnit, __LINE__);
            fHasKeyedBase = 1;
            fKeyed = new JQAbpBase(handle->fDocBase, abpName);
        }
        JQ_GetDocCount(fDb, 0, &fCount0);
        const int32_t correspondence = JQ_GetSubBaseCorrespondence(fDb);
        if (correspondence != 0 && base->nbSupports > 1) {
            fHasCorrespondence = static_cast<int16_t>(correspondence);
            handle->fHasCorrespondence = 1;
            if (JQ_GetDataFileSpec(fDb, 1, &spec) != 0 || JQF_ChangeExtension("inv", &spec.fPath, false) != 0)
                assertFailed(kUcdnetUnit, __LINE__);
            fInv = new ACatalogFile(&spec, "rb");
            if (JQF_ChangeExtension("mst", &spec.fPath, false) != 0)
                assertFailed(kUcdnetUnit, __LINE__);
            fMst = new ACatalogFile(&spec, "rb");
            if (fHasKeyedBase)
                openSecondKeyedBase(abpName, spec);
        }
    } catch (...) {
        JQF_FreeFileSpec(&spec);
        freeSecondKeyedBase();
        delete fKeyed;
        delete fInv;
        delete fMst;
        fKeyed = nullptr;
        fInv = fMst = nullptr;
        JQ_CloseBase(&fDb);
        if (handle->fHeadingSubBase == this)
            handle->fHeadingSubBase = nullptr;
        throw;
    }
    JQF_FreeFileSpec(&spec);
    ++handle->fUseCount;
}

// The keyed base of support 1: a copy of the named one whose key index is the "abp" file
// beside the data base's support-1 file. The copy shares the description's heading data
// and filters, but never its open stream, catalogue or engine handle.
void JQSubBase::openSecondKeyedBase(const char* name, const JQF_FileSpec& supportFile)
{
    JQ_AbpRef* source = nullptr;
    JQDocBase* owner = fHandle->fDocBase;
    JQ_CheckCode(__LINE__, JQ_FindAbpBaseByName(owner ? owner->fCommon : nullptr, name, &source));
    if (!source || !source->abp)
        assertFailed(kUcdnetUnit, __LINE__);
    fAbpCopy = static_cast<JQ_AbpRef*>(std::calloc(1, sizeof(JQ_AbpRef)));
    if (!fAbpCopy)
        assertFailed(kUcdnetUnit, __LINE__);
    *fAbpCopy = *source;
    fAbpCopy->engineBase = nullptr;
    fAbpCopy->openCount = 0;
    fAbpCopy->files = nullptr;
    fAbpCopy->headings = nullptr;
    fAbpCopy->docCount = 0;
    fAbpCopy->abp = static_cast<JQ_FileInfo*>(std::calloc(1, sizeof(JQ_FileInfo)));
    if (!fAbpCopy->abp)
        assertFailed(kUcdnetUnit, __LINE__);
    *fAbpCopy->abp = *source->abp;
    fAbpCopy->abp->spec.fPath = JQF_PathSpec{};
    JQF_PathSpec path{};
    if (JQF_CopyPathSpec(&supportFile.fPath, &path) != 0)
        assertFailed(kUcdnetUnit, __LINE__);
    fAbpCopy->abp->spec.fPath = path;
    if (JQF_ChangeExtension("abp", &fAbpCopy->abp->spec.fPath, false) != 0)
        assertFailed(kUcdnetUnit, __LINE__);
    fKeyed1 = new JQAbpBase(fAbpCopy);
}

void JQSubBase::freeSecondKeyedBase()
{
    delete fKeyed1;
    fKeyed1 = nullptr;
    if (fAbpCopy) {
        std::free(fAbpCopy->engineBase); // the engine block its first open made
        if (fAbpCopy->abp) {
            JQF_FreePathSpec(&fAbpCopy->abp->spec.fPath);
            std::free(fAbpCopy->abp);
        }
        std::free(fAbpCopy);
        fAbpCopy = nullptr;
    }
}

JQSubBase::~JQSubBase()
{
    reportOnly("JQSubBase: closing the data base", JQ_CloseBase(&fDb));
    delete fKeyed;
    delete fInv;
    delete fMst;
    freeSecondKeyedBase();
    // The handle must not keep a sub-base that is gone.
    if (fHandle->fHeadingSubBase == this)
        fHandle->fHeadingSubBase = nullptr;
    if (--fHandle->fUseCount <= 0)
        delete fHandle;
}

void JQSubBase::mapDoc(int32_t* n, int16_t mode)
{
    JQ_SetForcedSupport(0, nullptr, 0);
    if (!fHasCorrespondence)
        return;
    int32_t support = 0;
    if (mode != 0) {
        support = (fMst->tag(*n) >> 4) & 0xF;
        *n = fMst->value(*n);
    } else {
        int32_t t = fInv->value(*n);
        if (fInv->tag(*n) != 0) {
            support = (fMst->tag(t) >> 4) & 0xF;
            *n = fMst->value(t);
        } else if (*n < fCount0) {
            support = 0;
        } else {
            support = 1;
            *n -= fCount0;
        }
    }
    JQ_SetForcedSupport(1, fDb, support);
}

int16_t JQSubBase::docClass(int32_t n, int16_t mode)
{
    if (!fHasCorrespondence)
        return 0;
    if (!fInv || !fMst)
        assertFailed(kUcdnetUnit, __LINE__);
    if (mode == 0)
        n = fInv->value(n);
    return static_cast<int16_t>((fMst->tag(n) >> 2) & 3);
}

// Accessors.

namespace {
ABrokenEntryHook gBrokenEntryHook = nullptr;
} // namespace

void setBrokenEntryHook(ABrokenEntryHook hook)
{
    gBrokenEntryHook = hook;
}

bool tellBrokenFile(const char* file)
{
    if (!gBrokenEntryHook)
        return false;
    gBrokenEntryHook(file && *file ? file : "?");
    return true;
}

namespace {

ACopyRefusedHook gCopyRefusedHook = nullptr;

} // namespace

void setCopyRefusedHook(ACopyRefusedHook hook)
{
    gCopyRefusedHook = hook;
}

ACopyRefusedHook copyRefusedHook()
{
    return gCopyRefusedHook;
}

bool tellDamagedDataFile(const char* file)
{
    return file && *file && tellBrokenFile(file);
}

const char* dataFilePath(const ADataFileSpec& file)
{
    return file.fOpenFile ? file.fOpenFile->fSpec.fPath.fPath : file.fFileSpec.fPath.fPath;
}

bool dataFileReadableOrTold(const ADataFileSpec& file, const char* unit, int32_t line)
{
    // A spec that names no file is a base's told as broken, which reads as empty: nothing to
    // read and nothing more to tell, where the file was named "?" and the reader ended.
    if (const char* named = dataFilePath(file); !named || !*named)
        return false;
    // The file layer opens a file it keeps again when it is read: the lock reopens it.
    AFile probe;
    if (probe.openDataFile(file, "rb") == 0 && probe.file() && JQF_Lock(probe.file()) == 0) {
        // A file cut short, or an index that points past its end, fails a copy past the end.
        const int32_t size = JQF_GetSize(probe.file());
        JQF_Unlock(probe.file());
        if (file.fBegin >= 0 && file.fBegin <= file.fEnd && file.fEnd <= size)
            return true;
    }
    const char* path = dataFilePath(file);
    if (!tellDamagedDataFile(path))
        dataFileFailed(path && *path ? path : "?", unit, line);
    return false;
}

bool JQAccessor::readDamaged(int16_t nBase, int32_t n, int32_t line, int32_t code)
{
    if (code == 0)
        return false;
    // The data file's own damage only: the engine names it once it has found the document
    // there (a correspondence table's failure names that table).
    const char* data = JQ_GetDocDataPath(entry(nBase)->fDb, n);
    const bool named = data && std::strcmp(data, JQ_LastErrorText) == 0;
    if (named && (code == kJqReadFailed || code == CODEC_DAMAGED) && tellDamagedDataFile(data)) {
        fDamaged[nBase] = data;
        return true;
    }
    raiseCode(line, code);
}

const char* JQAccessor::damagedFile(int16_t nBase) const
{
    return nBase >= 0 && nBase < fEntryCount && !fDamaged[nBase].empty() ? fDamaged[nBase].c_str() : nullptr;
}

bool JQAccessor::readsAsEmpty(int16_t nBase) const
{
    if (nBase < 0 || nBase >= fEntryCount || fEntries[nBase])
        return false;
    return tellBrokenFile(fBroken[nBase].c_str());
}

JQAccessor::~JQAccessor()
{
    for (int16_t i = 0; i < fEntryCount; ++i)
        delete fEntries[i];
}

JQSubBase* JQAccessor::entry(int16_t nBase) const
{
    return entry(nBase, __LINE__);
}

JQSubBase* JQAccessor::entry(int16_t nBase, int32_t line) const
{
    if (nBase < 0 || nBase >= fEntryCount)
        assertFailed(kUcdnetUnit, line);
    if (!fEntries[nBase])
        dataFileFailed(fBroken[nBase].c_str(), kUcdnetUnit, __LINE__);
    return fEntries[nBase];
}

int16_t JQAccessor::addBrokenSubBase(const char* file)
{
    if (fEntryCount >= kMaxEntries)
        return 0;
    fBroken[fEntryCount] = file && *file ? file : "?";
    fEntries[fEntryCount++] = nullptr;
    return 1;
}

const char* JQAccessor::brokenFile(int16_t nBase) const
{
    if (nBase < 0 || nBase >= fEntryCount || fEntries[nBase])
        return nullptr;
    return fBroken[nBase].c_str();
}

const char* JQAccessor::firstBrokenFile() const
{
    for (int16_t n = 0; n < fEntryCount; ++n)
        if (!fEntries[n])
            return fBroken[n].c_str();
    return nullptr;
}

int16_t JQAccessor::addSubBase(JQSubBase* e, const char*)
{
    if (!e)
        assertFailed(kUcdnetUnit, __LINE__);
    if (fEntryCount >= kMaxEntries)
        return 0;
    fEntries[fEntryCount++] = e;
    return 1;
}

namespace {

// The support chosen by mapDoc holds for one access only.
struct OneAccess
{
    ~OneAccess() { JQ_SetForcedSupport(0, nullptr, 0); }
};

// Many documents a part at a time: those of a set without correspondence, each on the
// support its number names, go to part(first, count), which answers how many of them it
// read; the others go one by one to one(i), with their support's rules and errors.
constexpr int32_t kLocalPart = 512;
template <class Part, class One> void inLocalParts(const JQSubBase* e, int32_t count, Part&& part, One&& one)
{
    for (int32_t i = 0; i < count;) {
        if (!e->fHasCorrespondence) {
            OneAccess once;
            JQ_SetForcedSupport(0, nullptr, 0);
            const int32_t n = std::min(count - i, kLocalPart);
            const int32_t done = part(i, n);
            i += done;
            if (done == n)
                continue;
        }
        if (i < count)
            one(i++);
    }
}

} // namespace

ADataFileSpec& JQAccessor::getDocFile(ADataFileSpec& out, int16_t nBase, int32_t n, int16_t mode)
{
    // A spec that names no file: its readers read an empty text.
    if (readsAsEmpty(nBase))
        return out = ADataFileSpec();
    JQSubBase* e = entry(nBase, 1000);
    OneAccess once;
    e->mapDoc(&n, mode);
    tracePrintf(6, "JQAccessor::getDocFile(short nBase =%d doc = %ld\n", nBase, static_cast<long>(n));
    JQF_FileSpec temp{};
    int32_t offset = 0, length = 0, temporary = 0;
    // A document that does not decode is its data file's damage, told once; the caller, who
    // has no document, still takes its error's way.
    const int32_t rc = JQ_GetDataFile(e->fDb, n, &temp, &offset, &length, &temporary, 0);
    if (rc == kJqTmpWrite) {
        // Its words name no data file: none is at fault.
        const DWORD cause = GetLastError();
        if (!gCopyRefusedHook)
            AJQError(kUcdnetUnit, __LINE__, static_cast<uint32_t>(rc)).raise();
        gCopyRefusedHook(cause);
        return out = ADataFileSpec();
    }
    if (readDamaged(nBase, n, __LINE__, rc))
        raiseCode(__LINE__, rc);
    tracePrintf(6, "JQAccessor::getDocFile done\n");
    ATextFilter filter;
    CharFilter* baseFilter = nullptr;
    if (JQ_GetBaseFilter(e->fDb, &baseFilter) == 0)
        filter = ATextFilter(baseFilter);
    ARange range{offset, offset + length};
    if (!temporary) {
        JQF_FreeFileSpec(&temp);
        JQF_File* file = nullptr;
        check(__LINE__, JQ_GetDocFile(e->fDb, n, &file));
        if (!file)
            assertFailed(kUcdnetUnit, __LINE__);
        out = ADataFileSpec(file, range, 0, filter);
    } else {
        // The spec holds the decoded file open, as it holds a plain document's data file:
        // each reader that opens and closes it in turn (a picture is opened for its size,
        // then for its pixels) shares it, and it goes when its last user releases it.
        JQF_File* file = JQF_Open(&temp, "rb");
        if (!file) {
            JQF_Delete(&temp.fPath);
            JQF_FreeFileSpec(&temp);
            raiseCode(__LINE__, kJqTmpOpen);
        }
        JQF_FreeFileSpec(&temp);
        JQF_SetDeleteOnRelease(true, file);
        out = ADataFileSpec(file, range, 1, filter);
        JQF_ReleaseFile(file);
    }
    return out;
}

ARange& JQAccessor::getFieldBounds(ARange& out, int16_t nBase, int32_t n, int16_t mode)
{
    if (readsAsEmpty(nBase)) {
        fKind = 0;
        return out = ARange{0, 0};
    }
    JQSubBase* e = entry(nBase);
    out = ARange{0, 0};
    OneAccess once;
    e->mapDoc(&n, mode);
    fKind = -1;
    int32_t kind = 0, present = 0;
    check(__LINE__, JQ_GetDocAvailability(e->fDb, n, &kind, &present));
    if (kind == 1 && present)
        kind = 0;
    fKind = static_cast<int16_t>(kind);
    int32_t offset = 0, length = 0;
    int32_t rc = JQ_GetDocRange(e->fDb, n, &offset, &length);
    if (rc == 0) {
        out = ARange{offset, offset + length};
    } else if (kind == 0) {
        raiseCode(__LINE__, rc);
    } else if (kind != 2 && JQ_FetchDocRange(e->fDb, n, &offset, &length) == 0) {
        // A document of an online support is fetched from the server, then read locally.
        out = ARange{offset, offset + length};
    }
    return out;
}

void JQAccessor::getFieldLengthsOf(int16_t nBase, const int32_t* documents, int32_t count, int32_t* lengths)
{
    if (readsAsEmpty(nBase)) {
        std::fill(lengths, lengths + std::max(count, 0), 0);
        return;
    }
    JQSubBase* e = entry(nBase);
    // The offsets are not wanted: the lengths come from the catalogues' kept columns.
    inLocalParts(
        e, count,
        [&](int32_t first, int32_t n) {
            const int32_t done = JQ_GetLocalDocRanges(e->fDb, documents + first, n, nullptr, lengths + first);
            if (done > 0)
                fKind = 0;
            return done;
        },
        [&](int32_t i) {
            ARange bounds{0, 0};
            getFieldBounds(bounds, nBase, documents[i], 0);
            lengths[i] = bounds.end - bounds.start;
        });
}

AString& JQAccessor::getDocField(AString& out, int16_t nBase, int32_t n, int16_t mode)
{
    readField(out, nBase, n, mode);
    return out;
}

AString& JQAccessor::getTextField(AString& out, int16_t nBase, int32_t n, int16_t mode)
{
    const int32_t length = readField(out, nBase, n, mode);
    if (static_cast<int64_t>(out.length()) + 1 < length) {
        tellDamagedField(nBase, n, mode);
        out.assign("");
    }
    return out;
}

int32_t JQAccessor::readField(AString& out, int16_t nBase, int32_t n, int16_t mode)
{
    if (nBase < 0 || nBase >= fEntryCount)
        assertFailed(kUcdnetUnit, 1169);
    if (readsAsEmpty(nBase)) {
        out.assign("");
        return 0;
    }
    ARange bounds{0, 0};
    getFieldBounds(bounds, nBase, n, mode);
    JQSubBase* e = entry(nBase);
    OneAccess once;
    e->mapDoc(&n, mode);
    int32_t length = bounds.end - bounds.start;
    // A short field (a title, a line of a table) is read on the stack: lists read thousands.
    char small[1024];
    std::string large;
    char* text = small;
    if (length >= static_cast<int32_t>(sizeof small)) {
        if (readDamaged(nBase, n, 1185, JQ_CheckDocDataRange(e->fDb, n))) {
            out.assign("");
            return 0;
        }
        large.resize(static_cast<size_t>(length) + 1);
        text = large.data();
    }
    // Cleared: what a read gives short of the length ends the text.
    std::memset(text, 0, static_cast<size_t>(length > 0 ? length : 0) + 1);
    if (length > 0 && readDamaged(nBase, n, 1185, JQ_ReadDocData(e->fDb, n, text, length))) {
        out.assign("");
        return 0;
    }
    out.assign(text);
    return length;
}

void JQAccessor::getDocFieldsOf(int16_t nBase, const int32_t* documents, int32_t count, std::string& text,
                                int32_t* ends)
{
    if (readsAsEmpty(nBase)) {
        text.clear();
        std::fill(ends, ends + std::max(count, 0), 0);
        return;
    }
    JQSubBase* e = entry(nBase);
    text.clear();
    int32_t offsets[kLocalPart], lengths[kLocalPart], read[kLocalPart];
    AString one;
    inLocalParts(
        e, count,
        [&](int32_t first, int32_t n) {
            const int32_t ranged = JQ_GetLocalDocRanges(e->fDb, documents + first, n, offsets, lengths);
            // Room for the fields up to a bound, and for the first whatever its length: the
            // fields past it are read in the next part, and a damaged length costs no more
            // than it does alone.
            constexpr int64_t kMostTogether = 1 << 20;
            int64_t room = 0;
            for (int32_t k = 0; k < ranged && room <= kMostTogether; ++k)
                room += std::max(lengths[k], 0);
            // A first field longer than the bound whose file cannot hold it is read alone,
            // which tells the damage, not given a buffer of its claimed length here.
            if (ranged > 0 && lengths[0] > kMostTogether &&
                JQ_CheckDocDataRange(e->fDb, documents[first]) != 0)
                return 0;
            if (ranged > 0)
                room = std::max<int64_t>(std::min(room, kMostTogether), std::max(lengths[0], 0));
            // Read past the text's end, each field then moved down to where the text ends: no
            // buffer of their own to allocate, and clear, for each part.
            const size_t at = text.size();
            text.resize(at + static_cast<size_t>(std::min<int64_t>(room, INT32_MAX)));
            const int32_t done =
                JQ_ReadLocalDocsData(e->fDb, documents + first, ranged, offsets, lengths, text.data() + at,
                                     static_cast<int32_t>(text.size() - at), read);
            size_t end = at;
            // As getDocField: a field ends at its first NUL.
            for (int32_t k = 0, start = 0; k < done; start = read[k++]) {
                const char* field = text.data() + at + start;
                const size_t length = strnlen(field, static_cast<size_t>(read[k] - start));
                if (text.data() + end != field)
                    std::memmove(text.data() + end, field, length);
                end += length;
                ends[first + k] = static_cast<int32_t>(end);
            }
            text.resize(end);
            if (done > 0)
                fKind = 0;
            return done;
        },
        [&](int32_t i) {
            getDocField(one, nBase, documents[i], 1);
            text.append(one.text(), static_cast<size_t>(one.length()));
            ends[i] = static_cast<int32_t>(text.size());
        });
}

void JQAccessor::tellDamagedField(int16_t nBase, int32_t n, int16_t mode)
{
    if (readsAsEmpty(nBase))
        return;
    JQSubBase* e = entry(nBase);
    OneAccess once;
    e->mapDoc(&n, mode);
    const char* path = JQ_GetDocDataPath(e->fDb, n);
    if (!tellDamagedDataFile(path))
        dataFileFailed(path ? path : "?", kUcdnetUnit, __LINE__);
    fDamaged[nBase] = path;
}

int16_t JQAccessor::getDocKind(int16_t nBase, int32_t n)
{
    if (readsAsEmpty(nBase))
        return fKind = 0;
    JQSubBase* e = entry(nBase);
    fKind = -1;
    if (e->fHasCorrespondence) {
        fKind = 0;
        return 0;
    }
    JQ_SetForcedSupport(0, nullptr, 0);
    int32_t kind = 0, present = 0;
    check(__LINE__, JQ_GetDocAvailability(e->fDb, n, &kind, &present));
    fKind = static_cast<int16_t>(kind == 1 && present ? 4 : kind);
    return fKind;
}

int32_t JQAccessor::getDocCount(int16_t nBase)
{
    if (readsAsEmpty(nBase))
        return 0;
    JQSubBase* e = entry(nBase);
    if (e->fHasCorrespondence)
        return e->fMst ? e->fMst->count() : e->fCount0;
    int32_t support = 0, count = 0;
    check(__LINE__, JQ_GetFirstOpenSupport(e->fDb, &support));
    check(__LINE__, JQ_GetDocCount(e->fDb, support, &count));
    return count;
}

uint32_t JQAccessor::toDocRef(int16_t nBase, int32_t n)
{
    if (static_cast<uint32_t>(n) & 0xFF000000u)
        return static_cast<uint32_t>(n);
    if (readsAsEmpty(nBase))
        return static_cast<uint32_t>(n);
    JQSubBase* e = entry(nBase, 965);
    int32_t local = n, support = -1;
    JQ_FindSupport(e->fDb, n, &local, &support);
    return makeDocRef(static_cast<uint32_t>(local), support, nullptr);
}

int16_t JQAccessor::isSubBase(int16_t nBase)
{
    if (readsAsEmpty(nBase))
        return 0;
    return entry(nBase)->fHasCorrespondence;
}

int16_t JQAccessor::docClass(int16_t nBase, int32_t n, int16_t mode)
{
    if (readsAsEmpty(nBase))
        return 0;
    return entry(nBase)->docClass(n, mode);
}

APath& JQAccessor::getBaseFileSpec(APath& out, int16_t nBase, int16_t support)
{
    if (readsAsEmpty(nBase))
        return out = APath();
    JQSubBase* e = entry(nBase, 946);
    char path[260] = {};
    // An unknown support answers an empty path, which callers test.
    JQ_GetDataFilePath(e->fDb, support, path);
    out = path[0] ? APath(path) : APath();
    return out;
}

int32_t JQAccessor::lookup(int16_t nBase, const char* text)
{
    if (readsAsEmpty(nBase))
        return -1;
    JQSubBase* e = entry(nBase);
    if (!e->fHasKeyedBase)
        assertFailed(kUcdnetUnit, __LINE__);
    return e->lookup(text);
}

int16_t JQAccessor::hasMountableBase()
{
    for (int16_t i = 0; i < fEntryCount; ++i) {
        JQBaseHandle* handle = fEntries[i] ? fEntries[i]->fHandle : nullptr;
        if (handle && handle->fBase && handle->fBase->mountableData)
            return 1;
    }
    return 0;
}

// The document base.

JQDocBase::~JQDocBase()
{
    if (fCommon && fOwnsCommon)
        reportOnly("JQDocBase: releasing the description", JQ_CloseDescFile(&fCommon));
}

int32_t JQDocBase::open(const char* path, const char* root1, const char* root2)
{
    fOwnsCommon = true;
    int32_t rc = JQ_OpenDescFile(path, &fCommon, root1, root2);
    if (rc != 0) {
        std::string text = JQ_LastErrorText;
        if (rc != 2013 && path)
            text += path;
        fErrorText.assign(text.c_str());
    }
    return rc;
}

void JQDocBase::attach(JQ_CommonRef* loaded)
{
    fCommon = loaded;
    fOwnsCommon = false;
}

void JQDocBase::setTextVariable(const char* name, const char* value)
{
    JQ_SetTextVariable(name, value);
}

AString& JQDocBase::lookupUserString(AString& out, const char* key)
{
    out.assign("");
    const char* text = nullptr;
    if (JQ_FindNamedText(fCommon, key, &text) != 0 || !text)
        return out;
    const std::string expanded = JQ_ExpandTextVariables(text);
    out.assign(expanded.c_str());
    return out;
}

AString& JQDocBase::keyText(AString& out, const char* key)
{
    out.assign(key ? key : "");
    return out;
}

AFileSpec& JQDocBase::getPath(AFileSpec& out, const char* name)
{
    out = AFileSpec();
    JQF_FileSpec spec{};
    check(__LINE__, JQ_FindPathByName(fCommon, name, &spec));
    out = AFileSpec(&spec);
    JQF_FreeFileSpec(&spec);
    return out;
}

ATextFilter& JQDocBase::getFilter(ATextFilter& out, const char* name)
{
    CharFilter* filter = nullptr;
    check(__LINE__, JQ_GetFilterByName(fCommon, name, &filter));
    out = ATextFilter(filter);
    return out;
}

AString& JQDocBase::getPathText(AString& out, const char* id)
{
    out.assign("");
    char buffer[260] = {};
    if (fCommon && JQ_GetPathText(fCommon, id, buffer))
        out.assign(buffer);
    return out;
}

void JQDocBase::openBase(const char* id)
{
    if (!id || fBases.count(id))
        return;
    auto* handle = new JQBaseHandle(this, id);
    fBases[id] = handle;
}

JQBaseHandle* JQDocBase::findBase(const char* id)
{
    auto it = id ? fBases.find(id) : fBases.end();
    return it == fBases.end() ? nullptr : it->second;
}

void JQDocBase::forgetBase(const char* id)
{
    if (id)
        fBases.erase(id);
}

JQAccessor* JQDocBase::makeAccessor(const char* accessorText, const char* filterName)
{
    if (!accessorText)
        assertFailed(kUcdnetUnit, __LINE__);
    std::string spec = accessorText;
    // First pass: every base compiled.
    for (size_t at = 0; at <= spec.size();) {
        size_t comma = spec.find(',', at);
        std::string item = spec.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? spec.size() + 1 : comma + 1;
        if (item.empty())
            continue;
        size_t colon = item.find(':');
        if (colon == std::string::npos)
            assertFailed(kUcdnetUnit, __LINE__);
        std::string id = item.substr(0, colon);
        if (JQ_IsBaseCompiled(fCommon, id.c_str()) == 0) {
            if (mountBase(fCommon, id.c_str()) != 0)
                assertFailed(kUcdnetUnit, __LINE__);
            if (JQ_IsBaseCompiled(fCommon, id.c_str()) == 0)
                return nullptr;
        }
    }
    auto* accessor = new JQAccessor;
    bool nothingReadable = true;
    std::string told;
    try {
        for (size_t at = 0; at <= spec.size();) {
            size_t comma = spec.find(',', at);
            std::string item = spec.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            at = comma == std::string::npos ? spec.size() + 1 : comma + 1;
            if (item.empty())
                continue;
            size_t colon = item.find(':');
            std::string id = item.substr(0, colon), name = item.substr(colon + 1);
            openBase(id.c_str());
            JQBaseHandle* handle = findBase(id.c_str());
            JQSubBase* sub = nullptr;
            // The engine's words after a failure name the file at fault, not an older one.
            JQ_LastErrorText[0] = 0;
            try {
                sub = new JQSubBase(handle, name.c_str());
            } catch (...) {
                // The handle was made for this sub-base alone: it goes with it.
                if (handle->fUseCount <= 0)
                    delete handle;
                // A damaged file of one entry (the engine's or the file layer's error)
                // leaves the others readable: what needs that entry is told which file is
                // at fault when it reads it.
                if (!AJQError::sActive)
                    throw;
                accessor->addBrokenSubBase(JQ_LastErrorText[0] ? JQ_LastErrorText : item.c_str());
                told = errorMessage;
                continue;
            }
            if (!accessor->addSubBase(sub, name.c_str()))
                delete sub;
            nothingReadable = false;
        }
        // An accessor of nothing readable is the data set's loss, told as its entry's.
        if (nothingReadable && accessor->firstBrokenFile()) {
            formatErrorMessage("%s", told.c_str());
            gErrorMessageForPerson = 1;
            AJQError(kUcdnetUnit, __LINE__, 0).raise();
        }
        if (filterName && *filterName)
            getFilter(accessor->fHighlightFilter, filterName);
    } catch (...) {
        delete accessor;
        throw;
    }
    return accessor;
}

AString& JQDocBase::pathDrive(AString& out, const char* id)
{
    out.assign("");
    if (!gDocBase)
        return out;
    AString text;
    gDocBase->getPathText(text, id);
    auto first = static_cast<unsigned char>(text.text() ? text.text()[0] : 0);
    if (first >= 1 && first <= 127) {
        char one[2] = {static_cast<char>(first), 0};
        out.assign(one);
    }
    return out;
}

APath& JQDocBase::getPathFolder(APath& out, const char* id)
{
    JQF_PathSpec* spec = fCommon ? JQ_FindPathSpec(fCommon, id) : nullptr;
    out = spec ? APath(*spec) : APath();
    return out;
}

int32_t JQDocBase::remountPaths()
{
    return JQ_ResolvePathInfo(fCommon);
}

AFileSpec& JQDocBase::getBaseFile(AFileSpec& out, const char* baseId, const char* dbName, uint8_t support)
{
    openBase(baseId);
    JQBaseHandle* handle = findBase(baseId);
    out = AFileSpec();
    int32_t index = support, kind = 0;
    check(472, JQ_GetSupportKind(handle->fBase, index, &kind));
    while (kind != 0)
        check(476, JQ_GetSupportKind(handle->fBase, ++index, &kind));
    JQF_FileSpec spec{};
    check(479, JQ_GetDbFileSpec(handle->fBase, dbName, index, &spec));
    out = AFileSpec(&spec);
    JQF_FreeFileSpec(&spec);
    return out;
}

AString& JQDocBase::filterText(AString& out, const char* text)
{
    std::string result;
    filterText(result, text);
    out.assign(result.c_str());
    return out;
}

void JQDocBase::filterText(std::string& out, const char* text)
{
    if (!fTextFilter.compiledFilter()) {
        unsigned char identity[256];
        for (int i = 0; i < 256; ++i)
            identity[i] = static_cast<unsigned char>(i);
        fTextFilter.buildFromTable(identity);
        int16_t* table = fTextFilter.table();
        if (!table)
            assertFailed(kUcdnetUnit, __LINE__);
        // The ligatures of the character set, spelt as their two letters.
        table[0xE6] = 0x6165;
        table[0xC6] = 0x4145;
        table[0x9C] = 0x6F65;
        table[0x8C] = 0x4F45;
    }
    // Filtering in place drops an entry of two letters from the main table (the text may
    // not grow); here the text is copied, so the ligatures are spelt out as intended.
    const int16_t* table = fTextFilter.table();
    const char* p = text ? text : "";
    // Room for every character spelt as two, cut to what was written.
    out.resize(2 * std::strlen(p));
    char* const begin = out.data();
    char* o = begin;
    for (; *p; ++p) {
        auto e = static_cast<uint16_t>(table[static_cast<unsigned char>(*p)]);
        if (e == 0xFFFD || e == 0xFFFF)
            continue;
        if (e > 0xFF)
            *o++ = static_cast<char>(e >> 8);
        if ((e & 0xFF) == 0)
            break;
        *o++ = static_cast<char>(e & 0xFF);
    }
    out.resize(static_cast<size_t>(o - begin));
}
