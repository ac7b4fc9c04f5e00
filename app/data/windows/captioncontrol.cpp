#include "app/data/windows/captioncontrol.h"

#include <cstring>

AString ACaptionControl::filterInput(const char* text)
{
    const char* from = text ? text : "";
    // 0xA9 starts the copyright note that a pasted caption carries.
    const char* mark = std::strchr(from, '\xA9');
    const AString kept = mark ? AString(from, static_cast<uint32_t>(mark - from)) : AString(from);
    return kept.replaceChars("\t\n\r", ' ', 1);
}
