#include "app/lists/lo_page.h"

#include "app/lists/lo_base.h"
#include "base/errors/berror.h"
#include "base/files/jqfile.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

ALoBitPage::ALoBitPage(AFile* file, int32_t start, int32_t end, int32_t wordsPerPage, uint8_t valueBits)
    : fFile(file), fDirty(0), fPage(-1), fLastPage(-1), fWordsPerPage(wordsPerPage),
      fPageBytes(4 * wordsPerPage), fBuffer(nullptr), fWord(-1), fMask(0), fStart(start), fEnd(end),
      fValueBits(valueBits), fHoldsPage(false)
{
    fBuffer =
        checkAlloc(static_cast<uint32_t*>(std::calloc(static_cast<size_t>(fPageBytes), 1)), kLoUnit, 139);
    if (fEnd == 0)
        fEnd = fStart;
    fLastPage = (fEnd - fStart) / fPageBytes - 1;
    clear();
    rewind(0);
}

ALoBitPage::~ALoBitPage()
{
    std::free(fBuffer);
}

void ALoBitPage::clear()
{
    loCheck(fBuffer != nullptr, 160);
    std::memset(fBuffer, 0, static_cast<size_t>(fPageBytes));
    fDirty = 0;
}

void ALoBitPage::rewind(int16_t toEnd)
{
    loCheck(fBuffer != nullptr, 166);
    flush();
    fPage = toEnd ? fLastPage + 1 : -1;
    fWord = -1;
    fMask = toEnd ? 0x80000000u : 0;
    // At the end the buffer stands for the page after the last one.
    fHoldsPage = toEnd != 0;
    if (toEnd)
        clear();
}

void ALoBitPage::holdPage()
{
    if (fHoldsPage)
        return;
    if (fDirty) {
        flush();
        return;
    }
    ++fPage;
    fHoldsPage = true;
}

int32_t ALoBitPage::loadPage(int16_t backward)
{
    // Values not yet written go to their page before another page takes the buffer.
    if (fDirty)
        flush();
    const int32_t p = backward ? fPage - 1 : fPage + 1;
    int32_t got = 0;
    if (p >= 0 && p <= fLastPage) {
        const int32_t position = fStart + p * fPageBytes;
        loCheck(fStart <= position && position < fEnd, 191);
        loCheck(loSeek(fFile, position) == position, 194);
        got = loRead(fFile, fBuffer, fPageBytes);
        loCheck(got == fPageBytes, 196);
        fPage = p;
        fDirty = 0;
        fHoldsPage = true;
    } else if (!backward && p > fLastPage) {
        // Past the last page: a page of zeros where writing may go on, so that the cursor
        // stays after the last value read.
        clear();
        fPage = p;
        fHoldsPage = true;
    }
    fWord = backward ? fWordsPerPage - 1 : 0;
    return got;
}

void ALoBitPage::writeBuffer(int32_t page)
{
    const int32_t position = fStart + page * fPageBytes;
    loCheck(loSeek(fFile, position) == position, 217);
    const int32_t written = loWrite(fFile, fBuffer, fPageBytes);
    if (page > fLastPage)
        fLastPage = page;
    if (position + written > fEnd)
        fEnd = position + written;
}

int32_t ALoBitPage::appendPage()
{
    const int32_t page = fHoldsPage ? fPage : fPage + 1;
    writeBuffer(page);
    fPage = page;
    fHoldsPage = false;
    fWord = 0;
    clear();
    return fPageBytes;
}

int32_t ALoBitPage::write(uint32_t value)
{
    loCheck(fBuffer != nullptr, 244);
    loCheck(fFile != nullptr, 245);
    // The bits a word still has room for, put together, as the reads take them.
    int32_t bytes = 0;
    for (int left = fValueBits; left > 0;) {
        if (fMask == 0) {
            if (fWord == fWordsPerPage - 1)
                bytes += appendPage();
            else
                ++fWord;
            fMask = 0x80000000u;
        }
        loCheck(fWord != -1, 259);
        const int room = std::countr_zero(fMask) + 1;
        const int take = std::min(room, left);
        const uint64_t bits = (uint64_t{value} >> (left - take)) & ((uint64_t{1} << take) - 1);
        fBuffer[fWord] |= static_cast<uint32_t>(bits << (room - take));
        // A written value, zero bits too, makes the page one to write.
        fDirty = 1;
        fMask = static_cast<uint32_t>(uint64_t{fMask} >> take);
        left -= take;
    }
    return bytes;
}

int32_t ALoBitPage::stepForward()
{
    int32_t bytes = 0;
    if (fWord == -1 || fWord == fWordsPerPage - 1)
        bytes = loadPage(0);
    else
        ++fWord;
    fMask = 0x80000000u;
    return bytes;
}

int32_t ALoBitPage::read(uint32_t* value)
{
    loCheck(fBuffer != nullptr, 274);
    loCheck(fFile != nullptr, 275);
    // The bits a word still holds, taken together: bit by bit, the reads were most of the
    // walk of a long list.
    uint64_t v = 0;
    int32_t bytes = 0;
    for (int left = fValueBits; left > 0;) {
        if (fMask == 0)
            bytes += stepForward();
        loCheck(fWord != -1, 289);
        const int held = std::countr_zero(fMask) + 1;
        const int take = std::min(held, left);
        const uint64_t bits =
            (static_cast<uint64_t>(fBuffer[fWord]) & ((uint64_t{fMask} << 1) - 1)) >> (held - take);
        v = (v << take) | bits;
        fMask = static_cast<uint32_t>(uint64_t{fMask} >> take);
        left -= take;
    }
    if (fMask == 0)
        bytes += stepForward();
    *value = static_cast<uint32_t>(v);
    return bytes;
}

int32_t ALoBitPage::readBackward(uint32_t* value)
{
    loCheck(fBuffer != nullptr, 313);
    loCheck(fFile != nullptr, 314);
    loCheck(fEnd != -1, 315);
    uint64_t v = 0;
    int32_t bytes = 0;
    for (int bit = 0; bit < fValueBits;) {
        // The bits above the cursor in its word, lowest first; none left, the word before.
        int from = fMask == 0 ? 32 : std::countr_zero(fMask) + 1;
        if (from == 32) {
            if (fWord == -1 || fWord == 0) {
                holdPage();
                bytes += loadPage(1);
            } else {
                --fWord;
            }
            from = 0;
        }
        loCheck(fWord != -1, 332);
        const int take = std::min(32 - from, fValueBits - bit);
        const uint64_t bits = (static_cast<uint64_t>(fBuffer[fWord]) >> from) & ((uint64_t{1} << take) - 1);
        v |= bits << bit;
        // The cursor on the last bit read.
        fMask = 1u << (from + take - 1);
        bit += take;
    }
    *value = static_cast<uint32_t>(v);
    return bytes;
}

void ALoBitPage::flush()
{
    loCheck(fBuffer != nullptr, 342);
    loCheck(fFile != nullptr, 343);
    if (!fDirty)
        return;
    // The page goes to its place whole and stays in the buffer, so that further values
    // continue it rather than leave a gap.
    const int32_t page = fHoldsPage ? fPage : fPage + 1;
    writeBuffer(page);
    fPage = page;
    fHoldsPage = true;
    fDirty = 0;
}
