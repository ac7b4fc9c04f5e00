// The SGML-like tag parser: items, comments, entities, tag tables, counts, nesting and
// attributes, read from real buffered files.
#include "base/files/jqfadd.h"
#include "base/strings/strlib.h"
#include "base/text/parselib.h"
#include "base/text/regexp.h"
#include "support/capture.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects what the parser reports, in order, as readable strings. Its address goes through the
// parser as the untyped user pointer, so every callback must cast it back to this type.
struct Events
{
    std::vector<std::string> log;
};

void onText(void* user, const char* text)
{
    static_cast<Events*>(user)->log.push_back(std::string("text[") + text + "]");
}

// The attribute text is null for a tag without attributes; then no braces are written, which lets
// a log tell "<a>" from a tag that carried some.
void onTag(void* user, int isStart, const char* name, const char* attributes)
{
    static_cast<Events*>(user)->log.push_back(std::string(isStart ? "<" : "</") + name +
                                              (attributes ? std::string(" {") + attributes + "}" : "") + ">");
}

// The values come in the order of the tag's attribute table, not in the order written in the tag.
// An entry is null when the tag gave no value and the table has no default.
void onHandler(void* user, int isStart, const char* const* values, int count)
{
    std::string s = isStart ? "handler start" : "handler end";
    for (int i = 0; i < count; ++i)
        s += std::string(" ") + (values[i] ? values[i] : "(null)");
    static_cast<Events*>(user)->log.push_back(s);
}

class Parser : public ::testing::Test
{
public:
    // Writes the text to a new file, opens it through the file library and runs the parser over
    // it, returning the logged events. When the parse throws, the log is lost, so the failing
    // tests look at fErrors or the hooks instead.
    std::vector<std::string> parse(const std::string& text, SgmlParser& p)
    {
        std::string lp = fHome.dir().write("doc" + std::to_string(++fFiles) + ".sgm", text);
        JQF_PathSpec path{nullptr, 0};
        // Path, file spec and open file are made one from the other, and each of the first two is
        // freed as soon as the next exists.
        JQF_MakePathSpec(vqtest::windowsPath(lp).c_str(), &path);
        JQF_FileSpec spec{};
        JQF_FileSpecFromPath(GetJQFileManager(), &path, 1, true, 64, 2, &spec);
        JQF_FreePathSpec(&path);
        JQF_File* f = JQF_Open(&spec, "rb");
        JQF_FreeFileSpec(&spec);
        Events events;
        // Many tests expect parseSgmlFile to throw. A destructor releases the file on that way out
        // as well as on a normal return.
        struct Release
        {
            JQF_File* f;
            ~Release() { JQF_ReleaseFile(f); }
        } release{f};
        parseSgmlFile(f, &p, &events);
        return events.log;
    }
    // A parser without a tag table, so any tag name is accepted and reported. It is always quiet;
    // a test that wants the error for a stray ">" has to clear SGML_QUIET itself.
    static SgmlParser plain(uint32_t flags = 0)
    {
        SgmlParser p{};
        p.fTextProc = onText;
        p.fTagProc = onTag;
        p.fFlags = flags | SGML_QUIET;
        return p;
    }

    vqtest::IsolatedHome fHome;
    basetest::TestHooks fHooks{true};
    basetest::ErrorStreamCapture fErrors;
    // Numbers the documents so that each parse has its own file. A parse started from a callback
    // would otherwise write over the file still being read.
    int fFiles = 0;
};

using Log = std::vector<std::string>;

TEST_F(Parser, ItemsTextsAndComments)
{
    // A run of spaces shrinks to one unless SGML_KEEP_SPACES is set, while a tab vanishes in both
    // cases: "b\tc" gives "bc". A newline vanishes in text but still parts a tag's name from its
    // attributes. "<1>" and "< p>" give no event, yet they split the text around them. A tag left
    // open at the end of the file comes out as text.
    struct Case
    {
        std::string text;
        uint32_t flags;
        Log events;
    } cases[] = {
        {"a  b\tc", 0, {"text[a bc]"}},
        {"a  b\tc", SGML_KEEP_SPACES, {"text[a  bc]"}},
        {"one\ntwo", 0, {"text[onetwo]"}},
        {"one\ntwo", SGML_NEWLINE_SPACE, {"text[one two]"}},
        {"<p\nid='x'  >", 0, {"<p {id='x'}>"}},
        {"<!-- a <b> c -->text", 0, {"text[text]"}},
        {"<1>x< p>y", 0, {"text[x]", "text[y]"}},
        {"  <a>", 0, {"text[ ]", "<a>"}},
        {"  <a>", SGML_DROP_BLANKS, {"<a>"}},
        {"a > b", 0, {"text[a b]"}}, // quiet: a stray ">" is a space
        {"x<name", 0, {"text[x]", "text[<name]"}},
    };
    for (const Case& c : cases) {
        SgmlParser p = plain(c.flags);
        EXPECT_EQ(parse(c.text, p), c.events) << c.text;
    }
}

TEST_F(Parser, EntitiesExpandOnce)
{
    // The three rows are an entity whose text looks like an entity again, one that becomes a
    // single byte, and one with null text, which stays in the output as it was written.
    SgmlEntity entities[] = {{"amp", "&amp;", 0}, {"eacute", "\xE9", 0}, {"keep", nullptr, 0}};
    SgmlEntityTable table{entities, 3, 0, nullptr, nullptr};
    SgmlParser p = plain();
    p.fEntities = &table;
    // "&amp;" is replaced by "&amp;" and not read a second time; otherwise the expansion would
    // never end.
    EXPECT_EQ(parse("caf&eacute; &amp; &keep;", p), (Log{"text[caf\xE9 &amp; &keep;]"}));
    EXPECT_EQ(entities[0].fUses + entities[1].fUses + entities[2].fUses, 3);

    SgmlParser strict = plain();
    strict.fEntities = &table;
    EXPECT_ANY_THROW(parse("&unknown;", strict));
    EXPECT_NE(fErrors.stream.text.find("#Entity not found: unknown"), std::string::npos);

    // From here the table answers unknown names itself. The fallback gets the name without its
    // delimiters and must stay within the given size, which snprintf does by cutting.
    table.fFallback = [](void*, const char* name, char* buffer, int32_t size) {
        std::snprintf(buffer, static_cast<size_t>(size), "[%s]", name);
    };
    SgmlParser fallback = plain();
    fallback.fEntities = &table;
    EXPECT_EQ(parse("&other;!", fallback), (Log{"text[[other]!]"}));
}

// The entity pattern of any two delimiters, a filter file's among them: the opening one,
// a name of bytes that are neither, the closing one, each delimiter standing for itself.
// The pattern's own bytes ("[", ".", "^", "\\", "]", "-"...) once made a pattern that
// matched other texts or ended the program.
TEST_F(Parser, TheEntityPatternOfAnyTwoDelimitersMatchesThemAroundAName)
{
    ASSERT_EQ(sgmlInit(), 1);
    RegExp* entity = makeDelimitedRegExp('&', ';');
    ASSERT_NE(entity, nullptr);
    // The class of name bytes is written twice, once plain and once with a star, so a name needs
    // at least one byte and "&;" is no entity.
    EXPECT_STREQ(entity->fPattern, "&\\([^;&][^;&]*\\);");
    freeRegExp(entity);
    for (int open = 1; open < 256; ++open) {
        for (int close = 1; close < 256; ++close) {
            SCOPED_TRACE(std::to_string(open) + " " + std::to_string(close));
            const char o = static_cast<char>(open), c = static_cast<char>(close);
            RegExp* e = makeDelimitedRegExp(o, c);
            // A newline ends a pattern in this expression language, so it cannot be matched as a
            // delimiter and no expression is made. The 0 byte, tried after the loops, is refused
            // as well.
            if (open == '\n' || close == '\n') {
                EXPECT_EQ(e, nullptr);
                continue;
            }
            ASSERT_NE(e, nullptr);
            // Around, in the name and in the opening delimiter's place: bytes of neither.
            std::string others;
            // Takes the first three letters that are neither delimiter. For 'a' and 'b' they are
            // "cde", so the surrounding bytes can never be mistaken for a delimiter.
            for (char b = 'a'; others.size() < 3; ++b)
                if (b != o && b != c)
                    others += b;
            const char around = others[0], name = others[1], other = others[2];
            // Six bytes: a neighbour at 0, the opening delimiter at 1, the name at 2 and 3, the
            // closing one at 4, a neighbour at 5. Hence the match is 1 to 5 and group 1 is 2 to 4.
            const std::string text = std::string{around, o, name, name, c, around};
            int32_t start = -1, end = -1, groupStart = -1, groupEnd = -1;
            ASSERT_EQ(matchRegExp(text.c_str(), e, &start, &end), 1);
            EXPECT_EQ(start, 1);
            EXPECT_EQ(end, 5);
            ASSERT_EQ(regExpGroup(1, &groupStart, &groupEnd), 1);
            EXPECT_EQ(groupStart, 2);
            EXPECT_EQ(groupEnd, 4);
            // The same text with the opening delimiter replaced. A delimiter read as a wildcard or
            // as part of a class would still match here.
            const std::string plain = std::string{around, other, name, name, c, around};
            EXPECT_EQ(matchRegExp(plain.c_str(), e, nullptr, nullptr), 0);
            freeRegExp(e);
        }
    }
    EXPECT_EQ(makeDelimitedRegExp('\0', ';'), nullptr);
    sgmlExit();
}

// A small tag table for the tests that need one. The tags point into attrs of the same object, so
// a copy of a TagSet would still refer to the first one's attributes.
struct TagSet
{
    SgmlAttr attrs[20] = {};
    SgmlTag tags[4] = {};
    TagSet()
    {
        // Only "name" has a default. That is why a tag without it reports "anonymous", while a
        // missing "size" reports null.
        attrs[0] = {"name", "anonymous", nullptr};
        attrs[1] = {"size", nullptr, nullptr};
        for (int i = 2; i < 20; ++i)
            attrs[i] = {"x", nullptr, nullptr};
        tags[0] = {"b", nullptr, nullptr, 0, nullptr, 0, 0, 0};
        tags[1] = {"a", nullptr, nullptr, 0, nullptr, 0, 0, 0};
        tags[2] = {"img", onHandler, attrs, 2, "EMPTY", 0, 0, 0};
        // Declares all 20 attributes, which is more than the parser takes; using this tag is meant
        // to fail.
        tags[3] = {"many", onHandler, attrs, 20, nullptr, 0, 0, 0};
    }
};

TEST_F(Parser, TagsNestCountAndCarryAttributes)
{
    {
        TagSet set;
        SgmlParser p{set.tags, 4, onText, 0, SGML_NESTING, nullptr, onTag, nullptr};
        // "</>" closes the innermost open element, here b. In the second img the value '3' is not
        // read without SGML_SINGLE_QUOTES, so size arrives as null though the raw attribute text
        // still shows it.
        EXPECT_EQ(parse("<a><b></></a><IMG size=\"12\"><img name=\"pic\" size='3'>", p),
                  (Log{"<a>", "<b>", "</b>", "</a>", "<img {size=\"12\"}>", "handler start anonymous 12",
                       "<img {name=\"pic\" size='3'}>", "handler start pic (null)"}))
            << "tag names ignore case; single quotes need their flag; an EMPTY tag never opens";
    }
    {
        TagSet set;
        SgmlParser p{set.tags, 4, onText, 0, SGML_NESTING | SGML_SINGLE_QUOTES, nullptr, onTag, nullptr};
        parse("<img size='7'>", p);
        SgmlParser mismatch{set.tags, 4, onText, 0, SGML_NESTING, nullptr, onTag, nullptr};
        // b is still the innermost element when "</a>" comes, and an end tag may not skip over it.
        EXPECT_ANY_THROW(parse("<a><b></a>", mismatch));
        EXPECT_NE(fErrors.stream.text.find("#Element bracing mismatch"), std::string::npos);
    }
    {
        TagSet set;
        SgmlParser deep{set.tags, 4, onText, 0, SGML_NESTING, nullptr, nullptr, nullptr};
        std::string ok;
        // The tags are never closed, which is no error at the end of the file, so only the depth
        // is tested: 31 pass and the 32nd overflows.
        for (int i = 0; i < 31; ++i)
            ok += "<a>";
        EXPECT_NO_THROW(parse(ok, deep)) << "31 open elements";
        TagSet set2;
        SgmlParser deeper{set2.tags, 4, onText, 0, SGML_NESTING, nullptr, nullptr, nullptr};
        EXPECT_ANY_THROW(parse(ok + "<a>", deeper));
        EXPECT_NE(fErrors.stream.text.find("#Element stack overflow"), std::string::npos);
    }
    {
        TagSet set;
        SgmlParser counted{set.tags, 4, onText, 0, SGML_COUNT, nullptr, nullptr, nullptr};
        // Two starts in a row pass as long as no end tag was seen. Below, the same two starts
        // after a complete "<a></a>" are one too many.
        EXPECT_NO_THROW(parse("<a><a>", counted));
        TagSet set2;
        SgmlParser again{set2.tags, 4, onText, 0, SGML_COUNT, nullptr, nullptr, nullptr};
        EXPECT_ANY_THROW(parse("<a></a><a><a>", again));
        EXPECT_NE(fErrors.stream.text.find("#too many start tags for a"), std::string::npos);
        TagSet set3;
        SgmlParser ends{set3.tags, 4, onText, 0, SGML_COUNT, nullptr, nullptr, nullptr};
        EXPECT_ANY_THROW(parse("<a></a></a>", ends));
        EXPECT_NE(fErrors.stream.text.find("#too many end tags for a"), std::string::npos);
    }
    {
        TagSet set;
        SgmlParser many{set.tags, 4, onText, 0, 0, nullptr, nullptr, nullptr};
        EXPECT_ANY_THROW(parse("<many>", many));
        EXPECT_NE(fErrors.stream.text.find("Too much attributes : 20"), std::string::npos);
    }
}

TEST_F(Parser, UnknownTagsGoToTheirCallbackOrStopTheParse)
{
    TagSet set;
    SgmlParser p{set.tags, 4, onText, 0, 0, nullptr, onTag, [](void* user, const char* name) {
                     static_cast<Events*>(user)->log.push_back(std::string("unknown ") + name);
                 }};
    // After the callback the parse goes on: the tag's name with its "<" is handed over as text,
    // the attributes are dropped, and onTag is not called.
    EXPECT_EQ(parse("<zz k=\"v\">", p), (Log{"unknown zz", "text[<zz]"}));
    TagSet set2;
    SgmlParser strict{set2.tags, 4, onText, 0, 0, nullptr, nullptr, nullptr};
    EXPECT_ANY_THROW(parse("<zz>", strict));
    EXPECT_NE(fErrors.stream.text.find("#findTag : tag not found : zz"), std::string::npos);
    SgmlParser extra = plain();
    extra.fFlags &= ~SGML_QUIET;
    EXPECT_ANY_THROW(parse("a > b", extra));
    EXPECT_NE(fErrors.stream.text.find("#Extra End Tag"), std::string::npos);
}

// A file's tag name of any length: the parse ends with a local error whose message is
// cut to fit, never with a failure of the error report itself.
TEST_F(Parser, AnUnknownTagOfAnyLengthIsALocalError)
{
    for (size_t length : {size_t{10}, size_t{240}, size_t{300}, size_t{2000}}) {
        TagSet set;
        SgmlParser strict{set.tags, 4, onText, 0, 0, nullptr, nullptr, nullptr};
        // The hooks add up the errors of all rounds. Clearing them lets the check below prove that
        // this parse raised exactly one, the local one.
        fHooks.asked.clear();
        std::string name(length, 'x');
        EXPECT_ANY_THROW(parse("<" + name + ">", strict));
        EXPECT_EQ(fHooks.asked, (std::vector<std::string>{"ALocalError"})) << length;
        // The fixed part is 27 characters and 255 are kept, so a name of 10 fits whole while one
        // of 240 (267 in all) already loses its last 12.
        std::string expected = ("#findTag : tag not found : " + name).substr(0, 255);
        EXPECT_EQ(std::string(errorMessage), expected) << length;
    }
}

// A callback that parses another file in the middle of the first, then stops it.
TEST_F(Parser, ACallbackMayParseAnotherFileAndStopTheFirst)
{
    // The callbacks are plain function pointers, so their lambdas can capture nothing and reach
    // the test through statics. These outlive a run, hence the reset below.
    static Parser* self;
    static Log inner;
    self = this;
    inner.clear();
    SgmlParser p = plain();
    p.fTextProc = [](void* user, const char* text) {
        static_cast<Events*>(user)->log.push_back(std::string("outer ") + text);
        if (std::string(text) == "go") {
            SgmlParser q = plain();
            inner = self->parse("in<x>", q);
            EXPECT_EQ(sgmlGetLineNumber(), 1) << "the outer parse's place is back";
        }
        // The text is logged before the result is set, so "stop" is the last event; neither "<b>"
        // nor "never" is reported.
        if (std::string(text) == "stop")
            sgmlSetResult(7);
    };
    EXPECT_EQ(parse("go<a>stop<b>never", p), (Log{"outer go", "<a>", "outer stop"}));
    EXPECT_EQ(inner, (Log{"text[in]", "<x>"}));
}

} // namespace
