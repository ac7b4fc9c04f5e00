// The bases beside the sample's main base, read back through the document base's
// accessors as the data sets of the chronology, the links and the biographies name them:
// events of a year range lead to the articles of those years, each article's list holds
// the articles it links to, and the biographies' sub-base renumbers articles and cards
// through its correspondence files. Every answer is checked against the articles' list.
#include "tools/samplebase_support.h"

#include "base/errors/berror.h"
#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"
#include "search/filters/stopword.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace sbtest;

namespace {

std::vector<std::string> fields(const std::string& text, char by)
{
    std::vector<std::string> out(1);
    for (char c : text)
        if (c == by)
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

// A stored document list: count, greatest number, the numbers.
struct DocList
{
    long count = -1, greatest = -1;
    std::vector<int32_t> docs;
};

DocList listOf(const std::string& text)
{
    std::vector<std::string> parts = fields(text, ':');
    DocList out;
    if (parts.size() != 3)
        return out;
    out.count = std::atol(parts[0].c_str());
    out.greatest = std::atol(parts[1].c_str());
    if (!parts[2].empty())
        for (const std::string& n : fields(parts[2], ','))
            out.docs.push_back(int32_t(std::atol(n.c_str())));
    return out;
}

class SampleSideBases : public SampleBaseTest
{
protected:
    void SetUp() override
    {
        SampleBaseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openDocBase());
    }
    void TearDown() override
    {
        accessor.reset();
        SampleBaseTest::TearDown();
    }
    void open(const char* spec)
    {
        accessor.reset(docBase.makeAccessor(spec, nullptr));
        ASSERT_NE(accessor, nullptr) << spec;
    }
    // The documents of the biographies, in the list's order: the oracle of the sub-base.
    std::vector<int32_t> biographies() const
    {
        std::vector<int32_t> out;
        for (size_t n = 0; n < articles.size(); ++n)
            if (articles[n].theme == "biographies")
                out.push_back(int32_t(n));
        return out;
    }
    std::string field(int16_t entry, int32_t n, int16_t mode = 0)
    {
        AString out;
        accessor->getDocField(out, entry, n, mode);
        return out.text();
    }

    std::unique_ptr<JQAccessor> accessor;
};

// The chronology as the reader's data set names it: heading, event list, timeline row,
// picture, themes, scale and background.
enum Chrono : int16_t { kHdg, kLnk, kEvents, kBmp, kThm, kScale, kBkgnd };
const char kChronoSet[] =
    "CHRONO:HDG,CHRONO:LNK,CHRONO:EVENTS,CHRONO:BMP,CHRONO:THM,CHRONO:SCALE,CHRONO:BKGND";

TEST_F(SampleSideBases, EventsOfAYearRangeLeadToTheArticlesOfThoseYears)
{
    ASSERT_NO_FATAL_FAILURE(open(kChronoSet));
    std::vector<size_t> dated;
    for (size_t n = 0; n < articles.size(); ++n)
        if (!articles[n].date.empty())
            dated.push_back(n);
    ASSERT_GT(dated.size(), 20u);
    ASSERT_EQ(accessor->getDocCount(kHdg), int32_t(dated.size()));

    struct Event
    {
        long year;
        int32_t doc;
    };
    std::vector<Event> events;
    long previous = -1000000;
    for (int32_t e = 0; e < int32_t(dated.size()); ++e) {
        SCOPED_TRACE(e);
        std::vector<std::string> heading = fields(field(kHdg, e), '\t');
        ASSERT_EQ(heading.size(), 5u);
        const int32_t doc = int32_t(std::atol(heading[0].c_str()));
        ASSERT_GE(doc, 0);
        ASSERT_LT(size_t(doc), articles.size());
        const samplebase::Article& a = articles[size_t(doc)];
        EXPECT_EQ(heading[1], a.title);
        EXPECT_EQ(heading[2], a.date);
        events.push_back({std::atol(heading[2].c_str()), doc});
        // The timeline row: year, row, document, stagger, icon, themes, label, link.
        std::vector<std::string> row = fields(field(kEvents, e), '|');
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[0], a.date);
        EXPECT_EQ(row[2], heading[0]);
        EXPECT_EQ(row[5], heading[3]) << "the theme entry";
        EXPECT_EQ(row[6].substr(row[6].find(':') + 1), a.title) << "the label follows the first colon";
        EXPECT_GE(events.back().year, previous) << "the rows come in the order of their years";
        previous = events.back().year;
    }

    struct Range
    {
        long from, to;
    } ranges[] = {{-100, 0}, {1400, 1499}, {1800, 1899}, {1600, 1800}, {1900, 2100}, {2500, 3000}};
    size_t nonEmpty = 0;
    for (const Range& r : ranges) {
        std::set<int32_t> expected, found;
        for (size_t n : dated) {
            long year = std::atol(articles[n].date.c_str());
            if (year >= r.from && year <= r.to)
                expected.insert(int32_t(n));
        }
        for (const Event& e : events)
            if (e.year >= r.from && e.year <= r.to)
                found.insert(e.doc);
        EXPECT_EQ(found, expected) << r.from << " to " << r.to;
        nonEmpty += !expected.empty();
    }
    EXPECT_GE(nonEmpty, 4u);
}

TEST_F(SampleSideBases, ChronologyEntriesListTheirEventsAndTheScaleCoversThem)
{
    ASSERT_NO_FATAL_FAILURE(open(kChronoSet));
    const int32_t count = accessor->getDocCount(kHdg);
    ASSERT_GT(count, 0);
    std::vector<std::string> themes;
    for (const samplebase::Article& a : articles)
        if (std::find(themes.begin(), themes.end(), a.theme) == themes.end())
            themes.push_back(a.theme);

    // Entry 0 lists every event, entry t the events of the t-th theme, in the rows' order.
    std::vector<std::vector<int32_t>> expected(themes.size() + 1);
    long first = 1000000, last = -1000000;
    for (int32_t e = 0; e < count; ++e) {
        std::vector<std::string> heading = fields(field(kHdg, e), '\t');
        ASSERT_EQ(heading.size(), 5u);
        const samplebase::Article& a = articles[size_t(std::atol(heading[0].c_str()))];
        expected[0].push_back(e);
        size_t t = size_t(std::find(themes.begin(), themes.end(), a.theme) - themes.begin());
        expected[t + 1].push_back(e);
        EXPECT_EQ(heading[3], std::to_string(t + 1));
        first = std::min(first, std::atol(a.date.c_str()));
        last = std::max(last, std::atol(a.date.c_str()));
    }
    for (size_t entry = 0; entry < expected.size(); ++entry) {
        SCOPED_TRACE(entry);
        DocList list = listOf(field(kLnk, int32_t(entry)));
        EXPECT_EQ(list.docs, expected[entry]);
        EXPECT_EQ(list.count, long(expected[entry].size()));
        EXPECT_EQ(list.greatest, long(count - 1));
    }
    EXPECT_EQ(listOf(field(kLnk, count - 1)).count, 0) << "an event is no entry: an empty list";

    // The scale: ascending bounds, each a whole number of the earlier step after the one
    // before, from before the first event; later events extend the last segment.
    std::vector<std::string> lines = fields(field(kScale, 0), '\n');
    ASSERT_GE(lines.size(), 2u);
    long bound = 0, step = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> p = fields(lines[i], '\t');
        ASSERT_EQ(p.size(), 2u) << lines[i];
        long b = std::atol(p[0].c_str()), s = std::atol(p[1].c_str());
        EXPECT_GT(s, 0) << lines[i];
        if (i == 0) {
            EXPECT_LE(b, first);
        } else {
            EXPECT_GT(b, bound);
            EXPECT_EQ((b - bound) % step, 0) << lines[i];
        }
        bound = b;
        step = s;
    }
    EXPECT_LE(bound, last + step * 100) << "the last segment reaches the last event";
    // Entry 1 holds the ten boundaries of the nine periods, ascending, within the scale.
    const std::vector<std::string> periods = fields(field(kScale, 1), '\n');
    ASSERT_EQ(periods.size(), 10u);
    for (size_t i = 1; i < periods.size(); ++i)
        EXPECT_GT(std::atol(periods[i].c_str()), std::atol(periods[i - 1].c_str())) << periods[i];
    EXPECT_GE(std::atol(periods[0].c_str()), std::atol(fields(lines[0], '\t')[0].c_str()));
    // The timeline's background: two pictures in BMP, placed by BKGND's lines of entry 0, each
    // naming one of them ("year,picture,level,alignment").
    for (int32_t picture : {0, 1})
        EXPECT_EQ(field(kBmp, picture).substr(0, 2), "BM") << picture;
    for (const std::string& line : fields(field(kBkgnd, 0), '\n'))
        if (!line.empty()) {
            const std::vector<std::string> parts = fields(line, ',');
            ASSERT_EQ(parts.size(), 4u) << line;
            EXPECT_EQ(field(kBmp, std::atoi(parts[1].c_str())).substr(0, 2), "BM") << line;
        }

    // The theme tree: every event, a heading, then each theme with events under it, leading
    // to its entry with its own number as the theme.
    std::vector<std::string> tree = fields(field(kThm, 0), '\n');
    ASSERT_EQ(tree.back(), "");
    tree.pop_back();
    std::vector<std::string> expectedTree = {"Tous les \xE9v\xE9nements#0:0", "Histoire du monde"};
    for (size_t t = 0; t < themes.size(); ++t)
        if (!expected[t + 1].empty()) {
            std::string name = themes[t];
            name[0] = char(std::toupper(name[0]));
            expectedTree.push_back("\t" + name + "#" + std::to_string(t + 1) + ":" + std::to_string(t + 1));
        }
    EXPECT_EQ(tree, expectedTree);
    EXPECT_EQ(field(kThm, 1), "");
}

TEST_F(SampleSideBases, ChronologyKeywordsLeadToTheEventsOfTheirPlace)
{
    ASSERT_NO_FATAL_FAILURE(open(kChronoSet));
    JQAbpBase keywords(&docBase, "CHRONO");
    const int32_t count = keywords.getDocCount();
    ASSERT_GT(count, 3);
    std::string previous;
    for (int32_t k = 0; k < count; ++k) {
        AString line;
        keywords.getDocText(line, k);
        const std::vector<std::string> parts = fields(line.text(), '#');
        ASSERT_EQ(parts.size(), 2u) << line.text();
        const std::string& place = parts[0];
        SCOPED_TRACE(place);
        EXPECT_NE(place, previous);
        previous = place;
        // Its entry lists exactly the events of that place, with no theme.
        const std::vector<std::string> link = fields(parts[1], ':');
        ASSERT_EQ(link.size(), 2u);
        EXPECT_EQ(link[1], "0");
        std::vector<int32_t> atPlace;
        for (int32_t e = 0; e < accessor->getDocCount(kHdg); ++e) {
            const size_t doc = size_t(std::atol(fields(field(kHdg, e), '\t')[0].c_str()));
            if (articles[doc].place == place)
                atPlace.push_back(e);
        }
        EXPECT_EQ(listOf(field(kLnk, std::atoi(link[0].c_str()))).docs, atPlace);
    }
}

TEST_F(SampleSideBases, EachArticlesLinkListHoldsTheArticlesItLinksTo)
{
    ASSERT_NO_FATAL_FAILURE(open("LINKS:HDG"));
    // The links' lists, then one list of each article alone, which its index entry names,
    // then the classification's theme list and the themed rooms' lists.
    ASSERT_EQ(accessor->getDocCount(0),
              2 * int32_t(articles.size()) + 1 + int32_t(samplebase::roomThemes().size()));
    const std::regex link("\\{[a-z][^{}#]*#([0-9]+)\\}");
    size_t total = 0;
    for (size_t n = 0; n < articles.size(); ++n) {
        SCOPED_TRACE(articles[n].title);
        std::set<int32_t> expected;
        const std::string& text = articles[n].text;
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
            for (size_t k = 0; k < articles.size(); ++k)
                if (articles[k].number == std::stoi((*it)[1]) && k != n)
                    expected.insert(int32_t(k));
        DocList list = listOf(field(0, int32_t(n)));
        EXPECT_EQ(std::set<int32_t>(list.docs.begin(), list.docs.end()), expected);
        EXPECT_EQ(list.docs.size(), expected.size()) << "each article once";
        EXPECT_EQ(list.count, long(list.docs.size()));
        EXPECT_EQ(list.greatest, long(articles.size()) - 1);
        total += expected.size();
        const DocList alone = listOf(field(0, int32_t(articles.size() + n)));
        EXPECT_EQ(alone.docs, std::vector<int32_t>{int32_t(n)});
        EXPECT_EQ(alone.count, 1);
    }
    EXPECT_GT(total, articles.size() / 2) << "the articles carry links";

    // The theme "Histoire": two history articles, then the third picture, whose number
    // follows the articles.
    const int32_t a = int32_t(articles.size());
    ASSERT_EQ(samplebase::historyThemeList(articles.size()), 2 * a);
    const DocList history = listOf(field(0, 2 * a));
    ASSERT_EQ(history.docs.size(), 3u);
    EXPECT_EQ(history.count, 3);
    for (size_t i : {0, 1})
        EXPECT_EQ(articles[size_t(history.docs[i])].theme, "histoire") << history.docs[i];
    EXPECT_EQ(history.docs[2], a + 2);
    EXPECT_EQ(history.greatest, a + 2) << "no number above the list's greatest";
}

TEST(SampleSeeAlso, LinksBecomeDocumentsOnceInTheirOrder)
{
    auto article = [](int32_t number, std::string text) {
        return samplebase::Article{number, "arts", "", "", "t", std::move(text)};
    };
    const std::vector<samplebase::Article> list = {
        article(10, "/A{rdeux#20} et {rtrois#30}, encore {rdeux#20}"),
        article(20, "{rsoi#20}, {rinconnu#99}, {rvide#}, {run#10}"),
        article(30, "#30 sans accolade, {rlong#1234567890123}, {rtexte#3a}"),
    };
    struct Case
    {
        size_t n;
        std::vector<int32_t> docs;
    } cases[] = {{0, {1, 2}}, {1, {0}}, {2, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(samplebase::seeAlso(list, c.n), c.docs) << c.n;
}

TEST_F(SampleSideBases, BiographiesAreOneSetOverTheArticlesAndTheirCards)
{
    ASSERT_NO_FATAL_FAILURE(open("BIO:ART"));
    const std::vector<int32_t> bios = biographies();
    const int32_t b = int32_t(bios.size()), total = int32_t(articles.size());
    ASSERT_GT(b, 3);
    EXPECT_EQ(accessor->isSubBase(0), 1);
    EXPECT_EQ(accessor->getDocCount(0), 2 * b) << "the biographies and their cards";
    JQBaseHandle* handle = docBase.findBase("BIO");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->fHasCorrespondence, 1);
    JQSubBase* sub = accessor->fEntries[0];
    EXPECT_EQ(sub->fCount0, total) << "support 0 holds the articles";

    for (int32_t r = 0; r < b; ++r) {
        const samplebase::Article& a = articles[size_t(bios[size_t(r)])];
        SCOPED_TRACE(a.title);
        // Record r is the biography, read on support 0 at its number in the main base.
        EXPECT_EQ(field(0, r, 1), a.text);
        EXPECT_EQ(accessor->docClass(0, r, 1), 0);
        int32_t n = r;
        sub->mapDoc(&n, 1);
        JQ_SetForcedSupport(0, nullptr, 0);
        EXPECT_EQ(n, bios[size_t(r)]);
        // Record b + r is its card, on support 1.
        const std::string card = field(0, b + r, 1);
        EXPECT_EQ(card.rfind("/C" + a.title + "/A", 0), 0u) << card;
        EXPECT_NE(card.find(a.place), std::string::npos) << card;
        if (!a.date.empty()) {
            EXPECT_NE(card.find(a.date), std::string::npos) << card;
        }
        EXPECT_EQ(accessor->docClass(0, b + r, 1), 1);
        // By global number: the article in place, the card after the articles.
        EXPECT_EQ(field(0, bios[size_t(r)]), a.text);
        EXPECT_EQ(field(0, total + r), card);
        EXPECT_EQ(accessor->docClass(0, total + r, 0), 1);
        EXPECT_EQ(sub->fInv->value(bios[size_t(r)]), r);
        EXPECT_EQ(sub->fInv->tag(bios[size_t(r)]), 0);
    }
    // The articles that are no biography are left out of the sub-base's hits.
    for (int32_t n = 0; n < total; ++n)
        if (std::find(bios.begin(), bios.end(), n) == bios.end()) {
            EXPECT_EQ(sub->fInv->tag(n), 1) << n;
        }
    EXPECT_EQ(sub->fInv->count(), total + b);
    EXPECT_THROW(field(0, 2 * b, 1), AAssertError) << "no record past the sub-base";
}

TEST_F(SampleSideBases, TheBiographiesHeadingsAndQueriesFollowTheCorrespondence)
{
    ASSERT_NO_FATAL_FAILURE(open("BIO:TIT,BIO:ART"));
    const std::vector<int32_t> bios = biographies();
    const int32_t b = int32_t(bios.size());
    // The heading sub-base: the titles of the biographies, then of their cards.
    for (int32_t r = 0; r < b; ++r) {
        EXPECT_EQ(field(0, r, 1), articles[size_t(bios[size_t(r)])].title);
        EXPECT_EQ(field(0, b + r, 1), articles[size_t(bios[size_t(r)])].title);
    }
    JQBaseHandle* handle = docBase.findBase("BIO");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->fHeadingSubBase, accessor->fEntries[0]);

    // A query on the base counts its hits in the heading sub-base's records; its support
    // lists are freed one per index slot of the form, however many supports the base has.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<JQQuery> q(docBase.makeQuery("BIO", "SIMPLE"));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->fCorrespondence, 1);
        EXPECT_EQ(q->fOffset1, 2 * b) << "the records of mst";
        EXPECT_EQ(q->getRequestCount(), 1);
    }
    EXPECT_EQ(handle->fUseCount, 2) << "the queries gone, the accessor's two entries remain";
}

// A word typed into the biographies' search form finds the biographies whose article holds
// it, as records of the sub-base, and no other article: the text index of the articles
// numbers them as the main base does, and the cards after them must not shift those numbers.
TEST_F(SampleSideBases, TheBiographiesFormFindsTheBiographiesThatHoldTheWord)
{
    ASSERT_NO_FATAL_FAILURE(open("BIO:TIT,BIO:ART"));
    const std::vector<int32_t> bios = biographies();
    const int32_t b = int32_t(bios.size());
    // Words of the biographies' titles and places, and words of other articles.
    std::set<std::string> words = {"Paris", "France", "Seine", "gravitation"};
    for (int32_t n : bios) {
        const samplebase::Article& a = articles[size_t(n)];
        words.insert(a.place);
        words.insert(a.title.substr(a.title.rfind(' ') + 1));
    }
    std::unique_ptr<JQQuery> q(docBase.makeQuery("BIO", "SIMPLE"));
    ASSERT_NE(q, nullptr);
    size_t withHits = 0, withOthers = 0;
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        const std::set<int32_t> holders = docsWithWord(articles, word, false);
        std::vector<int32_t> want;
        for (int32_t r = 0; r < b; ++r)
            if (holders.count(bios[size_t(r)]))
                want.push_back(r);
        withHits += !want.empty();
        withOthers += holders.size() > want.size();

        JQRequestEntry entry;
        entry.fText = AString(word.c_str());
        q->setRequest(1, entry, 1);
        ASSERT_EQ(q->run(0, nullptr, 1), 0);
        ASSERT_EQ(q->getCount(0), int32_t(want.size()));
        std::vector<int32_t> got;
        for (int32_t rank = 1; rank <= q->getCount(0); ++rank) {
            uint32_t record = 0;
            int32_t asked = rank;
            ASSERT_EQ(q->getHitAt(&record, &asked), 0);
            ASSERT_LT(record, uint32_t(b)) << "a biography's record, no card";
            got.push_back(int32_t(record));
            // The record reads as the biography's own text.
            EXPECT_EQ(field(1, int32_t(record), 1), articles[size_t(bios[record])].text);
        }
        EXPECT_EQ(got, want);
    }
    EXPECT_GE(withHits, size_t(b)) << "each biography is found by its own words";
    EXPECT_GT(withOthers, 0u) << "some words are held by articles that are no biography";
}

// The biographies' base with both supports searched, each through the text index: a
// query binds one support list per index slot, each with an entry per support, and gives
// them all back when it goes.
TEST_F(SampleSideBases, AQueryOnTwoSearchedSupportsGivesItsListsBack)
{
    std::ifstream in(out() + "/vastoria.sgm", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string one = "nbSuppRech=\"1\"";
    const size_t at = text.find(one, text.find("<base id=\"BIO\""));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, one.size(), "nbSuppRech=\"2\"");
    {
        std::ofstream o(out() + "/deux.sgm", std::ios::binary);
        o << text;
    }
    JQ_CommonRef* two = nullptr;
    ASSERT_EQ(JQ_OpenDescFile(vqtest::windowsPath(out() + "/deux.sgm").c_str(), &two, nullptr,
                              vqtest::windowsPath(out()).c_str()),
              0)
        << JQ_LastErrorText;
    {
        JQDocBase both;
        both.attach(two);
        std::unique_ptr<JQQuery> q(both.makeQuery("BIO", "SIMPLE"));
        ASSERT_NE(q, nullptr);
        ASSERT_EQ(q->fSession->form->indexFileCount, 4) << "two slots of two files";
        // Each support's index numbers its own documents: the articles' hits keep their
        // numbers, the cards' follow the articles.
        std::vector<samplebase::Article> cards;
        for (int32_t n : biographies())
            cards.push_back(samplebase::cardOf(articles[size_t(n)]));
        const int32_t total = int32_t(articles.size());
        for (const char* word : {"Paris", "Varsovie", "Curie"}) {
            SCOPED_TRACE(word);
            std::set<int32_t> want = docsWithWord(articles, word, false);
            for (int32_t k : docsWithWord(cards, word, false))
                want.insert(total + k);
            ASSERT_GT(want.size(), docsWithWord(articles, word, false).size()) << "cards hold it";
            JQRequestEntry entry;
            entry.fText = AString(word);
            q->setRequest(1, entry, 1);
            ASSERT_EQ(q->run(0, nullptr, 1), 0);
            ASSERT_EQ(q->getCount(0), int32_t(want.size()));
            std::set<int32_t> got;
            for (int32_t rank = 1; rank <= q->getCount(0); ++rank) {
                uint32_t ref = 0, number = 0;
                int32_t asked = rank;
                ASSERT_EQ(q->getHitAt(&ref, &asked), 0);
                int16_t support = -1;
                splitDocRef(&number, &support, ref);
                got.insert(int32_t(number));
            }
            EXPECT_EQ(got, want);
        }
    }
    JQ_CloseDescFile(&two);
}

// The heading sub-base names the titles' keyed base; through the correspondence files its
// look-up searches the articles' titles and the cards' own keyed base, and answers the
// biography's record.
TEST_F(SampleSideBases, ABiographyIsFoundByItsTitleOnBothSupports)
{
    ASSERT_NO_FATAL_FAILURE(open("BIO:TIT"));
    unsigned char table[256] = {};
    ASSERT_TRUE(LoadCharTable(table, vqtest::windowsPath(out() + "/res/cles.flt").c_str()));
    JQSubBase* sub = accessor->fEntries[0];
    ASSERT_EQ(sub->fHasKeyedBase, 1);
    ASSERT_NE(sub->fKeyed1, nullptr);
    const std::vector<int32_t> bios = biographies();
    const int32_t b = int32_t(bios.size());
    EXPECT_EQ(sub->fKeyed1->getDocCount(), int32_t(articles.size())) << "the titles' data, shared";
    for (int32_t r = 0; r < b; ++r) {
        const std::string& title = articles[size_t(bios[size_t(r)])].title;
        SCOPED_TRACE(title);
        const std::string key = samplebase::keyOf(table, title);
        int16_t length = 0;
        EXPECT_EQ(sub->fKeyed1->findExact(key.c_str(), &length), r) << "the card's number on support 1";
        EXPECT_EQ(sub->lookup(key.c_str()), r);
        EXPECT_EQ(accessor->lookup(0, key.c_str()), r);
    }
    // The data file of each support, as the accessor names it.
    for (int16_t s = 0; s < 2; ++s) {
        APath path;
        accessor->getBaseFileSpec(path, 0, s);
        EXPECT_STREQ(path.text(), sub->fDb->supports[s].data->fSpec.fPath.fPath) << s;
    }
    APath none;
    accessor->getBaseFileSpec(none, 0, 2);
    EXPECT_STREQ(none.text() ? none.text() : "", "") << "a support the base lacks";
    EXPECT_EQ(accessor->hasMountableBase(), 0) << "the sample lies on fixed paths";
    // A title that is no biography's is found on support 0 only, and has no record there.
    for (size_t n = 0; n < articles.size(); ++n)
        if (articles[n].theme != "biographies") {
            const std::string key = samplebase::keyOf(table, articles[n].title);
            int16_t length = 0;
            EXPECT_EQ(sub->fKeyed->findExact(key.c_str(), &length), int32_t(n));
            EXPECT_EQ(sub->fInv->tag(int32_t(n)), 1);
            break;
        }
}

} // namespace
