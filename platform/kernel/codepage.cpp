/*
 * Adds a lossless check and case folding to the Windows-1252 conversions; VqAnsiEqualNoCase folds
 * both sides through VqAnsiFoldCase byte by byte.
 */
#include "platform/kernel/codepage.h"

#include "platform/kernel/cp1252.h"

bool VqUtf8ToCp1252Exact(const std::string& utf8, std::string* out)
{
    // The plain conversion puts '?' where it fails; the way back shows whether it did.
    std::string ansi = VqUtf8ToCp1252(utf8);
    // A real '?' survives the round trip; an unrepresentable character comes back as '?' and so
    // differs from the input.
    if (VqCp1252ToUtf8(ansi) != utf8)
        return false;
    *out = std::move(ansi);
    return true;
}

unsigned char VqAnsiFoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    // 0xD7 is the multiplication sign, which has no lower-case twin.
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
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (VqAnsiFoldCase(static_cast<unsigned char>(a[i])) !=
            VqAnsiFoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
