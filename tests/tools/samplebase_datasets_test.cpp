// The reader's numbered data sets over the built sample: opened from the table in force,
// searched through their search contexts, and read by the product data manager's lookups,
// the room pages, the days' events, the include reader and the picture resolvers; every
// answer compared with the builder's inputs.
#include "tools/samplebase_support.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_shared_panes.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fields.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/folders/dossier.h"
#include "app/folders/dossier_records.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/lists/lo_array.h"
#include "app/lists/lo_base.h"
#include "app/lists/sfeeders_columns.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/ucdnet.h"
#include "platform/kernel/paths.h"
#include "search/results/lo.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

using namespace sbtest;

namespace {

class TestedApp : public TheApp
{
public:
    int16_t handleError(const AError&) override { return 0; }
};

// The content data set of a document line is named by the data set's own name.
class NamedLetterBases : public AAppServices
{
public:
    int16_t letterBase(const char* name) override
    {
        for (int16_t n = 0; gDataSetTable[n].fFields; ++n)
            if (std::string(gDataSetTable[n].fName) == name)
                return n;
        return -1;
    }
    int16_t letterBaseCD(const char* name) override { return letterBase(name); }
};

using sbtest::bytesOf;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SampleDataSets : public ::testing::Test
{
protected:
    // The base is built once for the tests, which only read it.
    static void SetUpTestSuite()
    {
        built = new vqtest::TempDir;
        buildError = samplebase::buildSampleBase(kSources, built->path() + "/base");
    }
    static void TearDownTestSuite()
    {
        delete built;
        built = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(buildError, "");
        ASSERT_EQ(samplebase::readArticles(kSources, &articles), "");
        ASSERT_EQ(samplebase::readPictures(kSources, &pictures), "");
        app = new TestedApp;
        ASSERT_EQ(JQ_OpenDescFile(vqtest::windowsPath(base() + "/vastoria.sgm").c_str(), &record, nullptr,
                                  vqtest::windowsPath(base()).c_str()),
                  0)
            << JQ_LastErrorText;
        JQ_InstallDataAccess();
        gDocBase = new JQDocBase;
        gDocBase->attach(record);
        gDataSetTable = kStandardDataSetTable;
        setAppServices(&services);
        try {
            manager = new AVQDataManager(gDocBase);
            manager->init();
            app->fFsSalleBase = new JQAbpBase(gDocBase, "FSSALLEABP");
            app->fFsSalleOngletBase = new JQAbpBase(gDocBase, "FSSALLEONGLETABP");
        } catch (const AError& e) {
            FAIL() << "raised: " << e.className() << " " << (e.fFile ? e.fFile : "") << ":" << e.fLine << " "
                   << errorMessage;
        }
    }

    void TearDown() override
    {
        // The engine's flags are the process's: the other suites find them as they were.
        countsMode = 0;
        firstPosMode = 0;
        delete manager;
        if (app) {
            delete app->fFsSalleBase;
            delete app->fFsSalleOngletBase;
            app->fFsSalleBase = app->fFsSalleOngletBase = nullptr;
        }
        setAppServices(nullptr);
        gDataSetTable = kStandardDataSetTable;
        delete app; // deletes the document base
        if (record)
            JQ_CloseDescFile(&record);
    }

    static std::string base() { return built->path() + "/base"; }
    int32_t figure(size_t n) const { return int32_t(articles.size() + n); }

    static vqtest::TempDir* built;
    static std::string buildError;
    vqtest::IsolatedHome home;
    std::vector<samplebase::Article> articles;
    std::vector<samplebase::Picture> pictures;
    NamedLetterBases services;
    TheApp* app = nullptr;
    JQ_CommonRef* record = nullptr;
    AVQDataManager* manager = nullptr;
};

vqtest::TempDir* SampleDataSets::built = nullptr;
std::string SampleDataSets::buildError;

// An article's summary: its top under the title, then each heading not escaped and closed
// by "/A", with the place of its code in the text and the start of its row in the outline.
TEST(SampleSummary, RowsAreTheTopAndEachHeading)
{
    const struct
    {
        const char* text;
        const char* outline;
        const char* positions;
    } cases[] = {
        {"/CT/A\nx\n/DUn/A\ny\n/,/DDeux/A\nz", "{rT#0}\n{rUn#8}\n{rDeux#19}\n", "3,0:0,8:7,19:15"},
        {"/CT/A\n\\/DNo/A\n/DOui/A\n", "{rT#0}\n{rOui#14}\n", "2,0:0,14:7"},
        // Fewer than two sections: no summary.
        {"/CT/A\nonly text", "", ""},
        {"/CT/A\n/Dnever closed", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const samplebase::ArticleSummary summary = samplebase::articleSummary(c.text);
        EXPECT_EQ(summary.outline, c.outline) << c.text;
        EXPECT_EQ(summary.positions, c.positions) << c.text;
    }
}

// A link "#n}" names the document of article n; an unknown or overlong number stays text.
TEST(SampleArticleText, LinksNameTheDocumentOfTheirArticle)
{
    std::vector<samplebase::Article> articles(2);
    articles[0].number = 7;
    articles[1].number = 12;
    const auto documents = samplebase::articleDocuments(articles);
    const struct
    {
        const char* source;
        const char* text;
    } cases[] = {
        {"voir #12}ici", "voir #G:1}ici"},
        {"#7} et #12}", "#G:0} et #G:1}"},
        {"#99}", "#99}"},
        {"#99999999999999999999}", "#99999999999999999999}"},
        {"#12 sans fin", "#12 sans fin"},
        {"#", "#"},
    };
    for (const auto& c : cases) {
        samplebase::Article article;
        article.text = c.source;
        EXPECT_EQ(samplebase::articleText(article, documents), c.text) << c.source;
    }
}

TEST_F(SampleDataSets, EveryEntryOfTheTableOpensOnFirstUseAndStaysOpen)
{
    ASSERT_EQ(manager->getCount(), 21);
    EXPECT_EQ(gProductDataManager, manager);
    EXPECT_EQ(gDataManager, manager);
    for (int16_t n = 0; n < 21; ++n) {
        SCOPED_TRACE(n);
        JQAccessor* set = manager->getDataSet(n);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(manager->getDataSet(n), set);
        // One column a pair of the entry's list.
        const std::string fields = kStandardDataSetTable[n].fFields;
        EXPECT_EQ(set->entryCount(), int16_t(std::count(fields.begin(), fields.end(), ',') + 1));
        EXPECT_STREQ(manager->getEntryName(n).text(), kStandardDataSetTable[n].fName);
    }
    EXPECT_STREQ(manager->getEntryName(0).text(), "");
    EXPECT_NE(fwtest::assertionOf([&] { manager->getDataSet(21); }), "");
    EXPECT_NE(fwtest::assertionOf([&] { manager->getEntryName(-1); }), "");

    // Closed, a data set opens again at the next request.
    manager->closeDataSet(13);
    EXPECT_NE(manager->getDataSet(13), nullptr);
    EXPECT_STREQ(manager->getDocTitle(0).text(), articles[0].title.c_str());
    manager->releaseDiscDataSets();
    EXPECT_NE(manager->getDataSet(1), nullptr);
}

TEST_F(SampleDataSets, TheLongTableGivesTheSameNumbersAndNoDataSetForAbsentDiscs)
{
    delete manager;
    gDataSetTable = kCDDataSetTable;
    manager = new AVQDataManager(gDocBase);
    ASSERT_EQ(manager->getCount(), 27);
    EXPECT_STREQ(manager->getEntryName(26).text(), "VIDEOS3");
    EXPECT_STREQ(manager->getEntryName(20).text(), "PXR");
    // The document table has its further column here.
    ASSERT_NE(manager->getDataSet(13), nullptr);
    EXPECT_EQ(manager->getDataSet(13)->entryCount(), 9);
    EXPECT_STREQ(manager->getDocLabel(3, "13").text(), "R00033");
    // The sample holds none of the bases of the further discs: each answers null, again.
    for (int16_t n = 21; n < 27; ++n) {
        EXPECT_EQ(manager->getDataSet(n), nullptr) << n;
        EXPECT_EQ(manager->getDataSet(n), nullptr) << n;
    }
}

// A data set on a disc that is not in a drive answers null, and the same request gives it
// once the disc is there; released before a disc change, it is mounted again when asked.
// Lists made over it meanwhile ask the manager again at each read: while the disc is away
// their rows are empty (not read from the closed data set), and they read it once it is back.
TEST_F(SampleDataSets, ADataSetOnAnAbsentDiscComesBackWithTheDisc)
{
    const std::string disc = home.home() + "/disc3";
    std::filesystem::create_directories(disc);
    const char* const fields[] = {"doc", "ext", "title", "leg", "text", "copyright", "par"};
    std::string dbs;
    for (const char* f : fields) {
        for (const char* ext : {".fmt", ".of7"})
            std::filesystem::copy_file(base() + "/data/sons_" + f + ext, disc + "/sons_" + f + ext);
        std::string id = f;
        for (char& c : id)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        dbs += "<db id=\"" + id + "\">sons_" + f + "</db>";
    }
    std::string text = readFile(base() + "/vastoria.sgm");
    text.insert(text.find("</pathinfo>"),
                "<path id=\"CD3\" type=\"sgn\" mountable=\"Y\">VQDISC3:vq3.sgn</path>");
    text.insert(text.find("</common>"),
                "<base id=\"SONSCD\"><data path=\"CD3\">" + dbs +
                    "</data><support num=\"0\" firstdoc=\"0\" nbdoc=\"1\"></support></base>");
    std::ofstream(base() + "/disc.sgm", std::ios::binary) << text;

    delete manager;
    manager = nullptr;
    delete app->fFsSalleBase;
    delete app->fFsSalleOngletBase;
    app->fFsSalleBase = app->fFsSalleOngletBase = nullptr;
    delete gDocBase;
    gDocBase = nullptr;
    JQ_CloseDescFile(&record);
    ASSERT_EQ(JQ_OpenDescFile(vqtest::windowsPath(base() + "/disc.sgm").c_str(), &record, nullptr,
                              vqtest::windowsPath(base()).c_str()),
              0)
        << JQ_LastErrorText;
    gDocBase = new JQDocBase;
    gDocBase->attach(record);
    gDataSetTable = kCDDataSetTable;
    manager = new AVQDataManager(gDocBase);

    EXPECT_EQ(manager->getDataSet(21), nullptr);
    EXPECT_EQ(manager->getDataSet(21), nullptr);
    std::ofstream(disc + "/vq3.sgn") << "";
    ASSERT_TRUE(VqMapDrive('F', disc, "VQDISC3", 5));
    JQAccessor* sounds = manager->getDataSet(21);
    ASSERT_NE(sounds, nullptr);
    AString title;
    EXPECT_STREQ(sounds->getDocField(title, 2, 0, 0).text(), "Le chant du merle");
    EXPECT_NE(manager->getDataSet(1), nullptr);
    AColumnField column(0, sounds, 2, "");
    auto* rows = new ADocFieldFeeder(sounds, 2, ARange{0, 0});
    ARefCounted::addRef(rows);
    const auto read = [&] {
        AString field, row;
        column.format(field, 0, 0);
        const std::string line = rows->count() > 0 ? rows->rawLine(row, 0, 0, 0).text() : "";
        return std::string(field.text()) + "|" + line;
    };
    EXPECT_EQ(read(), "Le chant du merle|Le chant du merle\n");

    // Before the disc goes: its data set is closed, the others stay.
    manager->releaseDiscDataSets();
    VqMapDrive('F', "", "", 0);
    EXPECT_EQ(manager->getDataSet(21), nullptr);
    EXPECT_NE(manager->getDataSet(1), nullptr);
    EXPECT_EQ(read(), "|");
    ASSERT_TRUE(VqMapDrive('F', disc, "VQDISC3", 5));
    ASSERT_NE(manager->getDataSet(21), nullptr);
    EXPECT_STREQ(manager->getDataSet(21)->getDocField(title, 2, 0, 0).text(), "Le chant du merle");
    EXPECT_EQ(read(), "Le chant du merle|Le chant du merle\n");
    ARefCounted::release(rows);
    manager->releaseDiscDataSets();
    VqMapDrive('F', "", "", 0);
}

TEST_F(SampleDataSets, SearchContextsRunTheSearchFormOfTheirEntry)
{
    const std::string word = "Seine";
    const std::set<int32_t> expected = docsWithWord(articles, word, false);
    ASSERT_FALSE(expected.empty());

    manager->selectSearchContext(1, 0, 1);
    EXPECT_EQ(countsMode, 1); // positions need counts
    EXPECT_EQ(firstPosMode, 1);
    EXPECT_EQ(manager->getCurrentSearch(), 1);
    ASearchContext* context = manager->getSearchContext(1);
    ASSERT_NE(context->getSearchBase(), nullptr);
    context->setQueryField(1, word.c_str());
    EXPECT_STREQ(context->getQueryField(1).text(), word.c_str());
    EXPECT_EQ(context->search(0, 1), int32_t(expected.size()));
    EXPECT_EQ(context->fHasResults, 1);
    std::set<int32_t> found;
    JQQuery* query = context->getSearchBase()->fQuery;
    for (int32_t rank = 1; rank <= int32_t(expected.size()); ++rank) {
        uint32_t doc = 0;
        int32_t asked = rank;
        ASSERT_EQ(query->getHitAt(&doc, &asked), 0);
        found.insert(int32_t(doc & 0xFFFFFF));
    }
    EXPECT_EQ(found, expected);

    // Selected again: the flags change, the context stays open with its query.
    manager->selectSearchContext(1, 0, 0);
    EXPECT_EQ(countsMode, 0);
    EXPECT_EQ(context->getSearchBase() != nullptr, true);
    EXPECT_STREQ(context->getQueryField(1).text(), word.c_str());

    context->setQueryField(1, "zzzqqq");
    EXPECT_EQ(context->search(0, 1), 0);
    EXPECT_EQ(context->fHasResults, 0);

    manager->selectSearchContext(-1, 1, 1);
    EXPECT_EQ(manager->getCurrentSearch(), -1);
    EXPECT_EQ(context->getSearchBase(), nullptr);
    EXPECT_NE(fwtest::assertionOf([&] { context->search(0, 1); }), "");
    // Closing a data set drops its context; the selection does not point at it any more.
    manager->selectSearchContext(1, 1, 1);
    manager->closeDataSet(1);
    EXPECT_EQ(manager->getCurrentSearch(), -1);
}

TEST_F(SampleDataSets, DocumentLookupsGiveTheBuildersTexts)
{
    for (size_t n = 0; n < articles.size(); ++n) {
        SCOPED_TRACE(n);
        const int32_t doc = int32_t(n);
        const ADocRecord record = manager->getDocRecord(doc);
        EXPECT_EQ(record.fNumber, doc);
        EXPECT_EQ(record.fLetterBase, 5);
        EXPECT_STREQ(manager->getDocTitle(doc).text(), articles[n].title.c_str());
        // Every article names its author and the author's entry in the authors' table: a
        // named author, or else its theme's editorial staff.
        const std::string name = doc == 44 || doc == 46 ? "Jeanne Martin"
                                 : doc == 43            ? "Louis Bernard"
                                                        : "R\xE9"
                                                          "daction " +
                                                   articles[n].theme;
        const std::string field = manager->getDocAuthor(doc).text();
        ASSERT_EQ(field.substr(0, name.size() + 1), name + "\t");
        const int32_t author = std::atoi(field.c_str() + name.size() + 1);
        JQAccessor* authors = manager->getDataSet(7);
        ASSERT_NE(authors, nullptr);
        ASSERT_LT(author, authors->getDocCount(1));
        AString entryName, works;
        EXPECT_EQ(std::string(authors->getDocField(entryName, 1, author, 0).text()), name);
        // The entry's works ("count:largest:documents") list the article.
        const std::string signs = authors->getDocField(works, 2, author, 0).text();
        const std::string docs = "," + signs.substr(signs.rfind(':') + 1) + ",";
        EXPECT_NE(docs.find("," + std::to_string(doc) + ","), std::string::npos) << signs;
        char label[32];
        std::snprintf(label, sizeof label, "R%05d", doc * 10 + 3);
        EXPECT_STREQ(manager->getDocLabel(doc, "13").text(), label);
        EXPECT_EQ(manager->lookupRef(label, "13"), doc);
        std::snprintf(label, sizeof label, "V%05d", doc * 10 + 5);
        EXPECT_STREQ(manager->getDocLabel(doc, " 10").text(), label);
        EXPECT_STREQ(manager->getDocLabel(doc, "10").text(), label);
        EXPECT_EQ(manager->lookupRef(label, "10"), doc);
        EXPECT_EQ(manager->lookupRef(label, "13"), -1);
        // Any version that does not read as 10 names the current numbering.
        std::snprintf(label, sizeof label, "R%05d", doc * 10 + 3);
        for (const char* version : {"9", "", "abc", "100"})
            EXPECT_STREQ(manager->getDocLabel(doc, version).text(), label) << "version \"" << version << "\"";
        // The stored list of the article's links, whatever data-set number is passed.
        const std::vector<int32_t> links = samplebase::seeAlso(articles, n);
        std::string list = std::to_string(links.size()) + ":" + std::to_string(articles.size() - 1) + ":";
        for (size_t i = 0; i < links.size(); ++i)
            list += (i ? "," : "") + std::to_string(links[i]);
        EXPECT_EQ(manager->getListLine(0, doc).text(), list);
        EXPECT_EQ(manager->getListLine(7, doc).text(), list);
    }
    const char* const copyrights[] = {"\xA9 Vastoria", "\xA9 Phototh\xE8que d'exemple",
                                      "\xA9 Atelier de cartographie"};
    for (size_t n = 0; n < pictures.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_STREQ(manager->getDocTitle(figure(n)).text(), pictures[n].legend.c_str());
        EXPECT_STREQ(manager->getDocLegend(figure(n)).text(), pictures[n].legend.c_str());
        EXPECT_STREQ(manager->getDocCopyright(figure(n)).text(), copyrights[n % 3]);
    }
    // A text document has no legend.
    EXPECT_NE(fwtest::assertionOf([&] { manager->getDocLegend(0); }), "");
    for (const AString& text :
         {manager->getDocTitle(-1), manager->getDocAuthor(-1), manager->getDocLegend(-1),
          manager->getDocCopyright(-1), manager->getDocLabel(-1, "13"), manager->getPxrTitle(-1)})
        EXPECT_STREQ(text.text(), "");
    EXPECT_EQ(manager->getDocRecord(-1).fNumber, -1);
    EXPECT_EQ(manager->lookupRef("", "13"), -1);
    EXPECT_EQ(manager->lookupRef(nullptr, "10"), -1);
    // The capitals filter of the description's entry "MAJ", after the inline codes go.
    EXPECT_STREQ(manager->filterText("Paris \xE9t\xE9").text(), "PARIS \xC9T\xC9");
    EXPECT_STREQ(manager->filterText("").text(), "");
    EXPECT_STREQ(manager->filterStyledText("/BParis/A \\/x/$fin").text(), "PARIS /X\nFIN");
    EXPECT_STREQ(manager->makeDocRef(1234, "13").text(), "1234");
    EXPECT_EQ(manager->parseDocRef("12ab", "13"), 12);
    EXPECT_EQ(manager->parseDocRef("", "13"), 0);
}

// A number past the document table has no label in either numbering; a folders file of the
// old numbering that names one reads whole, its element kept aside as one whose document
// is not found: reading it never blames the encyclopedia's data file for the reader's.
TEST_F(SampleDataSets, NumbersPastTheTableHaveNoLabelAndTheirFolderElementsAreKeptAside)
{
    const int32_t count = manager->getDataSet(13)->getDocCount(6);
    ASSERT_GT(count, 2);
    for (int32_t doc : {count, count + 1, 100000, 2147483647})
        for (const char* version : {"13", "10"}) {
            std::string raised;
            AString label("x");
            try {
                label = manager->getDocLabel(doc, version);
            } catch (const AError& e) {
                raised = std::string(e.className()) + " " + errorMessage;
            }
            EXPECT_EQ(raised, "") << doc << " " << version;
            EXPECT_STREQ(label.text(), "") << doc << " " << version;
        }
    EXPECT_NE(manager->getDocLabel(count - 1, "13").length(), 0u) << "the table's last number has its label";

    vqtest::TempDir dir;
    std::filesystem::copy_file(VQ_TEST_DATA "/folders/past-the-table.dos", dir.file("past.dos"));
    std::string raised;
    try {
        AFolderStore store(manager, 50, APath(vqtest::windowsPath(dir.path()).c_str()), "past.dos", 1, "", 0);
        EXPECT_EQ(store.readState(), AFolderStore::kReadWhole);
        ASSERT_EQ(store.getCount(-1), 1);
        AFolder* folder = store.getFolderAt(0);
        EXPECT_STREQ(folder->getName().text(), "Histoire");
        ASSERT_EQ(folder->fElems.count(), 1);
        EXPECT_EQ(folder->fElems.elemAt(0)->fDocNo, 2);
        EXPECT_EQ(folder->fElems.asideCount(), 2) << "the two numbers past the table";
    } catch (const AError& e) {
        raised = std::string(e.className()) + " " + errorMessage;
    }
    EXPECT_EQ(raised, "");
}

// The document table's alphabetical keys rank the titles in French order: accents and
// case folded first, the leading article left out.
TEST_F(SampleDataSets, AlphabeticalKeysFollowFrenchOrder)
{
    JQAccessor* table = manager->getDataSet(13);
    ASSERT_NE(table, nullptr);
    const auto keyOf = [&](const std::string& title) {
        for (size_t n = 0; n < articles.size(); ++n)
            if (articles[n].title == title) {
                ARange range{0, 0};
                table->getFieldBounds(range, 2, int32_t(n), 0);
                return range.end - range.start;
            }
        ADD_FAILURE() << "no article " << title;
        return int32_t(0);
    };
    struct Case
    {
        const char *before, *after;
    } cases[] = {
        {"\xC9milie du Ch\xE2telet", "Les volcans"},
        {"Le Code civil", "\xC9milie du Ch\xE2telet"},
        {"L\xE9onard de Vinci", "Louis Pasteur"},
        {"L\xE9onard de Vinci", "La Loire"},
        {"Isaac Newton", "L'Islande"},
        {"Le th\xE9\xE2tre classique", "La tour Eiffel"},
    };
    for (const Case& c : cases) {
        const int32_t before = keyOf(c.before), after = keyOf(c.after);
        EXPECT_GT(before, 0) << c.before;
        EXPECT_LT(before, after) << c.before << " / " << c.after;
    }
}

TEST_F(SampleDataSets, DatesComeFromTheChronologyAndGroupsFromTheHeadings)
{
    const std::vector<int32_t> events = samplebase::eventOrder(articles);
    ASSERT_FALSE(events.empty());
    for (size_t i = 0; i < events.size(); ++i) {
        int32_t first = 0, second = 77;
        EXPECT_EQ(manager->getDocDate(events[i], &first, &second),
                  std::atol(articles[size_t(events[i])].date.c_str()));
        EXPECT_GE(first, 1);
        EXPECT_EQ(second, 0);
    }
    // An article without a date: 0, the first value -1, the second untouched.
    for (size_t n = 0; n < articles.size(); ++n)
        if (articles[n].date.empty()) {
            int32_t first = 5, second = 77;
            EXPECT_EQ(manager->getDocDate(int32_t(n), &first, &second), 0);
            EXPECT_EQ(first, -1);
            EXPECT_EQ(second, 77);
            break;
        }
    // Group 1, the text documents: the articles, which come first.
    std::vector<int32_t> members;
    for (size_t n = 0; n < articles.size(); ++n)
        members.push_back(int32_t(n));
    // Each group is a bit set read from its stored text, walked in document order.
    ALo* group = manager->getGroupList(1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->fKind, kLoBitSet);
    std::vector<int32_t> walked;
    for (int32_t doc = group->first(); doc >= 0; doc = group->next())
        walked.push_back(doc);
    EXPECT_EQ(walked, members);
    // Group 2, every medium: no article, and the figures of group 3 among them.
    ALo* media = manager->getGroupList(2);
    ASSERT_NE(media, nullptr);
    std::vector<int32_t> mediaDocs;
    for (int32_t doc = media->first(); doc >= 0; doc = media->next())
        mediaDocs.push_back(doc);
    ASSERT_FALSE(mediaDocs.empty());
    EXPECT_GE(mediaDocs.front(), int32_t(articles.size()));
    ALo* figures = manager->getGroupList(3);
    ASSERT_NE(figures, nullptr);
    ASSERT_GT(figures->fCount, 0);
    for (int32_t doc = figures->first(); doc >= 0; doc = figures->next())
        EXPECT_TRUE(std::find(mediaDocs.begin(), mediaDocs.end(), doc) != mediaDocs.end()) << doc;
    ALo* last = manager->getGroupList(6);
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->fCount, 0);
    EXPECT_NE(fwtest::assertionOf([&] { manager->getGroupList(0); }), "");
    EXPECT_NE(fwtest::assertionOf([&] { manager->getGroupList(7); }), "");
}

// Group n is the stored list of entry n of the headings' column 2, read with the manager;
// one that a user keeps outlives the manager.
TEST_F(SampleDataSets, GroupListsAreTheStoredListsOfTheHeadingsAndOutliveTheManager)
{
    const auto walk = [](ALo* list) {
        std::vector<int32_t> out;
        for (int32_t doc = list->first(); doc >= 0; doc = list->next())
            out.push_back(doc);
        return out;
    };
    std::vector<int32_t> sixth;
    for (int16_t n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        // "count:largest:n,n,...", its numbers in ascending order.
        const std::string text = manager->getField(1, 2, n).text();
        const std::string numbers = text.substr(text.rfind(':') + 1);
        std::vector<int32_t> expected;
        for (std::istringstream in(numbers); in.good();) {
            std::string item;
            std::getline(in, item, ',');
            if (!item.empty())
                expected.push_back(int32_t(std::atol(item.c_str())));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(std::atol(text.c_str()), long(expected.size())) << text;
        EXPECT_EQ(walk(manager->getGroupList(n)), expected) << text;
        if (n == 6)
            sixth = expected;
    }
    ASSERT_FALSE(sixth.empty());
    ALo* kept = manager->getGroupList(6);
    ARefCounted::addRef(kept);
    delete manager;
    manager = nullptr;
    EXPECT_EQ(gProductDataManager, nullptr);
    EXPECT_EQ(gDataManager, nullptr);
    EXPECT_EQ(walk(kept), sixth);
    ARefCounted::release(kept);
}

TEST_F(SampleDataSets, CountryStatisticsRecords)
{
    const APxrRecord france = manager->getPxrRecord(0);
    EXPECT_EQ(france.fNumber, 0);
    EXPECT_EQ(france.fLine, 0);
    EXPECT_EQ(france.fDataSet, 20);
    EXPECT_STREQ(france.fText1.text(), "1");
    EXPECT_STREQ(france.fText6.text(), "59,6 millions");
    EXPECT_STREQ(france.fTitle.text(), "France, population en 2003");
    EXPECT_STREQ(manager->getPxrTitle(2).text(), "\xC9gypte, population en 2004");
    EXPECT_EQ(manager->getPxrRecord(4).fNumber, 4);
    EXPECT_STREQ(manager->getPxrRecord(4).fText2.text(), "2003,2004");
    const APxrRecord none = manager->getPxrRecord(-1);
    EXPECT_EQ(none.fNumber, -1);
    EXPECT_STREQ(none.fText2.text(), "-1");
    EXPECT_EQ(none.typeId(), 9);
}

// The key of a room's tab page in the index of FS keys: the key text of a link to it,
// "kind=target", as a link, a page command or a saved state gives it.
std::string pageKey(int16_t room, int16_t tab)
{
    return samplebase::roomPageKey(room, tab);
}

TEST_F(SampleDataSets, RoomPagesFoundByKeyAndByRoomAndTab)
{
    const std::string first = samplebase::roomPageName(1, 1);
    const AFSEntry page(pageKey(1, 1).c_str());
    EXPECT_EQ(page.isEmpty(), 0);
    EXPECT_EQ(page.fSalle, 1);
    EXPECT_EQ(page.fDocType, 1);
    EXPECT_EQ(page.fMode, 1);
    EXPECT_STREQ(page.getKind().text(), "appl");
    EXPECT_EQ(page.getTarget().text(), first);
    // A page of its own, which the HTML pane finds in a folder named after it.
    EXPECT_STREQ(page.getSalleType().text(), "X");
    EXPECT_EQ(page.getFileName().text(), "salles/" + first + ".htm");
    EXPECT_TRUE(std::filesystem::is_regular_file(base() + "/data/salles/" + first + "/" + first + ".htm"));
    EXPECT_STREQ(page.getTitle(0).text(), "Salle 1, onglet 1");
    // Every tab of every room, by its key and by its numbers.
    for (int16_t room = 1; room <= 12; ++room)
        for (int16_t tab = 1; tab <= 2; ++tab) {
            const AFSEntry byKey(pageKey(room, tab).c_str());
            const AFSEntry byNumbers = AFSEntry::fromRoomTab(room, tab);
            EXPECT_EQ(byKey.fSalle, room) << room << "_" << tab;
            EXPECT_EQ(std::string(byKey.getKind().text()) + "=" + byKey.getTarget().text(),
                      pageKey(room, tab));
            EXPECT_EQ(byNumbers.fSalle, room) << room << "_" << tab;
            EXPECT_STREQ(byKey.getTarget().text(), byNumbers.getTarget().text());
            // The HTML pages of the rooms' movies are written where the pane looks.
            const std::string file = byKey.getFileName().text();
            if (room <= 11 && byKey.fDocType == 1 && !file.empty()) {
                const std::string stem = file.substr(0, file.rfind('.'));
                EXPECT_TRUE(std::filesystem::is_regular_file(base() + "/data/" + stem + "/" +
                                                             stem.substr(stem.rfind('/') + 1) + ".htm"))
                    << file;
            }
        }

    // A movie named in small letters, a title that keeps its colon, the full-size flag.
    const AFSEntry frieze = AFSEntry::fromRoomTab(1, 2);
    EXPECT_EQ(frieze.fDocType, 3);
    EXPECT_EQ(frieze.fFullSize, 1);
    EXPECT_EQ(frieze.fParam4, 0);
    EXPECT_STREQ(frieze.getTitle(1).text(), "Frise : de -52 \xE0 1903");

    // No title of its own: the parent's when inheriting.
    const AFSEntry cinema(pageKey(3, 1).c_str());
    EXPECT_STREQ(cinema.getTitle(0).text(), "");
    EXPECT_STREQ(cinema.getTitle(1).text(), "Salle 1, onglet 1");
    EXPECT_EQ(cinema.fParam3, 7);

    // Two pages each the other's parent: the walk ends.
    const AFSEntry loop(pageKey(2, 2).c_str());
    EXPECT_EQ(loop.isEmpty(), 0);
    EXPECT_STREQ(loop.getTitle(1).text(), "");

    // Absent keys: the defaults, one message line for a key looked up.
    basetest::ErrorStreamCapture errors;
    const AFSEntry absent("SALLE_NULLE_PART");
    EXPECT_EQ(absent.isEmpty(), 1);
    EXPECT_STREQ(absent.getKind().text(), "appl");
    EXPECT_EQ(absent.fDocType, -1);
    EXPECT_EQ(absent.fParam1, -1);
    EXPECT_EQ(AFSEntry::fromRoomTab(9, 9).isEmpty(), 1);
    EXPECT_EQ(AFSEntry("").isEmpty(), 1);
    EXPECT_EQ(AFSEntry::fromRoomTab(-1, 0).isEmpty(), 1);
    EXPECT_EQ(errors.stream.text,
              "SALLE_NULLE_PART non presente dans fs.abp\n9_9 non presente dans sal_ong.abp\n");
}

// A state's title is its own, else the title its room page inherits; a state of no page
// has none, with no message line for the empty key.
TEST_F(SampleDataSets, StateTitlesComeFromTheStateElseFromItsRoomPage)
{
    EXPECT_STREQ(manager->getStateTitle(nullptr).text(), "");
    struct Case
    {
        const char* title;
        std::string page;
        const char* expected;
    };
    const Case cases[] = {
        {"Mon titre", pageKey(3, 1), "Mon titre"},
        {"", pageKey(3, 1), "Salle 1, onglet 1"},
        {"", pageKey(1, 1), "Salle 1, onglet 1"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page + "/" + c.title);
        AppState state(4, 0, nullptr, nullptr, nullptr, nullptr, -1);
        state.setTitle(c.title);
        if (!c.page.empty())
            state.setUserText(FSVal, c.page.c_str());
        basetest::ErrorStreamCapture errors;
        EXPECT_STREQ(manager->getStateTitle(&state).text(), c.expected);
        EXPECT_EQ(errors.stream.text, "");
    }
}

// The links that a movie's buttons send, in the movie's order: each the target that
// follows its "FSCommand:" address.
std::vector<std::string> movieLinks(const std::string& movie)
{
    std::vector<std::string> links;
    const std::string mark = "FSCommand:";
    for (size_t at = movie.find(mark); at != std::string::npos; at = movie.find(mark, at + 1)) {
        const size_t target = movie.find('\0', at) + 1;
        links.push_back(movie.substr(target, movie.find('\0', target) - target));
    }
    return links;
}

// Each room of the tool bar's rooms pop-up: its command names its home page in the page
// table, a movie of the rooms' folder whose buttons lead to the room's own pages (the
// geography room's also to the atlas's world map); the pop-up lists it under its number.
TEST_F(SampleDataSets, EveryRoomCommandOpensItsHomeMovieWhoseButtonsLeadToTheRoomsPages)
{
    // The tool bar's pop-ups: data set 0 ("COM"), field 1; the rooms' is the second.
    const AString menus = manager->getField(0, 1, 1);
    for (int16_t room = 1; room <= 11; ++room) {
        SCOPED_TRACE(room);
        const AString command = TheApp::getRoomFSCommand(room);
        ASSERT_NE(command.length(), 0);
        const AFSEntry home(("ssp=" + std::string(command.text())).c_str());
        ASSERT_EQ(home.isEmpty(), 0);
        EXPECT_EQ(home.fSalle, room);
        EXPECT_EQ(home.fDocType, 3) << "a movie, shown by the rooms' Flash pane";
        EXPECT_NE(home.getTitle(0).length(), 0);
        EXPECT_NE(std::string(menus.text())
                      .find(std::string(home.getTitle(0).text()) + "#1:" + std::to_string(room) + "\n"),
                  std::string::npos);
        const std::string movie = readFile(base() + "/data/" + home.getFileName().text());
        ASSERT_EQ(movie.substr(0, 3), "FWS");
        const std::vector<std::string> links = movieLinks(movie);
        ASSERT_EQ(links.size(), room == 5 ? 3u : 2u);
        for (size_t n = 0; n < links.size(); ++n) {
            const ALink link = ALink::fromText(links[n].c_str());
            const AFSEntry page(link.getKeyText().text());
            EXPECT_EQ(page.isEmpty(), 0) << links[n];
            if (n < 2)
                EXPECT_EQ(page.fSalle, room) << links[n];
        }
        if (room == 5)
            EXPECT_EQ(std::string(ALink::fromText(links[2].c_str()).getKeyText().text()),
                      samplebase::kWorldMapKey);
    }
    EXPECT_EQ(TheApp::getRoomFSCommand(12).length(), 0) << "the themes' room is the classification's";
}

// The rooms of a theme: the first tab's page opens the room's dock on its own record's tree,
// whose first level lists every article of the theme, in the base's order, and whose next
// levels each list the article they are named after; the page the tab shows is written.
TEST_F(SampleDataSets, ThemedRoomsListTheirArticlesUnderTheLevelsOfTheirTree)
{
    const struct
    {
        int16_t room;
        const char* theme;
    } kRooms[] = {{5, "g\xE9ographie"}, {6, "histoire"}, {9, "sciences"}, {11, "biographies"}};
    // The documents of a level's key "0:N", a stored list of the links.
    auto listed = [&](const std::string& key) {
        std::vector<int32_t> docs;
        if (key.rfind("0:", 0) != 0)
            return docs;
        ALoArray stored(manager->getListLine(0, std::atoi(key.c_str() + 2)).text());
        for (int32_t i = 0; i < stored.fCount; ++i)
            docs.push_back(stored.documentAt(i));
        return docs;
    };
    for (const auto& room : kRooms) {
        SCOPED_TRACE(room.room);
        const AFSEntry page(pageKey(room.room, 1).c_str());
        ASSERT_EQ(page.isEmpty(), 0);
        EXPECT_EQ(page.fSalle, room.room);
        EXPECT_STREQ(page.getSalleType().text(), "A");
        EXPECT_EQ(page.fParam2, 0) << "the first level is the one chosen";
        // "salles/x.htm" lies in salles/x/, where the HTML pane looks for it.
        const std::string name = samplebase::roomPageName(room.room, 1);
        EXPECT_EQ(page.getFileName().text(), "salles/" + name + ".htm");
        EXPECT_TRUE(std::filesystem::is_regular_file(base() + "/data/salles/" + name + "/" + name + ".htm"));
        std::vector<int32_t> theme;
        for (size_t n = 0; n < articles.size(); ++n)
            if (articles[n].theme == room.theme)
                theme.push_back(int32_t(n));
        ASSERT_GT(theme.size(), 1u);

        std::istringstream tree(manager->getField(8, 0, page.fParam1).text());
        std::string line;
        ASSERT_TRUE(std::getline(tree, line));
        ASSERT_NE(line.find('#'), std::string::npos);
        EXPECT_NE(line[0], '\t');
        EXPECT_EQ(listed(line.substr(line.find('#') + 1)), theme);
        size_t levels = 0;
        while (std::getline(tree, line)) {
            if (line.empty())
                continue;
            const size_t mark = line.find('#');
            ASSERT_NE(mark, std::string::npos) << line;
            EXPECT_EQ(line[0], '\t') << line;
            const std::vector<int32_t> docs = listed(line.substr(mark + 1));
            ASSERT_EQ(docs.size(), 1u) << line;
            EXPECT_NE(std::find(theme.begin(), theme.end(), docs[0]), theme.end()) << line;
            EXPECT_EQ(articles[size_t(docs[0])].title, line.substr(1, mark - 1));
            ++levels;
        }
        EXPECT_GT(levels, 0u);
    }
}

// The second button of a room's movie opens the room's second tab: a room of a theme gets
// its own dock, on a tree of its own, and every tab shows a written page, which lies in a
// folder named after it ("salles/x.htm" in salles/x/). Rooms 1 and 2 lead to their
// museum pages instead.
TEST_F(SampleDataSets, EveryRoomsSecondTabNamesAPageAndThemedRoomsADock)
{
    const std::vector<int16_t> themed = {5, 6, 9, 11};
    auto pageInItsFolder = [&](const std::string& name) {
        const std::string stem = name.substr(0, name.rfind('.'));
        const std::string file = stem.substr(stem.rfind('/') + 1) + name.substr(name.rfind('.'));
        return base() + "/data/" + stem + "/" + file;
    };
    for (int16_t room = 3; room <= 11; ++room) {
        SCOPED_TRACE(room);
        const AFSEntry tab(pageKey(room, 2).c_str());
        ASSERT_EQ(tab.isEmpty(), 0);
        EXPECT_EQ(tab.fSalle, room);
        EXPECT_EQ(tab.fDocType, 1);
        const std::string type = tab.getSalleType().text();
        ASSERT_NE(tab.getFileName().length(), 0);
        EXPECT_TRUE(std::filesystem::is_regular_file(pageInItsFolder(tab.getFileName().text())))
            << tab.getFileName().text();
        if (std::find(themed.begin(), themed.end(), room) == themed.end()) {
            EXPECT_EQ(type, "X") << "a page of its own, no document";
            continue;
        }
        ASSERT_EQ(type, "A");
        EXPECT_EQ(tab.fParam2, 0);
        const AFSEntry first(pageKey(room, 1).c_str());
        EXPECT_NE(tab.fParam1, first.fParam1) << "a tree of its own";
        const std::string tree = manager->getField(8, 0, tab.fParam1).text();
        std::istringstream lines(tree);
        std::string line;
        size_t levels = 0;
        while (std::getline(lines, line)) {
            if (line.empty())
                continue;
            const size_t mark = line.find('#');
            ASSERT_NE(mark, std::string::npos) << line;
            const int32_t list = std::atoi(line.c_str() + mark + 3);
            ASSERT_EQ(line.compare(mark, 3, "#0:"), 0) << line;
            EXPECT_GT(ALoArray(manager->getListLine(0, list).text()).fCount, 0) << line;
            ++levels;
        }
        EXPECT_GT(levels, 1u) << tree;
    }
}

// What the panes' owner is asked to make, recorded.
class ThemePanes : public APanesService
{
public:
    AStyledTreeLabels* makeThemeLabels(const AString& lines) override
    {
        fLines = lines.text();
        return reinterpret_cast<AStyledTreeLabels*>(&fLabels);
    }
    AThemeListSource* makeThemeHeadingLabels() override
    {
        return reinterpret_cast<AThemeListSource*>(&fLabels);
    }
    AAtlasLink* makeAtlasLink(const AString&, const AString&, const AString&) override { return nullptr; }
    void deleteThemeLabels(AStyledTreeLabels*) override { ++fDeleted; }
    void deleteThemeHeadingLabels(AThemeListSource*) override { ++fDeleted; }
    void deleteAtlasLink(AAtlasLink*) override {}

    std::string fLines;
    int fLabels = 0;
    int fDeleted = 0;
};

TEST_F(SampleDataSets, ThemeLabelsAreMadeFromTheThemeTitlesOfTheFirstDataSet)
{
    // The articles' themes in the order they first appear: one theme a line.
    std::vector<std::string> themes;
    for (const samplebase::Article& art : articles)
        if (std::find(themes.begin(), themes.end(), art.theme) == themes.end())
            themes.push_back(art.theme);
    ASSERT_GT(themes.size(), 1u);
    // Each line the theme's number, from 1, then its title: the labels are keyed so.
    std::string want;
    for (size_t t = 0; t < themes.size(); ++t)
        want += std::to_string(t + 1) + "\t" + themes[t] + "\n";

    ThemePanes panes;
    setPanesService(&panes);
    app->fDataManager = manager;
    app->makeThemeLabels();
    // The column holds one title a theme, not one entry an article of the data set: the
    // start reads it whole, and must not read more with more articles.
    EXPECT_EQ(panes.fLines, want);
    EXPECT_EQ(manager->getDataSet(1)->getDocCount(4), int32_t(themes.size()));
    EXPECT_EQ(manager->getDataSet(1)->getDocCount(0), manager->getDataSet(13)->getDocCount(0));
    EXPECT_NE(app->fThemeLabels, nullptr);
    EXPECT_NE(app->fThemeHeadingLabels, nullptr);
    app->deletePanesObjects();
    EXPECT_EQ(panes.fDeleted, 2);
    app->fDataManager = nullptr;
    setPanesService(nullptr);
}

TEST_F(SampleDataSets, EveryDayHasEventsOfDatedArticles)
{
    // Entry 0, 1 January: a malformed item, then three well-formed ones, each kept under
    // its own index.
    AFieldList day(10, 0, 0, 2);
    EXPECT_EQ(day.fCount, 4);
    EXPECT_STREQ(day.getText(0).text(), "");
    ASSERT_GE(day.fItemPart2, 0);
    EXPECT_FALSE(articles[size_t(day.fItemPart2)].date.empty());
    EXPECT_EQ(day.fItemPart0, std::atoi(articles[size_t(day.fItemPart2)].date.c_str()));
    EXPECT_STREQ(day.getSingleDocText(2).text(),
                 ("1:" + std::to_string(day.fItemPart2) + ":" + std::to_string(day.fItemPart2)).c_str());

    // Every date of the year, 29 February too, has three events at least; the slots of
    // dates that do not exist have none.
    const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 0; month < 12; ++month)
        for (int d = 0; d < 31; ++d) {
            AFieldList events(10, 0, month * 31 + d, 0);
            if (d < days[month])
                EXPECT_GE(events.fCount, 3) << month + 1 << "/" << d + 1;
            else
                EXPECT_EQ(events.fItemPart0, -1) << month + 1 << "/" << d + 1;
        }

    // 14 July: five events, the taking of the Bastille first, with its text; each event's
    // related documents begin with its own article.
    AFieldList bastille(10, 0, 31 * 6 + 13, 0);
    EXPECT_EQ(bastille.fCount, 5);
    EXPECT_EQ(bastille.fItemPart0, 1789);
    EXPECT_STREQ(manager->getDocTitle(bastille.fItemPart2).text(), "La prise de la Bastille");
    AString event;
    manager->getDataSet(10)->getDocField(event, 1, bastille.fItemPart1, 0);
    EXPECT_NE(std::string(event.text()).find("1789 : La prise de la Bastille"), std::string::npos);
    for (int16_t e = 0; e < 5; ++e) {
        AFieldList one(10, 0, 31 * 6 + 13, e);
        const std::string related = one.getText(e).text();
        EXPECT_EQ(related.rfind("3:", 0), 0u) << related;
        EXPECT_NE(related.find(std::to_string(one.fItemPart2)), std::string::npos) << related;
    }
}

TEST_F(SampleDataSets, IncludesPullThemeTextsAndPictureTexts)
{
    AIncludeReader reader;
    EXPECT_STREQ(reader.includedText(AString("anything")).text(), "xxx REzivuve included string xxx");
    // "T", one character skipped, the entry of the theme information text.
    const std::string theme1 = bytesOf(reader.includedFile(AString("T_1")));
    EXPECT_NE(theme1.find("Th\xE8me : "), std::string::npos);
    EXPECT_EQ(bytesOf(reader.includedFile(AString("Tx0"))).find(articles[0].theme), 10u);
    // The number starts at the third character even when the second is a digit.
    EXPECT_EQ(bytesOf(reader.includedFile(AString("T10"))), bytesOf(reader.includedFile(AString("Tx0"))));
    EXPECT_NE(bytesOf(reader.includedFile(AString("T21"))), bytesOf(reader.includedFile(AString("T10"))));
    // "T" alone names nothing.
    EXPECT_EQ(bytesOf(reader.includedFile(AString("T"))), "(none)");
    // A picture document includes its "PAR" text; an article has none.
    EXPECT_EQ(bytesOf(reader.includedFile(AString(std::to_string(figure(1)).c_str()))),
              "/I" + pictures[1].legend + "/A\r\n");
    EXPECT_EQ(bytesOf(reader.includedFile(AString("0"))), "(none)");
    // Document numbers read as atol reads them: blanks and a sign first, digits up to the
    // first other character, none at all for document 0.
    const std::string picture = std::to_string(figure(1));
    EXPECT_EQ(bytesOf(reader.includedFile(AString((" +" + picture + "x").c_str()))),
              "/I" + pictures[1].legend + "/A\r\n");
    EXPECT_EQ(bytesOf(reader.includedFile(AString(("x" + picture).c_str()))), "(none)");
    EXPECT_EQ(bytesOf(reader.includedFile(AString("-3"))), "(none)");
}

TEST_F(SampleDataSets, PictureResolversReadTheDataSetAtEachPicture)
{
    const std::string bitmap = readFile(base() + "/data/glb_docvig.fmt");
    AVQPictureResolver* single = new AVQPictureResolver(1, 9);
    ARefCounted::addRef(single);
    APictureSpec spec;
    single->resolve(reinterpret_cast<intptr_t>("3"), spec);
    const std::string third = bytesOf(spec.getFileSpec());
    EXPECT_EQ(third.substr(0, 2), "BM");
    EXPECT_NE(bitmap.find(third), std::string::npos);
    {
        ADataFileSpec file;
        manager->getDataSet(1)->getDocFile(file, 9, 3, 0);
        EXPECT_TRUE(spec == APictureSpec(file, 4, 1)) << "picture flags 4, one cell";
    }
    // Closed before a disc change, the data set is opened again for the next picture.
    manager->closeAll();
    single->resolve(reinterpret_cast<intptr_t>("3"), spec);
    EXPECT_EQ(bytesOf(spec.getFileSpec()), third);
    ARefCounted::release(single);

    AVQMultiPictureResolver* multi = new AVQMultiPictureResolver(0);
    ARefCounted::addRef(multi);
    multi->addSource(AString("M"), 1, 9);
    multi->addSource(AString("F"), 6, 0);
    multi->addSource(AString("M"), 6, 0); // the first registration stays
    multi->resolve(reinterpret_cast<intptr_t>("3"), spec);
    EXPECT_EQ(bytesOf(spec.getFileSpec()), third);
    multi->resolve(reinterpret_cast<intptr_t>("F0"), spec);
    EXPECT_EQ(bytesOf(spec.getFileSpec()).substr(0, 2), "BM");
    // The source by the reference's first character, the number read as atol reads it: an
    // "M" is no source name, so "M3" is document 0 of source "M".
    const auto fileOf = [&](int16_t set, int16_t base, int32_t doc) {
        ADataFileSpec file;
        manager->getDataSet(set)->getDocFile(file, base, doc, 0);
        return APictureSpec(file, 4, 1);
    };
    const struct
    {
        const char* reference;
        int16_t set, base;
        int32_t doc;
    } picks[] = {{"3", 1, 9, 3}, {"F2", 6, 0, 2}, {"M3", 1, 9, 0}, {" 2x", 1, 9, 2}};
    for (const auto& c : picks) {
        APictureSpec picked;
        multi->resolve(reinterpret_cast<intptr_t>(c.reference), picked);
        EXPECT_TRUE(picked == fileOf(c.set, c.base, c.doc)) << c.reference;
    }
    EXPECT_FALSE(fileOf(1, 9, 0) == fileOf(1, 9, 3));
    // A reference that names no picture shows none.
    for (const char* none : {"-1", "F-1"}) {
        APictureSpec empty;
        multi->resolve(reinterpret_cast<intptr_t>(none), empty);
        EXPECT_EQ(bytesOf(empty.getFileSpec()), "(none)") << none;
    }
    ARefCounted::release(multi);
}

// The timeline's background lines of the chronology's first document each place a picture
// that its picture resolver finds in the BMP column, inside the scale's bounds.
TEST_F(SampleDataSets, TheChronologyBackgroundNamesPicturesOfItsBmpColumn)
{
    JQAccessor* chrono = manager->getDataSet(9);
    ASSERT_NE(chrono, nullptr);
    AString text;
    chrono->getDocField(text, 6, 0, 0);
    std::istringstream lines(text.text());
    auto* resolver = new ABasePictureResolver(chrono, 3);
    ARefCounted::addRef(resolver);
    int32_t placed = 0;
    for (std::string line; std::getline(lines, line);) {
        int32_t year = 0, picture = -1, level = 0, alignment = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%d", &year, &picture, &level, &alignment), 4) << line;
        EXPECT_GE(year, -100) << line;
        EXPECT_LE(year, 2000) << line;
        APictureSpec spec;
        resolver->resolve(reinterpret_cast<intptr_t>(std::to_string(picture).c_str()), spec);
        EXPECT_EQ(bytesOf(spec.getFileSpec()).substr(0, 2), "BM") << line;
        ++placed;
    }
    ARefCounted::release(resolver);
    EXPECT_GE(placed, 2);
}

// The lists that show any document read its theme heading and its thumbnail in the
// headings' entry of its number: every document of the table has one, with its title, a
// picture's thumbnail being its own picture and a sound's none.
TEST_F(SampleDataSets, EveryDocumentHasAHeadingsEntryWithItsThumbnail)
{
    JQAccessor* table = manager->getDataSet(13);
    JQAccessor* glb = manager->getDataSet(1);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(glb, nullptr);
    const int32_t documents = table->getDocCount(0);
    ASSERT_GT(documents, figure(pictures.size()) + 1) << "the media follow the pictures";
    EXPECT_EQ(glb->getDocCount(1), documents);
    EXPECT_EQ(glb->getDocCount(9), documents);
    auto* thumbnails = new AVQPictureResolver(1, 9);
    ARefCounted::addRef(thumbnails);
    auto thumbnail = [&](int32_t doc) {
        const std::string reference = std::to_string(doc);
        APictureSpec spec;
        thumbnails->resolve(reinterpret_cast<intptr_t>(reference.c_str()), spec);
        return bytesOf(spec.getFileSpec());
    };
    for (int32_t doc = 0; doc < documents; ++doc) {
        SCOPED_TRACE(doc);
        try {
            AString theme, heading;
            glb->getDocField(theme, 1, doc, 0);
            glb->getDocField(heading, 0, doc, 0);
            EXPECT_GT(heading.length(), 0u);
            thumbnail(doc);
        } catch (const AError& e) {
            ADD_FAILURE() << "raised " << e.className() << " " << e.fLine;
        }
    }
    for (size_t n = 0; n < pictures.size(); ++n) {
        SCOPED_TRACE(n);
        const ADocRecord record = manager->getDocRecord(figure(n));
        ASSERT_EQ(record.fNumber, int32_t(n));
        JQAccessor* figures = manager->getDataSet(record.fLetterBase);
        ASSERT_NE(figures, nullptr);
        ADataFileSpec picture;
        figures->getDocFile(picture, 0, record.fNumber, 0);
        EXPECT_EQ(bytesOf(picture).substr(0, 2), "BM");
        EXPECT_EQ(thumbnail(figure(n)), bytesOf(picture));
    }
    EXPECT_EQ(thumbnail(samplebase::soundDocument(articles.size(), pictures.size())), "");
    ARefCounted::release(thumbnails);
}

} // namespace
