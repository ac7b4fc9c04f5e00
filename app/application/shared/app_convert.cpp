// Text conversions the list formatters and panes share: escaping the characters of the
// display markup, stripping the inline and style codes of tagged text, string-list
// entries with line breaks, and the document base's character filter.
#include "app/application/object/app.h"
#include "base/errors/berror.h"
#include "base/text/bregexp.h"
#include "document/docbase/jqdocbase.h"
#include "framework/files/fresourc.h"

#include <cstring>
#include <string>

namespace {

// Four of these conversions build a new string and leave the caller's text untouched, while
// filterText hands its text to the document base. Most of the care is in stripInlineCodes, which
// works in a fixed buffer of this size and refuses longer text before copying. getResourceText is
// separate: it reads a string-list entry and can turn its break marks into lines.
constexpr size_t kWorkSize = 32000;

} // namespace

// Puts a backslash before each character found in set, so "a/b" with set "/" gives "a\/b". Null
// text gives an empty string, and a null set copies the text as it is.
AString TheApp::escapeChars(const char* text, const char* set)
{
    AString out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p) {
        if (set && std::strchr(set, *p))
            out.append("\\", 1);
        out.append(p, 1);
    }
    return out;
}

AString TheApp::stripInlineCodes(const char* text)
{
    if (!text)
        assertFailed(kAppUnit, 2557);
    const size_t length = std::strlen(text);
    if (length >= kWorkSize)
        assertFailed(kAppUnit, 2557);
    // The output never outgrows the input: each step writes at most one character for each one
    // read, so the length check above is enough.
    char work[kWorkSize];
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '/') {
            // Tested first, so "/$" is a line break even after a backslash. Otherwise "1\/2" gives
            // "1/2", a slash ending the text is dropped, and "/Bmot" loses its two-character code
            // and gives "mot".
            if (i + 1 < length && text[i + 1] == '$') {
                work[n++] = '\n';
                ++i;
            } else if (i > 0 && text[i - 1] == '\\') {
                work[n++] = '/';
            } else if (i + 1 == length) {
                break;
            } else {
                ++i; // a two-character code
            }
        } else if (c != '\\') {
            work[n++] = c;
        }
    }
    return AString(work, static_cast<uint32_t>(n));
}

AString TheApp::stripStyleCodes(const char* text)
{
    ARegExp codes("/@S[0-9]*/");
    return codes.replaceAll(text ? text : "", "");
}

AString TheApp::filterText(const char* text)
{
    AString out;
    gDocBase->filterText(out, text ? text : "");
    return out;
}

AString getResourceText(int16_t list, int16_t entry, int16_t breaks)
{
    AString text;
    // Entries count from 1 here and from 0 in the resource call: entry 1 reads index 0.
    getResourceString(text, list, entry - 1);
    if (!breaks)
        return text;
    std::string lines(text.text(), text.length());
    for (char& c : lines)
        if (c == '$')
            c = '\n';
    return AString(lines.data(), static_cast<uint32_t>(lines.size()));
}
