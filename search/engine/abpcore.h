// Index base files: read-only B+-trees of 4096-byte pages with front-coded keys in the
// leaves and, in full-text bases, a bit-packed occurrence stream per key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct JQF_File;
struct JQF_FileSpec;

constexpr int32_t kAbpPageSize = 4096;
constexpr int32_t kAbpEntryArea = kAbpPageSize - 6;
constexpr int32_t kAbpMaxKey = 126; // longest key the leaf format holds

// Result codes of the index base reader.
enum : int32_t {
    ABP_END = 7,           // past the last key, or positioned on nothing
    ABP_NO_OCCURRENCE = 8, // no occurrence left for the current key
    ABP_CANT_OPEN = 105,   // the file cannot be opened or its first page read
    ABP_NO_MEMORY = 110,
    ABP_ALREADY_OPEN = 111,
    ABP_NOT_OPEN = 112,
    ABP_EMPTY_KEY = 300,
    ABP_PAGE_READ = 301,      // a page cannot be read
    ABP_NOT_FOUND = 302,      // exact lookup of an absent key
    ABP_NO_STREAMS = 303,     // occurrences wanted but the base has none
    ABP_NO_POSITIONS = 304,   // positions wanted but the base has none
    ABP_DAMAGED_PAGE = 305,   // a page's entries do not hold together
    ABP_DAMAGED_STREAM = 306, // an occurrence stream runs past the file or overflows
    ABP_KEY_TOO_LONG = 307    // a searched key longer than the format holds
};

struct AbpEntry
{
    int32_t value;
    int32_t count;
    int32_t streamOffset;
    char key[132];
};

// The last key a lookup found exactly and the place it left the leaf in (see AbpFind).
struct AbpFound
{
    bool held;
    int32_t leafNumber, leafPos, keyLength, leafHops, docOffset;
    AbpEntry entry;
    char keyBuffer[128];
    char currentKey[128];
};

// Places in a leaf kept beside its cached page (see abpReadPage): every few entries, where
// the entry starts and the key before it, so that a lookup's walk starts near its key
// rather than at the leaf's first entry. Only a leaf whose entries all hold together, in
// increasing order, gets them.
constexpr int32_t kAbpLeafMarks = 16;
struct AbpLeafMarks
{
    uint32_t reading; // the page's reading from the file these belong to
    int8_t state;     // 0: not walked yet, 1: walked once, 2: marked, 3: not to be marked
    int16_t count;
    int16_t pos[kAbpLeafMarks];
    uint8_t length[kAbpLeafMarks]; // of the key before, its NUL left out
    char keys[kAbpLeafMarks][kAbpMaxKey + 2];
};

struct AbpBase
{
    JQF_File* file;
    int32_t occurrencesWanted;
    int16_t hasPositions;
    uint16_t flags; // bit 0: leaves carry value, count and stream offset; 0x10 keys carry a prefix
    uint8_t* headerPage;
    uint8_t* leafPage;
    int32_t leafNumber;
    int32_t leafPos;
    int32_t streamOffset;
    int32_t occurrencesLeft;
    char* keyBuffer; // 128 bytes
    int32_t keyLength;
    int32_t lastDoc;
    int32_t lastPos;
    uint8_t* bitBuffer; // the size-kind byte sits just before it
    uint16_t byteIndex;
    int32_t docOffset;
    int32_t bufferOffset;
    int32_t docBits;
    uint8_t bitMask;
    int32_t weight;
    int32_t needsPositioning;
    char currentKey[128];
    // Bounds of what the file holds, for refusing damaged pages and streams.
    int32_t pageCount;
    int32_t fileSize;
    int32_t leafHops;   // leaves stepped since the last positioning: a looping chain is damage
    int32_t bytesValid; // bytes of bitBuffer that the last refill really read
    int32_t validFrom;  // the first of them (a refill from memory copies only what lies ahead)
    // A stream's bytes kept in memory (see AbpSkips), from the file's byte keptFrom: while
    // set, a refill inside them copies them instead of reading the file.
    const uint8_t* keptBytes;
    int32_t keptFrom, keptSize;
    AbpFound found;
    // The separator above which a lookup's descent left the leaf boundLeaf (none when
    // boundLength is negative): a key not below it lies in a later leaf.
    int32_t boundLeaf, boundLength;
    char bound[256];
    // The marks of the page last read into leafPage, while its cached copy is that reading.
    AbpLeafMarks* leafMarks;
    uint32_t leafReading;
    // Where this base's pages and blocks start in the kept ones, given at its opening.
    uint32_t cacheSpread;
};

int32_t AbpOpen(const char* path, AbpBase* base, int32_t occurrencesWanted, int32_t positionLevels);
int32_t AbpClose(AbpBase* base);
int32_t AbpSetDocWidth(AbpBase* base, uint32_t documentCount);
int32_t AbpFind(AbpEntry* entry, AbpBase* base, int32_t exactOnly);
int32_t AbpNext(AbpBase* base, AbpEntry* entry, int32_t occurrenceFlag);
int32_t AbpNextAfterCurrent(AbpEntry* entry, AbpBase* base);
int32_t AbpFirstLeaf(AbpBase* base);
int32_t AbpFreeLeafPage(AbpBase* base);

// Shared by the units of the reader.
int32_t abpReadPage(AbpBase* base, int32_t page, uint8_t* buffer);
// n bytes of the file from offset, through blocks kept for the short streams' reads;
// answers how many (fewer at the file's end), or -1 when the file cannot be read.
int32_t abpReadBytes(AbpBase* base, int32_t offset, uint8_t* buffer, int32_t n);
// The marks of the page in leafPage, or null when its cached copy has been read again or
// given to another page since.
AbpLeafMarks* abpLeafMarks(AbpBase* base);
int compareKeys(const char* a, const char* b, int32_t n);

// Occurrence-stream reader.
int32_t AbpMakeFileSpec(const char* path, JQF_FileSpec* out);
void AbpResetReader(AbpBase* base);
int32_t AbpReadBits(AbpBase* base, uint32_t* value, int8_t bitCount, int32_t* status);
int32_t abpNextOccurrence(AbpBase* base, AbpEntry* entry);
// Up to capacity occurrences at once, as that many calls of the one-occurrence reader
// would give them; answers how many, *status the code that ended the run early (0 when
// it did not). Without positions, positions is left alone; a null positions asks for
// documents only: an occurrence in the document of the one before it is left out.
int32_t AbpNextOccurrences(AbpBase* base, int32_t* docs, int32_t* positions, int32_t capacity,
                           int32_t* status);
int32_t abpSetBufferKind(AbpBase* base, uint8_t kind);

// Skip tables. While a key's whole stream is read, the reader's state every few
// occurrences is kept in memory (never stored) under that key; a later read of the key
// limited to some documents starts at the place just before each of them instead of
// decoding the whole stream. The first such read also keeps the stream's bytes, so that
// the later jumps decode from memory rather than reading the file again. A base's tables
// go when it is closed.
struct AbpSkipPoint
{
    int64_t bit; // where the next code begins, in bits from the file's start
    int32_t lastDoc, lastPos, left;
};
struct AbpSkips
{
    std::vector<AbpSkipPoint> points; // the first one the stream's start
    int64_t endBit = 0;               // where the stream's last code ends
    std::vector<uint8_t> bytes;       // from the first point's byte, once kept; empty before
    std::vector<uint64_t> documents;  // bit d: the stream holds document d (the reader's offset aside)
    uint64_t used = 0;                // when last kept or looked up: the least recent goes first
};
// The reader's place, for a skip point.
AbpSkipPoint AbpSkipPointHere(const AbpBase* base);
// Where a read of a whole stream keeps the reader's place: before the occurrence read with
// nextLeft occurrences left, then every `every` occurrences.
struct AbpPointsWanted
{
    std::vector<AbpSkipPoint>* points;
    int32_t nextLeft, every;
};
// The occurrences (with positions) that AbpNextOccurrences would give, as runs of one
// document's: each run's document, number of occurrences and first position; up to
// capacity runs, the last one of which may go on in the next call. Answers how many runs,
// *status as AbpNextOccurrences. With points, the places it asks for are kept on the way.
int32_t AbpNextCounts(AbpBase* base, int32_t* docs, int32_t* counts, int32_t* firsts, int32_t capacity,
                      AbpPointsWanted* points, int32_t* status);
// Places the reader at a skip point of the key being read; ABP_DAMAGED_STREAM for a point
// outside the file.
int32_t AbpSeekSkipPoint(AbpBase* base, const AbpSkipPoint& point);
// Keeps the points read for the key whose stream starts at streamOffset with count
// occurrences, and ends at endBit, with the documents it holds.
void AbpKeepSkipTable(const AbpBase* base, int32_t streamOffset, int32_t count,
                      std::vector<AbpSkipPoint> points, int64_t endBit, std::vector<uint64_t> documents);
// Whether the file from streamOffset on can hold count occurrences, each at least 10 bits
// (20 with positions): a count it cannot hold is a damaged stream's.
bool AbpStreamFits(const AbpBase* base, int32_t streamOffset, int32_t count);
// The key's table, or null when its stream was never read whole.
const AbpSkips* AbpSkipTable(const AbpBase* base, int32_t streamOffset, int32_t count);
// Reads the table's stream into its bytes when they are not kept yet and lets the reader
// refill from them (base->keptBytes) until AbpDropKeptBytes; 0, or the code of a read that
// failed (the reader then reads the file as before). Without dropOthers, bytes that would
// not fit beside the other streams' kept ones are not read (the reader reads the file).
int32_t AbpUseSkipBytes(AbpBase* base, const AbpSkips* table, bool dropOthers = true);
void AbpDropKeptBytes(AbpBase* base);
// The bound on the streams' bytes kept in memory, all tables together (32 MB; a stream of
// more than a quarter of it is never kept); answers the bound before.
size_t AbpSetKeptBytesBound(size_t bytes);
// The bound on the tables' points, all tables together (a word of documents counts as a
// third of a point); past it the least recently used tables go. 0, the default, scales it
// with the open bases' size (a point every 512 bytes, at least 262,144); answers the bound
// before.
size_t AbpSetSkipPointsBound(size_t points);
// The occurrences of the key whose table this is in the documents within (ascending, as the
// reader gives them), decoded from the table's kept bytes from the last point before each
// document: each occurrence's document to docs and position to positions. 0;
// ABP_NO_OCCURRENCE when the bytes are not kept (nothing given); ABP_DAMAGED_STREAM for a
// point or a code outside them.
int32_t AbpReadWithin(const AbpBase* base, const AbpSkips* table, const std::vector<int32_t>& within,
                      std::vector<int32_t>* docs, std::vector<int32_t>* positions);
void abpForgetSkipTables(const AbpBase* base);
