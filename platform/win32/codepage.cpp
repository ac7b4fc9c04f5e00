/*
 * Converts text between Windows-1252 and UTF-8 by way of 32-bit code points, and compares
 * Windows-1252 strings without regard to case. Both directions rest on one 32-entry table for the
 * bytes 0x80 to 0x9F: read by index one way, searched the other. Outside that range a byte and its
 * code point are the same number. No state is kept between calls.
 */
#include "platform/win32/codepage.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of Windows-1252 is Latin-1.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte 0x80 reads entry 0 and gives 0x20AC; 0xE9 lies outside the table and stays 0xE9.
uint32_t codePointOf(unsigned char c)
{
    return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c;
}

bool byteOf(uint32_t cp, unsigned char* out)
{
    // 0x80 to 0x9F must go through the search: as code points they count only if the table holds
    // them. 0x81 is found at index 1, 0x80 is not found and fails.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        *out = static_cast<unsigned char>(cp);
        return true;
    }
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) {
            *out = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    return false;
}

} // namespace

std::string VqAnsiToUtf8(const std::string& ansi)
{
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 8);
    for (unsigned char c : ansi) {
        uint32_t cp = codePointOf(c);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes are the longest form needed, as the table's highest entry is 0x2122.
            // 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool VqUtf8ToAnsi(const std::string& utf8, std::string* out)
{
    std::string result;
    result.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        int extra;
        // The lead byte tells how many bytes follow. A stray continuation byte (0x80 to 0xBF) or
        // 0xF8 and above matches no case and fails.
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text fails before the loop reads past it.
        if (i + extra >= utf8.size() && extra > 0)
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char t = static_cast<unsigned char>(utf8[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // The smallest code point each length may carry, indexed by extra. C1 81 decodes to 0x41,
        // below 0x80, and is refused.
        static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra])
            return false; // over-long form
        unsigned char b;
        // Four-byte forms get this far but always fail, since the table holds 16-bit values only.
        if (!byteOf(cp, &b))
            return false;
        result += static_cast<char>(b);
        i += 1 + extra;
    }
    *out = std::move(result);
    return true;
}

unsigned char VqAnsiFoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    // 0xD7 is the multiplication sign; adding 32 would turn it into the division sign, 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x8A:
        return 0x9A; // Š
    case 0x8C:
        return 0x9C; // Œ
    case 0x8E:
        return 0x9E; // Ž
    case 0x9F:
        return 0xFF; // Ÿ
    default:
        return c;
    }
}

bool VqAnsiEqualNoCase(const std::string& a, const std::string& b)
{
    // Folding maps one byte to one byte, so strings of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (VqAnsiFoldCase(static_cast<unsigned char>(a[i])) !=
            VqAnsiFoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
