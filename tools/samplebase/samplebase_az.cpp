// The sample's alphabetical index "IDXAZ": one entry per article title, in key order,
// each heading the article's document-table line "document TAB type code TAB title". Its
// keys are the titles in capitals without accents and without their leading article, so
// that the index runs in French order, and the reader's typed text goes through the same
// folding filter "TRI" before the lookup.
#include "tools/samplebase/samplebase.h"
#include "tools/swfwriter/swfwriter.h"

#include <map>
#include <utility>
#include <vector>

namespace samplebase {

std::string documentLine(int32_t document, int32_t typeCode, const std::string& title)
{
    return std::to_string(document) + "\t" + std::to_string(typeCode) + "\t" + title;
}

std::string capitals(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
            c = static_cast<char>(b - 0x20);
    }
    return out;
}

std::string writeCapitalsKeyedBase(const std::string& outDir, const std::string& id,
                                   const std::vector<std::pair<std::string, int32_t>>& keys,
                                   const std::vector<std::string>& headings, std::string* resources,
                                   const char* filter)
{
    std::string lex;
    std::string error = writeKeyedBase(outDir, id, keys, &lex, &headings);
    if (!error.empty())
        return error;
    const std::string opening = "<lex id=\"" + id + "\">";
    if (lex.compare(0, opening.size(), opening) != 0)
        return "unexpected description of the keyed base " + id;
    *resources += "<lex id=\"" + id + "\" filterkey=\"" + filter + "\">" + lex.substr(opening.size());
    return "";
}

unsigned char frenchFold(unsigned char b)
{
    return swfwriter::baseCapital(b);
}

std::string frenchFolded(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(frenchFold(static_cast<unsigned char>(c)));
    return out;
}

// A title's place in the index: its capitals without accents and without the leading
// article ("L'IMPRIMERIE" under I, "LE NIL" under N, "ÉMILIE" among the E), as a French
// index of titles files them.
std::string alphabeticalKey(const std::string& title)
{
    std::string key = frenchFolded(title);
    for (const char* article : {"L'", "LES ", "LE ", "LA "}) {
        const std::string a = article;
        if (key.size() > a.size() && key.compare(0, a.size(), a) == 0)
            return key.substr(a.size());
    }
    return key;
}

std::string writeAlphabeticalIndex(const std::vector<Article>& articles, const std::string& outDir,
                                   std::string* resources)
{
    std::map<std::string, std::pair<int32_t, std::string>> byKey;
    for (size_t n = 0; n < articles.size(); ++n) {
        const std::string key = alphabeticalKey(articles[n].title).substr(0, 126);
        if (!key.empty() && key.find('@') == std::string::npos)
            byKey.emplace(key, std::pair{int32_t(n), articles[n].title});
    }
    // Entry n is the n-th key: the list's row n and the lookup's answer agree. Every row
    // carries the article's icon, so that the rows keep one height.
    std::vector<std::pair<std::string, int32_t>> keys;
    std::vector<std::string> headings;
    for (const auto& [key, entry] : byKey) {
        keys.emplace_back(key, int32_t(keys.size()));
        headings.push_back(documentLine(entry.first, kIndexTypeCode, entry.second));
    }
    return writeCapitalsKeyedBase(outDir, "IDXAZ", keys, headings, resources, "TRI");
}

} // namespace samplebase
