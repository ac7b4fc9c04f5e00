// File specs and files of the bstream unit.
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "base/text/charfilter.h"

#include <cstring>
#include <string>
#include <vector>

// Enabled, with three blocks of 2048 bytes, so up to 6144 bytes of a file are held. ADataFileSpec
// uses it when it builds a spec from the path of an open AFile.
const ACacheParams kDefaultCache{1, 2048, 3};

namespace {

// Code 0 is success and passes silently. Callers hand in their own __LINE__, so the error names
// the step that failed and not this helper.
void raiseFileErrorIf(int32_t code, int32_t line)
{
    if (code != 0)
        throwFileError(line, code);
}

} // namespace

// ===================================================================== AFileSpec

AFileSpec::AFileSpec()
{
    JQF_ClearFileSpec(&fFileSpec);
}

// A null cache means no buffering and zero sizes. A disabled one still passes its sizes on, but
// with blocked false.
AFileSpec::AFileSpec(JQF_Context* context, const APath& path, short kind, const ACacheParams* cache,
                     short scrambled)
{
    JQF_ClearFileSpec(&fFileSpec);
    bool blocked = cache && cache->fEnabled;
    raiseFileErrorIf(JQF_FileSpecFromPath(context, &path.spec(), kind, blocked,
                                          cache ? static_cast<uint32_t>(cache->fBlockSize) : 0,
                                          cache ? static_cast<int16_t>(cache->fBlockCount) : 0, &fFileSpec),
                     __LINE__);
    raiseFileErrorIf(JQF_SetFileSpecFlag2(scrambled, &fFileSpec), __LINE__);
}

AFileSpec::AFileSpec(const APath& path, short kind, const ACacheParams* cache, short scrambled)
    : AFileSpec(GetJQFileManager(), path, kind, cache, scrambled)
{
}

AFileSpec::AFileSpec(const AFileSpec& other)
{
    JQF_ClearFileSpec(&fFileSpec);
    raiseFileErrorIf(JQF_CopyFileSpec(&other.fFileSpec, &fFileSpec), __LINE__);
}

AFileSpec::AFileSpec(const JQF_FileSpec* spec)
{
    JQF_ClearFileSpec(&fFileSpec);
    raiseFileErrorIf(JQF_CopyFileSpec(spec, &fFileSpec), __LINE__);
}

AFileSpec& AFileSpec::operator=(const AFileSpec& other)
{
    // Assigned to itself, the spec would be freed before it could be copied.
    if (this != &other) {
        JQF_FreeFileSpec(&fFileSpec);
        raiseFileErrorIf(JQF_CopyFileSpec(&other.fFileSpec, &fFileSpec), __LINE__);
    }
    return *this;
}

AFileSpec::~AFileSpec()
{
    JQF_FreeFileSpec(&fFileSpec);
}

// The code lives in the context, not in the spec, so it belongs to the last call that set it, for
// whichever spec or file shares that context.
int32_t AFileSpec::lastError() const
{
    if (!fFileSpec.fContext)
        assertFailed("bstream", __LINE__);
    return fFileSpec.fContext->fLastError;
}

APath AFileSpec::getFolder() const
{
    return APath(fFileSpec.fPath).parent(1, nullptr);
}

// ===================================================================== ADataFileSpec

ADataFileSpec::ADataFileSpec() : fBegin(0), fEnd(0), fTemporary(0), fFilter(gNoTextFilter), fOpenFile(nullptr)
{
}

ADataFileSpec::ADataFileSpec(const AFileSpec& spec, const ARange& range, short temporary,
                             const ATextFilter& filter)
    : AFileSpec(spec), fBegin(range.start), fEnd(range.end), fTemporary(temporary), fFilter(filter),
      fOpenFile(nullptr)
{
}

// Wraps a file that is already open and takes a reference of its own, so the caller may release
// its own. The initializers run before the check in the body, hence their own test that keeps a
// null file from being dereferenced.
ADataFileSpec::ADataFileSpec(JQF_File* file, const ARange& range, short temporary, const ATextFilter& filter)
    : AFileSpec(file ? &file->fSpec : nullptr), fBegin(range.start), fEnd(range.end), fTemporary(temporary),
      fFilter(filter), fOpenFile(file)
{
    if (!file)
        assertFailed("bstream", __LINE__);
    JQF_RetainFile(file);
}

// Shares the open handle, but makes the spec anew from the file's path, with kind 1, the default
// cache and scrambled 0, whatever the file was opened with.
ADataFileSpec::ADataFileSpec(const AFile& file, const ARange& range, short temporary,
                             const ATextFilter& filter)
    : AFileSpec(file.fileSpec(), 1, &kDefaultCache, 0), fBegin(range.start), fEnd(range.end),
      fTemporary(temporary), fFilter(filter), fOpenFile(file.file())
{
    if (!fOpenFile)
        assertFailed("bstream", __LINE__);
    JQF_RetainFile(fOpenFile);
}

ADataFileSpec::ADataFileSpec(const ADataFileSpec& other)
    : AFileSpec(other), fBegin(other.fBegin), fEnd(other.fEnd), fTemporary(other.fTemporary),
      fFilter(other.fFilter), fOpenFile(other.fOpenFile)
{
    // Each copy holds its own reference, because each destructor releases one.
    if (fOpenFile)
        JQF_RetainFile(fOpenFile);
}

ADataFileSpec& ADataFileSpec::operator=(const ADataFileSpec& other)
{
    if (this == &other)
        return *this;
    AFileSpec::operator=(other);
    fBegin = other.fBegin;
    fEnd = other.fEnd;
    fTemporary = other.fTemporary;
    fFilter = other.fFilter;
    // With equal handles this spec already owns its one reference, so the count must not move.
    // Otherwise the new file is retained and the old one released, which keeps one reference for
    // each spec.
    if (fOpenFile != other.fOpenFile) {
        if (other.fOpenFile)
            JQF_RetainFile(other.fOpenFile);
        if (fOpenFile)
            JQF_ReleaseFile(fOpenFile);
        fOpenFile = other.fOpenFile;
    }
    return *this;
}

ADataFileSpec::~ADataFileSpec()
{
    if (fOpenFile)
        JQF_ReleaseFile(fOpenFile);
}

void ADataFileSpec::setRange(const ARange& range)
{
    fBegin = range.start;
    fEnd = range.end;
}

// ===================================================================== AFile

AFile::AFile() : fFile(nullptr) {}

AFile::AFile(const AFileSpec& spec, const char* mode) : fFile(nullptr)
{
    open(spec, mode);
}

AFile::AFile(const ADataFileSpec& spec, const char* mode) : fFile(nullptr)
{
    open(spec, mode);
}

AFile::~AFile()
{
    if (fFile) {
        JQF_File* f = fFile;
        fFile = nullptr;
        JQF_ReleaseFile(f); // a destructor reports nothing
    }
}

void AFile::open(const AFileSpec& spec, const char* mode)
{
    // A plain spec stands for the whole file, not deleted on release and read without a text
    // filter.
    open(ADataFileSpec(spec, kWholeFileRange, 0, gNoTextFilter), mode);
}

void AFile::open(const ADataFileSpec& spec, const char* mode)
{
    raiseFileErrorIf(openDataFile(spec, mode), __LINE__);
    if (!fFile)
        assertFailed("bstream", __LINE__);
}

// Returns the code where open() raises it, which lets AFileTraceStream::reopen() go on without a
// log file, though closing the previous file can still raise. A spec that carries an open file
// shares that handle and leaves mode unused; any other spec is opened by its path.
int32_t AFile::openDataFile(const ADataFileSpec& spec, const char* mode)
{
    int32_t code;
    if (spec.fOpenFile) {
        // The handle is already held, so it is neither closed nor retained again; the filter and
        // the delete flag below are still set from the new spec.
        if (spec.fOpenFile == fFile) {
            code = 0;
        } else {
            close();
            fFile = spec.fOpenFile;
            code = JQF_RetainFile(fFile);
        }
    } else {
        close();
        fFile = JQF_Open(&spec.fFileSpec, mode);
        code = fFile ? spec.lastError() : lastError();
    }
    if (fFile && code == 0) {
        // Both settings go to the file itself, so on a shared handle the last spec opened decides
        // them for every holder.
        JQF_SetSharedTranslationTable(fFile, spec.fFilter.compiledFilter());
        setDeleteOnRelease(spec.fTemporary);
    }
    return code;
}

void AFile::close()
{
    if (!fFile)
        return;
    JQF_File* f = fFile;
    // Cleared before the release, because a failed release raises: the destructor must then find
    // no file to release a second time.
    fFile = nullptr;
    raiseFileErrorIf(JQF_ReleaseFile(f), __LINE__);
}

void AFile::setBuffering(const ACacheParams& cache)
{
    // A disabled cache leaves the present buffering as it is; it does not switch it off.
    if (cache.fEnabled && fFile)
        raiseFileErrorIf(JQF_SetBuffered(fFile, static_cast<uint32_t>(cache.fBlockSize),
                                         static_cast<int16_t>(cache.fBlockCount)),
                         __LINE__);
}

void AFile::setDeleteOnRelease(short flag)
{
    if (fFile)
        JQF_SetDeleteOnRelease(flag != 0, fFile);
}

int32_t AFile::lastError() const
{
    if (!fFile)
        return JQF_ERRNULL;
    if (!fFile->fSpec.fContext)
        assertFailed("bstream", __LINE__);
    return fFile->fSpec.fContext->fLastError;
}

APath AFile::fileSpec() const
{
    return fFile ? APath(fFile->fSpec.fPath) : APath();
}

// Returns the next line without its line end, however long it is, by reading it again from its
// start into a buffer twice as large until it fits. At the end of the file it returns an empty
// string and sets endFlag. The flag is not cleared otherwise, so the caller sets it to 0 first; an
// empty line also gives an empty string, but leaves the flag alone.
AString AFile::readLine(short* endFlag)
{
    if (!fFile)
        return AString();
    int32_t size = 1024;
    int32_t previous = 0;
    int32_t start = fFile->fOps->tell(fFile);
    for (;;) {
        std::vector<char> buffer(static_cast<size_t>(size));
        char* got = fFile->fOps->getLine(buffer.data(), size, fFile);
        if (!got || !*got) {
            if (endFlag)
                *endFlag = 1;
            return AString();
        }
        int32_t length = static_cast<int32_t>(std::strlen(got));
        char last = got[length - 1];
        // The line is complete when it ends in CR or LF, or when a larger buffer brought no more
        // bytes. A line of 1500 bytes is cut at 1024 and comes whole at 2048; a last line of 10
        // bytes without a line end is read twice, and the second length of 10 equals previous.
        if (length == previous || last == '\n' || last == '\r') {
            while (length > 0 && (got[length - 1] == '\n' || got[length - 1] == '\r'))
                --length;
            return AString(got, static_cast<uint32_t>(length));
        }
        size *= 2;
        previous = length;
        fFile->fOps->seek(fFile, start, 0);
    }
}

int32_t AFile::copyTo(AFile& destination)
{
    if (!fFile || !destination.fFile)
        return JQF_ERRNULL;
    // The source is copied from its start wherever it stood, while the destination is written from
    // its present position. The source is left moved.
    fFile->fOps->seek(fFile, 0, 0);
    return copyFileData(destination.fFile, fFile, JQF_GetSize(fFile));
}

// ===================================================================== AMemoryFile

// Written only: a read finds nothing. The writes go where the position is, as a file's.
const JQF_FileOps AMemoryFile::kOps = {
    [](JQF_File*, void*, int32_t) -> int32_t { return -1; },
    [](JQF_File* file, const void* buffer, int32_t n) { return of(file).put(buffer, n); },
    [](JQF_File* file, int32_t offset, int32_t origin) -> int32_t {
        // Origin 1 counts from the position, 2 from the end, anything else from the start. With 10
        // bytes held, origin 2 and offset -3 give 7, while offset 1 gives -1 and leaves the
        // position alone. The sum is made in 64 bits so that it cannot wrap.
        AMemoryFile& f = of(file);
        const int64_t base = origin == 1   ? f.fPosition
                             : origin == 2 ? static_cast<int64_t>(f.fBytes.size())
                                           : 0;
        // As the layer's files: no position before the start or past the end.
        if (base + offset < 0 || base + offset > static_cast<int64_t>(f.fBytes.size()))
            return -1;
        return f.fPosition = static_cast<int32_t>(base + offset);
    },
    [](JQF_File* file) { return of(file).fPosition; },
    [](JQF_File*) -> int32_t { return -1; },
    [](int32_t, JQF_File*) -> int32_t { return -1; },
    [](int32_t c, JQF_File* file) -> int32_t {
        const char byte = static_cast<char>(c);
        // The mask returns the byte as 0 to 255, so a written 0xFF is not taken for the failure
        // value -1.
        return of(file).put(&byte, 1) == 1 ? (c & 0xFF) : -1;
    },
    [](char*, int32_t, JQF_File*) -> char* { return nullptr; },
    [](const char* text, JQF_File* file) -> int32_t {
        return text ? of(file).put(text, static_cast<int32_t>(std::strlen(text))) : -1;
    },
};

// The file is a member of this object and not one from JQF_Open, so writes made through fOps reach
// kOps and end in put().
AMemoryFile::AMemoryFile()
{
    std::memset(&fHeld.file, 0, sizeof fHeld.file);
    fHeld.owner = this;
    // As "w+" opens a file: written, its lines ended by LF alone.
    fHeld.file.fMode = JQF_MODE_READWRITE | JQF_MODE_BINARY;
    fHeld.file.fHandle = -1;
    fHeld.file.fPlainOps = &kOps;
    fHeld.file.fOps = &kOps;
    fFile = &fHeld.file;
}

// Runs before the base destructor, which would otherwise pass the embedded file to
// JQF_ReleaseFile.
AMemoryFile::~AMemoryFile()
{
    // No file of the layer to release.
    fFile = nullptr;
}

AMemoryFile& AMemoryFile::of(JQF_File* file)
{
    // The cast holds only while file is the first member of Held, since it turns the file's
    // address into that of the whole struct.
    return *reinterpret_cast<Held*>(file)->owner;
}

int32_t AMemoryFile::put(const void* buffer, int32_t n)
{
    // The last test keeps the position within int32_t, and is written as a subtraction because
    // fPosition + n could itself overflow.
    if (n < 0 || (!buffer && n > 0) || n > INT32_MAX - fPosition)
        return -1;
    const size_t at = static_cast<size_t>(fPosition);
    // The bytes only grow: with 10 held and the position at 2, writing 4 overwrites in place,
    // leaving 10 bytes and the position at 6.
    if (fBytes.size() < at + static_cast<size_t>(n))
        fBytes.resize(at + static_cast<size_t>(n));
    if (n > 0)
        std::memcpy(fBytes.data() + at, buffer, static_cast<size_t>(n));
    fPosition += n;
    return n;
}
