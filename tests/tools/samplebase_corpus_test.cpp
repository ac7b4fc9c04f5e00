// A generated corpus written in the sample's formats: read back by the builder's own
// reader word for word, and built into a base by the builder.
#include "tools/samplebase_support.h"

#include "base/errors/berror.h"
#include "document/description/darora.h"
#include "document/description/mapping.h"
#include "document/docbase/jqdata.h"
#include "search/engine/engine.h"

#include "support/command_output.h"
#include "support/corpus.h"
#include "support/tempdir.h"
#include "tools/samplebase/samplebase.h"
#include "tools/vqindex/corpusindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>

namespace {

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> out;
    for (const auto& t : vqindex::tokenize(vqindex::Document{0, {{1, text}}}, 0))
        out.push_back(t.word);
    return out;
}

// A generated corpus's sources written in dir/src and read back, and built into dir/base;
// "" or the first step's reason it failed.
std::string buildCorpus(const std::vector<vqindex::Document>& docs, const std::string& dir,
                        std::vector<samplebase::Article>* articles)
{
    const std::string sources = dir + "/src";
    std::string error = samplebase::writeCorpusSources(sbtest::kSources, sources, docs);
    if (error.empty())
        error = samplebase::readArticles(sources, articles);
    if (error.empty())
        error = samplebase::buildSampleBase(sources, dir + "/base");
    return error;
}

// Generated titles repeat in a large corpus: two biographies with one title must still
// build, the cards' keyed base keeping one key for both.
TEST(SampleBaseCorpus, BiographiesSharingATitleStillBuild)
{
    std::string list = vqtest::frenchCorpus(1 << 20);
    if (list.empty())
        GTEST_SKIP() << "the wfrench word list is not installed";
    auto docs = vqindex::articleCorpus(list, 40, 11);
    ASSERT_GT(docs.size(), 8u);
    ASSERT_EQ(docs[3].number, 3);
    ASSERT_EQ(docs[8].number, 8);
    docs[8].fields = docs[3].fields; // numbers 4 and 9: both biographies, one title
    vqtest::TempDir dir;
    const std::string sources = dir.path() + "/src";
    ASSERT_EQ(samplebase::writeCorpusSources(sbtest::kSources, sources, docs), "");
    std::vector<samplebase::Article> articles;
    ASSERT_EQ(samplebase::readArticles(sources, &articles), "");
    ASSERT_EQ(articles[3].theme, "biographies");
    ASSERT_EQ(articles[8].theme, "biographies");
    ASSERT_EQ(articles[3].title, articles[8].title);
    EXPECT_EQ(samplebase::buildSampleBase(sources, dir.path() + "/base"), "");
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/base/data/fiches.abp"));
}

// A generated corpus the suite built, its sources in dir/src and its base in dir/base.
struct BuiltCorpus
{
    vqtest::TempDir dir;
    std::vector<vqindex::Document> docs;
    std::vector<samplebase::Article> articles;
    std::string error;
};

// Generated bases read in a home of their own, with the reader's objects. Building a corpus
// is most of what a case costs under the sanitizers: each is built once for the suite, the
// first time a case asks for it, and each case reads its own copy.
class GeneratedBase : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { sCorpora.clear(); }
    void SetUp() override
    {
        list = vqtest::frenchCorpus(1 << 20);
        if (list.empty())
            GTEST_SKIP() << "the wfrench word list is not installed";
    }
    // The corpus of count articles drawn from seed, in the case's own folder: its sources in
    // dir/src, its base in built, its documents in docs and their articles in articles.
    void useCorpus(int count, uint32_t seed)
    {
        std::unique_ptr<BuiltCorpus>& corpus = sCorpora[{count, seed}];
        if (!corpus) {
            corpus = std::make_unique<BuiltCorpus>();
            corpus->docs = vqindex::articleCorpus(list, count, seed);
            corpus->error = buildCorpus(corpus->docs, corpus->dir.path(), &corpus->articles);
        }
        ASSERT_EQ(corpus->error, "");
        for (const char* part : {"/src", "/base"})
            std::filesystem::copy(corpus->dir.path() + part, dir.path() + part,
                                  std::filesystem::copy_options::recursive);
        docs = corpus->docs;
        articles = corpus->articles;
    }
    // The built base's description, opened with the engine's data access.
    void openBuilt(JQ_CommonRef** record) const
    {
        ASSERT_EQ(JQ_OpenDescFile(vqtest::windowsPath(built + "/vastoria.sgm").c_str(), record, nullptr,
                                  vqtest::windowsPath(built).c_str()),
                  0)
            << JQ_LastErrorText;
        JQ_InstallDataAccess();
    }
    // A keyed base of the built base, read through the document base as the reader reads it.
    void readKeyedBase(const char* id, const std::function<void(JQAbpBase&)>& read) const
    {
        JQ_CommonRef* record = nullptr;
        ASSERT_NO_FATAL_FAILURE(openBuilt(&record));
        {
            JQDocBase docBase;
            docBase.attach(record);
            JQAbpBase base(&docBase, id);
            read(base);
        }
        EXPECT_EQ(JQ_CloseDescFile(&record), 0);
    }
    static std::set<std::string> thesaurusHeadwords()
    {
        std::set<std::string> headwords;
        std::ifstream thesaurus(sbtest::kSources + "/res/thesaurus.txt", std::ios::binary);
        for (std::string line; std::getline(thesaurus, line);)
            if (!line.empty() && line[0] != ';')
                headwords.insert(line.substr(0, line.find('|')));
        return headwords;
    }
    // The documents a query that ran found.
    static void found(JQ_QueryRef* q, std::set<int32_t>* got)
    {
        for (int32_t rank = 1, total = JQ_GetQueryTotal(q); rank <= total; ++rank) {
            uint32_t ref = 0;
            int32_t asked = rank;
            ASSERT_EQ(JQ_GetDocumentAt(q, &ref, &asked), 0);
            got->insert(int32_t(ref & 0xFFFFFF));
        }
    }

    // The advanced search's query of the built base, handed to use and closed after.
    void withExpertSearch(const std::function<void(JQ_QueryRef*)>& use) const
    {
        JQ_CommonRef* record = nullptr;
        ASSERT_NO_FATAL_FAILURE(openBuilt(&record));
        JQ_BaseRef* opened = nullptr;
        ASSERT_EQ(JQ_OpenBase(record, "EXPERT", &opened), 0) << JQ_LastErrorText;
        JQ_QueryRef* q = nullptr;
        ASSERT_EQ(JQ_OpenQuery(opened, "SEARCH", &q, nullptr), 0);
        use(q);
        EXPECT_EQ(JQ_CloseQuery(&q), 0);
        EXPECT_EQ(JQ_CloseBase(opened), 0);
        EXPECT_EQ(JQ_CloseDescFile(&record), 0);
    }
    // The documents one of its requests finds for a text typed (none when it fails), the
    // request emptied after; the run's code.
    static int32_t searched(JQ_QueryRef* q, int16_t request, const std::string& typed, std::set<int32_t>* got)
    {
        got->clear();
        EXPECT_EQ(JQ_SetRequest(q, request, 0, 0, typed.c_str(), 0), 0);
        const int32_t ran = JQ_RunQuery(q, 0, nullptr, 1);
        if (ran == 0)
            found(q, got);
        JQ_SetRequest(q, request, 0, 0, "", 0);
        return ran;
    }

    std::string list;
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    fwtest::TestApp app;
    const std::string built = dir.path() + "/base";
    std::vector<vqindex::Document> docs;
    std::vector<samplebase::Article> articles;

private:
    static inline std::map<std::pair<int, uint32_t>, std::unique_ptr<BuiltCorpus>> sCorpora;
};

// The generated articles read back from their sources, and the base built from them.
TEST_F(GeneratedBase, GeneratedArticlesRoundTripAndBuild)
{
    ASSERT_NO_FATAL_FAILURE(useCorpus(500, 3));
    ASSERT_EQ(articles.size(), docs.size());
    for (size_t i = 0; i < docs.size(); ++i) {
        const samplebase::Article& a = articles[i];
        EXPECT_EQ(a.number, docs[i].number + 1);
        std::vector<std::string> text = wordsOf(docs[i].fields[0].text);
        std::vector<std::string> title = wordsOf(a.title), place = wordsOf(a.place);
        ASSERT_EQ(title.size(), 3u) << a.title;
        EXPECT_TRUE(std::equal(title.begin(), title.end(), text.begin()));
        ASSERT_EQ(place.size(), 1u) << a.place;
        EXPECT_EQ(place[0], text.back());
        // The markup's words are the title's then the text's, in order.
        std::vector<std::string> expected = title;
        expected.insert(expected.end(), text.begin(), text.end());
        EXPECT_EQ(wordsOf(samplebase::plainText(a.text)), expected) << a.number;
    }
    for (const char* f : {"/vastoria.sgm", "/data/articles.fmt", "/index/texte.abp", "/index/titresabp.abp"})
        EXPECT_TRUE(std::filesystem::exists(built + f)) << f;
}

// Every word of the generated texts is found by the base's text forms in exactly the
// articles that hold it: the simple form widens a word through the thesaurus, and the
// widened word must still be looked up in the texts, not in the titles alone.
TEST_F(GeneratedBase, TextFormsFindEveryArticleHoldingAWord)
{
    ASSERT_NO_FATAL_FAILURE(useCorpus(40, 7));

    // The thesaurus's headwords widen to other words: the oracle below is the word alone.
    const std::set<std::string> headwords = thesaurusHeadwords();
    // Words in plain letters (the index folds accents, the oracle does not), one in five,
    // from the rarest (in one article) to the most frequent.
    std::set<std::string> words;
    for (const auto& a : articles)
        for (const std::string& w : wordsOf(samplebase::plainText(a.text)))
            if (w.size() >= 5 && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                words.insert(w);
    std::vector<std::string> table;
    for (const std::string& w : words) {
        std::string upper = w;
        for (char& c : upper)
            c = char(c - 'a' + 'A');
        if (!headwords.count(upper) && words.size() / 5 > table.size() &&
            std::hash<std::string>{}(w) % 5 == 0)
            table.push_back(w);
    }
    ASSERT_GT(table.size(), 20u);

    JQ_CommonRef* record = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBuilt(&record));
    JQ_BaseRef* opened = nullptr;
    ASSERT_EQ(JQ_OpenBase(record, "VQ", &opened), 0) << JQ_LastErrorText;
    size_t rare = 0;
    for (const char* form : {"SIMPLE", "AVANCEE"}) {
        JQ_QueryRef* q = nullptr;
        ASSERT_EQ(JQ_OpenQuery(opened, form, &q, nullptr), 0) << form;
        for (const std::string& w : table) {
            SCOPED_TRACE(std::string(form) + " " + w);
            const std::set<int32_t> want = sbtest::docsWithWord(articles, w, false);
            ASSERT_FALSE(want.empty());
            rare += want.size() == 1;
            ASSERT_EQ(JQ_SetRequest(q, 1, 0, 0, w.c_str(), 0), 0);
            ASSERT_EQ(JQ_RunQuery(q, 0, nullptr, 1), 0);
            std::set<int32_t> got;
            ASSERT_NO_FATAL_FAILURE(found(q, &got));
            EXPECT_EQ(got, want);
        }
        EXPECT_EQ(JQ_CloseQuery(&q), 0);
    }
    EXPECT_GT(rare, 0u) << "words of a single article are among those searched";
    EXPECT_EQ(JQ_CloseBase(opened), 0);

    // Texts without links are stored once: the text data set reads the main base's file,
    // each document decoded as the article pane reads it.
    EXPECT_FALSE(std::filesystem::exists(built + "/data/text_doc.fmt"));
    {
        JQDocBase docBase;
        docBase.attach(record);
        std::unique_ptr<JQAccessor> texts(docBase.makeAccessor("TEXT:DOC,VQ:ART", nullptr));
        ASSERT_NE(texts, nullptr);
        for (size_t n = 0; n < articles.size(); ++n)
            for (int16_t entry : {0, 1}) {
                AString text;
                texts->getDocField(text, entry, int32_t(n), 0);
                EXPECT_EQ(std::string(text.text(), text.length()), articles[n].text) << n << " " << entry;
            }
    }
    EXPECT_EQ(JQ_CloseDescFile(&record), 0);
}

// The advanced search's inflected forms: a word finds the articles that hold it, its
// singular or its plural, or a form that shares one with it, whether the texts hold the
// typed form or not, each looked up in the texts' own index (no second index of the same
// places is written). The words are planted in articles of a generated corpus; the words
// as typed find only themselves.
TEST_F(GeneratedBase, InflectedFormsFindEitherFormThroughTheTextsIndex)
{
    std::vector<vqindex::Document> planted = vqindex::articleCorpus(list, 40, 5);
    const std::vector<std::pair<int32_t, const char*>> words = {
        {10, "zorbites"}, {11, "zorbite"}, {12, "quenaux"}, {13, "vrax"},
        {14, "vra"},      {15, "vras"},    {16, "glimbe"},
    };
    for (const auto& [n, word] : words) {
        std::string& text = planted[size_t(n)].fields[0].text;
        const size_t paragraph = text.find('\n');
        ASSERT_NE(paragraph, std::string::npos);
        text.insert(paragraph + 1, std::string(word) + " ");
    }
    ASSERT_EQ(buildCorpus(planted, dir.path(), &articles), "");
    EXPECT_FALSE(std::filesystem::exists(built + "/index/flexions.abp"));
    EXPECT_FALSE(std::filesystem::exists(built + "/res/formes")) << "the thesaurus is kept under one name";

    const struct
    {
        int16_t request; // 1 the words as typed, 13 with their inflected forms
        const char* typed;
        std::set<int32_t> want;
    } cases[] = {
        {13, "zorbite", {10, 11}},  {13, "zorbites", {10, 11}}, {1, "zorbite", {11}},
        {1, "zorbites", {10}},      {13, "quenaux", {12}},      {13, "quenau", {12}},
        {1, "quenau", {}},          {13, "vrax", {13, 14, 15}}, {13, "vra", {13, 14, 15}},
        {13, "vras", {13, 14, 15}}, {1, "vras", {15}},          {13, "glimbe", {16}},
        {13, "glimbes", {16}},      {1, "glimbes", {}},         {13, "glimb*", {16}},
    };
    withExpertSearch([&](JQ_QueryRef* q) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.request << " " << c.typed);
            std::set<int32_t> got;
            const int32_t ran = searched(q, c.request, c.typed, &got);
            EXPECT_EQ(got, c.want) << "code " << ran;
        }
    });
}

// The advanced search's proximities find two words as the texts' places put them: in
// words ("P/", four digits at most) as far apart as the distance, across sentences, whose
// places lie 256 apart, and in the same sentence for a whole number of sentences' places
// (256, 512 ...), whose places share their bits from the 9th up; in paragraphs ("PARA/")
// in the same paragraph, whose places share their bits from the 17th up. A builder that
// numbered the places otherwise (drawing the paragraphs together so that a step takes
// fewer bits, say) would answer otherwise. The two words are planted in a generated
// corpus, whose articles hold neither.
TEST_F(GeneratedBase, ProximitiesFindTheWordsAsFarApartAsTheirPlaces)
{
    std::vector<vqindex::Document> planted = vqindex::articleCorpus(list, 40, 9);
    const auto repeated = [](int count, const std::string& text) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += text;
        return out;
    };
    // Article n's text; its title is its first three words.
    const std::vector<std::pair<size_t, std::string>> texts = {
        {10, "mot mot mot zarbaque zorbulon mot."},
        {11, "mot mot mot zarbaque mot mot zorbulon mot."},
        {12, "mot mot mot zarbaque mot. mot mot. mot zorbulon mot."},
        {13, "mot mot mot mot mot zarbaque.\nzorbulon mot mot."},
        {14, "mot mot mot.\n" + repeated(8, "mot mot mot. ") + "zarbaque.\nmot.\nmot zorbulon."},
        {15, "zorbulon mot mot.\nmot.\nmot.\nzarbaque mot mot."},
        // 39 sentences and 15 words apart: 9,999 places; then one more.
        {16, "mot mot mot.\nzarbaque " + repeated(39, "mot. ") + repeated(15, "mot ") + "zorbulon."},
        {17, "mot mot mot.\nzarbaque " + repeated(39, "mot. ") + repeated(16, "mot ") + "zorbulon."},
    };
    for (const auto& [n, text] : texts)
        planted[n].fields[0].text = text;
    ASSERT_EQ(buildCorpus(planted, dir.path(), &articles), "");

    // The articles where the two words' places, as the texts number them, are near enough.
    const auto placesOf = [](const samplebase::Article& a, const char* word) {
        std::vector<int64_t> places;
        for (const vqindex::Token& t :
             vqindex::tokenize(vqindex::Document{0, {{1, a.title}, {2, samplebase::plainText(a.text)}}}, 7))
            if (t.word == word)
                places.push_back(t.pos);
        return places;
    };
    const auto where = [&](const std::function<bool(int64_t, int64_t)>& near) {
        std::set<int32_t> found;
        for (size_t n = 0; n < articles.size(); ++n)
            for (int64_t x : placesOf(articles[n], "zarbaque"))
                for (int64_t y : placesOf(articles[n], "zorbulon"))
                    if (near(x, y))
                        found.insert(int32_t(n));
        return found;
    };
    const auto within = [&](int64_t words) {
        return where([words](int64_t x, int64_t y) { return std::abs(y - x) <= words; });
    };
    const std::set<int32_t> oneSentence = where([](int64_t x, int64_t y) { return x >> 8 == y >> 8; }),
                            oneParagraph = where([](int64_t x, int64_t y) { return x >> 16 == y >> 16; });
    ASSERT_EQ(within(9999), (std::set<int32_t>{10, 11, 12, 16})) << "the words lie where the cases mean";
    ASSERT_EQ(within(9998), (std::set<int32_t>{10, 11, 12}));
    ASSERT_EQ(oneSentence, (std::set<int32_t>{10, 11}));
    ASSERT_EQ(oneParagraph, (std::set<int32_t>{10, 11, 12, 16, 17}));

    std::vector<std::pair<std::string, std::set<int32_t>>> cases;
    for (const int words : {1, 2, 3, 300, 509, 510, 1000, 9998, 9999})
        cases.emplace_back("P/" + std::to_string(words), within(words));
    for (const int words : {256, 512, 9984})
        cases.emplace_back("P/" + std::to_string(words), oneSentence);
    for (const int paragraphs : {1, 2, 3, 300})
        cases.emplace_back("PARA/" + std::to_string(paragraphs), oneParagraph);
    withExpertSearch([&](JQ_QueryRef* q) {
        for (const auto& [proximity, want] : cases) {
            const std::string typed = "zarbaque " + proximity + " zorbulon";
            SCOPED_TRACE(typed);
            std::set<int32_t> got;
            const int32_t ran = searched(q, 1, typed, &got);
            EXPECT_EQ(got, want) << "code " << ran;
        }
    });
}

// The articles' titles and the pictures are stored once: the text data set, the list
// panes' filter words and the pictures' data set read the main base's files, each document
// as the reader's accessor reads it; the searched bases' headings are heading files alone.
TEST_F(GeneratedBase, TitlesAndPicturesAreStoredOnce)
{
    ASSERT_NO_FATAL_FAILURE(useCorpus(40, 7));
    const std::string data = built + "/data/";
    for (const char* gone : {"text_title", "editfilter_hdg", "fig_doc", "hdfiles_nref"})
        for (const char* extension : {".fmt", ".of7", ".hdg", ".hd7"})
            EXPECT_FALSE(std::filesystem::exists(data + gone + extension)) << gone << extension;
    for (const char* extension : {".fmt", ".of7"})
        EXPECT_FALSE(std::filesystem::exists(data + "fig_leg" + extension)) << extension;
    EXPECT_FALSE(std::filesystem::exists(data + "cartes_doc.fmt"));
    for (const char* searched : {"glb_hdg", "vqx_hdg", "expert_hdg", "phonem_hdg", "pxr_hdg"}) {
        EXPECT_FALSE(std::filesystem::exists(data + searched + ".fmt")) << searched;
        EXPECT_FALSE(std::filesystem::exists(data + searched + ".of7")) << searched;
        EXPECT_TRUE(std::filesystem::exists(data + searched + ".hd7")) << searched;
        // The main and the advanced search's headings are catalogues of the titles' file.
        const bool ownFile = std::string(searched) != "glb_hdg" && std::string(searched) != "expert_hdg";
        EXPECT_EQ(std::filesystem::exists(data + searched + ".hdg"), ownFile) << searched;
    }
    std::vector<samplebase::Picture> drawn;
    ASSERT_EQ(samplebase::readPictures(dir.path() + "/src", &drawn), "");
    ASSERT_GE(drawn.size(), 2u);

    JQ_CommonRef* record = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBuilt(&record));
    {
        JQDocBase docBase;
        docBase.attach(record);
        std::unique_ptr<JQAccessor> titles(docBase.makeAccessor("TEXT:TITLE,EDITFILTER:HDG,VQ:TIT", nullptr));
        ASSERT_NE(titles, nullptr);
        for (size_t n = 0; n < articles.size(); ++n)
            for (int16_t entry : {0, 1, 2}) {
                AString text;
                titles->getDocField(text, entry, int32_t(n), 0);
                EXPECT_EQ(std::string(text.text(), text.length()), articles[n].title) << n << " " << entry;
            }
        EXPECT_EQ(titles->getDocCount(2), int32_t(articles.size()));
        // The main headings: the titles, the pictures' legends, then the other documents';
        // the advanced search's, as many as its base's documents, the first of them.
        JQ_BaseRef* expert = nullptr;
        ASSERT_EQ(JQ_OpenBase(record, "EXPERT", &expert), 0) << JQ_LastErrorText;
        const int32_t expertDocuments = expert->supports[0].end - expert->supports[0].firstdoc;
        EXPECT_EQ(JQ_CloseBase(expert), 0);
        std::unique_ptr<JQAccessor> headings(docBase.makeAccessor("GLB:HDG,EXPERT:HDG", nullptr));
        ASSERT_NE(headings, nullptr);
        const int32_t count = headings->getDocCount(0);
        EXPECT_GT(count, int32_t(articles.size() + drawn.size()));
        EXPECT_EQ(headings->getDocCount(1), expertDocuments);
        EXPECT_LT(expertDocuments, count);
        for (int32_t n = 0; n < count; ++n) {
            AString main, advanced;
            headings->getDocField(main, 0, n, 0);
            const std::string text(main.text(), main.length());
            if (size_t(n) < articles.size())
                EXPECT_EQ(text, articles[size_t(n)].title) << n;
            else if (size_t(n) < articles.size() + drawn.size())
                EXPECT_EQ(text, drawn[size_t(n) - articles.size()].legend) << n;
            else
                EXPECT_FALSE(text.empty()) << n;
            if (n >= expertDocuments)
                continue;
            headings->getDocField(advanced, 1, n, 0);
            EXPECT_EQ(std::string(advanced.text(), advanced.length()), text) << n;
        }
        // The figures' legends are their titles, read from one file.
        std::unique_ptr<JQAccessor> figures(docBase.makeAccessor("FIG:TITLE,FIG:LEG", nullptr));
        ASSERT_NE(figures, nullptr);
        EXPECT_EQ(figures->getDocCount(1), int32_t(drawn.size()));
        for (size_t n = 0; n < drawn.size(); ++n)
            for (int16_t entry : {0, 1}) {
                AString text;
                figures->getDocField(text, entry, int32_t(n), 0);
                EXPECT_EQ(std::string(text.text(), text.length()), drawn[n].legend) << n << " " << entry;
            }
        // The document table's references: the first is the keyed base's headings, the
        // second a copy, each document's ("R" and "V" with ten times its number plus 3 or 5).
        std::unique_ptr<JQAccessor> references(docBase.makeAccessor("HDFILES:NREF,HDFILES:NREFV10", nullptr));
        ASSERT_NE(references, nullptr);
        for (size_t n = 0; n < articles.size(); ++n)
            for (int16_t entry : {0, 1}) {
                char want[32];
                std::snprintf(want, sizeof want, "%c%05ld", entry ? 'V' : 'R',
                              long(n) * 10 + (entry ? 5 : 3));
                AString text;
                references->getDocField(text, entry, int32_t(n), 0);
                EXPECT_EQ(std::string(text.text(), text.length()), want) << n << " " << entry;
            }
        // The pictures: each decoded from one file through both bases, the bitmap the
        // builder drew, as long as its header says.
        std::unique_ptr<JQAccessor> pictures(docBase.makeAccessor("FIG:DOC,VQ:IMG", nullptr));
        ASSERT_NE(pictures, nullptr);
        for (size_t n = 0; n < drawn.size(); ++n) {
            ADataFileSpec fig, img;
            pictures->getDocFile(fig, 0, int32_t(n), 0);
            pictures->getDocFile(img, 1, int32_t(n), 0);
            const std::string bitmap = sbtest::bytesOf(fig);
            EXPECT_EQ(sbtest::bytesOf(img), bitmap) << n;
            ASSERT_GT(bitmap.size(), 14u) << n;
            const auto byte = [&](size_t i) { return uint32_t(uint8_t(bitmap[i])); };
            // The sample's pictures are plain bitmaps, the illustrations the reader's own.
            const std::string kind = bitmap.substr(0, 2);
            EXPECT_TRUE(kind == "BM" || kind == "JQ") << n << ": " << kind;
            if (kind == "BM")
                EXPECT_EQ(byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24, uint32_t(bitmap.size()))
                    << n;
        }
        // The maps, the map of France (the first picture) and the atlas's, each opened as the
        // map pane opens it: ranges of the pictures' file after its last picture.
        ADataFileSpec france;
        pictures->getDocFile(france, 0, 0, 0);
        const std::vector<std::string> maps = samplebase::mapDocuments(sbtest::bytesOf(france));
        std::unique_ptr<JQAccessor> mapBase(docBase.makeAccessor("CARTES:DOC", nullptr));
        ASSERT_NE(mapBase, nullptr);
        ASSERT_EQ(mapBase->getDocCount(0), int32_t(maps.size()));
        for (size_t m = 0; m < maps.size(); ++m) {
            ADataFileSpec map;
            mapBase->getDocFile(map, 0, int32_t(m), 0);
            EXPECT_EQ(sbtest::bytesOf(map), maps[m]) << m;
        }
    }
    EXPECT_EQ(JQ_CloseDescFile(&record), 0);
}

// In a base of some hundred articles the document table's lines come out smaller compressed:
// written so, they read back through the reader as the builder made them, one by one and
// many at once.
TEST_F(GeneratedBase, CompressedDataSetsReadBackThroughTheReader)
{
    ASSERT_NO_FATAL_FAILURE(useCorpus(500, 3));
    std::ifstream in(built + "/vastoria.sgm", std::ios::binary);
    const std::string description((std::istreambuf_iterator<char>(in)), {});
    ASSERT_NE(description.find("<db id=\"HDGINFO\" compression=\"SON\">hdfiles_hdginfo</db>"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(built + "/data/hdfiles_hdginfo.uf7"));

    JQ_CommonRef* record = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBuilt(&record));
    {
        JQDocBase docBase;
        docBase.attach(record);
        // An article's line: its flags, kind 0, its own number as its entry, its data set.
        std::unique_ptr<JQAccessor> table(docBase.makeAccessor("HDFILES:HDGINFO", nullptr));
        ASSERT_NE(table, nullptr);
        std::string together;
        std::vector<int32_t> documents, ends(articles.size());
        for (size_t n = 0; n < articles.size(); ++n) {
            AString line;
            table->getDocField(line, 0, int32_t(n), 0);
            const std::string text(line.text(), line.length());
            EXPECT_EQ(text.find("\t0\t" + std::to_string(n) + "\t"), 16u) << n << " " << text;
            EXPECT_NE(text.find("\tTEXT:0\t"), std::string::npos) << n << " " << text;
            together += text;
            documents.push_back(int32_t(n));
        }
        // Read many at once, as the lists read them, the same lines.
        std::string read;
        table->getDocFieldsOf(0, documents.data(), int32_t(documents.size()), read, ends.data());
        EXPECT_EQ(read, together);
    }
    EXPECT_EQ(JQ_CloseDescFile(&record), 0);
}

// A generated corpus's articles link to none: the classification's theme "Histoire" lists
// every history article and the picture, as the link base's accessor reads them back, so
// that the theme grows with the base.
TEST_F(GeneratedBase, HistoryThemeListsEveryHistoryArticle)
{
    ASSERT_NO_FATAL_FAILURE(useCorpus(500, 3));
    const int32_t a = int32_t(articles.size());
    std::vector<int32_t> want;
    for (int32_t n = 0; n < a; ++n)
        if (articles[size_t(n)].theme == "histoire")
            want.push_back(n);
    ASSERT_GT(want.size(), 10u);
    want.push_back(a + 2);

    JQ_CommonRef* record = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBuilt(&record));
    {
        JQDocBase docBase;
        docBase.attach(record);
        std::unique_ptr<JQAccessor> links(docBase.makeAccessor("LINKS:HDG", nullptr));
        ASSERT_NE(links, nullptr);
        AString text;
        links->getDocField(text, 0, samplebase::historyThemeList(articles.size()), 0);
        // "count:greatest:doc,doc,..."
        const std::string got(text.text(), text.length());
        std::string expected = std::to_string(want.size()) + ":" + std::to_string(want.back()) + ":";
        for (size_t i = 0; i < want.size(); ++i)
            expected += (i ? "," : "") + std::to_string(want[i]);
        EXPECT_EQ(got, expected);
    }
    EXPECT_EQ(JQ_CloseDescFile(&record), 0);
}

// One generated article in kArticlesPerIllustration has an illustration: a picture document
// after the sample's pictures, read through the reader's accessors as the lists read it (its
// row in the document table, its picture and its thumbnail, its place in the media's kind
// lists), and found by the simple search's form by the words of its caption, with the
// articles, so that a search of the base's commonest word lists pictures to show as tiles.
TEST_F(GeneratedBase, IllustrationsAreReadAsPicturesAndFoundByTheSimpleSearch)
{
    // More articles than a catalogue's sub-block holds (193): the thumbnails can then be
    // ranges of the pictures' file.
    ASSERT_NO_FATAL_FAILURE(useCorpus(500, 3));
    const size_t a = articles.size();
    std::vector<samplebase::Picture> pictures, drawn;
    ASSERT_EQ(samplebase::readPictures(sbtest::kSources, &drawn), "");
    ASSERT_EQ(samplebase::readPictures(dir.path() + "/src", &pictures), "");
    ASSERT_EQ(pictures.size(), drawn.size() + a / samplebase::kArticlesPerIllustration);
    // The articles' own words, counted by the articles holding them: the commonest one.
    std::map<std::string, int32_t> holding;
    for (const auto& art : articles) {
        const std::vector<std::string> words = wordsOf(samplebase::plainText(art.text));
        for (const std::string& w : std::set<std::string>(words.begin(), words.end()))
            holding[w] += w.size() >= 5;
    }
    const auto commonest = std::max_element(holding.begin(), holding.end(), [](const auto& x, const auto& y) {
        return x.second < y.second || (x.second == y.second && x.first < y.first);
    });
    std::vector<samplebase::Article> captions;
    std::set<int32_t> illustrations;
    for (size_t k = drawn.size(); k < pictures.size(); ++k) {
        const samplebase::Picture& p = pictures[k];
        SCOPED_TRACE(p.legend);
        EXPECT_EQ(p.article, int32_t(k - drawn.size() + 1) * samplebase::kArticlesPerIllustration);
        EXPECT_EQ(p.legend.rfind(articles[size_t(p.article - 1)].title + " : ", 0), 0u);
        const std::vector<std::string> words = wordsOf(p.legend);
        EXPECT_NE(std::find(words.begin(), words.end(), commonest->first), words.end());
        captions.push_back({p.number, "", "", "", p.legend, ""});
        illustrations.insert(int32_t(a + k));
    }
    ASSERT_FALSE(illustrations.empty());
    // The figures' data set and the thumbnails read the main base's pictures: no copy of
    // them, but for the maps' documents after them, the first picture first, which the map's
    // thumbnail reads too.
    EXPECT_TRUE(std::filesystem::exists(built + "/data/images.fmt"));
    EXPECT_FALSE(std::filesystem::exists(built + "/data/fig_doc.fmt"));
    EXPECT_FALSE(std::filesystem::exists(built + "/data/glb_docvig.fmt"));
    // The sample's pictures of few colours are stored run-length coded.
    std::vector<std::string> bitmaps, drawnBitmaps;
    uintmax_t stored = 0;
    for (const samplebase::Picture& p : pictures) {
        drawnBitmaps.emplace_back();
        ASSERT_EQ(samplebase::drawPicture(p, dir.file("picture.tmp"), &drawnBitmaps.back()), "");
        bitmaps.push_back(samplebase::runLengthCoded(drawnBitmaps.back()));
        stored += bitmaps.back().size();
    }
    EXPECT_LT(stored * 2, std::accumulate(drawnBitmaps.begin(), drawnBitmaps.end(), size_t(0),
                                          [](size_t n, const std::string& b) { return n + b.size(); }));
    uintmax_t maps = 0;
    for (const std::string& map : samplebase::mapDocuments(bitmaps[0]))
        maps += map.size();
    EXPECT_EQ(std::filesystem::file_size(built + "/data/images.fmt"), stored + maps);

    JQ_CommonRef* record = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBuilt(&record));
    {
        JQDocBase docBase;
        docBase.attach(record);
        std::unique_ptr<JQAccessor> table(docBase.makeAccessor("HDFILES:HDGLIB,HDFILES:ICONTYPE", nullptr));
        std::unique_ptr<JQAccessor> figures(docBase.makeAccessor("FIG:DOC,FIG:TITLE", nullptr));
        std::unique_ptr<JQAccessor> glb(docBase.makeAccessor("GLB:DOCVIG,GLB:HDGVECT", nullptr));
        ASSERT_TRUE(table && figures && glb);
        // The kind lists: "count:greatest:doc,doc,..."; 2 every medium, 3 the figures.
        for (int32_t kind : {2, 3}) {
            AString text;
            glb->getDocField(text, 1, kind, 0);
            std::set<int32_t> members;
            const std::string line(text.text(), text.length());
            std::istringstream items(line.substr(line.find(':', line.find(':') + 1) + 1));
            for (std::string item; std::getline(items, item, ',');)
                members.insert(std::stoi(item));
            EXPECT_TRUE(
                std::includes(members.begin(), members.end(), illustrations.begin(), illustrations.end()))
                << kind << ": " << line;
        }
        // The sample's pictures stand at their own numbers too, which its texts name, and the
        // map's thumbnail is the first picture; each shown as convert drew it.
        const bool outsideReader = vqtest::missingTool({"convert"}).empty();
        vqtest::TempDir scratch;
        for (size_t k = 0; k < drawn.size(); ++k) {
            ADataFileSpec named, own;
            glb->getDocFile(named, 0, int32_t(k), 0);
            glb->getDocFile(own, 0, int32_t(a + k), 0);
            EXPECT_EQ(sbtest::bytesOf(named), bitmaps[k]) << k;
            EXPECT_EQ(sbtest::bytesOf(own), bitmaps[k]) << k;
            if (outsideReader)
                EXPECT_TRUE(sbtest::pixelsShown(named, scratch) ==
                            sbtest::pixelsOfFile(drawnBitmaps[k], scratch))
                    << k;
        }
        ADataFileSpec map;
        glb->getDocFile(map, 0, int32_t(a + pictures.size()), 0);
        EXPECT_EQ(sbtest::bytesOf(map), bitmaps[0]);
        for (size_t k = drawn.size(); k < pictures.size(); ++k) {
            const auto doc = int32_t(a + k);
            SCOPED_TRACE(doc);
            try {
                AString line, icon;
                table->getDocField(line, 0, doc, 0);
                table->getDocField(icon, 1, doc, 0);
                EXPECT_EQ(std::string(line.text(), line.length()),
                          samplebase::documentLine(doc, 5, pictures[k].legend));
                EXPECT_EQ(icon.length(), 5u) << "a picture's type";
                ADataFileSpec picture, thumbnail;
                figures->getDocFile(picture, 0, int32_t(k), 0);
                glb->getDocFile(thumbnail, 0, doc, 0);
                const std::string bytes = sbtest::bytesOf(picture);
                EXPECT_EQ(bytes, samplebase::illustrationBitmap(pictures[k]));
                EXPECT_EQ(sbtest::bytesOf(thumbnail), bytes);
                // Stored small, and shown as its 24-bit bitmap shows in ImageMagick, as the
                // media window and as a tile.
                EXPECT_EQ(bytes.substr(0, 2), "JQ");
                EXPECT_LT(bytes.size(), 1000u);
                if (outsideReader) {
                    const std::string expected = sbtest::pixelsOfFile(
                        samplebase::bitmapFile(pictures[k].width, pictures[k].height,
                                               samplebase::illustrationScene(pictures[k])),
                        scratch);
                    EXPECT_EQ(expected.size(), size_t(3 * pictures[k].width * pictures[k].height));
                    EXPECT_TRUE(sbtest::pixelsShown(picture, scratch) == expected);
                    EXPECT_TRUE(sbtest::pixelsShown(thumbnail, scratch) == expected);
                }
                // The entry of the same number among the articles is no copy of it: no text
                // names an illustration.
                ADataFileSpec named;
                glb->getDocFile(named, 0, int32_t(k), 0);
                EXPECT_EQ(sbtest::bytesOf(named), "");
                AString title;
                figures->getDocField(title, 1, int32_t(k), 0);
                EXPECT_EQ(std::string(title.text(), title.length()), pictures[k].legend);
            } catch (const AError& e) {
                ADD_FAILURE() << "raised " << e.className() << " " << e.fLine;
            }
        }
    }

    // The simple search's form: the texts and the media's titles in each half, joined.
    const std::set<std::string> headwords = thesaurusHeadwords();
    std::vector<std::string> table = {commonest->first};
    for (const auto& c : captions)
        for (const std::string& w : wordsOf(c.title))
            if (w.size() >= 5 && table.size() < 12 &&
                std::all_of(w.begin(), w.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
                table.push_back(w);
    // And words of the texts that no caption holds.
    for (const auto& [w, n] : holding)
        if (n > 0 && n < 4 && table.size() < 20 && sbtest::docsWithWord(captions, w, true).empty() &&
            std::all_of(w.begin(), w.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
            table.push_back(w);
    JQ_BaseRef* opened = nullptr;
    ASSERT_EQ(JQ_OpenBase(record, "GLB", &opened), 0) << JQ_LastErrorText;
    JQ_QueryRef* q = nullptr;
    ASSERT_EQ(JQ_OpenQuery(opened, "SEARCH", &q, nullptr), 0);
    uint16_t requests = 0;
    JQ_GetQueryRequestCount(q, &requests);
    ASSERT_EQ(requests, 4);
    size_t pictured = 0;
    for (const std::string& w : table) {
        std::string upper = w;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (headwords.count(upper))
            continue;
        std::set<int32_t> want = sbtest::docsWithWord(articles, w, false);
        for (int32_t k : sbtest::docsWithWord(captions, w, true))
            want.insert(int32_t(a + drawn.size()) + k);
        pictured += want.size() > 0 && *want.rbegin() >= int32_t(a);
        // Each half alone, as the simple search fills one of them.
        for (int16_t first : {1, 3}) {
            SCOPED_TRACE(w + " from request " + std::to_string(first));
            for (int16_t n = 1; n <= 4; ++n)
                ASSERT_EQ(JQ_SetRequest(q, n, 0, 0, n == first || n == first + 1 ? w.c_str() : "", 0), 0);
            ASSERT_EQ(JQ_SetRequestGroup(q, first, int16_t(first + 1), 1), 0);
            ASSERT_EQ(JQ_RunQuery(q, 0, nullptr, 1), 0);
            std::set<int32_t> got;
            ASSERT_NO_FATAL_FAILURE(found(q, &got));
            EXPECT_EQ(got, want);
        }
    }
    EXPECT_GT(pictured, 1u) << "words of the captions are among those searched";
    EXPECT_EQ(JQ_CloseQuery(&q), 0);
    EXPECT_EQ(JQ_CloseBase(opened), 0);
    EXPECT_EQ(JQ_CloseDescFile(&record), 0);
}

// The A-to-Z index of a few hundred generated titles, whose headings fill several blocks
// of their file and sub-blocks of its catalogue: for every letter, the first letters of
// titles throughout the list (those with accents and articles as they are written), nothing
// and a text past the last title, the rows read through the kept headings are those read
// straight from the heading file, and the titles the sources file under the text.
TEST_F(GeneratedBase, TheAlphabeticalIndexListsTheTitlesFiledUnderTheTypedText)
{
    ASSERT_NO_FATAL_FAILURE(useCorpus(500, 3));
    std::set<std::string> typed = {"", "ZZZZZ"};
    for (char c = 'a'; c <= 'z'; ++c)
        typed.insert(std::string(1, c));
    size_t folded = 0;
    for (size_t n = 0; n < articles.size(); n += 7) {
        const std::string& title = articles[n].title;
        typed.insert(title.substr(0, 3));
        // Typed as written from where the title is filed: "Nil" for "Le Nil".
        const std::string key = samplebase::alphabeticalKey(title);
        if (key != samplebase::capitals(title) && folded++ < 20)
            typed.insert(title.substr(title.size() - key.size(), 3));
    }
    EXPECT_GT(folded, 0u) << "no title with an accent or an article";
    JQ_CommonRef* record = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBuilt(&record));
    {
        JQDocBase docBase;
        docBase.attach(record);
        JQAbpBase az(&docBase, "IDXAZ");
        for (const std::string& text : typed) {
            SCOPED_TRACE(text);
            sbtest::AzRows rows;
            ASSERT_NO_FATAL_FAILURE(sbtest::azRows(az, built, text, &rows));
            EXPECT_EQ(rows.kept, rows.direct);
            std::vector<std::string> titles;
            for (const std::string& h : rows.kept)
                titles.push_back(sbtest::titleOf(h));
            EXPECT_EQ(titles, sbtest::titlesFiledUnder(articles, text));
            if (text.empty())
                EXPECT_EQ(titles.size(), size_t(az.getDocCount()));
            if (text == "ZZZZZ")
                EXPECT_TRUE(titles.empty());
        }
    }
    EXPECT_EQ(JQ_CloseDescFile(&record), 0);
}

// Headwords folded alike ("cote", "cot\xE9", "c\xF4te") each keep a row of the dictionary's
// word list, next to each other in the order of their spelling, and the text typed in
// any of its forms finds the first.
TEST_F(GeneratedBase, DictionaryWordsFoldedAlikeEachKeepTheirRow)
{
    docs = vqindex::articleCorpus(list, 60, 5);
    const std::string sources = dir.path() + "/src";
    ASSERT_EQ(samplebase::writeCorpusSources(sbtest::kSources, sources, docs), "");
    const std::vector<std::string> alike = {"cote", "cot\xE9", "c\xF4te"};
    {
        std::ofstream dictionary(sources + "/dictionnaire.txt", std::ios::binary | std::ios::app);
        for (const std::string& word : alike)
            dictionary << word << "\t<TITRE>" << word
                       << "</TITRE><DL>D\xE9"
                          "finition.</DL>\n";
    }
    std::set<std::string> headwords;
    {
        std::ifstream dictionary(sources + "/dictionnaire.txt", std::ios::binary);
        for (std::string line; std::getline(dictionary, line);)
            if (line.find('\t') != std::string::npos && line.find('\t') > 0)
                headwords.insert(line.substr(0, line.find('\t')));
    }
    ASSERT_EQ(samplebase::buildSampleBase(sources, built), "");
    readKeyedBase("DICO", [&](JQAbpBase& words) {
        EXPECT_EQ(words.getDocCount(), int32_t(headwords.size())) << "a row for every headword";
        for (const char* typed : {"cote", "COTE", "C\xF4te", "cot\xE9"}) {
            SCOPED_TRACE(typed);
            const int32_t first = words.find(typed, nullptr);
            ASSERT_GE(first, 0);
            std::vector<std::string> rows;
            for (int32_t n = first; n < first + 3 && n < words.getDocCount(); ++n) {
                AString heading;
                words.getDocText(heading, n);
                rows.push_back(heading.text());
            }
            EXPECT_EQ(rows, (std::vector<std::string>{"cote#cote", "cot\xE9#cot\xE9", "c\xF4te#c\xF4te"}));
        }
    });
}

// Articles that share a title (generated titles repeat in a large corpus), three of one
// and two of another: each has its own row of the A-to-Z index, next to the others, and
// the text typed finds the first of them.
TEST_F(GeneratedBase, ArticlesSharingATitleEachKeepTheirRowInTheAlphabeticalIndex)
{
    docs = vqindex::articleCorpus(list, 60, 5);
    ASSERT_GT(docs.size(), 30u);
    docs[12].fields = docs[4].fields;
    docs[29].fields = docs[4].fields;
    docs[20].fields = docs[7].fields;
    ASSERT_EQ(buildCorpus(docs, dir.path(), &articles), "");
    ASSERT_EQ(articles[4].title, articles[29].title);
    readKeyedBase("IDXAZ", [&](JQAbpBase& az) {
        EXPECT_EQ(az.getDocCount(), int32_t(articles.size())) << "a row for every article";
        for (const auto& [shared, documents] :
             {std::pair{articles[4].title, std::vector<int32_t>{4, 12, 29}}, {articles[7].title, {7, 20}}}) {
            SCOPED_TRACE(shared);
            sbtest::AzRows rows;
            ASSERT_NO_FATAL_FAILURE(sbtest::azRows(az, built, shared, &rows));
            EXPECT_EQ(rows.kept, rows.direct);
            std::vector<int32_t> found;
            for (const std::string& heading : rows.kept)
                if (sbtest::titleOf(heading) == shared)
                    found.push_back(int32_t(std::strtol(heading.c_str(), nullptr, 10)));
            EXPECT_EQ(found, documents);
            ASSERT_FALSE(rows.kept.empty());
            EXPECT_EQ(sbtest::titleOf(rows.kept.front()), shared) << "the typed title finds its first row";
            std::vector<std::string> titles;
            for (const std::string& h : rows.kept)
                titles.push_back(sbtest::titleOf(h));
            EXPECT_EQ(titles, sbtest::titlesFiledUnder(articles, shared));
        }
    });
}

} // namespace
