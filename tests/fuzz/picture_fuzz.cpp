// Pictures of data files, read as the picture cache reads them (the packed bitmap, its
// palette and a device bitmap for the screen): the first byte chooses the reader's flags
// (the JPEG reading and its colour reductions), the rest is the file. A picture read has
// the size its header gives, and the rows of a plain BMP file are the packed bitmap's
// rows as the file stores them. A JPEG read without colour reduction is, row for row,
// what the JPEG library gives of the same bytes read straight from memory (its RGB turned
// BGR, or its grey with the grey ramp), bottom row first.
#include "fuzz_support.h"

#include "base/files/bstream.h"
#include "framework/drawing/fbitmap.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel_memory.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

uint32_t littleEndian(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// The rows of an uncompressed BMP file with a 40-byte header, as stored: offset and length.
// Only where they follow the colour table: the reader reads on from the table, as the
// encyclopedia's pictures are written, whatever offset the file header gives.
bool plainBmpRows(const uint8_t* file, size_t size, size_t* offset, size_t* length)
{
    if (size < 54 || file[0] != 'B' || file[1] != 'M' || littleEndian(file + 14, 4) != 40 ||
        littleEndian(file + 30, 4) != 0)
        return false;
    const int64_t width = static_cast<int32_t>(littleEndian(file + 18, 4));
    const int64_t height = static_cast<int32_t>(littleEndian(file + 22, 4));
    const int64_t bits = littleEndian(file + 28, 2);
    if (width <= 0 || height == 0 || width > 1 << 16 || std::llabs(height) > 1 << 16)
        return false;
    // A used-colour count sizes the table even past what the depth indexes.
    const uint32_t used = littleEndian(file + 46, 4);
    const int64_t colours = used ? used : bits <= 8 ? int64_t(1) << bits : 0;
    *offset = littleEndian(file + 10, 4);
    if (static_cast<int64_t>(*offset) != 54 + 4 * colours)
        return false;
    *length = static_cast<size_t>((width * bits + 31) / 32 * 4 * std::llabs(height));
    return true;
}

// The JPEG library's own reading of the file from memory, rows top down; false when it
// fails, or reads what the reader refuses by its bounds (its pixels, its scans).
struct JpegRows
{
    uint32_t width = 0;
    uint32_t height = 0;
    int components = 0;
    std::vector<uint8_t> rows;
};

struct JpegFailure
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

bool readJpegFromMemory(const uint8_t* file, size_t size, JpegRows& out)
{
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.pub);
    failure.pub.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1);
    };
    failure.pub.output_message = [](j_common_ptr) {};
    jpeg_progress_mgr progress{};
    progress.progress_monitor = [](j_common_ptr common) {
        if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > 500)
            std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1);
    };
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, file, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    jpeg_calc_output_dimensions(&info);
    if ((info.out_color_space != JCS_RGB && info.out_color_space != JCS_GRAYSCALE) ||
        info.output_width == 0 || info.output_height == 0 ||
        uint64_t{info.output_width} * info.output_height > (uint64_t{1} << 26)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.components = info.output_components;
    const size_t stride = size_t{out.width} * static_cast<size_t>(out.components);
    out.rows.resize(stride * out.height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rows.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The packed bitmap of a JPEG read without colour reduction against the library's rows.
void checkJpeg(const uint8_t* packed, size_t packedSize, const uint8_t* file, size_t size)
{
    JpegRows reference;
    if (!readJpegFromMemory(file, size, reference))
        return;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(packed);
    const int bits = reference.components * 8;
    if (header->biWidth != static_cast<LONG>(reference.width) ||
        header->biHeight != static_cast<LONG>(reference.height) || header->biBitCount != bits)
        __builtin_trap(); // another picture than the library's
    const size_t colours = bits == 8 ? 256 : 0;
    const size_t used = size_t{reference.width} * static_cast<size_t>(reference.components);
    const size_t stride = (used + 3) & ~size_t{3};
    if (packedSize < 40 + 4 * colours + stride * reference.height)
        __builtin_trap(); // rows missing
    const uint8_t* table = packed + 40;
    for (size_t i = 0; i < colours; ++i)
        if (table[4 * i] != i || table[4 * i + 1] != i || table[4 * i + 2] != i || table[4 * i + 3] != 0)
            __builtin_trap(); // a grey picture without the grey ramp
    const uint8_t* rows = table + 4 * colours;
    for (uint32_t y = 0; y < reference.height; ++y) {
        const uint8_t* stored = rows + stride * (reference.height - 1 - y);
        const uint8_t* given = reference.rows.data() + used * y;
        for (size_t x = 0; x < used; x += static_cast<size_t>(reference.components))
            for (int c = 0; c < reference.components; ++c)
                if (stored[x + static_cast<size_t>(reference.components - 1 - c)] !=
                    given[x + static_cast<size_t>(c)])
                    __builtin_trap(); // a pixel other than the library's
        for (size_t x = used; x < stride; ++x)
            if (stored[x] != 0)
                __builtin_trap(); // a row's padding not cleared
    }
}

void checkPicture(ADibFileReader& reader, HBITMAP bitmap, HGLOBAL packed, const uint8_t* file, size_t size)
{
    BITMAP shown{};
    if (bitmap && (GetObjectA(bitmap, sizeof shown, &shown) != sizeof shown ||
                   shown.bmWidth != reader.width || shown.bmHeight != std::abs(reader.height)))
        __builtin_trap(); // the screen's bitmap is not the picture's size
    if (!packed)
        return;
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(packed));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    if (GlobalSize(packed) < sizeof *header || header->biWidth != reader.width ||
        header->biHeight != reader.height)
        __builtin_trap(); // the packed bitmap is not the picture read
    // A plain BMP file packed is the file without its file header: the colour table and
    // rows as stored.
    size_t offset = 0, length = 0;
    if (!(reader.fFlags & ADibFileReader::kJpeg) && plainBmpRows(file, size, &offset, &length) &&
        offset + length <= size &&
        (GlobalSize(packed) < offset - 14 + length ||
         std::memcmp(bytes + 40, file + 54, offset - 54 + length) != 0))
        __builtin_trap(); // a colour table or rows other than the file's
    constexpr uint16_t kReduced =
        ADibFileReader::kQuantize | ADibFileReader::kFastColors | ADibFileReader::kAppPalette;
    if ((reader.fFlags & ADibFileReader::kJpeg) && !(reader.fFlags & kReduced))
        checkJpeg(bytes, GlobalSize(packed), file, size);
    GlobalUnlock(packed);
}

} // namespace

VQ_FUZZ_HARNESS(picture)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0)
        return 0;
    static const uint16_t kFlagBits[] = {0x0020, 0x0100, 0x0200, 0x0400};
    uint16_t flags = 0;
    for (int i = 0; i < 4; ++i)
        if (data[0] & (1 << i))
            flags |= kFlagBits[i];
    std::string path = vqfuzz::writeScratchFile("picture.bmp", data + 1, size - 1);
    vqfuzz::guarded([&] {
        ADataFileSpec spec(AFileSpec(APath(path.c_str()), 1, nullptr, 0), ARange{0, 0}, 0, gNoTextFilter);
        ADibFileReader reader(spec, flags);
        HDC dc = GetDC(nullptr);
        HBITMAP bitmap = reader.createBitmap(dc, nullptr);
        ReleaseDC(nullptr, dc);
        if (HPALETTE palette = reader.takePalette(nullptr))
            DeleteObject(palette);
        HGLOBAL packed = reader.takePackedDib();
        checkPicture(reader, bitmap, packed, data + 1, size - 1);
        if (bitmap)
            DeleteObject(bitmap);
        if (packed)
            GlobalFree(packed);
    });
    return 0;
}
