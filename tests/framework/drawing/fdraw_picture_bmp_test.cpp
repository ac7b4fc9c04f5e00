// Pictures read from BMP files of every stored layout and written back as BMP files, each
// checked by netpbm's bmptopnm against the original.
#include "fw_support.h"

#include "framework/drawing/fdraw_picture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/paths.h"
#include "support/command_output.h"
#include "support/isolated_home.h"
#include "support/resource_script.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace fwtest;
using vqtest::windowsPath;

namespace {

// Loads a BMP file as a picture and writes it back out as a BMP file.
void roundTrip(const std::string& in, const std::string& out)
{
    // Building the picture only names the file; the reading happens in getBitmap, so the bits are
    // checked after it. A failed ASSERT leaves this helper only, and the calling test goes on.
    APicture picture(APictureSpec(APath(windowsPath(in).c_str()), ARange{0, 0}, 0, 0));
    ASSERT_NE(picture.getBitmap(false), nullptr);
    ASSERT_NE(picture->bits, nullptr);
    AFile file(AFileSpec(APath(windowsPath(out).c_str()), 1, nullptr, 0), "wb");
    picture->writeBmp(file);
    // Closed here because the callers read the written file straight away.
    file.close();
}

uint32_t bmpU32(const std::string& s, size_t at)
{
    // Copied rather than cast, since header fields such as the one at offset 2 are not aligned.
    // The caller must make sure that four bytes exist at that offset.
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

class PictureBmp : public FrameworkTest
{
protected:
    vqtest::TempDir dir;
};

struct LayoutCase
{
    const char* what;
    // Has to end in a format prefix such as "BMP3:", because the file name is appended to it
    // without a space.
    const char* convertOptions; // how ImageMagick writes the original
    // Expected in the written file, so a picture must keep its depth and not be widened on the
    // way.
    uint16_t bitCount;
    const char* reader; // the outside reader that compares original and copy
};

// netpbm reads most layouts; it takes no bitfield masks after a 40-byte header nor
// run-length coding, which ImageMagick reads.
const char kNetpbm[] = "bmptopnm";
const char kImageMagick[] = "convert";

// Turns a BMP file into plain image data, so two files compare by their pixels and not by their
// headers. The same reader must be used for both sides of a comparison.
std::string readBack(const char* reader, const std::string& path)
{
    return std::string(reader) == kNetpbm ? vqtest::commandOutput("bmptopnm " + path + " 2>/dev/null")
                                          : vqtest::commandOutput("convert " + path + " -depth 8 ppm:-");
}

TEST_F(PictureBmp, EveryStoredLayoutReadsBackAsNetpbmSeesTheOriginal)
{
    // A noisy picture, so that no writer can fall back to a small palette.
    const std::string source = dir.file("source.png");
    // The echo runs only if convert succeeds, which makes success visible in the captured output.
    ASSERT_EQ(vqtest::commandOutput("convert -size 37x23 xc:gray +noise Random -type TrueColor " + source +
                                    " && echo ok"),
              "ok\n");
    const LayoutCase cases[] = {
        {"24 bits, 40-byte header", "-type TrueColor BMP3:", 24, kNetpbm},
        {"16 bits in bitfields, 124-byte header", "-define bmp:subtype=RGB565 BMP:", 16, kImageMagick},
        {"32 bits in bitfields, 124-byte header", "-alpha on -channel A -evaluate set 100% +channel BMP:", 32,
         kImageMagick},
        {"8 bits, 256 colours", "-colors 200 -type Palette -compress none BMP3:", 8, kNetpbm},
        {"8 bits, run-length coded", "-colors 200 -type Palette -compress RLE BMP3:", 8, kImageMagick},
        {"4 bits", "-colors 9 -type Palette -compress none BMP3:", 4, kNetpbm},
        {"1 bit", "-monochrome BMP3:", 1, kNetpbm},
        {"core header", "-colors 60 -type Palette BMP2:", 8, kNetpbm},
    };
    int n = 0;
    for (const LayoutCase& c : cases) {
        const std::string original = dir.file("original" + std::to_string(n) + ".bmp");
        const std::string written = dir.file("written" + std::to_string(n) + ".bmp");
        ++n;
        ASSERT_EQ(
            vqtest::commandOutput("convert " + source + " " + c.convertOptions + original + " && echo ok"),
            "ok\n")
            << c.what;
        const std::string expected = readBack(c.reader, original);
        // Keeps two empty outputs from passing as equal. 37 x 23 / 8 is 106 in whole numbers,
        // while even a one-bit picture takes 5 bytes a row, 115 in all.
        ASSERT_GT(expected.size(), 37u * 23u / 8u) << c.what;
        roundTrip(original, written);
        const std::string bytes = vqtest::TempDir::read(written);
        // 14 bytes of file header plus 40 of picture header; the fixed offsets read below lie
        // within them.
        ASSERT_GE(bytes.size(), 54u) << c.what;
        EXPECT_EQ(bytes.substr(0, 2), "BM") << c.what;
        EXPECT_EQ(bmpU32(bytes, 2), bytes.size()) << c.what << ": the file size field";
        // Holds for the originals with a 124-byte or a core header too: they are converted, not
        // copied.
        EXPECT_EQ(bmpU32(bytes, 14), 40u) << c.what << ": pictures keep a 40-byte header";
        EXPECT_EQ(bytes[28] | (bytes[29] << 8), c.bitCount) << c.what;
        EXPECT_EQ(readBack(c.reader, written), expected) << c.what;
    }
}

// The 8-bit example: a 10 x 4 picture with a full colour table, written byte for byte.
TEST_F(PictureBmp, AnEightBitPictureHasItsWholeColourTable)
{
    // File header, picture header, 256 colours of 4 bytes, and 4 rows of 10 pixels, each padded to
    // 12 bytes.
    std::string bmp(14 + 40 + 1024 + 48, '\0');
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bmp[at], &v, 2); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(bmp.size()));
    // Offset of the rows: 1078.
    put32(10, 14 + 40 + 1024);
    put32(14, 40);
    put32(18, 10);
    put32(22, 4);
    put16(26, 1);
    // The colour count at offset 46 stays zero, which for 8 bits means the full 256 entries.
    put16(28, 8);
    for (int i = 0; i < 256; ++i) {
        // All 256 entries differ, so a shifted or reordered table would show.
        bmp[54 + 4 * i] = static_cast<char>(i);           // blue
        bmp[54 + 4 * i + 1] = static_cast<char>(255 - i); // green
        bmp[54 + 4 * i + 2] = static_cast<char>(i / 2);   // red
    }
    // The values run from 0 to 235 and fill the padding too: the first row's two spare bytes are
    // 50 and 55. The comparison from offset 54 therefore covers padding as well.
    for (int i = 0; i < 48; ++i)
        bmp[14 + 40 + 1024 + static_cast<size_t>(i)] = static_cast<char>(i * 5);
    const std::string original = dir.write("eight.bmp", bmp);
    const std::string written = dir.file("eight-out.bmp");
    roundTrip(original, written);
    const std::string bytes = vqtest::TempDir::read(written);
    EXPECT_EQ(bmpU32(bytes, 10), 14u + 40u + 1024u);
    EXPECT_EQ(bmpU32(bytes, 2), 14u + 40u + 1024u + 48u);
    EXPECT_EQ(bytes.size(), bmp.size());
    EXPECT_EQ(bytes.substr(54), bmp.substr(54)) << "colour table and rows unchanged";
    EXPECT_EQ(vqtest::commandOutput("bmptopnm " + written + " 2>/dev/null"),
              vqtest::commandOutput("bmptopnm " + original + " 2>/dev/null"));
}

TEST_F(PictureBmp, DamagedFilesAreRefusedWithAnError)
{
    struct Damage
    {
        const char* what;
        std::string bytes;
    };
    std::string header(14 + 40, '\0');
    header[0] = 'B';
    header[1] = 'M';
    // Patches a copy, so each case starts from the same blank header.
    auto with = [&](size_t at, uint32_t v) {
        std::string b = header;
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    std::string badSize = with(14, 13);
    std::string shortRows = with(14, 40);
    // Fills width, height, planes and bit count at offsets 18 to 29; the length is explicit
    // because the string contains zero bytes. Such rows need 48 x 16 = 768 bytes, but the file
    // ends after its 54 bytes of headers.
    std::memcpy(&shortRows[18], "\x10\x00\x00\x00\x10\x00\x00\x00\x01\x00\x18\x00", 12); // 16 x 16, 24 bits
    const Damage cases[] = {
        {"not a bitmap", "GIF89a" + std::string(60, '\0')},
        {"a header size of 13", badSize},
        {"rows cut short", shortRows},
        {"a file shorter than its header", std::string("BM") + std::string(20, '\0')},
    };
    int n = 0;
    for (const Damage& d : cases) {
        const std::string path = dir.write("damaged" + std::to_string(n++) + ".bmp", d.bytes);
        // Stands outside the try block: constructing must succeed even for a damaged file, and the
        // error must come from getBitmap.
        APicture picture(APictureSpec(APath(windowsPath(path).c_str()), ARange{0, 0}, 0, 0));
        try {
            picture.getBitmap(false);
            ADD_FAILURE() << d.what << ": read";
        } catch (const AError&) {
            // The error is also kept in a global, which outlives the catch.
            ASSERT_NE(gCurrentError, nullptr);
            EXPECT_EQ(gCurrentError->isThrowable(), 1) << d.what << ": a caller can report it and go on";
            // Cleared so that the next case cannot find this one's error still set.
            setCurrentError(nullptr);
        }
    }
}

} // namespace
