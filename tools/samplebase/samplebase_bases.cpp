// The bases beside the sample's main base: the chronology of the articles' dates, the
// "see also" lists of the articles' links, the biographies read as one numbered set
// over the articles (support 0) and their cards (support 1) through correspondence files,
// and the empty cache of the online base's server documents.
#include "tools/samplebase/samplebase.h"

#include "tools/vqindex/filterwriter.h"
#include "tools/vqindex/indexwriter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace samplebase {

namespace {

// A stored document list in its text form: count, ":", greatest number, ":", the numbers
// apart by ",".
std::string listText(const std::vector<int32_t>& docs, int32_t greatest)
{
    std::string out = std::to_string(docs.size()) + ":" + std::to_string(greatest) + ":";
    for (size_t i = 0; i < docs.size(); ++i)
        out += (i ? "," : "") + std::to_string(docs[i]);
    return out;
}

// A date as the articles' list writes it: a year, negative before the common era.
bool yearOf(const std::string& date, int32_t* year)
{
    if (date.empty())
        return false;
    char* end = nullptr;
    long value = std::strtol(date.c_str(), &end, 10);
    if (*end != '\0' || value < -100000 || value > 100000)
        return false;
    *year = int32_t(value);
    return true;
}

// The timeline's scale: bounds and the years one graduation stands for from each bound on;
// each bound lies a whole number of the earlier step after the one before.
const char kScale[] = "-100\t100\n0\t200\n1400\t50\n1800\t20\n2000\t20";
// The ten boundaries of the timeline's nine periods.
const char kPeriods[] = "-100\n0\n500\n1000\n1400\n1600\n1800\n1900\n1950\n2000";

struct Event
{
    int32_t year, doc;
};

// Where a year lies on the timeline at the reader's default graduation width (200 pixels),
// from the scale's bounds and steps.
double timelineX(int32_t year)
{
    constexpr double kGraduation = 200;
    struct Bound
    {
        int32_t year, step;
    };
    std::vector<Bound> bounds;
    for (const char* line = kScale; *line;) {
        char* end = nullptr;
        const long bound = std::strtol(line, &end, 10);
        const long step = std::strtol(end, &end, 10);
        bounds.push_back({int32_t(bound), int32_t(step)});
        line = *end ? end + 1 : end;
    }
    double x = 0;
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        const double perYear = kGraduation / bounds[i].step;
        if (year <= bounds[i + 1].year)
            return x + (std::max(year, bounds[i].year) - bounds[i].year) * perYear;
        x += (bounds[i + 1].year - bounds[i].year) * perYear;
    }
    return x;
}

// The timeline's stagger levels of a row: an event takes the lowest level whose last label
// ends before its icon, so that no two labels of a row meet at the default width; when every
// level is taken, the one freed first.
class RowLevels
{
public:
    int32_t place(int32_t year, const std::string& label)
    {
        // The icon stands 3 pixels left of the date, the label 10 right of it; a label's
        // letters are taken wide, 7 pixels each, and 8 pixels are kept between two.
        constexpr double kIconLeft = 3, kLabelLeft = 10, kLetter = 7, kGap = 8;
        const double x = timelineX(year);
        size_t level = 0;
        while (level < fEnds.size() && fEnds[level] + kGap > x - kIconLeft)
            ++level;
        if (level == fEnds.size())
            level = size_t(std::min_element(fEnds.begin(), fEnds.end()) - fEnds.begin());
        fEnds[level] = x + kLabelLeft + kLetter * double(label.size());
        return int32_t(level);
    }

private:
    // The five stagger levels of a row.
    std::vector<double> fEnds = std::vector<double>(5, -1e9);
};

// Each file at its smallest when compressed goes into compressed under its stem with its
// method, which the description then names; a null compressed keeps every file plain.
std::string writeBase(const std::string& folder,
                      const std::vector<std::pair<const char*, std::vector<std::string>>>& dbs,
                      std::map<std::string, int>* compressed = nullptr)
{
    for (const auto& [file, texts] : dbs) {
        const std::vector<std::string>& docs = texts;
        const auto doc = [&docs](size_t n) -> const std::string& { return docs[n]; };
        const std::string stem = folder + file;
        int method = 0;
        std::string error = compressed ? writeSmallestDataFile(stem + ".fmt", stem + ".of7", stem + ".uf7",
                                                               docs.size(), doc, &method)
                                       : writeDataFile(stem + ".fmt", stem + ".of7", docs);
        if (!error.empty())
            return error;
        if (method)
            (*compressed)[file] = method;
    }
    return "";
}

// The chronology's keywords: the places of the dated events, each leading to the entry
// that lists the events of that place; the keyed base's documents are its lines in the
// order of the keys, "place#entry:0". What the reader types is looked up through the key
// filter, which maps the key table's letters and keeps every other byte.
struct Keyword
{
    std::string key, place;
    std::vector<int32_t> events;
};

vqindex::FilterImage keywordFilter(const unsigned char keyTable[256])
{
    vqindex::FilterImage filter;
    for (int b = 0; b < 256; ++b)
        filter.single[size_t(b)] = int16_t(keyTable[b] && keyTable[b] != 0xFF ? keyTable[b] : b);
    return filter;
}

std::string keywordKey(const vqindex::FilterImage& filter, const std::string& place)
{
    std::string key;
    for (unsigned char c : place)
        key += char(filter.single[c]);
    return key;
}

std::string writeChronoKeywords(const std::vector<Keyword>& keywords, const vqindex::FilterImage& filter,
                                int32_t firstEntry, int32_t events, const std::string& folder,
                                std::map<std::string, int32_t>* fills)
{
    std::vector<std::string> lines;
    std::vector<vqindex::KeyRecord> keys;
    for (size_t k = 0; k < keywords.size(); ++k) {
        lines.push_back(keywords[k].place + "#" + std::to_string(firstEntry + int32_t(k)) + ":0");
        keys.push_back({keywords[k].key, int32_t(k), {}});
    }
    std::string error = writeDataFile(folder + "data/chrmots.hdg", folder + "data/chrmots.hd7", lines);
    if (!error.empty())
        return error;
    if (!vqindex::writeFileAtomically(folder + "res/chrcles.rck", vqindex::compiledFilterBytes(filter)))
        return "cannot write the keywords' filter";
    vqindex::BaseLayout layout;
    layout.streams = false;
    layout.positions = false;
    layout.documentCount = uint32_t(events);
    vqindex::BaseInfo info;
    if (!(error = vqindex::writeIndexBase(folder + "index/chrmots.abp", keys, layout, &info)).empty())
        return error;
    (*fills)["CHRONOABP"] = int32_t(info.widthArgument);
    return "";
}

// The timeline's background: the pictures of the first documents' BMP column, and the
// first document's BKGND lines "year,picture document,level,alignment" placing them along
// the strip (a Roman temple in Antiquity, a castle in the Middle Ages).
std::string chronologyBackground(const std::string& folder, std::vector<std::string>* bmp,
                                 std::vector<std::string>* bkg)
{
    const std::vector<Picture> pictures = {
        {0,
         90,
         60,
         "",
         {"-fill", "#d8c8a0", "-stroke", "#806040", "-draw", "polygon 5,20 45,2 85,20", "-draw",
          "rectangle 10,22 18,55", "-draw", "rectangle 30,22 38,55", "-draw", "rectangle 52,22 60,55",
          "-draw", "rectangle 72,22 80,55"}},
        {1,
         80,
         60,
         "",
         {"-fill", "#a0a0a8", "-stroke", "#505058", "-draw", "rectangle 10,20 70,58", "-draw",
          "rectangle 5,8 22,58", "-draw", "rectangle 58,8 75,58", "-fill", "#604020", "-draw",
          "rectangle 33,38 47,58"}}};
    if (bmp->size() < pictures.size())
        return "too few dated articles for the chronology's pictures";
    for (size_t n = 0; n < pictures.size(); ++n) {
        const std::string error = drawPicture(pictures[n], folder + "chrono.tmp", &(*bmp)[n]);
        if (!error.empty())
            return error;
    }
    (*bkg)[0] = "-80,0,0,2\n250,1,1,1\n";
    return "";
}

// Documents 0 to D - 1 are the dated articles' events in the order of their years. The
// events' heading is "document TAB title TAB year TAB theme entry TAB 0", their timeline row
// "year|row|document|stagger|0|theme entry|year:title|document". Document 0 also carries the
// scale, the list of every event and the tree of the themes ("#entry:theme" a leaf),
// document 1 the boundaries of the periods; documents 1 to T carry the events of the T
// themes, the next ones those of the keywords.
std::string writeChronology(const std::vector<Article>& articles, const unsigned char keyTable[256],
                            const std::string& outDir, std::map<std::string, int32_t>* fills,
                            std::map<std::string, int>* compressed)
{
    const std::string folder = outDir + "/data/";
    int32_t* count = &(*fills)["CHRONO"];
    std::vector<std::string> themes;
    std::vector<Event> events;
    for (size_t n = 0; n < articles.size(); ++n) {
        const Article& a = articles[n];
        if (std::find(themes.begin(), themes.end(), a.theme) == themes.end())
            themes.push_back(a.theme);
        int32_t year = 0;
        if (!yearOf(a.date, &year)) {
            if (!a.date.empty())
                return "bad date of article " + std::to_string(a.number) + ": " + a.date;
            continue;
        }
        if (a.title.find_first_of("|\t\r\n") != std::string::npos)
            return "a title the chronology cannot hold: " + a.title;
        events.push_back({year, int32_t(n)});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& x, const Event& y) { return x.year < y.year; });
    const size_t d = events.size();
    if (d < themes.size() + 1)
        return "too few dated articles for the chronology's themes";
    const int32_t greatest = int32_t(d) - 1;
    std::vector<std::string> hdg(d), lnk(d, listText({}, greatest)), evt(d), scale(d);
    std::vector<std::vector<int32_t>> byTheme(themes.size());
    std::vector<int32_t> all;
    // Each theme with dated events has a row of its own, four rows in all, in the order the
    // themes first come.
    std::vector<size_t> datedThemes;
    for (const Event& e : events) {
        const size_t t =
            size_t(std::find(themes.begin(), themes.end(), articles[size_t(e.doc)].theme) - themes.begin());
        if (std::find(datedThemes.begin(), datedThemes.end(), t) == datedThemes.end())
            datedThemes.push_back(t);
    }
    std::map<size_t, RowLevels> levels;
    for (size_t i = 0; i < d; ++i) {
        const Article& a = articles[size_t(events[i].doc)];
        const size_t t = size_t(std::find(themes.begin(), themes.end(), a.theme) - themes.begin());
        const std::string year = std::to_string(events[i].year), doc = std::to_string(events[i].doc);
        const std::string entry = std::to_string(t + 1);
        hdg[i] = doc + "\t" + a.title + "\t" + year + "\t" + entry + "\t0";
        // The row is the theme's; the stagger keeps the row's labels apart; the link is the
        // article.
        const size_t row =
            size_t(std::find(datedThemes.begin(), datedThemes.end(), t) - datedThemes.begin()) % 4;
        const int32_t stagger = levels[row].place(events[i].year, a.title);
        evt[i] = year + "|" + std::to_string(row) + "|" + doc + "|" + std::to_string(stagger) + "|0|" +
                 entry + "|" + year + ":" + a.title + "|" + doc;
        byTheme[t].push_back(int32_t(i));
        all.push_back(int32_t(i));
    }
    lnk[0] = listText(all, greatest);
    for (size_t t = 0; t < themes.size(); ++t)
        lnk[t + 1] = listText(byTheme[t], greatest);
    // The tree: every event, then the themes under one heading, each leading to its list.
    std::vector<std::string> thm(d);
    thm[0] = "Tous les \xE9v\xE9nements#0:0\nHistoire du monde\n";
    for (size_t t = 0; t < themes.size(); ++t)
        if (!byTheme[t].empty())
            thm[0] += "\t" + std::string(1, char(std::toupper(themes[t][0]))) + themes[t].substr(1) + "#" +
                      std::to_string(t + 1) + ":" + std::to_string(t + 1) + "\n";
    // The keywords, in the order of their keys, as many as entries are left before the last.
    const vqindex::FilterImage filter = keywordFilter(keyTable);
    std::map<std::string, Keyword> byKey;
    for (size_t i = 0; i < d; ++i) {
        const Article& a = articles[size_t(events[i].doc)];
        const std::string key = keywordKey(filter, a.place).substr(0, 126);
        if (key.empty() || key.find('@') != std::string::npos)
            continue;
        Keyword& keyword = byKey[key];
        keyword.key = key;
        keyword.place = a.place;
        keyword.events.push_back(int32_t(i));
    }
    std::vector<Keyword> keywords;
    const size_t firstEntry = themes.size() + 1;
    for (const auto& [key, keyword] : byKey)
        if (firstEntry + keywords.size() + 1 < d)
            keywords.push_back(keyword);
    for (size_t k = 0; k < keywords.size(); ++k)
        lnk[firstEntry + k] = listText(keywords[k].events, greatest);
    std::string error =
        writeChronoKeywords(keywords, filter, int32_t(firstEntry), int32_t(d), outDir + "/", fills);
    if (!error.empty())
        return error;
    scale[0] = kScale;
    if (d > 1)
        scale[1] = kPeriods;
    std::vector<std::string> bmp(d), bkg(d);
    if (!(error = chronologyBackground(folder, &bmp, &bkg)).empty())
        return error;
    *count = int32_t(d);
    // The pictures stay as they are drawn, as the sample's others: the texts at their smallest.
    if (!(error = writeBase(folder, {{"chrbmp", bmp}})).empty())
        return error;
    return writeBase(folder,
                     {{"chrhdg", hdg},
                      {"chrlnk", lnk},
                      {"chrevt", evt},
                      {"chrthm", thm},
                      {"chrscl", scale},
                      {"chrbkg", bkg}},
                     compressed);
}

// Document n is the list of the documents article n links to; document a + n (a the
// number of articles) the list of article n alone, which index entry n names; document 2a
// the classification's theme "Histoire".
std::string writeLinks(const std::vector<Article>& articles, const std::string& folder,
                       std::map<std::string, int>* compressed)
{
    std::vector<std::string> lists;
    const ArticleNumbers numbers = articleNumbers(articles);
    bool linked = false;
    for (size_t n = 0; n < articles.size(); ++n) {
        const std::vector<int32_t> links = seeAlso(articles, n, numbers);
        linked = linked || !links.empty();
        lists.push_back(listText(links, int32_t(articles.size()) - 1));
    }
    for (size_t n = 0; n < articles.size(); ++n)
        lists.push_back(listText({int32_t(n)}, int32_t(articles.size()) - 1));
    const std::vector<int32_t> history = historyThemeDocuments(articles, !linked);
    if (history.size() < 3)
        return "too few history articles for the theme's list";
    lists.push_back(listText(history, *std::max_element(history.begin(), history.end())));
    for (const RoomTheme& room : roomThemes()) {
        const std::vector<int32_t> docs = roomThemeDocuments(articles, room.theme);
        if (docs.size() < 2)
            return std::string("too few articles for the room of ") + room.theme;
        lists.push_back(listText(docs, docs.back()));
    }
    return writeBase(folder, {{"liens", lists}}, compressed);
}

// Global numbers: the articles (support 0), then one card a biography (support 1), in the
// text and in the heading data bases alike, which share the correspondence files. The
// sub-base's records are the biographies, then their cards: mst record r gives the
// document on its support (bits 4 to 7 of the tag the support, bits 2 and 3 its class,
// 0 an article and 1 a card); inv record g gives the record of global number g, its tag
// 1 for the articles that are no biography, which the sub-base leaves out of its hits.
std::string writeBiographies(const std::vector<Article>& articles, const unsigned char keyTable[256],
                             const std::string& folder, int32_t* count)
{
    std::vector<int32_t> bios;
    for (size_t n = 0; n < articles.size(); ++n)
        if (articles[n].theme == "biographies")
            bios.push_back(int32_t(n));
    if (bios.empty())
        return "no biography";
    const uint32_t b = uint32_t(bios.size());
    std::vector<std::string> cards;
    std::vector<uint32_t> mst, inv(articles.size(), 1u << 24);
    for (uint32_t r = 0; r < b; ++r) {
        const Article& a = articles[size_t(bios[r])];
        cards.push_back(cardOf(a).text);
        mst.push_back(uint32_t(bios[r]));
        inv[size_t(bios[r])] = r;
    }
    for (uint32_t k = 0; k < b; ++k) {
        mst.push_back(0x14000000u | k);
        inv.push_back(b + k);
    }
    // The cards' titles are the heading data base's documents on support 1.
    std::vector<std::string> titles;
    for (int32_t doc : bios)
        titles.push_back(articles[size_t(doc)].title);
    // Compressed as the articles they stand beside on the biographies' other support.
    std::string error = writeCompressedDataFile(
        folder + "fiches.fmt", folder + "fiches.of7", folder + "fiches.uf7", cards.size(),
        [&](size_t n) -> const std::string& { return cards[n]; }, 2);
    if (error.empty())
        error = writeDataFile(folder + "fiches.hdg", folder + "fiches.hd7", titles);
    if (!error.empty())
        return error;
    // The cards' keyed base: each title's key leads to its card on support 1. Its documents
    // are numbered as wide as the titles' keyed base that the description names for it.
    std::vector<vqindex::KeyRecord> keys;
    for (uint32_t k = 0; k < b; ++k) {
        std::string key = keyOf(keyTable, titles[k]).substr(0, 126);
        if (key.empty() || key.find('@') != std::string::npos)
            return "a biography's title gives no key: " + titles[k];
        keys.push_back({key, int32_t(k), {}});
    }
    // Two biographies may share a title: the key leads to the first card, as the titles'
    // keyed base leads to the first article.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.key < y.key; });
    keys.erase(
        std::unique(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.key == y.key; }),
        keys.end());
    vqindex::BaseLayout layout;
    layout.streams = false;
    layout.positions = false;
    layout.documentCount = uint32_t(articles.size());
    if (!(error = vqindex::writeIndexBase(folder + "fiches.abp", keys, layout)).empty())
        return error;
    for (const auto& [file, records] : {std::pair{"fiches.inv", inv}, std::pair{"fiches.mst", mst}})
        if (!vqindex::writeFileAtomically(folder + file, vqindex::recordFileBytes(records)))
            return "cannot write " + folder + file;
    *count = int32_t(b);
    return "";
}

} // namespace

std::vector<int32_t> historyThemeDocuments(const std::vector<Article>& articles, bool everyArticle)
{
    std::vector<int32_t> docs;
    for (size_t n = 0; n < articles.size() && (everyArticle || docs.size() < 2); ++n)
        if (articles[n].theme == "histoire")
            docs.push_back(int32_t(n));
    if (docs.size() >= 2)
        docs.push_back(int32_t(articles.size()) + 2);
    return docs;
}

int32_t historyThemeList(size_t articles)
{
    return int32_t(2 * articles);
}

const std::vector<RoomTheme>& roomThemes()
{
    static const std::vector<RoomTheme> rooms = {
        {5, "g\xE9ographie", "Les paysages"},
        {6, "histoire", "Les grandes dates"},
        {9, "sciences", "Les d\xE9\x63ouvertes"},
        {11, "biographies", "Les vies"},
    };
    return rooms;
}

std::vector<int32_t> roomThemeDocuments(const std::vector<Article>& articles, const char* theme)
{
    std::vector<int32_t> docs;
    for (size_t n = 0; n < articles.size(); ++n)
        if (articles[n].theme == theme)
            docs.push_back(int32_t(n));
    return docs;
}

int32_t roomThemeList(size_t articles, size_t index)
{
    return historyThemeList(articles) + 1 + int32_t(index);
}

Article cardOf(const Article& a)
{
    Article card = a;
    card.text = "/C" + a.title + "/A\r\n" +
                (a.date.empty() ? ""
                                : "Ann\xE9"
                                  "e : " +
                                      a.date + ". ") +
                "Lieu : " + a.place + ".\r\n";
    return card;
}

ArticleNumbers articleNumbers(const std::vector<Article>& articles)
{
    ArticleNumbers numbers;
    for (size_t k = 0; k < articles.size(); ++k)
        numbers[articles[k].number].push_back(int32_t(k));
    return numbers;
}

std::vector<int32_t> seeAlso(const std::vector<Article>& articles, size_t n)
{
    return seeAlso(articles, n, articleNumbers(articles));
}

std::vector<int32_t> seeAlso(const std::vector<Article>& articles, size_t n, const ArticleNumbers& numbers)
{
    std::vector<int32_t> out;
    const std::string& text = articles[n].text;
    // A link is "{" group letter, its text, "#" the article's number, "}".
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
        size_t close = text.find('}', at);
        if (close == std::string::npos || close == at + 1 || close - at > 9 ||
            text.find_first_not_of("0123456789", at + 1) != close)
            continue;
        int32_t number = int32_t(std::strtol(text.c_str() + at + 1, nullptr, 10));
        const auto found = numbers.find(number);
        if (found == numbers.end())
            continue;
        for (int32_t k : found->second)
            if (size_t(k) != n && std::find(out.begin(), out.end(), k) == out.end())
                out.push_back(k);
    }
    return out;
}

std::vector<int32_t> eventOrder(const std::vector<Article>& articles)
{
    std::vector<Event> events;
    for (size_t n = 0; n < articles.size(); ++n) {
        int32_t year = 0;
        if (yearOf(articles[n].date, &year))
            events.push_back({year, int32_t(n)});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& x, const Event& y) { return x.year < y.year; });
    std::vector<int32_t> out;
    for (const Event& e : events)
        out.push_back(e.doc);
    return out;
}

std::string writeSideBases(const std::vector<Article>& articles, const unsigned char keyTable[256],
                           const std::string& outDir, std::map<std::string, int32_t>* fills,
                           std::map<std::string, int>* compressed)
{
    const std::string folder = outDir + "/data/";
    std::string error = writeChronology(articles, keyTable, outDir, fills, compressed);
    if (error.empty())
        error = writeLinks(articles, folder, compressed);
    if (error.empty())
        error = writeBiographies(articles, keyTable, folder, &(*fills)["FICHES"]);
    return error;
}

} // namespace samplebase
