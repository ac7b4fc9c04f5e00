// Text crossing the Windows-1252 edge: the bytes as UTF-8 from the display, the clipboard
// or a Linux file name, and the same bytes as the system's own text. The C library's iconv
// is the judge: what it reads as UTF-8 converts character by character, what it refuses
// gives '?', a name converts exactly only when nothing is lost, and the system's text
// converts to UTF-8 that iconv reads back to the same characters.
#include "fuzz_support.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/cp1252.h"

#include <iconv.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// The code points of the text in that encoding; false when iconv refuses the text.
bool decode(const char* encoding, const std::string& text, std::vector<uint32_t>& out)
{
    static iconv_t fromUtf8 = iconv_open("UTF-32LE", "UTF-8");
    static iconv_t from1252 = iconv_open("UTF-32LE", "CP1252");
    iconv_t cd = std::string(encoding) == "UTF-8" ? fromUtf8 : from1252;
    if (cd == reinterpret_cast<iconv_t>(-1))
        std::abort();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in = text;
    std::vector<char> buffer(text.size() * 4 + 4);
    char* from = in.data();
    size_t left = in.size();
    char* to = buffer.data();
    size_t room = buffer.size();
    if (iconv(cd, &from, &left, &to, &room) == static_cast<size_t>(-1))
        return false;
    out.clear();
    for (const char* p = buffer.data(); p < to; p += 4)
        out.push_back(static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
                      static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
                      static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
                      static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24);
    return true;
}

// The five bytes the code page leaves undefined stand for the C1 controls of their value.
bool undefinedByte(uint32_t c)
{
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// The byte of a code point by iconv's table, or -1.
int byteOf(uint32_t cp)
{
    static std::vector<int> table = [] {
        std::vector<int> t(0x10000, -1);
        for (uint32_t b = 0; b < 256; ++b) {
            std::vector<uint32_t> cps;
            if (undefinedByte(b))
                t[b] = static_cast<int>(b);
            else if (decode("CP1252", std::string(1, static_cast<char>(b)), cps) && cps.size() == 1)
                t[cps[0]] = static_cast<int>(b);
        }
        return t;
    }();
    return cp < table.size() ? table[cp] : -1;
}

void fromUtf8(const std::string& utf8)
{
    const std::string lossy = VqUtf8ToCp1252(utf8);
    std::string exact;
    const bool converted = VqUtf8ToCp1252Exact(utf8, &exact);
    std::vector<uint32_t> cps;
    if (!decode("UTF-8", utf8, cps)) {
        // Malformed UTF-8 leaves a '?' of its own, and is never a name.
        if (std::count(lossy.begin(), lossy.end(), '?') <= std::count(utf8.begin(), utf8.end(), '?') ||
            converted)
            std::abort();
        return;
    }
    std::string expected;
    bool whole = true;
    for (uint32_t cp : cps) {
        const int b = byteOf(cp);
        whole = whole && b >= 0;
        expected += static_cast<char>(b >= 0 ? b : '?');
    }
    if (lossy != expected || converted != whole || (converted && exact != expected))
        std::abort();
}

void from1252(const std::string& ansi)
{
    const std::string utf8 = VqCp1252ToUtf8(ansi);
    std::vector<uint32_t> cps;
    if (!decode("UTF-8", utf8, cps) || cps.size() != ansi.size())
        std::abort();
    for (size_t i = 0; i < ansi.size(); ++i) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        if (byteOf(cps[i]) != b || VqCp1252ToUnicode(b) != cps[i] ||
            static_cast<unsigned char>(VqUnicodeToCp1252(cps[i])) != b)
            std::abort();
    }
    std::string back;
    if (!VqUtf8ToCp1252Exact(utf8, &back) || back != ansi || VqUtf8ToCp1252(utf8) != ansi)
        std::abort();
}

// Case folding agrees with the C library's lower case wherever that is a byte of the page.
void folding(const std::string& ansi)
{
    static const bool localeKnown = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    for (unsigned char c : ansi) {
        const unsigned char folded = VqAnsiFoldCase(c);
        if (VqAnsiFoldCase(folded) != folded)
            std::abort();
        if (!localeKnown)
            continue;
        const int lower =
            byteOf(static_cast<uint32_t>(std::towlower(static_cast<wint_t>(VqCp1252ToUnicode(c)))));
        if (folded != (lower >= 0 ? lower : c))
            std::abort();
    }
    if (!VqAnsiEqualNoCase(ansi, ansi))
        std::abort();
}

} // namespace

VQ_FUZZ_HARNESS(codepage)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fromUtf8(text);
    from1252(text);
    folding(text);
    return 0;
}
