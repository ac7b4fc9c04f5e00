// The LZW decoder (method 1): codes from 9 to 15 bits; 256 ends, 257 widens, 258 resets.
#pragma once

#include <cstdint>

struct CodecContext;

struct LzwEntry
{
    uint32_t fParent;
    unsigned char fChar;
    uint16_t fLength; // bytes of the entry's string
};

struct LzwState
{
    LzwEntry* fDict[137];  // entry i is fDict[i >> 8][i & 0xFF]
    unsigned char* fStack; // the string being delivered, last character first
    uint32_t fNextCode;
    int32_t fCodeBits;
    int32_t fPhase;   // where the run goes on
    int32_t fPending; // stack bytes still to deliver
    uint32_t fNewCode;
    uint32_t fOldCode;
    unsigned char fFirstChar;
};

int32_t lzwDecodeInit(CodecContext* c);
int32_t lzwDecodeRun(CodecContext* c);
void lzwFree(CodecContext* c);
// Puts the string of a code on the stack from index start, last character first; the
// count of bytes on the stack, or -1 when the string would not fit (damaged data).
int32_t lzwDecodeString(LzwState* s, int32_t start, uint32_t code);
