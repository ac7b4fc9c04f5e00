/*
 * Owns a compiled expression and builds changed copies of a text from its matches. Both
 * replace-all methods run through replaceEach, which searches from a moving pointer and calls back
 * for each match. The groups are those of the last match made with any expression, not of one
 * object, so expandGroups and group must be called before another match is made.
 */
#include "base/text/bregexp.h"

#include "base/errors/berror.h"
#include "base/strings/strlib.h"
#include "base/text/regexp.h"

#include <cstring>

ARegExp::ARegExp(const char* pattern) : fRegExp(compileRegExp(pattern))
{
    if (!fRegExp)
        assertFailed("bregexp", 47);
}

ARegExp::~ARegExp()
{
    freeRegExp(fRegExp);
}

bool ARegExp::match(const char* text, int32_t* start, int32_t* end)
{
    return matchRegExp(text, fRegExp, start, end) != 0;
}

AString ARegExp::replaceFirst(const char* text, const char* replacement)
{
    int32_t s, e;
    if (!match(text, &s, &e))
        return AString(text);
    AString result(text, static_cast<uint32_t>(s));
    result.append(replacement);
    result.append(text + e);
    return result;
}

template <class Insert> AString ARegExp::replaceEach(const char* text, Insert insert)
{
    AString result;
    const char* p = text;
    int32_t s, e;
    // The offsets count from p, not from text. With "x*" and "-", the text "ab" gives an empty
    // match before "a", before "b" and at the end, so the result is "-a-b-".
    while (match(p, &s, &e)) {
        result.append(p, static_cast<uint32_t>(s));
        insert(result);
        if (e > s) {
            p += e;
            continue;
        }
        // An empty match: keep the next byte and search on after it.
        if (p[e] == 0) {
            // Stepping one byte further here would pass the closing NUL.
            p += e;
            break;
        }
        result.append(p + e, 1);
        p += e + 1;
    }
    result.append(p);
    return result;
}

AString ARegExp::replaceAll(const char* text, const char* replacement)
{
    return replaceEach(text, [&](AString& result) { result.append(replacement); });
}

AString ARegExp::replaceAllFormatted(const char* text, const char* templ)
{
    // The template is expanded inside the callback because the next search replaces the groups.
    return replaceEach(text, [&](AString& result) { result.append(expandGroups(templ)); });
}

namespace {

// A counted string with the module taken for its lifetime.
class ScratchString
{
public:
    // The module is taken first because JQ_ReplaceFormatted needs its work buffer.
    ScratchString() : fTaken(JQ_StringInit(0) != 0) { fReady = fTaken && JQ_InitString(&fString, 0, ""); }
    ~ScratchString()
    {
        if (fReady)
            JQ_FreeString(&fString);
        // A failed JQ_StringInit has already given its use back, so only a successful one is
        // matched here.
        if (fTaken)
            JQ_StringExit();
    }
    ScratchString(const ScratchString&) = delete;
    ScratchString& operator=(const ScratchString&) = delete;
    AString text() const { return fReady ? AString(fString.fText, fString.fLength) : AString(); }
    JQ_String fString{};
    bool fTaken;
    bool fReady;
};

} // namespace

AString ARegExp::expandGroups(const char* templ)
{
    ScratchString s;
    if (s.fReady)
        JQ_ReplaceFormatted(&s.fString, templ);
    return s.text();
}

AString ARegExp::group(int32_t n)
{
    ScratchString s;
    if (s.fReady && !JQ_StringAssignGroup(&s.fString, n))
        return AString();
    return s.text();
}
