// Pictures of data files, read as the picture cache reads them (the packed bitmap, its
// palette and a device bitmap for the screen): the first byte chooses the reader's flags
// (the JPEG reading and its colour reductions), the rest is the file. A picture read has
// the size its header gives, and the rows of a plain BMP file are the packed bitmap's
// rows as the file stores them.
#include "fuzz_support.h"

#include "base/files/bstream.h"
#include "framework/drawing/fbitmap.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel_memory.h"

#include <cstdlib>
#include <cstring>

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
