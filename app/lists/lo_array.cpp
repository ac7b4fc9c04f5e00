#include "app/lists/lo_array.h"

#include "base/errors/berror.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

ALoArray::ALoArray() : fEntries(nullptr), fEntriesSize(0)
{
    ALoArray::reset();
}

ALoArray::ALoArray(ALo& source, int16_t withMembers) : ALoArray()
{
    allocate(source.fCount);
    copyShapeOf(source, withMembers);
}

ALoArray::ALoArray(const char* text) : ALoArray()
{
    int32_t count = 0, maximum = 0;
    const char* items = loTextFields(text, &count, &maximum, 2082, 2086);
    rewind();
    // The count sizes the array, spare slots included; but each item of the text takes a
    // comma at least (an empty one stands for 0), so a count far beyond what the text
    // holds is damage and must not size it.
    const size_t room = static_cast<size_t>(std::count(items, items + std::strlen(items), ',')) + 1 + 1024;
    allocate(count > 0 && static_cast<size_t>(count) > room ? static_cast<int32_t>(room) : count);
    int32_t read = 0;
    loForEachItem(items, [&](int32_t v) {
        loCheck(v <= maximum, 2099);
        loCheck(read < count, 2100);
        add(v, -1, 0);
        ++read;
    });
    rewind();
}

ALoArray::~ALoArray()
{
    ensureClosed();
    std::free(fEntries);
    fEntries = nullptr;
}

void ALoArray::reset()
{
    fKind = kLoArray;
    fAllocated = 1;
    fEntries = nullptr;
}

void ALoArray::allocate(int32_t n)
{
    fAllocated = 0;
    std::free(fEntries);
    fEntries = nullptr;
    // A damaged count must not size the array; a list of no entries still has an array.
    loCheck(n >= 0, 2137);
    const size_t bytes = 4 * static_cast<size_t>(n > 0 ? n : 1);
    fEntries = checkAlloc(static_cast<int32_t*>(std::malloc(bytes)), kLoUnit, 2138);
    fAllocated = 1;
    fEntriesSize = 4 * n;
}

void ALoArray::add(int32_t document, int32_t, int32_t)
{
    loCheck(fEntries != nullptr, 2145);
    loCheck(fIndex + 1 >= 0 && fIndex + 1 < fEntriesSize / 4, 2146);
    ++fIndex;
    const int32_t stored = loSub(document, fBase);
    fEntries[fIndex] = stored;
    if (stored > fMax)
        fMax = stored;
    ++fCount;
}

int32_t ALoArray::first()
{
    fCurrent = -1;
    fIndex = -1;
    fWeight = 0;
    loCheck(fOpen > 0, 2158);
    if (fCount != 0) {
        loCheck(fEntries != nullptr, 2160);
        return next();
    }
    return -1;
}

int32_t ALoArray::next()
{
    if (fEntries && fIndex + 1 < fCount) {
        ++fIndex;
        fCurrent = fEntries[fIndex];
    } else {
        fIndex = fCount;
        fCurrent = -1;
    }
    return atCursor();
}

int32_t ALoArray::previous()
{
    if (fEntries && fIndex - 1 >= 0 && fIndex - 1 < fCount) {
        --fIndex;
        fCurrent = fEntries[fIndex];
    } else {
        fIndex = -1;
        fCurrent = -1;
    }
    return atCursor();
}

// A member is at its own place in the array: a sorted list's rows, drawn in another order
// than the array's, walked from the row drawn before them, as far as the whole list.
bool ALoArray::seekMember(int32_t n)
{
    if (!fEntries || n < 0 || n >= fCount)
        return false;
    fIndex = n;
    fCurrent = fEntries[n];
    fWeight = 0;
    return true;
}

int32_t ALoArray::last()
{
    fIndex = fCount;
    fWeight = 0;
    loCheck(fOpen > 0, 2188);
    if (fCount == 0) {
        fCurrent = -1;
        return -1;
    }
    return previous();
}

void ALoArray::writeBody(AFile* file, int16_t asCopy)
{
    loCheck(file != nullptr, 2198);
    if (fEntries && fEntriesSize > 0)
        loWrite(file, fEntries, fEntriesSize);
    if (!asCopy) {
        std::free(fEntries);
        fEntries = nullptr;
        fAllocated = 0;
    }
    fDataEnd = loTell(file);
}

void ALoArray::readBody(AFile* file)
{
    loCheck(file != nullptr, 2208);
    loCheck(loSeek(file, fDataStart) == fDataStart, 2212);
    // The entries counted must lie in the body; a damaged header's offsets may be anything.
    const int64_t span = static_cast<int64_t>(fDataEnd) - fDataStart;
    loCheck(span >= 0 && span <= loFileSize(file) && span % 4 == 0, 2209);
    const int32_t bytes = static_cast<int32_t>(span);
    loCheck(fCount >= 0 && fCount <= bytes / 4, 2209);
    allocate(bytes / 4);
    loCheck(loRead(file, fEntries, bytes) == bytes, 2215);
    rewind();
}
