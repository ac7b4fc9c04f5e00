// Regular expressions: a pattern (up to the first zero byte) checked as outside patterns
// are, then, when sound, compiled and run over the rest with its groups read back. Small
// patterns of the part of the language the standard library's basic grammar reads alike
// are held to it: a match where it finds one, starting where its match starts, and each
// bound the matcher gives bounds a match of the pattern.
#include "fuzz_support.h"

#include "base/text/bregexp.h"
#include "base/text/regexp.h"

#include <cstring>
#include <regex>
#include <string>

namespace {

bool printable(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// Whether both grammars read the pattern alike: "^" only first and "$" only last outside
// brackets (the library takes them as anchors anywhere), no classes in brackets, only the
// escapes of groups, counts and the special characters (no back references, no "\n"), no
// closure of a group, and no count or closure applied to a count or closure (the matcher
// merges them).
// The library's matcher tries every way of sharing the text among closures: a few only.
bool sharedSyntax(const std::string& p)
{
    bool repeated = false; // the last operation has a closure or count
    int closures = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '[') {
            size_t j = i + 1;
            if (j < p.size() && p[j] == '^')
                ++j;
            if (j < p.size() && p[j] == ']')
                ++j;
            while (j < p.size() && p[j] != ']') {
                if (p[j] == '[')
                    return false;
                ++j;
            }
            if (j == p.size())
                return false;
            i = j;
            repeated = false;
        } else if (c == '^' && i != 0) {
            return false;
        } else if (c == '$' && i + 1 != p.size()) {
            return false;
        } else if (c == '*') {
            // After a group the matcher takes "*" (and "\\{") for itself.
            if (repeated || (i > 1 && p[i - 1] == ')' && p[i - 2] == '\\'))
                return false;
            repeated = i > 0 && !(p[i - 1] == '(' && i > 1 && p[i - 2] == '\\') && !(i == 1 && p[0] == '^');
            if (repeated && ++closures > 3)
                return false;
        } else if (c == '\\') {
            if (i + 1 == p.size() || !std::strchr("(){}.*[]\\^$", p[i + 1]))
                return false;
            const char e = p[++i];
            if (e == '{') {
                if (repeated || (i > 2 && p[i - 2] == ')' && p[i - 3] == '\\'))
                    return false;
                const size_t close = p.find("\\}", i);
                if (close == std::string::npos)
                    return false;
                i = close + 1;
                repeated = true;
                if (++closures > 3)
                    return false;
            } else {
                repeated = false;
            }
        } else {
            repeated = false;
        }
    }
    return true;
}

// The standard library's answer: where its leftmost match starts, -1 for none; -2 when it
// refuses the pattern.
int32_t referenceStart(const std::string& pattern, const std::string& text, std::regex* compiled)
{
    try {
        *compiled = std::regex(pattern, std::regex::basic);
        std::smatch m;
        return std::regex_search(text, m, *compiled) ? static_cast<int32_t>(m.position(0)) : -1;
    } catch (const std::regex_error&) {
        return -2;
    }
}

void compareWithReference(const std::string& pattern, const std::string& text)
{
    // An empty text is never searched (the offset is at its end).
    if (text.empty() || pattern.size() > 24 || text.size() > 16 || !printable(pattern) || !printable(text) ||
        !sharedSyntax(pattern))
        return;
    std::regex reference;
    const int32_t expected = referenceStart(pattern, text, &reference);
    if (expected == -2)
        return;
    RegExp* e = compileRegExp(pattern.c_str());
    int32_t start = -1, end = -1;
    const bool found = execRegExp(text.c_str(), 0, e, &start, &end) != 0;
    freeRegExp(e);
    if (found != (expected >= 0))
        __builtin_trap(); // a match missed, or one made up
    if (!found)
        return;
    if (start != expected || end < start || end > static_cast<int32_t>(text.size()))
        __builtin_trap(); // not the leftmost match, or bounds outside the text
    auto flags = std::regex_constants::match_default;
    if (start > 0)
        flags |= std::regex_constants::match_not_bol;
    if (end < static_cast<int32_t>(text.size()))
        flags |= std::regex_constants::match_not_eol;
    if (!std::regex_match(text.cbegin() + start, text.cbegin() + end, reference, flags))
        __builtin_trap(); // the bounds hold no match of the pattern
}

} // namespace

VQ_FUZZ_HARNESS(regexp)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    // The matcher backtracks: inputs stay small, as patterns and lines are.
    if (size > 512)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t split = bytes.find('\0');
    std::string pattern = bytes.substr(0, split);
    std::string text = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    if (checkRegExp(pattern.c_str()) != 0)
        return 0;
    vqfuzz::guarded([&] {
        RegExp* e = compileRegExp(pattern.c_str());
        if (!e)
            return;
        int32_t start = 0, end = 0;
        for (int32_t offset = 0; execRegExp(text.c_str(), offset, e, &start, &end);) {
            for (int32_t n = 0; n <= 9; ++n)
                regExpGroup(n, &start, &end);
            offset = end > offset ? end : offset + 1;
        }
        freeRegExp(e);
        // The object form: replacement of every match, with groups expanded.
        ARegExp object(pattern.c_str());
        object.replaceAll(text.c_str(), "[\\1]");
        object.replaceAllFormatted(text.c_str(), "<$1$$$9>");
        compareWithReference(pattern, text.substr(0, text.find('\0')));
    });
    return 0;
}
