// A reader of the uncompressed Flash movies the sample's writer makes, for the tests that
// read them back: the header, the tags, and a shape's bounds and outline. What the writer
// should never write (another signature, a length that is not the file's, bytes after the
// end tag, an outline of another kind than its rectangles') is thrown as a runtime_error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vqtest::swf {

using Bytes = std::vector<uint8_t>;

// Bits most significant first, as the format packs its fields.
class BitReader
{
public:
    BitReader(const Bytes& bytes, size_t at) : fBytes(bytes), fAt(at * 8) {}
    uint32_t get(int count);
    int32_t getSigned(int count);
    size_t byteEnd() const { return (fAt + 7) / 8; }

private:
    const Bytes& fBytes;
    size_t fAt;
};

struct Rect
{
    int32_t xMin, xMax, yMin, yMax;
};

Rect readRect(BitReader& bits);

struct Tag
{
    uint16_t code;
    Bytes body;
};

struct Movie
{
    Rect stage{};
    uint16_t frames = 0;
    std::vector<Tag> tags;
};

Movie read(const Bytes& file);

// A shape's bounds, and where its outline ends relative to where it starts.
struct Shape
{
    Rect bounds;
    int32_t endX, endY;
    int edges;
};

// A shape of one rectangle: one fill style, no line style, one move to its corner.
Shape readShape(const Bytes& body);

} // namespace vqtest::swf
