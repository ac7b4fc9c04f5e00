// Template bytes for the tests: a writer of the resource form in either byte order, and
// the example template of the format ("AAPPMOZILLAVIEW", 144 bytes).
#pragma once

#include <cstdint>
#include <vector>

namespace fwtest {

// Writes template bytes in either byte order.
class TemplateWriter
{
public:
    explicit TemplateWriter(bool bigEndian = false) : fBig(bigEndian) {}

    TemplateWriter& s16(int32_t v)
    {
        uint16_t u = static_cast<uint16_t>(v);
        put(fBig ? u >> 8 : u & 0xFF);
        put(fBig ? u & 0xFF : u >> 8);
        return *this;
    }
    TemplateWriter& s32(int32_t v)
    {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            put((u >> (8 * (fBig ? 3 - i : i))) & 0xFF);
        return *this;
    }
    TemplateWriter& text(const char* s)
    {
        for (const char* p = s; *p; ++p)
            put(static_cast<uint8_t>(*p));
        put(0);
        return *this;
    }
    TemplateWriter& header() { return s16(2).s16(2); }
    TemplateWriter& list(int16_t count) { return s16(-1).s16(-1).s16(count); }
    TemplateWriter& end() { return s16(-1); }
    TemplateWriter& coord(int32_t value, uint16_t kind, int16_t ref = 0)
    {
        return s32(value).s16(kind).s16(ref);
    }
    // The AComponent and ADisplayComponent levels of a record with a plain frame.
    TemplateWriter& display(const char* cls, int16_t id, int32_t l, int32_t t, int32_t r, int32_t b,
                            uint16_t kind = 0)
    {
        text(cls).s16(id).end();
        coord(l, kind).coord(t, kind).coord(r, kind).coord(b, kind);
        return end();
    }

    // The item level: cursor, help selector, properties, end marker.
    TemplateWriter& item(int16_t cursor = 0, int16_t help = 1, const char* properties = "")
    {
        return s16(cursor).s16(help).text(properties).end();
    }

    std::vector<uint8_t> bytes;

private:
    void put(uint32_t b) { bytes.push_back(static_cast<uint8_t>(b)); }
    bool fBig;
};

// The example template, with the view's class name given.
std::vector<uint8_t> mozillaTemplate(const char* viewClass, bool bigEndian = false);

// Checks the example's documented bytes, offset by offset.
void expectTheExampleBytes(const std::vector<uint8_t>& bytes);

} // namespace fwtest
