/*
 * Pictures come in from a PNG file or a script's grid as an Image, whose pixels run top to bottom,
 * and leave as little-endian bytes built in a Bytes buffer. Only the grid parser fills palette and
 * indexes, so only its images can go to packedDib at 1 or 8 bits; a PNG has argb alone. An icon or
 * cursor takes two calls, iconImage for the pixels and iconDirectory for the entry that carries
 * that image's number and size. packedDibFromBmp works on the file's bytes directly and makes no
 * Image. Bad input ends in a thrown error, never in a partial result.
 */
#include "images.h"

#include <png.h>

#include <cstring>
#include <map>

#include "compiler.h"

namespace vqrc {

Image loadPng(const std::string& path, const std::string& where)
{
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw Error(where, "cannot read the PNG file " + path);
    // Set between the two read calls, so libpng converts any PNG to four bytes a pixel, blue
    // first, whatever its own colour type. PNG_IMAGE_SIZE depends on it too.
    image.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(&image);
        throw Error(where, "cannot read the PNG file " + path);
    }
    if (image.width > 4096 || image.height > 4096)
        throw Error(where, "picture larger than 4096 pixels: " + path);
    Image img;
    img.width = static_cast<int>(image.width);
    img.height = static_cast<int>(image.height);
    img.argb.resize(size_t(img.width) * img.height);
    for (size_t i = 0; i < img.argb.size(); ++i) {
        const png_byte* p = &buffer[4 * i];
        img.argb[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    return img;
}

// Rows are kept as text until the closing brace and only then looked up, so rows may come before
// colours. Several colours blocks add to one palette, and several rows blocks to one picture.
Image parseGridParts(Lexer& lx, bool allowTransparent, bool (*extra)(Lexer&, const std::string&, void*),
                     void* ctx)
{
    Image img;
    std::map<char, uint8_t> keys;
    std::vector<std::string> rows;
    int rowsLine = 0;
    while (!lx.closeIfNext()) {
        // Peeked before the word is consumed, so an unknown word is reported at its own place.
        Token t = lx.peek();
        std::string w = lx.word("colours, rows or a setting");
        if (w == "colours" || w == "colors") {
            lx.open();
            while (!lx.closeIfNext()) {
                Token k = lx.peek();
                std::string key = lx.text("a one-character colour key");
                if (key.size() != 1)
                    lx.fail(k, "a colour key is one character");
                if (keys.count(key[0]))
                    lx.fail(k, "colour key \"" + key + "\" given twice");
                // Keeps each index within a byte: the 256th colour gets index 255.
                if (img.palette.size() >= 256)
                    lx.fail(k, "more than 256 colours");
                uint32_t colour;
                if (lx.wordIfNext("transparent")) {
                    if (!allowTransparent)
                        lx.fail(k, "bitmaps have no transparent colour");
                    // Alpha 0 is what iconImage later turns into a set mask bit; the entry still
                    // takes a palette slot like any other colour.
                    colour = 0x00000000;
                } else {
                    uint32_t r = uint32_t(lx.number("red", 0, 255));
                    uint32_t g = uint32_t(lx.number("green", 0, 255));
                    uint32_t b = uint32_t(lx.number("blue", 0, 255));
                    colour = 0xFF000000u | (r << 16) | (g << 8) | b;
                }
                keys[key[0]] = static_cast<uint8_t>(img.palette.size());
                img.palette.push_back(colour);
            }
        } else if (w == "rows") {
            rowsLine = t.line;
            lx.open();
            while (!lx.closeIfNext())
                rows.push_back(lx.text("a row of colour keys"));
        } else if (!extra(lx, w, ctx)) {
            lx.fail(t, "unknown word " + w);
        }
    }
    if (rows.empty())
        throw Error(lx.where(rowsLine ? rowsLine : lx.peek().line), "a picture needs rows");
    img.width = static_cast<int>(rows[0].size());
    img.height = static_cast<int>(rows.size());
    if (img.width == 0 || img.width > 4096 || img.height > 4096)
        throw Error(lx.where(rowsLine), "rows must be 1 to 4096 keys long");
    for (const std::string& r : rows) {
        if (static_cast<int>(r.size()) != img.width)
            throw Error(lx.where(rowsLine), "rows of different lengths");
        for (char c : r) {
            auto it = keys.find(c);
            if (it == keys.end())
                throw Error(lx.where(rowsLine), std::string("colour key \"") + c + "\" not in colours");
            img.indexes.push_back(it->second);
            img.argb.push_back(img.palette[it->second]);
        }
    }
    return img;
}

std::vector<uint8_t> packedDib(const Image& img, int bits, const std::string& where)
{
    bool indexed = bits <= 8;
    if (indexed && img.indexes.empty())
        throw Error(where, "only a grid of colours can be stored with a colour table");
    if (indexed && img.palette.size() > (1u << bits))
        throw Error(where, std::to_string(img.palette.size()) + " colours do not fit in " +
                               std::to_string(bits) + " bits");
    // Rows are padded to a multiple of four bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 words, so 32 bytes, of which 30 hold pixels.
    int stride = ((img.width * bits + 31) / 32) * 4;
    Bytes b;
    b.u32(40);
    b.u32(uint32_t(img.width));
    b.u32(uint32_t(img.height)); // bottom-up
    b.u16(1);
    b.u16(unsigned(bits));
    b.u32(0); // BI_RGB
    b.u32(uint32_t(stride * img.height));
    b.u32(3780); // 96 dots per inch
    b.u32(3780);
    b.u32(indexed ? uint32_t(img.palette.size()) : 0);
    b.u32(0);
    if (indexed) {
        for (uint32_t c : img.palette) {
            b.u8(c & 0xFF);
            b.u8((c >> 8) & 0xFF);
            b.u8((c >> 16) & 0xFF);
            b.u8(0);
        }
    }
    // The positive height in the header means the bottom row is stored first, so the top-down
    // Image is walked backwards.
    for (int row = img.height - 1; row >= 0; --row) {
        std::vector<uint8_t> line(size_t(stride), 0);
        for (int x = 0; x < img.width; ++x) {
            size_t i = size_t(row) * img.width + x;
            uint32_t c = img.argb[i];
            switch (bits) {
            case 1:
                // The palette check above leaves only indexes 0 and 1 here. The leftmost pixel is
                // the highest bit: x = 10 sets 0x20 in byte 1.
                if (img.indexes[i])
                    line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
                break;
            case 8:
                line[size_t(x)] = img.indexes[i];
                break;
            default:
                line[size_t(3 * x)] = c & 0xFF;
                line[size_t(3 * x + 1)] = (c >> 8) & 0xFF;
                line[size_t(3 * x + 2)] = (c >> 16) & 0xFF;
            }
        }
        b.append(line);
    }
    return b.data();
}

std::vector<uint8_t> packedDibFromBmp(const std::vector<uint8_t>& file, const std::string& where)
{
    // Neither reader checks bounds. The 26 bytes required below cover the header size and a
    // 12-byte header's bit depth; the header check then covers the fields of the longer ones, up
    // to byte 49.
    auto get16 = [&](size_t at) { return uint32_t(file[at]) | (uint32_t(file[at + 1]) << 8); };
    auto get32 = [&](size_t at) { return get16(at) | (get16(at + 2) << 16); };
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
        throw Error(where, "not a BMP file");
    uint32_t header = get32(14);
    if ((header != 12 && (header < 40 || header > 124)) || file.size() < 14 + size_t(header))
        throw Error(where, "BMP file with an unknown header");
    // The packed form has the colour table right after the header and the pixels right
    // after the table, wherever the file put them.
    uint32_t bits = header == 12 ? get16(24) : get16(28);
    size_t table = 0;
    if (header == 12) {
        // The 12-byte header goes with three-byte colours and has no count field, so the table is
        // always full: 3 << 8 = 768 bytes at 8 bits.
        table = bits <= 8 ? 3u << bits : 0;
    } else {
        uint32_t used = get32(46);
        // A count of zero means the full table for depths up to 8 bits, 256 entries or 1024 bytes
        // at 8, and no table for deeper ones.
        table = 4 * size_t(used ? used : (bits <= 8 ? 1u << bits : 0));
        if (get32(30) == 3 && header == 40) // bit fields follow the short header
            table += 12;
    }
    size_t pixels = get32(10);
    size_t tableEnd = 14 + size_t(header) + table;
    if (tableEnd > file.size() || pixels > file.size() || pixels < tableEnd)
        throw Error(where, "BMP file whose colour table or pixels lie outside it");
    std::vector<uint8_t> out(file.begin() + 14, file.begin() + static_cast<ptrdiff_t>(tableEnd));
    // Any gap between table and pixels is dropped here. With a 40-byte header and 256 colours the
    // table ends at 14 + 40 + 1024 = 1078, and pixels starting later move up against it.
    out.insert(out.end(), file.begin() + static_cast<ptrdiff_t>(pixels), file.end());
    return out;
}

// Colour rows need no padding, being four bytes a pixel. A cursor's hot spot goes ahead of the
// header, as two 16-bit values.
std::vector<uint8_t> iconImage(const Image& img, bool cursor, int hotX, int hotY)
{
    Bytes b;
    if (cursor) {
        b.u16(unsigned(hotX));
        b.u16(unsigned(hotY));
    }
    int maskStride = ((img.width + 31) / 32) * 4;
    b.u32(40);
    b.u32(uint32_t(img.width));
    b.u32(uint32_t(img.height * 2)); // the image, then its mask
    b.u16(1);
    b.u16(32);
    b.u32(0);
    // Both parts count: 32 by 32 gives (128 + 4) * 32 = 4224 bytes.
    b.u32(uint32_t((img.width * 4 + maskStride) * img.height));
    b.u32(0);
    b.u32(0);
    b.u32(0);
    b.u32(0);
    for (int row = img.height - 1; row >= 0; --row)
        for (int x = 0; x < img.width; ++x) {
            uint32_t c = img.argb[size_t(row) * img.width + x];
            b.u8(c & 0xFF);
            b.u8((c >> 8) & 0xFF);
            b.u8((c >> 16) & 0xFF);
            b.u8(c >> 24);
        }
    for (int row = img.height - 1; row >= 0; --row) {
        std::vector<uint8_t> line(size_t(maskStride), 0);
        for (int x = 0; x < img.width; ++x)
            if ((img.argb[size_t(row) * img.width + x] >> 24) == 0)
                line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        b.append(line);
    }
    return b.data();
}

// Describes a single image. Cursor sizes are 16-bit with the height doubled to count the mask, so
// 32 by 32 is written as 32 and 64.
std::vector<uint8_t> iconDirectory(const Image& img, bool cursor, uint16_t imageNumber, uint32_t imageSize)
{
    Bytes b;
    b.u16(0);
    b.u16(cursor ? 2 : 1);
    b.u16(1);
    if (cursor) {
        b.u16(unsigned(img.width));
        b.u16(unsigned(img.height * 2));
    } else {
        // The field is one byte, and 0 stands for 256.
        b.u8(img.width >= 256 ? 0 : unsigned(img.width));
        b.u8(img.height >= 256 ? 0 : unsigned(img.height));
        b.u8(0); // colour count: none below 32 bits
        b.u8(0);
    }
    b.u16(1);  // planes
    b.u16(32); // bits a pixel
    b.u32(imageSize);
    b.u16(imageNumber);
    return b.data();
}

} // namespace vqrc
