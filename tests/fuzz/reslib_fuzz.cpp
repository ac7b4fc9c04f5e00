// Resource libraries: the bytes are a library file, opened with LoadLibraryA; every
// resource it lists is found, loaded and, by its type, read as the program reads its
// own: menus, accelerators, icons and cursors, bitmaps, string lists, dialogs. Each is the
// first entry of its type and name that a plain scan of the list meets, with its bytes.
#include "fuzz_support.h"

#include "framework/application/fappli.h"
#include "framework/drawing/fbitmap.h"
#include "framework/files/fresourc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resfile.h"
#include "platform/kernel/resource.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The name or type argument of an entry, as FindResourceA takes it.
LPCSTR argumentOf(uint16_t number, const std::string& name)
{
    return name.empty() ? MAKEINTRESOURCEA(number) : name.c_str();
}

bool samePart(uint16_t number, const std::string& name, uint16_t otherNumber, const std::string& otherName)
{
    return name.empty() ? otherName.empty() && number == otherNumber : VqAnsiEqualNoCase(name, otherName);
}

// The first entry of the list with the type and name of e.
const VqResourceEntry* firstLike(const std::vector<VqResourceEntry>& entries, const VqResourceEntry& e)
{
    for (const VqResourceEntry& f : entries)
        if (samePart(e.typeId, e.typeName, f.typeId, f.typeName) &&
            samePart(e.nameId, e.name, f.nameId, f.name))
            return &f;
    return nullptr;
}

void readEntry(HMODULE module, const std::string& path, const VqResourceTable& table,
               const VqResourceEntry& e)
{
    LPCSTR type = argumentOf(e.typeId, e.typeName);
    LPCSTR name = argumentOf(e.nameId, e.name);
    // A name "#12" asks for number 12; type number 0 is no type.
    const bool plain = e.typeName[0] != '#' && e.name[0] != '#' && (!e.typeName.empty() || e.typeId != 0);
    const VqResourceEntry* first = plain ? firstLike(table.entries(), e) : nullptr;
    if (plain && table.find(type, name) != first)
        __builtin_trap(); // the index finds another entry than the scan
    HRSRC found = FindResourceA(module, name, type);
    if (plain && !found)
        __builtin_trap(); // an entry the library lists is not found in it
    if (found) {
        const DWORD size = SizeofResource(module, found);
        if (HGLOBAL loaded = LoadResource(module, found)) {
            const void* bytes = LockResource(loaded);
            if (first &&
                (size != first->size || (size && (!bytes || std::memcmp(bytes, first->data, size) != 0))))
                __builtin_trap(); // not the bytes the library holds for it
            FreeResource(loaded);
        } else if (first) {
            __builtin_trap(); // found, not loaded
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
            readEntry(module, path, table, e);
    FreeLibrary(module);
    return 0;
}
