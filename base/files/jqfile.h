// The procedural file layer: path specs, file specs, a context of open files, and open
// files that are shared by reference count, opened lazily, closed behind their owner's
// back when handles run short and reopened at their saved position, optionally buffered
// through a block cache, translated through a byte table and scrambled.
//
// Every operation returns a result code (0 on success) unless it says otherwise; the
// layer throws nothing. Operations that return a count, a position, a character or a
// pointer leave their code in the context's fLastError.
#pragma once

#include <cstdint>

struct CStream;
struct CharFilter;
struct JQF_Context;
struct JQF_File;

// Result codes of the layer and of the modules built on it.
enum : int32_t {
    JQF_ERRCANTOPEN = 2001,     // a file cannot be (re)opened, or a seek inside a copy failed
    JQF_ERRBADKIND = 2002,      // the file spec's kind is above 3
    JQF_ERRLOCKED = 2003,       // the last reference was released while the file is locked
    JQF_ERRNOTLISTED = 2005,    // an open file is not in its kind's list
    JQF_ERRNULL = 2006,         // a required argument is null, or memory ran out
    JQF_ERRFEWHANDLES = 2007,   // fewer unlocked open handles than asked to be freed
    JQF_ERRBADORIGIN = 2008,    // a seek origin other than 0, 1 or 2 on a buffered file
    JQF_ERRBADPATH = 2009,      // an empty or missing path, no parent, or no temporary name
    JQF_ERRPASTEND = 2010,      // a byte range reaches past the end of the source file
    JQF_ERRFOLDER = 2011,       // the folder to make exists, or the folder to remove is missing
    JQF_ERRSYSTEM = 2012,       // an operating-system read, write, seek, close or query failed
    JQF_ERRNOTFOUND = 2013,     // a path named by the document-base description cannot be found
    JQF_ERREMPTYKEY = 2014,     // an empty key in a key=value file, or one no entry holds
    JQF_RUNTIME_ERROR = 0x10000 // ORed with a run-time library error number
};

// File spec flags.
enum : uint16_t {
    JQF_FLAG_BLOCKED = 0x1,          // block fields valid; the file may be buffered
    JQF_FLAG_SCRAMBLED = 0x2,        // the file's data are scrambled
    JQF_FLAG_TEMPORARY = 0x4,        // a temporary file made by the layer
    JQF_FLAG_DELETE_ON_RELEASE = 0x8 // only on an open file's copy: delete with the last reference
};

// Open-file operating-system mode bits (fMode).
enum : uint16_t {
    JQF_MODE_READ = 0x0000,
    JQF_MODE_WRITE = 0x0001,
    JQF_MODE_READWRITE = 0x0002,
    JQF_MODE_ACCESS = 0x0003,
    JQF_MODE_SHARE = 0x0040,
    JQF_MODE_CREATE = 0x1000,
    JQF_MODE_APPEND = 0x2000,
    JQF_MODE_TRUNCATE = 0x4000,
    JQF_MODE_BINARY = 0x8000
};

// Open-file state bits (fState).
enum : uint16_t {
    JQF_STATE_OPEN = 0x1,
    JQF_STATE_BUFFERED = 0x2,
    JQF_STATE_LOCKED = 0x4,
    JQF_STATE_CR_ONLY = 0x8, // a line read ended with a CR alone
    JQF_STATE_TABLE = 0x20,  // an 8-bit translation table is attached
    JQF_STATE_SCRAMBLED = 0x80,
    JQF_STATE_FILTER = 0x100,     // a shared 16-bit filter table is attached
    JQF_STATE_READ_FAILED = 0x200 // a read was refused by the system since the opening
};

// Buffer kinds (fBufferKind).
enum : int16_t { JQF_BUFFER_NEVER = 0, JQF_BUFFER_READ = 1, JQF_BUFFER_UPDATE = 2, JQF_BUFFER_WRITE = 3 };

// The nine operations through which every open file is used.
struct JQF_FileOps
{
    int32_t (*read)(JQF_File* file, void* buffer, int32_t n);        // bytes read, or -1
    int32_t (*write)(JQF_File* file, const void* buffer, int32_t n); // bytes written, or -1
    int32_t (*seek)(JQF_File* file, int32_t offset, int32_t origin); // new position, or -1
    int32_t (*tell)(JQF_File* file);                                 // current position
    int32_t (*getChar)(JQF_File* file);                              // 0..255, or -1
    int32_t (*ungetChar)(int32_t c, JQF_File* file);                 // c, or -1
    int32_t (*putChar)(int32_t c, JQF_File* file);                   // c, or -1
    char* (*getLine)(char* buffer, int32_t n, JQF_File* file);       // buffer, or null
    int32_t (*putString)(const char* text, JQF_File* file);          // bytes written, or -1
};

struct JQF_PathSpec
{
    char* fPath;     // normalised path text from the program heap; null in an empty spec
    uint32_t fExtra; // travels with the path, never interpreted here
};

struct JQF_FileSpec
{
    JQF_PathSpec fPath;
    int16_t fKind;         // 0..3: the context list that holds the file once open
    uint16_t fFlags;       // JQF_FLAG_*
    uint32_t fBlockSize;   // cache block size when buffered
    int16_t fBlockCount;   // number of cache blocks
    JQF_Context* fContext; // not owned
};

struct JQF_FileList
{
    JQF_File** fFiles;
    int32_t fCount;
};

struct JQF_Context
{
    int32_t fLastError;
    int32_t fOpenCount;   // operating-system handles open
    int32_t fLockedCount; // open files locked
    JQF_FileList fLists[4];
    JQF_FileOps fOpenOps;
    JQF_FileOps fClosedOps;
    JQF_FileOps fBufferedOps;
    uint32_t fScrambleKey; // bytes in reverse order of the value set
};

struct JQF_File
{
    JQF_FileSpec fSpec; // own copy, with its own path text
    uint16_t fMode;     // JQF_MODE_*
    int16_t fBufferKind;
    uint16_t fState; // JQF_STATE_*
    int32_t fSavedPos;
    int16_t fRefCount;
    int16_t fLockCount;
    int32_t fHandle; // operating-system handle, -1 while closed
    CStream* fCache;
    const JQF_FileOps* fPlainOps;
    const JQF_FileOps* fOps;
    void* fTable;  // 256-byte table (caller's) or a shared CharFilter
    int32_t fSize; // tracked size
};

// The scramble key of the reader's scrambled files, and the byte table of its coded
// description files: format constants of this reader's data, not secrets. The table is
// its own inverse, so the same table codes and decodes.
extern const uint32_t kJQFScrambleKey;
const unsigned char* JQF_CodedTextTable();

// Translate on write: the description writer turns it on while it writes a coded file.
extern bool gJQFTranslateOnWrite;

// Context.
JQF_Context* JQF_Init();
int32_t JQF_Terminate(JQF_Context* context);
int32_t JQF_CloseAll(JQF_Context* context);
int32_t JQF_FreeAllHandles(JQF_Context* context);
int32_t JQF_SetScrambleKey(JQF_Context* context, uint32_t key);

// Path specs.
void JQF_NormalizePath(char* text);
int32_t JQF_MakePathSpec(const char* text, JQF_PathSpec* out);
int32_t JQF_ClearPathSpec(JQF_PathSpec* spec);
int32_t JQF_FreePathSpec(JQF_PathSpec* spec);
int32_t JQF_CopyPathSpec(const JQF_PathSpec* source, JQF_PathSpec* out);
int32_t JQF_ConcatPathSpec(const JQF_PathSpec* folder, const char* name, JQF_PathSpec* out);
// folder + "\" + name as a new heap text: the name normalised and without one leading
// backslash, the separator left out when the folder ends with one unless `always`.
// 0, JQF_ERRBADPATH for a name past 259 characters, JQF_ERRNULL without memory.
int32_t JQF_JoinPathText(const char* folder, const char* name, bool always, char** out);
int32_t JQF_GetParentSpec(const JQF_PathSpec* spec, JQF_PathSpec* out);
// The last component into the caller's buffer of bufferSize bytes (cut to fit).
int32_t JQF_GetFileName(const JQF_PathSpec* spec, char* buffer, int32_t bufferSize);
int32_t JQF_SetExtension(const char* extension, char** pathText, bool append);
int32_t JQF_ChangeExtension(const char* extension, JQF_PathSpec* spec, bool append);
bool JQF_CopyPathText(const JQF_PathSpec* spec, char* buffer);
bool isBareUNCServer(const char* text);

// Temporary names: the temporary folder is the program's private folder.
int32_t JQF_CreateTmpPathSpec(JQF_PathSpec* out);
// The work folder's twin of the temporary folder.
inline int32_t (*const JQF_CreateWorkPathSpec)(JQF_PathSpec*) = JQF_CreateTmpPathSpec;
int32_t JQF_CreateTmpFileSpec(const char* prefix, const JQF_PathSpec* folder, JQF_PathSpec* out);
int32_t JQF_CreateTmpFile(JQF_Context* context, const char* prefix, int16_t kind, bool blocked,
                          uint32_t blockSize, int16_t blockCount, JQF_FileSpec* out);

// Special folders.
int32_t JQF_GetCurrentDirSpec(JQF_PathSpec* out);
// Twins of the current folder for the user, application, installation, program and
// bundle folders.
inline int32_t (*const JQF_GetUserDirSpec)(JQF_PathSpec*) = JQF_GetCurrentDirSpec;
inline int32_t (*const JQF_GetAppDirSpec)(JQF_PathSpec*) = JQF_GetCurrentDirSpec;
inline int32_t (*const JQF_GetInstallDirSpec)(JQF_PathSpec*) = JQF_GetCurrentDirSpec;
inline int32_t (*const JQF_GetExeDirSpec)(JQF_PathSpec*) = JQF_GetCurrentDirSpec;
inline int32_t (*const JQF_GetBundleDirSpec)(JQF_PathSpec*) = JQF_GetCurrentDirSpec;
int32_t JQF_GetLocalAppDataSpec(JQF_PathSpec* out);
int32_t JQF_GetCommonAppDataSpec(JQF_PathSpec* out);
int32_t JQF_GetPrefsDirSpec(JQF_PathSpec* out); // the Windows folder
int32_t JQF_GetPersonalFolderSpec(JQF_PathSpec* out);

// Existence and deletion.
bool JQF_Exists(const JQF_PathSpec* spec);
int32_t JQF_Delete(const JQF_PathSpec* spec);

// File specs.
int32_t JQF_FileSpecFromPath(JQF_Context* context, const JQF_PathSpec* path, int16_t kind, bool blocked,
                             uint32_t blockSize, int16_t blockCount, JQF_FileSpec* out);
int32_t JQF_MakeFileSpec(JQF_Context* context, const char* name, const char* folder, int16_t kind,
                         bool blocked, uint32_t blockSize, int16_t blockCount, JQF_FileSpec* out);
int32_t JQF_CopyFileSpec(const JQF_FileSpec* source, JQF_FileSpec* out);
int32_t JQF_SetFileSpecInfo(int16_t kind, bool blocked, uint32_t blockSize, int16_t blockCount,
                            int16_t scrambled, JQF_FileSpec* spec);
int32_t JQF_SetFileSpecFlag2(int16_t scrambled, JQF_FileSpec* spec);
int32_t JQF_ClearFileSpec(JQF_FileSpec* spec);
int32_t JQF_FreeFileSpec(JQF_FileSpec* spec);

// Open files.
JQF_File* JQF_Open(const JQF_FileSpec* spec, const char* mode);
int32_t JQF_RetainFile(JQF_File* file);
int32_t JQF_ReleaseFile(JQF_File* file);
void JQF_ReleaseFileQuiet(JQF_File* file);
int32_t JQF_Lock(JQF_File* file);
int32_t JQF_Unlock(JQF_File* file);
int32_t JQF_FreeHandle(JQF_Context* context, int32_t n);
int32_t JQF_InternalClose(JQF_File* file);
int32_t JQF_Reopen(JQF_File* file);
// Closes and reopens the handle so that what was written reaches the disk; the code of
// a failing close or reopen is returned.
int32_t JQF_Flush(JQF_File* file);
int32_t JQF_SetBuffered(JQF_File* file, uint32_t blockSize, int16_t blockCount);
int32_t JQF_SetDeleteOnRelease(bool on, JQF_File* file);
// Cuts an unbuffered file to the size (bytes appended by a write that failed half way).
int32_t JQF_Truncate(JQF_File* file, int32_t size);
int32_t JQF_GetSize(JQF_File* file);
int32_t JQF_Tell(JQF_File* file);
int32_t JQF_PutLine(const char* text, JQF_File* file);
int32_t JQF_SetTranslationTable(JQF_File* file, const unsigned char* table);
int32_t JQF_SetSharedTranslationTable(JQF_File* file, CharFilter* filter);
int32_t JQF_ClearTranslationTable(JQF_File* file);

// The open-file operations, on a file whose handle is open.
int32_t JQF_Read(JQF_File* file, void* buffer, int32_t n);
int32_t JQF_Write(JQF_File* file, const void* buffer, int32_t n);
int32_t JQF_Seek(JQF_File* file, int32_t offset, int32_t origin);
// The next line, its line end kept: its LF, or, in a file none of whose first lines read
// held a LF, its CR; once a line has ended with a CR alone, also a LF or a CR LF pair. A
// line longer than n - 1 bytes comes in pieces.
char* JQF_GetLine(char* buffer, int32_t n, JQF_File* file);
// The length of the first line of the n bytes, its line end included, as JQF_GetLine cuts
// it (crAlone: a line before has ended with a CR alone); n when they hold no line end.
int32_t JQF_LineLength(const char* text, int32_t n, bool crAlone);
void JQF_Scramble(JQF_File* file, void* buffer, int32_t n, int32_t position);
void JQF_TranslateBuffer(JQF_File* file, void* buffer, int32_t n);
