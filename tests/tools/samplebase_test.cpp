// The sample base as the builder writes it, read back through the system's own readers:
// the description loader, the catalogues, the index bases, the engine, the stop words,
// the thesaurus and the compiled filter; answers are checked against the sources.
#include "tools/samplebase_support.h"

#include "base/codecs/codec.h"
#include "base/containers/assoc.h"
#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/text/textfilter.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gparser.h"
#include "document/model/gstyles.h"
#include "framework/fw_support.h"
#include "platform/kernel/paths.h"
#include "search/engine/abpcore.h"
#include "search/engine/cat.h"
#include "search/engine/engine.h"
#include "search/engine/thes.h"
#include "search/filters/rkfilter.h"
#include "search/filters/stopword.h"
#include "search/queries/oper.h"
#include "search/queries/quest.h"
#include "search/results/lo.h"
#include "support/capture.h"
#include "support/command_output.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"
#include "tools/encoders/encoders.h"
#include "tools/vqindex/filterwriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string linuxOf(const JQF_FileSpec& spec)
{
    std::string out;
    EXPECT_NE(spec.fPath.fPath, nullptr);
    if (spec.fPath.fPath) {
        EXPECT_TRUE(VqLinuxPathOf(spec.fPath.fPath, &out)) << spec.fPath.fPath;
    }
    return out;
}

// The marks of the articles' links to the sound, the movie, the video and the lighthouse.
bool isMediaLinkMark(const std::string& link)
{
    for (const char* mark : {samplebase::kSoundLinkMark, samplebase::kCranesLinkMark,
                             samplebase::kArianeLinkMark, samplebase::kLighthouseLinkMark})
        if (link == mark)
            return true;
    // A picture's link: the mark, its entry and "@".
    const std::string picture = samplebase::kPictureLinkMark;
    return link.size() > picture.size() + 1 && link.compare(0, picture.size(), picture) == 0 &&
           link.back() == '@' && link.find_first_not_of("0123456789", picture.size()) == link.size() - 1;
}

} // namespace

using namespace sbtest;

namespace {

TEST_F(SampleBaseTest, SourcesAreACompleteSmallEncyclopedia)
{
    ASSERT_GE(articles.size(), 20u);
    std::set<std::string> themes;
    std::set<int32_t> numbers;
    for (auto& a : articles) {
        themes.insert(a.theme);
        numbers.insert(a.number);
        EXPECT_FALSE(a.title.empty());
        EXPECT_EQ(a.text.find('\n'), a.text.find("\r\n") + 1) << a.number << ": lines end in CR LF";
    }
    EXPECT_EQ(themes,
              (std::set<std::string>{"arts", "biographies", "g\xE9ographie", "histoire", "sciences"}));
    // Every link leads to an article of the list, to one of the two authors ("A:n") or to
    // the sound, whose number the builder fills in.
    for (auto& a : articles)
        for (size_t at = a.text.find("{r"); at != std::string::npos; at = a.text.find("{r", at + 1)) {
            size_t hash = a.text.find('#', at), close = a.text.find('}', at);
            ASSERT_TRUE(hash < close && close != std::string::npos) << a.number;
            const std::string target = a.text.substr(hash + 1, close - hash - 1);
            if (target.rfind("A:", 0) == 0)
                EXPECT_TRUE(target == "A:0" || target == "A:1") << a.number << " -> " << target;
            else if (target.rfind("S:", 0) == 0 || target.rfind("G:", 0) == 0)
                EXPECT_TRUE(isMediaLinkMark(target)) << a.number << " -> " << target;
            else
                EXPECT_TRUE(numbers.count(std::stoi(target))) << a.number << " -> " << target;
        }
    EXPECT_EQ(samplebase::plainText("/CTitre/A\r\nUn {rlien#12} ici./$Fin"), "Titre\nUn lien ici.\nFin");
}

// Damaged sources end the build with the reason, never a fault or a half-written base.
TEST(SampleBaseSources, DamagedSourcesGiveAClearError)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    namespace fs = std::filesystem;
    struct Case
    {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* reason;
    } cases[] = {
        {"no list", [](const std::string& d) { fs::remove(d + "/articles.lst"); }, "cannot read"},
        {"a short line",
         [](const std::string& d) { std::ofstream(d + "/articles.lst", std::ios::app) << "99|x\r\n"; },
         "bad article line"},
        {"a missing text", [](const std::string& d) { fs::remove(d + "/articles/0003.txt"); }, "0003.txt"},
        {"an unknown relation",
         [](const std::string& d) { std::ofstream(d + "/res/thesaurus.txt", std::ios::app) << "A|XX|b\r\n"; },
         "bad thesaurus line"},
        {"a filter byte out of range",
         [](const std::string& d) { std::ofstream(d + "/res/texte.txt", std::ios::app) << "300 1\r\n"; },
         "bad filter line"},
        {"no description", [](const std::string& d) { fs::remove(d + "/vastoria.sgm"); }, "description"},
        {"no substitute texts", [](const std::string& d) { fs::remove(d + "/res/substituts.txt"); },
         "substitute texts"},
        {"a picture of no size",
         [](const std::string& d) {
             std::ofstream(d + "/images.lst", std::ios::app) << "9|0|10|x|-fill;red\r\n";
         },
         "bad picture size"},
        {"a drawing convert refuses",
         [](const std::string& d) {
             std::ofstream(d + "/images.lst", std::ios::app) << "9|10|10|x|-nonesuch\r\n";
         },
         "cannot draw picture 9"},
    };
    int k = 0;
    for (const Case& c : cases) {
        std::string src = dir.path() + "/src" + std::to_string(++k),
                    out = dir.path() + "/out" + std::to_string(k);
        fs::copy(kSources, src, fs::copy_options::recursive);
        c.damage(src);
        std::string error = samplebase::buildSampleBase(src, out);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(fs::exists(out + "/vastoria.sgm")) << c.name;
    }
}

// A line of the articles' markup cut into fragments by the reader's own fragment parser.
class ParsedLine
{
public:
    explicit ParsedLine(const std::string& line) : fParser(new AFragParser('/'))
    {
        ARefCounted::addRef(fParser);
        fSegment = new ASegment(nullptr, ARange{0, int32_t(line.size())},
                                AString(line.data(), uint32_t(line.size())));
        fSegment->fFragment = fParser->makeFragments(fSegment);
    }
    ~ParsedLine()
    {
        delete fSegment;
        ARefCounted::release(fParser);
    }
    ParsedLine(const ParsedLine&) = delete;
    ParsedLine& operator=(const ParsedLine&) = delete;
    AFragment* first() const { return fSegment->fFragment; }

private:
    AFragParser* fParser;
    ASegment* fSegment = nullptr;
};

// The articles through the reader's own fragment parser, a line a paragraph: titles in
// their style, and links whose targets are articles of the list.
TEST_F(SampleBaseTest, ArticlesParseIntoStyledTextAndLinks)
{
    std::set<std::string> numbers;
    for (auto& a : articles)
        numbers.insert(std::to_string(a.number));
    int links = 0;
    for (auto& a : articles) {
        std::istringstream lines(a.text);
        bool first = true;
        for (std::string line; std::getline(lines, line); first = false) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const ParsedLine parsed(line);
            std::string titleText;
            for (AFragment* f = parsed.first(); f; f = f->fNext) {
                auto* text = dynamic_cast<ATextFragment*>(f);
                // A picture may be a link of its own (one that opens in the media window).
                if (!text && !(dynamic_cast<APictureFragment*>(f) && f->linkKind() == 3))
                    continue;
                AString shown;
                f->displayText(shown);
                if (f->linkKind() == 3) {
                    AString target;
                    f->linkText(target);
                    const std::string link = target.text();
                    EXPECT_TRUE(numbers.count(link) || link == "A:0" || link == "A:1" ||
                                isMediaLinkMark(link))
                        << a.number << " -> " << link;
                    ++links;
                } else if (first && text && text->fStyle == 2) {
                    titleText += shown.text();
                }
            }
            if (first) {
                EXPECT_EQ(titleText.rfind(a.title, 0), 0u) << a.number << ": " << titleText;
            }
        }
    }
    int written = 0;
    for (auto& a : articles)
        for (size_t at = a.text.find("{r"); at != std::string::npos; at = a.text.find("{r", at + 1))
            ++written;
    EXPECT_GE(written, 15);
    EXPECT_EQ(links, written) << "a link fragment for every link group";
}

// The country statistics' table cells through the reader's own fragment parser: each shows
// its text as written, escapes taken off; a slash of a unit ("hab./km") read as a style code
// would drop the letter after it.
TEST(SampleBaseSources, StatisticsTableCellsShowTheirTextAsWritten)
{
    int cells = 0;
    for (const std::string& doc : samplebase::pxrDocuments()) {
        for (size_t bar = doc.find('|'); bar != std::string::npos; bar = doc.find('|', bar + 1)) {
            // The cell's text runs to the next unescaped '#' or ']'.
            std::string written, expected;
            size_t at = bar + 1;
            for (; at < doc.size() && doc[at] != '#' && doc[at] != ']'; ++at) {
                written += doc[at];
                if (doc[at] == '\\' && at + 1 < doc.size())
                    written += doc[++at];
                expected += doc[at];
            }
            const ParsedLine parsed(written);
            std::string shown;
            for (AFragment* f = parsed.first(); f; f = f->fNext)
                if (dynamic_cast<ATextFragment*>(f)) {
                    AString text;
                    f->displayText(text);
                    shown += text.text();
                }
            EXPECT_EQ(shown, expected) << written;
            ++cells;
        }
    }
    EXPECT_GE(cells, 20);
}

TEST_F(SampleBaseTest, DescriptionAndTwinCompileWithEveryFileInPlace)
{
    for (const char* name : {"vastoria.sgm", "vastoria.gen"}) {
        SCOPED_TRACE(name);
        load(name);
        EXPECT_STREQ(entry<char>(record->userStrings, "TITRE"), "Vastoria, \xE9"
                                                                "dition d'exemple");
        for (const char* id : {"ART", "TIT"}) {
            auto* data = entry<JQ_DataRef>(base->dataBases, id);
            ASSERT_NE(data, nullptr) << id;
            for (const JQF_FileSpec* spec : {&data->files[0].data, &data->files[0].catalog})
                EXPECT_TRUE(std::filesystem::exists(linuxOf(*spec))) << id << " " << spec->fPath.fPath;
            // The articles are compressed: their second catalogue gives the stored ranges.
            EXPECT_EQ(data->files[0].compression, std::string(id) == "ART" ? 2 : 0) << id;
            EXPECT_EQ(std::filesystem::exists(linuxOf(data->files[0].catalog2)),
                      data->files[0].compression != 0)
                << id;
        }
        for (const char* id : {"TEXTE", "TITRES", "THEMES", "LIEUX"}) {
            auto* index = entry<JQ_IndexRef>(base->indexes, id);
            ASSERT_NE(index, nullptr) << id;
            std::string path = linuxOf(index->files[0].spec);
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            AbpBase abp{};
            ASSERT_EQ(AbpOpen(index->files[0].spec.fPath.fPath, &abp, 1, index->files[0].prox != 0), 0) << id;
            AbpClose(&abp);
        }
        for (const char* id : {"SIMPLE", "AVANCEE"}) {
            auto* form = entry<JQ_FormRef>(base->forms, id);
            ASSERT_NE(form, nullptr) << id;
            ASSERT_NE(form->stp, nullptr);
            EXPECT_TRUE(std::filesystem::exists(linuxOf(*form->stp))) << id;
            ASSERT_NE(form->thes, nullptr);
            EXPECT_TRUE(std::filesystem::exists(linuxOf(form->thes->file.spec))) << id;
        }
        ASSERT_NE(base->supports, nullptr);
        EXPECT_EQ(base->supports[0].firstdoc, 0);
        EXPECT_EQ(base->supports[0].end, int32_t(articles.size()))
            << "the documents run from 0 to the last article";
        JQ_BaseRef* opened = nullptr;
        EXPECT_EQ(JQ_OpenBase(record, "VQ", &opened), 0);
        EXPECT_EQ(JQ_CloseBase(opened), 0);
        EXPECT_EQ(JQ_CloseDescFile(&record), 0);
    }
}

TEST_F(SampleBaseTest, CataloguesGiveBackEveryArticleAndTitle)
{
    load("vastoria.sgm");
    // The builder gives the sound's links their document's number.
    std::vector<samplebase::Picture> pictures;
    ASSERT_EQ(samplebase::readPictures(kSources, &pictures), "");
    const int32_t sound = samplebase::soundDocument(articles.size(), pictures.size());
    for (const char* id : {"ART", "TIT"}) {
        JQ_DbFile& db = entry<JQ_DataRef>(base->dataBases, id)->files[0];
        std::string bytes;
        {
            std::ifstream in(linuxOf(db.data), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // A compressed document is its stored range (second catalogue) through the reader's
        // decoder, as long as the first catalogue says.
        const bool packed = db.compression != 0;
        Catalogue cat{}, stored{};
        ASSERT_EQ(catOpenRead(&cat, &db.catalog, "rb"), 0) << id;
        ASSERT_EQ(cat.docCount, articles.size());
        if (packed) {
            ASSERT_EQ(catOpenRead(&stored, &db.catalog2, "rb"), 0) << id;
            ASSERT_EQ(stored.docCount, articles.size());
        }
        for (size_t n = 0; n < articles.size(); ++n) {
            int32_t start = 0, length = 0;
            ASSERT_EQ(catGetEntry(&cat, int32_t(n), &start, &length), 0);
            // The first catalogue's ranges are the plain text's, not the file's.
            std::string text = packed ? std::string() : bytes.substr(size_t(start), size_t(length));
            if (packed) {
                int32_t at = 0, size = 0;
                ASSERT_EQ(catGetEntry(&stored, int32_t(n), &at, &size), 0);
                ASSERT_LE(size_t(at) + size_t(size), bytes.size());
                CodecContext codec{};
                codecSetMethod(&codec, uint8_t(db.compression));
                text.assign(size_t(length), '\0');
                int32_t count = length;
                ASSERT_EQ(codecDecodeMemory(&codec, bytes.data() + at, size, text.data(), &count, length, 0),
                          CODEC_DONE)
                    << n;
                EXPECT_EQ(count, length);
            }
            EXPECT_EQ(text, id[0] == 'A' ? samplebase::withMediaLinks(
                                               samplebase::withSoundLinks(articles[n].text, sound),
                                               articles.size(), pictures.size())
                                         : articles[n].title)
                << id << " " << n;
        }
        EXPECT_EQ(catClose(&cat), 0);
        if (packed) {
            EXPECT_EQ(catClose(&stored), 0);
        }
    }
    CharFilter* filter = loadCompiledFilter(&entry<JQ_FilterRef>(record->resources->filters, "TEXTE")->spec);
    ASSERT_NE(filter, nullptr);
    char text[] = "a\xA0"
                  "b";
    filterBufferInPlace(text, filter);
    EXPECT_STREQ(text, "a b");
    releaseFilter(filter);
}

// The description's names looked up the one way every caller uses: paths and filters of
// the resources, data entries and open data bases of a base, each against what the
// description holds.
TEST_F(SampleBaseTest, NamesOfTheDescriptionAreLookedUpByName)
{
    ASSERT_NO_FATAL_FAILURE(openDocBase());
    auto* texte = entry<JQ_FilterRef>(record->resources->filters, "TEXTE");
    ASSERT_NE(texte, nullptr);
    JQF_FileSpec spec{};
    ASSERT_EQ(JQ_FindPathByName(record, "TEXTE", &spec), 0);
    EXPECT_STREQ(spec.fPath.fPath, texte->spec.fPath.fPath);
    JQF_FreeFileSpec(&spec);
    char path[260];
    ASSERT_EQ(JQ_CopyEntryPath(&texte->spec, path), 0);
    EXPECT_STREQ(path, texte->spec.fPath.fPath);
    CharFilter* filter = nullptr;
    ASSERT_EQ(JQ_GetFilterByName(record, "TEXTE", &filter), 0);
    EXPECT_EQ(filter, texte->filter) << "loaded once and kept in the entry";
    char text[] = "a\xA0"
                  "b";
    filterBufferInPlace(text, filter);
    EXPECT_STREQ(text, "a b");
    struct Miss
    {
        JQ_CommonRef* record;
        const char* name;
        int32_t code;
    } misses[] = {
        {record, "NOPE", kJqNoSuchPath}, {nullptr, "TEXTE", kJqNoTable}, {record, nullptr, kJqNoSuchPath}};
    for (const Miss& m : misses) {
        EXPECT_EQ(JQ_FindPathByName(m.record, m.name, &spec), m.code);
        EXPECT_EQ(JQ_GetFilterByName(m.record, m.name, &filter), m.code);
        EXPECT_EQ(filter, nullptr);
    }

    EXPECT_STREQ(JQ_GetMainDataName(base), "TIT");
    auto* art = entry<JQ_DataRef>(base->dataBases, "ART");
    JQ_DbFile* db = nullptr;
    ASSERT_EQ(JQ_FindDbEntry(base, "ART", 0, &db), 0);
    EXPECT_EQ(db, &art->files[0]);
    EXPECT_EQ(JQ_FindDbEntry(base, "ART", 1, &db), kJqSupportIndex) << "one support";
    EXPECT_EQ(JQ_FindDbEntry(base, "NOPE", 0, &db), kJqNoSuchData);

    JQ_OpenDataBase* open = nullptr;
    EXPECT_EQ(JQ_FindOpenBase(base, "ART", &open), kJqNoSuchData) << "not open yet";
    ASSERT_EQ(JQ_GetOpenBase(base, "ART", &open), 0);
    JQ_OpenDataBase* found = nullptr;
    ASSERT_EQ(JQ_FindOpenBase(base, "ART", &found), 0);
    EXPECT_EQ(found, open);
    EXPECT_EQ(found->useCount, 1) << "a lookup takes no use";
    JQ_OpenSupport* support = nullptr;
    ASSERT_EQ(JQ_FindOpenSupport(base, "ART", 0, &support), 0);
    EXPECT_EQ(support, &open->supports[0]);
    EXPECT_EQ(JQ_FindOpenSupport(base, "TIT", 0, &support), kJqNoSuchData);
    EXPECT_EQ(JQ_FindOpenSupport(base, "ART", 3, &support), kJqSupportIndex);
    ASSERT_EQ(JQ_GetBaseFilter(open, &filter), 0);
    EXPECT_EQ(filter, texte->filter) << "the data's filter is the named entry's";

    ASSERT_EQ(JQ_GetDataFilePath(open, 0, path), 0);
    EXPECT_STREQ(path, art->files[0].data.fPath.fPath);
    EXPECT_EQ(JQ_GetDataFilePath(open, 1, path), kJqSupportIndex);
    EXPECT_STREQ(path, "");
    ASSERT_EQ(JQ_GetDataFileSpec(open, 0, &spec), 0);
    EXPECT_STREQ(spec.fPath.fPath, art->files[0].data.fPath.fPath);
    EXPECT_EQ(spec.fFlags & JQF_FLAG_SCRAMBLED, 0);
    JQF_FreeFileSpec(&spec);
    JQ_BaseRef* owner = nullptr;
    ASSERT_EQ(JQ_GetBaseRecord(open, &owner), 0);
    EXPECT_EQ(owner, base);
    EXPECT_EQ(JQ_GetBaseRecord(nullptr, &owner), kJqNoOpenBase);
    EXPECT_EQ(JQ_CloseBase(&open), 0);
    EXPECT_EQ(JQ_FindOpenBase(base, "ART", &found), kJqNoSuchData) << "the last close unregisters it";

    // The document base object answers through the same lookups.
    AFileSpec file;
    docBase.getPath(file, "TEXTE");
    EXPECT_STREQ(file.fFileSpec.fPath.fPath, texte->spec.fPath.fPath);
    ATextFilter compiled;
    docBase.getFilter(compiled, "TEXTE");
    EXPECT_EQ(compiled.compiledFilter(), texte->filter);
    EXPECT_THROW(docBase.getPath(file, "NOPE"), AError);
    EXPECT_THROW(docBase.getFilter(compiled, "NOPE"), AError);
    AString key;
    EXPECT_STREQ(docBase.keyText(key, "TITRE").text(), "TITRE");
    EXPECT_STRNE(docBase.userString(key, "TITRE").text(), "TITRE");
}

TEST_F(SampleBaseTest, TheEngineAnswersFromTheTextIndexAsTheSourcesSay)
{
    load("vastoria.sgm");
    MirIndex indexes[2] = {};
    const char* ids[2] = {"TEXTE", "TITRES"};
    for (int i = 0; i < 2; ++i) {
        JQ_FileInfo& file = entry<JQ_IndexRef>(base->indexes, ids[i])->files[0];
        indexes[i].positionLevels = 7;
        indexes[i].occurrencesWanted = 1;
        std::snprintf(indexes[i].path, sizeof indexes[i].path, "%s", file.spec.fPath.fPath);
        AbpSetDocWidth(&indexes[i].base, uint32_t(file.nbdoc));
    }
    MirIndexRef list0[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}}, list1[2] = {{1, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[3] = {list0, list1, nullptr};
    int8_t pairs[5] = {0, 0, 1, 1, -1};
    ASSERT_EQ(QStackInit(indexes, 2, pairs, lists, nullptr, int32_t(articles.size())), 0);
    LoSetCodeWidth(0x7FFFFFFF);
    ASSERT_EQ(OpenIndexBase(&indexes[0]), 0);
    ASSERT_EQ(OpenIndexBase(&indexes[1]), 0);
    std::string keyTable = linuxOf(*entry<JQF_FileSpec>(record->resources->filterTables, "CLES"));
    ASSERT_EQ(LoadWordTables(vqtest::windowsPath(keyTable).c_str(), nullptr, nullptr), 0);

    auto ask = [&](const std::vector<std::pair<std::string, int>>& terms, const char* op) {
        QStackClear();
        EXPECT_EQ(QuestCreate(), 0);
        for (size_t i = 0; i < terms.size(); ++i) {
            if (i)
                QuestAddOperator(op, 0, 0);
            char word[64];
            std::snprintf(word, sizeof word, "%s", terms[i].first.c_str());
            EXPECT_EQ(QuestAddTerm(word, terms[i].second, 1, nullptr), 0);
        }
        int32_t code = QuestParse(nullptr, nullptr);
        QuestFree();
        int32_t list = -1;
        if (code == 0)
            code = EvalQuest(&list, 0, nullptr);
        std::set<int32_t> docs;
        if (list >= 0) {
            int32_t count = 0, doc = -1, third = 0, fourth = 0;
            EXPECT_EQ(LoOpen(list), 0);
            for (int32_t c = LoFirst(list, &count, &doc, &third, &fourth); c == 0 && doc != -1;
                 c = LoNext(list, &doc, &third, &fourth))
                docs.insert(doc);
            LoClose(list);
        }
        return docs;
    };
    // Keys are stored through the key table: capitals without accents.
    struct Case
    {
        std::string key, source;
        int criterion;
    } cases[] = {
        {"SEINE", "Seine", 1},
        {"GRAVITATION", "gravitation", 1},
        {"1869", "1869", 1},
        {"PARIS", "Paris", 1},
        {"CHARLEMAGNE", "Charlemagne", 2},
        {"CURIE", "Curie", 2},
        {"RADIOACTIVITE", "radioactivit\xE9", 1},
    };
    for (const Case& c : cases) {
        std::set<int32_t> want = docsWithWord(articles, c.source, c.criterion == 2);
        EXPECT_FALSE(want.empty()) << c.key;
        EXPECT_EQ(ask({{c.key, c.criterion}}, nullptr), want) << c.key;
    }
    std::set<int32_t> seine = docsWithWord(articles, "Seine", false),
                      paris = docsWithWord(articles, "Paris", false);
    std::set<int32_t> both;
    std::set_intersection(seine.begin(), seine.end(), paris.begin(), paris.end(),
                          std::inserter(both, both.end()));
    EXPECT_FALSE(both.empty());
    EXPECT_EQ(ask({{"SEINE", 1}, {"PARIS", 1}}, "AND"), both);
    EXPECT_TRUE(ask({{"XYLOPHONE", 1}}, nullptr).empty());

    CloseIndexBase(&indexes[0]);
    CloseIndexBase(&indexes[1]);
    QStackEnd();
    FreeHighlightQueue();
    FreeStopwords();
}

// The theme and place indexes hold, for each key, the articles the list gives it.
TEST_F(SampleBaseTest, ThemeAndPlaceIndexesFollowTheList)
{
    load("vastoria.sgm");
    struct Case
    {
        const char* index;
        const char* key;
        std::string samplebase::Article::*field;
        const char* value;
    } cases[] = {
        {"THEMES", "HISTOIRE", &samplebase::Article::theme, "histoire"},
        {"THEMES", "GEOGRAPHIE", &samplebase::Article::theme, "g\xE9ographie"},
        {"THEMES", "BIOGRAPHIES", &samplebase::Article::theme, "biographies"},
        {"LIEUX", "PARIS", &samplebase::Article::place, "Paris"},
        {"LIEUX", "LONDRES", &samplebase::Article::place, "Londres"},
    };
    for (const Case& c : cases) {
        JQ_FileInfo& file = entry<JQ_IndexRef>(base->indexes, c.index)->files[0];
        AbpBase abp{};
        ASSERT_EQ(AbpOpen(file.spec.fPath.fPath, &abp, 1, 0), 0) << c.index;
        AbpSetDocWidth(&abp, uint32_t(file.nbdoc));
        std::set<int32_t> want, got;
        for (size_t n = 0; n < articles.size(); ++n)
            if (articles[n].*c.field == c.value)
                want.insert(int32_t(n));
        AbpEntry e{};
        std::strcpy(e.key, c.key);
        ASSERT_EQ(AbpFind(&e, &abp, 1), 0) << c.key;
        while (AbpNext(&abp, &e, 1) == 0)
            got.insert(e.value);
        EXPECT_FALSE(want.empty()) << c.key;
        EXPECT_EQ(got, want) << c.key;
        AbpClose(&abp);
    }
}

TEST_F(SampleBaseTest, StopWordsAndThesaurusReadBack)
{
    load("vastoria.sgm");
    auto* form = entry<JQ_FormRef>(base->forms, "SIMPLE");
    std::string keyTable = linuxOf(*form->keyflt), stop = linuxOf(*form->stp);
    ASSERT_EQ(LoadWordTables(vqtest::windowsPath(keyTable).c_str(), vqtest::windowsPath(keyTable).c_str(),
                             vqtest::windowsPath(stop).c_str()),
              0);
    for (const char* w : {"les", "LES", "dans", "o\xF9"})
        EXPECT_EQ(IsStopwordDefault(w), 1) << w;
    for (const char* w : {"seine", "fleuve"})
        EXPECT_EQ(IsStopwordDefault(w), 0) << w;
    FreeStopwords();

    Thesaurus t{};
    ThesaurusSetKeyWidth(form->thes->file.nbdoc);
    // Opened as the search opens it: by the name the description gives, its terms beside it.
    const std::string name = form->thes->file.spec.fPath.fPath;
    ThesaurusInit(&t, name.c_str(), "");
    ASSERT_EQ(ThesaurusOpen(&t, 1), 0);
    char out[140];
    std::vector<std::string> got;
    for (int32_t c = ThesaurusFirst(&t, 1, "FLEUVE", out, 1); c == 0; c = ThesaurusNext(&t, out))
        got.push_back(out);
    // Terms come back through the key table the forms search with.
    EXPECT_EQ(got, (std::vector<std::string>{"SEINE", "NIL"}));
    EXPECT_EQ(ThesaurusFirst(&t, 2, "SEINE", out, 1), 0);
    EXPECT_STREQ(out, "FLEUVE");
    EXPECT_EQ(ThesaurusFirst(&t, 3, "RIVIERE", out, 1), THES_NO_KEY) << "only headwords are keys";
    EXPECT_EQ(ThesaurusClose(&t), 0);
}

TEST_F(SampleBaseTest, StyleFileReadsWithEveryStyleTheArticlesUse)
{
    const std::string path = out() + "/vqstyles.xml";
    EXPECT_EQ(vqtest::commandOutput("xmllint --noout '" + path + "' 2>&1"), "");
    JqStyles table(APath(vqtest::windowsPath(path).c_str()), 0);
    AStyleSheet* article = table.getStyleSheet(1);
    ASSERT_NE(article, nullptr);
    EXPECT_STREQ(article->fName.text(), "Article");
    struct Case
    {
        int style;
        const char* face;
        int size;
        int16_t bold;
    } cases[] = {{0, "Times New Roman", 11, 0},
                 {2, "Arial", 16, 1},
                 {3, "Arial", 12, 1},
                 {8, "Times New Roman", 9, 0}};
    for (const Case& c : cases) {
        const AFontSpec spec = article->getFont(c.style, 0)->fFont.getSpec();
        EXPECT_STREQ(spec.face.text(), c.face) << c.style;
        EXPECT_EQ(spec.size, c.size) << c.style;
        EXPECT_EQ(spec.style & 1, c.bold) << c.style;
    }
    EXPECT_NE(article->getFont(8, 0)->fFont.getSpec().style & 2, 0) << "notes are in italics";
    EXPECT_EQ(article->getColor(1), 0x02FFFFFFu);
    ASSERT_NE(table.getStyleSheet(2), nullptr);
    // The notes window writes its title line in style D of the titles' sheet: without it the
    // title falls to the built-in fixed-width face.
    const AFontSpec noteTitle = table.getStyleSheet(2)->getFont(3, 0)->fFont.getSpec();
    EXPECT_STREQ(noteTitle.face.text(), "Arial");
    EXPECT_EQ(noteTitle.style & 1, 1) << "bold, as the titles of the lists";
    // Every style letter an article uses is one the sheet describes.
    for (auto& a : articles)
        for (size_t at = a.text.find('/'); at != std::string::npos; at = a.text.find('/', at + 1))
            if (at + 1 < a.text.size() && a.text[at + 1] >= 'A' && a.text[at + 1] <= 'Z') {
                EXPECT_TRUE(std::strchr("ACDI", a.text[at + 1])) << a.number << ": /" << a.text[at + 1];
            }
}

// A bitmap file as the start and quit windows read it, written back as a 24-bit bitmap and
// read by ImageMagick.
std::string pixelsShownFromFile(const std::string& bytes, const vqtest::TempDir& dir)
{
    const std::string path = dir.write("shown-from.bmp", bytes), out = dir.file("shown.bmp");
    {
        APicture picture(
            APictureSpec(APath(vqtest::windowsPath(path).c_str()), ARange{0, 0}, kPictureJpeg, 1));
        AFile file(AFileSpec(APath(vqtest::windowsPath(out).c_str()), 1, nullptr, 0), "wb");
        picture->writeBmp(file);
        file.close();
    }
    return vqtest::commandOutput("convert '" + out + "' -depth 8 rgb:- 2>/dev/null");
}

} // namespace

// The built base is a hard-disk installation: its template puts every path below the
// installation's path block and names the folder "MAJ", beside which the pictures lie;
// the install key file, which the build puts in the folder above, names the folder the base
// was built in as the data folder, and the 3D atlas program that the build installs below it,
// by their names under that folder.
TEST_F(SampleBaseTest, BaseIsAHardDiskInstallation)
{
    std::string text = vqtest::TempDir::read(out() + "/vq.gen");
    EXPECT_NE(text.find("<pathinfo>\r\n%PATHINFO%"), std::string::npos);
    EXPECT_EQ(text.find("_APPLIPATH_"), std::string::npos);
    EXPECT_NE(text.find("<path id=\"DATA\" type=\"rel\" root=\"HDROOT\">:data</path>"), std::string::npos);
    EXPECT_NE(text.find("<path id=\"MAJ\" type=\"rel\" root=\"HDROOT\">:MAJ</path>"), std::string::npos);
    EXPECT_EQ(samplebase::installationTemplate("<JQDesc>no paths</JQDesc>"), "");
    // Built into ".../base": the key file names it "base".
    EXPECT_EQ(vqtest::TempDir::read(out() + "/vqv13.ini"),
              "InstallType=2\r\nHdVolume=\r\nHdDataPath=base\r\nAtlasPath=base\\atlas3D\\Atlas_App.exe\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(out() + "/MAJ"));
    EXPECT_TRUE(std::filesystem::is_directory(out() + "/dest"));
    // The pictures are Windows bitmaps of the sizes the list gives, run-length coded, which
    // the start and quit windows show as convert drew them.
    std::vector<samplebase::Picture> drawn;
    ASSERT_EQ(samplebase::readPictureList(kSources + "/installation.lst", &drawn), "");
    ASSERT_EQ(drawn.size(), 2u);
    vqtest::IsolatedHome home;
    fwtest::TestApp app;
    vqtest::TempDir dir;
    for (const samplebase::Picture& p : drawn) {
        SCOPED_TRACE(p.legend);
        std::string full;
        ASSERT_EQ(samplebase::drawPicture(p, dir.file("drawn.bmp"), &full), "");
        const std::string bmp = vqtest::TempDir::read(out() + "/" + p.legend);
        EXPECT_EQ(int(bmp[30]), 1) << "BI_RLE8";
        EXPECT_LT(bmp.size() * 20, full.size());
        const std::string expected = sbtest::pixelsOfFile(full, dir);
        EXPECT_TRUE(sbtest::pixelsOfFile(bmp, dir) == expected);
        EXPECT_TRUE(pixelsShownFromFile(bmp, dir) == expected);
    }
    for (const char* name : {"splash.bmp", "Credits.bmp"}) {
        std::string bmp = vqtest::TempDir::read(out() + "/" + name);
        ASSERT_GT(bmp.size(), 54u) << name;
        EXPECT_EQ(bmp.substr(0, 2), "BM") << name;
        int32_t width = 0, height = 0;
        std::memcpy(&width, bmp.data() + 18, 4);
        std::memcpy(&height, bmp.data() + 22, 4);
        EXPECT_EQ(width, 480) << name;
        EXPECT_EQ(std::abs(height), 300) << name;
    }
}

// Built again into its folder, the base holds what the builder now writes and no file an
// earlier builder wrote there (the headings now read from the titles' file, the legends from
// the figures' titles, an index no longer built); what others put beside it stays.
TEST_F(SampleBaseTest, BuiltAgainTheBaseHoldsOnlyWhatTheBuilderNowWrites)
{
    namespace fs = std::filesystem;
    const auto baseFiles = [](const std::string& folder) {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files.insert(fs::relative(entry.path(), folder).string());
        return files;
    };
    const std::set<std::string> built = baseFiles(out());
    const char* earlier[] = {"data/glb_hdg.hdg",  "data/expert_hdg.hdg", "data/fig_leg.fmt",
                             "data/fig_leg.of7",  "index/flexions.abp",  "index/fiches/phonetique.abp",
                             "res/formes.abp.dct"};
    const char* beside[] = {"data/ACCUEIL/accueil.htm", "data/VIDEOS/ariane.mov", "data/classif.swf",
                            "res/vide.html"};
    for (const char* name : earlier)
        if (!built.count(name))
            std::ofstream(out() + "/" + name, std::ios::binary) << "from an earlier build";
    for (const char* name : beside) {
        fs::create_directories(fs::path(out() + "/" + name).parent_path());
        std::ofstream(out() + "/" + name, std::ios::binary) << "put beside the base";
    }
    ASSERT_EQ(samplebase::buildSampleBase(kSources, out()), "");
    std::set<std::string> expected = built;
    expected.insert(std::begin(beside), std::end(beside));
    for (const char* name : earlier)
        EXPECT_EQ(fs::exists(out() + "/" + name), built.count(name) == 1) << name;
    EXPECT_EQ(baseFiles(out()), expected);
    for (const char* name : beside)
        EXPECT_EQ(vqtest::TempDir::read(out() + "/" + name), "put beside the base") << name;
}

// Empty documents among compressed ones, by either method, read back through the reader's
// accessor as fields and as files (the way the panes open pictures and pages): each is its
// method's stream of no text. A document stored as no bytes at all is no stream, since the
// arithmetic decoder starts by reading 16 bits: it is refused with an error, and the
// documents beside it still read.
TEST_F(SampleBaseTest, EmptyDocumentsReadBackCompressedByEitherMethod)
{
    const std::vector<std::string> docs = {
        "", "Le phare de la pointe, le phare de la pointe, le phare du port.", "", "x", ""};
    const auto doc = [&docs](size_t n) -> const std::string& { return docs[n]; };
    const std::string data = out() + "/data/";
    for (const auto& [stem, method] : {std::pair{"vides_t", 1}, std::pair{"vides_s", 2}})
        ASSERT_EQ(samplebase::writeCompressedDataFile(data + stem + ".fmt", data + stem + ".of7",
                                                      data + stem + ".uf7", docs.size(), doc, method),
                  "")
            << stem;
    // The same texts with each empty one stored as nothing.
    std::string packed;
    std::vector<int32_t> plain, stored;
    for (const std::string& d : docs) {
        const std::vector<uint8_t> bytes =
            d.empty() ? std::vector<uint8_t>()
                      : vqenc::encodeArith(reinterpret_cast<const uint8_t*>(d.data()), d.size());
        packed.append(bytes.begin(), bytes.end());
        plain.push_back(int32_t(d.size()));
        stored.push_back(int32_t(bytes.size()));
    }
    std::ofstream(data + "vides_z.fmt", std::ios::binary) << packed;
    std::ofstream(data + "vides_z.of7", std::ios::binary) << vqindex::smallestCatalogueBytes(plain);
    std::ofstream(data + "vides_z.uf7", std::ios::binary) << vqindex::smallestCatalogueBytes(stored);
    std::string text = vqtest::TempDir::read(out() + "/vastoria.sgm");
    const size_t end = text.find("</common>");
    ASSERT_NE(end, std::string::npos);
    text.insert(end,
                "<base id=\"VIDES\"><data path=\"DATA\"><db id=\"T\" compression=\"TEXT\">vides_t</db>"
                "<db id=\"S\" compression=\"SON\">vides_s</db><db id=\"Z\" compression=\"SON\">vides_z</db>"
                "</data><support num=\"0\" firstdoc=\"0\" nbdoc=\"5\"></support></base>");
    std::ofstream(out() + "/vides.sgm", std::ios::binary) << text;
    ASSERT_NO_FATAL_FAILURE(load("vides.sgm"));
    JQ_InstallDataAccess();
    docBase.attach(record);
    std::unique_ptr<JQAccessor> fields(docBase.makeAccessor("VIDES:T,VIDES:S,VIDES:Z", nullptr));
    ASSERT_NE(fields, nullptr);
    for (int16_t entry : {0, 1, 2})
        for (int32_t n = 0; n < int32_t(docs.size()); ++n) {
            SCOPED_TRACE(testing::Message() << "field " << entry << ", document " << n);
            ADataFileSpec file;
            if (entry == 2 && docs[size_t(n)].empty()) {
                EXPECT_THROW(fields->getDocFile(file, entry, n, 0), AError);
                continue;
            }
            AString field;
            fields->getDocField(field, entry, n, 0);
            EXPECT_EQ(std::string(field.text(), field.length()), docs[size_t(n)]);
            fields->getDocFile(file, entry, n, 0);
            EXPECT_EQ(bytesOf(file), docs[size_t(n)]);
        }
}

// A catalogue file opened by the reader's catalogue code.
void openCatalogue(const std::string& path, JQF_FileSpec* spec, Catalogue* read)
{
    JQF_PathSpec p{nullptr, 0};
    ASSERT_EQ(JQF_MakePathSpec(vqtest::windowsPath(path).c_str(), &p), 0);
    ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &p, 3, false, 0, 0, spec), 0);
    JQF_FreePathSpec(&p);
    ASSERT_EQ(catOpenRead(read, spec, "rb"), 0);
}

// Numbers held as extents: the catalogue, read by the reader's own catalogue code, gives
// each number back as its document's length, with no data file behind it. Its ranges
// overlap (each sub-block starts again at 0), so that the ranks of 200,000 titles, which
// add up to 20 billion, take a catalogue that grows with the count. A number that cannot
// be held is refused with its reason and leaves no file.
TEST(SampleBaseExtents, NumbersComeBackFromTheCatalogueAloneWhateverTheirSum)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    std::vector<int32_t> ranks(200000);
    for (size_t k = 0; k < ranks.size(); ++k)
        ranks[k] = int32_t((k * 7919) % ranks.size()) + 1;
    const struct
    {
        std::vector<int32_t> numbers;
        const char* refused; // the reason's words, or nullptr
    } cases[] = {
        {{3, 1, 2}, nullptr},
        {{0, 7, 0}, nullptr},
        {ranks, nullptr},
        // Past the 20 bits of a difference the catalogue widens.
        {{5, 3000000, 1, 2000000000}, nullptr},
        {{1, -4}, "negative"},
        // Two of them in one sub-block run past 31 bits.
        {{2000000000, 2000000000}, "past 31 bits"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const std::string cat = dir.file("x" + std::to_string(n++) + ".of7");
        const std::string error = samplebase::writeNumberCatalogue(cat, c.numbers);
        if (c.refused) {
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
            EXPECT_NE(error.find(cat), std::string::npos) << error;
            EXPECT_FALSE(std::filesystem::exists(cat));
            continue;
        }
        ASSERT_EQ(error, "");
        // A 2048-byte block for every 4 sub-blocks of 193 numbers, and the header's.
        EXPECT_LE(std::filesystem::file_size(cat), 2048 * (2 + c.numbers.size() / (4 * 180)));

        JQF_FileSpec spec{};
        Catalogue read{};
        ASSERT_NO_FATAL_FAILURE(openCatalogue(cat, &spec, &read));
        ASSERT_EQ(read.docCount, c.numbers.size());
        std::vector<int32_t> starts(c.numbers.size()), lengths(c.numbers.size());
        ASSERT_EQ(catGetEntries(&read, 0, int32_t(c.numbers.size()), starts.data(), lengths.data()),
                  int32_t(c.numbers.size()));
        EXPECT_EQ(lengths, c.numbers);
        // One by one, backwards, as a sorted list looks its documents up.
        for (size_t k = c.numbers.size(); k-- > 0; k = k > 997 ? k - 997 : k) {
            int32_t start = -1, length = -1;
            ASSERT_EQ(catGetEntry(&read, int32_t(k), &start, &length), 0);
            EXPECT_EQ(length, c.numbers[k]) << k;
            EXPECT_EQ(start, starts[k]) << k;
        }
        EXPECT_EQ(catClose(&read), 0);
        JQF_FreeFileSpec(&spec);
    }
}

// Ranges of a data file, overlapping and out of order across sub-blocks (193 entries here),
// come back from the reader's catalogue code as given; ranges that one sub-block cannot hold
// in a row are refused.
TEST(SampleBaseExtents, RangesOfAnotherFileComeBackWhereTheFormatHoldsThem)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    // Entries 0 to 2 the first three pictures, the next sub-block empty, then the same
    // pictures again from entry 400 and a fourth range after them, as the thumbnails are.
    std::vector<int32_t> starts(600), lengths(600);
    const int32_t sizes[] = {5000, 300, 120000, 7};
    for (int32_t k = 0, at = 0; k < 3; at += sizes[k++])
        starts[size_t(k)] = starts[size_t(400 + k)] = at,
        lengths[size_t(k)] = lengths[size_t(400 + k)] = sizes[k];
    starts[403] = 125300, lengths[403] = sizes[3];
    std::vector<int32_t> apart = lengths, startsApart = starts;
    startsApart[2] = 9; // inside the sub-block of entries 0 and 1, not after them
    std::vector<int32_t> backwards = starts;
    backwards[401] = 0;
    // One document in 25 with a small picture among empty ones, a large one first, as the
    // illustrations' thumbnails of a generated base are: narrower than the default width.
    std::vector<int32_t> sparseStarts(5000), sparseLengths(5000);
    for (size_t k = 0, at = 0; k < sparseLengths.size(); k += 25) {
        sparseStarts[k] = int32_t(at);
        sparseLengths[k] = k == 0 ? 120000 : 216;
        at += size_t(sparseLengths[k]);
    }
    const struct
    {
        const char* what;
        std::vector<int32_t> starts, lengths;
        bool held;
    } cases[] = {
        {"thumbnails", starts, lengths, true},
        {"sparse thumbnails", sparseStarts, sparseLengths, true},
        {"one range", {70}, {3}, true},
        {"none", {}, {}, true},
        {"a gap inside a sub-block", startsApart, apart, false},
        {"back inside a sub-block", backwards, lengths, false},
        {"a negative start", {-1}, {4}, false},
        {"counts that differ", {0, 4}, {4}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = vqindex::rangeCatalogueBytes(c.starts, c.lengths);
        if (!c.held) {
            EXPECT_EQ(bytes, "");
            continue;
        }
        ASSERT_NE(bytes, "");
        const std::string cat = dir.write("r" + std::to_string(n++) + ".of7", bytes);
        JQF_FileSpec spec{};
        Catalogue read{};
        ASSERT_NO_FATAL_FAILURE(openCatalogue(cat, &spec, &read));
        ASSERT_EQ(read.docCount, c.lengths.size());
        for (size_t k = 0; k < c.lengths.size(); ++k) {
            int32_t start = -1, length = -1;
            ASSERT_EQ(catGetEntry(&read, int32_t(k), &start, &length), 0);
            EXPECT_EQ(length, c.lengths[k]) << k;
            if (c.lengths[k] > 0)
                EXPECT_EQ(start, c.starts[k]) << k;
        }
        EXPECT_EQ(catClose(&read), 0);
        JQF_FreeFileSpec(&spec);
        // No larger than the default width's catalogue of the same lengths.
        EXPECT_LE(bytes.size(), vqindex::catalogueBytes(c.lengths).size());
    }
    EXPECT_LT(vqindex::rangeCatalogueBytes(sparseStarts, sparseLengths).size(),
              vqindex::catalogueBytes(sparseLengths).size());
}

// Documents whose sub-blocks repeat earlier ones byte for byte (the authors' lines of a
// corpus in turn, one text over and over, empty ones among them) are stored once, every
// document read back by the reader's catalogue code, forwards in runs as the lists read
// them and alone from the end; documents that repeat nothing (reference numbers growing a
// digit among them, whose catalogue fills its sub-blocks) are the plain file and its
// catalogue byte for byte.
TEST(SampleBaseExtents, RepeatedSubBlocksAreStoredOnceAndReadBack)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    const auto cycle = [](size_t count, const std::vector<std::string>& texts) {
        std::vector<std::string> docs;
        for (size_t n = 0; n < count; ++n)
            docs.push_back(texts[n % texts.size()]);
        return docs;
    };
    std::vector<std::string> distinct, between = cycle(20000, {"un", "deux", "trois"});
    for (size_t n = 0; n < 3000; ++n)
        distinct.push_back("document " + std::to_string(n * 7919 % 100003));
    between.insert(between.end(), distinct.begin(), distinct.begin() + 700);
    between.insert(between.end(), between.begin(), between.begin() + 20000);
    // Reference numbers a digit longer from the ten-thousandth on: two widths, the second of
    // one bit once each sub-block is filled to its last bit.
    std::vector<std::string> references;
    for (long k = 0; k < 15000; ++k) {
        char label[32];
        std::snprintf(label, sizeof label, "V%07ld", k * 1000 + 5);
        references.push_back(label);
    }
    const struct
    {
        const char* what;
        std::vector<std::string> docs;
        bool shared;
    } cases[] = {
        {"five authors in turn",
         cycle(30000, {"R\xE9"
                       "daction g\xE9"
                       "ographie\t2",
                       "R\xE9"
                       "daction sciences\t3",
                       "R\xE9"
                       "daction arts\t4",
                       "R\xE9"
                       "daction biographies\t5",
                       "R\xE9"
                       "daction histoire\t6"}),
         true},
        {"one text over and over", cycle(20000, {"0:1999:"}), true},
        {"empty ones between", cycle(30000, {"", "x", "", "", "yz"}), true},
        {"others between them", between, true},
        {"none repeated", distinct, false},
        {"reference numbers growing a digit", references, false},
        {"no document", {}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stem = dir.file("shared" + std::to_string(n++));
        const auto doc = [&c](size_t k) -> const std::string& { return c.docs[k]; };
        ASSERT_EQ(samplebase::writeSharedDataFile(stem + ".fmt", stem + ".of7", c.docs.size(), doc), "");
        const std::string data = vqtest::TempDir::read(stem + ".fmt");
        size_t plain = 0;
        for (const std::string& d : c.docs)
            plain += d.size();
        if (c.shared) {
            EXPECT_LT(data.size() * 4, plain) << data.size() << " of " << plain;
        } else {
            ASSERT_EQ(samplebase::writeDataFile(stem + "p.fmt", stem + "p.of7", c.docs), "");
            EXPECT_EQ(data, vqtest::TempDir::read(stem + "p.fmt"));
            EXPECT_EQ(vqtest::TempDir::read(stem + ".of7"), vqtest::TempDir::read(stem + "p.of7"));
        }
        JQF_FileSpec spec{};
        Catalogue read{};
        ASSERT_NO_FATAL_FAILURE(openCatalogue(stem + ".of7", &spec, &read));
        ASSERT_EQ(read.docCount, c.docs.size());
        const auto count = int32_t(c.docs.size());
        std::vector<int32_t> starts(c.docs.size()), lengths(c.docs.size());
        EXPECT_EQ(catGetEntries(&read, 0, count, starts.data(), lengths.data()), count);
        const auto bytesAt = [&data](int32_t start, int32_t length) {
            return start >= 0 && length >= 0 && size_t(start) + size_t(length) <= data.size()
                       ? data.substr(size_t(start), size_t(length))
                       : std::string("(out of the file)");
        };
        for (int32_t k = 0; k < count; ++k)
            ASSERT_EQ(bytesAt(starts[size_t(k)], lengths[size_t(k)]), c.docs[size_t(k)]) << k;
        for (int32_t k = count - 1; k >= 0; k -= 37) {
            int32_t start = -1, length = -1;
            ASSERT_EQ(catGetEntry(&read, k, &start, &length), 0) << k;
            ASSERT_EQ(bytesAt(start, length), c.docs[size_t(k)]) << k;
        }
        EXPECT_EQ(catClose(&read), 0);
        JQF_FreeFileSpec(&spec);
    }
}

// A data set is compressed only where that saves an eighth of what its plain file holds,
// each repeated run stored once: a long line over and over stays plain (its plain file a
// fraction of any compression of each line alone), long lines that repeat nothing are
// compressed, and titles, longer compressed, stay plain.
TEST(SampleBaseExtents, CompressedOnlyWhereSmallerThanThePlainFileWithItsRunsStoredOnce)
{
    vqtest::TempDir dir;
    const std::string words = "la ville et le fleuve, la ville et la mer, le fleuve et la mer ";
    std::vector<std::string> again, distinct, titles;
    for (size_t n = 0; n < 20000; ++n)
        again.push_back(words + words);
    for (size_t n = 0; n < 3000; ++n) {
        distinct.push_back(words + words + std::to_string(n * 7919 % 100003));
        titles.push_back("titre " + std::to_string(n * 7919 % 100003));
    }
    const struct
    {
        const char* what;
        const std::vector<std::string>& docs;
        bool compressed;
    } cases[] = {
        {"a long line over and over", again, false},
        {"long lines that repeat nothing", distinct, true},
        {"short titles", titles, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stem = dir.file("smallest" + std::to_string(n)),
                          shared = dir.file("shared" + std::to_string(n++));
        const auto doc = [&c](size_t k) -> const std::string& { return c.docs[k]; };
        int method = -1;
        ASSERT_EQ(samplebase::writeSmallestDataFile(stem + ".fmt", stem + ".of7", stem + ".uf7",
                                                    c.docs.size(), doc, &method),
                  "");
        ASSERT_EQ(samplebase::writeSharedDataFile(shared + ".fmt", shared + ".of7", c.docs.size(), doc), "");
        const std::string data = vqtest::TempDir::read(stem + ".fmt"),
                          plain = vqtest::TempDir::read(shared + ".fmt");
        EXPECT_EQ(method != 0, c.compressed) << method;
        if (c.compressed) {
            EXPECT_LT(data.size() + vqtest::TempDir::read(stem + ".uf7").size(),
                      plain.size() - plain.size() / 8);
        } else {
            EXPECT_TRUE(data == plain) << data.size() << " bytes, plain " << plain.size();
            EXPECT_TRUE(vqtest::TempDir::read(stem + ".of7") == vqtest::TempDir::read(shared + ".of7"));
            EXPECT_FALSE(std::filesystem::exists(stem + ".uf7"));
        }
    }
}

// A picture the builder writes itself reads back in ImageMagick pixel for pixel: rows from
// the bottom up, each padded to four bytes (widths 1 to 5 meet every padding).
TEST(SampleBasePictures, BitmapsReadBackPixelForPixelInImageMagick)
{
    const std::string missing = vqtest::missingTool({"convert"});
    if (!missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    vqtest::TempDir dir;
    for (int32_t width = 1; width <= 5; ++width) {
        SCOPED_TRACE(width);
        const int32_t height = 3;
        const auto colour = [](int32_t x, int32_t y) { return uint32_t(0x402010 * (x + 1) + 0x0A0B0C * y); };
        const std::string bytes = samplebase::bitmapFile(width, height, colour);
        ASSERT_EQ(bytes.size(), 54u + size_t((width * 3 + 3) / 4 * 4 * height));
        const std::string path = dir.write("picture.bmp", bytes);
        // "x,y: (r,g,b)  #RRGGBB  ..." a pixel a line.
        std::istringstream lines(vqtest::commandOutput("convert '" + path + "' -depth 8 txt:-"));
        std::map<std::pair<int32_t, int32_t>, uint32_t> read;
        for (std::string line; std::getline(lines, line);) {
            int x = -1, y = -1;
            const size_t hash = line.find('#');
            if (line[0] == '#' || std::sscanf(line.c_str(), "%d,%d:", &x, &y) != 2 ||
                hash == std::string::npos)
                continue;
            read[{x, y}] = uint32_t(std::stoul(line.substr(hash + 1, 6), nullptr, 16));
        }
        ASSERT_EQ(read.size(), size_t(width * height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                EXPECT_EQ(read[std::pair(x, y)], colour(x, y) & 0xFFFFFF) << x << "," << y;
    }
}

// A picture of few colours is made in the reader's own format at the depth its colours
// need, and the reader shows it pixel for pixel as ImageMagick shows the 24-bit bitmap of
// the same picture (checked against its colours above), as ImageMagick shows its PNG file;
// past 256 colours neither is made.
TEST(SampleBasePictures, OwnBitmapsShowWhatTheirFullColourBitmapShows)
{
    const std::string missing = vqtest::missingTool({"convert"});
    if (!missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    vqtest::IsolatedHome home;
    fwtest::TestApp app;
    vqtest::TempDir dir;
    using Colours = std::function<uint32_t(int32_t, int32_t)>;
    const struct
    {
        const char* what;
        int32_t width, height;
        Colours rgb;
        int depth;
    } cases[] = {
        {"two colours", 5, 3, [](int32_t x, int32_t y) { return (x + y) % 2 ? 0xFFFFFFu : 0x102030u; }, 1},
        {"an illustration", samplebase::kIllustrationWidth, samplebase::kIllustrationHeight,
         samplebase::illustrationScene(samplebase::Picture{
             1, samplebase::kIllustrationWidth, samplebase::kIllustrationHeight, "", {}, 25}),
         4},
        {"sixteen colours, 33 wide", 33, 7,
         [](int32_t x, int32_t y) { return uint32_t((x + y) % 16) * 0x0F0E0Du; }, 4},
        {"seventeen colours", 17, 4, [](int32_t x, int32_t) { return uint32_t(x) * 0x0F0F0Fu; }, 8},
        {"256 colours, one a pixel", 16, 16,
         [](int32_t x, int32_t y) { return uint32_t(x + 16 * y) * 0x010203u; }, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string own = samplebase::ownBitmapFile(c.width, c.height, c.rgb);
        ASSERT_GT(own.size(), 54u);
        EXPECT_EQ(own.substr(0, 2), "JQ");
        EXPECT_EQ(int(own[28]), c.depth);
        const std::string path = dir.write("own.jq", own);
        const ADataFileSpec spec(AFileSpec(APath(vqtest::windowsPath(path).c_str()), 1, nullptr, 0),
                                 ARange{0, 0}, 0, gNoTextFilter);
        std::string shown;
        try {
            shown = sbtest::pixelsShown(spec, dir);
        } catch (const AError& e) {
            FAIL() << "raised " << e.className() << " " << e.fLine;
        }
        const std::string expected =
            sbtest::pixelsOfFile(samplebase::bitmapFile(c.width, c.height, c.rgb), dir);
        EXPECT_EQ(shown.size(), size_t(3 * c.width * c.height));
        EXPECT_TRUE(shown == expected);
        // The same picture as a PNG file of its palette, as a web page shows it.
        const std::string png = samplebase::pngFile(c.width, c.height, c.rgb);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_TRUE(sbtest::pixelsOfFile(png, dir, "file.png") == expected);
    }
    const std::string fullColour = samplebase::bitmapFile(64, 48, cases[1].rgb);
    const std::string own = samplebase::ownBitmapFile(64, 48, cases[1].rgb);
    EXPECT_LT(own.size() * 20, fullColour.size()) << own.size() << " against " << fullColour.size();
    EXPECT_EQ(samplebase::ownBitmapFile(17, 17, [](int32_t x, int32_t y) { return uint32_t(x + 17 * y); }),
              "");
}

// A picture of at most 256 colours is written as an 8-bit run-length coded bitmap that
// ImageMagick takes for one and reads as the 24-bit bitmap of the same pixels, and that the
// reader shows the same: runs longer than a count holds, spans of single pixels of every
// length (an odd one padded), runs of two between them, a row of one pixel; past 256 colours
// none is made, and a bitmap not drawn at 24 bits stays as it is.
TEST(SampleBasePictures, RunLengthBitmapsShowWhatTheirFullColourBitmapShows)
{
    const std::string missing = vqtest::missingTool({"convert", "identify"});
    if (!missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    vqtest::IsolatedHome home;
    fwtest::TestApp app;
    vqtest::TempDir dir;
    using Colours = std::function<uint32_t(int32_t, int32_t)>;
    const struct
    {
        const char* what;
        int32_t width, height;
        Colours rgb;
    } cases[] = {
        {"one colour, 600 wide", 600, 3, [](int32_t, int32_t) { return 0x132D4Du; }},
        {"every pixel another, 601 wide", 601, 2,
         [](int32_t x, int32_t y) { return uint32_t((x + y) % 7) * 0x112233u; }},
        {"runs of 1 to 5 in turn", 97, 5,
         [](int32_t x, int32_t y) {
             int32_t at = 0, run = 1 + y % 5, c = 0;
             while (at + run <= x) {
                 at += run;
                 run = run % 5 + 1;
                 ++c;
             }
             return uint32_t(c % 3) * 0x405060u;
         }},
        {"one pixel", 1, 1, [](int32_t, int32_t) { return 0xE8C060u; }},
        {"one column", 1, 9, [](int32_t, int32_t y) { return uint32_t(y) * 0x0F0F0Fu; }},
        {"256 colours, one a pixel", 16, 16,
         [](int32_t x, int32_t y) { return uint32_t(x + 16 * y) * 0x010203u; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string coded = samplebase::runLengthBitmapFile(c.width, c.height, c.rgb);
        ASSERT_GT(coded.size(), 54u);
        EXPECT_EQ(coded.substr(0, 2), "BM");
        EXPECT_EQ(int(coded[28]), 8);
        EXPECT_EQ(int(coded[30]), 1) << "BI_RLE8";
        const std::string path = dir.write("coded.bmp", coded);
        EXPECT_EQ(vqtest::commandOutput("identify -format '%m %w %h %C' '" + path + "' 2>&1"),
                  "BMP3 " + std::to_string(c.width) + " " + std::to_string(c.height) + " RLE");
        const std::string full = samplebase::bitmapFile(c.width, c.height, c.rgb);
        const std::string expected = sbtest::pixelsOfFile(full, dir);
        ASSERT_EQ(expected.size(), size_t(3 * c.width * c.height));
        EXPECT_TRUE(sbtest::pixelsOfFile(coded, dir) == expected);
        std::string shown;
        try {
            shown = pixelsShownFromFile(coded, dir);
        } catch (const AError& e) {
            FAIL() << "raised " << e.className() << " " << e.fLine;
        }
        EXPECT_TRUE(shown == expected);
        // Made from the 24-bit bitmap, the same file where it is smaller.
        EXPECT_EQ(samplebase::runLengthCoded(full), coded.size() < full.size() ? coded : full);
    }
    const Colours many = [](int32_t x, int32_t y) { return uint32_t(x + 17 * y); };
    EXPECT_EQ(samplebase::runLengthBitmapFile(17, 17, many), "");
    const std::string tooMany = samplebase::bitmapFile(17, 17, many);
    EXPECT_EQ(samplebase::runLengthCoded(tooMany), tooMany);
    const std::string own = samplebase::ownBitmapFile(5, 3, cases[0].rgb);
    EXPECT_EQ(samplebase::runLengthCoded(own), own);
    EXPECT_EQ(samplebase::runLengthCoded(tooMany.substr(0, 60)), tooMany.substr(0, 60));
}

// The illustrations' list: each line gives its article and caption, and a line that does
// not is refused by name, whatever the others hold.
TEST(SampleBasePictures, IllustrationListsAreReadOrRefusedByTheirLine)
{
    vqtest::TempDir dir;
    std::vector<samplebase::Picture> pictures;
    const std::string good = dir.write("good.lst", "; comment\r\n1|25|un titre : un mot\r\n2|50|autre\r\n");
    ASSERT_EQ(samplebase::readIllustrations(good, &pictures), "");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].article, 25);
    EXPECT_EQ(pictures[0].legend, "un titre : un mot");
    EXPECT_EQ(pictures[1].article, 50);
    EXPECT_EQ(pictures[1].width, samplebase::kIllustrationWidth);
    EXPECT_EQ(pictures[1].height, samplebase::kIllustrationHeight);
    EXPECT_TRUE(pictures[1].drawing.empty());
    // Drawn by the builder alone, the same picture for the same article.
    std::string bmp;
    ASSERT_EQ(samplebase::drawPicture(pictures[0], dir.file("unused.tmp"), &bmp), "");
    EXPECT_EQ(bmp, samplebase::illustrationBitmap(pictures[0]));
    EXPECT_EQ(bmp.substr(0, 2), "JQ");
    EXPECT_FALSE(std::filesystem::exists(dir.file("unused.tmp")));
    EXPECT_NE(bmp, samplebase::illustrationBitmap(pictures[1])) << "another article, another scene";

    for (const char* line :
         {"1|x|caption", "1|0|caption", "1|-3|caption", "1|5|", "1|5", "1|5|a|b", "1|5x|cap"}) {
        SCOPED_TRACE(line);
        const std::string path = dir.write("bad.lst", std::string("1|25|fine\r\n") + line + "\r\n");
        EXPECT_EQ(samplebase::readIllustrations(path, &pictures),
                  std::string("bad illustration line: ") + line);
    }
    EXPECT_EQ(samplebase::readIllustrations(dir.file("none.lst"), &pictures),
              "cannot read " + dir.file("none.lst"));
}
