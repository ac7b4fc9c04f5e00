// The dictionary-entry parser over entries written to a file, as the dictionary pane
// hands them over: the title and the body in display markup.
#include <gtest/gtest.h>

#include <string>

#include "base/files/bstream.h"
#include "panes/home/mlParse.h"
#include "support/isolated_home.h"

namespace {

// Each test hands entry text or a tag's attribute text to a parser and compares what comes out
// with exact strings. Whole entries go through parse(), which stores the text with write(), opens
// that file, runs the parser with the entity table and gives back title, body and result code. The
// attribute tests skip the file and call the parser's own methods. The table of cases covers
// markup, and the later tests cover length, missing entities, letter case and damaged tags.
class DicoEntry : public ::testing::Test
{
protected:
    // Each call overwrites the same synapse.xml, so a spec returned earlier then reads the newer
    // text; parse a file before writing the next.
    AFileSpec write(const std::string& text)
    {
        home.dir().write("synapse.xml", text);
        return AFileSpec(APath(vqtest::windowsPath(home.dir().path() + "/synapse.xml").c_str()), 1,
                         &kDefaultCache, 0);
    }
    // Parses the text as the dictionary pane does: flags 0x41 and its nine entities.
    void parse(const std::string& text, std::string& title, std::string& body, int32_t* code = nullptr)
    {
        // Declared before the parser, the table outlives it, so the entries stay valid for the
        // whole parse.
        SgmlEntity entities[kDicoEntityCount];
        makeDicoEntities(entities);
        ADicoMlParser parser(0x41);
        parser.setEntities(entities, kDicoEntityCount);
        AFile file(write(text), "rb");
        const int32_t result = parser.parse(&file);
        if (code)
            *code = result;
        title = parser.getTitle().text();
        body = parser.getResult().text();
    }

    // gtest builds a new fixture for each test, so the entry file is shared by the parses of one
    // test but not between tests.
    vqtest::IsolatedHome home;
};

struct Case
{
    const char* what;
    const char* input;
    const char* title;
    const char* body;
};

// In the expected bodies /A precedes plain text, /B a label and /C grammar. A slash, #, { or }
// that belongs to the entry gets a backslash, so ID="1/2" on a DT holding y gives 1\/2 - /Ay and a
// line end. Titles are escaped too but carry no style code.
const Case kCases[] = {
    {"empty entry", "", "", ""},
    {"title, grammar and a labelled definition",
     "<TITRE>chat</TITRE><GRAM>n. m.</GRAM><DL LABEL=\"Zool.\">mammif\xE8re</DL>", "chat",
     "\n/Cn. m.\n\n/BZool.:/A\n/Amammif\xE8re\n"},
    {"text outside every tag", "libre", "", "/Alibre"},
    {"markup codes escaped in title and body", "<TITRE>a/b</TITRE>x#y{z}", "a\\/b", "/Ax\\#y\\{z\\}"},
    {"characters from entities are not escaped", "x&inf;y&ampersand;z&semicolon;", "", "/Ax<y&z;"},
    {"line ends dropped, the nl entity kept", "a\r\nb\tc&nl;d", "", "/Aabc\nd"},
    {"an entity missing from the table vanishes", "caf&eacute;!", "", "/Acaf!"},
    {"runs of blanks shrink to one", "a     b", "", "/Aa b"},
    {"a blank run before a tag is dropped", "<GRAM>a</GRAM>   <DL>b</DL>", "", "\n/Ca\n\n/Ab\n"},
    {"lower-case tags and attributes", "<gram>adj.</gram><dl label='Bot.'>x</dl>", "",
     "\n/Cadj.\n\n/BBot.:/A\n/Ax\n"},
    {"a definition without a label", "<DL>x</DL>", "", "\n/Ax\n"},
    {"an example with an empty label", "<EL LABEL=\"\">x</EL>", "", "\n/Ax\n"},
    {"a term without an id", "<DT>x</DT>", "", " - /Ax\n"},
    {"a term with its id", "<ET ID=\"3\">x</ET>", "", "3 - /Ax\n"},
    {"an unquoted value runs to the next quote or tab", "<DL LABEL=Zool. ID=4>x</DL>", "",
     "\n/BZool. ID=4:/A\n/Ax\n"},
    {"a blank before = belongs to the name", "<DL LABEL =\"Zool.\">x</DL>", "", "\n/Ax\n"},
    {"a repeated name keeps its first value", "<DT ID=\"1\" ID=\"2\">x</DT>", "", "1 - /Ax\n"},
    {"a second title start empties the title", "<TITRE>a</TITRE><TITRE>b</TITRE>", "b", ""},
    {"a cross-reference", "<RENVOI>chien</RENVOI>", "", "\n/BSyn. /A/Achien\n"},
    {"a look-up", "<LOKKUP>voir</LOKKUP>", "", "\n/Avoir\n"},
    {"a grammar end without start styles the rest", "</GRAM>x", "", "\n/Cx"},
    {"nested grammar keeps its depth", "<GRAM>a<GRAM>b</GRAM>c</GRAM>d", "", "\n/Ca\n/Cb\n/Cc\n/Ad"},
    {"other tags are ignored, their text kept", "<I>mot</I> <B>gras</B>", "", "/Amot/Agras"},
    {"labels and ids escaped like text", "<DL LABEL=\"a#b}\">x</DL><DT ID=\"1/2\">y</DT>", "",
     "\n/Ba\\#b\\}:/A\n/Ax\n1\\/2 - /Ay\n"},
    {"a declaration is skipped", "<!DOCTYPE x <y>>a", "", "/Aa"},
    // Entities are replaced before the tag is cut: a ">" from one ends the tag there.
    {"the entity sup ends a tag inside a value", "<DL LABEL=\"a&sup;b\" ID=\"2\">x</DL>", "",
     "\n/Ba:/A\n/Ax\n"},
    {"a run of entities inf and sup is a tag", "&inf;GRAM&sup;<I>x</I>", "", "\n/Cx"},
};

TEST_F(DicoEntry, EntriesGiveTheirTitleAndBody)
{
    for (const Case& c : kCases) {
        std::string title, body;
        // Starting from -1 makes the check for 0 fail unless parse() really stored a result.
        int32_t code = -1;
        parse(c.input, title, body, &code);
        // EXPECT lets the loop go on after a wrong entry, and the case's description tells which
        // one failed.
        EXPECT_EQ(code, 0) << c.what;
        EXPECT_EQ(title, c.title) << c.what;
        EXPECT_EQ(body, c.body) << c.what;
    }
}

TEST_F(DicoEntry, LongRunsAreReadWhole)
{
    // The letter m needs no escape, so all 5000 must come back unchanged in both places, with only
    // /A added before the body.
    const std::string word(5000, 'm');
    std::string title, body;
    parse("<TITRE>" + word + "</TITRE>" + word, title, body);
    EXPECT_EQ(title, word);
    EXPECT_EQ(body, "/A" + word);
}

// A parser of its own answers missing entities; its text is cut to 255 bytes.
class Resolving : public ADicoMlParser
{
public:
    Resolving() : ADicoMlParser(0x41) {}
    // The answer repeats the name's first letter 300 times, more than the 255 bytes kept, so the
    // cut is bound to happen.
    AString resolveEntity(const char* name) override { return AString(std::string(300, name[0]).c_str()); }
};

TEST_F(DicoEntry, MissingEntitiesTakeTheResolvedTextCut)
{
    // No entity table is set here, so zed is missing and goes to resolveEntity.
    Resolving parser;
    AFile file(write("a&zed;b"), "rb");
    EXPECT_EQ(parser.parse(&file), 0);
    // Cut to what the tag parser takes, 255 bytes at most.
    const std::string body = parser.getResult().text();
    // These two checks must pass before the substr below: they prove the three leading characters
    // and the final b that it strips. A body of 259 characters leaves 255 for the entity.
    ASSERT_EQ(body.rfind("/Aa", 0), 0u);
    ASSERT_EQ(body.back(), 'b');
    const std::string entity = body.substr(3, body.size() - 4);
    EXPECT_EQ(entity.find_first_not_of('z'), std::string::npos);
    EXPECT_LE(entity.size(), 255u);
    // With the line above, only 254 or 255 bytes pass; the uncut 300 or a lost text would fail.
    EXPECT_GE(entity.size(), 254u);
}

TEST_F(DicoEntry, AttributesAndNamesFollowTheCaseFlag)
{
    AMlParser plain(0x41);
    EXPECT_TRUE(plain.tagIs("gram", "GRAM"));
    plain.parseAttributes("label=\"x\" id='7'");
    EXPECT_STREQ(plain.getAttribute("LABEL", "none").text(), "x");
    EXPECT_STREQ(plain.getAttribute("Id", "none").text(), "7");
    EXPECT_STREQ(plain.getAttribute("other", "none").text(), "none");
    // A null text must also drop the attributes of the previous call, or LABEL would still answer
    // x.
    plain.parseAttributes(nullptr);
    EXPECT_STREQ(plain.getAttribute("LABEL", "none").text(), "none") << "a tag without attributes";

    // 0x43 differs from 0x41 by the bit 0x02, which makes tag and attribute names match only in
    // the same case.
    AMlParser cased(0x43);
    EXPECT_FALSE(cased.tagIs("gram", "GRAM"));
    EXPECT_TRUE(cased.tagIs("GRAM", "GRAM"));
    cased.parseAttributes("label=\"x\"");
    EXPECT_STREQ(cased.getAttribute("LABEL", "none").text(), "none");
    EXPECT_STREQ(cased.getAttribute("label", "none").text(), "x");
    EXPECT_EQ(cased.parse(nullptr), 0) << "no file, nothing done";
}

// A damaged stretch of a tag, a long run of a name's letters that no "=" follows, hides
// none of the attributes after it, as a plain reading of the tag finds them.
TEST_F(DicoEntry, AttributesAfterALongNameWithoutValueAreRead)
{
    AMlParser parser(0x41);
    for (const size_t run : {size_t{40}, size_t{4000}, size_t{16000}}) {
        SCOPED_TRACE(run);
        // One run stands between the two attributes, ended by "!" instead of "=", and the other
        // closes the text. The joined string is a temporary that is gone after this call, while
        // the values are read afterwards.
        parser.parseAttributes(
            ("label=\"x\" " + std::string(run, 'b') + "! id='7' " + std::string(run, 'c')).c_str());
        EXPECT_STREQ(parser.getAttribute("label", "none").text(), "x");
        EXPECT_STREQ(parser.getAttribute("id", "none").text(), "7");
    }
}

} // namespace
