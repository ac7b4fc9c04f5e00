/*
 * Keeps a list in a file as packed fixed-width values, each entry being the step from the document
 * before, with a weight difference after it in a weighted list. Additions therefore go at the end
 * in ascending order, and reading adds the steps up from the start or takes them off on the way
 * back. Opening checks the header and sets up the pages that reads and writes go through. Closing
 * writes pages, word lines and header back, unless the list came from a file.
 */
#include "app/lists/lo_file.h"

#include "app/lists/lo_page.h"
#include "app/lists/lo_query.h"
#include "base/errors/berror.h"
#include "base/files/jqfile.h"

#include <new>

namespace {

// A page is 1024 words of 4 bytes, 4096 bytes in all. open refuses a data part that is not a whole
// number of pages, so a change here can turn away files already written.
constexpr int32_t kWordsPerPage = 1024;

} // namespace

ALoFile::ALoFile() : fWriteMode(0), fPages(nullptr), fPastEnd(false) {}

ALoFile::ALoFile(ALo& source, int16_t withMembers) : ALoFile()
{
    ALoFile::reset();
    try {
        copyShapeOf(source, withMembers);
    } catch (...) {
        dropFile();
        throw;
    }
}

ALoFile::ALoFile(const APath& path) : ALoFile()
{
    // Must be set before reset, which otherwise creates a new file under a temporary path.
    fFromFile = 1;
    fPath = path;
    ALoFile::reset();
    ensureOpen();
}

ALoFile::ALoFile(JQQuery& query) : ALoFile(AJQQueryResult(query).self()) {}

ALoFile::ALoFile(ALoQueryResult& result) : ALoFile()
{
    try {
        ALoFile::reset();
        fillFromOccurrences(result.occurrenceList());
        ensureClosed();
    } catch (...) {
        dropFile();
        throw;
    }
    takeQuery(result);
}

ALoFile::~ALoFile()
{
    ensureClosed();
    delete fPages;
    fPages = nullptr;
}

// fPages is set to null without a delete, so the list must be closed when this is called.
void ALoFile::reset()
{
    fKind = kLoFile;
    fAllocated = 1;
    fPages = nullptr;
    rewind();
    if (!fFromFile) {
        createFile();
        openForWriting();
    } else {
        openForReading();
    }
}

// Writes the header of an empty list and closes the file again: the later opening with r+ needs a
// file that exists and a header that open accepts.
void ALoFile::createFile()
{
    makeTempPath();
    fFileSpec = AFileSpec(fPath, 0, nullptr, 0);
    loCheck(fFile == nullptr, 1685);
    fFile = loOpenFile(fPath, "w+", 1686);
    fDataStart = kLoHeaderBytes;
    fDataEnd = kLoHeaderBytes;
    // The header reaches the disk at the close: one it refuses raises there, and the file
    // goes, rather than be read back as no list.
    try {
        writeHeader(fFile, 0);
        fFile->close();
    } catch (...) {
        delete fFile;
        fFile = nullptr;
        dropFile();
        throw;
    }
    delete fFile;
    fFile = nullptr;
}

void ALoFile::dropFile()
{
    // A list its disk refused goes whole: a cut file would read back as a shorter list.
    try {
        // An error from closing is swallowed, so that a catch block calling this can still pass on
        // the error it caught.
        ensureClosed();
    } catch (...) {
    }
    if (!fPath.isEmpty())
        JQF_Delete(&fPath.spec());
}

void ALoFile::openForWriting()
{
    openWith(1, "r+");
}

void ALoFile::openForReading()
{
    openWith(0, "rb");
}

void ALoFile::openWith(int16_t writeMode, const char* mode)
{
    if (fOpen > 0 && fWriteMode == writeMode)
        return;
    if (fOpen > 0)
        ensureClosed();
    // Set after the close above, because close puts fWriteMode back to 0.
    fWriteMode = writeMode;
    fMode = mode;
    ensureOpen();
}

void ALoFile::open()
{
    rewind();
    loCheck(fPages == nullptr, 1732);
    fFileSpec = AFileSpec(fPath, 0, nullptr, 0);
    loCheck(fFile == nullptr, 1734);
    fFile = loOpenFile(fPath, fMode.text(), 1735);
    try {
        readHeader(fFile);
        // A file that is not a file list, or whose header does not hold together, is
        // refused before anything is read from its pages.
        const int64_t pageBits = 8 * (static_cast<int64_t>(fDataEnd) - kLoHeaderBytes);
        // At 18 bits an entry, or 36 with weights, one page of 32768 bits has room for 1820
        // entries or 910, so a larger count is refused.
        const int64_t entryBits = kLoFileValueBits * (fWeighted ? 2 : 1);
        loCheck(fKind == kLoFile && fDataStart == kLoHeaderBytes && fDataEnd >= kLoHeaderBytes &&
                    fDataEnd <= loFileSize(fFile) && (fDataEnd - kLoHeaderBytes) % (4 * kWordsPerPage) == 0 &&
                    fCount >= 0 && fCount * entryBits <= pageBits,
                1736);
        fPages = checkAlloc(new (std::nothrow) ALoBitPage(fFile, fDataStart, fDataEnd, kWordsPerPage,
                                                          static_cast<uint8_t>(kLoFileValueBits)),
                            kLoUnit, 1738);
        loCheck(loSeek(fFile, fDataEnd) == fDataEnd, 1740);
        readWordLines(fFile);
    } catch (...) {
        // Both pointers go back to null so that the destructor frees nothing twice and a later
        // open passes its checks.
        delete fPages;
        fPages = nullptr;
        delete fFile;
        fFile = nullptr;
        throw;
    }
    fPastEnd = false;
}

void ALoFile::close()
{
    rewind();
    loCheck(fFile != nullptr, 1746);
    // The file and the pages go whatever writing them back gives.
    struct Release
    {
        ALoFile* list;
        ~Release()
        {
            delete list->fFile;
            delete list->fPages;
            list->fFile = nullptr;
            list->fPages = nullptr;
            list->fWords.clear();
            list->fWriteMode = 0;
        }
    } release{this};
    if (!fFromFile && fPages) {
        // The flush comes before fEnd is read. The word lines then go right after the data, and
        // the header is written once fDataEnd is settled.
        fPages->flush();
        fDataEnd = fPages->fEnd;
        loCheck(loSeek(fFile, fDataEnd) == fDataEnd, 1749);
        writeWordLines(fFile);
        writeHeader(fFile, 0);
    }
    fFile->close();
}

bool ALoFile::isOpen() const
{
    return fOpen > 0 && fFile != nullptr;
}

// With offset 0, documents 4 and 9 are stored as 5 and 5, the first step being counted from -1.
// Document 7 with weights 3 and 10 gives 8, 3 and then 0, 7. An entry that matches the one before
// is dropped, and -1 moves the cursor but writes and counts nothing.
void ALoFile::add(int32_t document, int32_t weight, int32_t)
{
    int32_t stored = -1;
    if (document != -1) {
        stored = loSub(document, fBase);
        loCheck(stored >= 0, 1776);
    }
    if (stored == fCurrent && fCount != 0 && (weight & fWeightMask) == (fWeight & fWeightMask))
        return;
    if (document != -1) {
        loCheck(fPages != nullptr && fWriteMode == 1, 1777);
        // Values are differences from the entry before, so additions go on from the last
        // entry, in ascending order, by steps the 18-bit values hold.
        loCheck(fCount == 0 || (fIndex == fCount - 1 && fCurrent >= 0), 1777);
        loCheck(stored >= fCurrent, 1778);
        const int64_t step = static_cast<int64_t>(stored) - fCurrent;
        loCheck(step < kLoFileValueLimit, 1779);
        fPages->write(static_cast<uint32_t>(step));
        if (fWeighted) {
            // Weight differences start again from 0 at a new document; next resets fWeight at the
            // same place, and the two must agree.
            if (stored != fCurrent)
                fWeight = 0;
            fPages->write(static_cast<uint32_t>(loSub(weight, fWeight)));
        }
    }
    fWeight = weight;
    fCurrent = stored;
    if (document != -1) {
        ++fCount;
        ++fIndex;
        fMax = stored;
    }
}

// Asked when the document has not changed. Without weights, or with one entry per document wanted,
// that alone makes the entry a repeat.
bool ALoFile::sameEntry(int32_t rememberedWeight) const
{
    return !fWeighted || (fWeight & fWeightMask) == (rememberedWeight & fWeightMask) || fOnePerDocument;
}

int32_t ALoFile::next()
{
    loCheck(isOpen(), 1813);
    // At the end fIndex is back at -1 while the pages have been read through, so without this flag
    // another call would count from 0 and read on from the wrong place. first clears it.
    if (fPastEnd)
        return -1;
    const int32_t remembered = fCurrent;
    const int32_t rememberedWeight = fWeight;
    for (;;) {
        // Counts stored entries, so repeats that are skipped move it too.
        ++fIndex;
        if (fIndex >= fCount) {
            fCurrent = -1;
            fIndex = -1;
            fWeight = 0;
            fPastEnd = true;
            return -1;
        }
        uint32_t d = 0;
        fPages->read(&d);
        fCurrent = loAdd(fCurrent, static_cast<int32_t>(d));
        if (fWeighted) {
            if (d != 0)
                fWeight = 0;
            uint32_t w = 0;
            fPages->read(&w);
            fWeight = loAdd(fWeight, static_cast<int32_t>(w));
        }
        if (fCurrent == remembered && sameEntry(rememberedWeight))
            continue;
        return loAdd(fCurrent, fBase);
    }
}

int32_t ALoFile::first()
{
    fCurrent = -1;
    fIndex = -1;
    fWeight = 0;
    loCheck(isOpen(), 1884);
    fPastEnd = false;
    if (fCount != 0) {
        loCheck(fPages != nullptr, 1886);
        // The steps add up from -1, so the pages must be back at their first value.
        fPages->rewind(0);
        next();
    }
    return fCurrent == -1 ? -1 : loAdd(fCurrent, fBase);
}

// Takes the current entry's step off: from document 9, stored as a step of 5, it comes to 4. In a
// weighted list the weight value lies after the step and so is read first on the way back.
int32_t ALoFile::previous()
{
    loCheck(isOpen(), 1851);
    if (fIndex == -1)
        return -1;
    const int32_t remembered = fCurrent;
    for (;;) {
        uint32_t value = 0;
        if (fWeighted)
            fPages->readBackward(&value);
        fPages->readBackward(&value);
        fCurrent = loSub(fCurrent, static_cast<int32_t>(value));
        --fIndex;
        if (fIndex == -1) {
            fCurrent = -1;
            fWeight = 0;
            return -1;
        }
        if (fCurrent == remembered && sameEntry(fWeight))
            continue;
        return loAdd(fCurrent, fBase);
    }
}

// No entry holds a full number, so the last one is reached by walking from the start.
int32_t ALoFile::last()
{
    first();
    while (fIndex != -1 && fIndex < fCount - 1)
        next();
    return fCurrent == -1 ? -1 : loAdd(fCurrent, fBase);
}

void ALoFile::appendAll(ALo* other)
{
    openForWriting();
    // Meets the condition in add that the cursor stand on the final entry.
    last();
    addAll(other);
    rewind();
    ensureClosed();
}

// Entries are stored without the offset, so only the header has to change.
void ALoFile::setBase(int32_t offset)
{
    openForWriting();
    fBase = offset;
    writeHeader(fFile, 0);
}

// Closing brings the file up to date before it is copied. With asCopy 0 the list moves: the
// destination becomes its own, kept file.
AString ALoFile::writeTo(const APath& destination, int16_t asCopy)
{
    ensureClosed();
    if (destination == fPath) {
        if (!asCopy)
            fKept = 1;
        return destination.path();
    }
    loCopyFile(fPath, destination, 1960);
    if (!fKept)
        logOwnFile();
    if (!asCopy) {
        fPath = destination;
        fKept = 1;
        fMadeFile = 1;
    }
    return destination.path();
}

// The members are already in a file, so it only has to be closed and marked as kept.
AString ALoFile::storageFile()
{
    if (!fKept) {
        ensureClosed();
        fKept = 1;
    }
    return fPath.path();
}

// Takes in the header and the word lines but no entries; those are read through the pages that
// open sets up.
void ALoFile::readContents(AFile* file)
{
    loCheck(file != nullptr, 1981);
    readHeader(file);
    loCheck(loSeek(file, fDataEnd) == fDataEnd, 1982);
    readWordLines(file);
}

void ALoFile::writeContents(AFile* file, int16_t)
{
    loCheck(file != nullptr, 1988);
    ensureClosed();
    AFile* in = loOpenFile(fPath, "rb", 1989);
    const int32_t code = in->copyTo(*file);
    // Deleted before a copying error is raised, so that the source file is not left open.
    delete in;
    if (code)
        throwFileError(__LINE__, code);
}

AString ALoFile::load()
{
    ensureClosed();
    return ALo::load();
}
