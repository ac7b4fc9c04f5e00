// Menus, accelerator tables, cursors and icons read from the program's resources.
#include "platform/kernel/resforms.h"
#include "platform/kernel/resource.h"
#include "platform/user/menu.h"
#include "platform/user/user_internal.h"

#include <string>
#include <vector>

namespace {

// The bytes of a resource, or null when it is absent.
const BYTE* resourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type, DWORD* size)
{
    HRSRC found = FindResourceA(instance, name, type);
    if (!found)
        return nullptr;
    HGLOBAL data = LoadResource(instance, found);
    if (!data)
        return nullptr;
    *size = SizeofResource(instance, found);
    return static_cast<const BYTE*>(LockResource(data));
}

WORD word(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD dword(const BYTE* p)
{
    return static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24));
}

// One image of an icon or cursor: the hot spot (cursors), an info header whose height
// counts image and mask, 32-bit pixels bottom to top, then the 1-bit mask.
bool parseImage(const BYTE* p, DWORD size, bool cursor, vq::user::IconImage* out)
{
    DWORD at = 0;
    if (cursor) {
        if (size < 4)
            return false;
        out->hotspot = POINT{static_cast<LONG>(word(p)), static_cast<LONG>(word(p + 2))};
        at = 4;
    }
    if (size < at + 40 || dword(p + at) < 40)
        return false;
    LONG width = static_cast<LONG>(dword(p + at + 4));
    LONG height = static_cast<LONG>(dword(p + at + 8)) / 2;
    WORD bits = word(p + at + 14);
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || bits != 32)
        return false;
    // In 64 bits: a header size from a library file must not wrap the checks around.
    const uint64_t pixelsAt = uint64_t{at} + dword(p + at);
    const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * 4;
    const uint64_t maskStride = uint64_t((width + 31) / 32) * 4;
    const uint64_t maskAt = pixelsAt + pixelBytes;
    if (uint64_t{size} < maskAt + maskStride * uint64_t(height))
        return false;
    out->width = width;
    out->height = height;
    out->pixels.assign(static_cast<size_t>(width * height), 0);
    out->transparent.assign(static_cast<size_t>(width * height), 0);
    for (LONG row = 0; row < height; ++row) {
        LONG stored = height - 1 - row; // rows are kept bottom to top
        for (LONG col = 0; col < width; ++col) {
            const BYTE* px = p + pixelsAt + static_cast<uint64_t>((stored * width + col) * 4);
            bool clear =
                (p[maskAt + static_cast<uint64_t>(stored) * maskStride + static_cast<uint64_t>(col / 8)] >>
                 (7 - col % 8)) &
                1;
            size_t i = static_cast<size_t>(row * width + col);
            out->pixels[i] = (static_cast<uint32_t>(px[3]) << 24) | (static_cast<uint32_t>(px[2]) << 16) |
                             (static_cast<uint32_t>(px[1]) << 8) | px[0];
            out->transparent[i] = clear || px[3] < 128;
        }
    }
    return true;
}

} // namespace

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    DWORD size = 0;
    const BYTE* bytes = resourceBytes(instance, name, RT_MENU, &size);
    if (!bytes || size < sizeof(VqMenuTemplateHeader))
        return nullptr;
    // The resource's size bounds the reading: a library's template may be cut short.
    return vq::user::loadMenuTemplate(bytes, size);
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name)
{
    DWORD size = 0;
    const BYTE* bytes = resourceBytes(instance, name, RT_ACCELERATOR, &size);
    if (!bytes)
        return nullptr;
    std::vector<ACCEL> entries;
    for (DWORD off = 0; off + sizeof(VqAccelTableEntry) <= size; off += sizeof(VqAccelTableEntry)) {
        WORD flags = word(bytes + off);
        entries.push_back(
            ACCEL{static_cast<BYTE>(flags & 0x7F), word(bytes + off + 2), word(bytes + off + 4)});
        if (flags & VQ_ACCEL_LAST)
            break;
    }
    if (entries.empty())
        return nullptr;
    return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

namespace vq::user {

HICON loadResourceIcon(HINSTANCE instance, LPCSTR name, bool icon)
{
    DWORD size = 0;
    const BYTE* dir = resourceBytes(instance, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR, &size);
    if (!dir || size < 6 + VQ_ICON_DIRECTORY_ENTRY || word(dir + 2) != (icon ? 1 : 2) || word(dir + 4) == 0)
        return nullptr;
    // The first image the directory names.
    WORD number = word(dir + 6 + 12);
    DWORD imageSize = 0;
    const BYTE* image =
        resourceBytes(instance, MAKEINTRESOURCEA(number), icon ? RT_ICON : RT_CURSOR, &imageSize);
    IconImage im;
    if (!image || !parseImage(image, imageSize, !icon, &im))
        return nullptr;
    return makeCursorObject(icon, std::move(im));
}

} // namespace vq::user
