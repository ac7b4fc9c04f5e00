// Menus, accelerator tables, cursors and icons read from the program's resources.
#include "platform/win32/menu.h"
#include "platform/win32/resforms.h"
#include "platform/win32/user_internal.h"

#include <string>
#include <vector>

// The resource functions of the drawing layer, not linked until that layer provides them.
__attribute__((weak)) HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
__attribute__((weak)) HGLOBAL LoadResource(HMODULE module, HRSRC found);
__attribute__((weak)) LPVOID LockResource(HGLOBAL data);
__attribute__((weak)) DWORD SizeofResource(HMODULE module, HRSRC found);

namespace {

// The bytes of a resource, or null when it is absent.
const BYTE* resourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type, DWORD* size)
{
    if (!FindResourceA || !LoadResource || !LockResource || !SizeofResource)
        return nullptr;
    HRSRC found = FindResourceA(instance, name, type);
    if (!found)
        return nullptr;
    HGLOBAL data = LoadResource(instance, found);
    if (!data)
        return nullptr;
    *size = SizeofResource(instance, found);
    return static_cast<const BYTE*>(LockResource(data));
}

} // namespace

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    DWORD size = 0;
    const BYTE* bytes = resourceBytes(instance, name, RT_MENU, &size);
    if (!bytes || size < sizeof(VqMenuTemplateHeader))
        return nullptr;
    // A copy with a closing zero guards against a template cut short.
    std::vector<BYTE> copy(bytes, bytes + size);
    copy.resize(copy.size() + 8, 0);
    return LoadMenuIndirectA(copy.data());
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name)
{
    DWORD size = 0;
    const BYTE* bytes = resourceBytes(instance, name, RT_ACCELERATOR, &size);
    if (!bytes)
        return nullptr;
    std::vector<ACCEL> entries;
    for (DWORD off = 0; off + sizeof(VqAccelTableEntry) <= size; off += sizeof(VqAccelTableEntry)) {
        auto word = [&](DWORD at) { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); };
        WORD flags = word(off);
        entries.push_back(ACCEL{static_cast<BYTE>(flags & 0x7F), word(off + 2), word(off + 4)});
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
    const BYTE* group = resourceBytes(instance, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR, &size);
    if (!group)
        return nullptr;
    // The size of the first image of the group is enough for the window layer.
    int width = 32, height = 32;
    if (size >= 6 + 14) {
        width = group[6] ? group[6] : 256;
        height = group[7] ? group[7] : 256;
    }
    return makeCursorObject(icon, width, height, POINT{0, 0});
}

} // namespace vq::user
