/*
 * Drives the decoders from file or memory input to file or memory output. An entry point fills the
 * context with byte functions and buffers, codecSelect adds the method's init, run and free
 * functions, and the run then pulls bits and pushes bytes through the context. Failures gather in
 * fFailure, which is checked after the run. A decode into memory may stop with CODEC_MORE and
 * keeps its state until a continue call finishes it, while other outcomes of a started decoding
 * release everything and leave the context idle but for its method.
 */
#include "base/codecs/codec.h"

#include "base/codecs/aarith.h"
#include "base/codecs/alzss.h"
#include "base/codecs/alzw15.h"
#include "base/codecs/pngstub.h"
#include "base/files/jqfile.h"

#include <bit>
#include <cstring>

namespace {

// --------------------------------------------------------------------- input

int32_t fileGetByte(CodecContext* c)
{
    CodecBuffer& in = c->fIn;
    if (in.fPos >= in.fSize)
        return -1;
    // Counted before the read, so fPos measures the bytes asked of the file against the size given
    // by the caller, and reading stops there even if the file is longer.
    ++in.fPos;
    auto* file = static_cast<JQF_File*>(in.fStream);
    int32_t byte = file->fOps->getChar(file);
    if (byte < 0)
        codecFail(c, CODEC_DAMAGED); // the file ends before the size it was said to have
    return byte;
}

int32_t memoryGetByte(CodecContext* c)
{
    CodecBuffer& in = c->fIn;
    if (in.fPos >= in.fSize)
        return -3;
    return static_cast<const unsigned char*>(in.fStream)[in.fPos++];
}

int32_t getBit(CodecContext* c)
{
    CodecBuffer& in = c->fIn;
    // A mask of 0x80 means that no bit of fRack is waiting, so a new byte is needed. setBuffer
    // starts in this state, and the wrap below returns to it after the eighth bit.
    if (in.fMask == 0x80) {
        int32_t byte = c->fGetByte(c);
        if (byte < 0) {
            // Past the end of the input: only damaged data ask for more bits.
            codecFail(c, CODEC_DAMAGED);
            return 0;
        }
        in.fRack = byte;
    }
    int32_t bit = (in.fRack & in.fMask) ? 1 : 0;
    in.fMask >>= 1;
    if (in.fMask == 0)
        in.fMask = 0x80;
    return bit;
}

// What reading bits from an exhausted input gives: the method's end code, so that a
// stream whose last byte was already taken ends normally.
int32_t endCode(CodecContext* c)
{
    switch (c->fMethod) {
    case CODEC_LZW:
        return 256;
    case CODEC_LZSS:
        return 0;
    default:
        return -1;
    }
}

// The next n bits, most significant first, taken from the current byte as far as it goes
// and then byte by byte: the same bits, and the same failure, as n calls of getBit.
int32_t getBits(CodecContext* c, int32_t n)
{
    CodecBuffer& in = c->fIn;
    // Tests the bytes taken before the first bit is read. If the input runs out in the middle of a
    // value, the failure below applies instead.
    if (in.fPos >= in.fSize)
        return endCode(c);
    int32_t value = 0;
    while (n > 0 && !c->fFailure) {
        if (in.fMask == 0x80) {
            int32_t byte = c->fGetByte(c);
            if (byte < 0) {
                codecFail(c, CODEC_DAMAGED);
                // The missing bit counts as 0, which is what getBit returns when it fails.
                return value << 1;
            }
            in.fRack = byte;
        }
        // Example: fMask 0x10 leaves 5 bits. Reading 11 takes those 5, then the top 6 of the next
        // byte (shifted right by 2), and leaves fMask at 0x02, with 2 bits to go.
        int32_t left = std::countr_zero(static_cast<uint32_t>(in.fMask)) + 1; // bits of fRack not yet used
        int32_t take = n < left ? n : left;
        value = (value << take) | ((in.fRack >> (left - take)) & ((1 << take) - 1));
        n -= take;
        in.fMask = static_cast<uint8_t>(take == left ? 0x80 : in.fMask >> take);
    }
    return value;
}

// --------------------------------------------------------------------- output

int32_t filePutByte(CodecContext* c, int32_t byte, CodecBuffer* out)
{
    // fMark counts the bytes written. Past fSize - fOffset bytes are dropped but still reported as
    // accepted, so the decoder runs on to its end code: with size 100 and offset 40, 60 bytes
    // reach the file.
    if (out->fMark + c->fOffset < c->fSize) {
        auto* file = static_cast<JQF_File*>(out->fStream);
        if (file->fOps->putChar(byte, file) < 0) {
            codecFail(c, CODEC_CLOSEFAIL);
            return -1;
        }
        ++out->fMark;
    }
    return 0;
}

int32_t memoryPutByte(CodecContext* c, int32_t byte, CodecBuffer* out)
{
    if (out->fPos < out->fSize) {
        static_cast<unsigned char*>(out->fStream)[out->fPos++] = static_cast<unsigned char>(byte);
        return 0;
    }
    // fMark holds the bytes of earlier runs and fPos those of this one. With fSize 100, fOffset 0
    // and a buffer of 60, byte 61 finds 60 < 100 and asks for another buffer; after a second
    // buffer of 40 the sum is 100 and further bytes are dropped. The 64-bit sum cannot overflow.
    if (static_cast<int64_t>(out->fMark) + out->fPos + c->fOffset < c->fSize) {
        c->fFull = 1;
        return -3;
    }
    return 0; // past what the caller expects: decoded and dropped
}

// Leaves fMark alone: a new output sets it to 0, and continueMemory relies on it surviving the
// change of buffer.
void setBuffer(CodecBuffer& b, void* stream, uint32_t size, bool borrowed)
{
    b.fStream = stream;
    b.fPos = 0;
    b.fSize = size;
    b.fLimit = size - 1;
    b.fRack = 0;
    b.fMask = 0x80;
    b.fBorrowed = borrowed ? 1 : 0;
}

int32_t codecOpenInput(CodecContext* c, JQF_File* file, const JQF_FileSpec* spec, int32_t size)
{
    // A spec takes precedence over a file passed in. A file opened here belongs to the context and
    // is released on close; one passed in is borrowed and stays open.
    bool owned = spec != nullptr;
    if (owned) {
        file = JQF_Open(spec, "rb");
        if (!file)
            return CODEC_BADSTATE;
    }
    if (!file)
        return CODEC_BADSTATE;
    setBuffer(c->fIn, file, static_cast<uint32_t>(size), !owned);
    return 0;
}

int32_t codecOpenOutput(CodecContext* c, JQF_File* file, const JQF_FileSpec* spec)
{
    bool owned = spec != nullptr;
    if (owned)
        file = JQF_Open(spec, "wb");
    if (!file)
        return CODEC_BADSTATE;
    // The size of 0 does not limit file output, as filePutByte goes by fMark, fOffset and fSize.
    setBuffer(c->fOut, file, 0, !owned);
    c->fOut.fMark = 0;
    return 0;
}

void codecCloseInput(CodecContext* c)
{
    // In mode 4 the stream is the caller's memory, not a file. Clearing the buffer afterwards
    // makes a second close harmless.
    if (c->fIn.fStream && !c->fIn.fBorrowed && c->fMode != 4)
        JQF_ReleaseFile(static_cast<JQF_File*>(c->fIn.fStream));
    std::memset(&c->fIn, 0, sizeof c->fIn);
}

int32_t codecCloseOutput(CodecContext* c)
{
    auto* file = static_cast<JQF_File*>(c->fOut.fStream);
    int32_t code = 0;
    if (file) {
        // A borrowed file is flushed too. A failed flush does not stop the release, and either
        // failure gives CODEC_CLOSEFAIL.
        if (JQF_Flush(file) != 0)
            code = CODEC_CLOSEFAIL;
        if (!c->fOut.fBorrowed && JQF_ReleaseFile(file) != 0)
            code = CODEC_CLOSEFAIL;
    }
    std::memset(&c->fOut, 0, sizeof c->fOut);
    return code;
}

void releaseModel(CodecContext* c)
{
    if (c->fFreeModel)
        c->fFreeModel(c);
}

// Everything but the method goes; the context is idle again.
void clearContext(CodecContext* c)
{
    // The method survives, so the context can start again without codecSetMethod. fMode becomes 0,
    // which makes continueMemory refuse until a new start.
    uint8_t method = c->fMethod;
    std::memset(c, 0, sizeof *c);
    c->fMethod = method;
}

// Ends a decoding that failed: everything is released and the failure returned.
int32_t abandon(CodecContext* c, int32_t code)
{
    // The model goes first, since clearContext wipes both fFreeModel and the pointers it releases
    // through. Outside mode 1 the output is the caller's buffer and must not be closed as a file.
    releaseModel(c);
    codecCloseInput(c);
    if (c->fMode == 1)
        codecCloseOutput(c);
    clearContext(c);
    return code;
}

// The set-up of a start: 0, or the code that refuses it (with nothing left behind).
int32_t setUp(CodecContext* c)
{
    // A method that codecSelect does not know leaves these null and is refused here, before any
    // model is allocated.
    if (!c->fRun || !c->fInitModel) {
        codecCloseInput(c);
        if (c->fMode == 1)
            codecCloseOutput(c);
        clearContext(c);
        return CODEC_BADSTATE;
    }
    c->fFailure = 0;
    int32_t code = c->fInitModel(c);
    // An init may fail halfway with part of its state attached to the context, so abandon runs the
    // free function here as well.
    if (code != 0)
        return abandon(c, code);
    return 0;
}

// After a run into memory: a full buffer keeps the decoding; otherwise it finishes.
int32_t afterMemoryRun(CodecContext* c, int32_t* count)
{
    // Failure is tested before fFull, so a damaged stream cannot be continued. With CODEC_MORE the
    // count stays as it was, which is right because the buffer is full; at the end it becomes the
    // bytes of this last run, not the total.
    if (c->fFailure)
        return abandon(c, c->fFailure);
    if (c->fFull)
        return CODEC_MORE;
    *count = static_cast<int32_t>(c->fOut.fPos);
    releaseModel(c);
    codecCloseInput(c);
    clearContext(c);
    return CODEC_DONE;
}

int32_t startMemory(CodecContext* c, void* buffer, int32_t* count, int32_t size, int32_t offset)
{
    // The callers have already set up the input, so a refusal has to close it here.
    if (!buffer || !count || *count <= 0) {
        codecCloseInput(c);
        clearContext(c);
        return CODEC_BADSTATE;
    }
    c->fPutByte = memoryPutByte;
    c->fDirectOut = 1;
    setBuffer(c->fOut, buffer, static_cast<uint32_t>(*count), true);
    c->fOut.fMark = 0;
    c->fSize = size;
    c->fOffset = offset;
    c->fGetBit = getBit;
    c->fGetBits = getBits;
    codecSelect(c, 2);
    int32_t code = setUp(c);
    if (code != 0)
        return code;
    // The result is not needed: afterMemoryRun reads the outcome from fFailure and fFull. fMark
    // stays 0 during this first run and takes its bytes only afterwards, or memoryPutByte would
    // count them twice.
    c->fRun(c);
    c->fOut.fMark = static_cast<int32_t>(c->fOut.fPos);
    return afterMemoryRun(c, count);
}

int32_t continueMemory(CodecContext* c, int32_t mode, void* buffer, int32_t* count)
{
    // A refusal here releases nothing, so a decoding that waits can still be continued with valid
    // arguments.
    if (c->fMode != mode || !c->fRun || !buffer || !count || *count <= 0)
        return CODEC_BADSTATE;
    setBuffer(c->fOut, buffer, static_cast<uint32_t>(*count), true);
    // Left set, this would make afterMemoryRun report CODEC_MORE even after the stream had ended.
    // The input buffer is not touched, so reading goes on at the same bit.
    c->fFull = 0;
    int32_t mark = c->fOut.fMark;
    c->fRun(c);
    c->fOut.fMark = mark + static_cast<int32_t>(c->fOut.fPos);
    return afterMemoryRun(c, count);
}

} // namespace

void codecFail(CodecContext* c, int32_t code)
{
    // The first failure is kept; later ones, often its consequences, do not replace it.
    if (!c->fFailure)
        c->fFailure = code;
}

void codecSetMethod(CodecContext* c, uint8_t method)
{
    c->fMethod = method;
}

void codecSelect(CodecContext* c, int32_t direction)
{
    // The functions are cleared first, so an unknown method or direction 1 leaves none from an
    // earlier selection behind.
    c->fFull = 0;
    c->fInitModel = nullptr;
    c->fRun = nullptr;
    c->fFreeModel = nullptr;
    if (direction == 1)
        return; // the encoders live with the tools that write the data
    switch (c->fMethod) {
    case CODEC_LZW:
        c->fInitModel = lzwDecodeInit;
        c->fRun = lzwDecodeRun;
        c->fFreeModel = lzwFree;
        break;
    case CODEC_ARITH:
    case CODEC_ARITH_BIN:
        c->fInitModel = arithDecodeInit;
        c->fRun = arithDecodeRun;
        c->fFreeModel = arithFree;
        break;
    case CODEC_LZSS:
        c->fInitModel = lzssDecodeInit;
        c->fRun = lzssDecodeRun;
        c->fFreeModel = lzssFree;
        break;
    case CODEC_PNG:
        c->fInitModel = pngDecodeInit;
        c->fRun = pngDecodeRun;
        c->fFreeModel = pngFree;
        break;
    default:
        break;
    }
}

int32_t JQ_DFileFile(CodecContext* c, JQF_File* input, const JQF_FileSpec* inputSpec, int32_t inputSize,
                     JQF_File* output, const JQF_FileSpec* outputSpec, int32_t* count, int32_t size,
                     int32_t offset)
{
    if (!c || inputSize < 0)
        return CODEC_BADSTATE;
    c->fMode = 1;
    c->fDirectIn = 0;
    c->fGetByte = fileGetByte;
    c->fGetBit = getBit;
    c->fGetBits = getBits;
    c->fPutByte = filePutByte;
    c->fDirectOut = 0;
    codecSelect(c, 2);
    if (codecOpenInput(c, input, inputSpec, inputSize) != 0) {
        clearContext(c);
        return CODEC_BADSTATE;
    }
    // The input is open by now and would leak if it were not closed before the context is cleared.
    if (codecOpenOutput(c, output, outputSpec) != 0) {
        codecCloseInput(c);
        clearContext(c);
        return CODEC_BADSTATE;
    }
    c->fSize = size;
    c->fOffset = offset;
    int32_t code = setUp(c);
    if (code != 0)
        return code;
    // One run is enough: filePutByte writes, drops or fails, but does not ask for another buffer.
    int32_t run = c->fRun(c);
    // Read before the output is closed, which zeroes fMark. The caller also gets the count when
    // the decoding failed.
    if (count)
        *count = c->fOut.fMark;
    if (c->fFailure)
        return abandon(c, c->fFailure);
    releaseModel(c);
    codecCloseInput(c);
    // Closing can still fail when buffered bytes are flushed, so a decoding that went well may end
    // in CODEC_CLOSEFAIL.
    code = codecCloseOutput(c);
    clearContext(c);
    if (run != 0)
        return run;
    return code != 0 ? code : CODEC_DONE;
}

int32_t codecDecodeFileToMemory(CodecContext* c, JQF_File* input, const JQF_FileSpec* inputSpec,
                                int32_t inputSize, void* buffer, int32_t* count, int32_t size, int32_t offset)
{
    if (!c || inputSize < 0)
        return CODEC_BADSTATE;
    // Set before anything is opened, as closing and continuing depend on it:
    // codecContinueFileToMemory accepts mode 2 and no other.
    c->fMode = 2;
    c->fDirectIn = 0;
    c->fGetByte = fileGetByte;
    if (codecOpenInput(c, input, inputSpec, inputSize) != 0) {
        clearContext(c);
        return CODEC_BADSTATE;
    }
    return startMemory(c, buffer, count, size, offset);
}

int32_t codecContinueFileToMemory(CodecContext* c, void* buffer, int32_t* count)
{
    // continueMemory reads the context at once, so null is caught here.
    return c ? continueMemory(c, 2, buffer, count) : CODEC_BADSTATE;
}

int32_t codecDecodeMemory(CodecContext* c, const void* input, int32_t inputSize, void* buffer, int32_t* count,
                          int32_t size, int32_t offset)
{
    if (!c || !input || inputSize < 0)
        return CODEC_BADSTATE;
    c->fMode = 4;
    c->fGetByte = memoryGetByte;
    c->fDirectIn = 1;
    // The input is borrowed, not copied: it must stay valid and unchanged until the decoding ends,
    // including through later codecContinueMemory calls. The const is cast away to fit fStream,
    // but memoryGetByte just reads.
    setBuffer(c->fIn, const_cast<void*>(input), static_cast<uint32_t>(inputSize), true);
    return startMemory(c, buffer, count, size, offset);
}

int32_t codecContinueMemory(CodecContext* c, void* buffer, int32_t* count)
{
    return c ? continueMemory(c, 4, buffer, count) : CODEC_BADSTATE;
}
