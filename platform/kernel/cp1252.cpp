/*
 * Converts text between Windows-1252 and UTF-8, whole strings or one character at a time. Both
 * directions share kHighControls: a byte from 0x80 to 0x9F indexes it, and toCp1252 searches it
 * for the way back. Bytes outside that range equal their code point.
 */
#include "platform/kernel/cp1252.h"

#include <algorithm>
#include <cstdint>

namespace {

// Unicode code points of bytes 0x80..0x9F; the rest of the code page is Latin-1.
const uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are the most it writes, enough for the table's largest entry, 0x2122. The euro sign
// 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

char toCp1252(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return char(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp)
            return char(0x80 + i);
    return '?';
}

} // namespace

std::string VqCp1252ToUtf8(std::string_view text)
{
    // Most texts met here are file names in ASCII, the same in both.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        uint32_t cp = c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c;
        appendUtf8(out, cp);
    }
    return out;
}

std::string VqUtf8ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = text[i];
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        // A sequence cut off by the end of the text fails here before any byte past it is read:
        // with 3 bytes, a lead byte E2 at index 1 gives 1 + 2 >= 3. The added 1 lets plain ASCII
        // pass.
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out += '?';
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = text[i + k];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // An overlong form is malformed too: it would smuggle a NUL or a separator past a check.
        static const uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kShortest[extra]) {
            out += '?';
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // still read. The overlong C0 AF gives two '?', one for each byte.
            ++i;
            continue;
        }
        out += toCp1252(cp);
        i += extra + 1;
    }
    return out;
}

uint16_t VqCp1252ToUnicode(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

char VqUnicodeToCp1252(uint32_t codePoint)
{
    return toCp1252(codePoint);
}
