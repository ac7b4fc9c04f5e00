/*
 * Decodes a movie in two steps: read checks the header and cuts the file into tags, then readShape
 * walks the outline in one shape tag's body. Both mix whole-byte fields, taken at a running index,
 * with bit-packed ones taken through BitReader, whose byteEnd leads back from bits to bytes. A
 * read past the end throws std::out_of_range from at().
 */
#include "support/swf_reader.h"

#include <stdexcept>
#include <string>

namespace vqtest::swf {

namespace {

void require(bool holds, const char* what)
{
    if (!holds)
        throw std::runtime_error(what);
}

} // namespace

uint32_t BitReader::get(int count)
{
    uint32_t v = 0;
    // fAt counts bits from the start of the vector: bit 10 is in byte 1, shifted down by 5.
    for (int i = 0; i < count; ++i, ++fAt)
        v = (v << 1) | ((fBytes.at(fAt / 8) >> (7 - fAt % 8)) & 1u);
    return v;
}

int32_t BitReader::getSigned(int count)
{
    const uint32_t v = get(count);
    // Copies the sign bit upwards: the five bits 11101 are 29, and become -3. Widths 0 and 32 need
    // no extension, and shifting by 32 would be undefined.
    return count && count < 32 && (v >> (count - 1)) ? static_cast<int32_t>(v | (~0u << count))
                                                     : static_cast<int32_t>(v);
}

Rect readRect(BitReader& bits)
{
    const int n = static_cast<int>(bits.get(5));
    Rect r{};
    r.xMin = bits.getSigned(n);
    r.xMax = bits.getSigned(n);
    r.yMin = bits.getSigned(n);
    r.yMax = bits.getSigned(n);
    return r;
}

Movie read(const Bytes& file)
{
    Movie m;
    require(file.size() >= 8 && std::string(file.begin(), file.begin() + 3) == "FWS",
            "not an uncompressed movie");
    const uint32_t length = file[4] | file[5] << 8 | file[6] << 16 | static_cast<uint32_t>(file[7]) << 24;
    require(length == file.size(), "the header's length is not the file's");
    BitReader bits(file, 8);
    m.stage = readRect(bits);
    // The rectangle's last byte may be padded, so byteEnd rounds up; the 2 bytes passed over are
    // the frame rate.
    size_t at = bits.byteEnd() + 2;
    m.frames = static_cast<uint16_t>(file.at(at) | file.at(at + 1) << 8);
    at += 2;
    for (;;) {
        const uint16_t head = static_cast<uint16_t>(file.at(at) | file.at(at + 1) << 8);
        at += 2;
        // The low six bits hold the length and the rest the code: 0x0243 is code 9 with 3 bytes. A
        // length of 0x3F means the real one follows in 32 bits.
        uint32_t size = head & 0x3F;
        if (size == 0x3F) {
            size = file.at(at) | file.at(at + 1) << 8 | file.at(at + 2) << 16 |
                   static_cast<uint32_t>(file.at(at + 3)) << 24;
            at += 4;
        }
        // The at() calls above have proved that at is within the file, so the subtraction cannot
        // wrap.
        require(size <= file.size() - at, "a tag longer than the file");
        m.tags.push_back(
            {static_cast<uint16_t>(head >> 6), Bytes(file.begin() + at, file.begin() + at + size)});
        at += size;
        if (m.tags.back().code == 0)
            break;
    }
    require(at == file.size(), "bytes after the end tag");
    return m;
}

Shape readShape(const Bytes& body)
{
    BitReader head(body, 2);
    Shape s{readRect(head), 0, 0, 0};
    size_t at = head.byteEnd();
    require(body.at(at) == 1, "not one fill style");
    at += 5; // its type and colour
    require(body.at(at) == 0, "a line style");
    const int fillBits = body.at(at + 1) >> 4;
    BitReader bits(body, at + 2);
    for (;;) {
        if (bits.get(1) == 0) {
            // Five zero flags after a zero type bit end the shape.
            const uint32_t flags = bits.get(5);
            if (flags == 0)
                break;
            require(flags == 0b00011u, "a style change other than the first move");
            const int n = static_cast<int>(bits.get(5));
            const int32_t x = bits.getSigned(n), y = bits.getSigned(n);
            require(x == s.bounds.xMin && y == s.bounds.yMin, "the move is not to the bounds' corner");
            require(bits.get(fillBits) == 1u, "not fill style 1");
            continue;
        }
        require(bits.get(1) == 1u, "a curved edge");
        // Edge widths are stored less two, so a stored 0 means 2 bits.
        const int n = static_cast<int>(bits.get(4)) + 2;
        if (bits.get(1)) {
            s.endX += bits.getSigned(n);
            s.endY += bits.getSigned(n);
        } else if (bits.get(1)) {
            s.endY += bits.getSigned(n);
        } else {
            s.endX += bits.getSigned(n);
        }
        ++s.edges;
    }
    require(bits.byteEnd() == body.size(), "bytes after the shape's end");
    return s;
}

} // namespace vqtest::swf
