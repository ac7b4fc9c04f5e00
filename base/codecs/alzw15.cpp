#include "base/codecs/alzw15.h"

#include "base/codecs/codec.h"
#include "base/errors/berror.h"
#include "base/files/accessor.h"

#include <cstring>

namespace {

const int32_t kBanks = 137;
const uint32_t kEntries = kBanks * 256; // 35072
const int32_t kStackSize = 35023;
const uint32_t kEnd = 256, kWiden = 257, kReset = 258, kFirstCode = 259;
const int32_t kMaxBits = 15;

enum Phase { kStart, kDeliverFirst, kRead, kDeliver };

LzwEntry& entry(LzwState* s, uint32_t code)
{
    return s->fDict[code >> 8][code & 0xFF];
}

uint32_t lengthOf(const LzwState* s, uint32_t code)
{
    return code > 255 ? s->fDict[0][code].fLength : 1;
}

// The entry the string just delivered defines: the previous string and its first byte.
void addEntry(LzwState* s)
{
    uint32_t length = lengthOf(s, s->fOldCode) + 1;
    entry(s, s->fNextCode) = LzwEntry{s->fOldCode, s->fFirstChar, static_cast<uint16_t>(length)};
    ++s->fNextCode;
    s->fOldCode = s->fNewCode;
}

// Writes the string of a code (the code being defined when it is the next one) straight
// into a memory buffer that has room for it, last byte first along the parent chain.
// False, with nothing written, when it does not fit; the stack path then takes it.
bool deliverDirect(CodecContext* c, LzwState* s, uint32_t code)
{
    uint32_t from = code < s->fNextCode ? code : s->fOldCode;
    uint32_t extra = code < s->fNextCode ? 0 : 1;
    uint32_t length = lengthOf(s, from) + extra;
    CodecBuffer& outBuffer = c->fOut;
    if (length >= static_cast<uint32_t>(kStackSize) || length > outBuffer.fSize - outBuffer.fPos)
        return false;
    unsigned char* out = static_cast<unsigned char*>(outBuffer.fStream) + outBuffer.fPos;
    if (extra)
        out[length - 1] = s->fFirstChar;
    const LzwEntry* entries = s->fDict[0];
    int32_t i = static_cast<int32_t>(length - extra) - 1;
    uint32_t at = from;
    while (at > 255 && i > 0) {
        out[i--] = entries[at].fChar;
        at = entries[at].fParent;
    }
    if (at > 255 || i != 0)
        return false; // a chain that disagrees with its length: the stack path judges it
    out[0] = static_cast<unsigned char>(at);
    outBuffer.fPos += length;
    s->fNewCode = code;
    s->fFirstChar = out[0];
    if (s->fNextCode >= kEntries) {
        codecFail(c, CODEC_DAMAGED); // a stream resets long before this
        return true;
    }
    addEntry(s);
    return true;
}

} // namespace

int32_t lzwDecodeInit(CodecContext* c)
{
    auto* s = static_cast<LzwState*>(memAlloc(sizeof(LzwState)));
    if (!s)
        return CODEC_NOMEMORY;
    std::memset(s, 0, sizeof *s);
    c->fLzw = s;
    s->fStack = static_cast<unsigned char*>(memAlloc(kStackSize));
    if (!s->fStack) {
        JQ_SetErrorLocation("decode_stack");
        return CODEC_NOMEMORY;
    }
    // The banks lie end to end in one block, so that a code finds its entry in one step.
    auto* entries = static_cast<LzwEntry*>(memAlloc(kEntries * sizeof(LzwEntry)));
    if (!entries) {
        JQ_SetErrorLocation("dict[i]");
        return CODEC_NOMEMORY;
    }
    std::memset(entries, 0, kEntries * sizeof(LzwEntry));
    for (int32_t i = 0; i < kBanks; ++i)
        s->fDict[i] = entries + i * 256;
    s->fPhase = kStart;
    return 0;
}

int32_t lzwDecodeString(LzwState* s, int32_t start, uint32_t code)
{
    int32_t count = start;
    const LzwEntry* entries = s->fDict[0];
    unsigned char* stack = s->fStack;
    while (code > 255) {
        if (count >= kStackSize - 1 || code >= kEntries)
            return -1;
        const LzwEntry& e = entries[code];
        stack[count++] = e.fChar;
        code = e.fParent;
    }
    stack[count++] = static_cast<unsigned char>(code);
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
            uint32_t code = static_cast<uint32_t>(codecGetBits(c, s->fCodeBits));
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
            if (codecPutByte(c, s->fFirstChar) != 0)
                return -1;
            s->fPhase = kRead;
            break;
        case kRead: {
            uint32_t code = static_cast<uint32_t>(codecGetBits(c, s->fCodeBits));
            if (c->fFailure || code == kEnd)
                return 0;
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
            if (code <= s->fNextCode && c->fDirectOut && deliverDirect(c, s, code)) {
                if (c->fFailure)
                    return 0;
                break;
            }
            int32_t count;
            if (code < s->fNextCode) {
                count = lzwDecodeString(s, 0, code);
            } else if (code == s->fNextCode) {
                // The code being defined right now: the previous string and its first byte.
                s->fStack[0] = s->fFirstChar;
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
            if (c->fDirectOut && s->fPending <= static_cast<int32_t>(c->fOut.fSize - c->fOut.fPos)) {
                // Room for the whole string: reversed straight into the buffer.
                auto* out = static_cast<unsigned char*>(c->fOut.fStream) + c->fOut.fPos;
                for (int32_t i = s->fPending; i > 0; --i)
                    *out++ = s->fStack[i - 1];
                c->fOut.fPos += static_cast<uint32_t>(s->fPending);
                s->fPending = 0;
            }
            while (s->fPending > 0) {
                if (codecPutByte(c, s->fStack[s->fPending - 1]) != 0)
                    return -1;
                --s->fPending;
            }
            if (s->fNextCode >= kEntries) {
                codecFail(c, CODEC_DAMAGED); // a stream resets long before this
                return 0;
            }
            addEntry(s);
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
        memFree(s->fDict[0]); // the block that holds every bank
        memFree(s);
    }
    c->fLzw = nullptr;
}
