// The LZSS decoder (method 3): a 2048-byte window, 11-bit positions, 3-bit lengths.
#pragma once

#include <cstdint>

struct CodecContext;

struct LzssState
{
    unsigned char* fWindow; // 2048 bytes, zero at the start
    int32_t fPosition;      // next window index to write, 1 at the start
    int32_t fMatchLen;      // the match's length field plus one: it copies fMatchLen + 1 bytes
    int32_t fMatchPos;      // window index of the match
    int32_t fResume;        // 0 nothing waiting, 1 a literal, 2 a match byte
    int32_t fCopied;        // bytes of the match copied so far
    int32_t fByte;          // the decoded byte waiting to be delivered
};

int32_t lzssDecodeInit(CodecContext* c);
int32_t lzssDecodeRun(CodecContext* c);
void lzssFree(CodecContext* c);
