// BMP pictures of data files, read as the picture cache reads them: the packed bitmap,
// its palette and a device bitmap for the screen.
#include "fuzz_support.h"

#include "base/bstream.h"
#include "framework/fbitmap.h"
#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    std::string path = vqfuzz::writeScratchFile("picture.bmp", data, size);
    vqfuzz::guarded([&] {
        ADataFileSpec spec(AFileSpec(APath(path.c_str()), 1, nullptr, 0), ARange{0, 0}, 0, gNoTextFilter);
        ADibFileReader reader(spec, 0);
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
