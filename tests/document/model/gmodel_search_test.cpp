#include <gtest/gtest.h>

#include <string>

#include "doc_support.h"
#include "document/export/gexport.h"

using namespace doctest;

namespace {

// Links of kind 3 on the second and fourth lines, an anchor group of kind 6 on the third.
const char kSearchText[] = "rien ici\n"
                           "un {rlien#cible} ici\n"
                           "une {aAncre#nom} la\n"
                           "encore {rautre#loin}\n";

TEST(FragmentSearch, FindsTheFirstFragmentOfAKindFromAKey)
{
    ModelRef model(makeModel(kSearchText));
    AFragmentKindTest links;
    struct Case
    {
        int32_t key, limit, wantSegment;
    } cases[] = {
        {0, -1, 9},   // scans on to the next line
        {0, 0, -1},   // only the first line
        {12, 12, 9},  // the line that holds the key
        {30, -1, 50}, // past the first link
        {60, -1, 50}, {75, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->findSegmentStart(&links, c.key, c.limit), c.wantSegment) << c.key;

    // The fragment found is held through its segment until released.
    AFragment* f = model->findFragmentFrom(&links, 0, -1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(model->segmentTextAt(f->fSegment->start()).text(), std::string("un lien ici\r\n"));
    AFragmentRef hold(f);
    ASegment::release(f->fSegment);
    EXPECT_EQ(model->fragmentTextAt(12, 3).text(), std::string("lien"));
    // A segment's text is its plain export, line end included; a negative key has none.
    for (int32_t key : {3, 12, 35, 60}) {
        ASegmentRef segment(model->segmentAt(key, true));
        ASSERT_NE(segment.get(), nullptr);
        AString plain;
        model->exportRange(ARange{segment->start(), segment->end()}, plain, kExportPlain);
        EXPECT_STREQ(model->segmentTextAt(key).text(), plain.text()) << key;
    }
    EXPECT_STREQ(model->segmentTextAt(35).text(), "une Ancre la\r\n");
    EXPECT_STREQ(model->segmentTextAt(-1).text(), "");
    EXPECT_STREQ(model->fragmentTextAt(-1, 3).text(), "");
}

// The forms that write their answer into the caller's place replace what it held, also
// with an empty answer.
TEST(FragmentSearch, TheAnswersWrittenIntoTheCallersPlace)
{
    ModelRef model(makeModel(kSearchText));
    struct Case
    {
        int32_t key;
        const char *fragment, *segment;
    } cases[] = {
        {12, "lien", "un lien ici\r\n"},
        {3, "", "rien ici\r\n"},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        AString fragment("ancien"), segment("ancien");
        model->fragmentTextAt(fragment, c.key);
        model->segmentTextAt(segment, c.key);
        EXPECT_STREQ(fragment.text(), c.fragment) << c.key;
        EXPECT_STREQ(segment.text(), c.segment) << c.key;
        ARange range{-5, -5};
        model->fragmentRangeAt(range, c.key);
        const ARange want = model->fragmentRangeAt(c.key);
        EXPECT_EQ(range.start, want.start) << c.key;
        EXPECT_EQ(range.end, want.end) << c.key;
    }
    model->setSelectionRange(ARange{12, 16}, 0);
    ARange selection{-1, -1};
    model->getSelectionRange(selection);
    EXPECT_EQ(selection.start, 12);
    EXPECT_EQ(selection.end, 16);
    ADocPosition start(99), end(99);
    model->getSelectionStart(start);
    model->getSelectionEnd(end);
    EXPECT_EQ(start.fPosition, 12);
    EXPECT_EQ(end.fPosition, 16);
}

TEST(FragmentSearch, NamedAndLinkTests)
{
    ModelRef model(makeModel(kSearchText));
    ANamedFragmentTest named(AString("ancre"));
    EXPECT_EQ(model->findSegmentStart(&named, 0, -1), 30);
    ANamedFragmentTest other(AString("lien"));
    EXPECT_EQ(model->findSegmentStart(&other, 0, -1), -1); // "lien" is kind 3, not 6
    ALinkFragmentTest buttons;
    EXPECT_EQ(model->findSegmentStart(&buttons, 0, -1), -1);
}

bool leadOf(unsigned char c)
{
    return c == 0x81;
}

TEST(WordScans, DelimitersAndLeadBytes)
{
    ModelRef model(makeModel("x"));
    struct Case
    {
        std::string text;
        int first, last, lead; // positions, -1 for none
    } cases[] = {
        {"ab cd", 2, 2, -1},  {"abcd", -1, -1, -1},
        {"a b c", 1, 3, -1},  {"a\x81 x b", 4, 4, 1}, // the byte after the lead byte is no delimiter
        {"\x81 ", -1, -1, 0},
    };
    for (const Case& c : cases) {
        const char* b = c.text.data();
        const char* e = b + c.text.size();
        auto at = [&](const char* p) { return p ? static_cast<int>(p - b) : -1; };
        EXPECT_EQ(at(firstDelimiter(b, e, *model.model, leadOf)), c.first) << c.text;
        EXPECT_EQ(at(lastDelimiter(b, e, *model.model, leadOf)), c.last) << c.text;
        EXPECT_EQ(at(firstLeadByte(b, e, leadOf)), c.lead) << c.text;
    }
}

} // namespace
