// Resource libraries: the bytes are a library file, opened with LoadLibraryA; every
// resource it lists is found, loaded and, by its type, read as the program reads its
// own: menus, accelerators, icons and cursors, bitmaps, string lists, dialogs.
#include "fuzz_support.h"

#include "framework/application/fappli.h"
#include "framework/drawing/fbitmap.h"
#include "framework/files/fresourc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resfile.h"
#include "platform/kernel/resource.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

#include <string>

namespace {

// The name or type argument of an entry, as FindResourceA takes it.
LPCSTR argumentOf(uint16_t number, const std::string& name)
{
    return name.empty() ? MAKEINTRESOURCEA(number) : name.c_str();
}

void readEntry(HMODULE module, const std::string& path, const VqResourceEntry& e)
{
    LPCSTR type = argumentOf(e.typeId, e.typeName);
    LPCSTR name = argumentOf(e.nameId, e.name);
    if (HRSRC found = FindResourceA(module, name, type)) {
        SizeofResource(module, found);
        if (HGLOBAL loaded = LoadResource(module, found)) {
            LockResource(loaded);
            FreeResource(loaded);
        }
    }
    if (!e.typeName.empty())
        return;
    switch (e.typeId) {
    case 4:
        if (HMENU menu = LoadMenuA(module, name))
            DestroyMenu(menu);
        break;
    case 9:
        if (HACCEL table = LoadAcceleratorsA(module, name))
            DestroyAcceleratorTable(table);
        break;
    case 14:
        if (HICON icon = LoadIconA(module, name))
            DestroyIcon(icon);
        break;
    case 12:
        if (HCURSOR cursor = LoadCursorA(module, name))
            DestroyCursor(cursor);
        break;
    case 5:
        if (HWND dialog = CreateDialogParamA(module, name, nullptr, nullptr, 0))
            DestroyWindow(dialog);
        break;
    case 2:
        if (HBITMAP bitmap = LoadBitmapA(module, name))
            DeleteObject(bitmap);
        if (e.name.empty())
            vqfuzz::guarded([&] {
                ADibResourceReader reader(AResourceName(static_cast<int16_t>(e.nameId), APath(path.c_str())));
                if (HGLOBAL packed = reader.getPackedDib())
                    (void)packed;
            });
        break;
    case 258:
        if (e.name.empty())
            vqfuzz::guarded([&] {
                AStringList list(AResourceName(static_cast<int16_t>(e.nameId), APath(path.c_str())));
                int32_t count = list.getCount();
                for (int32_t i = 0; i < count && i < 64; ++i)
                    list.getString(i);
            });
        break;
    default:
        break;
    }
}

} // namespace

VQ_FUZZ_HARNESS(reslib)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    VqResourceTable table;
    std::string why;
    bool sound = table.parse(data, size, &why);
    std::string path = vqfuzz::writeScratchFile("fuzz.dll", data, size);
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module)
        return 0;
    if (sound)
        for (const VqResourceEntry& e : table.entries())
            readEntry(module, path, e);
    FreeLibrary(module);
    return 0;
}
