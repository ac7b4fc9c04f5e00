// A stream of unsigned values of a fixed bit width packed without gaps into 32-bit words,
// inside a byte range of an open file, read and written one page of words at a time,
// forwards and backwards.
#pragma once

#include <cstdint>

class AFile;

class ALoBitPage
{
public:
    ALoBitPage(AFile* file, int32_t start, int32_t end, int32_t wordsPerPage, uint8_t valueBits);
    ~ALoBitPage();
    ALoBitPage(const ALoBitPage&) = delete;
    ALoBitPage& operator=(const ALoBitPage&) = delete;

    void clear();
    void rewind(int16_t toEnd);
    int32_t loadPage(int16_t backward);
    int32_t appendPage();
    int32_t write(uint32_t value);
    int32_t read(uint32_t* value);
    int32_t readBackward(uint32_t* value);
    void flush();

    AFile* fFile;
    int16_t fDirty;
    int32_t fPage;
    int32_t fLastPage;
    int32_t fWordsPerPage;
    int32_t fPageBytes;
    uint32_t* fBuffer;
    int32_t fWord;
    uint32_t fMask;
    int32_t fStart;
    int32_t fEnd;
    uint8_t fValueBits;

private:
    // The buffer stands for page fPage (read from the file, or a page past the last one,
    // all zeros); otherwise for the page after fPage, being filled behind the pages written.
    bool fHoldsPage;
    void writeBuffer(int32_t page);
    // Makes the buffer stand for page fPage, writing a page being filled first: a step
    // back then loads the page before it.
    void holdPage();
    // Moves the cursor to the first bit of the next word, loading the next page at a page
    // end.
    int32_t stepForward();
};
