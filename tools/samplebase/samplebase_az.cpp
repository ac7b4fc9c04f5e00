// The sample's alphabetical index "IDXAZ": one entry per article title, in key order,
// each heading the article's document-table line "document TAB type code TAB title". Its
// keys are the titles in capitals without accents and without their leading article, so
// that the index runs in French order, and the reader's typed text goes through the same
// folding filter "TRI" before the lookup.
#include "tools/samplebase/samplebase.h"
#include "tools/swfwriter/swfwriter.h"

#include <algorithm>
#include <string>
#include <tuple>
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

namespace {

// The bytes of the title's leading article ("L'", "LES ", "LE ", "LA "), folded as the
// index folds them; 0 when it has none or is nothing more.
size_t articleBytes(const char* title, size_t n)
{
    for (const char* article : {"L'", "LES ", "LE ", "LA "}) {
        size_t i = 0;
        while (article[i] && i < n && frenchFold(static_cast<unsigned char>(title[i])) == article[i])
            ++i;
        if (!article[i] && n > i)
            return i;
    }
    return 0;
}

} // namespace

// A title's place in the index: its capitals without accents and without the leading
// article ("L'IMPRIMERIE" under I, "LE NIL" under N, "ÉMILIE" among the E), as a French
// index of titles files them.
std::string alphabeticalKey(const std::string& title)
{
    return frenchFolded(title.substr(articleBytes(title.data(), title.size())));
}

bool alphabeticalKeyBegins(const char* title, size_t n, const std::string& key)
{
    const size_t skip = articleBytes(title, n);
    if (n - skip < key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (frenchFold(static_cast<unsigned char>(title[skip + i])) != static_cast<unsigned char>(key[i]))
            return false;
    return true;
}

std::vector<std::pair<std::string, int32_t>> distinctKeys(const std::vector<std::string>& sortedKeys)
{
    std::vector<std::pair<std::string, int32_t>> keys;
    int32_t repeat = 0;
    for (size_t e = 0; e < sortedKeys.size(); ++e) {
        const std::string& key = sortedKeys[e];
        repeat = e > 0 && sortedKeys[e - 1] == key ? repeat + 1 : 0;
        std::string mark;
        if (repeat > 0) {
            const std::string rank = std::to_string(repeat);
            mark = '\x01' + std::string(rank.size() < 6 ? 6 - rank.size() : 0, '0') + rank;
        }
        keys.emplace_back(key + mark, int32_t(keys.size()));
    }
    return keys;
}

std::string writeAlphabeticalIndex(const std::vector<Article>& articles, const std::string& outDir,
                                   std::string* resources)
{
    // French order, ties by the accented capitals, the title as written, then the list's
    // order: the same order as the documents' alphabetical ranks.
    std::vector<std::tuple<std::string, std::string, std::string, int32_t>> entries;
    for (size_t n = 0; n < articles.size(); ++n) {
        std::string key = alphabeticalKey(articles[n].title).substr(0, kDistinctKeyBytes);
        if (!key.empty() && key.find('@') == std::string::npos)
            entries.emplace_back(std::move(key), capitals(articles[n].title), articles[n].title, int32_t(n));
    }
    std::sort(entries.begin(), entries.end());
    // Entry n is the n-th key: the list's row n and the lookup's answer agree. Two articles
    // filed at one place ("Nil" and "Le Nil", or one title twice) each keep a row. Every
    // row carries the article's icon, so that the rows keep one height.
    std::vector<std::string> sortedKeys;
    std::vector<std::string> headings;
    for (const auto& [key, capital, title, n] : entries) {
        sortedKeys.push_back(key);
        headings.push_back(documentLine(n, kIndexTypeCode, title));
    }
    return writeCapitalsKeyedBase(outDir, "IDXAZ", distinctKeys(sortedKeys), headings, resources, "TRI");
}

} // namespace samplebase
