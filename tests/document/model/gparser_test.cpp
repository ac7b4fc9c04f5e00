/*
 * Checks how marked-up text is cut into fragments, from inline codes and buttons to notes,
 * highlight ranges and matched query words. Typically a test builds a model over a short text,
 * asks it for a segment by position and compares the written-out fragment chain with an expected
 * string; some parse without a model and check ranges only. A whole text is walked by going on
 * from each segment's fEnd until sourceLength. Word hits are recorded in the highlight set while
 * fragments are made, so they are read after that.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "base/text/charfilter.h"
#include "doc_support.h"
#include "document/model/goutline.h"
#include "document/views/gtext.h"
#include "support/capture.h"

using namespace doctest;

namespace {

// In the expected string P@2 is a paragraph starting at offset 2, T[2,3) a run of text, I3[3,4) a
// picture, and k3[4,6) a link with its target range. Ranges are half-open, so the characters of a
// code show up as gaps between runs.
struct MarkupCase
{
    const char* text;
    const char* expected;
};

// The fragment chain of one markup text, whole (line ends inside it included).
TEST(FragParser, CutsEachInlineConstructIntoItsFragments)
{
    // {r #12}x reads as a label [2,3), a target [4,6) after the '#', and plain text again from 7.
    // In {rL\\#t} the second backslash is text, so the '#' still separates. In {aL\#t}x the '#'
    // itself is escaped: no separator is left, L is not shown, and the runs that follow carry
    // s-1.255.
    const MarkupCase cases[] = {
        {"", "P@0"},
        {"abc", "P@0 T[0,3)s0.0"},
        {"a/Bb", "P@0 T[0,1)s0.0 T[3,4)s1.0"},
        {"a/3b", "P@0 T[0,1)s0.0 T[3,4)s0.3"},
        {"a\\/b", "P@0 T[0,1)s0.0 T[2,4)s0.0"},
        {"a\nb", "P@0 T[0,1)s0.0 P@2 T[2,3)s0.0"},
        {"a\n", "P@0 T[0,1)s0.0"},
        {"a\r\nb", "P@0 T[0,1)s0.0 P@2 P@3 T[3,4)s0.0"},
        {"/!3!/", "P@0 I3[3,4)"},
        {"a/$b", "P@0 T[0,1)s0.0 P@2 T[3,4)s0.0"},
        {"/@X/", "P@0 I2[3,4)"},
        {"{r #12}x", "P@0 T[2,3)s1.0k3[4,6) T[7,8)s0.0"},
        {"{@R0!0,^!/@ #C:%d}", "P@0/f20 I0[8,9)f20k8003[13,17) T[11,12)s0.0k8003[13,17)"},
        {"{xLab#body}", "P@0 T[2,5)s1.0k1[6,6) T[6,10)s0.0"},
        {"{XLab#body}", "P@0 I2[1,2)k8001[6,6) T[2,5)s1.0k8001[6,6) T[6,10)s0.0"},
        {"/C{@h5@Lab#tgt}z", "P@0 T[7,10)s1.0k5[11,14) T[15,16)s2.0"},
        {"/C{@h0@Lab#tgt}z", "P@0 T[7,10)s2.0k5[11,14) T[15,16)s2.0"},
        {"/C{@h3@Lab#tgt}z", "P@0 T[7,10)s1.0k5[11,14) T[15,16)s0.0"},
        {"{A@Lab#tgt}", "P@0 I0[1,2)k8006[7,10) T[2,6)s1.0k8006[7,10)"},
        {"{TLab#tgt}", "P@0 I6[1,2)k8003[6,9) T[2,5)s1.0k8003[6,9)"},
        {"{hL#}", "P@0 T[2,3)s1.0k5[4,4)"},
        {"{h#t}", "P@0 T[2,2)s1.0k5[3,4)"},
        {"{B3,+#pic}", "P@0/f10 I3[6,9)f10"},
        {"{B4#}", "P@0 I4[3,4)"},
        {"/\"12x", "P@0/n12 T[4,5)s0.0"},
        {"/\"1x", "P@0/n1 T[3,4)s0.0"},
        {"/@C12/x", "P@0 T[6,7)s0.12"},
        {"/@S-2/x", "P@0 T[6,7)s-2.0"},
        {"/>/@J-4/x", "P@0 T[8,9)s0.0"},
        {"/@J48/x", "P@0/f30 T[6,7)s0.0"},
        {"/@T4/x", "P@0/l4 T[5,6)s0.0"},
        {"/@H2/x/@-0/y", "P@0 T[5,6)s0.0v2 T[11,12)s0.0"},
        {"/@Q5/x", "P@0 T[5,6)s0.0"},
        {"/|/cx", "P@0/f1/l2 T[4,5)s0.0"},
        {"/</>/=/+/^/_/*x", "P@0/ffe T[14,15)s0.0"},
        {"//x/.y/~z/,w", "P@0/f7200 T[2,3)s0.0 T[5,6)s0.0 T[8,9)s0.0 T[11,12)s0.0"},
        {"/-3x", "P@0 T[3,4)s0.0v3"},
        {"a\x10/b", "P@0 T[0,4)s0.0"},
        {"a}b", "P@0 T[0,1)s0.0 T[2,3)s0.0"},
        {"{r{s x#y}z#t}", "P@0 T[4,6)s1.0k3[7,8) T[9,10)s0.0k3[11,12)"},
        {"{a{b x#y}z#t}", "P@0 I0[7,8)k6[11,12) T[9,10)s1.0k6[11,12)"},
        {"{rL\\\\#t}", "P@0 T[2,3)s1.0k3[6,7) T[4,5)s1.0k3[6,7)"},
        {"{aL\\#t}x", "P@0 T[5,6)s-1.255 T[7,8)s-1.255"},
        {"{aL}Q#t}", "P@0 T[4,7)s-1.255"},
        {"{@xname", "P@0 T[4,7)s-1.255"},
        {"{xLab#bo\ndy}", "P@0 T[2,5)s1.0k1[6,6) T[6,8)s0.0 P@9 T[9,11)s0.0"},
        {"/@F!7!x/!8!y/@z", "P@0 I8[11,12) T[14,15)s0.0"},
        {"/@Fz@w", "P@0 I6[3,4) T[5,6)s0.0"},
        {"/&abc", "P@0 T[3,5)s0.0"},
        {"a/&T:x&/b", "P@0 T[0,1)s0.0 T[8,9)s0.0"},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(describeText(c.text), c.expected) << "markup: " << c.text;
}

// Unclosed codes, buttons and pictures end with the segment; nothing reads past it.
TEST(FragParser, DamagedMarkupEndsAtTheSegmentEnd)
{
    // In the first case the unclosed code swallows the line end and the b after it, so no second
    // paragraph appears. A button with an unclosed body is kept, with the same fragments as
    // {xLab#body} gives, while a picture code without its closing part is dropped.
    const MarkupCase cases[] = {
        {"a/@C5\nb", "P@0 T[0,1)s0.0"},
        {"/@Xab", "P@0 I2[3,4)"},
        {"/@F!7!x/", "P@0 I7[6,7)"},
        {"{xLab#body", "P@0 T[2,5)s1.0k1[6,6) T[6,10)s0.0"},
        {"/!3", "P@0"},
        {"/!3!x", "P@0"},
        {"{B3#pic", "P@0"},
        {"/", "P@0"},
        {"\\", "P@0"},
        {"\x10", "P@0 T[0,1)s0.0"},
        {"/-", "P@0"},
        {"/\"", "P@0"},
        {"{", "P@0"},
        {"{@", "P@0"},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(describeText(c.text), c.expected) << "markup: " << c.text;
}

// Every fragment of a damaged text stays inside it, whatever the bytes.
TEST(FragParser, FragmentsOfArbitraryBytesStayInsideTheirText)
{
    std::ifstream in(std::string(VQ_TEST_DATA) + "/articles/damaged.txt", std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    std::vector<std::string> texts{whole.str()};
    // Deterministic byte soup over the markup alphabet.
    const char alphabet[] = "/@XFB!#{}&\\\x10\n\r$aA0,|-\"H";
    uint32_t seed = 12345;
    for (int n = 0; n < 300; ++n) {
        std::string t;
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat quickly, so the index is taken from
            // bit 16 up. The - 1 leaves the string's closing zero out of the choice.
            t += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        auto* parser = new AFragParser('/');
        ARefCounted::addRef(parser);
        auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(t.size())},
                                     AString(t.data(), static_cast<uint32_t>(t.size())));
        segment->fFragment = parser->makeFragments(segment);
        const int32_t length = static_cast<int32_t>(t.size());
        for (AFragment* f = segment->fFragment; f; f = f->fNext) {
            EXPECT_LE(0, f->fStart);
            EXPECT_LE(f->fStart, f->fEnd);
            EXPECT_LE(f->fEnd, length) << t;
            EXPECT_LE(f->fLinkEnd, length) << t;
            AString shown;
            if (!dynamic_cast<ANoteFragment*>(f))
                f->displayText(shown);
        }
        delete segment;
        ARefCounted::release(parser);
    }
}

// The article of every construct, one per line, read from its file through the model.
TEST(FragParser, ArticleFileGivesEachLineItsFragments)
{
    // One entry for each line of the file that is not blank, in order. Every chain starts at P@0
    // because offsets count from the segment's own start, not from that of the file.
    const char* expected[] = {
        "P@0 T[0,3)s0.0",
        "P@0 T[0,1)s0.0 T[3,4)s1.0",
        "P@0 T[0,1)s0.0 T[3,4)s0.3",
        "P@0 T[0,1)s0.0 T[2,4)s0.0",
        "P@0 I3[3,4)",
        "P@0 T[0,1)s0.0 P@2 T[3,4)s0.0",
        "P@0 I2[3,4)",
        "P@0 T[2,3)s1.0k3[4,6) T[7,8)s0.0",
        "P@0/f20 I0[8,9)f20k8003[13,17) T[11,12)s0.0k8003[13,17)",
        "P@0 T[2,5)s1.0k1[6,6) T[6,10)s0.0",
        "P@0 I2[1,2)k8001[6,6) T[2,5)s1.0k8001[6,6) T[6,10)s0.0",
        "P@0 T[7,10)s1.0k5[11,14) T[15,16)s2.0",
        "P@0/n12 T[4,5)s0.0",
        "P@0 T[6,7)s0.12",
        "P@0 T[8,9)s0.0",
        "P@0 T[5,6)s0.0",
        "P@0 T[4,6)s1.0k3[7,8) T[9,10)s0.0k3[11,12)",
        "P@0 T[2,3)s1.0k3[6,7) T[4,5)s1.0k3[6,7)",
        "P@0 T[5,6)s-1.255 T[7,8)s-1.255",
        "P@0 T[4,7)s-1.255",
        "P@0 I0[1,2)k8006[7,10) T[2,6)s1.0k8006[7,10)",
        "P@0/f10 I3[6,9)f10",
        "P@0/f1/l2 T[4,5)s0.0",
        "P@0 T[3,4)s0.0v3",
        "P@0 T[0,4)s0.0",
        "P@0 I8[11,12) T[14,15)s0.0",
        "P@0 T[0,1)s0.0 T[12,13)s0.0",
    };
    ModelRef model(makeFileModel("articles/inline_codes.txt"));
    std::vector<std::string> got;
    // The step is at the end of the body: fEnd is exclusive, so it is also the key of the next
    // segment.
    for (int32_t key = 0; key < model->sourceLength();) {
        ASegmentRef segment(model->segmentAt(key, true));
        ASSERT_NE(segment.get(), nullptr);
        if (std::string(segment->fText.text()) != "\n")
            got.push_back(describe(segment->fragment()));
        key = segment->fEnd;
    }
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
}

// The F code shows its first picture for a selected item and its second otherwise.
TEST(FragParser, FolderCodeFollowsTheSelectedItemBit)
{
    ModelRef model(makeModel("/@F!7!x/!8!y/@z\nplain"));
    model->setItemSelected(0, true, 0);
    {
        ASegmentRef row(model->segmentAt(0, true));
        EXPECT_EQ(describe(row->fragment()), "P@0 I7[6,7) T[14,15)s0.0");
    }
    model->setItemSelected(0, false, 0);
    ASegmentRef row(model->segmentAt(0, true));
    EXPECT_EQ(describe(row->fragment()), "P@0 I8[11,12) T[14,15)s0.0");
}

// An outline over the text, its items open, with the one reference the caller releases.
AOutlineModel* openOutline(const std::string& text)
{
    auto* model = new AOutlineModel(
        new AOutlineParser(new AStringReader(text.c_str(), static_cast<int32_t>(text.size()))),
        new AFragParser('/'), nullptr);
    ARefCounted::addRef(model);
    model->expandAll(0);
    return model;
}

// A button's name may hold two pictures: the first while its item is open, the one after
// the delimiter while it is closed.
TEST(FragParser, AButtonShowsThePictureOfItsItemsState)
{
    // The '+' at 7 belongs to the first picture, the '-' at 12 to the second. The state also shows
    // in the link kind, k8002 while open and k8001 while closed, and in the text after the label.
    AOutlineModel* model = openOutline("{@X0!1!+/!2!-/@Lab#body\n}z\n");
    {
        ASegmentRef row(model->segmentAt(0, true));
        EXPECT_EQ(describe(row->fragment()), "P@0 I1[7,8)k8002[19,19) T[15,18)s0.0k8002[19,19) T[19,23)s0.0");
    }
    model->collapseAll(0);
    {
        ASegmentRef row(model->segmentAt(0, true));
        EXPECT_EQ(describe(row->fragment()),
                  "P@0 I2[12,13)k8001[19,19) T[15,18)s0.0k8001[19,19) T[19,20)s0.0");
    }
    ARefCounted::release(model);
}

// In a text nested in an outline (a table cell), the X code shows the item that holds
// the text, but a group button is looked up where it stands, in the text's own model: a
// plain text has no item there, so the button shows closed.
TEST(FragParser, ANestedTextsButtonsNameTheirOwnItems)
{
    AOutlineModel* parent = openOutline("{XA#bcdefgh}");
    ModelRef child(makeModel("{xLab#body}\n/@X/\n"));
    parent->addChild(child.model, ARange{3, 8});
    {
        ASegmentRef button(child->segmentAt(0, true));
        EXPECT_EQ(describe(button->fragment()), "P@0 T[2,5)s1.0k1[6,6) T[6,10)s0.0");
        // The first row is eleven characters and a line end, so the second starts at 12. A plain
        // model gives I2 for the same code; I1 comes from the open item of the parent.
        ASegmentRef code(child->segmentAt(12, true));
        EXPECT_EQ(describe(code->fragment()), "P@0 I1[3,4)");
    }
    // The child's reference lasts until the end of the test, longer than the parent's. Both
    // directions of the tie are undone first, so the child is not left pointing to an outline
    // already released.
    parent->removeChild(child.model);
    child->setParent(nullptr, 0);
    ARefCounted::release(parent);
}

// Turns each inline element into a picture numbered 99, easy to find in a chain as I99, and keeps
// the body ranges so that a test can check them after the parse.
class TTagMaker : public AFragMaker
{
public:
    AFragment* create(ASegment* segment, AFragment* previous, const ARange& body, int32_t, const ARange& link,
                      uint16_t kind) override
    {
        bodies.push_back(body);
        return new APictureFragment(segment, previous, body, link, kind, 99, 0);
    }
    std::vector<ARange> bodies;
};

// A tag without its closing "&/" says so with the rest of its run, and is dropped; a
// closed one says nothing.
TEST(FragParser, AnUnclosedInlineTagIsReportedWithTheRestOfItsRun)
{
    // The message quotes the run from just after the /& up to its end. The text that is shown
    // starts one character later: /&abc reports abc and shows [3,5), which is bc.
    const struct
    {
        const char* text;
        const char* expected;
        const char* message;
    } cases[] = {
        {"/&abc", "P@0 T[3,5)s0.0", "#Error :JqTab error:Missing &/ at :abc\n"},
        {"x/&ab{hl#t}", "P@0 T[0,1)s0.0 T[4,5)s0.0 T[7,8)s1.0k5[9,10)",
         "#Error :JqTab error:Missing &/ at :ab{hl#t}\n"},
        // A label is a run of its own: the search ends with it.
        {"{hL/&ab#t}", "P@0 T[2,3)s1.0k5[8,9) T[6,7)s1.0k5[8,9)", "#Error :JqTab error:Missing &/ at :ab\n"},
        {"a/&T:x&/b", "P@0 T[0,1)s0.0 T[8,9)s0.0", ""},
    };
    for (const auto& c : cases) {
        // Opened before the parse, since the message is written while the text is cut, and closed
        // with each turn so that messages do not add up.
        basetest::ErrorStreamCapture capture;
        EXPECT_EQ(describeText(c.text), c.expected) << c.text;
        EXPECT_EQ(capture.stream.text, c.message) << c.text;
    }
}

TEST(FragParser, InlineTagsGoToTheMakerWithTheirBody)
{
    // The body runs from just after the opening /& and includes the '&' of the closing &/, hence
    // [3,14). The '#' at 10 and the single '&' at 11 are ordinary characters of the body, because
    // only '&' followed by '/' closes it.
    auto* maker = new TTagMaker;
    ARefCounted::addRef(maker);
    EXPECT_EQ(describeText("a/&TABLE:x#&y&/b", maker), "P@0 T[0,1)s0.0 I99[3,14) T[15,16)s0.0");
    ASSERT_EQ(maker->bodies.size(), 1u);
    EXPECT_EQ(maker->bodies[0].start, 3);
    EXPECT_EQ(maker->bodies[0].end, 14);
    ARefCounted::release(maker);
}

// A maker that makes its fragments its own way still sees every element through
// makeFragment, in the text's order, before create.
class TCountingMaker : public TTagMaker
{
public:
    AFragment* makeFragment(AFragContext& context, const char* bodyStart, const char* bodyEnd) override
    {
        asked.emplace_back(bodyStart, bodyEnd);
        return AFragMaker::makeFragment(context, bodyStart, bodyEnd);
    }
    std::vector<std::string> asked;
};

TEST(FragParser, EachInlineElementIsMadeThroughTheMakersMakeFragment)
{
    auto* maker = new TCountingMaker;
    ARefCounted::addRef(maker);
    EXPECT_EQ(describeText("a/&un&/b/&deux&/", maker), "P@0 T[0,1)s0.0 I99[3,6) T[7,8)s0.0 I99[10,15)");
    EXPECT_EQ(maker->asked, (std::vector<std::string>{"un&", "deux&"}));
    ASSERT_EQ(maker->bodies.size(), 2u);
    EXPECT_EQ(maker->bodies[1].start, 10);
    ARefCounted::release(maker);
}

TEST(FragParser, NotesAndHighlightRangesCutTheRuns)
{
    auto* hilites = new AHiliteSet;
    auto* ranges = new ARangeHilite;
    ranges->addRange(2, 5);
    hilites->setRangeHilite(ranges);
    ModelRef model(makeModel("abcdefgh\n/&TABLE:x&/ zz\n", hilites));
    auto* notes = new AAnnotationList;
    ARefCounted::addRef(notes);
    // The list pairs a position with its notes: 7, 8 and 9 at position 1, note 4 at 20. Position
    // 20 falls in the second row, on the blank after the table, so the absence of an N there is
    // due to the table.
    notes->parse("1,7+8+9,20,4");
    model->setAnnotations(notes);
    {
        ASegmentRef first(model->segmentAt(0, true));
        EXPECT_EQ(describe(first->fragment()),
                  "P@0 T[0,1)s0.0 N7@1 N8@1 N9@1 T[1,2)s0.0 T[2,5)s0.0h T[5,8)s0.0");
    }
    // A segment that holds an inline table gets no notes.
    model->fFragmentParser->setFragmentMaker(nullptr);
    ASegmentRef table(model->segmentAt(9, true));
    EXPECT_EQ(describe(table->fragment()).find('N'), std::string::npos);
    EXPECT_TRUE(table->hasTable());
    EXPECT_TRUE(table->isInlineTag());
    ARefCounted::release(notes);
}

// Cutting a text at line ends, each line end closing a paragraph by itself.
TEST(TextParser, CutsParagraphsAtEachLineEnd)
{
    // With backUp 1 the key may lie inside a paragraph and the start is searched backwards: key 1
    // in ab\ncd gives [0,3). With 0 the segment starts at the key itself, [1,3). A line end
    // belongs to the paragraph it closes, so a\r\nb has three paragraphs, the second being just
    // the \n. Equal start and end stand for no segment.
    struct Case
    {
        const char* text;
        int32_t key;
        int16_t backUp;
        int32_t start, end;
    } cases[] = {
        {"ab\ncd", 4, 1, 3, 5}, {"ab\ncd", 1, 0, 1, 3},  {"ab\ncd", 1, 1, 0, 3}, {"ab\ncd", 2, 1, 0, 3},
        {"a\r\nb", 0, 1, 0, 2}, {"a\r\nb", 2, 1, 2, 3},  {"a\r\nb", 3, 1, 3, 4}, {"abc", 2, 1, 0, 3},
        {"ab\ncd", 5, 1, 0, 0}, {"ab\ncd", -1, 1, 0, 0}, {"", 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        auto* parser = new ATextParser(new AStringReader(c.text, -1));
        ARefCounted::addRef(parser);
        ASegment* s = parser->parse(nullptr, c.key, c.backUp);
        if (c.start == c.end) {
            EXPECT_EQ(s, nullptr) << c.text << " @" << c.key;
        } else {
            ASSERT_NE(s, nullptr) << c.text << " @" << c.key;
            EXPECT_EQ(s->fStart, c.start) << c.text << " @" << c.key;
            EXPECT_EQ(s->fEnd, c.end) << c.text << " @" << c.key;
            EXPECT_EQ(std::string(s->fText.text()), std::string(c.text + c.start, c.end - c.start));
            // parse gives the segment to its caller, which has to delete it; there is no
            // ASegmentRef here to do so.
            delete s;
        }
        ARefCounted::release(parser);
    }
}

// The text encodes both arguments, index times ten plus the selected flag, so row 2 read while
// selected is 21.
class TRows : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t selected) override
    {
        out = AString(static_cast<long>(index * 10 + selected), "%ld");
    }
    int32_t lineCount() override { return 3; }
};

TEST(LineSourceParser, GivesOneRowPerLine)
{
    auto* rows = new TRows;
    auto* model = new ADocModel(new ALineSourceParser(rows), new AFragParser('/'), nullptr);
    ModelRef hold(model);
    ARefCounted::addRef(model);
    model->setItemSelected(2, true, 0);
    EXPECT_EQ(model->sourceLength(), 3);
    EXPECT_EQ(model->segmentAt(3, true), nullptr);
    ASegmentRef last(model->segmentAt(2, true));
    ASSERT_NE(last.get(), nullptr);
    EXPECT_EQ(last->fStart, 2);
    EXPECT_EQ(last->fEnd, 3);
    EXPECT_STREQ(last->fText.text(), "21");
    EXPECT_NE(dynamic_cast<ARowSegment*>(last.get()), nullptr);
}

TEST(ParserError, PrintsItsMessageLine)
{
    AParserError error("bad outline");
    EXPECT_STREQ(error.className(), "AParserError");
    EXPECT_EQ(error.isThrowable(), 1);
    ATraceStream null;
    error.print(null); // the null stream takes nothing and must not fail
    basetest::CaptureStream stream;
    error.print(stream);
    EXPECT_EQ(stream.text, "bad outline\n");
    basetest::CaptureStream empty;
    AParserError().print(empty);
    EXPECT_EQ(empty.text, "\n");
}

} // namespace

namespace {

// Query expressions of single-letter words; '.' and ' ' end words.
class TQuery : public AWordHilite
{
public:
    explicit TQuery(std::vector<std::string> expressions)
        : AWordHilite(" .", ATextFilter()), fExpressions(std::move(expressions))
    {
    }
    // Answers for the words read so far. The return value tells that they are a whole expression;
    // *partial tells that some longer expression goes on from them. Both can hold: with P Q and P
    // Q R S, the words P Q are a match and also a beginning. partial may be null.
    int16_t matchWord(const char* buffer, uint32_t length, int16_t* partial) override
    {
        const std::string words(buffer, static_cast<size_t>(length));
        int16_t whole = 0;
        if (partial)
            *partial = 0;
        for (const std::string& e : fExpressions) {
            if (e == words)
                whole = 1;
            // The blank added to words keeps the comparison on a word boundary: ab does not count
            // as the beginning of abc, but does of ab c.
            if (partial && e.size() > words.size() && e.compare(0, words.size() + 1, words + " ") == 0)
                *partial = 1;
        }
        return whole;
    }
    // A quick filter on one folded character: it accepts the first letter of every word of an
    // expression, not just of the first word. The cast keeps characters above 0x7F from turning
    // negative where char is signed.
    int16_t mayStartWith(int32_t folded) override
    {
        for (const std::string& e : fExpressions)
            for (size_t i = 0; i < e.size(); ++i)
                if ((i == 0 || e[i - 1] == ' ') && static_cast<unsigned char>(e[i]) == folded)
                    return 1;
        return 0;
    }

private:
    std::vector<std::string> fExpressions;
};

// Returns the chain of the first segment and, when hits is not null, the positions recorded for
// it. fWordHilite is assigned directly, so its reference is taken by hand.
std::string highlightedIn(const std::string& text, std::vector<std::string> expressions,
                          std::set<int32_t>* hits)
{
    auto* set = new AHiliteSet;
    set->fWordHilite = new TQuery(std::move(expressions));
    ARefCounted::addRef(set->fWordHilite);
    ModelRef model(makeModel(text, set));
    std::string out;
    {
        ASegmentRef segment(model->segmentAt(0, true));
        out = describe(segment->fragment());
    }
    if (hits)
        *hits = std::set<int32_t>(set->fHits.fPositions.begin(), set->fHits.fPositions.end());
    return out;
}

TEST(WordHighlighting, MarksWholeQueryExpressionsAndRewindsFailedOnes)
{
    // In P Q R T. the words P Q match and P Q R could still become P Q R S, until T rules that
    // out; the parse goes back and marks only [0,3). In P Q T P Q R the first attempt fails
    // without any match. ab/Bcd shows that a style code inside a word does not end it: both halves
    // are marked and the hit is 0.
    struct Case
    {
        const char* text;
        std::vector<std::string> expressions;
        const char* expected;
        int32_t hit;
    } cases[] = {
        {"P Q R T.", {"P Q", "P Q R S"}, "P@0 T[0,3)s0.0h T[3,8)s0.0", 0},
        {"P Q T P Q R", {"P Q R"}, "P@0 T[0,6)s0.0 T[6,11)s0.0h", 6},
        {"ab/Bcd", {"abcd"}, "P@0 T[0,0)s0.0 T[0,2)s0.0h T[4,6)s1.0h", 0},
        {"x ab y", {"ab"}, "P@0 T[0,2)s0.0 T[2,4)s0.0h T[4,6)s0.0", 2},
        {"nothing here", {"ab"}, "P@0 T[0,12)s0.0", -1},
    };
    for (const Case& c : cases) {
        std::set<int32_t> hits;
        EXPECT_EQ(highlightedIn(c.text, c.expressions, &hits), c.expected) << c.text;
        if (c.hit >= 0)
            EXPECT_EQ(hits.count(c.hit), 1u) << c.text;
        else
            EXPECT_TRUE(hits.empty()) << c.text;
    }
}

TEST(WordHighlighting, AFoldingTableThatGivesZeroSeparatesWords)
{
    int16_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<int16_t>(i);
    // Zero makes '-' a separator although the query's own list holds just the blank and the point.
    table[static_cast<unsigned char>('-')] = 0;
    auto* set = new AHiliteSet;
    auto* query = new TQuery({"ab"});
    query->fFilterTable = table;
    set->fWordHilite = query;
    ARefCounted::addRef(query);
    ModelRef model(makeModel("xx-ab-yy", set));
    ASegmentRef segment(model->segmentAt(0, true));
    EXPECT_EQ(describe(segment->fragment()), "P@0 T[0,3)s0.0 T[3,5)s0.0h T[5,8)s0.0");
}

TEST(WordHighlighting, TwoByteCharactersFoldThroughTheCharacterFilter)
{
    // Lead byte 0x10 has a table that folds 'q' to 'a'; lead byte 0x11 has none.
    int16_t second[256];
    for (int i = 0; i < 256; ++i)
        second[i] = static_cast<int16_t>(i);
    second[static_cast<unsigned char>('q')] = 'a';
    int16_t* tables[2] = {second, nullptr};
    CharFilter filter{};
    filter.refCount = 1; // the test's own: the highlighter's references never free it
    filter.firstLead = 0x10;
    filter.lastLead = 0x11;
    filter.tableCount = 1;
    filter.leadTables = tables;
    // The hit is expected at 2 in each matching case, the position of the lead byte: a pair counts
    // from its first byte, even when it is skipped. The last literal is split since the a after
    // \x10 would be read as a hex digit.
    struct Case
    {
        const char* text;
        bool withFilter;
        int32_t hit; // -1: none
    } cases[] = {
        {"x \x10qt y", true, 2},   // the pair folds to 'a': "at"
        {"x \x10qt y", false, -1}, // without a filter it stays 'q'
        {"x \x11zat y", true, 2},  // no table for the lead: the pair is skipped
        {"x \x10"
         "at y",
         true, 2}, // a character the table keeps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* set = new AHiliteSet;
        auto* query = new TQuery({"at"});
        if (c.withFilter)
            query->fFilter = ATextFilter(&filter);
        set->fWordHilite = query;
        ARefCounted::addRef(query);
        ModelRef model(makeModel(c.text, set));
        ASegmentRef segment(model->segmentAt(0, true));
        // The chain is not looked at; making it is what records the hits read next.
        segment->fragment();
        const std::vector<int32_t> hits(set->fHits.fPositions.begin(), set->fHits.fPositions.end());
        if (c.hit >= 0) {
            EXPECT_EQ(std::count(hits.begin(), hits.end(), c.hit), 1);
        } else {
            EXPECT_TRUE(hits.empty());
        }
    }
}

} // namespace

namespace {

// Word matches over arbitrary markup rewind without leaving the text or looping.
TEST(WordHighlighting, ArbitraryMarkupStaysInsideItsText)
{
    const char alphabet[] = "/@XFB!#{}&\\\x10\n$aA0 .H";
    uint32_t seed = 777;
    for (int n = 0; n < 300; ++n) {
        std::string t;
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            t += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        auto* set = new AHiliteSet;
        // Each expression is the beginning of the next, so a match of a can be held while longer
        // ones are tried, and a failure sends the parse back.
        set->fWordHilite = new TQuery({"a", "a A", "a A a H"});
        ARefCounted::addRef(set->fWordHilite);
        ModelRef model(makeModel(t, set));
        for (int32_t key = 0; key < model->sourceLength();) {
            ASegmentRef segment(model->segmentAt(key, true));
            ASSERT_NE(segment.get(), nullptr);
            for (AFragment* f = segment->fragment(); f; f = f->fNext) {
                EXPECT_LE(0, f->fStart) << t;
                EXPECT_LE(f->fStart, f->fEnd) << t;
                EXPECT_LE(f->fEnd, segment->textLength()) << t;
            }
            key = segment->fEnd;
        }
    }
}

} // namespace

namespace {

std::string repeated(const char* unit, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

// Long runs of what looks like markup cost linear time, not a search per byte over the
// rest of the paragraph.
TEST(FragParser, LongDamagedParagraphsParseInLinearTime)
{
    // Each text repeats signs that may start a search for a closing one. If each search ran to the
    // end of the text, 50000 starts would need about 50000 * 50000 / 2, or 1.25 billion, steps.
    const std::string cases[] = {std::string(50000, '{'),
                                 std::string(50000, '{') + "#",
                                 "{a" + std::string(50000, '#'),
                                 std::string(25000, '{') + std::string(25000, '}'),
                                 std::string(50000, '&'),
                                 "/&" + std::string(50000, 'x'),
                                 std::string(20000, '/') + std::string(20000, '@'),
                                 std::string(30000, '!'),
                                 repeated("/&#", 15000),
                                 repeated("/@F", 15000),
                                 repeated("{@a", 15000),
                                 repeated("{x#", 15000) + std::string(10, '}'),
                                 repeated("/!1", 15000)};
    for (const std::string& text : cases) {
        const std::string chain = describeText(text);
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test that does not search the long chain.
        EXPECT_EQ(chain.rfind("P@0", 0), 0u);
    }
}

} // namespace

namespace {

// An article file shown with the reader's notes and a search's highlight ranges.
TEST(FragParser, ArticleFileWithNotesAndHighlightRanges)
{
    // Ranges and notes count from the start of the file, fragments from the start of their row.
    // The second row starts at 18, so the range from 40 to 48 shows up as 22 to 30, and the notes
    // at 18 as N3@0 and N4@0. The gap from 24 to 26 is the code /A, which changes the style but
    // leaves the highlight on.
    ModelRef model(makeFileModel("articles/annotated.txt"));
    auto* set = new AHiliteSet;
    auto* ranges = new ARangeHilite;
    ranges->addRange(3, 10);  // "article"
    ranges->addRange(40, 48); // "as/A fin": codes inside a range are still codes
    set->setRangeHilite(ranges);
    model->setHiliteSet(set);
    auto* notes = new AAnnotationList;
    ARefCounted::addRef(notes);
    notes->parse("11,12,18,3+4");
    model->setAnnotations(notes);
    std::vector<std::string> got;
    for (int32_t key = 0; key < model->sourceLength();) {
        ASegmentRef segment(model->segmentAt(key, true));
        got.push_back(describe(segment->fragment()));
        key = segment->fEnd;
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "P@0 T[0,3)s0.0 T[3,10)s0.0h T[10,11)s0.0 N12@11 T[11,17)s0.0");
    EXPECT_EQ(got[1], "P@0 N3@0 N4@0 T[0,18)s0.0 T[20,22)s1.0 T[22,24)s1.0h T[26,30)s0.0h T[30,31)s0.0");
    ARefCounted::release(notes);
}

} // namespace

namespace {

// A phrase that fails after a paragraph code was parsed rewinds past that paragraph: the
// parse goes on with the paragraph before it, not the one the rewind took away.
TEST(WordHighlighting, ARewindPastAParagraphCodeKeepsAValidParagraph)
{
    // The input has one byte that is skipped, then the query up to a zero byte, then the text.
    // Binary mode is needed because zero bytes and line ends are part of it.
    FILE* f = std::fopen((std::string(VQ_TEST_DATA) + "/fuzz/hilite/regress-paragraph-rewind").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string input;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        input.append(buffer, n);
    std::fclose(f);
    // The search starts at 1 so that a zero in the skipped first byte is not taken for the end of
    // the query.
    const size_t cut = input.find('\0', 1);
    ASSERT_NE(cut, std::string::npos);
    auto* words = new AWordHilite(input.substr(1, cut - 1).c_str(), " .,;'-\n", ATextFilter());
    auto* set = new AHiliteSet(words);
    ModelRef model(makeModel(input.substr(cut + 1), set));
    set->findAllHits(model.model);
    for (int32_t key = 0; key < model->sourceLength();) {
        ASegmentRef segment(model->segmentAt(key, true));
        ASSERT_NE(segment.get(), nullptr);
        for (AFragment* fragment = segment->fragment(); fragment; fragment = fragment->fNext)
            EXPECT_LE(fragment->fEnd, segment->textLength());
        key = segment->fEnd;
    }
}

} // namespace

namespace {

// A filter entry above 0xFF stands for two characters, the first one possibly above 0x7F:
// the words of the text are compared with both.
TEST(WordHighlighting, FilterEntriesOfTwoCharactersAreComparedWhole)
{
    unsigned char identity[256];
    for (int i = 0; i < 256; ++i)
        identity[i] = static_cast<unsigned char>(i);
    ATextFilter filter;
    filter.buildFromTable(identity);
    ASSERT_NE(filter.table(), nullptr);
    // The high byte is the first character: 0xE9, then 0x65 for e. As a signed 16-bit value the
    // entry is -5787, so a negative entry is not always a dropped one; -1 is.
    filter.table()[static_cast<unsigned char>('@')] = static_cast<int16_t>(0xE965); // "\xE9" "e"
    filter.table()[static_cast<unsigned char>('#')] = static_cast<int16_t>(0x6F65); // "oe"
    filter.table()[static_cast<unsigned char>('~')] = -1;                           // dropped
    // Two words, one per line. The filter is passed in once its entries are set. The literal is
    // split because e would otherwise be read as part of the \xE9 escape.
    auto* words = new AWordHilite("z\xE9"
                                  "e\nsoeur",
                                  " ", filter);
    auto* set = new AHiliteSet(words);
    ModelRef model(makeModel("un z@ et une s#~ur ici\n", set));
    set->findAllHits(model.model);
    // z@ starts at 3 and s#~ur at 13. The second folds to s, oe, nothing for the ~, then ur, which
    // is soeur.
    EXPECT_EQ(std::vector<int32_t>(set->fHits.fPositions.begin(), set->fHits.fPositions.end()),
              (std::vector<int32_t>{3, 13}));
}

} // namespace
