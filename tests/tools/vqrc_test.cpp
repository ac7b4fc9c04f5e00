// The resource compiler: scripts in, stored forms out, checked byte for byte against the
// layouts the readers of each form expect.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/resfile.h"
#include "platform/kernel/resource.h"
#include "support/command_output.h"
#include "support/resource_script.h"
#include "support/tempdir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Expected bytes, written field by field.
struct Expect
{
    // Bytes collect here in call order, and tests compare the whole vector, so a missing or extra
    // field shows as a mismatch.
    Bytes b;
    // This must be set before the first number is added, because u16 and u32 look at it on each
    // call and bytes already written are not turned round.
    bool big = false;
    // The cast keeps the low eight bits, which lets u16 pass v and v >> 8 without masking.
    // Returning the object is what allows a record to be written as one chain.
    Expect& u8(unsigned v)
    {
        b.push_back(uint8_t(v));
        return *this;
    }
    Expect& u16(unsigned v) { return big ? u8(v >> 8).u8(v) : u8(v).u8(v >> 8); }
    // The order of the halves flips here and the order of the bytes flips inside u16, so both are
    // needed. 0x11223344 becomes 44 33 22 11 by default and 11 22 33 44 when big is set.
    Expect& u32(uint32_t v) { return big ? u16(v >> 16).u16(v & 0xFFFF) : u16(v & 0xFFFF).u16(v >> 16); }
    // The text goes in as raw bytes with one closing zero, whatever the byte order. An empty text
    // is therefore one byte, which the offsets and sizes below count on.
    Expect& str(const std::string& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        return u8(0);
    }
    // One coordinate takes eight bytes: a 32-bit value, a 16-bit kind and a 16-bit reference. A
    // frame is four of them, 32 bytes.
    Expect& coord(int32_t value, unsigned kind, int ref = 0)
    {
        return u32(uint32_t(value)).u16(kind).u16(unsigned(ref) & 0xFFFF);
    }
};

// Compiles a script and reads its container.
class Compiled
{
public:
    // The container is read and parsed only after exit code 0. After a failed compile the bytes
    // and the table stay empty, so tests assert ok() before asking for a resource. The parse check
    // is an EXPECT because GoogleTest's fatal assertions cannot be used in a constructor.
    explicit Compiled(const std::string& script)
    {
        vqtest::CompileResult r = vqtest::compileResourceScript(fDir, "script.vqr", script);
        fExit = r.exitCode;
        fErrors = r.errors;
        if (fExit == 0) {
            std::string s = vqtest::TempDir::read(r.container);
            fBytes.assign(s.begin(), s.end());
            std::string why;
            EXPECT_TRUE(fTable.parse(fBytes.data(), fBytes.size(), &why)) << why;
        }
    }
    bool ok() const { return fExit == 0; }
    const std::string& errors() const { return fErrors; }
    const Bytes& container() const { return fBytes; }
    // The bytes of one resource; empty (and a failure) when missing.
    Bytes resource(int type, LPCSTR name) const
    {
        // The type is always a number, while the name is either text or a number wrapped by
        // MAKEINTRESOURCEA. EXPECT_NE does not stop the test, hence the null check below; a caller
        // that indexes the result must assert its size first.
        const VqResourceEntry* e = fTable.find(MAKEINTRESOURCEA(type), name);
        EXPECT_NE(e, nullptr) << "resource of type " << type;
        return e ? Bytes(e->data, e->data + e->size) : Bytes();
    }

private:
    // Declared first, so it exists before the constructor body compiles into it and is destroyed
    // after the other members.
    vqtest::TempDir fDir;
    int fExit = -1;
    std::string fErrors;
    Bytes fBytes;
    VqResourceTable fTable;
};

TEST(Vqrc, StringListOfOneString)
{
    Compiled c("strings 7 { \"Signature\" }\n");
    ASSERT_TRUE(c.ok()) << c.errors();
    // Count 1, then the offset of the first text from the start of the resource: two bytes of
    // count and two of offset make 4. Nine letters and a zero follow, giving 14 bytes in all.
    Bytes want = {0x01, 0x00, 0x04, 0x00, 'S', 'i', 'g', 'n', 'a', 't', 'u', 'r', 'e', 0x00};
    EXPECT_EQ(c.resource(258, MAKEINTRESOURCEA(7)), want);
    EXPECT_EQ(want.size(), 14u);
}

TEST(Vqrc, StringListsAreWindows1252WithAnOffsetTable)
{
    // The doubled backslashes reach the script as escapes for the compiler to decode, while the
    // \xC3\xA9 and \xE2\x82\xAC bytes reach it as UTF-8. The byte 0x80 is thus produced in two
    // ways: from the euro sign and from a written \x80.
    Compiled c("// UTF-8 source, Windows-1252 out\n"
               "strings Messages {\n  \"Le document#0\"\n  \"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\"\n  \"\"\n"
               "  \"tab\\there \\\"q\\\" \\x80\"\n}\n");
    ASSERT_TRUE(c.ok()) << c.errors();
    Expect e;
    // Four strings need 2 + 4 * 2 = 10 bytes ahead of the texts. Each later offset adds the
    // previous text with its zero: 13 + 1, then 5 + 1 once the accents and the euro are one byte
    // each, then 1 for the empty string.
    e.u16(4).u16(10).u16(10 + 14).u16(10 + 14 + 6).u16(10 + 14 + 6 + 1);
    e.str("Le document#0").str("\xE9t\xE9 \x80").str("").str("tab\there \"q\" \x80");
    EXPECT_EQ(c.resource(258, "MESSAGES"), e.b);
    EXPECT_EQ(c.resource(258, "messages"), e.b); // names are stored upper-case, found in any case
}

TEST(Vqrc, ScriptsWrittenInWindows1252AreTakenAsTheyAre)
{
    // "été" in Windows-1252 bytes, which are no UTF-8.
    Compiled c("strings 1 { \"\xE9t\xE9 \x80\" }\n");
    ASSERT_TRUE(c.ok()) << c.errors();
    Expect e;
    // The bytes come out unchanged, where reading them as UTF-8 would have to reject or alter
    // them: 0xE9 followed by a plain 't' is not a valid sequence.
    e.u16(1).u16(4).str("\xE9t\xE9 \x80");
    EXPECT_EQ(c.resource(258, MAKEINTRESOURCEA(1)), e.b);
}

// The template "AAPPMOZILLAVIEW": a display component of 790 x 448 holding a browser view
// that fills it; the view's own levels are an item part (two settings 0, no properties),
// the command item's end marker, a flag word 0 with its end marker, and the view's end marker.
const char* kMozillaView = R"(
template AAPPMOZILLAVIEW {
    ADisplayComponent {
        id 0
        frame 0 0 790 448
        children {
            AMozillaView {
                id 8025
                frame fill
                item 0 0 ""
                end
                short 0 end
                end
            }
        }
    }
}
)";

// One builder serves both byte orders, so the two template tests can differ only in how numbers
// are stored. The offsets beside the fields hold for both.
Bytes mozillaViewBytes(bool big)
{
    Expect e;
    e.big = big;
    // The script names no version, so 2 is the default; the TopAccueil template below asks for
    // version 1 and gets it.
    e.u16(2).u16(2);                                       // mark, version
    // A list opens with two 0xFFFF words and a count. The count alone bounds it: no marker follows
    // the last record.
    e.u16(0xFFFF).u16(0xFFFF).u16(1);                      // top list: one record
    e.str("ADisplayComponent");                            // offset 10
    e.u16(0).u16(0xFFFF);                                  // 28: id 0, end
    e.coord(0, 0).coord(0, 0).coord(790, 0).coord(448, 0); // 32: frame
    e.u16(0xFFFF);                                         // 64
    e.u16(0xFFFF).u16(0xFFFF).u16(1);                      // 66: children, one record
    e.str("AMozillaView");                                 // 72
    e.u16(8025).u16(0xFFFF);                               // 85
    // The word "fill" in the script stands for four coordinates of value 0 and kind 0x1030, the
    // same as writing 0:0x1030 for each edge.
    for (int i = 0; i < 4; ++i)
        e.coord(0, 0x1030);            // 89: fill the parent
    e.u16(0xFFFF);                     // 121
    // The item field brings its own end marker, as id and frame do. The three "end" words in the
    // script account for the markers after it, and "short 0" gets one only because the script says
    // so.
    e.u16(0).u16(0).u8(0).u16(0xFFFF); // 123: item part
    e.u16(0xFFFF);                     // command item
    e.u16(0).u16(0xFFFF);              // flag word
    e.u16(0xFFFF);                     // the view
    // The view has no children block in the script, yet an empty list is still written. Six bytes
    // from 138 bring the template to 144.
    e.u16(0xFFFF).u16(0xFFFF).u16(0);  // 138: no children
    return e.b;
}

TEST(Vqrc, TheMozillaViewTemplate)
{
    Compiled c(kMozillaView);
    ASSERT_TRUE(c.ok()) << c.errors();
    Bytes want = mozillaViewBytes(false);
    ASSERT_EQ(want.size(), 144u);
    Bytes got = c.resource(257, "AAPPMOZILLAVIEW");
    EXPECT_EQ(got, want);
    // Asserted again on the actual bytes, since the comparison above does not stop the test and
    // the fixed offsets below would otherwise index past a short result.
    ASSERT_EQ(got.size(), 144u);
    // Landmarks of the layout, by offset.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&got[10])), "ADisplayComponent");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&got[72])), "AMozillaView");
    // The id 8025 is 0x1F59, stored low byte first.
    EXPECT_EQ(got[85], 0x59);
    EXPECT_EQ(got[86], 0x1F);
}

TEST(Vqrc, BigEndianTemplatesSwapEveryNumber)
{
    std::string script = kMozillaView;
    // The 15 characters replaced are exactly the template's name, whose first occurrence is in the
    // header line. The mixed-case AMozillaView does not match the search and stays as it is.
    script.replace(script.find("AAPPMOZILLAVIEW"), 15, "BIG bigendian");
    Compiled c(script);
    ASSERT_TRUE(c.ok()) << c.errors();
    Bytes got = c.resource(257, "BIG");
    // Texts and single bytes are the same in both orders; only the 16-bit and 32-bit numbers are
    // turned round.
    EXPECT_EQ(got, mozillaViewBytes(true));
    EXPECT_EQ(got[0], 0x00);
    EXPECT_EQ(got[1], 0x02);
}

TEST(Vqrc, TemplateFieldsAndNesting)
{
    Compiled c(R"(
template TopAccueil {
    version 1
    ADisplayComponent {
        id 0
        frame 0 0 490 90
        children {
            TopAccueilPane {
                id 1208
                frame fill
                item 0 3019 ""
                end end end
                children {
                    AStaticItem {
                        id 1258
                        frame 0:0x1030 0:0x1030 0:0x1030 90
                        item 0 0 "#background:153,204,204"
                        children { ATreeIncluder { id 0 include "*dockTopAccueil" } }
                    }
                }
            }
            AWindowThing { window "Titre" "" 1 2 3 4 5 -6 long -2 byte 255 string "x" }
        }
    }
}
)");
    ASSERT_TRUE(c.ok()) << c.errors();
    Expect e;
    e.u16(2).u16(1).u16(0xFFFF).u16(0xFFFF).u16(1);
    e.str("ADisplayComponent").u16(0).u16(0xFFFF);
    e.coord(0, 0).coord(0, 0).coord(490, 0).coord(90, 0).u16(0xFFFF);
    // Two records: the pane and the window thing. The second begins only after everything nested
    // in the pane, since children are stored inline after their parent's fields.
    e.u16(0xFFFF).u16(0xFFFF).u16(2);
    e.str("TopAccueilPane").u16(1208).u16(0xFFFF);
    for (int i = 0; i < 4; ++i)
        e.coord(0, 0x1030);
    // The first 0xFFFF closes the frame. The item follows with its own marker, and the last three
    // come from "end end end".
    e.u16(0xFFFF).u16(0).u16(3019).str("").u16(0xFFFF).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF);
    e.u16(0xFFFF).u16(0xFFFF).u16(1);
    e.str("AStaticItem").u16(1258).u16(0xFFFF);
    // A coordinate written value:kind keeps the given kind, and a bare number such as 90 gets kind
    // 0, so the two forms can be mixed in one frame.
    e.coord(0, 0x1030).coord(0, 0x1030).coord(0, 0x1030).coord(90, 0).u16(0xFFFF);
    e.u16(0).u16(0).str("#background:153,204,204").u16(0xFFFF);
    e.u16(0xFFFF).u16(0xFFFF).u16(1);
    e.str("ATreeIncluder").u16(0).u16(0xFFFF).str("*dockTopAccueil").u16(0xFFFF);
    e.u16(0xFFFF).u16(0xFFFF).u16(0); // the includer's children
    // The window field holds two texts and six 16-bit numbers, then an end marker. The long, byte
    // and string fields after it add nothing but their own bytes, so no marker separates them from
    // the empty child list.
    e.str("AWindowThing").str("Titre").str("");
    // Masking gives negative numbers their 16-bit two's complement form: -6 is stored as 0xFFFA.
    for (int v : {1, 2, 3, 4, 5, -6})
        e.u16(unsigned(v) & 0xFFFF);
    e.u16(0xFFFF).u32(uint32_t(-2)).u8(255).str("x");
    e.u16(0xFFFF).u16(0xFFFF).u16(0);
    EXPECT_EQ(c.resource(257, "TOPACCUEIL"), e.b);
}

TEST(Vqrc, DisplayEnvironments)
{
    Compiled c(R"(
environment 0 { font stock 0 text inherit background palette 255 255 255 }
environment 101 { font named "Arial" size 10 flags 8 text inherit background palette 255 255 204 }
environment 5 { font stock 13 size 12 style 0x101 text 1 2 3 background flag 0x1FF 4 5 6 }
)");
    ASSERT_TRUE(c.ok()) << c.errors();
    Expect zero;
    // The order is font number, name, size, style, flags, then a flag and three components each
    // for text and background. "inherit" becomes 0xFFFE with three zeros and "palette" becomes
    // flag 2. Twelve words and the empty name's zero make 25 bytes.
    zero.u16(0).str("").u16(0).u16(0).u16(0).u16(0xFFFE).u16(0).u16(0).u16(0).u16(2).u16(255).u16(255).u16(
        255);
    EXPECT_EQ(c.resource(259, MAKEINTRESOURCEA(0)), zero.b);
    EXPECT_EQ(zero.b.size(), 25u);
    Expect arial;
    // A named font stores 0xFFFF in place of the stock number. The size differs from the 25 bytes
    // above only by the five letters of the name.
    arial.u16(0xFFFF).str("Arial").u16(10).u16(0).u16(8).u16(0xFFFE).u16(0).u16(0).u16(0);
    arial.u16(2).u16(255).u16(255).u16(204);
    EXPECT_EQ(c.resource(259, MAKEINTRESOURCEA(101)), arial.b);
    EXPECT_EQ(arial.b.size(), 30u);
    Expect five;
    // A colour given as three bare numbers has flag 0, as the text colour here; "flag 0x1FF"
    // stores the number as written.
    five.u16(13).str("").u16(12).u16(0x101).u16(0).u16(0).u16(1).u16(2).u16(3).u16(0x1FF).u16(4).u16(5).u16(
        6);
    EXPECT_EQ(c.resource(259, MAKEINTRESOURCEA(5)), five.b);
}

// Reads a standard menu template level back into lines "depth flags command text"
// (flags without the end mark; texts back to Windows-1252, all of them in its range).
void readMenu(const Bytes& b, size_t& at, int depth, std::vector<std::string>& out)
{
    // Reads a little-endian word and moves the shared position on. The checked at() throws on a
    // template that is cut short, so the test fails instead of reading beyond the bytes.
    auto u16 = [&] {
        unsigned v = b.at(at) | (b.at(at + 1) << 8);
        at += 2;
        return v;
    };
    for (;;) {
        unsigned flags = u16();
        // A popup entry (0x10) has no command word; its text follows the flags directly. Reading
        // one anyway would take the first letter as the command and shift the rest.
        unsigned command = (flags & 0x10) ? 0 : u16();
        std::string text;
        for (unsigned ch; (ch = u16()) != 0;)
            text += ch == 0x20AC ? '\x80' : static_cast<char>(ch);
        out.push_back(std::to_string(depth) + " " + std::to_string(flags & ~0x80u) + " " +
                      std::to_string(command) + " " + text);
        // A popup's items come straight after its text. The position is passed by reference, so
        // this level carries on where the nested one ended.
        if (flags & 0x10)
            readMenu(b, at, depth + 1, out);
        // Tested after the recursion because the last entry of a level may itself be a popup,
        // flags 0x90, whose items still have to be read. The flags are local to each round, so the
        // nested call cannot change them.
        if (flags & 0x80)
            return;
    }
}

TEST(Vqrc, TheProgramsMenuPopupListAndAccelerators)
{
    // This is the program's real script from the source tree, so a change to its menu, popup list
    // or keys must be matched in the expectations here.
    std::string script = vqtest::TempDir::read(std::string(VQ_SOURCE_DIR) + "/resources/app_menu.vqr");
    Compiled c(script);
    ASSERT_TRUE(c.ok()) << c.errors();

    Bytes menu = c.resource(4, "AAPPMENU");
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(menu[0] | menu[1] | menu[2] | menu[3], 0); // version 0, header size 0
    size_t at = 4;
    std::vector<std::string> items;
    readMenu(menu, at, 0, items);
    // Reading must end exactly at the last byte: an end mark placed too early would leave items
    // unread.
    EXPECT_EQ(at, menu.size());
    const std::vector<std::string> want = {
        "0 16 0 &Fichier",
        "1 0 22 &Quitter\tCtrl+Q",
        "0 16 0 &Edition",
        "1 0 32 &Couper\tCtrl+X",
        "1 0 33 Co&pier\tCtrl+C",
        "1 0 34 C&oller\tCtrl+V",
        "1 0 0 ",
        "1 0 36 &S\xE9lectionner tout\tCtrl+A",
        "0 16 0 &?",
        "1 0 933 A &propos de ce DVD-ROM ...",
    };
    EXPECT_EQ(items, want);
    // The end marks: on the last item of each level.
    EXPECT_EQ(menu[menu.size() - 2 - 2 * std::string("A &propos de ce DVD-ROM ...").size() - 4], 0x80);

    Expect popups;
    // The list is just the 16-bit numbers in script order with a 0 to close it, which is why a 0
    // in the script is refused as a mistake.
    popups.u16(10).u16(30).u16(930).u16(0);
    EXPECT_EQ(c.resource(256, "AAppPopups"), popups.b);

    Expect accel;
    // 0x01 says the key is a virtual key code rather than a character; 0x04 is Shift and 0x08 is
    // Ctrl, as in the Windows accelerator table.
    const unsigned ctrl = 0x01 | 0x08, shift = 0x01 | 0x04;
    // Ctrl+1 to Ctrl+9 give commands 3000 to 3008. Each entry takes eight bytes: flags, key,
    // command and a zero word of padding.
    for (unsigned k = 0; k < 9; ++k)
        accel.u16(ctrl).u16('1' + k).u16(3000 + k).u16(0);
    for (auto [key, cmd] : {std::pair{'Q', 22}, {'X', 32}, {'C', 33}, {'V', 34}, {'A', 36}})
        accel.u16(ctrl).u16(unsigned(key)).u16(unsigned(cmd)).u16(0);
    accel.u16(shift).u16(0x74).u16(911).u16(0);        // F5
    accel.u16(shift | 0x80).u16(0x73).u16(912).u16(0); // F4, the last entry
    EXPECT_EQ(c.resource(9, "AAPPACCEL"), accel.b);
}

TEST(Vqrc, MenusAndAcceleratorsWithEveryOption)
{
    Compiled c(R"(
menu 3 {
    popup "A" grayed { item "x" 1 checked disabled popup "Sub \x80" { item "y" 2 break } }
    item "Right" 9 right barbreak
}
accelerators 3 { Alt+Shift+Delete 5 noinvert "a" 6 Ctrl+0x41 7 Escape 8 F12 9 }
)");
    ASSERT_TRUE(c.ok()) << c.errors();
    Bytes menu = c.resource(4, MAKEINTRESOURCEA(3));
    size_t at = 4;
    std::vector<std::string> items;
    readMenu(menu, at, 0, items);
    // Flags add up: 17 is popup 16 with grayed 1, 10 is checked 8 with disabled 2, 64 is break,
    // and 16416 is right-justified 0x4000 with barbreak 0x20.
    const std::vector<std::string> want = {
        "0 17 0 A", "1 10 1 x", "1 16 0 Sub \x80", "2 64 2 y", "0 16416 9 Right",
    };
    EXPECT_EQ(items, want);
    Expect accel;
    // Virtual key, Alt, Shift and noinvert together make 0x17, and Delete is 0x2E.
    accel.u16(0x01 | 0x10 | 0x04 | 0x02).u16(0x2E).u16(5).u16(0);
    // A quoted key is a character, so the virtual key bit stays clear and the lower-case code is
    // kept. The unquoted 0x41 in the next entry is a virtual key code.
    accel.u16(0).u16('a').u16(6).u16(0);
    accel.u16(0x01 | 0x08).u16(0x41).u16(7).u16(0);
    accel.u16(0x01).u16(0x1B).u16(8).u16(0);
    accel.u16(0x01 | 0x80).u16(0x7B).u16(9).u16(0);
    EXPECT_EQ(c.resource(9, MAKEINTRESOURCEA(3)), accel.b);
}

TEST(Vqrc, PicturesFromGridsAndFiles)
{
    vqtest::TempDir dir;
    // A 3 x 2 picture written as a plain PPM, turned into PNG and BMP by netpbm.
    dir.write("p.ppm", "P3\n3 2\n255\n255 0 0  0 255 0  0 0 255\n10 20 30  40 50 60  70 80 90\n");
    std::string err;
    // The PNG and BMP inputs are made here, so a machine without the netpbm programs stops at this
    // assertion, with their message shown.
    ASSERT_EQ(
        vqtest::runProgram(
            {"/bin/sh", "-c", "cd '" + dir.path() + "' && pnmtopng p.ppm > p.png && ppmtobmp p.ppm > p.bmp"},
            &err),
        0)
        << err;
    std::string script = R"(
bitmap Grid { bits 8 colours { "." 255 255 255 "x" 0 0 0 "r" 200 0 0 } rows { ".x" "rx" ".." } }
bitmap Mono { bits 1 colours { "." 0 0 0 "#" 255 255 255 } rows { "#.#.#.#.#" } }
bitmap FromPng ")" + dir.file("p.png") +
                         R"("
bitmap FromBmp ")" + dir.file("p.bmp") +
                         R"("
cursor 300 { hotspot 1 0 colours { "." transparent "#" 0 0 0 } rows { "#." ".#" } }
icon AAppIcon ")" + dir.file("p.png") +
                         R"("
)";
    Compiled c(script);
    ASSERT_TRUE(c.ok()) << c.errors();

    // 8 bits: header, 3 colours, rows bottom-up padded to 4 bytes.
    Expect grid;
    // Two 8-bit pixels padded to 4 bytes, times three rows, give the image size 12. The 3 after
    // the two resolutions is the number of colours in the table.
    grid.u32(40).u32(2).u32(3).u16(1).u16(8).u32(0).u32(12).u32(3780).u32(3780).u32(3).u32(0);
    // Colours keep the script's order, which sets the pixel values: "." is 0, "x" is 1 and "r" is
    // 2. Written as a little-endian number, 0xC80000 comes out blue, green, red, zero.
    grid.u32(0xFFFFFF).u32(0x000000).u32(0xC80000);
    grid.u8(0).u8(0).u8(0).u8(0); // ".."
    grid.u8(2).u8(1).u8(0).u8(0); // "rx"
    grid.u8(0).u8(1).u8(0).u8(0); // ".x"
    EXPECT_EQ(c.resource(2, "GRID"), grid.b);

    Expect mono;
    mono.u32(40).u32(9).u32(1).u16(1).u16(1).u32(0).u32(4).u32(3780).u32(3780).u32(2).u32(0);
    // The first pixel is the highest bit: #.#.#.#.# is 10101010 and then 1, so 0xAA 0x80, with two
    // bytes of padding to reach 4.
    mono.u32(0).u32(0xFFFFFF).u8(0xAA).u8(0x80).u8(0).u8(0);
    EXPECT_EQ(c.resource(2, "MONO"), mono.b);

    // PNG: 24 bits, blue-green-red, bottom-up.
    Expect png;
    // Three pixels of 3 bytes make 9, padded to 12; two rows give 24. There is no colour table, so
    // the count of colours is 0.
    png.u32(40).u32(3).u32(2).u16(1).u16(24).u32(0).u32(24).u32(3780).u32(3780).u32(0).u32(0);
    for (int v : {30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0})
        png.u8(unsigned(v));
    for (int v : {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0})
        png.u8(unsigned(v));
    EXPECT_EQ(c.resource(2, "FROMPNG"), png.b);

    // BMP: the file less its 14-byte file header.
    std::string bmp = vqtest::TempDir::read(dir.file("p.bmp"));
    // The expectation is cut from the file itself, so it holds whatever bit depth ppmtobmp picks
    // for the picture.
    Bytes bmpPacked(bmp.begin() + 14, bmp.end());
    EXPECT_EQ(c.resource(2, "FROMBMP"), bmpPacked);

    // The cursor: its directory names image 1, which holds the hot spot, a header of twice
    // the height, 32-bit pixels bottom-up, then the mask (set where transparent).
    Expect cursorImage;
    cursorImage.u16(1).u16(0);
    // Each row counts twice, as 2 * 4 bytes of pixels and 4 bytes of mask, so the image size is 24
    // for two rows. The stored height 4 covers the pixels and the mask together.
    cursorImage.u32(40).u32(2).u32(4).u16(1).u16(32).u32(0).u32((2 * 4 + 4) * 2).u32(0).u32(0).u32(0).u32(0);
    cursorImage.u32(0).u32(0xFF000000);     // bottom row ".#"
    cursorImage.u32(0xFF000000).u32(0);     // top row "#."
    cursorImage.u8(0x80).u8(0).u8(0).u8(0); // bottom row: the first pixel is transparent
    cursorImage.u8(0x40).u8(0).u8(0).u8(0); // top row: the second
    EXPECT_EQ(c.resource(1, MAKEINTRESOURCEA(1)), cursorImage.b);
    Expect cursorDir;
    // Type 2 marks a cursor and the height is the doubled one. The byte count covers the whole
    // image resource with its 4-byte hot spot: 4 + 40 + 16 + 8 = 68.
    cursorDir.u16(0).u16(2).u16(1).u16(2).u16(4).u16(1).u16(32).u32(uint32_t(cursorImage.b.size())).u16(1);
    EXPECT_EQ(c.resource(12, MAKEINTRESOURCEA(300)), cursorDir.b);

    Bytes iconDir = c.resource(14, "AAPPICON");
    ASSERT_EQ(iconDir.size(), 6u + 14u);
    EXPECT_EQ(iconDir[2], 1); // an icon
    EXPECT_EQ(iconDir[6], 3); // width
    EXPECT_EQ(iconDir[7], 2); // height
    // The image number is taken from the directory entry instead of being fixed, so the test does
    // not depend on how the compiler numbers its images.
    unsigned image = iconDir[18] | (iconDir[19] << 8);
    Bytes icon = c.resource(3, MAKEINTRESOURCEA(image));
    // Header 40, pixels 24 and two mask rows of 4 make 72. Unlike a cursor, an icon has no hot
    // spot in front, so its pixels start at offset 40.
    ASSERT_EQ(icon.size(), 40u + 3 * 2 * 4 + 2 * 4);
    EXPECT_EQ(iconDir[14] | (iconDir[15] << 8), icon.size());
    // Pixel (1, 1) is in the first row stored: 40 50 60, opaque.
    const uint8_t* p = &icon[40 + 4];
    EXPECT_EQ(p[0], 60);
    EXPECT_EQ(p[1], 50);
    EXPECT_EQ(p[2], 40);
    EXPECT_EQ(p[3], 255);
}

TEST(Vqrc, TheContainerLayout)
{
    Compiled c("data 300 Raw { byte 1 short 0x203 long -1 text \"ab\" string \"c\" }\n"
               "strings 2 { \"x\" }\n");
    ASSERT_TRUE(c.ok()) << c.errors();
    const Bytes& b = c.container();
    // The top byte is widened to unsigned before the shift, since a byte of 0x80 or more moved up
    // 24 places does not fit a signed int. There is no bounds check here, hence the size assertion
    // that follows.
    auto u32 = [&](size_t at) {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
    };
    // A 16-byte header and one 24-byte entry for each resource. Entries keep the script's order:
    // type 300 comes before type 258.
    ASSERT_GE(b.size(), 16u + 2 * 24);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VQRS");
    EXPECT_EQ(u32(4), 1u);
    EXPECT_EQ(u32(8), 2u);
    EXPECT_EQ(u32(12), b.size());
    // The first entry: type 300 by number, name "RAW".
    EXPECT_EQ(u32(16), 300u);
    EXPECT_EQ(u32(20), 0u);
    // A named resource has the offset of its name here, counted from the start of the container; a
    // numbered one has 0, as the second entry shows at 52.
    ASSERT_NE(u32(28), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[u32(28)]), "RAW");
    uint32_t data = u32(32), size = u32(36);
    EXPECT_EQ(data % 8, 0u);
    Bytes raw(b.begin() + data, b.begin() + data + size);
    // The short 0x203 is stored as 3, 2 and the long -1 as four 0xFF. "text" adds only its
    // letters, while "string" adds a closing zero.
    EXPECT_EQ(raw, (Bytes{1, 3, 2, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 0}));
    // The second: type 258, name number 2.
    EXPECT_EQ(u32(40), 258u);
    EXPECT_EQ(u32(48), 2u);
    EXPECT_EQ(u32(52), 0u);
}

TEST(Vqrc, DialogTemplatesItemByItem)
{
    Compiled c(R"(
dialog 204 {
    title "Caf\xE9"
    rect 1 2 150 -3
    font 8 "MS"
    control static "Ab" 101 10 11 130 12 style 0x1
    control button "" 2 50 34 50 14 style 0x10000 exstyle 4
    control "Cls" "x" 65535 0 0 1 1
}
dialog 5 { style 0x80000000 }
)");
    ASSERT_TRUE(c.ok()) << c.errors();
    auto text = [](Expect& e, const std::string& s) -> Expect& {
        // Going through unsigned char matters: a signed 0xE9 would be widened with its sign and
        // give 0xFFE9 instead of 0x00E9.
        for (unsigned char ch : s)
            e.u16(ch == 0xE9 ? 0xE9 : ch);
        return e.u16(0);
    };
    // Controls start on a multiple of four counted from the start of the template. Padding goes
    // before each one, so nothing is added after the last.
    auto pad = [](Expect& e) {
        while (e.b.size() % 4)
            e.u8(0);
    };
    Expect d;
    // Without a style in the script the default is used, and the font adds DS_SETFONT, 0x40. Three
    // controls follow; the height -3 is stored as 0xFFFD, and the two zeros mean no menu and the
    // standard window class.
    d.u32(0x80C80080 | 0x40).u32(0).u16(3).u16(1).u16(2).u16(150).u16(0xFFFD).u16(0).u16(0);
    text(d, "Caf\xE9").u16(8);
    text(d, "MS");
    pad(d);
    // The script's style is added to the default 0x50000000. A known class is stored as 0xFFFF and
    // a number, 0x82 for static and 0x80 for button.
    d.u32(0x50000001).u32(0).u16(10).u16(11).u16(130).u16(12).u16(101).u16(0xFFFF).u16(0x82);
    text(d, "Ab").u16(0);
    pad(d);
    d.u32(0x50010000).u32(4).u16(50).u16(34).u16(50).u16(14).u16(2).u16(0xFFFF).u16(0x80);
    text(d, "").u16(0);
    pad(d);
    // The 0xFFFF here is the control's id, 65535, not a class marker: a quoted class name is
    // stored as text.
    d.u32(0x50000000).u32(0).u16(0).u16(0).u16(1).u16(1).u16(0xFFFF);
    text(d, "Cls");
    text(d, "x").u16(0);
    EXPECT_EQ(c.resource(5, MAKEINTRESOURCEA(204)), d.b);
    // No font: no DS_SETFONT and no font fields; no controls.
    Expect bare;
    // A style given for a dialog replaces the default instead of adding to it. The eight words are
    // the control count, the rectangle, and the empty menu, class and title.
    bare.u32(0x80000000).u32(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0);
    EXPECT_EQ(c.resource(5, MAKEINTRESOURCEA(5)), bare.b);
}

TEST(Vqrc, MistakesAreReportedWithTheirLineAndWriteNothing)
{
    struct Case
    {
        const char* script;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"strings 1 { \"a\" }\nbogus 2 { }\n", 2, "unknown resource kind bogus"},
        {"strings 1 {\n \"a\"\n", 3, "missing }"},
        {"strings 1 { \"unclosed }\n", 1, "text not closed"},
        {"strings 1 { \"\xE6\xBC\xA2\" }\n", 1, "Windows-1252 cannot represent"},
        {"strings 1 { \"a\" }\n\nstrings 1 { \"b\" }\n", 3, "already defined at"},
        {"data 0 X { }\n", 1, "from 1 to 65535"},
        {"template T { A { id 40000 } }\n", 1, "out of range"},
        {"template T { A { children { } id 1 } }\n", 1, "children come last"},
        {"popups P { 10 0 }\n", 1, "0 ends the list"},
        {"accelerators A { Hyper+Q 1 }\n", 1, "unknown modifier HYPER"},
        {"accelerators A { Ctrl+Banana 1 }\n", 1, "unknown key Ctrl+Banana"},
        {"bitmap B { colours { \"x\" 0 0 0 } rows { \"xy\" } }\n", 1, "not in colours"},
        {"bitmap B { bits 1 colours { \"a\" 0 0 0 \"b\" 1 1 1 \"c\" 2 2 2 } rows { \"abc\" } }\n", 1,
         "do not fit"},
        {"cursor 1 { hotspot 5 5 colours { \"x\" 0 0 0 } rows { \"x\" } }\n", 1, "hot spot lies outside"},
        {"bitmap B \"/no/such/file.png\"\n", 1, "cannot read"},
        {"environment 1 { font 3 }\n", 1, "font is \"named\""},
        {"dialog 1 {\n control spinner \"a\" 1 0 0 1 1 }\n", 2, "unknown control class spinner"},
        {"dialog 1 { colour 3 }\n", 1, "unknown dialog field colour"},
        {"dialog 1 { rect 0 0 40000 1 }\n", 1, "out of range"},
    };
    for (const Case& k : cases) {
        // A fresh folder for each case, so a container found below could only have come from this
        // script.
        vqtest::TempDir dir;
        vqtest::CompileResult r = vqtest::compileResourceScript(dir, "bad.vqr", k.script);
        EXPECT_EQ(r.exitCode, 1) << k.script;
        // Searched for as a part of the output, so a folder in front of the file name does no
        // harm.
        std::string where = "bad.vqr:" + std::to_string(k.line) + ": error: ";
        EXPECT_NE(r.errors.find(where), std::string::npos) << k.script << " -> " << r.errors;
        EXPECT_NE(r.errors.find(k.says), std::string::npos) << k.script << " -> " << r.errors;
        EXPECT_FALSE(std::filesystem::exists(r.container)) << k.script;
    }
}

// The program's source takes the container's bytes from its file through the assembler:
// compiled by the system's compiler, its section holds the container byte for byte, even
// from a folder whose name needs escaping; two containers of one size give two sources.
TEST(Vqrc, TheProgramsSourceCarriesTheContainerItWasWrittenWith)
{
    if (const std::string tool = vqtest::missingTool({"c++", "objcopy"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    vqtest::TempDir dir;
    const std::string folder = dir.path() + "/res \"1\"\\x";
    std::filesystem::create_directories(folder);
    std::string sources[2];
    for (int i = 0; i < 2; ++i) {
        // The scripts differ only in one byte value, 1 or 2, so the containers have the same size
        // and only their contents can make the sources differ.
        const std::string script = dir.write("s" + std::to_string(i) + ".vqr",
                                             "data 300 Raw { byte " + std::to_string(i + 1) + " }\n");
        // Both rounds write to the same paths, so the sources cannot differ by a file name. The
        // second round overwrites the first, which is why each source is read inside the loop.
        const std::string container = folder + "/c.vqres", cpp = folder + "/c.cpp";
        std::string errors;
        ASSERT_EQ(vqtest::runProgram(
                      {std::string(VQ_BUILD_DIR) + "/tools/vqrc/vqrc", "-o", container, "--cpp", cpp, script},
                      &errors),
                  0)
            << errors;
        sources[i] = vqtest::TempDir::read(cpp);
        EXPECT_EQ(sources[i].find("[] = {"), std::string::npos) << "the bytes are not spelled out";
        const std::string object = dir.path() + "/c.o", section = dir.path() + "/section";
        // The folder's name has a space, double quotes and a backslash; single quotes carry all of
        // them through the shell unchanged.
        const std::string quoted = "'" + cpp + "'";
        EXPECT_EQ(vqtest::commandOutput("c++ -c -o " + object + " " + quoted +
                                        " 2>&1 && objcopy -O binary "
                                        "--only-section=.rodata.vq_program_resources " +
                                        object + " " + section + " 2>&1"),
                  "");
        // The section holds one zero byte after the container, so an exact comparison has to add
        // it.
        EXPECT_EQ(vqtest::TempDir::read(section), vqtest::TempDir::read(container) + std::string(1, '\0'));
    }
    EXPECT_NE(sources[0], sources[1]);
}

} // namespace
