// Pictures read from JPEG files, from the reader's own "JQ" bitmaps and from the BMP forms
// the writers of the outside tools do not make directly; each compared pixel for pixel
// with what an outside decoder (djpeg, ImageMagick, netpbm) makes of the same file.
#include "fw_support.h"

#include "base/files/jqfadd.h"
#include "framework/drawing/fbitmap.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/jmemjq.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/paths.h"
#include "support/command_output.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"
#include "tools/encoders/encoders.h"

#include <dirent.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

using namespace fwtest;

namespace {

using vqtest::windowsPath;

// The bytes are copied with memcpy, so a field at an unaligned offset, such as a BMP's width at
// 18, can be read. The value comes out in the host's byte order, and at + 4 must lie within the
// string, as nothing checks it.
uint32_t u32(const std::string& s, size_t at)
{
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// Overwrites four bytes in place and never lengthens the string, so the field must already exist.
// A negative number is passed as its two's complement, as topDown does with the height.
void put32(std::string& s, size_t at, uint32_t v)
{
    std::memcpy(&s[at], &v, 4);
}

// Without this program outsidePixels falls back to convert for JPEG files, and the tests that
// compare quantised or palette-mapped pixels skip that comparison.
bool haveDjpeg()
{
    return access("/usr/bin/djpeg", X_OK) == 0;
}

// The pixels an outside decoder makes of a file, as 8-bit RGB.
std::string outsidePixels(const std::string& path)
{
    // Only the name's ending decides which tool reads the file. The .out.bmp file that ourPixels
    // writes for a JPEG therefore goes to convert, while the JPEG itself goes to djpeg.
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    if (jpeg && haveDjpeg())
        return vqtest::commandOutput("djpeg -pnm " + path + " | convert - -depth 8 rgb:-");
    return vqtest::commandOutput("convert " + path + " -depth 8 rgb:- 2>/dev/null");
}

// Most tests compare two routes to the same pixels: the outside tool on the file itself, and the
// same helper on the BMP that APicture wrote after reading it. packedDib bypasses APicture to show
// what pixels cannot, namely header fields, the colour table and row padding. Each test gets its
// files from make or dir.write.
class PictureFiles : public FrameworkTest
{
protected:
    // The file read as a picture and written back as a BMP file, as ImageMagick sees it.
    std::string ourPixels(const std::string& path, uint16_t flags = 0)
    {
        // The last argument divides the picture into cells, as rows << 8 | columns; 0 leaves it
        // whole.
        APicture picture(APictureSpec(APath(windowsPath(path).c_str()), ARange{0, 0}, flags, 0));
        EXPECT_NE(picture.getBitmap(false), nullptr);
        const std::string out = path + ".out.bmp";
        AFile file(AFileSpec(APath(windowsPath(out).c_str()), 1, nullptr, 0), "wb");
        picture->writeBmp(file);
        // Another process opens this file next, so it must be complete and closed before
        // outsidePixels starts.
        file.close();
        return outsidePixels(out);
    }

    // A reader over the whole file; the caller checks its packed bitmap.
    std::string packedDib(const std::string& path, uint16_t flags)
    {
        ADataFileSpec spec(AFileSpec(APath(windowsPath(path).c_str()), 1, nullptr, 0), ARange{0, 0}, 0,
                           gNoTextFilter);
        ADibFileReader reader(spec, flags);
        HGLOBAL dib = reader.getPackedDib();
        // The bytes are copied while the block is locked, so the string outlives both the lock and
        // the reader. Its length is what GlobalSize answers, which means the exact size checks in
        // the tests also check how large a block was allocated.
        std::string bytes(static_cast<const char*>(GlobalLock(dib)), GlobalSize(dib));
        GlobalUnlock(dib);
        return bytes;
    }

    // Runs the reading and answers whether it was refused with an error a caller can
    // report and go on from.
    bool refused(const std::string& path, uint16_t flags = 0)
    {
        // getBitmap has to be inside the try as well: building an APicture does not decode
        // anything, so most damage shows only when the bitmap is asked for. An exception of
        // another type is not caught and fails the test.
        try {
            APicture picture(APictureSpec(APath(windowsPath(path).c_str()), ARange{0, 0}, flags, 0));
            picture.getBitmap(false);
        } catch (const AError&) {
            const bool throwable = gCurrentError && gCurrentError->isThrowable();
            // The current error is global. Left set, it would still be there when the next file of
            // a loop is read.
            setCurrentError(nullptr);
            (void)throwable;
            return true;
        }
        return false;
    }

    // Runs convert and answers the path of the file it made. The arguments may end in a format
    // prefix; otherwise the suffix of the name chooses the format. The echoed "ok" appears only if
    // convert succeeded, so a failed conversion is reported here under the file's name.
    std::string make(const std::string& name, const std::string& convertArguments)
    {
        const std::string path = dir.file(name);
        // A format prefix ("BMP3:") goes right before the file name.
        const std::string last = convertArguments.substr(convertArguments.rfind(' ') + 1);
        // Both tests are needed: "plasma:" also ends in a colon, but it is an input and must be
        // followed by a space. "... BMP3:" and a path become BMP3:path, while "... plasma:" and a
        // path stay two arguments. Arguments without a space are taken whole, as npos + 1 is 0.
        const char* gap = last.compare(0, 3, "BMP") == 0 && last.back() == ':' ? "" : " ";
        EXPECT_EQ(vqtest::commandOutput("convert " + convertArguments + gap + path + " && echo ok"), "ok\n")
            << name;
        return path;
    }

    vqtest::TempDir dir;
};

// ---- JPEG -----------------------------------------------------------------------------

TEST_F(PictureFiles, JpegFilesDecodeAsTheOutsideDecoderDoes)
{
    // The fixed seed gives the same picture on each run, and PNG loses nothing, so all the JPEG
    // files below start from identical pixels.
    const std::string source = make("source.png", "-seed 11 -size 45x29 plasma: -type TrueColor");
    struct Case
    {
        const char* what;
        const char* options;
        uint16_t flags;
        int bitCount;
    };
    const Case cases[] = {
        {"RGB", "-quality 85", 0, 24},
        {"greyscale", "-colorspace Gray -quality 80", 0, 8},
        {"progressive", "-interlace JPEG -quality 90", 0, 24},
        {"4:2:0 sampled", "-sampling-factor 2x2 -quality 75", 0, 24},
        {"CMYK, named a JPEG by its caller", "-colorspace CMYK -quality 90", ADibFileReader::kJpeg, 24},
        {"RGB named a JPEG by its caller", "-quality 60", ADibFileReader::kJpeg, 24},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path =
            make("picture" + std::to_string(n++) + ".jpg", source + " " + std::string(c.options));
        const std::string expected = outsidePixels(path);
        // Stops the test if the outside tool gave nothing or a different layout, before the
        // comparison could mislead. Three bytes a pixel are expected even for the greyscale file:
        // 45 x 29 x 3 = 3915.
        ASSERT_EQ(expected.size(), 45u * 29u * 3u) << c.what;
        EXPECT_TRUE(ourPixels(path, c.flags) == expected) << c.what;
        const std::string dib = packedDib(path, c.flags);
        // A packed bitmap starts at the info header, without the 14-byte file header, so the bit
        // count lies at 14 here and at 28 in a BMP file. Only its low byte is read, which is
        // enough for 8 and 24.
        EXPECT_EQ(dib[14], c.bitCount) << c.what;
        // The used colours as the decoder's header says: the whole table of 8-bit output.
        uint32_t used = 0;
        std::memcpy(&used, dib.data() + 32, 4);
        EXPECT_EQ(used, c.bitCount == 8 ? 256u : 0u) << c.what;
    }
}

TEST_F(PictureFiles, QuantisedJpegsHaveAColourTableOfTheirColours)
{
    const std::string source = make("q.png", "-seed 5 -size 40x30 plasma: -type TrueColor");
    const std::string path = make("q.jpg", source + " -quality 90");
    const std::string dib = packedDib(path, ADibFileReader::kFastColors);
    // The header, a full table of 256 entries of four bytes, and one byte a pixel: 40 + 1024 +
    // 1200 = 2264. Rows of 40 pixels are already a multiple of four and need no padding.
    ASSERT_GE(dib.size(), 40u + 1024u + 40u * 30u);
    EXPECT_EQ(dib[14], 8);
    {
        // The count is asked of a reader directly. It is 256 although only 216 entries carry
        // colours, because it gives the length of the table that precedes the rows.
        ADataFileSpec spec(AFileSpec(APath(windowsPath(path).c_str()), 1, nullptr, 0), ARange{0, 0}, 0,
                           gNoTextFilter);
        ADibFileReader reader(spec, ADibFileReader::kFastColors);
        EXPECT_EQ(reader.colorCount, 256) << "used colours";
    }
    // Entry 216 starts at 40 + 864 = 904, and the 40 entries from there end at 1064, exactly where
    // the rows begin.
    EXPECT_EQ(dib.substr(40 + 4 * 216, 4 * 40), std::string(4 * 40, '\0')) << "entries past 216 are zero";
    if (haveDjpeg()) {
        // Each of these options changes pixels: the number of colours, the dithering, the
        // transform, the smoothing and the single pass. The reader's fast colours must match them
        // all, so a change to its decoder settings needs the same change here.
        const std::string expected =
            vqtest::commandOutput("djpeg -colors 216 -dither ordered -dct fast -nosmooth -onepass -pnm " +
                                  path + " | convert - -depth 8 rgb:-");
        EXPECT_TRUE(ourPixels(path, ADibFileReader::kFastColors) == expected);
    }
    const std::string full = packedDib(path, ADibFileReader::kQuantize);
    EXPECT_EQ(full[14], 8);

    // Greyscale: the grey ramp.
    const std::string grey = make("g.jpg", source + " -colorspace Gray");
    const std::string greyDib = packedDib(grey, 0);
    // A step of 51 visits 0, 51, 102, 153, 204 and 255, so both ends of the ramp are checked. Each
    // entry holds blue, green, red and a zero byte.
    for (int i = 0; i < 256; i += 51)
        EXPECT_EQ(greyDib.substr(40 + 4 * static_cast<size_t>(i), 4),
                  std::string({static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), '\0'}));
}

// The hook below is a lambda without captures, so it reaches the palette through this variable.
// The handle is valid only while the next test runs.
HPALETTE gEightColours = nullptr;

// Asked for the application's palette, decoding maps the picture to its colours.
TEST_F(PictureFiles, JpegsCanTakeTheApplicationsPalette)
{
    // The last colour has three different components, so a swapped byte order shows in the table:
    // 128, 64, 32 must be stored as 20 40 80 in hexadecimal. Black and white alone would not
    // reveal it.
    const uint8_t colours[8][3] = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                   {0, 0, 255}, {255, 255, 0},   {0, 255, 255}, {128, 64, 32}};
    std::string bytes(sizeof(LOGPALETTE) + 8 * sizeof(PALETTEENTRY), '\0');
    auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 8;
    // The same eight colours in the same order, written as a text PPM of 8 x 1 pixels, which is
    // how djpeg takes a colour map.
    std::string map = "P3\n8 1\n255\n";
    for (int i = 0; i < 8; ++i) {
        logical->palPalEntry[i] = PALETTEENTRY{colours[i][0], colours[i][1], colours[i][2], 0};
        for (int c = 0; c < 3; ++c)
            map += std::to_string(colours[i][c]) + " ";
    }
    gEightColours = CreatePalette(logical);
    ASSERT_NE(gEightColours, nullptr);
    const std::string path = make("m.jpg", "-seed 5 -size 40x30 plasma:");
    const uint16_t flags = ADibFileReader::kAppPalette | ADibFileReader::kFastColors;
    gCurrentPaletteHook = [] { return gEightColours; };
    const std::string dib = packedDib(path, flags);
    const std::string pixels = ourPixels(path, flags);
    // The hook is removed before the palette is deleted, so no later decoding can be handed a dead
    // handle. The last check of this test also relies on it: it decodes with the same flags and no
    // palette.
    gCurrentPaletteHook = nullptr;
    DeleteObject(gEightColours);
    ASSERT_GE(dib.size(), 40u + 1024u);
    EXPECT_EQ(dib[14], 8);
    EXPECT_EQ(dib.substr(40 + 4 * 7, 4), std::string("\x20\x40\x80\0", 4)) << "blue, green, red";
    EXPECT_EQ(dib.substr(40 + 4 * 8, 1024 - 32), std::string(1024 - 32, '\0'));
    // Samples each seventh byte of the rows. The width of 40 leaves no padding among them, and 7
    // shares no factor with 40, so the samples wander over the columns. An index of 8 or more
    // would point at an empty entry.
    for (size_t i = 40 + 1024; i < dib.size(); i += 7)
        EXPECT_LT(static_cast<uint8_t>(dib[i]), 8) << i;
    if (haveDjpeg()) {
        const std::string mapFile = dir.write("map.ppm", map + "\n");
        EXPECT_TRUE(pixels == vqtest::commandOutput("djpeg -map " + mapFile + " -pnm " + path +
                                                    " | convert - -depth 8 rgb:-"));
    }
    // Without a palette the fast colours apply.
    EXPECT_NE(packedDib(path, flags).substr(40 + 4 * 8, 4 * 200).find_first_not_of('\0'), std::string::npos);
}

TEST_F(PictureFiles, JpegRowsArePaddedAndTheDensityCarried)
{
    const std::string path =
        make("narrow.jpg", "-size 3x5 xc:#2080C0 -density 72 -units PixelsPerCentimeter");
    const std::string dib = packedDib(path, 0);
    // Three pixels take 9 bytes and are padded to 12, so five rows take 60 and the whole bitmap
    // 100.
    ASSERT_EQ(dib.size(), 40u + 12u * 5u);
    EXPECT_EQ(u32(dib, 4), 3u);
    EXPECT_EQ(u32(dib, 8), 5u);
    EXPECT_EQ(u32(dib, 24), 7200u) << "pixels per metre";
    for (size_t row = 0; row < 5; ++row) {
        EXPECT_EQ(dib.substr(40 + 12 * row + 9, 3), std::string(3, '\0')) << row;
        // JPEG is lossy, hence the tolerance of 3 around the blue C0 of the fill colour, which
        // comes first in each pixel.
        EXPECT_NEAR(static_cast<uint8_t>(dib[40 + 12 * row]), 0xC0, 3) << "blue first";
    }
    const std::string inches = make("inch.jpg", "-size 3x5 xc:gray -density 72 -units PixelsPerInch");
    // A density given per inch is not converted: the field stays 0, while 72 per centimetre above
    // became 7200 per metre.
    EXPECT_EQ(u32(packedDib(inches, 0), 24), 0u);
}

// The library's memory comes from the program and its large arrays go to a temporary
// file of the file layer when a picture needs more than the limit.
TEST_F(PictureFiles, LargeProgressiveJpegsUseTheBackingStore)
{
    // A progressive file is decoded from coefficients kept for the whole picture. The luminance
    // alone needs 900 x 700 x 2 = 1,260,000 bytes, more than the limit of 1,000,000 that the
    // JpegMemory test below demonstrates.
    const std::string path = make("large.jpg", "-seed 3 -size 900x700 plasma: -interlace JPEG -quality 92");
    EXPECT_TRUE(ourPixels(path) == outsidePixels(path));
}

TEST_F(PictureFiles, DamagedJpegsAreRefused)
{
    const std::string good =
        vqtest::TempDir::read(make("good.jpg", "-seed 2 -size 64x48 plasma: -quality 80"));
    ASSERT_GT(good.size(), 600u);
    // The overwriting starts at 20, just after the start marker (2 bytes) and the JFIF segment (18
    // bytes). The file is still recognised as a JPEG and fails only in its tables.
    std::string corruptTables = good;
    for (size_t i = 20; i < 200; ++i)
        corruptTables[i] = static_cast<char>(0xFF);
    // The JFIF name starts at offset 6. With its first two letters changed the file is refused
    // when the reader must recognise it by itself, yet it is read at the end of this test, where
    // the caller names it a JPEG.
    std::string exif = good;
    exif[6] = 'E';
    exif[7] = 'x';
    // After the two marker bytes come a two-byte length and the precision, so the height is at 5
    // and 6 and the width at 7 and 8, high byte first. FFDC is 65500, and 65500 x 65500 x 3 is
    // about 12.9 billion bytes, past any 32-bit size.
    std::string hugeFrame = good;
    // The frame header's height and width become 65500 x 65500.
    const size_t sof = good.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    hugeFrame[sof + 5] = hugeFrame[sof + 7] = static_cast<char>(0xFF);
    hugeFrame[sof + 6] = hugeFrame[sof + 8] = static_cast<char>(0xDC);
    // A progressive file whose last scan comes back again and again.
    const std::string progressive =
        vqtest::TempDir::read(make("p.jpg", "-seed 2 -size 64x48 plasma: -interlace JPEG -quality 80"));
    const size_t lastScan = progressive.rfind("\xFF\xDA");
    ASSERT_NE(lastScan, std::string::npos);
    // The two bytes of the end marker are dropped, the last scan is appended 600 times and the end
    // marker is put back. Each repeated scan is well formed by itself, so only their number can be
    // the reason to refuse the file.
    std::string manyScans = progressive.substr(0, progressive.size() - 2);
    for (int i = 0; i < 600; ++i)
        manyScans += progressive.substr(lastScan, progressive.size() - 2 - lastScan);
    manyScans += "\xFF\xD9";
    struct Case
    {
        const char* what;
        std::string bytes;
        uint16_t flags;
    };
    const Case cases[] = {
        {"only the start marker", good.substr(0, 20), 0},
        {"endless scans", manyScans, 0},
        {"cut inside the tables", good.substr(0, 120), 0},
        {"tables overwritten", corruptTables, 0},
        {"no JFIF marker", exif, 0},
        {"empty, named a JPEG", "", ADibFileReader::kJpeg},
        {"a frame too large to hold", hugeFrame, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.write("bad" + std::to_string(n++) + ".jpg", c.bytes);
        EXPECT_TRUE(refused(path, c.flags)) << c.what;
    }
    // A file cut inside its scan data still gives the whole picture.
    const std::string cut = dir.write("cut.jpg", good.substr(0, good.size() * 2 / 3));
    // Only the size is checked: 64 x 3 = 192 bytes a row, already a multiple of four, times 48
    // rows, plus the header. The pixels past the cut are not compared with anything.
    EXPECT_EQ(packedDib(cut, 0).size(), 40u + 64u * 3u * 48u);
    // An Exif file named a JPEG by its caller is read.
    EXPECT_EQ(packedDib(dir.write("exif.jpg", exif), ADibFileReader::kJpeg).size(), 40u + 64u * 3u * 48u);
}

TEST_F(PictureFiles, AJpegReaderLeftHalfWayIsDestroyedQuietly)
{
    const std::string path = make("half.jpg", "-seed 4 -size 50x40 plasma:");
    ADataFileSpec spec(AFileSpec(APath(windowsPath(path).c_str()), 1, nullptr, 0), ARange{0, 0}, 0,
                       gNoTextFilter);
    // The size is known as soon as the reader is built, from the header. No pixels are asked for
    // before the block ends, so the destructor has to put away a decoder that has not finished.
    EXPECT_NO_THROW({
        ADibFileReader reader(spec, 0);
        EXPECT_EQ(reader.width, 50);
        EXPECT_EQ(reader.height, 40);
    });
}

// ---- The memory back end ----------------------------------------------------------------

std::vector<std::string> temporaryFiles()
{
    // Finds the folder the file layer uses for temporary files and turns its path into a Linux
    // one, which opendir needs. A failure on the way gives an empty list. Files from elsewhere may
    // also match the prefix, so callers compare the count before and after instead of expecting a
    // fixed number.
    JQF_PathSpec folder{nullptr, 0};
    std::vector<std::string> names;
    std::string linux;
    if (JQF_CreateTmpPathSpec(&folder) == 0 && VqLinuxPathOf(folder.fPath, &linux))
        if (DIR* d = opendir(linux.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strncmp(e->d_name, "JQ", 2) == 0)
                    names.emplace_back(e->d_name);
            closedir(d);
        }
    JQF_FreePathSpec(&folder);
    return names;
}

TEST(JpegMemory, TheLimitAndTheBackingStoreAreTheSystems)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    // The error handler must be in place before the decompressor is created, because the library
    // reports even a failed creation through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    auto* common = reinterpret_cast<j_common_ptr>(&info);
    EXPECT_EQ(info.mem->max_memory_to_use, kJpegMemoryLimit);
    // The answer is what remains of the limit, 1,000,000 - 999,000 = 1000, even though that is
    // below the least amount asked for, 5000. The next line shows that it stops at 0 once more
    // than the limit is in use.
    EXPECT_EQ(jpeg_mem_available(common, 5000, 90000, 999000), 1000u);
    EXPECT_EQ(jpeg_mem_available(common, 1, 1, 2000000), 0u);

    const size_t before = temporaryFiles().size();
    // 4 MB of rows: more than the limit, so they live in a temporary file. The library
    // keeps rows at a stride of a multiple of 64 samples but moves them to and from the
    // file at their own width, so the width is such a multiple.
    constexpr JDIMENSION kWidth = 2048, kRows = 2000, kBand = 16;
    // Requesting only records the array; realising it allocates the memory and opens the file, so
    // the files are counted after that call. The rows are not cleared first (FALSE), so they must
    // be written before they are read. At most kBand rows can be accessed at a time, and 2000 / 16
    // gives 125 whole bands.
    jvirt_sarray_ptr array = info.mem->request_virt_sarray(common, JPOOL_IMAGE, FALSE, kWidth, kRows, kBand);
    info.mem->realize_virt_arrays(common);
    EXPECT_EQ(temporaryFiles().size(), before + 1) << "the backing store is a temporary file";
    for (JDIMENSION band = 0; band < kRows; band += kBand) {
        JSAMPARRAY rows = info.mem->access_virt_sarray(common, array, band, kBand, TRUE);
        // Each row is filled with its number modulo 251, which fits a byte: row 300 holds 49. As
        // 251 is no multiple of the band height, a band brought back from a wrong place in the
        // file is noticed.
        for (JDIMENSION r = 0; r < kBand; ++r)
            std::memset(rows[r], static_cast<int>((band + r) % 251), kWidth);
    }
    bool same = true;
    // The second pass starts again at the top, so the first bands have to come back from the file,
    // their place in memory having been reused. The first and last sample of each row are
    // compared, which also catches a wrong row width.
    for (JDIMENSION band = 0; band < kRows; band += kBand) {
        JSAMPARRAY rows = info.mem->access_virt_sarray(common, array, band, kBand, FALSE);
        for (JDIMENSION r = 0; r < kBand; ++r)
            same = same && rows[r][0] == (band + r) % 251 && rows[r][kWidth - 1] == (band + r) % 251;
    }
    EXPECT_TRUE(same) << "rows come back from the backing store as written";
    jpeg_destroy_decompress(&info);
    EXPECT_EQ(temporaryFiles().size(), before) << "closing the arrays deletes the file";
}

// ---- The reader's own bitmaps -------------------------------------------------------------

// The rows of a packed bitmap as one PNG of one sample per pixel (a palette PNG's palette
// black: the colours are the bitmap's).
std::string pngOfRows(const std::string& rows, uint32_t width, uint32_t height, int depth, int rowLength,
                      int colourType)
{
    const std::vector<uint32_t> black(size_t(1) << depth, 0);
    const std::vector<uint8_t> png =
        vqenc::encodePngRows(reinterpret_cast<const uint8_t*>(rows.data()), width, height, depth,
                             size_t(rowLength), colourType == PNG_COLOR_TYPE_PALETTE ? &black : nullptr);
    return std::string(png.begin(), png.end());
}

// A bitmap in the reader's own format, kept whole and in parts. The tests for damage join the
// untouched prefix to other rows, so that the header and the PNG behind it contradict each other
// in one chosen way.
struct OwnBitmap
{
    std::string bytes;
    std::string prefix; // "JQ", headers and colour table
    std::string rows;
    uint32_t width, height;
    int depth, rowLength;
};

// A BMP of 1, 4 or 8 bits with a 40-byte header turned into the reader's own format.
OwnBitmap ownFromBmp(const std::string& bmp, int colourType = PNG_COLOR_TYPE_GRAY)
{
    OwnBitmap b;
    b.width = u32(bmp, 18);
    b.height = u32(bmp, 22);
    b.depth = bmp[28];
    // Rows are padded to four bytes: 33 pixels of 4 bits are 132 bits and take 20 bytes, and 5
    // pixels take 4.
    b.rowLength = static_cast<int>(((b.depth * b.width + 31) / 32) * 4);
    const uint32_t offset = u32(bmp, 10);
    // Only the two signature bytes change. The rest of the file header, the info header and the
    // colour table are kept as the BMP has them, up to its pixel offset.
    b.prefix = "JQ" + bmp.substr(2, offset - 2);
    // The rows keep the BMP's padding and its order, bottom row first; pngOfRows passes the padded
    // length on as the distance between rows.
    b.rows = bmp.substr(offset, static_cast<size_t>(b.rowLength) * b.height);
    b.bytes = b.prefix + pngOfRows(b.rows, b.width, b.height, b.depth, b.rowLength, colourType);
    return b;
}

TEST_F(PictureFiles, OwnBitmapsReadAsTheBmpTheyCameFrom)
{
    struct Case
    {
        const char* what;
        const char* options;
        int colourType;
    };
    // The "!" forces 5 x 7 whatever the proportions of the source. Five pixels of 4 bits end in
    // the middle of the third byte, so the row has both a half-used byte and a padding byte.
    const Case cases[] = {
        {"8 bits", "-colors 120 -type Palette -compress none BMP3:", PNG_COLOR_TYPE_GRAY},
        {"8 bits as a palette PNG", "-colors 60 -type Palette -compress none BMP3:", PNG_COLOR_TYPE_PALETTE},
        {"4 bits, 5 pixels wide",
         "-resize 5x7! -colors 12 -type Palette -compress none BMP3:", PNG_COLOR_TYPE_GRAY},
        {"1 bit", "-monochrome BMP3:", PNG_COLOR_TYPE_GRAY},
    };
    const std::string source = make("own.png", "-seed 9 -size 33x21 plasma: -type TrueColor");
    int n = 0;
    for (const Case& c : cases) {
        const std::string bmpPath = make("own" + std::to_string(n) + ".bmp", source + " " + c.options);
        const OwnBitmap own = ownFromBmp(vqtest::TempDir::read(bmpPath), c.colourType);
        const std::string path = dir.write("own" + std::to_string(n++) + ".jq", own.bytes);
        // The outside tools cannot read this format, so the expected pixels are taken from the BMP
        // it was made from.
        EXPECT_TRUE(ourPixels(path) ==
                    vqtest::commandOutput("bmptopnm " + bmpPath + " 2>/dev/null | convert - -depth 8 rgb:-"))
            << c.what;
    }
}

TEST_F(PictureFiles, OwnBitmapsWithRowsThatDoNotFitAreRefused)
{
    const std::string bmpPath =
        make("base.bmp", "-seed 1 -size 16x10 plasma: -colors 16 -type Palette -compress none BMP3:");
    const OwnBitmap own = ownFromBmp(vqtest::TempDir::read(bmpPath));
    ASSERT_EQ(own.depth, 4);
    // Sixteen pixels of 4 bits take 8 bytes. Four more bytes make 12, the row of a picture 24
    // pixels wide, which is the width this PNG is then given while the header before it still says
    // 16.
    std::string wideRows;
    for (uint32_t y = 0; y < own.height; ++y)
        wideRows +=
            own.rows.substr(static_cast<size_t>(y) * own.rowLength, own.rowLength) + std::string(4, '\0');
    // The compressed data starts 4 bytes after the position of "IDAT" and opens with a two-byte
    // zlib header. Starting at 6 leaves that header alone and damages the data behind it. XOR with
    // a value other than zero changes each byte it touches.
    const std::string damagedData = [&] {
        std::string b = own.bytes;
        const size_t idat = b.find("IDAT");
        for (size_t i = idat + 6; i < idat + 20 && i < b.size(); ++i)
            b[i] = static_cast<char>(b[i] ^ 0x5A);
        return b;
    }();
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"rows of another width", own.prefix + pngOfRows(wideRows, 24, own.height, 4, own.rowLength + 4, 0)},
        {"fewer rows", own.prefix + pngOfRows(own.rows, own.width, own.height - 3, 4, own.rowLength, 0)},
        {"another depth",
         own.prefix + pngOfRows(std::string(64 * own.height, '\0'), own.width, own.height, 8, 16, 0)},
        {"rows that are no PNG", own.prefix + std::string(200, 'x')},
        {"rows cut short", own.bytes.substr(0, own.bytes.size() - 30)},
        {"damaged compressed rows", damagedData},
        {"no rows at all", own.prefix},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.write("bad" + std::to_string(n++) + ".jq", c.bytes);
        EXPECT_TRUE(refused(path)) << c.what;
    }
}

// ---- BMP forms made from the outside writers' files ----------------------------------------

// The rows of a bottom-up BMP put top-down, with the height negated.
std::string topDown(const std::string& bmp)
{
    std::string out = bmp;
    const int32_t height = static_cast<int32_t>(u32(bmp, 22));
    const uint32_t offset = u32(bmp, 10);
    // The row length is worked out from the file's size, so nothing may follow the rows. For 29 x
    // 17 pixels of 24 bits, 1496 / 17 gives 88, that is 87 bytes and one of padding.
    const size_t row = (bmp.size() - offset) / static_cast<size_t>(height);
    // Rows are taken from the original and not from the copy, which is being overwritten: row 0
    // receives row 16, and by the time row 16 is written, row 0 of the copy has already changed.
    for (int32_t y = 0; y < height; ++y)
        out.replace(offset + row * static_cast<size_t>(y), row,
                    bmp.substr(offset + row * static_cast<size_t>(height - 1 - y), row));
    put32(out, 22, static_cast<uint32_t>(-height));
    return out;
}

// A 124-byte header cut down to the 108 bytes of the older extended header.
std::string v4Of(const std::string& v5)
{
    // The 16 bytes that end the longer header are left out, so its size, the pixel offset and the
    // file size must all be corrected. With no table, the pixel offset goes from 138 to 122.
    std::string out = v5.substr(0, 14 + 108) + v5.substr(14 + 124);
    put32(out, 14, 108);
    put32(out, 10, u32(v5, 10) - 16);
    put32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

// A 24-bit picture with a 40-byte header as 32 bits per pixel, without masks.
std::string thirtyTwoOf(const std::string& bmp)
{
    const uint32_t width = u32(bmp, 18), height = u32(bmp, 22), offset = u32(bmp, 10);
    const size_t row = ((24 * width + 31) / 32) * 4;
    std::string out = bmp.substr(0, offset);
    // Four bytes a pixel always end a row on a multiple of four, so the pixels simply follow one
    // another. The added byte is neither 0 nor 255, so a reader that used it as a colour or as
    // opacity would show different pixels.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            out += bmp.substr(offset + row * y + 3 * x, 3) + std::string(1, '\x7F');
    out[28] = 32;
    put32(out, 2, static_cast<uint32_t>(out.size()));
    // The old image size no longer fits. Zero is allowed here for uncompressed rows, and their
    // length then follows from the width, height and depth.
    put32(out, 34, 0);
    return out;
}

// A 24-bit picture with a 40-byte header as 16 bits per pixel, five bits a colour.
std::string sixteenOf(const std::string& bmp)
{
    const uint32_t width = u32(bmp, 18), height = u32(bmp, 22), offset = u32(bmp, 10);
    const size_t row = ((24 * width + 31) / 32) * 4;
    // Two bytes a pixel need a padding of their own: 29 pixels are 58 bytes and the row takes 60.
    const size_t outRow = ((16 * width + 31) / 32) * 4;
    std::string out = bmp.substr(0, offset);
    for (uint32_t y = 0; y < height; ++y) {
        std::string line(outRow, '\0');
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bmp.data() + offset + row * y + 3 * x);
            // The source stores blue, green, red. Red goes to bits 10 to 14, green to 5 to 9 and
            // blue to 0 to 4, each losing its three low bits: pure red, 255, becomes 31 << 10 =
            // 7C00 in hexadecimal.
            const uint16_t v = static_cast<uint16_t>(((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3));
            std::memcpy(&line[2 * x], &v, 2);
        }
        out += line;
    }
    out[28] = 16;
    put32(out, 2, static_cast<uint32_t>(out.size()));
    put32(out, 34, 0);
    return out;
}

// A 4-bit picture's rows coded in runs of two pixels.
std::string rle4Of(const std::string& bmp)
{
    const uint32_t width = u32(bmp, 18), height = u32(bmp, 22), offset = u32(bmp, 10);
    const size_t row = ((4 * width + 31) / 32) * 4;
    std::string runs;
    for (uint32_t y = 0; y < height; ++y) {
        // Each run is a count and a byte whose two halves alternate, so a stored pair of pixels
        // becomes a run of two without change. An odd width ends in a run of one with the unused
        // half cleared: 29 pixels give 14 pairs and one single.
        for (uint32_t x = 0; x < width; x += 2) {
            const uint8_t pair = static_cast<uint8_t>(bmp[offset + row * y + x / 2]);
            runs += static_cast<char>(x + 1 < width ? 2 : 1);
            runs += static_cast<char>(x + 1 < width ? pair : (pair & 0xF0));
        }
        // Zero and zero end a line; zero and one, after the loop, end the bitmap. The lengths are
        // spelled out because a string built from the literal alone would stop at its first zero
        // byte.
        runs += std::string("\0\0", 2);
    }
    runs += std::string("\0\1", 2);
    std::string out = bmp.substr(0, offset) + runs;
    put32(out, 30, 2); // BI_RLE4
    put32(out, 34, static_cast<uint32_t>(runs.size()));
    put32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

TEST_F(PictureFiles, EveryBmpFormReadsAsTheOutsideDecoderSeesIt)
{
    const std::string source = make("forms.png", "-seed 21 -size 29x17 plasma: -type TrueColor");
    const std::string pnm = dir.file("forms.ppm");
    const std::string fewColours = dir.file("forms200.ppm");
    ASSERT_EQ(vqtest::commandOutput("convert " + source + " " + pnm + " && convert " + source +
                                    " -colors 200 " + fewColours + " && echo ok"),
              "ok\n");
    // Eight bits hold at most 256 colours.
    auto netpbm = [&](const std::string& name, const std::string& options) {
        const std::string path = dir.file(name);
        const std::string& from = options.find("-bpp 8") != std::string::npos ? fewColours : pnm;
        EXPECT_EQ(vqtest::commandOutput("ppmtobmp " + options + " " + from + " > " + path +
                                        " 2>/dev/null && echo ok"),
                  "ok\n")
            << name;
        return vqtest::TempDir::read(path);
    };
    auto magick = [&](const std::string& name, const std::string& options) {
        return vqtest::TempDir::read(make(name, source + " " + options));
    };
    const std::string windows24 = netpbm("w24.bmp", "-windows -bpp 24");
    // Between 3 and 16 colours make the writer choose 4 bits a pixel, which rle4Of takes for
    // granted. It serves three purposes here: turned top-down, run-length coded and as the source
    // of both.
    const std::string palette4 = magick("p4.bmp", "-colors 14 -type Palette -compress none BMP3:");
    const std::string v5 = magick("v5.bmp", "-type TrueColor BMP:");
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The -os2 files have the 12-byte core header, with 16-bit sizes and three-byte colours. The
    // converters above expect fields at the places of the 40-byte header, so they are applied only
    // to the -windows and BMP3 files, and v4Of only to the longest header.
    const Case cases[] = {
        {"netpbm, 24 bits, 40-byte header", windows24},
        {"netpbm, 8 bits, core header", netpbm("o8.bmp", "-os2 -bpp 8")},
        {"netpbm, 24 bits, core header", netpbm("o24.bmp", "-os2 -bpp 24")},
        {"netpbm, 8 bits", netpbm("w8.bmp", "-windows -bpp 8")},
        {"top-down, 24 bits", topDown(windows24)},
        {"top-down, 4 bits", topDown(palette4)},
        {"32 bits without masks", thirtyTwoOf(windows24)},
        {"16 bits without masks", sixteenOf(windows24)},
        {"108-byte header", v4Of(v5)},
        {"124-byte header", v5},
        {"4 bits, run-length coded", rle4Of(palette4)},
        {"8 bits, run-length coded", magick("r8.bmp", "-colors 50 -type Palette -compress RLE BMP3:")},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.write("form" + std::to_string(n++) + ".bmp", c.bytes);
        const std::string expected = outsidePixels(path);
        ASSERT_EQ(expected.size(), 29u * 17u * 3u) << c.what;
        EXPECT_TRUE(ourPixels(path) == expected) << c.what;
    }
}

// A damaged picture file is refused, and the refusal names the file for the person.
TEST_F(PictureFiles, DamagedBmpsAreRefused)
{
    const std::string good = vqtest::TempDir::read(
        make("g.bmp", "-seed 6 -size 20x12 plasma: -colors 30 -type Palette -compress none BMP3:"));
    // Changes one field of an otherwise good file, so the refusal can be put down to that field.
    auto with = [&](size_t at, uint32_t v) {
        std::string b = good;
        put32(b, at, v);
        return b;
    };
    const std::string rle = vqtest::TempDir::read(
        make("r.bmp", "-seed 6 -size 20x12 plasma: -colors 30 -type Palette -compress RLE BMP3:"));
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // At 26 the value sets two 16-bit fields, one plane and a depth of 7. The lowest height has no
    // positive counterpart in 32 bits, so it cannot be negated like that of a top-down picture. A
    // width of 40000000 in hexadecimal times 8 bits no longer fits 32 bits.
    const Case cases[] = {
        {"cut in the colour table", good.substr(0, 100)},
        {"cut in the rows", good.substr(0, good.size() - 7)},
        {"a header size past any form", with(14, 200)},
        {"a zero width", with(18, 0)},
        {"a width beyond any picture", with(18, 0x40000000)},
        {"the lowest height", with(22, 0x80000000u)},
        {"a depth of 7", with(26, 0x00070001)},
        {"4-bit run-length coding at 8 bits", with(30, 2)},
        {"run-length data cut short", rle.substr(0, rle.size() - 40)},
        {"run-length size past the file",
         [&] {
             std::string b = rle;
             put32(b, 34, 0x0FFFFFFF);
             return b;
         }()},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "d" + std::to_string(n++) + ".bmp";
        const std::string path = dir.write(name, c.bytes);
        EXPECT_TRUE(refused(path)) << c.what;
        // The box the caller shows names the file to the person, in French.
        EXPECT_EQ(gErrorMessageForPerson, 1) << c.what;
        // The message is in single bytes of the Windows Western code page. The literal is broken
        // after E9 because the following "d" is itself a hexadecimal digit and would otherwise be
        // read as part of the escape.
        EXPECT_NE(std::string(errorMessage)
                      .find(name + " \xBB de l'encyclop\xE9"
                                   "die est absent ou endommag\xE9"),
                  std::string::npos)
            << c.what << ": " << errorMessage;
    }
}

// Every picture cut short anywhere, or with any of many bytes changed, is either read or
// refused with an error: never a crash, a read past the end or a hang.
TEST_F(PictureFiles, DamageAnywhereEndsCleanly)
{
    const std::string source = make("sweep.png", "-seed 12 -size 19x11 plasma: -type TrueColor");
    const std::string palette8 =
        vqtest::TempDir::read(make("s8.bmp", source + " -colors 40 -type Palette BMP3:"));
    const std::string palette4 =
        vqtest::TempDir::read(make("s4.bmp", source + " -colors 12 -type Palette -compress none BMP3:"));
    const std::string pictures[] = {
        palette8,
        vqtest::TempDir::read(make("r8.bmp", source + " -colors 40 -type Palette -compress RLE BMP3:")),
        rle4Of(palette4),
        vqtest::TempDir::read(make("v5.bmp", source + " -type TrueColor BMP:")),
        ownFromBmp(palette8).bytes,
        vqtest::TempDir::read(make("b.jpg", source + " -quality 70")),
        vqtest::TempDir::read(make("p.jpg", source + " -interlace JPEG -quality 70")),
    };
    int n = 0;
    int read = 0;
    int refusedCount = 0;
    for (const std::string& picture : pictures) {
        std::vector<std::string> variants;
        // The step grows with the file, so a picture of any size gives about 23 cuts: 2300 bytes
        // give a step of 101 and cuts at 1, 102 and so on up to 2223.
        for (size_t cut = 1; cut < picture.size(); cut += 1 + picture.size() / 23)
            variants.push_back(picture.substr(0, cut));
        // Starting at 2 keeps the signature, so the damage reaches the code behind the recognition
        // of the format. Each place is tried twice, with its lowest bit flipped and with the byte
        // set to FF.
        for (size_t at = 2; at < picture.size(); at += 1 + picture.size() / 41) {
            std::string changed = picture;
            changed[at] = static_cast<char>(changed[at] ^ 0x01);
            variants.push_back(changed);
            changed[at] = static_cast<char>(0xFF);
            variants.push_back(changed);
        }
        for (const std::string& bytes : variants) {
            const std::string path = dir.write("v" + std::to_string(n++), bytes);
            if (refused(path))
                ++refusedCount;
            else
                ++read;
        }
    }
    // Either outcome is right for a single variant, so only the totals are checked. If one of them
    // stayed at zero, the sweep would no longer reach both the reading and the refusing paths.
    EXPECT_GT(refusedCount, 0);
    EXPECT_GT(read, 0);
}

// An 8-bit picture with a 40-byte header whose table holds 16 colours, all of them
// important, and whose pixel offset points nowhere: the packed bitmap is the file less its
// 14-byte file header, byte for byte, and the palette has the table's 16 colours.
TEST_F(PictureFiles, APackedBitmapKeepsAFortyByteHeaderAsStored)
{
    const int32_t width = 6, height = 3, colours = 16;
    std::string info(40, '\0');
    put32(info, 0, 40);
    put32(info, 4, width);
    put32(info, 8, height);
    info[12] = 1;
    info[14] = 8;
    // Six pixels of one byte are padded to 8, so the three rows take 24 bytes.
    put32(info, 20, 8 * height);
    put32(info, 24, 2835);
    put32(info, 28, 2835);
    put32(info, 32, colours);
    put32(info, 36, colours);
    std::string table;
    // The components differ within an entry, so swapped colours are noticed: the last entry is
    // blue 240, green 135, red 75, which the palette check below expects.
    for (int32_t i = 0; i < colours; ++i)
        table += std::string{static_cast<char>(i * 16), static_cast<char>(255 - i * 8),
                             static_cast<char>(i * 5), '\0'};
    std::string rows;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            rows += static_cast<char>((x * 3 + y * 5) % colours);
        rows += std::string(2, '\0');
    }
    std::string file = "BM" + std::string(12, '\0') + info + table + rows;
    put32(file, 2, static_cast<uint32_t>(file.size()));
    put32(file, 10, 999); // ignored: the rows follow the table
    const std::string path = dir.write("p16.bmp", file);

    const std::string dib = packedDib(path, 0);
    ASSERT_EQ(dib.size(), 40u + 64u + rows.size());
    EXPECT_EQ(dib, file.substr(14));

    ADataFileSpec spec(AFileSpec(APath(windowsPath(path).c_str()), 1, nullptr, 0), ARange{0, 0}, 0,
                       gNoTextFilter);
    ADibFileReader reader(spec, 0);
    EXPECT_EQ(reader.colorTableSize, 64);
    HPALETTE palette = reader.getPalette(nullptr);
    ASSERT_NE(palette, nullptr);
    WORD entries = 0;
    // For a palette GetObject gives only the number of entries, as a WORD; the colours need
    // GetPaletteEntries.
    ASSERT_EQ(GetObjectA(palette, sizeof entries, &entries), static_cast<int>(sizeof entries));
    EXPECT_EQ(entries, colours);
    PALETTEENTRY last{};
    ASSERT_EQ(GetPaletteEntries(palette, colours - 1, 1, &last), 1u);
    EXPECT_EQ(last.peRed, 15 * 5);
    EXPECT_EQ(last.peGreen, 255 - 15 * 8);
    EXPECT_EQ(last.peBlue, 15 * 16);
    // The outside decoder follows the offset: it reads the twin whose offset is right.
    put32(file, 10, 14 + 40 + 64);
    EXPECT_TRUE(ourPixels(path) == outsidePixels(dir.write("p16-right.bmp", file)));
}

// A used-colour count past what the depth indexes sizes the table all the same: the rows
// follow the whole table. The outside decoders refuse such a file; they read its twin whose
// table holds only the colours the depth indexes, which must show the same pixels.
TEST_F(PictureFiles, ATableLongerThanItsDepthIndexesComesBeforeTheRows)
{
    struct Case
    {
        int16_t bits;
        int32_t colours;
    };
    // The depths index 2, 16 and 256 colours, so each table is longer than its pixels can use, by
    // 14, 4 and 44 entries.
    for (const Case c : {Case{1, 16}, Case{4, 20}, Case{8, 300}}) {
        const int32_t width = 13, height = 5, indexed = 1 << c.bits;
        const int32_t rowBytes = (c.bits * width + 31) / 32 * 4;
        auto info = [&](int32_t colours) {
            std::string h(40, '\0');
            put32(h, 0, 40);
            put32(h, 4, width);
            put32(h, 8, height);
            h[12] = 1;
            h[14] = static_cast<char>(c.bits);
            put32(h, 32, static_cast<uint32_t>(colours));
            return h;
        };
        // Each indexed colour its own; the entries past them bright red, never shown.
        std::string table;
        // The blue byte i * 7 wraps at 256 but stays different for each of up to 256 entries,
        // since 7 is odd. A reader that started the rows right after the indexed colours would
        // take the red entries for pixels.
        for (int32_t i = 0; i < c.colours; ++i)
            table += i < indexed ? std::string{static_cast<char>(i * 7), static_cast<char>(255 - i * 3),
                                               static_cast<char>(i * 11 % 256), '\0'}
                                 : std::string("\0\0\xFF\0", 4);
        std::string rows;
        // The loop runs over the padded row length, so the padding holds changing values too. The
        // comparison of the packed bitmap with the file therefore covers padding that is not zero.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < rowBytes; ++x)
                rows += static_cast<char>((x * 37 + y * 91 + 5) % 256);
        // Builds both files of a pair from the same rows. The twin passes a count of 0, which in a
        // BMP means the full table of the depth, so its offset and its table agree for the outside
        // decoder.
        auto bmp = [&](int32_t colours, const std::string& colourTable) {
            std::string file = "BM" + std::string(12, '\0') + info(colours) + colourTable + rows;
            put32(file, 2, static_cast<uint32_t>(file.size()));
            put32(file, 10, static_cast<uint32_t>(14 + 40 + colourTable.size()));
            return file;
        };
        const std::string what = std::to_string(c.bits) + " bits, " + std::to_string(c.colours) + " colours";
        const std::string file = bmp(c.colours, table);
        const std::string path = dir.write("long" + std::to_string(c.bits) + ".bmp", file);
        EXPECT_EQ(packedDib(path, 0), file.substr(14)) << what;

        ADataFileSpec spec(AFileSpec(APath(windowsPath(path).c_str()), 1, nullptr, 0), ARange{0, 0}, 0,
                           gNoTextFilter);
        ADibFileReader reader(spec, 0);
        EXPECT_EQ(reader.colorTableSize, 4 * c.colours) << what;
        HPALETTE palette = reader.getPalette(nullptr);
        ASSERT_NE(palette, nullptr) << what;
        WORD entries = 0;
        ASSERT_EQ(GetObjectA(palette, sizeof entries, &entries), static_cast<int>(sizeof entries));
        EXPECT_EQ(entries, c.colours) << what;

        // The screen's bitmap, top row first, as red, green and blue bytes.
        APicture picture(APictureSpec(APath(windowsPath(path).c_str()), ARange{0, 0}, 0, 0));
        HGLOBAL back = dibFromBitmap(picture.getBitmap(false), BI_RGB, 24, nullptr);
        ASSERT_NE(back, nullptr) << what;
        const auto* shown = static_cast<const uint8_t*>(GlobalLock(back));
        std::string pixels;
        // Thirteen pixels of three bytes are 39 and take 40 with padding.
        const int32_t shownRow = (24 * width + 31) / 32 * 4;
        // The rows come back bottom row first and in blue, green, red order, while the outside
        // decoder gives the top row first as red, green, blue. Both are turned round here.
        for (int32_t y = height - 1; y >= 0; --y)
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = shown + 40 + shownRow * y + 3 * x;
                pixels +=
                    std::string{static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
            }
        GlobalUnlock(back);
        GlobalFree(back);
        const std::string twin = dir.write("twin" + std::to_string(c.bits) + ".bmp",
                                           bmp(0, table.substr(0, 4 * static_cast<size_t>(indexed))));
        const std::string expected = outsidePixels(twin);
        ASSERT_EQ(expected.size(), static_cast<size_t>(3 * width * height)) << what;
        EXPECT_TRUE(pixels == expected) << what;
    }
}

// ---- Bitmaps back to packed bitmaps ----------------------------------------------------------

TEST_F(PictureFiles, ABitmapGivesBackItsRowsAndScalesToADevice)
{
    const std::string path = make("b.bmp", "-seed 8 -size 21x13 plasma: -type TrueColor BMP3:");
    const std::string original = vqtest::TempDir::read(path);
    const std::string dib = packedDib(path, 0);
    HDC screen = GetDC(nullptr);
    auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    // The rows start right after the 40-byte header because a 24-bit bitmap has no colour table.
    HBITMAP bitmap = CreateDIBitmap(screen, header, CBM_INIT, dib.data() + 40,
                                    reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    // A depth of 24 must give back the original rows; 0 leaves the choice to the screen. The exact
    // comparison can hold only if the screen's bitmaps keep eight bits a colour.
    for (int16_t depth : {int16_t{24}, int16_t{0}}) {
        HGLOBAL back = dibFromBitmap(bitmap, BI_RGB, depth, nullptr);
        ASSERT_NE(back, nullptr);
        std::string bytes(static_cast<const char*>(GlobalLock(back)), GlobalSize(back));
        GlobalUnlock(back);
        GlobalFree(back);
        auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data());
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, 21);
        EXPECT_EQ(h->biHeight, 13);
        if (depth == 24) {
            // A row of 21 pixels takes 63 bytes and one of padding. In the file the rows start at
            // 54, after headers of 14 and 40 bytes.
            const size_t rows = 13 * 64;
            EXPECT_EQ(h->biSizeImage, rows);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(h) + 40, rows), original.substr(54, rows));
        } else {
            EXPECT_GE(h->biBitCount, 24) << "the screen's own depth";
        }
    }
    HBITMAP copy = scaledBitmapCopy(bitmap, screen);
    ASSERT_NE(copy, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObjectA(copy, sizeof info, &info), 0);
    SIZE expected{};
    HDC memory = CreateCompatibleDC(screen);
    // The expected size is computed for the same pair of devices and not written as numbers, since
    // it depends on their resolutions.
    scaleToDevice(&expected, SIZE{21, 13}, memory, screen);
    DeleteDC(memory);
    EXPECT_EQ(info.bmWidth, expected.cx);
    EXPECT_EQ(info.bmHeight, expected.cy);
    DeleteObject(copy);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
}

// ---- Sizes from headers -----------------------------------------------------------------

// Layout asks a picture for its size long before it is drawn, if ever: the size comes from
// the header, and nothing is decoded until the picture is drawn.
TEST_F(PictureFiles, TheSizeComesFromTheHeaderAlone)
{
    const std::string source = make("h.png", "-seed 5 -size 30x14 plasma: -type TrueColor");
    const std::string palette8 =
        vqtest::TempDir::read(make("h8.bmp", source + " -colors 40 -type Palette -compress none BMP3:"));
    struct Case
    {
        const char* what;
        std::string bytes;
        int16_t cells; // rows << 8 | columns
        APoint cell;
    };
    // With 0102 there are one row and two columns, so a cell of the 30 x 14 picture is 15 x 14.
    // With 0203 there are two rows and three columns, which gives 10 x 7.
    const Case cases[] = {
        {"8-bit BMP", palette8, 0, APoint(30, 14)},
        {"8-bit BMP, two columns", palette8, 0x0102, APoint(15, 14)},
        {"top-down BMP", topDown(vqtest::TempDir::read(make("h24.bmp", source + " -type TrueColor BMP3:"))),
         0, APoint(30, 14)},
        {"run-length BMP",
         vqtest::TempDir::read(make("hr.bmp", source + " -colors 40 -type Palette -compress RLE BMP3:")), 0,
         APoint(30, 14)},
        {"BMP with a 124-byte header",
         vqtest::TempDir::read(make("h5.bmp", source + " -type TrueColor BMP:")), 0x0201, APoint(30, 7)},
        {"own bitmap", ownFromBmp(palette8).bytes, 0, APoint(30, 14)},
        {"baseline JPEG", vqtest::TempDir::read(make("h.jpg", source + " -quality 70")), 0, APoint(30, 14)},
        {"progressive JPEG", vqtest::TempDir::read(make("hp.jpg", source + " -interlace JPEG")), 0x0203,
         APoint(10, 7)},
        {"grey JPEG", vqtest::TempDir::read(make("hg.jpg", source + " -colorspace Gray")), 0, APoint(30, 14)},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The names have no suffix, so the reader must tell each format from the content.
        const std::string path = dir.write("size" + std::to_string(n++), c.bytes);
        APicture picture(APictureSpec(APath(windowsPath(path).c_str()), ARange{0, 0}, 0, c.cells));
        // The size is asked first and the two pointers are looked at afterwards: they must still
        // be null, or the question itself has decoded the picture.
        EXPECT_EQ(picture->screen.getCellSize(), c.cell) << c.what;
        EXPECT_EQ(picture->screen.bitmap, nullptr) << c.what << ": decoded for its size";
        EXPECT_EQ(picture->bits, nullptr) << c.what << ": decoded for its size";
        // Drawn, or copied out, it is decoded, and the size stays.
        const std::string written = path + ".bmp";
        AFile file(AFileSpec(APath(windowsPath(written).c_str()), 1, nullptr, 0), "wb");
        picture->writeBmp(file);
        file.close();
        EXPECT_NE(picture->bits, nullptr) << c.what;
        EXPECT_EQ(picture->screen.getCellSize(), c.cell) << c.what;
        // The file written out is the whole picture, whatever the division into cells.
        EXPECT_EQ(vqtest::commandOutput("identify -format %wx%h " + written), "30x14") << c.what;
    }
}

// A header cut short or out of any form is refused when the size is asked, with an error
// the caller can report: no read past the end, no picture of a made-up size.
TEST_F(PictureFiles, DamagedHeadersAreRefusedWhenTheSizeIsAsked)
{
    const std::string source = make("d.png", "-seed 7 -size 16x9 plasma: -type TrueColor");
    const std::string bmp =
        vqtest::TempDir::read(make("d8.bmp", source + " -colors 20 -type Palette -compress none BMP3:"));
    const std::string jpeg = vqtest::TempDir::read(make("d.jpg", source + " -quality 70"));
    const OwnBitmap own = ownFromBmp(bmp);
    auto with = [](std::string b, size_t at, uint32_t v) {
        put32(b, at, v);
        return b;
    };
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // The width is at bytes 16 to 19 of the PNG, so adding one to the last of them turns 16 into
    // 17, while the bitmap's own header keeps 16.
    std::string ownWider = own.bytes;
    // The PNG's IHDR width (big-endian, after the signature, length and type).
    ownWider[own.prefix.size() + 19] = static_cast<char>(ownWider[own.prefix.size() + 19] + 1);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The cut at 30 leaves 16 bytes of the info header, with the width and height but not the
    // rest. FFFFFFF0 is -16 as a signed width. Twenty bytes of the PNG end after its width and
    // before its height.
    const Case cases[] = {
        {"empty", ""},
        {"only the file header", bmp.substr(0, 14)},
        {"cut in the info header", bmp.substr(0, 30)},
        {"a header size past any form", with(bmp, 14, 200)},
        {"a zero height", with(bmp, 22, 0)},
        {"a negative width", with(bmp, 18, 0xFFFFFFF0u)},
        {"JPEG cut before its frame", jpeg.substr(0, sof)},
        {"JPEG frame of no width",
         [&] {
             std::string b = jpeg;
             b[sof + 7] = b[sof + 8] = 0;
             return b;
         }()},
        {"own bitmap cut before its IHDR", own.bytes.substr(0, own.prefix.size() + 20)},
        {"own bitmap whose IHDR is wider", ownWider},
        {"neither BMP nor JPEG", "GIF89a" + std::string(60, '\0')},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.write("dh" + std::to_string(n++), c.bytes);
        // The picture is built outside the try: even an empty file must not fail before its size
        // is asked. The refused helper would not do here, as it asks for the bitmap instead.
        APicture picture(APictureSpec(APath(windowsPath(path).c_str()), ARange{0, 0}, 0, 0));
        bool refusedSize = false;
        try {
            picture->screen.getCellSize();
        } catch (const AError&) {
            refusedSize = true;
            setCurrentError(nullptr);
        }
        EXPECT_TRUE(refusedSize) << c.what;
        // A refused reading leaves no size marked as valid, so the picture cannot later pass off a
        // half-read one.
        EXPECT_EQ(picture->screen.sizeValid, 0) << c.what;
    }
}

} // namespace
