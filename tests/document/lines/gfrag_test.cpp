/*
 * Checks how a segment's text becomes a chain of fragments, and how those cut themselves into
 * runs, split, find words and links, and export. Most tests parse a short text into a model, take
 * the segment at an offset and walk its chain; a few build segments by hand to see what works
 * without a model. Offsets count the raw bytes of the segment, style codes included. TRecorder
 * turns writer calls into a string, and the small stub classes stand in for a fragment maker and a
 * row source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_support.h"
#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/lines/grun_text.h"
#include "document/model/gnotes.h"

using namespace doctest;

namespace {

TEST(TextStyle, MergeFillsOnlyWhatIsUnset)
{
    struct Case
    {
        uint16_t mine, other;
        int16_t myLetter, otherLetter;
        uint16_t wantFlags;
        int16_t wantLetter;
    } cases[] = {
        {0x0002, 0x0004, 0, 0, 0x0002, 0}, {0x0000, 0x0004, 0, 0, 0x0004, 0},
        {0x0010, 0x0020, 0, 0, 0x0010, 0}, {0x0100, 0x0000, 3, 0, 0x0100, 3},
        {0x0000, 0x4000, 0, 5, 0x0000, 5}, {0x0000, 0x8A00, 0, 0, 0x8A00, 0},
    };
    // One bit of a group keeps the group's other bits out: 0x0002 blocks 0x0004, and 0x0010 blocks
    // 0x0020. Flag 0x4000 is not passed on, though the letter 5 that comes with it is.
    for (const Case& c : cases) {
        ATextStyle mine(c.mine, c.myLetter);
        mine.mergeFrom(ATextStyle(c.other, c.otherLetter));
        EXPECT_EQ(mine.fFlags, c.wantFlags) << std::hex << c.mine << " from " << c.other;
        EXPECT_EQ(mine.fLetter, c.wantLetter);
    }
    uint16_t flags = 0x000F;
    // The value 0x10000 has nothing in its low 16 bits and counts as off, so 0x000F loses 0x0008
    // and becomes 0x0007.
    setFlagBits(flags, 0x0008, 0x10000);
    EXPECT_EQ(flags, 0x0007);
    setFlagBits(flags, 0x0100, 1);
    EXPECT_EQ(flags, 0x0107);
}

std::vector<std::string> fragmentRuns(AFragment* f, bool splitAtSpaces)
{
    std::vector<std::string> out;
    ADataRun* run = nullptr;
    // The previous run tells the fragment where to go on, so it is deleted only after the next one
    // is made. The last run is left over when null ends the loop and is freed below it.
    while (ADataRun* next = f->nextRun(run, splitAtSpaces)) {
        const char kind = dynamic_cast<ASpaceRun*>(next)     ? 's'
                          : dynamic_cast<ASymbolRun*>(next)  ? 'd'
                          : dynamic_cast<APictureRun*>(next) ? 'o'
                                                             : 't';
        out.push_back(std::string(1, kind) + std::to_string(next->fFirstIndex) + "-" +
                      std::to_string(next->fEndIndex));
        delete run;
        run = next;
    }
    delete run;
    return out;
}

TEST(Fragments, TextCutsItselfIntoRuns)
{
    ModelRef model(makeModel("\tab c\x11xd\n"));
    ASegmentRef segment(model->segmentAt(0, true));
    AFragment* text = segment->fragment()->fNext;
    ASSERT_NE(dynamic_cast<ATextFragment*>(text), nullptr);
    // The tab at 0 is a run of its own, written 't' because it is none of the three kinds tested
    // for. Code 0x11 at 5 and the character it carries stay together as 5-7.
    EXPECT_EQ(fragmentRuns(text, false), (std::vector<std::string>{"t0-1", "t1-5", "d5-7", "t7-8"}));
    EXPECT_EQ(fragmentRuns(text, true),
              (std::vector<std::string>{"t0-1", "t1-3", "s3-4", "t4-5", "d5-7", "t7-8"}));
}

TEST(Fragments, SplitLinksThePieceAfterIt)
{
    ModelRef model(makeModel("{hword#target}\n"));
    ASegmentRef segment(model->segmentAt(0, true));
    AFragment* text = segment->fragment()->fNext; // "word" (2, 6)
    // At the fragment's end there is nothing to cut off, so it answers itself and makes no new
    // piece.
    EXPECT_EQ(text->split(6), text);
    AFragment* tail = text->split(4);
    ASSERT_NE(tail, text);
    EXPECT_EQ(text->fEnd, 4);
    EXPECT_EQ(tail->fStart, 4);
    EXPECT_EQ(tail->fEnd, 6);
    EXPECT_EQ(text->fNext, tail);
    // Both pieces answer the whole link: its text and extent.
    EXPECT_EQ(segment->pieceExtent(tail).start, 2);
    EXPECT_EQ(segment->firstPiece(tail), text);
    AString link;
    tail->linkText(link);
    EXPECT_STREQ(link.text(), "target");
    AString extent;
    tail->extentText(extent);
    EXPECT_STREQ(extent.text(), "word");
    // A cut at the start does make a piece: the old fragment stays in place as the empty range 2
    // to 2.
    AFragment* head = text->split(2);
    EXPECT_EQ(text->fEnd, 2);
    EXPECT_EQ(head->fStart, 2);
}

TEST(Fragments, WordRangeCrossesStyleCodes)
{
    ModelRef model(makeModel("one tw/Bo three\n"));
    ASegmentRef segment(model->segmentAt(0, true));
    AFragment* first = segment->fragment()->fNext; // "one tw" (0, 6)
    // The word "two" holds the two bytes of "/B" at 6 and 7, so it runs from 4 to 9 although three
    // letters show.
    ARange word = segment->wordRange(first, 5);
    EXPECT_EQ(word.start, 4);
    EXPECT_EQ(word.end, 9);
}

// The stretch without style codes around an offset, within the fragment's own range; a
// code's carried byte is never a code of its own, even when it lies from 14 to 31.
TEST(Fragments, RunRangeIsTheStretchWithoutStyleCodesAroundTheOffset)
{
    // The literal is broken after \x12 because e and f are hex digits and would be read as part of
    // the escape.
    const std::string text = "ab\x10Xcd\x11\x12"
                             "ef";
    auto* segment = new ASegment(nullptr, ARange{0, 10}, AString(text.data(), 10));
    // The fragments below sit on the stack and point at this segment, so it is held until the last
    // of them has been used.
    ASegment::retain(segment);
    struct Case
    {
        int32_t start, end, offset;
        ARange expected;
    } cases[] = {
        {0, 10, 0, {0, 2}},  {0, 10, 1, {0, 2}},  {0, 10, 2, {2, 2}},    {0, 10, 3, {3, 3}},
        {0, 10, 4, {4, 6}},  {0, 10, 5, {4, 6}},  {0, 10, 6, {6, 6}},    {0, 10, 7, {7, 7}},
        {0, 10, 8, {8, 10}}, {0, 10, 9, {8, 10}}, {0, 10, 10, {10, 10}}, {1, 9, 1, {1, 2}},
        {1, 9, 8, {8, 9}},   {1, 9, 0, {0, 0}},   {1, 9, 9, {9, 9}},     {4, 8, 5, {4, 6}},
    };
    // Bytes 2-3 hold a code with its carried X, and 6-7 a code carrying 0x12. An offset on either
    // byte gives an empty range at itself, as does one outside the fragment or at its end; a
    // fragment of 1 to 9 clips the first stretch to 1-2.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + " at " +
                     std::to_string(c.offset));
        ATextFragment f(segment, nullptr, ARange{c.start, c.end}, 0, ARange{0, 0}, 0, 0, 0);
        ARange got;
        int32_t scan = c.start;
        f.runRange(got, c.offset, scan);
        EXPECT_EQ(got.start, c.expected.start);
        EXPECT_EQ(got.end, c.expected.end);
        // A scan state past the offset is no place to begin: the walk starts over.
        scan = c.offset + 1;
        f.runRange(got, c.offset, scan);
        EXPECT_EQ(got.start, c.expected.start);
    }
    // One inside a stretch is where it begins: a run goes on from where the last ended.
    ATextFragment whole(segment, nullptr, ARange{0, 10}, 0, ARange{0, 0}, 0, 0, 0);
    ARange from;
    // The stretch is 8 to 10, but a scan state of 9 makes the range start there.
    int32_t at = 9;
    whole.runRange(from, 9, at);
    EXPECT_EQ(from.start, 9);
    EXPECT_EQ(from.end, 10);
    // Walking the fragment with one scan state gives what each offset gives alone.
    ATextFragment f(segment, nullptr, ARange{0, 10}, 0, ARange{0, 0}, 0, 0, 0);
    int32_t scan = 0;
    for (const Case& c : cases) {
        // Leaves out the clipped fragments and any offset the scan has already passed, since one
        // state serves a walk that goes forward.
        if (c.start != 0 || c.offset < scan)
            continue;
        ARange got;
        f.runRange(got, c.offset, scan);
        EXPECT_EQ(got.start, c.expected.start) << c.offset;
        EXPECT_EQ(got.end, c.expected.end) << c.offset;
    }
    ASegment::release(segment);
}

// Writes what a fragment asks of its writer as readable marks, so that a whole export compares as
// one string. The features given decide which calls a fragment makes: with 0 it sends bare text
// and line breaks, and no runs or pictures.
class TRecorder : public AExportWriter
{
public:
    explicit TRecorder(uint16_t features) : AExportWriter(nullptr, nullptr, kPlain, features, 0) {}
    void write(const char* bytes, int32_t length, bool) override
    {
        out.append(bytes, static_cast<size_t>(length));
    }
    void beginRun(const AExportRun& run, const AExportContext&) override
    {
        // A sub-style code takes precedence over the style, which is written just when the code is
        // zero.
        out += "<" + (run.code ? "code" + std::to_string(run.code) : std::to_string(run.style)) + ">";
    }
    void endRun(const AExportContext&) override { out += "</>"; }
    void lineBreak() override { out += "\\par "; }
    void exportPicture(APictureFragment* fragment, const AExportContext&) override
    {
        out += "[" + std::to_string(fragment->fPicture) + "]";
    }
    std::string out;
};

TEST(Fragments, ExportThemselvesThroughTheWriter)
{
    ModelRef model(makeModel("ab\x11x/Bc/$d/!3!/\n"));
    ASegmentRef segment(model->segmentAt(0, true));
    TRecorder plain(0);
    TRecorder styled(AExportWriter::kPictures | AExportWriter::kRuns);
    const AExportContext none;
    for (AFragment* f = segment->fragment(); f; f = f->fNext) {
        f->exportTo(plain, ARange{f->fStart, f->fEnd}, none);
        f->exportTo(styled, ARange{f->fStart, f->fEnd}, none);
    }
    // Without fragmentRuns the text goes as it stands; with them a sub-style code and its one
    // character make a run of their own.
    EXPECT_EQ(plain.out, std::string("ab\x11x") + "c\\par d");
    // Code 0x11 is 17. The line break falls outside the runs: the one in style 1 is closed before
    // it and opened again after it.
    EXPECT_EQ(styled.out, "<0>ab</><code17>x</><1>c</>\\par <1>d</>[3]");
    // The byte after a backslash is a piece of its own: the backslash goes before it once,
    // to a writer that keeps escapes.
    ModelRef escaped(makeModel("a\\/b\x11x\n"));
    ASegmentRef line(escaped->segmentAt(0, true));
    AFragment* after = line->fragment()->fNext->fNext; // "/b\x11x" (2, 6)
    ASSERT_EQ(after->fStart, 2);
    TRecorder kept(AExportWriter::kRuns);
    after->exportTo(kept, ARange{after->fStart, after->fEnd}, none);
    EXPECT_EQ(kept.out, "<0>\\/b</><code17>x</>");
    // A note exports the high byte of its number.
    ANoteFragment note(nullptr, nullptr, 0, AString("33554433"));
    TRecorder noted(0);
    note.exportTo(noted, ARange{0, 0}, AExportContext());
    // The number 33554433 is 0x02000001, whose highest byte is 2.
    EXPECT_EQ(noted.out, "(2)");
    AParagraphFragment lone(nullptr, nullptr, 0, ARange{0, 0}, 0);
    AString text;
    // The fragment has no segment to read from, and an empty range still gives an empty text.
    lone.text(text, ARange{0, 0});
    EXPECT_STREQ(text.text(), "");
}

TEST(Segments, FragmentsAreMadeOnceAndPositionsMapByModel)
{
    ModelRef model(makeModel("xx\nhello\n"));
    // The second line starts at 3, and an offset in its middle finds it. Index 2 therefore maps to
    // 3 + 2 = 5, and source offset 8 back to 5, just after the last letter.
    ASegmentRef s(model->segmentAt(4, true));
    AFragment* chain = s->fragment();
    EXPECT_EQ(s->fragment(), chain);
    EXPECT_EQ(s->modelOffset(2), 5);
    EXPECT_EQ(s->modelRange(ARange{2, 5}).start, 5);
    EXPECT_EQ(s->modelRange(ARange{2, 5}).end, 8);
    EXPECT_EQ(s->indexOfSourceOffset(8), 5);
    // The place right after the text is still accepted above, but the segment's own end is beyond
    // it and throws; so does a range longer than the text, which is not clipped.
    EXPECT_THROW(s->indexOfSourceOffset(s->fEnd), AError);
    EXPECT_THROW(s->sourceText(ARange{0, 99}), AError);
    EXPECT_STREQ(s->text(ARange{0, 5}).text(), "hello");
    ModelRef crlf(makeModel("a\r\nb\nc"));
    // Both kinds of line end come out as "\r\n", so six source characters give seven.
    EXPECT_STREQ(crlf->getText(ARange{0, 6}).text(), "a\r\nb\r\nc");
    ASegment orphan(nullptr, ARange{0, 3}, AString("abc"));
    // Text is fetched by way of the model, so without one the result is empty even though the
    // segment holds "abc". Making fragments without a model is an error instead.
    EXPECT_STREQ(orphan.text(ARange{0, 3}).text(), "");
    EXPECT_THROW(orphan.fragment(), AError);

    ARowSegment row(model.model, ARange{3, 9}, AString("row\r\n\r\n"));
    // A row counts as one model position: an index inside it maps to the row's own 3, a model
    // offset maps back to index 0, and a range within it ends at 3 + 1 = 4.
    EXPECT_EQ(row.modelOffset(4), 3);
    EXPECT_EQ(row.indexOfModelOffset(7), 0);
    EXPECT_EQ(row.modelRange(ARange{1, 3}).end, 4);
    row.fModel = nullptr; // not registered: nothing to tell the model
}

// A maker that gives no fragments and counts how often it is asked.
class TEmptyBuilder : public AFragBuilder
{
public:
    AFragment* makeFragments(ASegment*) override
    {
        ++calls;
        return nullptr;
    }
    int calls = 0;
};

TEST(Segments, AMakerThatGivesNothingIsAskedOnce)
{
    auto* builder = new TEmptyBuilder;
    ModelRef model(new ADocModel(new ATextParser(new AStringReader("line\n", -1)), builder, nullptr));
    // The model is built by hand here, so its reference is taken by hand too, unlike with
    // makeModel.
    ARefCounted::addRef(model.model);
    ASegmentRef s(model->segmentAt(0, true));
    EXPECT_EQ(s->fragment(), nullptr);
    EXPECT_EQ(s->fragment(), nullptr);
    EXPECT_EQ(builder->calls, 1);
    // A null chain cannot tell "not made yet" from "made, but empty"; this flag does, and it keeps
    // the second call from asking the maker again.
    EXPECT_TRUE(s->fFlags & ASegment::kFragmentsMade);
}

TEST(Segments, InlineTagsAndTablesAreToldByTheirText)
{
    ModelRef model(makeModel("x\n"));
    auto* notes = new AAnnotationList;
    // The test's own reference keeps the list alive for the comparisons and past the moment the
    // model lets go of it.
    ARefCounted::addRef(notes);
    model->setAnnotations(notes);
    const struct
    {
        const char* text;
        bool inlineTag, table;
    } cases[] = {
        {"/&TABLE:200&/", true, true},
        {"ab /&TABLE:200&/", false, true},
        {"/&X&/", true, false},
        {"plain", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        ASegment s(model.model, ARange{0, 2}, AString(c.text));
        // The tag must open the text to count as inline, while a table is found further in too:
        // "ab /&TABLE:200&/" has a table but is no inline tag.
        EXPECT_EQ(s.isInlineTag(), c.inlineTag) << c.text;
        EXPECT_EQ(s.hasTable(), c.table) << c.text;
        // An inline tag answers no annotations even though its model has a list.
        EXPECT_EQ(s.annotations(), c.inlineTag ? nullptr : notes) << c.text;
        s.fModel = nullptr; // not registered: nothing to tell the model
    }
    model->setAnnotations(nullptr);
    ARefCounted::release(notes);
}

// Rows of a list: their text drops the line ends that close them.
class TRowLines : public ALineSource
{
public:
    // The rows cover two closing line ends, a line end alone and none at all. The index is not
    // checked, so lineCount has to match the array.
    void lineText(AString& out, int32_t index, int16_t) override
    {
        static const char* const rows[] = {"row\r\n\r\n", "\r\n", "last"};
        out = AString(rows[index]);
    }
    int32_t lineCount() override { return 3; }
};

TEST(Segments, RowTextDropsItsLineEnds)
{
    ModelRef model(new ADocModel(new ALineSourceParser(new TRowLines), new AFragParser('/'), nullptr));
    ARefCounted::addRef(model.model);
    const char* const want[] = {"row", "", "last"};
    for (int32_t row = 0; row < 3; ++row) {
        // In a model of rows the offset is the row number.
        ASegmentRef s(model->segmentAt(row, true));
        ASSERT_NE(dynamic_cast<ARowSegment*>(s.get()), nullptr);
        EXPECT_STREQ(s->text(ARange{0, s->textLength()}).text(), want[row]) << row;
        // An empty range gives an empty text even for the middle row, whose length 0 lies before
        // the range's start.
        EXPECT_STREQ(s->text(ARange{1, 1}).text(), "") << row;
    }
}

// Without a model a word is the fragment's own display range; outside a link a fragment
// is a piece of nothing.
TEST(Segments, ChainHelpersWithoutModelOrLink)
{
    ASegment orphan(nullptr, ARange{0, 11}, AString("hello world"));
    auto* text = new ATextFragment(&orphan, nullptr, ARange{3, 9}, 0, ARange{0, 0}, 0, 0, 0);
    orphan.fFragment = text;
    // Offset 4 is in "hello", but the answer is the whole fragment, 3 to 9, or "lo wor": nothing
    // looks for spaces without a model.
    const ARange word = orphan.wordRange(text, 4);
    EXPECT_EQ(word.start, 3);
    EXPECT_EQ(word.end, 9);
    const ARange extent = orphan.pieceExtent(text);
    EXPECT_EQ(extent.start, 3);
    EXPECT_EQ(extent.end, 9);
    // The extent falls back to the fragment's own range, whereas the first piece is null, so a
    // caller must test for that.
    EXPECT_EQ(orphan.firstPiece(text), nullptr);
    EXPECT_THROW(orphan.wordRange(nullptr, 0), AError);
}

} // namespace
