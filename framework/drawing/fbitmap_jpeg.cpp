// JPEG pictures: the decoder's output presented as the header, colour table and
// bottom-up rows of a packed bitmap.
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "framework/drawing/fbitmap.h"
#include "framework/drawing/fdraw_internal.h"
#include "framework/drawing/jmemjq.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>

namespace {

// The size of the input buffer held inside AJpegDecoder, and so the most that fillInput asks of
// the file at once.
constexpr int32_t kSourceBuffer = 4096;
// More scans than any encoder makes: a file with more would only cost time.
constexpr int kMaxScans = 500;
// Pictures larger than this are refused as damaged.
constexpr int64_t kMaxJpegPixels = int64_t{1} << 26;

// The memory back end of the decoder is the system's own, never the library's.
[[gnu::used]] void (*const kBackingStore)(j_common_ptr, backing_store_ptr, long) = jpeg_open_backing_store;

// Stores the value low byte first, as a bitmap header needs it: 40 becomes 28 00 00 00 in hex.
void putLe32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

} // namespace

HPALETTE (*gCurrentPaletteHook)() = nullptr;

// The state of one JPEG decoding, made by startJpeg and released by endJpeg. It must stay at one
// address while in use, because the library keeps pointers to its error, source and progress
// members, and the callbacks find their way back from those pointers to the whole struct.
struct AJpegDecoder
{
    jpeg_decompress_struct info;
    struct Error
    {
        // Must stay the first member: errorExit casts the library's pointer to it into a pointer
        // to Error.
        jpeg_error_mgr pub;
        // Set anew by JPEG_STEP before each library call; a jump is valid only while the function
        // that set it is still running.
        jmp_buf jump;
    } error;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    // Borrowed from the reader's fFile; endJpeg does not close it.
    JQF_File* file;
    int32_t remaining; // bytes of the picture's range not yet read
    bool readAny;
    // Tells endJpeg whether there is a library object to destroy.
    bool created;
    bool started;
    // One decoded row in the library's own sample order, before it is rearranged for the bitmap.
    uint8_t* row;
    // For CMYK this counts four bytes a pixel, although the bitmap's rows then take three.
    int32_t rowBytes;    // output width × components
    int32_t paddedBytes; // rounded up to a multiple of 4
    int32_t colorCount;  // 256 or 0
    int32_t bitCount;    // 8 or 24
    uint8_t buffer[kSourceBuffer];
};

namespace {

AJpegDecoder* decoderOf(j_decompress_ptr info)
{
    return reinterpret_cast<AJpegDecoder*>(reinterpret_cast<uint8_t*>(info) - offsetof(AJpegDecoder, info));
}

// The library's messages go to the log, never to the console.
void outputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    tracePrintf(1, "#JPEG: %s\n", text);
}

// Never returns to the library: the reader gets control back where it called it.
void errorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<AJpegDecoder::Error*>(info->err)->jump, 1);
}

// The library calls this as its progress monitor while it works through the input. Its error
// leaves through errorExit, so a file with endless scans ends like any other failed step.
void checkScans(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        ERREXIT1(info, JERR_BAD_SCAN_SCRIPT, kMaxScans);
}

// Nothing to prepare: startJpeg has zeroed the source, so its buffer counts as empty and the first
// demand for data goes to fillInput.
void initSource(j_decompress_ptr) {}

// Refills the buffer from the file without passing the end of the picture's byte range, which may
// lie inside a larger file. It always hands over at least two bytes or leaves by an error, so the
// library never has to suspend.
boolean fillInput(j_decompress_ptr info)
{
    AJpegDecoder* d = decoderOf(info);
    int32_t n = d->remaining > kSourceBuffer ? kSourceBuffer : d->remaining;
    if (n > 0)
        n = d->file->fOps->read(d->file, d->buffer, n);
    if (n <= 0) {
        if (!d->readAny)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // A file cut short ends as if the picture ended there.
        WARNMS(info, JWRN_JPEG_EOF);
        // A made-up end-of-image marker lets the library finish with the rows it has; clearing
        // remaining keeps later calls from reading the file again.
        d->buffer[0] = 0xFF;
        d->buffer[1] = JPEG_EOI;
        n = 2;
        d->remaining = 0;
    } else {
        d->remaining -= n;
        d->readAny = true;
    }
    info->src->next_input_byte = d->buffer;
    info->src->bytes_in_buffer = static_cast<size_t>(n);
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    // A skip may span several buffers. With 10 bytes left and 5000 to skip, 4990 remain after the
    // first round and 894 after a full buffer of 4096; those are then stepped over in the third.
    while (count > static_cast<long>(info->src->bytes_in_buffer)) {
        count -= static_cast<long>(info->src->bytes_in_buffer);
        fillInput(info);
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= static_cast<size_t>(count);
}

void termSource(j_decompress_ptr) {}

} // namespace

// Runs one step of the library; its error exit comes back here, and the reader ends the
// decoding with an error its caller can report.
#define JPEG_STEP(d, step)                                                                                   \
    do {                                                                                                     \
        if (setjmp((d)->error.jump) == 0) {                                                                  \
            step;                                                                                            \
        } else {                                                                                             \
            failJpeg();                                                                                      \
        }                                                                                                    \
    } while (0)

namespace {

// Callers run endJpeg first, since control does not come back from here.
[[noreturn]] void raiseJpegError()
{
    traceSetErrorText("Error in JPEG Library");
    fdraw::refuse("jerror", 81, "Error in JPEG Library");
}

} // namespace

// Reads the JPEG header and settles depth, colours and row size, but decodes no rows. The output
// settings must be made between jpeg_read_header and jpeg_start_decompress. Each failure path
// calls endJpeg before raising its error.
void ADibFileReader::startJpeg()
{
    auto* d = new (std::nothrow) AJpegDecoder;
    checkAlloc(d, kFbitmapUnit, __LINE__);
    // The zeroes let endJpeg run after a failure at any later step: created and started are false
    // and row is null.
    std::memset(static_cast<void*>(d), 0, sizeof *d);
    fJpeg = d;
    auto failJpeg = [this]() {
        endJpeg();
        raiseJpegError();
    };
    d->info.err = jpeg_std_error(&d->error.pub);
    d->error.pub.error_exit = errorExit;
    d->error.pub.output_message = outputMessage;
    d->file = fFile.file();
    // What is left of the range from the current file position: with a start of 1000, a length of
    // 5000 and the position at 1002, 4998 bytes.
    d->remaining = fLength - (fFile.file()->fOps->tell(fFile.file()) - fStart);
    JPEG_STEP(d, jpeg_CreateDecompress(&d->info, JPEG_LIB_VERSION, sizeof d->info));
    d->created = true;
    d->source.init_source = initSource;
    d->source.fill_input_buffer = fillInput;
    d->source.skip_input_data = skipInput;
    d->source.resync_to_restart = jpeg_resync_to_restart;
    d->source.term_source = termSource;
    d->info.src = &d->source;
    d->progress.progress_monitor = checkScans;
    d->info.progress = &d->progress;
    // TRUE makes a file that holds only tables, without a picture, an error.
    JPEG_STEP(d, jpeg_read_header(&d->info, TRUE));

    jpeg_decompress_struct& info = d->info;
    // The choices are tried in order: an available application palette wins over the fast colours,
    // and those win over the 256-colour quantising. Without a palette the other flags still count.
    HPALETTE application = (fFlags & kAppPalette) && gCurrentPaletteHook ? gCurrentPaletteHook() : nullptr;
    if (application) {
        PALETTEENTRY entries[256]{};
        const UINT n = GetPaletteEntries(application, 0, 256, entries);
        JSAMPARRAY map = nullptr;
        // The map lies in the library's image pool, so it is released with the decoder and must
        // not be freed here. It has one row for each component, indexed by colour.
        JPEG_STEP(
            d, map = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, 256, 3));
        for (UINT i = 0; i < n; ++i) {
            map[0][i] = entries[i].peRed;
            map[1][i] = entries[i].peGreen;
            map[2][i] = entries[i].peBlue;
        }
        // A colour map supplied before the start makes the library match pixels to it instead of
        // choosing its own colours.
        info.colormap = map;
        info.actual_number_of_colors = static_cast<int>(n);
        info.quantize_colors = TRUE;
    } else if (fFlags & kFastColors) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 216;
        info.dither_mode = JDITHER_ORDERED;
        info.two_pass_quantize = FALSE;
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
    } else if (fFlags & kQuantize) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 256;
    }
    switch (info.out_color_space) {
    case JCS_RGB:
        d->bitCount = info.quantize_colors ? 8 : 24;
        // The table keeps 256 entries even when fewer colours are in use; readJpeg leaves the rest
        // black.
        d->colorCount = info.quantize_colors ? 256 : 0;
        break;
    case JCS_CMYK:
        // Quantising works on three components: the four are turned into RGB here.
        info.quantize_colors = FALSE;
        d->bitCount = 24;
        d->colorCount = 0;
        break;
    case JCS_GRAYSCALE:
        d->bitCount = 8;
        d->colorCount = 256;
        break;
    default:
        endJpeg();
        refuse(__LINE__);
    }
    // Fills in the output size and output_components, which depend on the settings above and are
    // needed before decoding starts.
    JPEG_STEP(d, jpeg_calc_output_dimensions(&info));
    if (info.output_width == 0 || info.output_height == 0 ||
        int64_t{info.output_width} * info.output_height > kMaxJpegPixels) {
        endJpeg();
        refuse(__LINE__);
    }
    // The pixel limit has been checked by now, so this product stays well within 32 bits.
    d->rowBytes = static_cast<int32_t>(info.output_width) * info.output_components;
    // A row of 5 pixels at 24 bits has 15 bytes and is rounded up to 16.
    d->paddedBytes = (d->rowBytes + 3) & ~3;
    d->row = static_cast<uint8_t*>(memAlloc(static_cast<size_t>(d->paddedBytes)));
    if (!d->row) {
        endJpeg();
        checkAlloc(nullptr, kFbitmapUnit, __LINE__);
    }
}

// Safe to call repeatedly: both the colour table and the rows ask for it, and only the first call
// starts the library. That call may take long, as two-pass quantising and multi-scan files are
// worked through here.
void ADibFileReader::startJpegDecoding()
{
    AJpegDecoder* d = fJpeg;
    if (d->started)
        return;
    auto failJpeg = [this]() {
        endJpeg();
        raiseJpegError();
    };
    JPEG_STEP(d, jpeg_start_decompress(&d->info));
    d->started = true;
}

void ADibFileReader::endJpeg()
{
    AJpegDecoder* d = fJpeg;
    if (!d)
        return;
    // Cleared first, so that a second call finds nothing to release.
    fJpeg = nullptr;
    if (d->created) {
        // Finishing is only for a picture read to its end: one abandoned half way would
        // make the library complain of missing data.
        if (d->started && d->info.output_scanline >= d->info.output_height && setjmp(d->error.jump) == 0)
            jpeg_finish_decompress(&d->info);
        // An error while finishing jumps back to the setjmp above and falls through to here, so
        // the library's memory is released either way.
        jpeg_destroy_decompress(&d->info);
    }
    memFree(d->row);
    delete d;
}

// Answers a read according to the reader's state, which the caller must have advanced. Header
// reads keep no position: each one is served from a header built afresh.
void ADibFileReader::readJpeg(uint8_t* buffer, int32_t length)
{
    AJpegDecoder* d = fJpeg;
    if (state == kAtHeader) {
        uint8_t header[40] = {};
        putLe32(header, 40);
        putLe32(header + 4, d->info.output_width);
        // A positive height declares bottom-up rows, which is the order readJpegRows produces.
        putLe32(header + 8, d->info.output_height);
        header[12] = 1;
        header[14] = static_cast<uint8_t>(d->bitCount);
        // Unit 2 is dots per centimetre, while the header wants dots per metre: 118 becomes 11800.
        // For other units the resolution stays zero.
        if (d->info.density_unit == 2) {
            putLe32(header + 24, d->info.X_density * 100u);
            putLe32(header + 28, d->info.Y_density * 100u);
        }
        putLe32(header + 32, static_cast<uint32_t>(d->colorCount));
        // A request for 36 bytes is for the header without its leading size field.
        if (length == 36) {
            std::memcpy(buffer, header + 4, 36);
            return;
        }
        const int32_t n = length < 40 ? length : 40;
        std::memcpy(buffer, header, static_cast<size_t>(n));
        // A longer request goes on into the colour table, which must then fit in what is left of
        // the buffer.
        if (length <= 40)
            return;
        buffer += 40;
        length -= 40;
    } else if (state == kAtPixels) {
        startJpegDecoding();
        readJpegRows(buffer, length);
        return;
    } else if (state != kAtColorTable) {
        assertFailed(kFbitmapUnit, __LINE__);
    }
    // A quantised picture's colour map comes from the decoding.
    startJpegDecoding();
    // The colour table: the decoder's colour map, or the grey ramp.
    if (length < 4 * d->colorCount)
        assertFailed(kFbitmapUnit, __LINE__);
    std::memset(buffer, 0, static_cast<size_t>(4 * d->colorCount));
    const jpeg_decompress_struct& info = d->info;
    if (info.quantize_colors && info.colormap) {
        if (info.actual_number_of_colors > d->colorCount)
            assertFailed(kFbitmapUnit, __LINE__);
        for (int i = 0; i < info.actual_number_of_colors; ++i) {
            uint8_t* q = buffer + 4 * i;
            if (info.out_color_components == 3) {
                // Table entries are stored blue, green, red and a zero byte, while the map's rows
                // run red, green, blue.
                q[0] = info.colormap[2][i];
                q[1] = info.colormap[1][i];
                q[2] = info.colormap[0][i];
            } else {
                q[0] = q[1] = q[2] = info.colormap[0][i];
            }
        }
    } else {
        for (int32_t i = 0; i < d->colorCount; ++i)
            buffer[4 * i] = buffer[4 * i + 1] = buffer[4 * i + 2] = static_cast<uint8_t>(i);
    }
}

// The library delivers rows from the top, so the buffer is filled from its end backwards: with a
// stride of 16 and a length of 48, at offsets 32, 16 and 0. The whole picture comes out bottom-up
// only when one call asks for all its rows.
void ADibFileReader::readJpegRows(uint8_t* buffer, int32_t length)
{
    AJpegDecoder* d = fJpeg;
    const int32_t stride = rowBytes();
    auto failJpeg = [this]() {
        endJpeg();
        raiseJpegError();
    };
    jpeg_decompress_struct& info = d->info;
    // An Adobe file stores its inks inverted.
    const bool inverted = info.saw_Adobe_marker;
    for (int64_t at = int64_t{length} - stride; at >= 0 && info.output_scanline < info.output_height;
         at -= stride) {
        JSAMPROW rows[1] = {d->row};
        JPEG_STEP(d, jpeg_read_scanlines(&info, rows, 1));
        uint8_t* out = buffer + at;
        const uint32_t width = info.output_width;
        if (d->bitCount == 8) {
            std::memcpy(out, d->row, width);
        } else if (info.out_color_space == JCS_CMYK) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* p = d->row + 4 * x;
                // Both k and ink are brought to the inverted sense, where 255 means no ink, so
                // their product gives the light that remains.
                const uint32_t k = inverted ? p[3] : 255u - p[3];
                for (int c = 0; c < 3; ++c) {
                    const uint32_t ink = inverted ? p[c] : 255u - p[c];
                    // Adding 127 rounds to the nearest value: 200 and 128 give 25727 / 255, so
                    // 100. Cyan governs red, which goes last in the pixel's three bytes.
                    out[3 * x + 2 - c] = static_cast<uint8_t>((ink * k + 127) / 255);
                }
            }
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                out[3 * x] = d->row[3 * x + 2];
                out[3 * x + 1] = d->row[3 * x + 1];
                out[3 * x + 2] = d->row[3 * x];
            }
        }
        const int32_t used = static_cast<int32_t>(width) * (d->bitCount / 8);
        // Clears the padding, so no leftover memory gets into the bitmap.
        std::memset(out + used, 0, static_cast<size_t>(stride - used));
    }
}
