// The sample's keyed base of titles read through the document base: whole titles found
// exactly, prefixes found at their nearest title, each title's bytes read back, and a
// request's text filtered for the server.
#include "tools/samplebase_support.h"

#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/text/charfilter.h"
#include "document/description/darora.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/jqonline.h"
#include "search/filters/stopword.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace sbtest;

namespace {

class SampleKeyedBase : public SampleBaseTest
{
protected:
    void SetUp() override
    {
        SampleBaseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openDocBase());
        JQ_AbpRef* abp = nullptr;
        ASSERT_EQ(JQ_FindAbpBaseByName(record, "TITRESABP", &abp), 0);
        ASSERT_TRUE(LoadCharTable(keyTable, vqtest::windowsPath(out() + "/res/cles.flt").c_str()));
    }

    // A title as the keys hold it: through the key table.
    std::string key(const std::string& title) const
    {
        std::string out;
        for (unsigned char c : title)
            if (keyTable[c] && keyTable[c] != 0xFF)
                out += char(keyTable[c]);
        return out;
    }

    unsigned char keyTable[256] = {};
};

TEST_F(SampleKeyedBase, EveryTitleLeadsToItsArticleAndReadsBack)
{
    JQAbpBase titles(&docBase, "TITRESABP");
    EXPECT_EQ(titles.getDocCount(), int32_t(articles.size()));
    for (size_t n = 0; n < articles.size(); ++n) {
        SCOPED_TRACE(articles[n].title);
        int16_t length = -1;
        const std::string k = key(articles[n].title);
        EXPECT_EQ(titles.findExact(k.c_str(), &length), int32_t(n));
        EXPECT_EQ(length, int16_t(k.size()));
        AString text;
        titles.getDocText(text, int32_t(n));
        EXPECT_EQ(std::string(text.text(), size_t(text.length())), articles[n].title);
        ARange bounds{};
        titles.getDocBounds(bounds, int32_t(n));
        EXPECT_EQ(bounds.end - bounds.start, int32_t(articles[n].title.size()));
    }
}

// A buffer shorter than the title takes its first bytes and nothing past them; a base
// without a data file or a missing base is told.
TEST_F(SampleKeyedBase, ATitleIsReadIntoABufferUpToItsSize)
{
    JQAbpBase titles(&docBase, "TITRESABP");
    JQ_AbpRef* abp = nullptr;
    ASSERT_EQ(JQ_FindAbpBaseByName(record, "TITRESABP", &abp), 0);
    const auto it =
        std::find_if(articles.begin(), articles.end(), [](const auto& a) { return a.title.size() > 4; });
    ASSERT_NE(it, articles.end());
    const int32_t n = int32_t(it - articles.begin());
    struct Case
    {
        int32_t size;
        size_t taken;
    } cases[] = {{4, 4}, {int32_t(it->title.size()) + 3, it->title.size()}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[256];
        std::memset(buffer, '~', sizeof buffer);
        ASSERT_EQ(JQ_ReadAbpDoc(abp, n, buffer, c.size), 0);
        EXPECT_EQ(std::string(buffer, c.taken), it->title.substr(0, c.taken));
        EXPECT_EQ(buffer[c.taken], '~') << "nothing written past what was asked";
    }
    char buffer[8];
    EXPECT_EQ(JQ_ReadAbpDoc(nullptr, n, buffer, 8), 1311);
    abp->hdg->nodb = 1;
    EXPECT_EQ(JQ_ReadAbpDoc(abp, n, buffer, 8), 1318);
    abp->hdg->nodb = 0;
}

// A request's text goes to the server through the support's request filter, loaded on
// first use: the sample's text filter makes a no-break space a plain one.
TEST_F(SampleKeyedBase, AnOnlineQueryTextIsFilteredByAFilterNotYetLoaded)
{
    JQF_PathSpec path{nullptr, 0};
    ASSERT_EQ(JQF_MakePathSpec(vqtest::windowsPath(out() + "/res/texte.rck").c_str(), &path), 0);
    JQ_FilterRef entry{};
    ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &path, 3, false, 0, 0, &entry.spec), 0);
    JQF_FreePathSpec(&path);
    const JQ_OnlineRequest requests[] = {{"La\xA0Seine", 0, 0, 0, 0}, {"", 1, 0, 0, 0}};
    char* text = nullptr;
    ASSERT_EQ(buildOnlineQueryText(requests, 2, &entry, &text), 0);
    EXPECT_STREQ(text, "[0,0=La Seine]");
    EXPECT_NE(entry.filter, nullptr) << "kept in the entry";
    std::free(text);
    releaseFilter(entry.filter);
    JQF_FreeFileSpec(&entry.spec);

    char* copy = nullptr;
    EXPECT_EQ(JQ_FilterText("La\xA0Seine", &copy, nullptr), 0);
    EXPECT_STREQ(copy, "La\xA0Seine") << "without a filter, a plain copy";
    std::free(copy);
    EXPECT_EQ(JQ_FilterText("", &copy, nullptr), 0);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(SampleKeyedBase, ATextThatIsNoKeyFindsTheNearestTitle)
{
    JQAbpBase titles(&docBase, "TITRESABP");
    // "LA SE" is no title: the nearest key at or after it is "LA SEINE".
    int32_t seine = -1;
    for (size_t n = 0; n < articles.size(); ++n)
        if (articles[n].title == "La Seine")
            seine = int32_t(n);
    ASSERT_GE(seine, 0);
    const std::string prefix = key("La Se");
    int16_t length = -1;
    EXPECT_EQ(titles.find(prefix.c_str(), &length), seine);
    EXPECT_EQ(length, int16_t(prefix.size())) << "the whole text is the title's beginning";
    EXPECT_EQ(titles.findExact(prefix.c_str(), &length), -1);
    EXPECT_EQ(titles.lookup(prefix.c_str(), nullptr), seine);

    // An empty text answers 0 and leaves the match length alone.
    length = 77;
    EXPECT_EQ(titles.find("", &length), 0);
    EXPECT_EQ(length, 77);
}

TEST_F(SampleKeyedBase, TheBaseIsOpenWhileItHasUsersAndUnknownNamesAreRefused)
{
    JQ_AbpRef* abp = nullptr;
    ASSERT_EQ(JQ_FindAbpBaseByName(record, "TITRESABP", &abp), 0);
    {
        JQAbpBase first(&docBase, "TITRESABP");
        {
            JQAbpBase second(abp);
            EXPECT_EQ(abp->openCount, 2);
        }
        EXPECT_EQ(abp->openCount, 1);
        EXPECT_NE(abp->files, nullptr);
    }
    EXPECT_EQ(abp->openCount, 0);
    EXPECT_EQ(abp->files, nullptr) << "the last user closes the files";
    EXPECT_THROW(JQAbpBase(&docBase, "NOPE"), AError);
    setCurrentError(nullptr);
    EXPECT_EQ(JQ_FindAbpBaseByName(nullptr, "TITRESABP", &abp), 1303);
    int32_t number = 5;
    EXPECT_EQ(JQ_AbpLookup(nullptr, "X", &number, nullptr, 0), 1311);
}

// The A-to-Z index's rows for what a person types: the same headings through the kept
// headings as read straight from the heading file, and the titles the sources file under
// the text, accents folded and the leading article left out.
TEST_F(SampleKeyedBase, TheAlphabeticalIndexListsTheTitlesFiledUnderTheTypedText)
{
    JQAbpBase az(&docBase, "IDXAZ");
    std::map<std::string, std::vector<std::string>> shown;
    for (const char* typed : {"", "emi", "\xC9MI", "leo", "canal", "Le canal", "l'imp", "n", "zzzz"}) {
        SCOPED_TRACE(typed);
        AzRows rows;
        ASSERT_NO_FATAL_FAILURE(azRows(az, out(), typed, &rows));
        EXPECT_EQ(rows.kept, rows.direct);
        std::vector<std::string> titles;
        for (const std::string& h : rows.kept)
            titles.push_back(titleOf(h));
        EXPECT_EQ(titles, titlesFiledUnder(articles, typed));
        shown[typed] = titles;
    }
    EXPECT_EQ(shown[""].size(), size_t(az.getDocCount())) << "nothing typed: every title";
    EXPECT_EQ(shown["emi"], shown["\xC9MI"]);
    EXPECT_EQ(shown["emi"], std::vector<std::string>{"\xC9milie du Ch\xE2telet"});
    EXPECT_EQ(shown["canal"], (std::vector<std::string>{"Le canal de Suez", "Le canal du Midi"}));
    EXPECT_NE(std::find(shown["n"].begin(), shown["n"].end(), "Le Nil"), shown["n"].end());
    EXPECT_TRUE(shown["zzzz"].empty()) << "past the last title";
}

// The dictionary window's word list: a word as a reader selects or types it, capitalised at
// the start of a sentence or without its accents, finds its own headword's row.
TEST_F(SampleKeyedBase, TheDictionaryWordListFindsAWordWhateverItsCaseAndAccents)
{
    JQAbpBase words(&docBase, "DICO");
    const struct
    {
        const char* typed;
        const char* headword;
    } cases[] = {
        {"volcan", "volcan"},
        {"Volcan", "volcan"},
        {"VOLCAN", "volcan"},
        {"Fleuve", "fleuve"},
        {"encyclop\xE9"
         "die",
         "encyclop\xE9"
         "die"},
        {"Encyclopedie", "encyclop\xE9"
                         "die"},
        {"SUP\xC9RIEUR", "sup\xE9rieur"},
        {"superieur", "sup\xE9rieur"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AString heading;
        words.getDocText(heading, words.find(c.typed, nullptr));
        EXPECT_EQ(std::string(heading.text()), std::string(c.headword) + "#" + c.headword);
    }
}

std::vector<std::string> gToldBroken;
void recordBroken(const char* file)
{
    gToldBroken.push_back(file);
}

// A text longer than any key the index holds (a paragraph selected for "Définition", a
// long line typed into the A-to-Z field) finds the row of its first words, as a shorter
// text does, and tells no damaged file; it has no equal key.
TEST_F(SampleKeyedBase, ATextLongerThanAnyKeyFindsTheRowOfItsBeginning)
{
    JQAbpBase words(&docBase, "DICO");
    gToldBroken.clear();
    setBrokenEntryHook(&recordBroken);
    for (size_t extra : {119u, 120u, 121u, 122u, 130u, 400u}) {
        const std::string typed = "volcan " + std::string(extra, 'x');
        SCOPED_TRACE(typed.size());
        AString heading;
        words.getDocText(heading, words.find(typed.c_str(), nullptr));
        EXPECT_EQ(std::string(heading.text()), "volcan#volcan");
        EXPECT_EQ(words.findExact(typed.c_str(), nullptr), -1);
    }
    setBrokenEntryHook(nullptr);
    EXPECT_EQ(gToldBroken, std::vector<std::string>{});
}

} // namespace
