/*
 * Decodes an LZW stream with codes of 9 to 15 bits, as a state machine that can stop and go on.
 * lzwDecodeInit builds the state, lzwDecodeRun turns codes into bytes, and lzwFree gives the
 * memory back. The phase, the dictionary and the string being delivered live in the LzwState, so a
 * run that returned -1 because fPutByte refused a byte continues with that byte on the next call.
 * A return of 0 ends the decoding, by the end code or by a failure.
 */
#include "base/alzw15.h"

#include "base/accessor.h"
#include "base/berror.h"
#include "base/codec.h"

#include <cstring>

namespace {

const int32_t kBanks = 137;
const uint32_t kEntries = kBanks * 256; // 35072
const int32_t kStackSize = 35023;
const uint32_t kEnd = 256, kWiden = 257, kReset = 258, kFirstCode = 259;
// The largest 15-bit code, 32767, lies below kEntries, so a code read from the stream always falls
// inside the banks.
const int32_t kMaxBits = 15;

enum Phase { kStart, kDeliverFirst, kRead, kDeliver };

// Code 1000 is slot 232 of bank 3, since 3 * 256 + 232 = 1000. The caller keeps the code below
// kEntries.
LzwEntry& entry(LzwState* s, uint32_t code)
{
    return s->fBanks[code >> 8][code & 0xFF];
}

} // namespace

int32_t lzwDecodeInit(CodecContext* c)
{
    auto* s = static_cast<LzwState*>(memAlloc(sizeof(LzwState)));
    if (!s)
        return CODEC_NOMEMORY;
    std::memset(s, 0, sizeof *s);
    // Stored before the other allocations, so lzwFree can reach a state that was only partly
    // built.
    c->fLzw = s;
    s->fStack = static_cast<unsigned char*>(memAlloc(kStackSize));
    if (!s->fStack) {
        JQ_SetErrorLocation("decode_stack");
        return CODEC_NOMEMORY;
    }
    for (int32_t i = 0; i < kBanks; ++i) {
        s->fBanks[i] = static_cast<LzwEntry*>(memAlloc(256 * sizeof(LzwEntry)));
        if (!s->fBanks[i]) {
            JQ_SetErrorLocation("dict[i]");
            return CODEC_NOMEMORY;
        }
        std::memset(s->fBanks[i], 0, 256 * sizeof(LzwEntry));
    }
    s->fPhase = kStart;
    return 0;
}

// Follows the parents from the code down to a plain byte, so the string lands on the stack last
// byte first. With entry 259 = {65, 'B'} the stack gets 'B', 'A' and the count is 2. The limit
// keeps one place for the final byte and also ends a chain that loops.
int32_t lzwDecodeString(LzwState* s, int32_t start, uint32_t code)
{
    int32_t count = start;
    while (code > 255) {
        if (count >= kStackSize - 1 || code >= kEntries)
            return -1;
        s->fStack[count++] = entry(s, code).fChar;
        code = entry(s, code).fParent;
    }
    s->fStack[count++] = static_cast<unsigned char>(code);
    return count;
}

int32_t lzwDecodeRun(CodecContext* c)
{
    LzwState* s = c->fLzw;
    for (;;) {
        switch (s->fPhase) {
        case kStart: {
            s->fNextCode = kFirstCode;
            s->fCodeBits = 9;
            uint32_t code = static_cast<uint32_t>(c->fGetBits(c, s->fCodeBits));
            if (c->fFailure || code == kEnd)
                return 0;
            if (code > 255) {
                codecFail(c, CODEC_DAMAGED); // a stream starts with a byte
                return 0;
            }
            s->fOldCode = code;
            s->fFirstChar = static_cast<unsigned char>(code);
            s->fPhase = kDeliverFirst;
            [[fallthrough]];
        }
        case kDeliverFirst:
            if (c->fPutByte(c, s->fFirstChar, &c->fOut) != 0)
                return -1;
            s->fPhase = kRead;
            break;
        case kRead: {
            uint32_t code = static_cast<uint32_t>(c->fGetBits(c, s->fCodeBits));
            if (c->fFailure || code == kEnd)
                return 0;
            // The stream itself says when codes grow by one bit; the width is not derived from the
            // number of entries.
            if (code == kWiden) {
                if (++s->fCodeBits > kMaxBits) {
                    codecFail(c, CODEC_DAMAGED);
                    return 0;
                }
                break;
            }
            if (code == kReset) {
                s->fPhase = kStart;
                break;
            }
            int32_t count;
            if (code < s->fNextCode) {
                count = lzwDecodeString(s, 0, code);
            } else if (code == s->fNextCode) {
                // The code being defined right now: the previous string and its first byte.
                s->fStack[0] = s->fFirstChar;
                // After the byte A (65), code 259 arrives before entry 259 exists: the stack gets
                // 'A', then the old string 'A', which gives "AA" with count 2. Entry 259 is then
                // added as {65, 'A'}.
                count = lzwDecodeString(s, 1, s->fOldCode);
            } else {
                count = -1; // a code that no entry can have yet
            }
            if (count < 0) {
                codecFail(c, CODEC_DAMAGED);
                return 0;
            }
            s->fNewCode = code;
            s->fFirstChar = s->fStack[count - 1];
            s->fPending = count;
            s->fPhase = kDeliver;
            [[fallthrough]];
        }
        case kDeliver:
            while (s->fPending > 0) {
                if (c->fPutByte(c, s->fStack[s->fPending - 1], &c->fOut) != 0)
                    return -1;
                // Counted down only once the byte was accepted, so a refused byte is offered
                // again.
                --s->fPending;
            }
            if (s->fNextCode >= kEntries) {
                codecFail(c, CODEC_DAMAGED); // a stream resets long before this
                return 0;
            }
            // The new entry is the previous string plus the first byte of this one. It is added
            // after the whole string is out, so an interrupted delivery cannot add it twice, and
            // before fOldCode moves on.
            entry(s, s->fNextCode) = LzwEntry{s->fOldCode, s->fFirstChar};
            ++s->fNextCode;
            s->fOldCode = s->fNewCode;
            s->fPhase = kRead;
            break;
        default:
            codecFail(c, CODEC_DAMAGED);
            return 0;
        }
    }
}

void lzwFree(CodecContext* c)
{
    if (LzwState* s = c->fLzw) {
        memFree(s->fStack);
        for (LzwEntry* bank : s->fBanks)
            memFree(bank);
        memFree(s);
    }
    c->fLzw = nullptr;
}
