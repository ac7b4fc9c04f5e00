#include "browser/jqMozillaConvert.h"

#include "platform/kernel/cp1252.h"

AString JqMozillaEmptyString("");

std::u16string JqMozillaToUnicode(const AString& text)
{
    std::u16string out;
    for (const char* p = text.text(); p && *p; ++p)
        out += static_cast<char16_t>(VqCp1252ToUnicode(static_cast<unsigned char>(*p)));
    return out;
}

AString JqMozillaFromUnichars(const char16_t* text)
{
    if (!text)
        return AString("");
    std::string bytes;
    for (const char16_t* p = text; *p; ++p) {
        uint32_t cp = *p;
        // A surrogate pair is one character, which the code page lacks.
        if (cp >= 0xD800 && cp < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000)
            ++p;
        bytes += VqUnicodeToCp1252(cp >= 0xD800 && cp < 0xE000 ? 0xFFFD : cp);
    }
    return AString(bytes.c_str(), static_cast<uint32_t>(bytes.size()));
}

AString JqMozillaFromUnicode(const std::u16string& text)
{
    return JqMozillaFromUnichars(text.c_str());
}

AKeyEvent JqMozillaKeyEvent(const VqDomKeyEvent& event)
{
    AKeyEvent key(static_cast<int16_t>(event.keyCode),
                  static_cast<int16_t>(static_cast<uint16_t>(event.charCode)));
    return key;
}

ALocatedPoint JqMozillaMouseEvent(const VqDomMouseEvent& event)
{
    int16_t keys = static_cast<int16_t>((event.ctrl ? 8 : 0) | (event.shift ? 4 : 0));
    return ALocatedPoint(event.clientX, event.clientY, keys);
}
