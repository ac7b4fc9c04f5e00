// Resources: the program's own table and resource libraries loaded with LoadLibraryA.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gdi_support.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "support/resource_script.h"
#include "support/tempdir.h"

namespace {

// Looks resources up in two kinds of module, the program itself and containers compiled from a
// script into a temporary directory, and checks what comes back. FindResourceA gives a handle that
// LoadResource, LockResource and SizeofResource then take together with the same module; bytesOf
// joins those three so that whole contents can be compared. It gives an empty string when nothing
// can be locked. The library tests build their container first and open it through LoadLibraryA
// with a "Z:" path. Handles found in a library are good only until its last FreeLibrary.
std::string bytesOf(HMODULE module, HRSRC r)
{
    DWORD size = SizeofResource(module, r);
    const char* p = static_cast<const char*>(LockResource(LoadResource(module, r)));
    return p ? std::string(p, size) : std::string();
}

TEST(Resource, TheProgramsOwnTable)
{
    struct Case
    {
        LPCSTR name;
        LPCSTR type;
        // Zero leaves the size unchecked: the two menu rows only have to be found and locked.
        size_t size;
    };
    const Case cases[] = {
        {"AAPPMENU", RT_MENU, 0},
        {"aappmenu", RT_MENU, 0}, // names match without regard to case
        {"AAppPopups", MAKEINTRESOURCEA(256), 8},
        {"AAPPACCEL", RT_ACCELERATOR, 16 * 8},
        {MAKEINTRESOURCEA(0), MAKEINTRESOURCEA(259), 25}, // number 0 is a real name
        {MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(259), 30},
        {"#101", "#259", 30}, // "#" and a number stand for the number
    };
    // Null and the program's own handle must reach the same table, so the cases run through both.
    for (HMODULE module : {HMODULE(nullptr), GetModuleHandleA(nullptr)}) {
        for (const Case& k : cases) {
            HRSRC r = FindResourceA(module, k.name, k.type);
            ASSERT_NE(r, nullptr);
            HGLOBAL h = LoadResource(module, r);
            ASSERT_NE(h, nullptr);
            EXPECT_NE(LockResource(h), nullptr);
            if (k.size) {
                EXPECT_EQ(SizeofResource(module, r), k.size);
            }
            EXPECT_FALSE(FreeResource(h)); // FALSE is success
        }
    }
    // The pop-up list of the program, as stored.
    HRSRC popups = FindResourceA(nullptr, "AAPPPOPUPS", MAKEINTRESOURCEA(256));
    // The length is given because the data holds zero bytes; without it the expected string would
    // end after its first byte.
    EXPECT_EQ(bytesOf(nullptr, popups), std::string("\x0A\x00\x1E\x00\xA2\x03\x00\x00", 8));
}

TEST(Resource, MissingAndForeignHandles)
{
    EXPECT_EQ(FindResourceA(nullptr, "NO SUCH THING", RT_MENU), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "AAPPMENU", RT_ACCELERATOR), nullptr); // right name, wrong type
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(9999), MAKEINTRESOURCEA(259)), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "AAPPMENU", MAKEINTRESOURCEA(0)), nullptr);
    // The address of a local variable is a handle that is not null and that no loader gave out, so
    // a lookup has to recognise its modules and not just test for null.
    int notAModule = 0;
    EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(&notAModule), "AAPPMENU", RT_MENU), nullptr);
    int notAResource = 0;
    HRSRC fake = reinterpret_cast<HRSRC>(&notAResource);
    EXPECT_EQ(LoadResource(nullptr, fake), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, fake), 0u);
    EXPECT_EQ(LockResource(&notAResource), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

// Shared by the three library tests. The string lists are found under type 258, one by number and
// one by name, and the two pictures cover a palette of several colours and a one-bit image.
const char* kLibraryScript = R"(
strings 1 { "Signature" "Deux" }
strings Named { "dans la bibliothèque" }
bitmap 5 { bits 8 colours { "." 255 255 255 "r" 255 0 0 "b" 0 0 255 } rows { "r.b" "..r" } }
bitmap 6 { bits 1 colours { "." 0 0 0 "#" 255 255 255 } rows { "#." ".#" } }
)";

TEST(Resource, LibrariesLoadThroughLoadLibraryA)
{
    vqtest::TempDir dir;
    vqtest::CompileResult built = vqtest::compileResourceScript(dir, "lib.vqr", kLibraryScript);
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    // The prefix makes a drive path of the container's path and the loop turns its slashes round:
    // /tmp/lib would become Z:\tmp\lib.
    std::string windowsPath = "Z:" + built.container;
    for (char& c : windowsPath)
        if (c == '/')
            c = '\\';
    HMODULE lib = LoadLibraryA(windowsPath.c_str());
    ASSERT_NE(lib, nullptr);

    HRSRC one = FindResourceA(lib, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(258));
    ASSERT_NE(one, nullptr);
    // A string list is a count, an offset for each string, then the strings with their zeros, the
    // numbers in two bytes each. Two strings need 2 + 2 * 2 = 6 bytes in front, so the first
    // starts at 6 and the second at 6 + 10 = 16; the whole is 16 + 5 = 21 bytes.
    EXPECT_EQ(bytesOf(lib, one), std::string("\x02\x00\x06\x00\x10\x00Signature\0Deux\0", 21));
    HRSRC named = FindResourceA(lib, "named", MAKEINTRESOURCEA(258));
    // With one string the count and the offset take four bytes, which substr skips. The accented
    // letter has to come out as the single byte E8, which makes 20 characters and a zero.
    EXPECT_EQ(bytesOf(lib, named).substr(4), std::string("dans la biblioth\xE8que\0", 21));
    // The library's resources are its own: not the program's, and the program's not its.
    EXPECT_EQ(FindResourceA(nullptr, "NAMED", MAKEINTRESOURCEA(258)), nullptr);
    EXPECT_EQ(FindResourceA(lib, "AAPPMENU", RT_MENU), nullptr);
    EXPECT_EQ(LoadResource(nullptr, one), nullptr); // asked through the wrong module

    // A second load shares the library; it lives until the last FreeLibrary.
    HMODULE again = LoadLibraryA(windowsPath.c_str());
    EXPECT_EQ(again, lib);
    const void* data = LockResource(LoadResource(lib, one));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_NE(FindResourceA(lib, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(258)), nullptr);
    EXPECT_TRUE(FreeLibrary(lib));
    EXPECT_EQ(FindResourceA(lib, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(258)), nullptr);
    // The old address and the old resource handle are only handed back, not read: both must stop
    // being recognised once the library has gone.
    EXPECT_EQ(LockResource(const_cast<void*>(data)), nullptr);
    EXPECT_EQ(SizeofResource(lib, one), 0u);
}

TEST(Resource, DamagedLibrariesDoNotLoad)
{
    vqtest::TempDir dir;
    vqtest::CompileResult built = vqtest::compileResourceScript(dir, "lib.vqr", kLibraryScript);
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    std::string good = vqtest::TempDir::read(built.container);
    // Cut short, with a data offset past the end, and with one off its boundary.
    std::string shortened = good.substr(0, good.size() / 2);
    std::string pastEnd = good;
    // Bytes 32 and 33 are the low half of a data offset, which becomes 65535.
    pastEnd[16 + 16] = '\xFF';
    pastEnd[16 + 17] = '\xFF';
    std::string misaligned = good;
    // Offset and size change together, so the data still ends where it did. Only the alignment is
    // wrong, and a check of the bounds alone would let this one through.
    misaligned[16 + 16] = static_cast<char>(misaligned[16 + 16] + 1); // one byte on, one byte shorter
    // Taking one from a zero byte would wrap to 255 and make the size larger, so the low byte must
    // not be zero.
    ASSERT_NE(misaligned[16 + 20], 0);
    misaligned[16 + 20] = static_cast<char>(misaligned[16 + 20] - 1);
    for (const std::string& damaged : {shortened, pastEnd, misaligned, std::string("VQRS")}) {
        std::string path = dir.write("damaged.vqres", damaged);
        std::string windowsPath = "Z:" + path;
        EXPECT_EQ(LoadLibraryA(windowsPath.c_str()), nullptr);
    }
}

TEST(Resource, LoadBitmapAMakesDeviceBitmaps)
{
    vqtest::TempDir dir;
    vqtest::CompileResult built = vqtest::compileResourceScript(dir, "lib.vqr", kLibraryScript);
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    HMODULE lib = LoadLibraryA(("Z:" + built.container).c_str());
    ASSERT_NE(lib, nullptr);

    HBITMAP colour = LoadBitmapA(lib, MAKEINTRESOURCEA(5));
    ASSERT_NE(colour, nullptr);
    BITMAP bm{};
    GetObjectA(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    // The script stores this picture with 8 bits a pixel and it loads with 24, while bitmap 6
    // below keeps its single bit.
    EXPECT_EQ(bm.bmBitsPixel, 24);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, colour);
    vqtest::Canvas c(3, 2);
    BitBlt(c.dc(), 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
    // Top row first, as in the script: "r.b" is red, white, blue. A picture loaded upside down
    // would swap the two rows and fail.
    const COLORREF want[2][3] = {{RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255)},
                                 {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(c.at(x, y), want[y][x]) << x << "," << y;

    HBITMAP mono = LoadBitmapA(lib, MAKEINTRESOURCEA(6));
    ASSERT_NE(mono, nullptr);
    GetObjectA(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    SelectObject(mem, mono);
    // A one-bit source takes its colours from the destination DC: 0 becomes the text colour and 1
    // the background colour. With black and white set, the row "#." gives white, then black.
    SetTextColor(c.dc(), RGB(0, 0, 0));
    SetBkColor(c.dc(), RGB(255, 255, 255));
    BitBlt(c.dc(), 0, 0, 2, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(c.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(c.at(1, 0), RGB(0, 0, 0));

    EXPECT_EQ(LoadBitmapA(lib, MAKEINTRESOURCEA(77)), nullptr);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(32754)), nullptr); // no system bitmaps here
    // A bitmap cannot be deleted while it is selected into a DC, so the DC gets its first one back
    // before the deletions.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(colour);
    DeleteObject(mono);
    FreeLibrary(lib);
}

} // namespace
