// Pictures of data files, read as the picture cache reads them (the packed bitmap, its
// palette and a device bitmap for the screen): the first byte chooses the reader's flags
// (the JPEG reading and its colour reductions), the rest is the file.
#include "fuzz_support.h"

#include "base/files/bstream.h"
#include "framework/drawing/fbitmap.h"
#include "platform/gdi/gdi.h"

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
        if (bitmap)
            DeleteObject(bitmap);
        if (HPALETTE palette = reader.takePalette(nullptr))
            DeleteObject(palette);
        if (HGLOBAL packed = reader.takePackedDib())
            GlobalFree(packed);
    });
    return 0;
}
