// Paths, folders, file specs, files and the data streams over the file layer.
//
// An operation whose file-layer call fails raises the layer's code as an AFileError
// (source "bstream"), unless it is said to return the code. Truth values are 16-bit.
#pragma once

#include "base/codecs/codec.h"
#include "base/core/bref.h"
#include "base/errors/trace.h"
#include "base/files/jqfile.h"
#include "base/strings/bstring.h"
#include "base/text/textfilter.h"
#include "platform/kernel/kernel_file.h"

#include <cstdint>
#include <string>

// ===================================================================== paths and folders

class APath
{
public:
    APath();
    explicit APath(const JQF_PathSpec& spec);
    // A relative text is made absolute against the current folder; an empty text raises.
    APath(const char* text);
    // Never raises: a text that is no path leaves the object empty. With create, a missing
    // path is made with every folder along it.
    APath(const char* text, bool create);
    APath(const APath& folder, const char* name);
    APath(const APath& other);
    APath& operator=(const APath& other);
    virtual ~APath();

    AString path() const;
    // The last component, whole whatever its length; empty for a drive or a server.
    AString name() const;
    APath parent(int16_t raise, const APath* fallback) const;
    APath root(const APath* fallback) const;
    int16_t isRoot() const;
    AString relativeToRoot() const;
    int16_t exists() const;
    int16_t isDirectory() const;
    int16_t isEmpty() const { return fPathSpec.fPath == nullptr; }
    void setExtension(const char* extension, int16_t append);
    int32_t makeDirectory() const;
    int32_t removeDirectory() const;
    void remove(int16_t recursive) const;
    int32_t copyTo(const APath& destination) const;
    int32_t copyTreeTo(const APath& destination) const;
    int32_t setPermissions(int32_t mode) const;
    bool operator==(const APath& other) const;
    bool operator!=(const APath& other) const { return !(*this == other); }

    const JQF_PathSpec& spec() const { return fPathSpec; }
    const char* text() const { return fPathSpec.fPath; }

protected:
    JQF_PathSpec fPathSpec;
};

class ATempFolder : public APath
{
public:
    ATempFolder();
};

class ATempFile : public APath
{
public:
    ATempFile(); // in the temporary folder, prefix "JQ"
    ATempFile(const char* prefix, const APath& folder);
};

class ACurrentFolder : public APath
{
public:
    ACurrentFolder();
};

// The temporary folder, made when missing; the log file and the path log live there.
class AWorkFolder : public APath
{
public:
    AWorkFolder();
};

class AUserFolder : public APath
{
public:
    AUserFolder();
};

class AAppFolder : public APath
{
public:
    AAppFolder();
};

class AInstallFolder : public APath
{
public:
    AInstallFolder();
};

class ALocalAppDataFolder : public APath
{
public:
    ALocalAppDataFolder(const char* subpath, int16_t create);
};

class AWindowsFolder : public APath
{
public:
    AWindowsFolder(const char* subpath, int16_t create);
};

class ACommonAppDataFolder : public APath
{
public:
    ACommonAppDataFolder(const char* subpath, int16_t create);
};

class APersonalFolder : public APath
{
public:
    APersonalFolder();
};

// Lists a folder's entries, or those whose names the mask matches (the system's wildcards, in
// any case); names beginning with a dot are skipped.
class ADirIterator
{
public:
    explicit ADirIterator(const APath& folder, const char* mask = "*.*");
    ADirIterator(const ADirIterator&) = delete;
    ADirIterator& operator=(const ADirIterator&) = delete;
    virtual ~ADirIterator();

    APath first();
    APath next();
    APath current() const { return fCurrent; }
    int16_t isValid() const { return !fCurrent.isEmpty(); }
    int16_t isDirectory() const;

private:
    void take();

    APath fCurrent;
    APath fFolder;
    char fPattern[1036];
    WIN32_FIND_DATAA fFindData;
    HANDLE fFindHandle;
};

AString allFilesPattern();

// ===================================================================== file specs and files

struct ACacheParams
{
    int16_t fEnabled;
    int32_t fBlockSize;
    int32_t fBlockCount;
};

extern const ACacheParams kDefaultCache; // enabled, 2048-byte blocks, 3 blocks

class AFile;

class AFileSpec
{
public:
    AFileSpec();
    AFileSpec(JQF_Context* context, const APath& path, short kind, const ACacheParams* cache,
              short scrambled);
    AFileSpec(const APath& path, short kind, const ACacheParams* cache, short scrambled);
    AFileSpec(const AFileSpec& other);
    explicit AFileSpec(const JQF_FileSpec* spec);
    AFileSpec& operator=(const AFileSpec& other);
    virtual ~AFileSpec();

    int32_t lastError() const;
    // The folder of the file.
    APath getFolder() const;

    JQF_FileSpec fFileSpec;
};

class ADataFileSpec : public AFileSpec
{
public:
    ADataFileSpec();
    ADataFileSpec(const AFileSpec& spec, const ARange& range, short temporary, const ATextFilter& filter);
    ADataFileSpec(JQF_File* file, const ARange& range, short temporary, const ATextFilter& filter);
    ADataFileSpec(const AFile& file, const ARange& range, short temporary, const ATextFilter& filter);
    ADataFileSpec(const ADataFileSpec& other);
    ADataFileSpec& operator=(const ADataFileSpec& other);
    ~ADataFileSpec() override;

    void setRange(const ARange& range);
    ATextFilter textFilter() const { return fFilter; }

    int32_t fBegin;
    int32_t fEnd;
    int16_t fTemporary;
    ATextFilter fFilter;
    JQF_File* fOpenFile;
};

class AFile
{
public:
    AFile();
    AFile(const AFileSpec& spec, const char* mode);
    AFile(const ADataFileSpec& spec, const char* mode);
    AFile(const AFile&) = delete;
    AFile& operator=(const AFile&) = delete;
    virtual ~AFile();

    void open(const AFileSpec& spec, const char* mode);
    void open(const ADataFileSpec& spec, const char* mode);
    int32_t openDataFile(const ADataFileSpec& spec, const char* mode);
    void close();
    void setBuffering(const ACacheParams& cache);
    void setDeleteOnRelease(short flag);
    int32_t lastError() const;
    APath fileSpec() const;
    // The next line without its line end, however long; the end flag is set at the end.
    AString readLine(short* endFlag);
    int32_t copyTo(AFile& destination);

    JQF_File* file() const { return fFile; }

    JQF_File* fFile;
};

// A file of the file layer held in memory, written only: what a writer of files puts in it
// (lines as a binary file ends them, with LF alone) goes to its bytes, so that the same
// writer gives a file's bytes before they go to disk, where a full disk cannot refuse
// them. It has no file to close: only the writes of the layer's operations reach it.
class AMemoryFile : public AFile
{
public:
    AMemoryFile();
    AMemoryFile(const AMemoryFile&) = delete;
    AMemoryFile& operator=(const AMemoryFile&) = delete;
    ~AMemoryFile() override;
    const std::string& bytes() const { return fBytes; }

private:
    // The layer's record first, so that an operation finds its file from the record.
    struct Held
    {
        JQF_File file;
        AMemoryFile* owner;
    };
    static const JQF_FileOps kOps;
    static AMemoryFile& of(JQF_File* file);
    int32_t put(const void* buffer, int32_t n);
    Held fHeld;
    std::string fBytes;
    int32_t fPosition = 0;
};

// ===================================================================== data streams

// Reads and writes binary data in a memory block it does not own.
class AMemStream
{
public:
    AMemStream(void* block, int32_t capacity);
    virtual ~AMemStream();
    virtual void hook() {}
    // Makes the block hold at least that many bytes; this class cannot grow it.
    virtual void reserve(int32_t needed);

    void setBuffer(void* block, int32_t capacity);
    void setByteOrder(char order); // 2: this machine's order
    void seek(int32_t offset);
    int32_t tell() const { return static_cast<int32_t>(fCursor - fBegin); }
    int16_t readShort();
    int32_t readLong();
    void readString(AString* out, short length);
    void readBytes(void* destination, int32_t n);
    void putByte(char byte);
    void write(const void* source, int32_t n);

    int32_t fCapacity;
    char* fBegin;
    char* fCursor;
    int16_t fSwap;
};

// The output stream of the log file: a file that the error stream and the procedural
// trace printer both write to.
class AFileTraceStream : public AFile, public ATraceStream
{
public:
    AFileTraceStream();
    explicit AFileTraceStream(const AFileSpec& spec);
    ~AFileTraceStream() override;

    void onInstall() override;
    int16_t isNull() const override;
    void flush() override;
    void reopen() override;

    ATraceStream& operator<<(char c) override;
    ATraceStream& operator<<(unsigned char c) override;
    ATraceStream& operator<<(const char* text) override;
    ATraceStream& operator<<(const unsigned char* text) override;
    ATraceStream& operator<<(short v) override;
    ATraceStream& operator<<(int v) override;
    ATraceStream& operator<<(long v) override;
    ATraceStream& operator<<(unsigned short v) override;
    ATraceStream& operator<<(unsigned int v) override;
    ATraceStream& operator<<(unsigned long v) override;
    ATraceStream& operator<<(const void* p) override;

private:
    bool writing() const;
    ATraceStream& put(const char* bytes, int32_t n);
    template <class T> ATraceStream& number(const char* format, T value);
    // Stops the procedural printer from writing to a file this stream gives up.
    void detachPrinter();
};

// Decodes compressed data read from an open file into the caller's buffers.
class ADecompressor
{
public:
    explicit ADecompressor(char method);
    ADecompressor(const ADecompressor&) = delete;
    ADecompressor& operator=(const ADecompressor&) = delete;
    virtual ~ADecompressor();

    void reset();
    void setInput(AFile* input, int32_t inputSize, int32_t outputSize);
    // *size: the buffer's capacity on entry, the bytes placed on return. 0 while more is
    // pending or when done; another code on failure.
    int32_t read(void* buffer, int32_t* size);

    CodecContext fState;
    AFile* fInput;
    int32_t fInputSize;
    int32_t fOutputSize;
    int16_t fPending;
};

// Raises a file-layer code as the error of this unit.
[[noreturn]] void throwFileError(int32_t line, int32_t code);
