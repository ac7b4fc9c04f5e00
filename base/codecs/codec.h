// The decoder driver: one compressed stream being decoded, from a file into a file or
// into the caller's buffers piece by piece (or from memory). The method's decoder sees
// only the context's bit and byte operations.
//
// Methods: 1 LZW (TEXT), 2 and 4 order-2 arithmetic (SON, BIN), 3 LZSS (GRAPH), 5 PNG rows.
#pragma once

#include <cstdint>

struct JQF_File;
struct JQF_FileSpec;
struct LzssState;
struct LzwState;
struct ArithModel;
struct PngState;
struct CodecContext;

enum : int32_t {
    CODEC_DONE = 1151,     // finished; the method's state is released and the input closed
    CODEC_BADSTATE = 1152, // a continuation for a context not in that mode, or a bad request
    CODEC_MORE = 1153,     // the output buffer is full and more output is due
    CODEC_DAMAGED = 1154,  // the compressed data are damaged; the decoding is abandoned
    CODEC_NOMEMORY = 110,  // memory ran out in the method's set-up or while it grew
    CODEC_CLOSEFAIL = 107  // writing or closing a file output failed
};

enum : uint8_t { CODEC_LZW = 1, CODEC_ARITH = 2, CODEC_LZSS = 3, CODEC_ARITH_BIN = 4, CODEC_PNG = 5 };

struct CodecBuffer
{
    void* fStream;     // the open file (JQF_File) or a memory address
    uint32_t fPos;     // input bytes taken, or output bytes placed in the memory buffer
    uint32_t fLimit;   // size - 1, the last usable index
    int32_t fMark;     // output: bytes written to the file (mode 1) or delivered by earlier pieces
    int32_t fRack;     // the byte being taken apart bit by bit
    uint8_t fMask;     // the bit of fRack to use next; 0x80 asks for a new byte
    uint8_t fBorrowed; // the file or memory belongs to the caller
    uint32_t fSize;    // bytes in all (input) or buffer size (memory output)
};

struct CodecContext
{
    CodecBuffer fIn;
    CodecBuffer fOut;
    int32_t (*fInitModel)(CodecContext* c);
    void (*fFreeModel)(CodecContext* c);
    int32_t (*fGetBit)(CodecContext* c);
    int32_t (*fGetBits)(CodecContext* c, int32_t n);
    int32_t (*fRun)(CodecContext* c); // 0 at the end of the data, non-zero at a full buffer
    int32_t (*fGetByte)(CodecContext* c);
    int32_t (*fPutByte)(CodecContext* c, int32_t byte, CodecBuffer* out);
    int32_t fMode; // 1 file to file, 2 file to memory in pieces, 4 memory to memory in pieces
    uint8_t fMethod;
    int32_t fFull;
    int32_t fSize; // with fOffset: fSize - fOffset decoded bytes are expected
    int32_t fOffset;
    int32_t fFailure;   // a code that ends the decoding: damaged data, no memory, a failed write
    int32_t fDirectOut; // the output is the memory buffer of fOut: bytes go straight in
    int32_t fDirectIn;  // the input is memory: bits are taken straight from it
    PngState* fPng;
    LzssState* fLzss;
    LzwState* fLzw;
    ArithModel* fArith;
};

void codecSetMethod(CodecContext* c, uint8_t method);
void codecSelect(CodecContext* c, int32_t direction);

int32_t JQ_DFileFile(CodecContext* c, JQF_File* input, const JQF_FileSpec* inputSpec, int32_t inputSize,
                     JQF_File* output, const JQF_FileSpec* outputSpec, int32_t* count, int32_t size,
                     int32_t offset);
int32_t codecDecodeFileToMemory(CodecContext* c, JQF_File* input, const JQF_FileSpec* inputSpec,
                                int32_t inputSize, void* buffer, int32_t* count, int32_t size,
                                int32_t offset);
int32_t codecContinueFileToMemory(CodecContext* c, void* buffer, int32_t* count);
int32_t codecDecodeMemory(CodecContext* c, const void* input, int32_t inputSize, void* buffer, int32_t* count,
                          int32_t size, int32_t offset);
int32_t codecContinueMemory(CodecContext* c, void* buffer, int32_t* count);

// For the decoders: marks the stream damaged (the run then stops and the driver reports
// CODEC_DAMAGED), or records another failure code.
void codecFail(CodecContext* c, int32_t code);

// The decoders' hot paths: the next bit while the current byte still has bits, and the next
// output byte while a memory buffer has room, without the calls through the context.
inline int32_t codecGetBit(CodecContext* c)
{
    CodecBuffer& in = c->fIn;
    if (in.fMask == 0x80)
        return c->fGetBit(c);
    int32_t bit = (in.fRack & in.fMask) ? 1 : 0;
    in.fMask >>= 1;
    if (in.fMask == 0)
        in.fMask = 0x80;
    return bit;
}

// The next n bits (at most 16) as the context's fGetBits gives them; taken straight from
// memory input while at least three bytes are left, where no end or failure can arise.
inline int32_t codecGetBits(CodecContext* c, int32_t n)
{
    CodecBuffer& in = c->fIn;
    if (!c->fDirectIn || c->fFailure || in.fSize - in.fPos < 3 || in.fPos >= in.fSize)
        return c->fGetBits(c, n);
    const auto* data = static_cast<const unsigned char*>(in.fStream);
    int32_t have = in.fMask == 0x80 ? 0 : __builtin_ctz(in.fMask) + 1;
    uint32_t bits = static_cast<uint32_t>(in.fRack) & ((1u << have) - 1);
    while (have < n) {
        in.fRack = data[in.fPos++];
        bits = (bits << 8) | static_cast<uint32_t>(in.fRack);
        have += 8;
    }
    int32_t left = have - n;
    in.fMask = static_cast<uint8_t>(left == 0 ? 0x80 : 1 << (left - 1));
    return static_cast<int32_t>((bits >> left) & ((1u << n) - 1));
}

// Memory input as the number of bits taken from its start, and back (the byte being taken
// apart read again): for decoders that read through a window on memory, not bit by bit.
inline uint64_t codecBitPosition(const CodecBuffer& in)
{
    int32_t have = in.fMask == 0x80 ? 0 : __builtin_ctz(in.fMask) + 1;
    return static_cast<uint64_t>(in.fPos) * 8 - static_cast<uint64_t>(have);
}

inline void codecSetBitPosition(CodecBuffer& in, uint64_t bitPos)
{
    in.fPos = static_cast<uint32_t>((bitPos + 7) >> 3);
    in.fMask = static_cast<uint8_t>(bitPos & 7 ? 0x80 >> (bitPos & 7) : 0x80);
    in.fRack = in.fPos > 0 ? static_cast<const unsigned char*>(in.fStream)[in.fPos - 1] : 0;
}

inline int32_t codecPutByte(CodecContext* c, int32_t byte)
{
    CodecBuffer& out = c->fOut;
    if (c->fDirectOut && out.fPos < out.fSize) {
        static_cast<unsigned char*>(out.fStream)[out.fPos++] = static_cast<unsigned char>(byte);
        return 0;
    }
    return c->fPutByte(c, byte, &out);
}
