// The data streams of the bstream unit: memory, the log file, decompression.
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ===================================================================== AMemStream

AMemStream::AMemStream(void* block, int32_t capacity)
    : fCapacity(0), fBegin(nullptr), fCursor(nullptr), fSwap(0)
{
    // With both pointers null the old offset is 0, so the stream starts at the beginning of the
    // block.
    setBuffer(block, capacity);
}

AMemStream::~AMemStream() = default;

// The block is the caller's and has a fixed size, so a need beyond its capacity is an assertion
// failure and not a reallocation.
void AMemStream::reserve(int32_t needed)
{
    if (needed > fCapacity)
        assertFailed("bstream", __LINE__);
}

// Moves the stream to another block but keeps its offset, cut to the new capacity: a cursor at 100
// lands at 64 in a block of 64 bytes. No bytes are copied between the blocks.
void AMemStream::setBuffer(void* block, int32_t capacity)
{
    int32_t offset = static_cast<int32_t>(fCursor - fBegin);
    fBegin = static_cast<char*>(block);
    fCapacity = capacity;
    fCursor = fBegin;
    seek(std::min(offset, capacity));
}

void AMemStream::setByteOrder(char order)
{
    // Order 2 takes numbers as they are stored; every other value makes readShort() and readLong()
    // reverse their bytes.
    fSwap = order != 2;
}

void AMemStream::seek(int32_t offset)
{
    // An offset equal to the capacity is allowed: it is the position after the last byte, where a
    // full stream stands.
    if (offset < 0 || offset > fCapacity)
        assertFailed("bstream", __LINE__);
    fCursor = fBegin + offset;
}

// The bytes go through an array because the cursor may be at an odd address. On a little-endian
// machine the bytes 01 02 read as 0x0201, or as 0x0102 with fSwap set.
int16_t AMemStream::readShort()
{
    unsigned char b[2];
    std::memcpy(b, fCursor, 2);
    fCursor += 2;
    if (fSwap)
        std::swap(b[0], b[1]);
    int16_t v;
    std::memcpy(&v, b, 2);
    return v;
}

int32_t AMemStream::readLong()
{
    unsigned char b[4];
    std::memcpy(b, fCursor, 4);
    fCursor += 4;
    if (fSwap) {
        // Swapping the outer pair and then the inner one reverses all four: 01 02 03 04 becomes 04
        // 03 02 01.
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
    }
    int32_t v;
    std::memcpy(&v, b, 4);
    return v;
}

void AMemStream::readString(AString* out, short length)
{
    // Length -1 marks a string ended by a NUL, which is skipped but not stored. Any other length
    // is an exact byte count with no terminator expected.
    if (length == -1) {
        size_t n = std::strlen(fCursor);
        out->assign(fCursor, static_cast<uint32_t>(n));
        fCursor += n + 1;
    } else {
        out->assign(fCursor, static_cast<uint32_t>(length));
        fCursor += length;
    }
}

void AMemStream::readBytes(void* destination, int32_t n)
{
    std::memcpy(destination, fCursor, static_cast<size_t>(n));
    fCursor += n;
}

void AMemStream::putByte(char byte)
{
    int32_t left = fCapacity - tell();
    if (left < 1)
        reserve(fCapacity + 1 - left);
    *fCursor++ = byte;
}

void AMemStream::write(const void* source, int32_t n)
{
    int32_t left = fCapacity - tell();
    // The size asked for is the cursor's offset plus n: with a capacity of 16 and the cursor at
    // 10, left is 6, and writing 8 asks for 18.
    if (n > left)
        reserve(fCapacity + n - left);
    std::memcpy(fCursor, source, static_cast<size_t>(n));
    fCursor += n;
}

// ===================================================================== AFileTraceStream

AFileTraceStream::AFileTraceStream() : ATraceStream(NoRegistration{}) {}

AFileTraceStream::AFileTraceStream(const AFileSpec& spec) : ATraceStream(NoRegistration{})
{
    open(spec, "w+b");
    setBuffering(ACacheParams{1, 2048, 3});
}

AFileTraceStream::~AFileTraceStream()
{
    detachPrinter();
}

// The current output can be learned only by replacing it, so it is set to null first and put back
// if it was another stream's file.
void AFileTraceStream::detachPrinter()
{
    JQF_File* previous = traceSetOutput(nullptr);
    if (previous != fFile)
        traceSetOutput(previous);
}

void AFileTraceStream::onInstall()
{
    if (fFile)
        traceSetOutput(fFile);
}

int16_t AFileTraceStream::isNull() const
{
    return fFile ? 0 : 1;
}

// Closes the file as well as emptying it: afterwards isNull() returns 1 and the operators write
// nothing.
void AFileTraceStream::flush()
{
    // The procedural printer must not keep writing to a file that is gone.
    detachPrinter();
    close();
}

void AFileTraceStream::reopen()
{
    if (!fFile)
        return;
    JQF_Flush(fFile);
    // The path is taken before flush(), because fileSpec() is empty once the file is closed.
    APath path = fileSpec();
    flush();
    AFileSpec spec(GetJQFileManager(), path, 1, nullptr, 0);
    ADataFileSpec data(spec, kWholeFileRange, 0, gNoTextFilter);
    // Uses openDataFile() so that a failed open raises nothing and leaves the stream without a
    // file. On success the printer, detached by flush(), is pointed at the new file.
    if (openDataFile(data, "wa+") == 0)
        onInstall();
}

bool AFileTraceStream::writing() const
{
    // Output above the current trace level is dropped: a request at level 3 is written at level 3
    // but not at level 2.
    return fFile && gRequestedLevel <= traceGetLevel();
}

ATraceStream& AFileTraceStream::put(const char* bytes, int32_t n)
{
    if (writing() && n > 0)
        fFile->fOps->write(fFile, bytes, n); // the log reports no failure of its own
    return *this;
}

template <class T> ATraceStream& AFileTraceStream::number(const char* format, T value)
{
    char buf[20];
    int n = std::snprintf(buf, sizeof buf, format, value);
    // snprintf returns the length it wanted, not what it stored, so the count is capped at the 19
    // characters that fit before the NUL. A negative return is dropped by the test in put().
    return put(buf, std::min<int32_t>(n, static_cast<int32_t>(sizeof buf) - 1));
}

ATraceStream& AFileTraceStream::operator<<(char c)
{
    if (writing())
        fFile->fOps->putChar(static_cast<unsigned char>(c), fFile);
    return *this;
}

ATraceStream& AFileTraceStream::operator<<(unsigned char c)
{
    // Written as a character, not as a number.
    return *this << static_cast<char>(c);
}

ATraceStream& AFileTraceStream::operator<<(const char* text)
{
    return text ? put(text, static_cast<int32_t>(std::strlen(text))) : *this;
}

ATraceStream& AFileTraceStream::operator<<(const unsigned char* text)
{
    return *this << reinterpret_cast<const char*>(text);
}

ATraceStream& AFileTraceStream::operator<<(short v)
{
    return number("%hd", v);
}

ATraceStream& AFileTraceStream::operator<<(int v)
{
    return number("%d", v);
}

ATraceStream& AFileTraceStream::operator<<(long v)
{
    return number("%ld", v);
}

ATraceStream& AFileTraceStream::operator<<(unsigned short v)
{
    return number("%hu", v);
}

ATraceStream& AFileTraceStream::operator<<(unsigned int v)
{
    return number("%u", v);
}

ATraceStream& AFileTraceStream::operator<<(unsigned long v)
{
    return number("%lu", v);
}

ATraceStream& AFileTraceStream::operator<<(const void* p)
{
    // At least eight hexadecimal digits, padded with zeros: 0x1A2B is written as 00001A2B.
    return number("%.08lX", reinterpret_cast<unsigned long>(p));
}

// ===================================================================== ADecompressor

ADecompressor::ADecompressor(char method)
    : fState{}, fInput(nullptr), fInputSize(0), fOutputSize(0), fPending(0)
{
    codecSetMethod(&fState, static_cast<uint8_t>(method));
}

ADecompressor::~ADecompressor()
{
    reset();
}

void ADecompressor::reset()
{
    // A decoding in progress is abandoned: its state is released.
    if (fState.fFreeModel && (fState.fLzw || fState.fLzss || fState.fArith || fState.fPng))
        fState.fFreeModel(&fState);
    // The method is chosen once, in the constructor, and has to survive the wipe. Clearing the
    // rest also drops the released pointers, so a second reset() frees nothing.
    uint8_t method = fState.fMethod;
    fState = CodecContext{};
    fState.fMethod = method;
    fInput = nullptr;
    fInputSize = 0;
    fOutputSize = 0;
    fPending = 0;
}

void ADecompressor::setInput(AFile* input, int32_t inputSize, int32_t outputSize)
{
    // Comes first because it clears the very fields set below. The input is only pointed to, so it
    // must stay open until the decoding ends.
    reset();
    fInput = input;
    fInputSize = inputSize;
    fOutputSize = outputSize;
}

// The first call starts the decoding, and later calls continue it for as long as the codec answers
// CODEC_MORE. The result is 0 both when more output is to come and when all is done; other codes
// are errors. After the end or an error, the next call starts a decoding again.
int32_t ADecompressor::read(void* buffer, int32_t* size)
{
    int32_t code;
    if (fPending) {
        code = codecContinueFileToMemory(&fState, buffer, size);
    } else {
        if (!fInput || !fInput->file())
            assertFailed("bstream", __LINE__);
        code = codecDecodeFileToMemory(&fState, fInput->file(), nullptr, fInputSize, buffer, size,
                                       fOutputSize, 0);
    }
    if (code == CODEC_MORE) {
        fPending = 1;
        return 0;
    }
    fPending = 0;
    return code == CODEC_DONE ? 0 : code;
}
