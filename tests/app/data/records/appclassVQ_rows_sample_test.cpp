// The rows of the sample encyclopedia's result lists: the document-list feeders over a data
// set with their head and summary rows, the full-text results ranked by their titles
// against the query, the help texts of the rows, and the excerpts around the first hit of
// the saved search's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/data/rows/appclassVQ_rows_dataset.h"
#include "app/data/rows/appclassVQ_rows_excerpt.h"
#include "app/data/rows/appclassVQ_rows_links.h"
#include "app/data/rows/appclassVQ_rows_lo.h"
#include "app/install/installsettings.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders_concrete.h"
#include "app/sample_articles_support.h"
#include "base/errors/berror.h"
#include "data/rows_support.h"
#include "document/docbase/jqdocbase.h"
#include "framework/windows/wxframes.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

class TestedApp : public TheApp
{
public:
    int16_t handleError(const AError&) override { return 0; }
};

// Data set 3: the headings of the full-text index, one base.
constexpr int16_t kHeadings = 3;

// The sample installed on the hard disk and started, with its relevance labels set.
class RowsOnSample : public ::testing::Test
{
public:
    void SetUp() override
    {
        vqtest::resetDisplayRecords();
        setenv("VQ_RUNTIME_DIR", (home.home() + "/run").c_str(), 1);
        AClassInfo::buildNameIndex();
        const std::string installation = home.home() + "/installation";
        fs::copy(VQ_BUILD_DIR "/samples", installation, fs::copy_options::recursive);
        fs::create_directories(home.configFolder());
        std::ofstream(home.configFolder() + "/vqv13.ini", std::ios::binary)
            << "InstallType=2\r\nHdVolume=\r\nHdDataPath=" + vqtest::windowsPath(installation) + "\r\n";
        std::string description = vqtest::TempDir::read(installation + "/vq.gen");
        description.replace(description.find("<userstr>") + 9, 0,
                            "<str id=\"STPERT_RM\">RM</str><str id=\"STPERT_PC\">PC</str>"
                            "<str id=\"STPERT_RG\">RG</str><str id=\"STPERT_IT\">IT</str>");
        std::ofstream(home.configFolder() + "/vq.gen", std::ios::binary) << description;

        app = new TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        ASSERT_NE(app->makeDataManager(gDocBase), nullptr);
        app->loadRelevanceSettings();
        app->loadLetterBases("TEXT,FIG,CARTES,SONS,MEDIA,VIDEOS");
        headings = gProductDataManager->getDataSet(kHeadings);
        ASSERT_NE(headings, nullptr);
    }

    void TearDown() override
    {
        if (app) {
            if (app->getFrameWindow())
                app->closeAllWindows(0);
            app->deleteDataManager();
            AApp* doomed = app;
            app = nullptr;
            deleteObject(doomed);
        }
        delete gInstallSettings;
        gInstallSettings = nullptr;
        AClassInfo::releaseNameIndex();
        vqtest::runUntilIdle();
        vqtest::takeQuit();
        vqtest::resetDisplayRecords();
    }

    static std::string title(int32_t doc) { return apptest::sampleArticleTitle(doc); }
    // The heading line of index entry doc: its title, one document, the stored list of that
    // document (kind 4, line a + doc where a is the number of articles), its words.
    static std::string heading(int32_t doc)
    {
        std::ifstream in(VQ_SOURCE_DIR "/samples/articles.lst", std::ios::binary);
        int32_t articles = 0;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != ';')
                ++articles;
        const std::string t = title(doc);
        return t + "\t1\t4\t" + std::to_string(articles + doc) + "\t" + t;
    }

    std::vector<std::string> rawLines(AFeeder& feeder)
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < feeder.count(); ++r) {
            AString line;
            feeder.rawLine(line, r, -1, 0);
            out.push_back(line.text());
        }
        return out;
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    JQAccessor* headings = nullptr;
};

AString highlightForm(const std::string& terms)
{
    AString out;
    gProductDataManager->getDataSet(1)->getTextFilter().filterText(out, terms.c_str(), -1);
    return out;
}

// A saved search's full-text list holding the query's terms, one a line, as the engine
// keeps them: in the form of the articles' highlight filter.
void holdTerms(AVQLoSearchState& state, const std::string& terms)
{
    auto* list = new ALoArray("0:0:");
    std::istringstream in(terms);
    for (std::string line; std::getline(in, line);)
        list->fWords.addKey(highlightForm(line));
    state.setFullList(list);
}

// The records in the order of their keys, as an ascending sort order shows them.
class KeyOrder : public AFeederOrder
{
public:
    explicit KeyOrder(AFeeder& feeder) : AFeederOrder(&feeder, "", 0, nullptr)
    {
        std::vector<std::pair<uint32_t, int32_t>> keys;
        for (int32_t r = 0; r < feeder.count(); ++r) {
            feeder.loadRecord(r, 1);
            keys.emplace_back(static_cast<uint32_t>(feeder.keyNumber(0)), r);
        }
        std::sort(keys.begin(), keys.end());
        for (const auto& key : keys)
            fRecords.push_back(key.second);
    }
    int32_t mapRow(int32_t row) override { return fRecords.at(static_cast<size_t>(row)); }

    std::vector<int32_t> fRecords;
};

TEST_F(RowsOnSample, DocumentListRowsAreTheDocumentsHeadings)
{
    ALoArray list("3:9:9,0,2");
    auto* feeder = new ALoFeeder(headings, 0, &list);
    ARefCounted::addRef(feeder);
    EXPECT_EQ(rawLines(*feeder), (std::vector<std::string>{heading(9), heading(0), heading(2)}));
    EXPECT_FALSE(title(9).empty());
    // No formatter: the row text is the raw line.
    AString row;
    feeder->getLineText(row, 1, 1);
    EXPECT_EQ(std::string(row.text()), heading(0));
    feeder->loadRecord(2, 0);
    EXPECT_EQ(std::string(feeder->fCurrentLine.text()), heading(2));
    EXPECT_EQ(feeder->fCurrentRecord, 2);
    try {
        feeder->rawLine(row, 3, -1, 0);
        ADD_FAILURE() << "a record past the list was read";
    } catch (const AAssertError& error) {
        EXPECT_STREQ(error.fFile, "appclassVQ");
        EXPECT_EQ(error.fLine, 1933);
    }
    ARefCounted::release(feeder);
    EXPECT_THROW(ALoFeeder(nullptr, 0, &list), AAssertError);
    EXPECT_THROW(ALoFeeder(headings, 0, nullptr), AAssertError);
}

TEST_F(RowsOnSample, HeadAndTailRowsStandAroundTheEntries)
{
    struct Case
    {
        const char* list;
        const char* tail;
        const char* head;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"0:-1:", "", nullptr, {}},
        {"0:-1:", "Fin", "", {"Fin"}},
        {"0:-1:", nullptr, "Debut", {"Debut"}},
        {"0:-1:", "Fin", "Debut", {"Debut", "Fin"}},
        {"3:9:9,0,2", nullptr, "Debut", {"Debut", heading(9), heading(0), heading(2)}},
        {"3:9:9,0,2", "Fin", nullptr, {heading(9), heading(0), heading(2), "Fin"}},
        {"2:9:9,0", "Fin", "Debut", {"Debut", heading(9), heading(0), "Fin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ALoArray list(c.list);
        auto* feeder = new AHeadedLoFeeder(headings, 0, &list, c.tail, c.head);
        ARefCounted::addRef(feeder);
        EXPECT_EQ(rawLines(*feeder), c.rows);
        if (!c.rows.empty()) {
            feeder->loadRecord(feeder->count() - 1, 1);
            EXPECT_EQ(std::string(feeder->fCurrentLine.text()), c.rows.back());
        }
        ARefCounted::release(feeder);
    }
}

// The full-text results of "Seine, Nil": the titles that hold a word of the query first,
// then the others in their order, the summary row last.
TEST_F(RowsOnSample, FullTextResultsAreRankedByTheirTitlesWithTheSummaryLast)
{
    std::string text;
    for (int32_t d = 0; d < 12; ++d)
        text += (d ? "," : "") + std::to_string(d);
    ALoArray list(("12:11:" + text).c_str());
    auto* feeder =
        new ARechIndexFeeder(headings, 0, &list, "R\xE9sultats texte int\xE9gral", "", " ...Seine, Nil!");
    ARefCounted::addRef(feeder);
    EXPECT_STREQ(feeder->fQueryText.text(), "Seine, Nil") << "trimmed at both ends";
    ASSERT_NE(feeder->fFormatter, nullptr);
    EXPECT_EQ(feeder->fFormatter->fTable, 1);

    auto* order = new KeyOrder(*feeder);
    feeder->setOrder(order);
    std::vector<std::string> shown;
    for (int32_t r = 0; r < feeder->count(); ++r) {
        AString line;
        feeder->rawLine(line, feeder->mapRow(r), -1, 0);
        shown.push_back(line.text());
    }
    // Titles that hold a word of the query, whole, come before those that do not; equal
    // ranks keep the list's order.
    const auto holds = [](const std::string& t) {
        return t.find("Seine") != std::string::npos || t.find("Nil") != std::string::npos;
    };
    std::vector<std::string> expected;
    for (int32_t d = 0; d < 12; ++d)
        if (holds(title(d)))
            expected.push_back(heading(d));
    ASSERT_EQ(expected.size(), 2u) << "the sample holds La Seine and Le Nil";
    for (int32_t d = 0; d < 12; ++d)
        if (!holds(title(d)))
            expected.push_back(heading(d));
    expected.push_back("R\xE9sultats texte int\xE9gral");
    EXPECT_EQ(shown, expected);

    // The help text of a row follows the order: the first field of the record shown there.
    AFeederRowLink link(feeder);
    for (int32_t r : {0, 1, 12}) {
        AString help;
        link.rowLink(help, r);
        const std::string& shownLine = expected[static_cast<size_t>(r)];
        EXPECT_EQ(std::string(help.text()), shownLine.substr(0, shownLine.find('\t')));
    }
    ARefCounted::release(feeder);
}

// Sorted as the index entries' list sorts them, the entries' lines read a run at a time
// (across the run's end, with a head and a tail row) give the order and the lines of the
// entries read one by one.
TEST_F(RowsOnSample, IndexEntriesReadTogetherRankAsReadOneByOne)
{
    std::string text;
    for (int32_t i = 0; i < 1100; ++i)
        text += (i ? "," : "") + std::to_string(i % 12);
    ALoArray list(("1100:11:" + text).c_str());
    auto make = [&] {
        auto* feeder = new ARechIndexFeeder(headings, 0, &list, "R\xE9sultats", "Index", "Seine Nil");
        ARefCounted::addRef(feeder);
        return feeder;
    };
    ARechIndexFeeder* sorted = make();
    ARechIndexFeeder* oneByOne = make();
    auto* order = new AFeederSortOrder(sorted, "NORM", -1, nullptr);
    sorted->setOrder(order);
    order->sortBy(0, 0);
    oneByOne->setOrder(new KeyOrder(*oneByOne));
    ASSERT_EQ(sorted->count(), 1102);
    for (int32_t r = 0; r < sorted->count(); ++r) {
        ASSERT_EQ(sorted->mapRow(r), oneByOne->mapRow(r)) << "row " << r;
        sorted->loadRecord(sorted->mapRow(r), 1);
        AString alone;
        oneByOne->rawLine(alone, oneByOne->mapRow(r), -1, 0);
        ASSERT_STREQ(sorted->fCurrentLine.text(), alone.text()) << "row " << r;
    }
    // The entries that hold a word of the query moved ahead of the others.
    int32_t moved = 0;
    for (int32_t r = 0; r < sorted->count(); ++r)
        moved += sorted->mapRow(r) != r;
    EXPECT_GT(moved, 100);
    ARefCounted::release(sorted);
    ARefCounted::release(oneByOne);
}

// The query keeps its inner punctuation; with nothing left of it every entry ranks last and
// the keys follow the record order, the summary row after them. A head text gives the rows
// a heading and is a row of its own.
TEST_F(RowsOnSample, ResultKeysOfAnEmptyQueryAndTheFixedRows)
{
    ALoArray list("3:9:9,0,2");
    const struct
    {
        const char* query;
        const char* trimmed;
    } queries[] = {{"", ""}, {" .;,:'!", ""}, {"'l'eau.", "l'eau"}, {"!Nil !", "Nil"}};
    for (const auto& q : queries) {
        ARechIndexFeeder feeder(headings, 0, &list, "Fin", nullptr, q.query);
        EXPECT_STREQ(feeder.fQueryText.text(), q.trimmed) << q.query;
    }

    ARechIndexFeeder feeder(headings, 0, &list, "Fin", "", "");
    ASSERT_EQ(feeder.count(), 4);
    std::vector<int32_t> keys;
    for (int32_t r = 0; r < feeder.count(); ++r) {
        feeder.loadRecord(r, 1);
        keys.push_back(feeder.keyNumber(0));
    }
    EXPECT_EQ(keys, (std::vector<int32_t>{700001, 700002, 700003, 0x7FFFFFFF}));
    EXPECT_STREQ(feeder.fCurrentLine.text(), "Fin");

    const struct
    {
        const char* head;
        int32_t heading;
    } heads[] = {{nullptr, -1}, {"", -1}, {"Index", 0}};
    for (const auto& h : heads) {
        ARechIndexFeeder headed(headings, 0, &list, "Fin", h.head, "Nil");
        auto* formatter = dynamic_cast<ARechIndexLineFormatter*>(headed.fFormatter);
        ASSERT_NE(formatter, nullptr);
        EXPECT_EQ(formatter->fHeadingRecord, h.heading) << (h.head ? h.head : "null");
    }
    ARechIndexFeeder headed(headings, 0, &list, "Fin", "Index", "Nil");
    headed.loadRecord(0, 1);
    EXPECT_STREQ(headed.fCurrentLine.text(), "Index");
    EXPECT_EQ(headed.fCurrentRecord, 0);

    ALoArray none("0:-1:");
    AHeadedLoFeeder bare(headings, 0, &none, nullptr, nullptr);
    EXPECT_EQ(bare.count(), 0);
    AString line;
    try {
        bare.rawLine(line, 0, -1, 0);
        ADD_FAILURE() << "a record of an empty list was read";
    } catch (const AAssertError& error) {
        EXPECT_STREQ(error.fFile, "appclassVQ");
        EXPECT_EQ(error.fLine, 1933);
    }
}

TEST(RankKeys, RanksNeverOverlapAndShortListsKeepTheirKeys)
{
    EXPECT_EQ(rankedKey(1, 4, 12), 100005);
    EXPECT_EQ(rankedKey(7, 0, 12), 700001);
    for (int32_t rows : {2, 99999, 100000, 100001, 250000, 5000000, 300000000, 0x7FFFFFFF}) {
        SCOPED_TRACE(rows);
        for (int32_t rank = 1; rank < 7; ++rank)
            EXPECT_LT(rankedKey(rank, rows - 2, rows), rankedKey(rank + 1, 0, rows));
        EXPECT_LT(rankedKey(7, rows - 2, rows), 0x7FFFFFFF);
        EXPECT_GT(rankedKey(1, 0, rows), 0);
        // Within a rank, later records come later while the list is not longer than the keys.
        if (rows <= 0x7FFFFFFF / 8) {
            EXPECT_LT(rankedKey(3, rows - 3, rows), rankedKey(3, rows - 2, rows));
        }
    }
}

// An article's text around the first hit of the saved words, the words set off.
TEST_F(RowsOnSample, ExcerptsAroundTheFirstHit)
{

    struct Case
    {
        std::string queries;
        int32_t doc;
        std::string hit; // empty: no excerpt
    };
    const std::vector<Case> cases = {
        {"Vercing\xE9torix", 0, "Vercing\xE9torix"},
        {"romains\nc\xE9sar", 0, "C\xE9sar"},
        {"gaulois <EXPR>3 c\xE9sar", 0, "C\xE9sar"},
        {"introuvable", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queries);
        AVQLoSearchState state;
        holdTerms(state, c.queries);
        AExcerptLineFormatter f(&state);
        EXPECT_STREQ(f.fQueries.text(), state.getQueriesText().text());
        const std::string excerpt = f.buildExcerpt(c.doc).text();
        if (c.hit.empty()) {
            EXPECT_EQ(excerpt, "");
            continue;
        }
        const size_t on = excerpt.find("/@C10/"), off = excerpt.find("/F/@C12/");
        ASSERT_NE(on, std::string::npos) << excerpt;
        ASSERT_NE(off, std::string::npos) << excerpt;
        EXPECT_EQ(excerpt.substr(0, 3), "...");
        EXPECT_EQ(excerpt.substr(excerpt.size() - 3), "...");
        EXPECT_EQ(excerpt.substr(on + 6, off - on - 6), c.hit);
        EXPECT_EQ(excerpt.find_first_of("\t\r\n"), std::string::npos);
        EXPECT_LE(excerpt.size(), 3 + 50 + 6 + c.hit.size() + 8 + 50 + 3 + 20);
        // The context shows as it stands in the article: read back by the list's parser.
        const rowstest::ParsedRow parsed =
            rowstest::parseRow("/&TABLE:100%:N0:[[0,0,0,0,0:0|" + excerpt + "]]&/#1");
        ASSERT_EQ(parsed.cells.size(), 1u);
        EXPECT_EQ(parsed.key, "1");
    }
}

// The words looked for: every term of plain queries; of queries holding a proximity
// expression, the last piece of three bytes or more, cut at commas, "<" and blanks only,
// so that it may run across the line feed to the next term.
TEST_F(RowsOnSample, ExcerptWordsOfPlainAndProximityQueries)
{
    const struct
    {
        const char* queries;
        const char* words;
    } cases[] = {
        {"REINE\nROI", "REINE\nROI"},
        {"MAISON <EXPR>3 BLANCHE", "BLANCHE"},
        {"MAISON <EXPR>3 BLANCHE\nROI", "BLANCHE\nROI"},
        {"MAISON <EXPR>3 BLANCHE,LE", "BLANCHE"},
        {"ROI <EXPR>3 LE", "EXPR>3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queries);
        AVQLoSearchState state;
        holdTerms(state, c.queries);
        ASSERT_STREQ(state.getQueriesText().text(), c.queries) << "the terms in their highlight form";
        EXPECT_STREQ(AExcerptLineFormatter(&state).fHiliteWords.text(), c.words);
    }
}

// The context of the first hit in a small article: 50 characters either side, cut at the
// text's ends; lines joined and tabs dropped; only the first hit set off; no hit, nothing.
TEST_F(RowsOnSample, ExcerptContextOfASmallArticle)
{
    const std::string before(60, 'a'), after(70, 'b');
    const struct
    {
        std::string text, excerpt;
    } cases[] = {
        {"Le vieux roi mourut\r\nen hiver;\tle roi suivant",
         "...Le vieux /@C10/roi/F/@C12/ mouruten hiver;le roi suivant..."},
        {before + " roi " + after,
         "..." + before.substr(11) + " /@C10/roi/F/@C12/ " + after.substr(0, 49) + "..."},
        {"Le vieux prince", ""},
    };
    vqtest::TempDir dir;
    const ATextFilter& filter = gProductDataManager->getDataSet(1)->getTextFilter();
    AVQLoSearchState state;
    holdTerms(state, "roi");
    AExcerptLineFormatter f(&state);
    for (const auto& c : cases) {
        const std::string path = dir.write("article.txt", c.text);
        const AFileSpec spec(APath(vqtest::windowsPath(path).c_str()), 1, nullptr, 0);
        const ADataFileSpec file(spec, ARange{0, static_cast<int32_t>(c.text.size())}, 0, ATextFilter());
        EXPECT_EQ(std::string(f.buildExcerpt(file, filter).text()), c.excerpt) << c.text;
    }
}

// A base that cannot be opened (its disc out, its files gone) has no data set: its articles
// have no excerpt, and the list goes on.
TEST_F(RowsOnSample, AnArticleOfABaseThatCannotBeOpenedHasNoExcerpt)
{
    AVQLoSearchState state;
    holdTerms(state, "Vercing\xE9torix");
    AExcerptLineFormatter f(&state);
    ASSERT_NE(std::string(f.buildExcerpt(0).text()), "");
    const ADocRecord record = gProductDataManager->getDocRecord(0);
    const ADataSetEntry* standard = gDataSetTable;
    std::vector<ADataSetEntry> table(standard, standard + dataSetCount(standard) + 1);
    for (const int16_t base : {record.fLetterBase, int16_t{1}}) {
        SCOPED_TRACE(base);
        table[size_t(base)].fFields = "97:1";
        gProductDataManager->closeDataSet(base);
        gDataSetTable = table.data();
        ASSERT_EQ(gProductDataManager->getDataSet(base), nullptr);
        EXPECT_EQ(std::string(f.buildExcerpt(0).text()), "");
        gDataSetTable = standard;
        table[size_t(base)].fFields = standard[base].fFields;
        gProductDataManager->closeDataSet(base);
    }
    EXPECT_NE(std::string(f.buildExcerpt(0).text()), "");
}

// Summary rows: an article's title over its excerpt, another document's icons and title;
// the lists' parser reads the title back whole and the key is the number as written.
TEST_F(RowsOnSample, SummaryRowsOfArticlesAndOtherDocuments)
{
    AVQLoSearchState state;
    holdTerms(state, "Vercing\xE9torix");
    AExcerptLineFormatter f(&state);
    f.fTable = 1;
    const std::string excerpt = f.buildExcerpt(0).text();
    ASSERT_NE(excerpt, "");

    struct Case
    {
        std::string line, row;
    };
    const std::vector<Case> cases = {
        {"0\t0\tLe si\xE8ge",
         "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *0,0,0,0,0:0|/BLe si\xE8ge]*[0,0,2,0,0:0|/F/@C12/" + excerpt +
             "]]&/#0"},
        {"000\t65536\tT\tmore\tfields",
         "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *0,0,0,0,0:0|/BT]*[0,0,2,0,0:0|/F/@C12/" + excerpt + "]]&/#000"},
        {"2\t0\tT", "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *0,0,0,0,0:0|/BT]*[0,0,2,0,0:0|/F/@C12/]]&/#2"},
        {"7\t5\tT", "/&TABLE:100%:N0:[[-20,0,0,0,14:0|/!9!/*0,0,0,0,14:0|/BT]]&/#7"},
        {"7\t-3\tT", "/&TABLE:100%:N0:[[-20,0,0,0,14:0|/!1!/*0,0,0,0,14:0|/BT]]&/#7"},
        // Missing fields read as empty texts and zeros; a type without digits is an article;
        // fields past the title change nothing.
        {"", "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *0,0,0,0,0:0|/B]*[0,0,2,0,0:0|/F/@C12/" + excerpt + "]]&/#"},
        {"2", "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *0,0,0,0,0:0|/B]*[0,0,2,0,0:0|/F/@C12/]]&/#2"},
        {"2\t\tT", "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *0,0,0,0,0:0|/BT]*[0,0,2,0,0:0|/F/@C12/]]&/#2"},
        {"2\tabc\tT", "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *0,0,0,0,0:0|/BT]*[0,0,2,0,0:0|/F/@C12/]]&/#2"},
        {"7\t5\tT\t\t12", "/&TABLE:100%:N0:[[-20,0,0,0,14:0|/!9!/*0,0,0,0,14:0|/BT]]&/#7"},
    };
    for (const Case& c : cases) {
        AString out;
        f.format(out, 0, c.line.c_str(), 0, 1);
        EXPECT_EQ(std::string(out.text()), c.row) << c.line;
    }
    // A post-it and a folder add their icons without widening the icon cell.
    ALineRowHooks hooks;
    hooks.hasPostit = [](int32_t d) -> int16_t { return d == 7; };
    hooks.inFolder = [](int32_t d) -> int16_t { return d == 7; };
    ALineRowServices::install(hooks);
    AString marked;
    f.format(marked, 0, "7\t5\tT", 0, 0);
    EXPECT_STREQ(marked.text(), "/&TABLE:100%:N0:[[-20,0,0,0,14:0|/!9!//!25!//!26!/*0,0,0,0,14:0|/BT]]&/#7");
    f.format(marked, 0, "8\t5\tT", 0, 0);
    EXPECT_STREQ(marked.text(), "/&TABLE:100%:N0:[[-20,0,0,0,14:0|/!9!/*0,0,0,0,14:0|/BT]]&/#8");
    ALineRowServices::install(ALineRowHooks());
    f.fTable = 0;
    AString plain;
    f.format(plain, 0, "7\t5\tT", 0, 0);
    EXPECT_STREQ(plain.text(), "/!9!/T#7");
    f.format(plain, 0, "0\t0\tT", 0, 0);
    EXPECT_EQ(std::string(plain.text()), "/!4!/T" + excerpt + "#0");

    f.fTable = 1;
    for (const std::string title : {"a]]&b", "x*y|z", "C# [1]", "<&>", "fin\\"}) {
        for (const char* type : {"0", "5"}) {
            AString out;
            f.format(out, 0, ("0\t" + std::string(type) + "\t" + title).c_str(), 0, 0);
            const rowstest::ParsedRow parsed = rowstest::parseRow(out.text());
            SCOPED_TRACE(out.text());
            EXPECT_EQ(parsed.errors, "");
            ASSERT_FALSE(parsed.cells.empty());
            EXPECT_EQ(parsed.cells[0].back(), title);
            EXPECT_EQ(parsed.key, "0");
        }
    }
}

// The entries of the sample's title index: every entry in the base's order, or the entries a
// map names; each raw line is the entry's text and one line feed.
TEST_F(RowsOnSample, IndexBaseRowsAndTheEntriesOfAMap)
{
    JQAbpBase titles(gDocBase, "TITRESABP");
    const int32_t entries = titles.getDocCount();
    ASSERT_GT(entries, 12);

    auto* all = new AFormattedDataSetFeeder(&titles, &kWholeFileRange);
    ARefCounted::addRef(all);
    ASSERT_NE(all->fFormatter, nullptr);
    EXPECT_EQ(all->fFormatter->fTable, 1);
    EXPECT_EQ(all->count(), entries);
    const std::vector<std::string> lines = rawLines(*all);
    for (int32_t n : {0, 5, entries - 1})
        EXPECT_EQ(lines[static_cast<size_t>(n)], title(n) + "\n");
    ARefCounted::release(all);

    const ARange some{3, 6};
    auto* az = new ARechAZFeeder(&titles, &some);
    ARefCounted::addRef(az);
    EXPECT_EQ(rawLines(*az), (std::vector<std::string>{title(3) + "\n", title(4) + "\n", title(5) + "\n"}));
    // The rows count from the range's start: row 0 is record 0, entry 3.
    EXPECT_EQ(az->count(), 3);
    EXPECT_EQ(az->recordOfRow(0), 0);
    EXPECT_EQ(az->fFormatter->fTable, 1);
    ARefCounted::release(az);

    // The plain feeder of a range given as it stands: entries 5 to 7.
    auto* range = new ADataSetFeeder(&titles, ARange{5, 8});
    ARefCounted::addRef(range);
    EXPECT_EQ(range->count(), 3);
    EXPECT_EQ(range->recordOfRow(0), 0);
    EXPECT_EQ(rawLines(*range),
              (std::vector<std::string>{title(5) + "\n", title(6) + "\n", title(7) + "\n"}));
    ARefCounted::release(range);

    auto* map = new AAtlasMapFeeder(&titles);
    ARefCounted::addRef(map);
    EXPECT_EQ(map->count(), 0);
    AString line;
    map->rawLine(line, 7, -1, 0);
    EXPECT_EQ(std::string(line.text()), title(7) + "\n") << "without rows the record is the entry";
    map->setRows("9,2:4");
    EXPECT_EQ(rawLines(*map), (std::vector<std::string>{title(9) + "\n", title(2) + "\n", title(4) + "\n"}));
    map->setRows("1");
    EXPECT_EQ(rawLines(*map), std::vector<std::string>{title(1) + "\n"}) << "rows are replaced, not added";
    for (int32_t record : {1, -1}) {
        try {
            map->rawLine(line, record, -1, 0);
            ADD_FAILURE() << "record " << record << " read past the rows";
        } catch (const AAssertError& error) {
            EXPECT_STREQ(error.fFile, "cbinary");
            EXPECT_EQ(error.fLine, 202);
        }
    }
    ARefCounted::release(map);
    EXPECT_THROW(AFormattedDataSetFeeder(nullptr, &kWholeFileRange), AAssertError);
}

TEST_F(RowsOnSample, MapRowsAreTheNumbersOfTheText)
{
    JQAbpBase titles(gDocBase, "TITRESABP");
    AAtlasMapFeeder map(&titles);
    struct Case
    {
        const char* text;
        std::vector<int32_t> rows;
    };
    const std::vector<Case> cases = {
        {nullptr, {}},       {"", {0}},         {"12,7:3", {12, 7, 3}}, {"5,", {5, 0}},       {",5", {0, 5}},
        {"4,,9", {4, 0, 9}}, {"  42abc", {42}}, {"-3", {-3}},           {"7,7,1", {7, 7, 1}}, {"x:2", {0, 2}},
    };
    for (const Case& c : cases) {
        map.setRows(c.text);
        EXPECT_EQ(std::vector<int32_t>(map.fRows.fStorage, map.fRows.fStorage + map.fRows.fCount), c.rows)
            << (c.text ? c.text : "null");
        EXPECT_EQ(map.count(), static_cast<int32_t>(c.rows.size()));
    }
    map.setRows(nullptr);
    EXPECT_EQ(map.fRows.fStorage, nullptr);
    EXPECT_EQ(map.fRows.fCapacity, -1);
    for (const auto& [n, capacity] : std::vector<std::pair<int, int>>{{99, 100}, {100, 200}, {250, 300}}) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += (i ? "," : "") + std::to_string(i);
        map.setRows(text.c_str());
        EXPECT_EQ(map.fRows.fCount, n);
        EXPECT_EQ(map.fRows.fCapacity, capacity);
        EXPECT_EQ(map.fRows.at(n - 1), n - 1);
    }
}

} // namespace

namespace {

TEST_F(RowsOnSample, DocumentFieldRowsAndPicturesComeFromTheDocumentBase)
{
    JQAccessor* table = gProductDataManager->getDataSet(13);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->isSubBase(0), 0);
    auto field = [&](int32_t doc) {
        AString text;
        table->getDocField(text, 0, static_cast<int32_t>(table->toDocRef(0, doc)), 1);
        return std::string(text.text()) + "\n";
    };
    auto line = [](AFeeder& feeder, int32_t row) {
        AString out;
        feeder.getLineText(out, row, 0);
        return std::string(out.text());
    };
    ADocFieldFeeder all(table, 0, ARange{0, 0});
    ASSERT_EQ(all.count(), table->getDocCount(0));
    ASSERT_GT(all.count(), 5);
    EXPECT_EQ(line(all, 3), field(3));
    ADocFieldFeeder some(table, 0, ARange{2, 5});
    EXPECT_EQ(some.count(), 3);
    EXPECT_EQ(some.recordOfRow(0), 2);
    EXPECT_EQ(line(some, 0), field(2));
    EXPECT_EQ(some.rowAttribute(2), table->getDocKind(0, static_cast<int32_t>(table->toDocRef(0, 2))));

    // A picture reference is read as a document number, as atol reads it.
    JQAccessor* articles = gProductDataManager->getDataSet(1);
    ASSERT_NE(articles, nullptr);
    auto* resolver = new ABasePictureResolver(articles, 9);
    ARefCounted::addRef(resolver);
    auto picture = [&](const char* reference) {
        APictureSpec spec;
        resolver->resolve(reinterpret_cast<intptr_t>(reference), spec);
        return spec;
    };
    ADataFileSpec third;
    articles->getDocFile(third, 9, 3, 0);
    EXPECT_TRUE(picture("3") == APictureSpec(third, 4, 1));
    EXPECT_TRUE(picture("3ab") == APictureSpec(third, 4, 1));
    ADataFileSpec first;
    articles->getDocFile(first, 9, 0, 0);
    EXPECT_TRUE(picture("x") == APictureSpec(first, 4, 1));
    EXPECT_TRUE(picture("-1") == APictureSpec()) << "no document, no picture";
    ARefCounted::release(resolver);
}

} // namespace
