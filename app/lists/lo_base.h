// Document lists: reference-counted sets of document numbers of five kinds (bit set, file,
// empty, array, engine result), walked with a cursor, carrying the text and the words of
// the query that made them, and written to files behind a common 30-byte header.
#pragma once

#include "base/containers/cstrdic.h"
#include "base/core/bref.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstdint>
#include <cstring>
#include <vector>

class ALoQueryResult;
class JQQuery;

// The entries of an engine occurrence list, read to its end (then closed) or to the first
// read that fails, as a list fills itself from them.
struct ALoOccurrences
{
    struct Entry
    {
        int32_t document, value, second;
    };
    std::vector<Entry> entries;
    int32_t code = 0;   // the failed read's, else 0
    bool ended = false; // read to its end, which a list marks
    void read(int32_t occurrenceList);
    // The largest document read, or -1.
    int32_t largest() const;
};

// The unit name that the lists' failed checks and allocations carry.
extern const char* const kLoUnit;

// A stored number and the list's offset, added or taken apart in 32 bits that wrap: a
// damaged file's offset gives other numbers, never an overflow.
inline int32_t loAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t loSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// The size a copy of a list needs: its largest stored number plus a positive offset.
inline int32_t loCopyMaximum(int32_t max, int32_t base)
{
    const int64_t m = static_cast<int64_t>(max) + (base > 0 ? base : 0);
    return m > INT32_MAX ? INT32_MAX : static_cast<int32_t>(m);
}

// Raises the lists' assertion error for the line unless the condition holds.
inline void loCheck(bool condition, int32_t line)
{
    if (!condition)
        assertFailed(kLoUnit, line);
}

// An object that is opened and closed around its use.
class AOpenable : public ARefCounted
{
public:
    AOpenable() : fOpen(0) {}
    ~AOpenable() override;

    virtual void idle() {}
    virtual void open() {}
    virtual void close() {}

    AFileSpec fFileSpec;
    AString fMode;
    int16_t fOpen;
};

// Kinds of document list.
enum : uint16_t { kLoBitSet = 1, kLoFile = 2, kLoEmpty = 3, kLoArray = 4, kLoResult = 5 };

// Size of the header that every kind of list file begins with.
constexpr int32_t kLoHeaderBytes = 30;

class ALo : public AOpenable
{
public:
    ALo();
    ~ALo() override;

    // Opening and closing only rewind the cursor; the kinds with storage do more.
    void open() override { rewind(); }
    void close() override { rewind(); }

    virtual int16_t contains(int32_t document);
    virtual int32_t indexOf(int32_t document);
    virtual void unused() {}
    virtual int32_t weightAt(int32_t index);
    virtual int32_t secondValueAt(int32_t index);
    virtual int16_t hasWeights();
    virtual int32_t first() = 0;
    virtual int32_t next() = 0;
    virtual int32_t previous() = 0;
    virtual int32_t last() = 0;
    virtual AString saveAs(const APath& destination);
    virtual AString writeTo(const APath& destination, int16_t asCopy);
    virtual AString storageFile();
    virtual AString load();
    virtual void readContents(AFile* file);
    virtual void writeContents(AFile* file, int16_t asCopy);
    virtual void readBody(AFile* file);
    virtual void writeBody(AFile* file, int16_t asCopy);
    virtual void writeHeader(AFile* file, int16_t asCopy);
    virtual void readHeader(AFile* file);
    virtual void addAll(ALo* other);
    virtual void setBase(int32_t offset);
    virtual void rewind();
    virtual void add(int32_t document, int32_t weight, int32_t secondValue);
    virtual void reset();
    virtual void copyFrom(ALo& other);
    virtual int32_t weightScale();
    // Puts the cursor on the n-th member (0 <= n < fCount) without walking, as documentAt
    // would leave it; false when the kind can only walk there.
    virtual bool seekMember(int32_t n);
    // Puts the cursor on the member `document`, with its values, as a walk reaching it
    // leaves it; false when it is no member, or the kind can only walk there.
    virtual bool seekDocument(int32_t document);

    void ensureOpen();
    void ensureClosed();
    int32_t documentAt(int32_t n);
    // The members first to first + count - 1 into `into`, the cursor left as documentAt of
    // the last leaves it.
    virtual void documentsAt(int32_t first, int32_t count, int32_t* into);
    // A new list of the same kind with no reference yet, or null for an unknown kind.
    ALo* duplicate(int16_t withMembers);
    // A new list of the same kind holding the members that the filter contains.
    ALo* intersect(ALo* filter);
    // Whether both lists hold the same documents, whatever their kinds, weights and words
    // (a null list holds none). Each list is left open or closed as it was.
    bool sameMembers(ALo* other);
    // Whether both lists hold a document in common (a null list holds none), found without
    // a list made, at the first common member. Each list is left open or closed as it was.
    bool sharesMember(ALo* other);
    // The same for each filter, in one walk of the members: a list of each, null for a null
    // filter (the lists of a result's document kinds).
    std::vector<ALo*> intersectEach(const std::vector<ALo*>& filters);
    void makeTempPath();
    // The source's weighting, and with withMembers its entries and words, the cursor rewound.
    void copyShapeOf(ALo& source, int16_t withMembers);
    int32_t fillFromOccurrences(int32_t occurrenceList);
    // The entries read added, as fillFromOccurrences adds those it reads; its code.
    int32_t fillFrom(const ALoOccurrences& read);
    void takeQuery(ALoQueryResult& result);
    void takeQuery(JQQuery& query);

    // The folder of the lists' temporary files, read once; tests and a new start read it
    // again.
    static const APath& tempFolder();
    static void rereadTempFolder();

    AStringKeyMap fWords;
    AString fQuery;
    uint16_t fKind;
    int32_t fCount;
    int32_t fDataStart;
    int32_t fDataEnd;
    int32_t fWeighted;
    int32_t fWeightMask;
    int32_t fBase;
    int32_t fMax;
    int32_t fCurrent;
    int32_t fWeight;
    int32_t fSecondValue;
    int32_t fIndex;
    APath fPath;
    AFile* fFile;
    int16_t fKept;
    int16_t fAllocated;
    int16_t fOnePerDocument;
    int16_t fFromFile;
    // The file at fPath was made by this program for this list (1; 2 when listed as it was
    // made): only such a file goes to the path log, which deletes it at the next start.
    int16_t fMadeFile;

protected:
    // Enters the list's file in the path log when this program made it.
    void logOwnFile();
    // The header fields and the word lines, shared by the kinds that write them.
    void putHeaderFields(AFile* file);
    void getHeaderFields(AFile* file);
    void readWordLines(AFile* file);
    void writeWordLines(AFile* file);
};

// Byte-level access to an open file, for the list files.
int32_t loRead(AFile* file, void* buffer, int32_t n);
// A short write raises the file error.
int32_t loWrite(AFile* file, const void* buffer, int32_t n);
int32_t loSeek(AFile* file, int32_t position);
int32_t loTell(AFile* file);
// The size of the open file: what a header read from it may claim at the most.
int32_t loFileSize(AFile* file);
// A decimal number read as the C library's atol reads it: leading blanks and a sign, then
// digits up to the first other character; 0 without digits. Saturates at the 32-bit ends.
int32_t loAtol(const char* text);
// The count and the maximum (0 read as 1) of a stored list's text "count:maximum:n,n,...",
// and where its numbers begin; a missing ':' fails the check of the given line.
const char* loTextFields(const char* text, int32_t* count, int32_t* maximum, int32_t firstColonLine,
                         int32_t secondColonLine);
// Whether a stored list's text has that form, each of its numbers read as loAtol reads it,
// between 0 and the maximum, and ended by ',' (the last by the text's end or a line feed):
// a damaged data file's bytes do not.
bool loTextSound(const char* text);
// Whether such a text reads as an array too: sound, every number the array reads between 0
// and the maximum, and no more of them than its count, which sizes the array (the set form
// reads them all).
bool loArrayTextSound(const char* text);
// Each number of the text's items in order: every item that a ',' ends, then the rest
// unless it is empty or begins with a line feed.
template <class F> void loForEachItem(const char* items, F&& take)
{
    const char* p = items;
    for (const char* comma; (comma = std::strchr(p, ',')) != nullptr; p = comma + 1)
        take(loAtol(p));
    if (*p != 0 && *p != '\n')
        take(loAtol(p));
}
// An open file on a path with a mode, raising the file layer's error when it cannot open.
AFile* loOpenFile(const APath& path, const char* mode, int32_t line);
// Copies a whole file over another, made or emptied first.
void loCopyFile(const APath& from, const APath& to, int32_t line);
