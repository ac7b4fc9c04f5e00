// PNG rows (method 5): images of every colour type and bit depth written by libpng from
// known rows, read back row by row as stored.
#include "base/files/accessor.h"
#include "decoder_support.h"
#include "support/largest_block.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <random>

using decodertest::decodeFile;
using decodertest::decodeFileToFile;

namespace {

struct PngCase
{
    const char* name;
    int colorType;
    int depth;
    int channels;
    bool interlaced;
};

struct Image
{
    std::string png;               // the file
    std::vector<std::string> rows; // the rows as stored
};

void appendData(png_structp png, png_bytep data, png_size_t n)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

void noFlush(png_structp) {}

// An image of known rows, written by libpng as it stands: the oracle of the decoding.
Image makeImage(const PngCase& c, uint32_t width, uint32_t height, uint32_t seed)
{
    Image img;
    std::mt19937 random(seed);
    size_t rowBytes = (static_cast<size_t>(width) * c.depth * c.channels + 7) / 8;
    for (uint32_t y = 0; y < height; ++y) {
        std::string row(rowBytes, '\0');
        for (char& b : row)
            b = static_cast<char>(random());
        // Bits past the last pixel are not part of the image: keep them 0.
        size_t usedBits = static_cast<size_t>(width) * c.depth * c.channels;
        if (usedBits % 8)
            row.back() = static_cast<char>(row.back() & (0xFF << (8 - usedBits % 8)));
        img.rows.push_back(row);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        return Image{};
    png_set_write_fn(png, &img.png, appendData, noFlush);
    png_set_IHDR(png, info, width, height, c.depth, c.colorType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(1u << c.depth);
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = png_color{static_cast<png_byte>(i), static_cast<png_byte>(255 - i), 7};
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_write_info(png, info);
    int passes = c.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (std::string& row : img.rows)
            png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return img;
}

const PngCase kCases[] = {
    {"gray1", PNG_COLOR_TYPE_GRAY, 1, 1, false},
    {"gray2", PNG_COLOR_TYPE_GRAY, 2, 1, false},
    {"gray4", PNG_COLOR_TYPE_GRAY, 4, 1, false},
    {"gray8", PNG_COLOR_TYPE_GRAY, 8, 1, false},
    {"gray16", PNG_COLOR_TYPE_GRAY, 16, 1, false},
    {"grayalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, false},
    {"grayalpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, 3, false},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, 3, false},
    {"palette1", PNG_COLOR_TYPE_PALETTE, 1, 1, false},
    {"palette2", PNG_COLOR_TYPE_PALETTE, 2, 1, false},
    {"palette4", PNG_COLOR_TYPE_PALETTE, 4, 1, false},
    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, 1, false},
    {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, false},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, false},
    {"rgb8_interlaced", PNG_COLOR_TYPE_RGB, 8, 3, true},
    {"palette4_interlaced", PNG_COLOR_TYPE_PALETTE, 4, 1, true},
};

class PngRows : public ::testing::TestWithParam<PngCase>
{
protected:
    vqtest::IsolatedHome fHome;
};

TEST_P(PngRows, RowsComeBackAsStoredPaddedToFourBytes)
{
    const PngCase& c = GetParam();
    const uint32_t width = 13, height = 11;
    Image img = makeImage(c, width, height, 17);
    ASSERT_FALSE(img.png.empty());
    size_t stride = (img.rows[0].size() + 3) & ~size_t(3);

    // Into buffers of three rows: three rows a call, the rest in the last one.
    auto d = decodeFile(CODEC_PNG, img.png, static_cast<int32_t>(3 * stride), 0);
    EXPECT_EQ(d.code, CODEC_DONE);
    EXPECT_EQ(d.pieces, 4);
    ASSERT_EQ(d.bytes.size(), height * stride);
    for (uint32_t y = 0; y < height; ++y)
        EXPECT_EQ(d.bytes.substr(y * stride, img.rows[y].size()), img.rows[y]) << c.name << " row " << y;

    // Into a file: every row followed by zeros up to the stride.
    auto f = decodeFileToFile(CODEC_PNG, img.png, 1 << 20, 0);
    EXPECT_EQ(f.code, CODEC_DONE);
    std::string expected;
    for (const std::string& row : img.rows)
        expected += row + std::string(stride - row.size(), '\0');
    EXPECT_EQ(f.bytes, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngRows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PngCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PngPieces, TenRowsOfFiveBytesIntoBuffersOfTwentyFour)
{
    vqtest::IsolatedHome home;
    Image img = makeImage(PngCase{"gray8", PNG_COLOR_TYPE_GRAY, 8, 1, false}, 5, 10, 3);
    decodertest::InputFile in(img.png);
    CodecContext c{};
    codecSetMethod(&c, CODEC_PNG);
    std::string buf(24, '\x55');
    int32_t count = 24;
    std::vector<int32_t> codes;
    codes.push_back(codecDecodeFileToMemory(&c, in.file(), nullptr, static_cast<int32_t>(img.png.size()),
                                            buf.data(), &count, 0, 0));
    EXPECT_EQ(buf.substr(8, 5), img.rows[1]);
    EXPECT_EQ(buf.substr(5, 3), "\x55\x55\x55") << "the bytes between a row and its stride are left alone";
    while (codes.back() == CODEC_MORE) {
        count = 24;
        codes.push_back(codecContinueFileToMemory(&c, buf.data(), &count));
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{CODEC_MORE, CODEC_MORE, CODEC_MORE, CODEC_DONE}));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(buf.substr(0, 5), img.rows[9]);

    // A buffer that cannot hold one row is refused rather than answered "more" forever.
    ASSERT_EQ(in.file()->fOps->seek(in.file(), 0, 0), 0);
    count = 4;
    EXPECT_EQ(codecDecodeFileToMemory(&c, in.file(), nullptr, static_cast<int32_t>(img.png.size()),
                                      buf.data(), &count, 0, 0),
              CODEC_BADSTATE);
}

TEST(PngDamage, ABrokenFileIsRefusedWithLibpngsWord)
{
    vqtest::IsolatedHome home;
    Image img = makeImage(PngCase{"rgb8", PNG_COLOR_TYPE_RGB, 8, 3, false}, 40, 40, 9);
    std::string cut = img.png.substr(0, img.png.size() / 2);
    auto d = decodeFile(CODEC_PNG, cut, 1 << 16, 0);
    EXPECT_EQ(d.code, CODEC_DAMAGED);
    EXPECT_EQ(std::string(gJQErrorLocation).rfind("libpng error: ", 0), 0u) << gJQErrorLocation;

    std::string notPng = "GIF89a" + std::string(100, 'x');
    EXPECT_EQ(decodeFile(CODEC_PNG, notPng, 1 << 16, 0).code, CODEC_DAMAGED);
    EXPECT_EQ(decodertest::decodeMemory(CODEC_PNG, notPng, 1 << 16, 0).code, CODEC_DAMAGED);
}

// A chunk of a PNG file with its checksum.
std::string pngChunk(const char* type, const std::string& data)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((data.size() >> shift) & 0xFF);
    std::string body = std::string(type, 4) + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    out += body;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((crc >> shift) & 0xFF);
    return out;
}

// A chunk is read whole before its checksum: a length of 1.5 GB in a file of a few bytes
// is refused before libpng takes the block for it.
TEST(PngDamage, AChunkLengthFromADamagedFileTakesNoGigabytes)
{
    if (!vqtest::watchingBlocks())
        GTEST_SKIP() << "allocations are watched only under the sanitizers";
    const std::string header = std::string("\x00\x00\x00\x04\x00\x00\x00\x04", 8) + // 4 by 4
                               std::string("\x08\x00\x00\x00\x00", 5);              // grey, 8 bits
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
                      std::string("\x60\x00\x00\x00zTXtab\0\0xyz", 15); // 1.5 GB claimed, 7 bytes there
    int32_t code = 0;
    const size_t largest = vqtest::largestBlockDuring(
        [&] { code = decodertest::decodeMemory(CODEC_PNG, png, 1 << 16, 0).code; });
    EXPECT_EQ(code, CODEC_DAMAGED);
    EXPECT_LT(largest, size_t{100} << 20);
}

// An interlaced image is held whole: a header asking for more than its data could ever
// fill is refused before the block is taken, not after 1.6 GB of it.
TEST(PngDamage, AnInterlacedHeaderBeyondItsDataIsRefusedAtOnce)
{
    const std::string header = std::string("\x00\x00\x4E\x20\x00\x00\x4E\x20", 8) + // 20000 by 20000
                               std::string("\x08\x06\x00\x00\x01", 5); // RGBA, 8 bits, interlaced
    std::string zeros(100, '\0');
    uLongf packedSize = compressBound(zeros.size());
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef*>(zeros.data()), zeros.size()),
              Z_OK);
    packed.resize(packedSize);
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
                      pngChunk("IDAT", packed) + pngChunk("IEND", "");
    EXPECT_EQ(decodertest::decodeMemory(CODEC_PNG, png, 1 << 16, 0).code, CODEC_DAMAGED);
    EXPECT_STREQ(gJQErrorLocation, "libpng error: image larger than its data");
}

} // namespace
