#include "base/codecs/pngstub.h"

#include "base/codecs/codec.h"
#include "base/errors/berror.h"
#include "base/files/accessor.h"
#include "base/files/jqfile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

struct PngState
{
    png_structp fRead;
    png_infop fInfo;
    png_infop fEndInfo;
    png_bytep fRow;    // one row, or the whole image of an interlaced file
    uint32_t fRowSize; // bytes of one row
    uint32_t fRows;    // rows delivered
    uint32_t fHeight;
    bool fInterlaced;
    CodecContext* fContext;
    jmp_buf fJump; // where a libpng error returns to
};

namespace {

// The most libpng takes at once: a chunk is read whole before its checksum, so a length
// from a damaged file must not take gigabytes first; rows of 8 million pixels of 64 bits
// still fit. Image data are streamed, and the whole interlaced image is not taken here.
constexpr png_alloc_size_t kMaxLibpngBlock = png_alloc_size_t{64} << 20;

// libpng's errors never return to it: the decoding is abandoned with a code.
void onError(png_structp png, png_const_charp message)
{
    auto* s = static_cast<PngState*>(png_get_error_ptr(png));
    char text[kJQErrorLocationSize];
    std::snprintf(text, sizeof text, "libpng error: %s", message ? message : "");
    JQ_SetErrorLocation(text);
    bool memory = message && (std::strstr(message, "memory") || std::strstr(message, "Memory"));
    codecFail(s->fContext, memory ? CODEC_NOMEMORY : CODEC_DAMAGED);
    std::longjmp(s->fJump, 1);
}

void onWarning(png_structp, png_const_charp) {}

png_voidp onAlloc(png_structp, png_alloc_size_t size)
{
    return size > kMaxLibpngBlock ? nullptr : memAlloc(static_cast<int32_t>(size));
}

void onFree(png_structp, png_voidp block)
{
    memFree(block);
}

void onRead(png_structp png, png_bytep data, png_size_t length)
{
    auto* s = static_cast<PngState*>(png_get_io_ptr(png));
    CodecContext* c = s->fContext;
    if (c->fMode == 4) {
        for (png_size_t i = 0; i < length; ++i) {
            int32_t byte = c->fGetByte(c);
            if (byte < 0)
                png_error(png, "Read Error");
            data[i] = static_cast<png_byte>(byte);
        }
        return;
    }
    auto* file = static_cast<JQF_File*>(c->fIn.fStream);
    if (length > 0x7FFFFFFF ||
        file->fOps->read(file, data, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
        png_error(png, "Read Error");
}

uint32_t strideOf(const PngState* s)
{
    return (s->fRowSize + 3) & ~3u;
}

// Reads the rows of every pass of an interlaced image into one block, once.
void readWholeImage(PngState* s)
{
    int passes = png_set_interlace_handling(s->fRead);
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < s->fHeight; ++y)
            png_read_row(s->fRead, s->fRow + static_cast<size_t>(y) * s->fRowSize, nullptr);
}

const png_byte* nextRow(PngState* s)
{
    if (s->fInterlaced)
        return s->fRow + static_cast<size_t>(s->fRows) * s->fRowSize;
    png_read_row(s->fRead, s->fRow, nullptr);
    return s->fRow;
}

} // namespace

int32_t pngDecodeInit(CodecContext* c)
{
    auto* s = static_cast<PngState*>(memAlloc(sizeof(PngState)));
    if (!s)
        return CODEC_NOMEMORY;
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    s->fContext = c;
    c->fPng = s;
    s->fRead =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, s, onError, onWarning, nullptr, onAlloc, onFree);
    if (!s->fRead)
        return CODEC_NOMEMORY;
    if (setjmp(s->fJump))
        return c->fFailure;
    s->fInfo = png_create_info_struct(s->fRead);
    s->fEndInfo = png_create_info_struct(s->fRead);
    png_set_read_fn(s->fRead, s, onRead);
    png_read_info(s->fRead, s->fInfo);
    uint32_t width = png_get_image_width(s->fRead, s->fInfo);
    s->fHeight = png_get_image_height(s->fRead, s->fInfo);
    uint32_t bits = png_get_bit_depth(s->fRead, s->fInfo) * png_get_channels(s->fRead, s->fInfo);
    uint64_t rowSize = (static_cast<uint64_t>(width) * bits + 7) / 8;
    s->fInterlaced = png_get_interlace_type(s->fRead, s->fInfo) != PNG_INTERLACE_NONE;
    uint64_t block = s->fInterlaced ? rowSize * s->fHeight : rowSize;
    if (rowSize == 0 || block > 0x7FFFFFF0u)
        png_error(s->fRead, "image too large");
    // Deflate expands at most 1032 times: a whole image its data cannot fill is a damaged
    // header, refused before the block for it is taken.
    constexpr uint64_t kDeflateRatio = 1032;
    if (s->fInterlaced && c->fIn.fSize != 0 && block > kDeflateRatio * c->fIn.fSize + 65536)
        png_error(s->fRead, "image larger than its data");
    s->fRowSize = static_cast<uint32_t>(rowSize);
    s->fRow = static_cast<png_bytep>(memAlloc(static_cast<int32_t>(block)));
    if (!s->fRow)
        png_error(s->fRead, "Out of Memory");
    std::memset(s->fRow, 0, static_cast<size_t>(block));
    if (s->fInterlaced)
        readWholeImage(s);
    return 0;
}

int32_t pngDecodeRun(CodecContext* c)
{
    PngState* s = c->fPng;
    if (setjmp(s->fJump))
        return 0;
    uint32_t stride = strideOf(s);
    if (c->fMode == 1) {
        while (s->fRows < s->fHeight) {
            const png_byte* row = nextRow(s);
            for (uint32_t i = 0; i < stride; ++i)
                if (c->fPutByte(c, i < s->fRowSize ? row[i] : 0, &c->fOut) != 0)
                    return 0; // a failed write, already recorded
            ++s->fRows;
        }
        return 0;
    }
    CodecBuffer& out = c->fOut;
    if (out.fSize < stride) {
        codecFail(c, CODEC_BADSTATE); // a buffer that cannot hold one row would never fill
        return 0;
    }
    auto* buffer = static_cast<unsigned char*>(out.fStream);
    while (s->fRows < s->fHeight && out.fSize - out.fPos >= stride) {
        std::memcpy(buffer + out.fPos, nextRow(s), s->fRowSize);
        out.fPos += stride;
        ++s->fRows;
    }
    if (s->fRows < s->fHeight) {
        c->fFull = 1;
        return CODEC_MORE;
    }
    return 0;
}

void pngFree(CodecContext* c)
{
    if (PngState* s = c->fPng) {
        if (s->fRead)
            png_destroy_read_struct(&s->fRead, s->fInfo ? &s->fInfo : nullptr,
                                    s->fEndInfo ? &s->fEndInfo : nullptr);
        memFree(s->fRow);
        memFree(s);
    }
    c->fPng = nullptr;
}
