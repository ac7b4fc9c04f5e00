/*
 * Converts text between UTF-16 and the framework's Windows-1252 strings, and copies the engine's
 * key and mouse events into framework values that no longer depend on them.
 */
#include "browser/jqMozillaConvert.h"

#include "platform/kernel/cp1252.h"

AString JqMozillaEmptyString("");

nsAString JqMozillaToUnicode(const AString& text)
{
    // A string without text gives an empty result.
    nsAString out;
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
        // A lone surrogate or a whole pair is passed as 0xFFFD once, so D83D DE00 adds one
        // replacement, not two. Looking at p[1] is valid because the terminator follows the last
        // unit.
        bytes += VqUnicodeToCp1252(cp >= 0xD800 && cp < 0xE000 ? 0xFFFD : cp);
    }
    return AString(bytes.c_str(), static_cast<uint32_t>(bytes.size()));
}

AString JqMozillaFromUnicode(const nsAString& text)
{
    return JqMozillaFromUnichars(text.c_str());
}

AKeyEvent JqMozillaKeyEvent(nsIDOMKeyEvent* event)
{
    // What the event does not answer counts as 0.
    uint32_t keyCode = 0;
    uint32_t charCode = 0;
    event->GetKeyCode(&keyCode);
    event->GetCharCode(&charCode);
    AKeyEvent key(static_cast<int16_t>(keyCode), static_cast<int16_t>(static_cast<uint16_t>(charCode)));
    return key;
}

ALocatedPoint JqMozillaMouseEvent(nsIDOMMouseEvent* event)
{
    int32_t x = 0;
    int32_t y = 0;
    bool ctrl = false;
    bool shift = false;
    event->GetClientX(&x);
    event->GetClientY(&y);
    event->GetCtrlKey(&ctrl);
    event->GetShiftKey(&shift);
    // Ctrl sets 8 and Shift sets 4, so both together give 12.
    const int16_t keys = static_cast<int16_t>((ctrl ? 8 : 0) | (shift ? 4 : 0));
    return ALocatedPoint(x, y, keys);
}
