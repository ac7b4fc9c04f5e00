// Bitmaps loaded from a module's resources.
#include "platform/gdi/gdi_bitmap.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/kernel/resource.h"

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name)
{
    // No module asks for the system's own bitmaps, of which this display has none.
    if (!module)
        return nullptr;
    HRSRC found = FindResourceA(module, name, RT_BITMAP);
    DWORD size = SizeofResource(module, found);
    auto* info = static_cast<const BITMAPINFO*>(LockResource(LoadResource(module, found)));
    if (!info || size < sizeof(BITMAPCOREHEADER))
        return nullptr;
    // The pixels follow the header and the colour table; their place comes from the header.
    uint32_t headerSize = info->bmiHeader.biSize;
    int bits = 0, colours = 0, masks = 0, entry = 4;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        bits = reinterpret_cast<const BITMAPCOREHEADER*>(info)->bcBitCount;
        colours = bits <= 8 ? 1 << bits : 0;
        entry = 3;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && size >= sizeof(BITMAPINFOHEADER)) {
        bits = info->bmiHeader.biBitCount;
        colours = info->bmiHeader.biClrUsed ? int(info->bmiHeader.biClrUsed) : (bits <= 8 ? 1 << bits : 0);
        if (info->bmiHeader.biCompression == BI_BITFIELDS && headerSize == sizeof(BITMAPINFOHEADER))
            masks = 12;
    } else {
        return nullptr;
    }
    size_t offset = headerSize + size_t(masks) + size_t(colours) * entry;
    if (offset > size)
        return nullptr;
    // The pixels too lie inside the resource: a library's bitmap may be cut short.
    int width = 0, height = 0;
    if (!vq::gdi::dibSize(info, width, height))
        return nullptr;
    const size_t available = size - offset;
    const bool coded = headerSize != sizeof(BITMAPCOREHEADER) &&
                       (info->bmiHeader.biCompression == BI_RLE8 || info->bmiHeader.biCompression == BI_RLE4);
    if (coded ? info->bmiHeader.biSizeImage == 0 || info->bmiHeader.biSizeImage > available
              : uint64_t(vq::gdi::dibStride(width, bits)) * uint64_t(height) > available)
        return nullptr;
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(info) + offset;
    // One-bit bitmaps load as monochrome ones, the rest in the screen's colours.
    HDC dc = bits == 1 ? CreateCompatibleDC(nullptr) : vq::gdi::createScreenDC();
    HBITMAP bm = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, pixels, info, DIB_RGB_COLORS);
    DeleteDC(dc);
    return bm;
}
