// Occurrence lists: every intermediate and final result of the search engine. A list is
// an ascending run of (document, packed position) entries held in the in-memory document
// vector, in the package's temporary file or in a file of its own, as a coded stream of
// fixed-width bit fields or as a bitmap image of the vector.
#pragma once

#include <cstddef>
#include <cstdint>

// Storage flags of a list.
enum : int32_t {
    LO_MEMORY = 0x01,
    LO_OWNFILE = 0x02,
    LO_FILE = 0x04,
    LO_WRITE = 0x08,
    LO_BUFFER = 0x10,
    LO_BITMAP = 0x40,
    LO_COUNTS = 0x80
};

// Result codes.
enum : int32_t {
    LO_CANT_OPEN = 105,
    LO_CANT_CREATE = 106,
    LO_NOT_OPEN = 109,
    LO_NO_MEMORY = 110,
    LO_EXISTS = 111,
    LO_SEEK = 801,
    LO_NOT_WRITABLE = 802,
    LO_NO_HANDLE = 803,
    LO_TEMP_FILE = 804,
    LO_NOT_IN_MEMORY = 805,
    LO_NULL = 806,
    LO_NULL_OPEN = 807,
    LO_NULL_CLOSE = 808,
    LO_NULL_SWAP = 809,
    LO_NULL_SAVE = 810,
    LO_LOAD = 811,
    LO_DAMAGED = 812 // a list file or header is short or does not hold together
};

constexpr int32_t kLoHeaderSize = 320;
constexpr int32_t kLoHandles = 10;

// One list. The first 320 bytes are also the header of a saved list file.
struct LoRecord
{
    int32_t flags;
    int32_t weight;
    int32_t occCount;
    int32_t firstPos;
    int32_t count;
    int32_t readIndex;
    int32_t doc;
    int32_t pos;
    uint32_t bitWord;
    uint32_t bitMask;
    int32_t offset;
    int32_t levels;
    uint32_t posMask;
    int32_t start;
    int32_t file;
    char path[260];
    // Not part of the saved image.
    uint32_t* readBuffer; // 1024 words while a coded list is read
    int32_t wordIndex;
    int32_t wordsValid;
    uint8_t* blockBuffer; // 512 bytes while a bitmap list is read
    int32_t blockValid;
    int32_t readError; // a short read of the list's data
};

// Engine modes and evaluation state read by the package.
extern int32_t countsMode;
extern int32_t firstPosMode;
extern int32_t lookupFlags;
extern int32_t lastItemFlag;
extern int32_t saveInTempFile;
extern uint32_t fieldMask, paragraphMask, sentenceMask, wordMask;
extern int32_t proxLow, proxHigh;

// Package.
int32_t LoInitPkg(const char* tempPath, int32_t documentCount);
// The system's error of the last list file LoInitPkg could not make (LO_TEMP_FILE): the
// private folder's, not the base's, made read-only, removed or full.
uint32_t LoTempFileError();
int32_t LoResetPkg();
int32_t LoEndPkg();
uint32_t LoSetCodeWidth(uint32_t largest);
inline uint32_t LoSetWidth(uint32_t largest)
{
    return LoSetCodeWidth(largest);
}
int32_t LoCodeWidth();
const char* LoTempFileName();

// Records and handles.
LoRecord* LoRecordOf(int32_t handle);
int32_t LoAlloc();
// The handles LoAlloc can still give.
int32_t LoFreeHandles();
int32_t Lo_Init(LoRecord* r, int32_t flags, const char* path, int32_t kind, int32_t start, int32_t count,
                int32_t weight);
int32_t LoCreate(int32_t flags, const char* path, int32_t kind, int32_t start, int32_t count, int32_t* handle,
                 int32_t weight);
int32_t Lo_Open(LoRecord* r);
int32_t LoOpen(int32_t handle);
int32_t Lo_Close(LoRecord* r);
int32_t LoClose(int32_t handle);
int32_t LoFree(int32_t* handle);
int32_t LoInMemory(int32_t handle);
int32_t Lo_SwapOut(LoRecord* r);
int32_t Lo_KindLevel(int32_t kind);
void Lo_SetKind(LoRecord* r, int32_t level);

// The document vector.
int32_t LoVectorSize();
void LoVectorLoad(const uint8_t* bytes);
void LoVectorOrInto(uint8_t* bytes);
int32_t LoVectorCount();
void LoVectorClear();
void LoVectorSetOwner(LoRecord* r);
void LoInvertBytes(uint8_t* bytes, int32_t n);
int32_t LoFreeBlock(void** block);

// Writing and reading.
int32_t Lo_WriteOcc(LoRecord* r, int32_t doc, int32_t pos);
int32_t LoWriteOcc(int32_t handle, int32_t doc, int32_t pos);
int32_t Lo_WriteOccBuffered(LoRecord* r, int32_t doc, int32_t pos);
int32_t LoWriteOccBuffered(int32_t handle, int32_t doc, int32_t pos);
// n entries written in turn, as that many calls of the writer (buffered or not) would.
int32_t Lo_WriteRun(LoRecord* r, const int32_t* docs, const int32_t* positions, int32_t n, bool buffered);
// A counts list written to its file whose entries are whole documents: an occurrence adds to
// its document's count whatever its position.
bool Lo_CountsDocuments(const LoRecord* r);
// Runs of one document's occurrences (its document, their number, the first one's position)
// written to such a list as Lo_WriteRun would write them one by one; a run may go on with
// the document last written.
int32_t Lo_WriteCounts(LoRecord* r, const int32_t* docs, const int32_t* counts, const int32_t* firsts,
                       int32_t n);
bool LoWriteBufferExists();
void LoResetWriteBuffer();
int32_t Lo_FirstOcc(LoRecord* r);
int32_t Lo_NextOcc(LoRecord* r);
int32_t LoFirst(int32_t handle, int32_t* count, int32_t* doc, int32_t* third, int32_t* fourth);
int32_t LoNext(int32_t handle, int32_t* doc, int32_t* third, int32_t* fourth);
// The entries that as many calls of LoNext give, up to capacity of them (the fourth value 0
// where the list holds none; thirds and fourths may be null); answers how many. Fewer than
// capacity: the list has ended, or *code holds the error that LoNext answered.
int32_t LoNextRun(int32_t handle, int32_t* docs, int32_t* thirds, int32_t* fourths, int32_t capacity,
                  int32_t* code);

// Set operations: each consumes both operands and leaves the result in *result.
int32_t LoAnd(int32_t a, int32_t b, int32_t* result, int32_t flags);
int32_t LoOr(int32_t a, int32_t b, int32_t* result);
// LoExcept reads 0x80 of its flags (a counts result) and their unit (keep the places).
int32_t LoExcept(int32_t a, int32_t b, int32_t* result, int32_t flags);
int32_t LoSetProximity(int32_t unit, int32_t distance);
void LoSetMasks(const uint32_t masks[4]); // field, paragraph, sentence, word

// Saved, named and generated lists.
int32_t Lo_Save(const char* name, LoRecord* r);
int32_t LoSave(const char* name, int32_t handle);
int32_t LoLoad(const char* name, int32_t* handle);
int32_t LoMakeRange(int32_t* handle, const char* name, int32_t first, int32_t last);
int32_t LoLoadNumbers(int32_t* handle, const char* path, char* nameOut);
int32_t LoFromDocFile(int32_t* handle, const char* path, char* nameOut);
int32_t LoNamedListCount();
void LoForgetNames();
// Unlinks a name from the directory of named lists (its data stays in the temporary file).
bool LoForgetName(const char* name);
// Creates the file empty, replacing an existing one (the private folder refuses to
// create over a name); the handle, or HFILE_ERROR (-1).
int32_t loCreateEmpty(const char* path);
