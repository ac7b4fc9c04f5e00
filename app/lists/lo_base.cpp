#include "app/lists/lo_base.h"

#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "app/lists/lo_query.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "base/files/jqfile.h"
#include "search/results/lo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

const char* const kLoUnit = "lo";

namespace {

APath* gLoTempFolder = nullptr;

void putLE(uint8_t* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t getLE(const uint8_t* in, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}

} // namespace

// ---- file access ------------------------------------------------------------------------

int32_t loRead(AFile* file, void* buffer, int32_t n)
{
    // A read the disk refused (a damaged sector) is the file's failure, not a list that does
    // not hold together: a short read at the file's end is the caller's to judge.
    const int32_t got = file->fFile->fOps->read(file->fFile, buffer, n);
    if (got < 0)
        throwJQError(AFileError(kLoUnit, __LINE__, JQF_ERRSYSTEM));
    return got;
}

int32_t loWrite(AFile* file, const void* buffer, int32_t n)
{
    // A write the disk refused (a full disk) is the file's failure: unseen, the list would
    // read back cut short.
    if (file->fFile->fOps->write(file->fFile, buffer, n) != n)
        throwJQError(AFileError(kLoUnit, __LINE__, JQF_ERRSYSTEM));
    return n;
}

int32_t loSeek(AFile* file, int32_t position)
{
    return file->fFile->fOps->seek(file->fFile, position, 0);
}

int32_t loTell(AFile* file)
{
    return file->fFile->fOps->tell(file->fFile);
}

int32_t loFileSize(AFile* file)
{
    return JQF_GetSize(file->fFile);
}

AFile* loOpenFile(const APath& path, const char* mode, int32_t line)
{
    AFile* file = checkAlloc(new (std::nothrow) AFile(), kLoUnit, line);
    try {
        file->open(AFileSpec(path, 0, nullptr, 0), mode);
    } catch (...) {
        delete file;
        throw;
    }
    return file;
}

// ---- AOpenable --------------------------------------------------------------------------

AOpenable::~AOpenable() = default;

// ---- ALo --------------------------------------------------------------------------------

ALo::ALo()
{
    ALo::reset();
}

ALo::~ALo()
{
    ensureClosed();
    if (!fKept)
        logOwnFile();
    delete fFile;
}

const APath& ALo::tempFolder()
{
    if (!gLoTempFolder)
        gLoTempFolder = new ATempFolder();
    return *gLoTempFolder;
}

void ALo::rereadTempFolder()
{
    delete gLoTempFolder;
    gLoTempFolder = nullptr;
}

void ALo::logOwnFile()
{
    if (fMadeFile == 1 && !fPath.isEmpty() && fPath.exists() && gTempFileLog)
        gTempFileLog->add(fPath.text());
}

void ALo::reset()
{
    fKind = 0;
    fCount = 0;
    fDataStart = 0;
    fDataEnd = 0;
    fWeighted = 0;
    fWeightMask = 0;
    fBase = 0;
    fMax = 0;
    fCurrent = 0;
    fWeight = 0;
    fSecondValue = 0;
    fIndex = 0;
    fFile = nullptr;
    fKept = 0;
    fAllocated = 0;
    fOnePerDocument = 0;
    fFromFile = 0;
    fMadeFile = 0;
}

void ALo::ensureOpen()
{
    if (fOpen <= 0) {
        open();
        fOpen = 1;
    }
}

void ALo::ensureClosed()
{
    if (fOpen > 0) {
        fOpen = 0;
        close();
    }
}

int16_t ALo::contains(int32_t document)
{
    for (int32_t d = first(); d != -1; d = next())
        if (d == document)
            return 1;
    return 0;
}

int32_t ALo::indexOf(int32_t document)
{
    ensureOpen();
    int32_t index = 0;
    for (int32_t d = first(); d != -1; d = next(), ++index)
        if (d == document)
            return index;
    return -1;
}

int32_t ALo::weightAt(int32_t)
{
    return -1;
}

int32_t ALo::secondValueAt(int32_t)
{
    return -1;
}

int16_t ALo::hasWeights()
{
    return 0;
}

int32_t ALo::weightScale()
{
    return 1;
}

void ALo::setBase(int32_t offset)
{
    fBase = offset;
}

void ALo::rewind()
{
    fCurrent = -1;
    fWeight = 0;
    fSecondValue = -1;
    fIndex = -1;
}

void ALo::add(int32_t, int32_t, int32_t) {}

bool ALo::seekMember(int32_t)
{
    return false;
}

bool ALo::seekDocument(int32_t)
{
    return false;
}

int32_t ALo::documentAt(int32_t n)
{
    ensureOpen();
    loCheck(n >= 0 && n < fCount, 649);
    // A list read in another order than its own (a sorted list's rows) would walk far at
    // each row: a kind that can jump goes there at once, a near row is still walked to.
    constexpr int32_t kWalkedSteps = 8;
    const bool near = fIndex != -1 && n != 0 && n - fIndex <= kWalkedSteps && fIndex - n <= kWalkedSteps;
    if (!near && seekMember(n)) {
        loCheck(fCurrent >= 0 && fIndex == n, 669);
        return loAdd(fCurrent, fBase);
    }
    if (n == 0)
        fIndex = -1;
    if (fIndex == -1) {
        first();
        while (fIndex < n && fIndex != -1)
            next();
    } else if (n > fIndex) {
        while (fIndex < n && fIndex != -1)
            next();
    } else if (n < fIndex) {
        while (fIndex > n && fIndex != -1)
            previous();
    }
    loCheck(fCurrent >= 0 && fIndex == n, 669);
    return loAdd(fCurrent, fBase);
}

void ALo::documentsAt(int32_t first, int32_t count, int32_t* into)
{
    for (int32_t i = 0; i < count; ++i)
        into[i] = documentAt(first + i);
}

ALo* ALo::duplicate(int16_t withMembers)
{
    switch (fKind) {
    case kLoBitSet:
        return checkAlloc(new (std::nothrow) ALoBitSet(*this, withMembers), kLoUnit, 388);
    case kLoFile:
        return checkAlloc(new (std::nothrow) ALoFile(*this, withMembers), kLoUnit, 391);
    case kLoEmpty:
        return checkAlloc(new (std::nothrow) ALoEmpty(*this, withMembers), kLoUnit, 394);
    case kLoArray:
        return checkAlloc(new (std::nothrow) ALoArray(*this, withMembers), kLoUnit, 397);
    case kLoResult:
        return checkAlloc(new (std::nothrow) ALoResult(*this, withMembers), kLoUnit, 400);
    default:
        return nullptr;
    }
}

ALo* ALo::intersect(ALo* filter)
{
    return intersectEach({filter}).front();
}

std::vector<ALo*> ALo::intersectEach(const std::vector<ALo*>& filters)
{
    ensureOpen();
    struct Kept
    {
        ALo* filter;
        ALo* copy;
        bool walked;
        std::vector<int32_t> members;
        // Where the last member looked up lies among `members`: the walk goes up the
        // numbers, so each lookup starts from there.
        size_t from = 0;
        int32_t last = INT32_MIN;
        bool holds(int32_t d)
        {
            if (!walked)
                return filter->contains(d) != 0;
            // A walk that goes back (an array's own order) looks from the start again.
            if (d < last)
                from = 0;
            last = d;
            // Near members first, then by halving the widening span that holds the number.
            size_t step = 1;
            while (from + step < members.size() && members[from + step] < d) {
                from += step;
                step *= 2;
            }
            from = static_cast<size_t>(
                std::lower_bound(members.begin() + static_cast<std::ptrdiff_t>(from),
                                 members.begin() +
                                     static_cast<std::ptrdiff_t>(std::min(from + step + 1, members.size())),
                                 d) -
                members.begin());
            return from < members.size() && members[from] == d;
        }
    };
    std::vector<Kept> kept;
    std::vector<ALo*> copies(filters.size(), nullptr);
    const bool seeks = fKind == kLoBitSet || fKind == kLoResult;
    try {
        for (size_t i = 0; i < filters.size(); ++i) {
            if (!filters[i])
                continue;
            filters[i]->ensureOpen();
            copies[i] = duplicate(0);
            // A walked filter (a file or an array) would be read again for every member:
            // its members are read once, sorted, and looked up from the last one found. An
            // empty filter keeps nothing: the members are not walked for it (a kind the
            // base lacks).
            ALo* filter = filters[i];
            // A set far smaller than a list that finds a document in its bits is read too, so
            // that its members are looked up there (a kind's set against a whole result).
            const bool fewBits = seeks && filter->fCount < fCount / 4;
            const bool walked = (filter->fKind != kLoBitSet && filter->fKind != kLoResult) || fewBits;
            if (copies[i] && filter->fCount > 0) {
                kept.push_back(Kept{filter, copies[i], walked, {}});
                if (walked) {
                    std::vector<int32_t>& members = kept.back().members;
                    for (int32_t d = filter->first(); d != -1; d = filter->next())
                        members.push_back(d);
                    std::sort(members.begin(), members.end());
                }
            }
        }
        // A filter of a few members against a list that finds a document in its bits: each
        // of the filter's members is looked up there, where the walk would pass every member
        // of the list (a stored word filter against the whole result, at each step back).
        std::vector<Kept*> walking;
        bool sought = false;
        for (Kept& k : kept) {
            if (!(seeks && k.walked && k.members.size() < static_cast<size_t>(fCount / 4))) {
                walking.push_back(&k);
                continue;
            }
            sought = true;
            for (size_t i = 0; i < k.members.size(); ++i)
                if ((i == 0 || k.members[i] != k.members[i - 1]) && seekDocument(k.members[i]))
                    k.copy->add(k.members[i], fWeight, fSecondValue);
        }
        if (!walking.empty())
            for (int32_t d = first(); d != -1; d = next())
                for (Kept* k : walking)
                    if (k->holds(d))
                        k->copy->add(d, fWeight, fSecondValue);
        // The cursor past the end, with the last member's values, as the walk leaves it.
        if (walking.empty() && sought && last() != -1)
            next();
    } catch (...) {
        for (ALo* copy : copies)
            delete copy;
        throw;
    }
    for (ALo* filter : filters)
        if (filter)
            filter->ensureClosed();
    return copies;
}

bool ALo::sameMembers(ALo* other)
{
    if (other == this)
        return true;
    if (!other)
        return fCount == 0;
    if (other->fCount != fCount)
        return false;
    // An array keeps the order it was given: both are read whole and compared in order.
    auto read = [](ALo* list) {
        std::vector<int32_t> members;
        members.reserve(static_cast<size_t>(std::max(list->fCount, 0)));
        const bool wasOpen = list->fOpen > 0;
        list->ensureOpen();
        for (int32_t d = list->first(); d != -1; d = list->next())
            members.push_back(d);
        if (!wasOpen)
            list->ensureClosed();
        if (!std::is_sorted(members.begin(), members.end()))
            std::sort(members.begin(), members.end());
        return members;
    };
    return read(this) == read(other);
}

bool ALo::sharesMember(ALo* other)
{
    if (!other || fCount == 0 || other->fCount == 0)
        return false;
    const bool thisOpen = fOpen > 0, otherOpen = other->fOpen > 0;
    ensureOpen();
    other->ensureOpen();
    // A bit set answers a lookup at once: the other list is walked against it. Two walked
    // kinds compare the members of one, read once and sorted, as the intersection does.
    auto indexed = [](const ALo* list) { return list->fKind == kLoBitSet || list->fKind == kLoResult; };
    ALo* walked = indexed(this) ? other : this;
    ALo* looked = walked == this ? other : this;
    std::vector<int32_t> members;
    if (!indexed(looked)) {
        for (int32_t d = looked->first(); d != -1; d = looked->next())
            members.push_back(d);
        std::sort(members.begin(), members.end());
    }
    bool found = false;
    for (int32_t d = walked->first(); d != -1 && !found; d = walked->next())
        found = indexed(looked) ? looked->contains(d) != 0
                                : std::binary_search(members.begin(), members.end(), d);
    if (!otherOpen)
        other->ensureClosed();
    if (!thisOpen)
        ensureClosed();
    return found;
}

void ALo::addAll(ALo* other)
{
    if (!other)
        return;
    other->ensureOpen();
    for (int32_t d = other->first(); d != -1; d = other->next())
        add(d, other->fWeight, 0);
    fWords.addAll(other->fWords);
    other->ensureClosed();
}

void ALo::copyFrom(ALo& other)
{
    other.ensureOpen();
    other.rewind();
    for (int32_t d = other.first(); d != -1; d = other.next())
        add(d, other.fWeight, other.fSecondValue);
    fWords = other.fWords;
    other.ensureClosed();
}

void ALo::copyShapeOf(ALo& source, int16_t withMembers)
{
    rewind();
    fWeightMask = source.fWeightMask;
    fWeighted = source.fWeighted;
    if (withMembers)
        copyFrom(source);
    rewind();
}

void ALo::makeTempPath()
{
    fPath = ATempFile("lo", tempFolder());
    // Listed at once, not when the list goes: a run that is killed leaves it to the next
    // start too.
    fMadeFile = gTempFileLog ? 2 : 1;
    if (gTempFileLog)
        gTempFileLog->add(fPath.text());
}

void ALoOccurrences::read(int32_t occurrenceList)
{
    entries.clear();
    ended = false;
    int32_t count = 0, document = 0, value = 0, second = 0;
    if ((code = LoFirst(occurrenceList, &count, &document, &value, &second)) != 0 || count == 0)
        return;
    // Room for the entries the list counts (a damaged count grows the room as it reads).
    entries.reserve(static_cast<size_t>(std::clamp(count, 0, 1 << 20)));
    if (document != -1)
        entries.push_back({document, value, second});
    // The rest a run at a time: a search's list holds an entry for each document found.
    constexpr int32_t kRun = 256;
    int32_t documents[kRun], values[kRun], seconds[kRun];
    for (int32_t got = document != -1 ? kRun : 0; got == kRun;) {
        got = LoNextRun(occurrenceList, documents, values, seconds, kRun, &code);
        for (int32_t i = 0; i < got; ++i)
            entries.push_back({documents[i], values[i], seconds[i]});
        if (code != 0)
            return;
    }
    ended = true;
    LoClose(occurrenceList);
}

int32_t ALoOccurrences::largest() const
{
    int32_t largest = -1;
    for (const Entry& e : entries)
        largest = e.document > largest ? e.document : largest;
    return largest;
}

int32_t ALo::fillFromOccurrences(int32_t occurrenceList)
{
    ALoOccurrences read;
    read.read(occurrenceList);
    return fillFrom(read);
}

int32_t ALo::fillFrom(const ALoOccurrences& read)
{
    rewind();
    for (const ALoOccurrences::Entry& e : read.entries) {
        const int32_t low = static_cast<int16_t>(e.second & 0xFFFF);
        add(e.document, e.value, low < 0 ? 0 : low);
    }
    if (read.ended)
        add(-1, -1, -1);
    return read.code;
}

void ALo::takeQuery(JQQuery& query)
{
    AJQQueryResult result(query);
    takeQuery(result);
}

void ALo::takeQuery(ALoQueryResult& result)
{
    fQuery = result.queryText(1);
    if (char** words = result.words())
        for (char** w = words; *w; ++w)
            fWords.addKey(*w);
}

// ---- files ------------------------------------------------------------------------------

void ALo::putHeaderFields(AFile* file)
{
    uint8_t header[kLoHeaderBytes];
    putLE(header, fKind, 2);
    const int32_t fields[7] = {fCount, fDataStart, fDataEnd, fWeighted, fWeightMask, fBase, fMax};
    for (int i = 0; i < 7; ++i)
        putLE(header + 2 + 4 * i, static_cast<uint32_t>(fields[i]), 4);
    fDataStart = loWrite(file, header, kLoHeaderBytes);
}

void ALo::getHeaderFields(AFile* file)
{
    uint8_t header[kLoHeaderBytes] = {};
    const int32_t got = loRead(file, header, kLoHeaderBytes);
    // A short file leaves the fields it does not hold as they were.
    auto field = [&](int offset, int bytes, auto& out) {
        if (got >= offset + bytes)
            out = static_cast<std::remove_reference_t<decltype(out)>>(getLE(header + offset, bytes));
    };
    field(0, 2, fKind);
    int32_t* fields[7] = {&fCount, &fDataStart, &fDataEnd, &fWeighted, &fWeightMask, &fBase, &fMax};
    for (int i = 0; i < 7; ++i)
        field(2 + 4 * i, 4, *fields[i]);
    fDataStart = got < 0 ? 0 : got;
}

void ALo::writeHeader(AFile* file, int16_t)
{
    loCheck(file != nullptr, 571);
    loCheck(loSeek(file, 0) == 0, 574);
    putHeaderFields(file);
}

void ALo::readHeader(AFile* file)
{
    loCheck(file != nullptr, 591);
    loCheck(loSeek(file, 0) == 0, 594);
    getHeaderFields(file);
}

void ALo::readBody(AFile*) {}

void ALo::writeBody(AFile*, int16_t) {}

void ALo::readWordLines(AFile* file)
{
    fWords.readKeys(*file);
}

void ALo::writeWordLines(AFile* file)
{
    if (int32_t code = fWords.writeKeys(*file))
        throwFileError(__LINE__, code);
}

void ALo::readContents(AFile* file)
{
    loCheck(file != nullptr, 732);
    readHeader(file);
    readBody(file);
    readWordLines(file);
}

void ALo::writeContents(AFile* file, int16_t asCopy)
{
    loCheck(file != nullptr, 739);
    writeHeader(file, asCopy);
    writeBody(file, asCopy);
    loSeek(file, fDataEnd);
    writeWordLines(file);
    writeHeader(file, asCopy);
}

AString ALo::writeTo(const APath& destination, int16_t asCopy)
{
    AFile* file = loOpenFile(destination, "wb+", 520);
    try {
        writeContents(file, asCopy);
        file->close();
    } catch (...) {
        // A file its disk refused goes: cut short, it would read back as a shorter list.
        delete file;
        JQF_Delete(&destination.spec());
        throw;
    }
    delete file;
    if (!asCopy) {
        fPath = destination;
        fKept = 1;
        fMadeFile = 1;
    }
    return destination.path();
}

AString ALo::storageFile()
{
    if (fKept)
        return fPath.path();
    if (!fPath.isEmpty() && fPath.exists())
        logOwnFile();
    makeTempPath();
    return writeTo(fPath, 0);
}

void loCopyFile(const APath& from, const APath& to, int32_t line)
{
    AFile* out = loOpenFile(to, "w+", line);
    AFile* in = nullptr;
    try {
        in = loOpenFile(from, "rb", line);
        if (int32_t code = in->copyTo(*out))
            throwFileError(line, code);
        in->close();
        out->close();
    } catch (...) {
        delete in;
        delete out;
        JQF_Delete(&to.spec());
        throw;
    }
    delete in;
    delete out;
}

AString ALo::saveAs(const APath& destination)
{
    ensureClosed();
    storageFile();
    loCopyFile(fPath, destination, 540);
    return destination.path();
}

AString ALo::load()
{
    AFile* file = loOpenFile(fPath, "rb", 560);
    try {
        readContents(file);
    } catch (...) {
        delete file;
        throw;
    }
    delete file;
    fKept = 1;
    return fPath.path();
}

// ---- text form --------------------------------------------------------------------------

int32_t loAtol(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value <= INT32_MAX)
            value = value * 10 + (*p - '0');
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool loTextSound(const char* text)
{
    if (!text)
        return false;
    const char* p = text;
    // One number as loAtol reads it (blanks, a sign, digits, none for 0): false where it is
    // negative or beyond 32 bits.
    auto number = [&p](int64_t* value) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\f' || *p == '\v')
            ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        *value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if ((*value = *value * 10 + (*p - '0')) > INT32_MAX)
                return false;
        return !negative || *value == 0;
    };
    int64_t count = 0, maximum = 0, item = 0;
    if (!number(&count) || *p++ != ':' || !number(&maximum) || *p++ != ':')
        return false;
    // The maximum as loTextFields reads it; no item may pass it.
    maximum = std::max<int64_t>(maximum, 1);
    while (*p && *p != '\n') {
        if (!number(&item) || item > maximum)
            return false;
        if (*p == ',')
            ++p;
        else if (*p && *p != '\n')
            return false;
    }
    return true;
}

bool loArrayTextSound(const char* text)
{
    if (!loTextSound(text))
        return false;
    // The numbers as the array reads them: a line feed ends the text's form, but not the
    // items a comma still ends after it.
    const int32_t count = loAtol(text);
    const char* second = std::strchr(std::strchr(text, ':') + 1, ':');
    const int32_t maximum = std::max(loAtol(std::strchr(text, ':') + 1), 1);
    int32_t numbers = 0;
    bool within = true;
    loForEachItem(second + 1, [&](int32_t n) {
        ++numbers;
        within = within && n >= 0 && n <= maximum;
    });
    return within && numbers <= count;
}

const char* loTextFields(const char* text, int32_t* count, int32_t* maximum, int32_t firstColonLine,
                         int32_t secondColonLine)
{
    const char* first = std::strchr(text, ':');
    loCheck(first != nullptr, firstColonLine);
    *count = loAtol(text);
    const char* second = std::strchr(first + 1, ':');
    loCheck(second != nullptr, secondColonLine);
    *maximum = loAtol(first + 1);
    if (*maximum == 0)
        *maximum = 1;
    return second + 1;
}
