// Menus, accelerators, icons and cursors read from compiled resources.
#include "user_support.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/user/menu.h"
#include "support/resource_script.h"
#include "support/tempdir.h"

#include <string>
#include <vector>

namespace vqtest {
namespace {

// Checks what the menu, accelerator, bitmap, icon and cursor loaders return for resources, first
// those in the running program, then those in small libraries built during the test. The library
// tests share one path: an inline script is compiled into a container in a temporary directory,
// the exit code is checked, LoadLibraryA opens the container, and the loaders are given its module
// handle. Raw data entries in the scripts let a test write damaged templates byte by byte, which
// must come back as null handles.
class ResourceTest : public UserTest
{
};

TEST_F(ResourceTest, TheProgramsMenuBarAndShortcuts)
{
    HINSTANCE program = GetModuleHandleA(nullptr);
    HMENU bar = LoadMenuA(program, "AAPPMENU");
    ASSERT_TRUE(bar);
    // Each title and its items by position; a null text is a separator.
    struct Item
    {
        UINT id;
        const char* text;
    };
    struct Popup
    {
        const char* title;
        std::vector<Item> items;
    };
    // Expected texts are single-byte strings: \xe9 is one accented letter, and the escape ends
    // there because the l after it is no hex digit. A letter from a to f in that place would be
    // swallowed by the escape. The separator takes up a position of its own, so command 36 sits at
    // position 4 of its popup.
    const Popup popups[] = {
        {"&Fichier", {{22, "&Quitter\tCtrl+Q"}}},
        {"&Edition",
         {{32, "&Couper\tCtrl+X"},
          {33, "Co&pier\tCtrl+C"},
          {34, "C&oller\tCtrl+V"},
          {0, nullptr},
          {36, "&S\xe9lectionner tout\tCtrl+A"}}},
        {"&?", {{933, "A &propos de ce DVD-ROM ..."}}},
    };
    // An assertion and not an expectation, because the loop below uses the same count to index
    // popups.
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    char text[80];
    for (int i = 0; i < 3; ++i) {
        const Popup& p = popups[i];
        SCOPED_TRACE(p.title);
        // Titles are fetched by position because an entry that opens a popup has no command number
        // to look up.
        GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, p.title);
        HMENU popup = GetSubMenu(bar, i);
        ASSERT_TRUE(popup);
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(p.items.size()));
        for (size_t k = 0; k < p.items.size(); ++k) {
            const Item& it = p.items[k];
            const UINT state = GetMenuState(popup, static_cast<UINT>(k), MF_BYPOSITION);
            if (!it.text) {
                EXPECT_EQ(state & MF_SEPARATOR, MF_SEPARATOR) << k;
                continue;
            }
            EXPECT_EQ(state & MF_SEPARATOR, 0u) << k;
            EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(k)), it.id) << k;
            // The lookup starts from the bar although the item lies in a popup, so it also checks
            // that a search by command descends into submenus.
            GetMenuStringA(bar, it.id, text, sizeof text, MF_BYCOMMAND);
            EXPECT_STREQ(text, it.text);
        }
    }
    // Destroying the bar takes its popups with it, so the handles from GetSubMenu need no call of
    // their own.
    DestroyMenu(bar);

    // Every shortcut, by virtual key.
    HACCEL accel = LoadAcceleratorsA(program, "AAPPACCEL");
    ASSERT_TRUE(accel);
    ACCEL entries[32];
    // Sixteen is the nine digit shortcuts plus the seven others listed below. The buffer has room
    // for 32, so a table with an extra entry would show up as a different count.
    ASSERT_EQ(CopyAcceleratorTableA(accel, entries, 32), 16);
    struct Key
    {
        BYTE virt;
        WORD key;
        WORD command;
    };
    std::vector<Key> keys;
    // Digit 0 gives Ctrl+1 with command 3000, and digit 8 gives Ctrl+9 with command 3008. The
    // casts are needed because the sums are int and braces refuse a narrowing conversion.
    for (WORD digit = 0; digit < 9; ++digit)
        keys.push_back(
            {FVIRTKEY | FCONTROL, static_cast<WORD>('1' + digit), static_cast<WORD>(3000 + digit)});
    // The virtual key code of a letter equals its capital in ASCII, so the character literals
    // serve as keys. Commands 22, 32, 33, 34 and 36 are those of the menu items above, so a
    // shortcut and its item must stay in step.
    keys.insert(keys.end(), {{FVIRTKEY | FCONTROL, 'Q', 22},
                             {FVIRTKEY | FCONTROL, 'X', 32},
                             {FVIRTKEY | FCONTROL, 'C', 33},
                             {FVIRTKEY | FCONTROL, 'V', 34},
                             {FVIRTKEY | FCONTROL, 'A', 36},
                             {FVIRTKEY | FSHIFT, VK_F5, 911},
                             {FVIRTKEY | FSHIFT, VK_F4, 912}});
    for (const Key& k : keys) {
        int found = 0;
        for (const ACCEL& a : entries)
            if (a.fVirt == k.virt && a.key == k.key) {
                EXPECT_EQ(a.cmd, k.command) << k.key;
                ++found;
            }
        EXPECT_EQ(found, 1) << k.key;
    }
    DestroyAcceleratorTable(accel);

    EXPECT_EQ(LoadMenuA(program, "NO SUCH MENU"), nullptr);
    EXPECT_EQ(LoadAcceleratorsA(program, "AAPPMENU"), nullptr); // a menu is no table
}

// The icon is 8 by 8 with only its top left 4 by 4 quarter coloured, and the pixel checks in
// IconsAndCursorsOfALibrary count on that layout. The two numbers differ so that the test can ask
// for an icon under the cursor's number.
const char* kScript = R"(
icon 7 {
    colours { "r" 200 0 0  "." transparent }
    rows {
        "rrrr...."
        "rrrr...."
        "rrrr...."
        "rrrr...."
        "........"
        "........"
        "........"
        "........"
    }
}
cursor 8 {
    hotspot 2 3
    colours { "k" 0 0 0 "." transparent }
    rows { "k..." ".k.." "..k." "...k" }
}
)";

// Menu templates of a library, which is a file: one cut short or pointing past its end
// gives no menu, and the reading never leaves the resource.
TEST_F(ResourceTest, AMenuTemplateCutShortGivesNoMenu)
{
    TempDir dir;
    // Type 4 is a menu. Each template starts with a version and an offset to the items; an item is
    // flags, a command and a text ending in zero, and 0x80 marks the last one. NOEND lacks that
    // mark, so another item should follow. CUTTEXT lacks the closing zero. POPUPCUT has 0x90, a
    // last item that is a popup, with nothing inside. FARHEADER puts its items 200 bytes on in a
    // resource of 10 bytes. HALF is shorter than the header.
    CompileResult built = compileResourceScript(dir, "menus.vqr", R"(
data 4 SOUND { short 0 short 0 short 0x80 short 101 short 65 short 0 }
data 4 NOEND { short 0 short 0 short 0 short 101 short 65 short 0 }
data 4 CUTTEXT { short 0 short 0 short 0x80 short 101 short 65 }
data 4 POPUPCUT { short 0 short 0 short 0x90 short 70 short 0 }
data 4 FARHEADER { short 0 short 200 short 0x80 short 101 short 0 }
data 4 HALF { byte 0 }
)");
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    HMODULE lib = LoadLibraryA(("Z:" + built.container).c_str());
    ASSERT_TRUE(lib);
    HMENU sound = LoadMenuA(lib, "SOUND");
    // The one whole template must load first: it shows that the library opens and that menus
    // written this way are found, so the nulls below speak about the damaged data.
    ASSERT_TRUE(sound);
    EXPECT_EQ(GetMenuItemCount(sound), 1);
    EXPECT_EQ(GetMenuItemID(sound, 0), 101u);
    DestroyMenu(sound);
    for (const char* name : {"NOEND", "CUTTEXT", "POPUPCUT", "FARHEADER", "HALF"})
        EXPECT_EQ(LoadMenuA(lib, name), nullptr) << name;
    FreeLibrary(lib);
}

// A library's bitmap whose header asks for more pixels than the resource holds gives no
// bitmap instead of a read past the resource.
TEST_F(ResourceTest, ABitmapCutShortGivesNoBitmap)
{
    TempDir dir;
    // Type 2 is a bitmap, here a 40 byte header and then its data. Number 1 needs one row of 3
    // bytes padded to 4, and has them. Number 2 needs 100 rows of 300 bytes, 30000 in all, and has
    // one byte. Numbers 3 and 4 are run-length coded with one palette entry and two bytes of code;
    // 3 states a coded length of 0, and 4 states 400.
    CompileResult built = compileResourceScript(dir, "bitmaps.vqr", R"(
data 2 1 { long 40 long 1 long 1 short 1 short 24 long 0 long 0 long 0 long 0 long 0 long 0
           byte 1 byte 2 byte 3 byte 0 }
data 2 2 { long 40 long 100 long 100 short 1 short 24 long 0 long 0 long 0 long 0 long 0 long 0 byte 1 }
data 2 3 { long 40 long 64 long 64 short 1 short 8 long 1 long 0 long 0 long 0 long 1 long 0
           long 0 byte 0 byte 1 }
data 2 4 { long 40 long 64 long 64 short 1 short 8 long 1 long 400 long 0 long 0 long 1 long 0
           long 0 byte 0 byte 1 }
)");
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    HMODULE lib = LoadLibraryA(("Z:" + built.container).c_str());
    ASSERT_TRUE(lib);
    HBITMAP sound = LoadBitmapA(lib, MAKEINTRESOURCEA(1));
    EXPECT_TRUE(sound) << "a 1 by 1 picture with its one row";
    DeleteObject(sound);
    EXPECT_EQ(LoadBitmapA(lib, MAKEINTRESOURCEA(2)), nullptr) << "rows missing";
    EXPECT_EQ(LoadBitmapA(lib, MAKEINTRESOURCEA(3)), nullptr) << "run-length coding of unknown length";
    EXPECT_EQ(LoadBitmapA(lib, MAKEINTRESOURCEA(4)), nullptr) << "coded length past the resource";
    FreeLibrary(lib);
}

// An icon image whose header size would wrap the bounds around gives no icon instead of
// a read far outside the resource.
TEST_F(ResourceTest, AnIconWhoseHeaderSizeWrapsGivesNoIcon)
{
    TempDir dir;
    // Type 14 is the icon's directory and type 3 the image it names, number 10. The stated 48
    // bytes are really there: 40 of header and 8 of pixels and mask. The header size of -4 is
    // 4294967292 when read as unsigned; adding 8 in 32 bits wraps to 4, which would pass a plain
    // comparison with 48.
    CompileResult built = compileResourceScript(dir, "wrap.vqr", R"(
data 14 9 { short 0 short 1 short 1 byte 1 byte 1 byte 0 byte 0 short 1 short 32 long 48 short 10 }
data 3 10 { long -4 long 1 long 2 short 1 short 32 long 0 long 0 long 0 long 0 long 0 long 0
            long 0 long 0 }
)");
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    HMODULE lib = LoadLibraryA(("Z:" + built.container).c_str());
    ASSERT_TRUE(lib);
    EXPECT_EQ(LoadIconA(lib, MAKEINTRESOURCEA(9)), nullptr);
    FreeLibrary(lib);
}

TEST_F(ResourceTest, IconsAndCursorsOfALibrary)
{
    TempDir dir;
    CompileResult built = compileResourceScript(dir, "icons.vqr", kScript);
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    HMODULE lib = LoadLibraryA(("Z:" + built.container).c_str());
    ASSERT_TRUE(lib);
    HICON icon = LoadIconA(lib, MAKEINTRESOURCEA(7));
    HCURSOR cursor = LoadCursorA(lib, MAKEINTRESOURCEA(8));
    ASSERT_TRUE(icon);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(systemCursorId(icon), 0);
    EXPECT_EQ(LoadIconA(lib, MAKEINTRESOURCEA(8)), nullptr); // a cursor is no icon
    EXPECT_EQ(LoadCursorA(lib, MAKEINTRESOURCEA(99)), nullptr);

    HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 40, 40});
    // The new window has to finish its own painting first, or its background could later cover the
    // icon.
    runUntilIdle();
    HDC dc = GetDC(w);
    ASSERT_TRUE(DrawIcon(dc, 10, 10, icon));
    ReleaseDC(w, dc);
    // The icon is drawn at 10, 10 in its own size. Window pixel 11, 12 is icon pixel 1, 2, inside
    // the red quarter; 15, 11 is icon pixel 5, 1, to the right of it; 11, 15 is 1, 5, below it.
    // Stretching the icon to a larger size would turn the last two red.
    EXPECT_EQ(clientPixel(w, 11, 12), RGB(200, 0, 0));            // drawn
    EXPECT_EQ(clientPixel(w, 15, 11), GetSysColor(COLOR_WINDOW)); // transparent: left alone
    EXPECT_EQ(clientPixel(w, 11, 15), GetSysColor(COLOR_WINDOW));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, reinterpret_cast<HICON>(w))); // no icon
    // The system's icon draws something too.
    dc = GetDC(w);
    DrawIcon(dc, 0, 0, LoadIconA(nullptr, IDI_APPLICATION));
    ReleaseDC(w, dc);
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            drawn += clientPixel(w, x, y) != GetSysColor(COLOR_WINDOW);
    // The red square from before can account for at most 4 by 4 = 16 of the counted pixels, so
    // passing 32 takes pixels from the system's icon.
    EXPECT_GT(drawn, 32);
    EXPECT_TRUE(DestroyIcon(icon));
    // The first call ended the handle, so a second one must report failure.
    EXPECT_FALSE(DestroyIcon(icon));
    DestroyCursor(cursor);
    FreeLibrary(lib);
}

} // namespace
} // namespace vqtest
