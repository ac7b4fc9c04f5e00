/*
 * Decodes a bit stream of literals and window matches into bytes, each handed to codecPutByte and
 * then stored in a circular window that later matches copy from. The decoding state lives in the
 * context's LzssState, so a run that stops on a full buffer goes on at the same byte in the next
 * run. lzssDecodeInit must succeed before a run, and lzssFree releases what it allocated.
 */
#include "base/codecs/alzss.h"

#include "base/codecs/codec.h"
#include "base/errors/berror.h"

#include <cstring>

namespace {
const int32_t kWindowMask = 0x7FF;
}

int32_t lzssDecodeInit(CodecContext* c)
{
    auto* s = static_cast<LzssState*>(memAlloc(sizeof(LzssState)));
    if (!s)
        return CODEC_NOMEMORY;
    std::memset(s, 0, sizeof *s);
    // Attached before the window is allocated, so that lzssFree finds the state and releases it if
    // that allocation fails.
    c->fLzss = s;
    s->fPosition = 1;
    s->fWindow = static_cast<unsigned char*>(memAlloc(kWindowMask + 1));
    if (!s->fWindow)
        return CODEC_NOMEMORY;
    std::memset(s->fWindow, 0, kWindowMask + 1);
    return 0;
}

int32_t lzssDecodeRun(CodecContext* c)
{
    LzssState* s = c->fLzss;
    // Delivers one byte and writes it to the window; false when the buffer is full, the
    // byte then waiting for the next run.
    auto deliver = [&](int32_t byte, int32_t resume) {
        if (codecPutByte(c, byte) != 0) {
            s->fByte = byte;
            s->fResume = resume;
            return false;
        }
        // The window changes after the byte was accepted, so a byte that has to be tried again is
        // not stored twice.
        s->fWindow[s->fPosition] = static_cast<unsigned char>(byte);
        s->fPosition = (s->fPosition + 1) & kWindowMask;
        return true;
    };
    int32_t waiting = s->fResume;
    s->fResume = 0;
    if (waiting == 1 && !deliver(s->fByte, 1))
        return -1;
    // The waiting match byte goes out first. waiting stays 2, so the loop below skips reading a
    // new item and finishes the match.
    if (waiting == 2) {
        if (!deliver(s->fByte, 2))
            return -1;
        ++s->fCopied;
    }
    for (;;) {
        if (waiting != 2) {
            int32_t flag = codecGetBit(c);
            if (c->fFailure)
                return 0;
            if (flag) {
                int32_t byte = codecGetBits(c, 8);
                if (c->fFailure)
                    return 0;
                if (!deliver(byte, 1))
                    return -1;
                continue;
            }
            // Position 0 ends the stream. An exhausted input also reads as 0 here, so data may
            // stop right after the flag.
            int32_t position = codecGetBits(c, 11);
            if (c->fFailure || position == 0)
                return 0;
            int32_t length = codecGetBits(c, 3);
            if (c->fFailure)
                return 0;
            s->fMatchPos = position;
            // With the inclusive test below, a length field of 3 gives fMatchLen 4 and copies 5
            // bytes, fCopied 0 to 4.
            s->fMatchLen = length + 1;
            s->fCopied = 0;
        }
        waiting = 0;
        // A match may overlap the bytes it writes: each byte is read just before it is written.
        while (s->fCopied <= s->fMatchLen) {
            // The mask wraps the read: position 2046 with fCopied 3 reads index 1.
            int32_t byte = s->fWindow[(s->fMatchPos + s->fCopied) & kWindowMask];
            if (!deliver(byte, 2))
                return -1;
            ++s->fCopied;
        }
    }
}

void lzssFree(CodecContext* c)
{
    if (LzssState* s = c->fLzss) {
        memFree(s->fWindow);
        memFree(s);
    }
    c->fLzss = nullptr;
}
