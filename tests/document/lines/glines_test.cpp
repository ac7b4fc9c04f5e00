#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "doc_support.h"
#include "document/lines/gbuild.h"
#include "document/lines/glines.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/gtext.h"
#include "document/views/gtextres.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fview.h"
#include "fw_window_support.h"
#include "lines_support.h"
#include "platform/testing/testing.h"
#include "platform/win32/win32.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

// Three segments: plain prose with a hyphenated word, a centred title and a justified
// paragraph.
const char kProse[] = "Le grand fleuve traverse la plaine, arrose les vergers et rejoint la mer au "
                      "couchant, sous un arc-en-ciel que les pecheurs regardent en silence.\n"
                      "/|Un titre au milieu de la page\n"
                      "/=Les villes du littoral vivent du commerce, de la peche et du tourisme "
                      "depuis des siecles, et leurs ports restent ouverts toute l'annee.\n";

constexpr int32_t kLinesWidth = 300;
constexpr int32_t kHeight = 120;

class LineLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.open(kLinesWidth, kHeight);
        window = view.window;
        item = view.item;
        renderer = view.renderer;
    }
    void TearDown() override
    {
        view.close();
        vqtest::useRealClock(); // a test that stopped the clock may end early
    }
    void show(const char* text, int32_t width = kLinesWidth, int32_t height = kHeight)
    {
        renderer->setModelFromText(text, nullptr);
        renderer->setFrame(ARect(0, 0, width, height), false);
        renderer->prepare();
    }
    // Twelve copies of the prose: text for many frames.
    static const std::string& longText()
    {
        static const std::string text = [] {
            std::string all;
            for (int i = 0; i < 12; ++i)
                all += kProse;
            return all;
        }();
        return text;
    }
    void showLong(int32_t height) { show(longText().c_str(), kLinesWidth, height); }
    // A scroller of 100 by 80 over a view of that content size, given to the renderer.
    AScroller* scrollerOver(const APoint& size)
    {
        auto* scroller = initObject(new AScroller(window->view, 0, AResizeRect(ARect(0, 0, 100, 80))));
        scroller->show();
        auto* content = initObject(new AView(scroller, 0, AResizeRect(ARect(0, 0, 100, 80))));
        content->show();
        content->setContentSize(size);
        scroller->setView(content);
        scroller->refresh();
        renderer->setScroller(scroller);
        return scroller;
    }
    // A second text object on the same text, laid out whole: what the frame shows must
    // match it.
    ATextList* wholeLayout(const std::string& text, int32_t height)
    {
        auto* whole = new ATextList(item, ARect(0, 0, kLinesWidth, height), nullptr);
        ARefCounted::addRef(whole);
        whole->setModelFromText(text.c_str(), nullptr);
        whole->setFrame(ARect(0, 0, kLinesWidth, height), false);
        whole->prepare();
        vqtest::wholeLines(whole);
        return whole;
    }
    const ALineArray& lines() { return vqtest::wholeLines(renderer); }
    // The text a line shows: its text, blank and tab runs.
    static std::string lineText(const ALine& line)
    {
        const char* text = line.segment()->fText.text();
        std::string shown;
        for (ADataRun* run = line.fFirstRun; run; run = run->fNext)
            if (!dynamic_cast<APictureRun*>(run) && !dynamic_cast<AEllipsisRun*>(run) &&
                !run->embeddedObject() &&
                (run->width() > 0 || dynamic_cast<ATabRun*>(run) || dynamic_cast<ASpaceRun*>(run)))
                shown.append(text + run->fFirstIndex, static_cast<size_t>(run->fEndIndex - run->fFirstIndex));
        return shown;
    }
    // A run's edges in the component.
    static int32_t runLeft(const ALine& line, const ADataRun* run) { return line.fLeft + run->x(); }
    static int32_t runRight(const ALine& line, const ADataRun* run) { return line.fLeft + run->right(); }
    static ADataRun* lastRun(const ALine& line)
    {
        ADataRun* run = line.fFirstRun;
        while (run && run->fNext)
            run = run->fNext;
        return run;
    }
    // The last run of that class on the line.
    template <class T> static T* findRun(const ALine& line)
    {
        T* found = nullptr;
        for (ADataRun* run = line.fFirstRun; run; run = run->fNext)
            if (auto* r = dynamic_cast<T*>(run))
                found = r;
        return found;
    }
    // The width of a text in the default font, measured here apart from the layout,
    // blank by blank and word by word as the runs are.
    int32_t measure(const std::string& text) { return measureWords(item, renderer->styleSheet(), text); }
    // Shows the text with picture 4 read from that picture file (cells side by side),
    // measured again; the last picture run and its line.
    APictureRun* showPicture(const char* text, const std::string& path, int16_t cells = 0,
                             int32_t width = kLinesWidth, int32_t height = kHeight,
                             const ALine** on = nullptr)
    {
        show(text, width, height);
        renderer->styleSheet()->setBitmap(
            4, APictureSpec(APath(vqtest::windowsPath(path).c_str()), ARange{0, 0}, 0, cells));
        renderer->relayout(6);
        APictureRun* picture = nullptr;
        for (const auto& line : lines())
            if (APictureRun* found = findRun<APictureRun>(*line)) {
                picture = found;
                if (on)
                    *on = line.get();
            }
        return picture;
    }
    // The first offset a line shows.
    static int32_t firstShown(const ALine& line)
    {
        return line.segment()->fModelStart +
               (line.fFirstRun ? line.fFirstRun->fFirstIndex : line.fStartIndex);
    }
    int32_t textWidth(int32_t frameWidth) { return frameWidth - 2 * renderer->layoutMargin(); }
    // How far the frame top lies below the text's top.
    int32_t scrollTop() { return scrolledBy(renderer); }
    // The lines of the whole text as they stand now, tops counted from the text's top:
    // they stay as they are while the layout scrolls and drops lines.
    struct Placed
    {
        int32_t start, end, top, height;
        int32_t bottom() const { return top + height; }
        int32_t length() const { return end - start; }
    };
    std::vector<Placed> placed()
    {
        const auto& all = lines();
        std::vector<Placed> out;
        for (const auto& line : all)
            out.push_back({line->startOffset(), line->endOffset(), line->fTop - all.top(), line->fHeight});
        return out;
    }
    // The placed line at a y of the text: the last whose top is at or above it.
    static const Placed& placedAt(const std::vector<Placed>& lines, int32_t y)
    {
        size_t i = 0;
        while (i + 1 < lines.size() && lines[i + 1].top <= y)
            ++i;
        return lines[i];
    }
    int32_t leftEdge() { return renderer->layoutMargin(); }

    TextView view;
    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    ATextList* renderer = nullptr;
};

std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string firstWord(const std::string& s)
{
    const size_t end = s.find_first_of(" -");
    return s.substr(0, end == std::string::npos ? s.size() : end + (s[end] == '-' ? 1 : 0));
}

TEST_F(LineLayoutTest, LinesBreakGreedilyAtBlanksAndHyphensForEveryWidth)
{
    for (const int32_t width : {110, 160, 220, 300}) {
        SCOPED_TRACE(width);
        show(kProse, width);
        const auto& all = lines();
        ASSERT_GT(all.size(), 3u);
        const int32_t room = textWidth(width);
        for (size_t i = 0; i < all.size(); ++i) {
            const ALine& line = *all[i];
            const std::string shown = lineText(line);
            // Without its trailing blank a line fits, and it never starts with a blank.
            EXPECT_LE(measure(trimRight(shown)), room) << shown;
            EXPECT_NE(shown.front(), ' ') << shown;
            if (i + 1 == all.size() || all[i + 1]->segment() != line.segment())
                continue;
            // Lines of a segment follow each other without gap or overlap ...
            EXPECT_EQ(all[i + 1]->fStartIndex, line.fEndIndex);
            EXPECT_EQ(all[i + 1]->fTop, line.fTop + line.fHeight);
            // ... and the next line's first word would not have fitted on this one.
            const std::string next = firstWord(lineText(*all[i + 1]));
            EXPECT_GT(measure(shown + next), room) << shown << "|" << next;
        }
    }
    // A narrow frame breaks the hyphenated word after one of its hyphens.
    show(kProse, 110);
    bool hyphenEnd = false;
    for (const auto& line : lines())
        hyphenEnd = hyphenEnd || lineText(*line).back() == '-';
    EXPECT_TRUE(hyphenEnd);
}

// A layout whose segment breaking a test can call on its own line array.
class TBreakingText : public ATextList
{
public:
    using ALineLayout::finishLine;
    using ALineLayout::layoutSegment;
    using ATextList::ATextList;

    // One laid out over the text in the test's frame, held once.
    static TBreakingText* over(ADisplayComponent* item, const char* text)
    {
        auto* made = new TBreakingText(item, ARect(0, 0, kLinesWidth, kHeight), nullptr);
        ARefCounted::addRef(made);
        made->setModelFromText(text, nullptr);
        made->setFrame(ARect(0, 0, kLinesWidth, kHeight), false);
        made->prepare();
        return made;
    }
};

// A box run that justification may widen as it does a blank.
class TStretchRun : public vqtest::BoxRun
{
public:
    TStretchRun(int32_t first, int32_t width, int32_t stretches)
        : BoxRun(0, width, nullptr, ARange{first, first + 1}), fStretches(stretches)
    {
    }
    int32_t stretchCount() override { return fStretches; }
    void setStretch(int32_t extra) override
    {
        fMetrics.width += extra;
        fExtra = extra;
    }
    int32_t fStretches;
    int32_t fExtra = 0;
};

// A copy for another device scales the margin, and a fixed layout width, by MulDiv's rule;
// a width taken from the frame is the copy's frame less both margins. A frame narrower
// than its margins starts below 1 and takes 300 when the width is next worked out.
TEST_F(LineLayoutTest, ACopyForAnotherDeviceScalesItsMarginAndFixedWidth)
{
    ATextList* text = TBreakingText::over(item, "x\n");
    ASSERT_EQ(text->margin(), 5);
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed);
        if (fixed) {
            text->fSettings |= 0x0100;
            text->setLayoutWidth(300);
        } else {
            text->fSettings &= static_cast<uint16_t>(~0x0100);
        }
        auto* copy = static_cast<ALineLayout*>(text->clone(ARect(0, 0, 200, 100), 3, 2, nullptr));
        ARefCounted::addRef(copy);
        EXPECT_EQ(copy->margin(), 8); // 7.5 rounds up
        EXPECT_EQ(copy->layoutWidth(), fixed ? 450 : 200 - 2 * 8);
        ARefCounted::release(copy);
    }
    ARefCounted::release(text);

    auto* narrow = new ATextList(item, ARect(0, 0, 8, 50), nullptr);
    ARefCounted::addRef(narrow);
    EXPECT_EQ(narrow->layoutWidth(), -2);
    narrow->setMargin(5);
    EXPECT_EQ(narrow->layoutWidth(), 300);
    // A fixed width of 0 is no width either.
    narrow->fSettings |= 0x0100;
    narrow->setLayoutWidth(0);
    narrow->computeLayoutWidth();
    EXPECT_EQ(narrow->layoutWidth(), 300);
    // Never laid out: forgetting leaves no lines and no buffer.
    narrow->reset();
    EXPECT_EQ(narrow->fLines.count(), 0);
    EXPECT_EQ(narrow->fLines.capacity(), -1);
    ARefCounted::release(narrow);
}

// A layout made on its parent alone has no frame yet and breaks its lines at 300, both as a
// text object (hits inside nested objects) and as a line list; on a frame it takes the
// frame's width less the margins. Its fields start as the table gives them.
TEST_F(LineLayoutTest, ALayoutOnItsParentAloneBreaksAtThreeHundred)
{
    struct Case
    {
        const char* what;
        ALineLayout* layout;
        int16_t nestedHits;
        int32_t width;
    } cases[] = {
        {"text object", new ATextList(item), 1, 300},
        {"line list", new ALineList(item), 0, 300},
        {"on a frame", new ATextList(item, ARect(10, 0, 370, 50), nullptr), 1, 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ARefCounted::addRef(c.layout);
        EXPECT_EQ(c.layout->layoutWidth(), c.width);
        EXPECT_EQ(c.layout->margin(), 5);
        EXPECT_EQ(c.layout->fNestedHits, c.nestedHits);
        EXPECT_EQ(c.layout->fLineSpacing, 0);
        EXPECT_EQ(c.layout->fMinLineHeight, 0);
        EXPECT_EQ(c.layout->fNoteDragOffset, 0);
        EXPECT_EQ(c.layout->fNoteDragId, 0);
        EXPECT_EQ(c.layout->fNoteDragPos.fPosition, 0);
        EXPECT_EQ(c.layout->getScrollAnchor().start, 0);
        EXPECT_EQ(c.layout->getScrollAnchor().end, 0);
        EXPECT_EQ(c.layout->fLines.count(), 0);
        ARefCounted::release(c.layout);
    }
}

// The layout only retains its lines: one held elsewhere outlives it, runs and all.
TEST_F(LineLayoutTest, ALineHeldElsewhereOutlivesItsLayout)
{
    auto* text = new ATextList(item, ARect(0, 0, kLinesWidth, kHeight), nullptr);
    ARefCounted::addRef(text);
    text->setModelFromText(kProse, nullptr);
    text->prepare();
    const ALineArray& all = vqtest::wholeLines(text);
    ASSERT_GE(all.count(), 2);
    ALineRef kept = all.at(1);
    const std::string shown = lineText(*kept);
    ARefCounted::release(text);
    EXPECT_EQ(lineText(*kept), shown);
    EXPECT_FALSE(shown.empty());
}

// A segment's lines go in at the index asked, stacked down from the y given; the lines
// already there keep their order and their tops, and the last new line ends where the
// segment does.
TEST_F(LineLayoutTest, ASegmentsLinesAreInsertedAtTheIndexFromTheYGiven)
{
    TBreakingText* text = TBreakingText::over(item, kProse);
    ASegmentRef first(text->model()->segmentAt(0, true));
    ASSERT_NE(first.get(), nullptr);
    ASegmentRef title(text->model()->nextSegment(first.get()));
    ASSERT_NE(title.get(), nullptr);
    ASegmentRef last(text->model()->nextSegment(title.get()));
    ASSERT_NE(last.get(), nullptr);

    ALineArray lines;
    ALayoutMeasureLock measuring(item);
    int32_t bottom = 1000;
    const int32_t tail = text->layoutSegment(lines, last.get(), 0, bottom);
    ASSERT_GT(tail, 1);
    std::vector<int32_t> tops;
    for (const auto& line : lines)
        tops.push_back(line->fTop);
    EXPECT_EQ(tops.front(), 1000);
    EXPECT_EQ(bottom, lines.back()->bottom());

    int32_t y = 7;
    const int32_t head = text->layoutSegment(lines, first.get(), 0, y);
    ASSERT_GT(head, 1);
    const int32_t between = text->layoutSegment(lines, title.get(), head, y);
    EXPECT_EQ(between, 1);
    ASSERT_EQ(lines.count(), head + between + tail);
    EXPECT_EQ(lines[0]->fTop, 7);
    for (int32_t i = 1; i < head + between; ++i)
        EXPECT_EQ(lines[size_t(i)]->fTop, lines[size_t(i - 1)]->bottom()) << i;
    EXPECT_EQ(y, lines[size_t(head + between - 1)]->bottom());
    for (int32_t i = 0; i < tail; ++i) {
        EXPECT_EQ(lines[size_t(head + between + i)]->segment(), last.get()) << i;
        EXPECT_EQ(lines[size_t(head + between + i)]->fTop, tops[size_t(i)]) << i;
    }
    for (const ASegmentRef* s : {&first, &title, &last}) {
        const ALine* end = nullptr;
        for (const auto& line : lines)
            if (line->segment() == s->get())
                end = line.get();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->fEndPos, (*s)->fEnd);
        EXPECT_EQ(end->fEndIndex, (*s)->textLength());
    }
    lines.removeAll();
    ARefCounted::release(text);
}

// Paragraph codes with nothing between them leave an empty line each, as tall as a line of
// the default font; a paragraph code at the very end leaves one too.
TEST_F(LineLayoutTest, ParagraphsWithNoTextBetweenThemLeaveEmptyLines)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"un/$/$deux\n", {"un", "", "deux"}},
        {"Texte/$suite\n", {"Texte", "suite"}},
        {"fin/$\n", {"fin", ""}},
        {"/$/$\n", {"", "", ""}},
    };
    show("un\n");
    const int32_t height = lines()[0]->fHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        show(c.text);
        const auto& all = lines();
        std::vector<std::string> shown;
        int32_t top = all.top();
        for (const auto& line : all) {
            shown.push_back(lineText(*line));
            if (shown.back().empty())
                EXPECT_EQ(line->fFirstRun, nullptr);
            EXPECT_EQ(line->fHeight, height);
            EXPECT_EQ(line->fTop, top);
            top = line->bottom();
        }
        EXPECT_EQ(shown, c.lines);
        EXPECT_EQ(all.back()->fEndPos, all.back()->segment()->fEnd);
    }
}

// Finishing a line: its runs aligned by the style's first alignment bit in the room left,
// or the room spread over the blanks but the last run; its height from its runs, or from
// the default font when it has none.
TEST_F(LineLayoutTest, FinishingALineAlignsOrJustifiesItsRunsInTheRoomLeft)
{
    TBreakingText* text = TBreakingText::over(item, "abcde\n");
    ALayoutMeasureLock measuring(item);
    ASegmentRef segment(text->model()->segmentAt(0, true));
    ASSERT_NE(segment.get(), nullptr);
    // "a", blank, "b", blank, "c" side by side.
    auto finish = [&](uint16_t flags, int32_t free, uint16_t state, std::vector<int32_t>& xs,
                      std::vector<int32_t>& extras) {
        auto* style = new AFragmentStyle(ATextStyle(flags, 0), nullptr);
        ARefCounted::addRef(style);
        std::vector<TStretchRun*> runs;
        for (int32_t i = 0; i < 5; ++i) {
            runs.push_back(new TStretchRun(i, 6, i % 2));
            runs.back()->fMetrics.x = 6 * i;
            if (i > 0)
                runs[size_t(i - 1)]->setNext(runs.back());
        }
        ALineRef line(new ALine(style, segment.get(), runs[0], -1, 0));
        text->fState = state;
        text->finishLine(*line.get(), 40, free);
        xs.clear();
        extras.clear();
        for (TStretchRun* run : runs) {
            xs.push_back(run->x());
            extras.push_back(run->fExtra);
        }
        EXPECT_EQ(line->fTop, 40);
        EXPECT_EQ(line->fAscent, 10);
        EXPECT_EQ(line->fHeight, 10);
        EXPECT_EQ(line->fRight, runs.back()->right());
        EXPECT_EQ(line->fEndIndex, 5);
        ARefCounted::release(style);
    };
    struct Case
    {
        uint16_t flags;
        int32_t free;
        uint16_t state;
        std::vector<int32_t> xs, extras;
    } cases[] = {
        {0x1, 7, 0, {3, 9, 15, 21, 27}, {0, 0, 0, 0, 0}},    // centred: half the room, truncated
        {0x4, 7, 0, {7, 13, 19, 25, 31}, {0, 0, 0, 0, 0}},   // right
        {0x5, 7, 0, {3, 9, 15, 21, 27}, {0, 0, 0, 0, 0}},    // centre wins over right
        {0x2, 7, 0, {0, 6, 12, 18, 24}, {0, 0, 0, 0, 0}},    // left
        {0x8, 5, 0, {0, 6, 14, 20, 29}, {0, 2, 0, 3, 0}},    // 5 x 1 / 2, then the rest
        {0x8, 5, 0x40, {0, 6, 12, 18, 24}, {0, 0, 0, 0, 0}}, // alignment off
        {0x4, 0, 0, {0, 6, 12, 18, 24}, {0, 0, 0, 0, 0}},    // no room
    };
    std::vector<int32_t> xs, extras;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " state " << c.state);
        finish(c.flags, c.free, c.state, xs, extras);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(extras, c.extras);
    }
    text->fState = 0;

    // A line without runs stands as tall as the default font; a minimum height below the
    // runs' own changes nothing, one above it adds to the line.
    AFontObject* font = text->styleSheet()->getFont(0, 0);
    ASSERT_NE(font, nullptr);
    const AFontMetrics m = font->fFont.body()->getMetrics();
    auto* style = new AFragmentStyle(ATextStyle(0, 0), nullptr);
    ARefCounted::addRef(style);
    {
        ALineRef empty(new ALine(style, segment.get(), nullptr, -1, 0));
        text->finishLine(*empty.get(), 0, 0);
        EXPECT_EQ(empty->fAscent, m.ascent + m.leading);
        EXPECT_EQ(empty->fHeight, m.ascent + m.leading + m.descent);
        EXPECT_EQ(empty->fEndIndex, 0);
    }
    for (const auto& [minimum, height] : {std::pair{4, 10}, std::pair{15, 15}}) {
        text->fMinLineHeight = minimum;
        ALineRef line(new ALine(style, segment.get(), new TStretchRun(0, 6, 0), -1, 0));
        text->finishLine(*line.get(), 0, 0);
        EXPECT_EQ(line->fHeight, height) << minimum;
    }
    text->fMinLineHeight = 0;
    ARefCounted::release(style);
    ARefCounted::release(text);
}

TEST_F(LineLayoutTest, AWordWiderThanTheLineIsCutAtTheCharacterUnderTheEdge)
{
    const std::string word = "Anticonstitutionnellementissimementetdavantage";
    show((word + "\n").c_str(), 90);
    const auto& all = lines();
    ASSERT_GE(all.size(), 3u);
    std::string joined;
    for (const auto& line : all) {
        const std::string shown = lineText(*line);
        joined += shown;
        EXPECT_LE(measure(shown), textWidth(90)) << shown;
        // One more character would not have fitted (except on the last line).
        if (line != all.back()) {
            EXPECT_GT(measure(shown + word[joined.size()]), textWidth(90));
        }
    }
    EXPECT_EQ(joined, word);
}

TEST_F(LineLayoutTest, ParagraphStylesAlignAndJustify)
{
    show(kProse);
    const int32_t right = leftEdge() + textWidth(kLinesWidth);
    for (const auto& line : lines()) {
        const std::string shown = lineText(*line);
        const int32_t first = runLeft(*line, line->fFirstRun);
        if (shown.rfind("Un titre", 0) == 0) {
            // Centred: the space on both sides differs by at most one pixel.
            const int32_t ink = line->fLeft + line->fRight - first;
            EXPECT_NEAR(first - leftEdge(), right - first - ink, 1);
            EXPECT_GT(first - leftEdge(), 20);
        } else {
            EXPECT_EQ(first, leftEdge()) << shown;
        }
    }
    // The justified paragraph: every line but its last ends at the right edge; its
    // last keeps its natural width.
    std::vector<const ALine*> justified;
    for (const auto& line : lines())
        if (line->segment()->fStart == lines().back()->segment()->fStart)
            justified.push_back(line.get());
    ASSERT_GE(justified.size(), 2u);
    for (size_t i = 0; i + 1 < justified.size(); ++i)
        EXPECT_EQ(justified[i]->fLeft + justified[i]->fRight, right) << lineText(*justified[i]);
    EXPECT_EQ(justified.back()->fLeft + justified.back()->fRight,
              leftEdge() + measure(lineText(*justified.back())));
    // The renderer's switch 0x40 turns alignment off.
    renderer->fState |= 0x40;
    renderer->relayout(6);
    for (const auto& line : lines())
        EXPECT_EQ(runLeft(*line, line->fFirstRun), leftEdge());
    renderer->fState &= static_cast<uint16_t>(~0x40);
}

TEST_F(LineLayoutTest, TruncatingTabStopsCutOverlongColumnsWithAnEllipsis)
{
    show("Nom\tUne description beaucoup trop longue pour sa colonne\tFin\n");
    ATabStops* stops = renderer->styleSheet()->getTabStops(0);
    stops->parse("60 150 250", 0, 0);
    stops->fTruncate = 1;
    // The renderer's ellipsis style marks the cut; style bit 0x0400 keeps the columns
    // of a truncating set on one line.
    renderer->fEllipsisFontStyle = 0;
    renderer->fTextStyle.fFlags |= 0x0400;
    renderer->relayout(6);
    const auto& all = lines();
    ASSERT_EQ(all.size(), 1u);
    const ALine& line = *all[0];
    AEllipsisRun* cut = findRun<AEllipsisRun>(line);
    ADataRun* last = lastRun(line);
    ASSERT_NE(cut, nullptr);
    // The cut column ends at the next stop with the ellipsis, and the last column starts
    // at that stop.
    EXPECT_EQ(runRight(line, cut), leftEdge() + 150);
    EXPECT_EQ(cut->width(), measure("\x85") + 5);
    ASSERT_NE(last, nullptr);
    // The last column is settled at the line's end against the stop after it: a left
    // stop moves it right by 2.
    EXPECT_EQ(runLeft(line, last), leftEdge() + 150 + 2);
    EXPECT_EQ(std::string(line.segment()->fText.text() + last->fFirstIndex, 3), "Fin");
    // What the cut column shows ends before the hidden rest.
    EXPECT_EQ(lineText(line).rfind("Nom\tUne ", 0), 0u);
    EXPECT_EQ(lineText(line).find("colonne"), std::string::npos);
    // Without truncation the same text runs on and wraps.
    stops->fTruncate = 0;
    renderer->fTextStyle.fFlags &= static_cast<uint16_t>(~0x0400);
    renderer->relayout(6);
    EXPECT_GT(lines().size(), 1u);
}

TEST_F(LineLayoutTest, ALineThatMayNotWrapIsCutAtTheWidthOnlyWithAnEllipsisStyle)
{
    const char* text = "Une ligne beaucoup trop longue pour la largeur du cadre qui la montre\nSuite\n";
    renderer->fTextStyle.fFlags |= 0x0200;
    for (const int16_t ellipsis : {-1, 0}) {
        SCOPED_TRACE(ellipsis);
        renderer->fEllipsisFontStyle = ellipsis;
        show(text, 160);
        ASSERT_EQ(lines().size(), 2u);
        const ALine& first = *lines()[0];
        AEllipsisRun* cut = findRun<AEllipsisRun>(first);
        if (ellipsis == -1) {
            EXPECT_EQ(cut, nullptr);
            EXPECT_GT(first.fRight, textWidth(160));
        } else {
            ASSERT_NE(cut, nullptr);
            EXPECT_EQ(cut->right(), textWidth(160));
            EXPECT_EQ(first.fRight, textWidth(160));
        }
        // The next paragraph starts on a line of its own, with nothing of the cut.
        EXPECT_EQ(lineText(*lines()[1]), "Suite");
        EXPECT_EQ(findRun<AEllipsisRun>(*lines()[1]), nullptr);
    }
    renderer->fEllipsisFontStyle = -1;
    renderer->fTextStyle.fFlags &= static_cast<uint16_t>(~0x0200);
}

TEST_F(LineLayoutTest, PicturesAreReducedToTheFrameOnlyWhenTheRendererFitsThem)
{
    vqtest::TempDir dir;
    // The size scaled by the smaller of the two ratios box / size in 1/128, and only ever
    // reduced; three quarters of the picture stand above the baseline.
    struct Case
    {
        int32_t width, height;
        int32_t frameWidth, frameHeight;
        int16_t fit;
        int32_t wantWidth, wantHeight;
    } cases[] = {
        {100, 60, 50, 50, 1, 50, 30},    // rx 64, ry 106: 64
        {100, 60, 200, 200, 1, 100, 60}, // never enlarged
        {580, 40, 300, 120, 1, 299, 20}, // rx 66
        {50, 400, 300, 120, 1, 14, 118}, // ry 38
        {580, 40, 300, 120, 0, 580, 40}, // not fitted: as it is
        {50, 400, 300, 120, 0, 50, 400},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string path = dir.write("p" + std::to_string(n++) + ".bmp", bmp24(c.width, c.height));
        renderer->fFitPictures = c.fit;
        APictureRun* picture = showPicture("Avant /!4!/ apres\n", path, 0, c.frameWidth, c.frameHeight);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), c.wantWidth);
        EXPECT_EQ(picture->fMetrics.height, c.wantHeight);
        EXPECT_EQ(picture->fMetrics.ascent, 3 * c.wantHeight / 4);
        APoint fitted;
        APictureRun::fitSize(fitted, APoint(c.width, c.height), APoint(c.frameWidth, c.frameHeight));
        if (c.fit && fitted.h <= c.width) {
            EXPECT_EQ(fitted.h, c.wantWidth);
        }
    }
    renderer->fFitPictures = 0;
    // A picture that cannot be read has no size: it stays the small default box and
    // nothing divides by its zero size.
    show("Avant /!5!/ apres\n");
    renderer->styleSheet()->setBitmap(5, APictureSpec(APath("Z:\\nowhere\\none.bmp"), ARange{0, 0}, 0, 0));
    renderer->relayout(6);
    bool boxed = false;
    for (const auto& line : lines())
        if (APictureRun* picture = findRun<APictureRun>(*line)) {
            boxed = true;
            EXPECT_GT(picture->width(), 0);
        }
    EXPECT_TRUE(boxed);
}

// The picture's flags place it on the baseline: centred, hanging below it, standing on it,
// or three quarters above it.
TEST_F(LineLayoutTest, PictureFlagsSetHowFarThePictureStandsAboveTheBaseline)
{
    vqtest::TempDir dir;
    struct Case
    {
        const char* markup;
        int32_t height;
        int32_t ascent;
    } cases[] = {
        {"Avant /!4!/ apres\n", 40, 30},    {"Avant /!4,+!/ apres\n", 41, 20},
        {"Avant /!4,_!/ apres\n", 40, 0},   {"Avant /!4,^!/ apres\n", 8, 8},
        {"Avant /!4,+^!/ apres\n", 40, 20}, {"Avant /!4,_^!/ apres\n", 40, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const std::string path = dir.write("f" + std::to_string(n++) + ".bmp", bmp24(20, c.height));
        APictureRun* picture = showPicture(c.markup, path);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->fMetrics.height, c.height);
        EXPECT_EQ(picture->fMetrics.ascent, c.ascent);
    }
}

// A 24-bit picture of cells side by side, each of one colour (0xRRGGBB).
std::string cellsBmp(int32_t cellWidth, int32_t height, const std::vector<uint32_t>& colours)
{
    const int32_t width = cellWidth * static_cast<int32_t>(colours.size());
    std::string bmp = bmp24(width, height);
    const int32_t stride = (width * 3 + 3) & ~3;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t colour = colours[static_cast<size_t>(x / cellWidth)];
            char* p = &bmp[static_cast<size_t>(54 + y * stride + x * 3)];
            p[0] = static_cast<char>(colour & 0xFF);
            p[1] = static_cast<char>((colour >> 8) & 0xFF);
            p[2] = static_cast<char>((colour >> 16) & 0xFF);
        }
    return bmp;
}

// The cell drawn follows the highlighting of the segment and of the fragment; a picture
// standing on the baseline moves down to two pixels below the line's top.
TEST_F(LineLayoutTest, PictureCellsFollowTheHighlightingAndRaisedPicturesStayInTheLine)
{
    vqtest::TempDir dir;
    const std::vector<uint32_t> four = {0x0000C8, 0x00C800, 0xC80000, 0xC8C800};
    struct Case
    {
        size_t cells;
        bool segment, fragment;
        uint32_t colour;
    } cases[] = {
        {4, false, false, four[0]}, {4, false, true, four[1]},  {4, true, false, four[2]},
        {4, true, true, four[3]},   {2, false, false, four[0]}, {2, false, true, four[1]},
        {2, true, false, four[0]},  {1, true, true, four[0]},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::vector<uint32_t> colours(four.begin(), four.begin() + static_cast<long>(c.cells));
        const std::string path = dir.write("c" + std::to_string(n++) + ".bmp", cellsBmp(10, 10, colours));
        const ALine* at = nullptr;
        APictureRun* picture = showPicture("Avant /!4!/ apres\n", path, static_cast<int16_t>(c.cells),
                                           kLinesWidth, kHeight, &at);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->width(), 10);
        picture->fFragment->fSegment->fFlags = c.segment ? 0x0002 : 0;
        picture->fFragment->fFlags = c.fragment ? 0x0002 : 0;
        window->view->invalidate();
        window->update();
        EXPECT_EQ(window->pixel(runLeft(*at, picture) + 5, at->fTop + at->fAscent - 3) & 0xFFFFFF, c.colour);
    }

    const std::string path = dir.write("raised.bmp", cellsBmp(10, 8, {0x0000C8}));
    const ALine* on = nullptr;
    APictureRun* raised = showPicture("Avant /!4,^!/ apres\n", path, 0, kLinesWidth, kHeight, &on);
    ASSERT_NE(on, nullptr);
    const ALine& line = *on;
    ASSERT_NE(raised, nullptr);
    ASSERT_GT(line.fAscent, 10);
    window->view->invalidate();
    window->update();
    const int32_t x = runLeft(line, raised) + 5;
    EXPECT_NE(window->pixel(x, line.fTop + 1) & 0xFFFFFF, 0x0000C8u);
    EXPECT_EQ(window->pixel(x, line.fTop + 2) & 0xFFFFFF, 0x0000C8u);
    EXPECT_EQ(window->pixel(x, line.fTop + 9) & 0xFFFFFF, 0x0000C8u);
    EXPECT_NE(window->pixel(x, line.fTop + 10) & 0xFFFFFF, 0x0000C8u);
}

// Finds every picture by the file its reference names.
class TPictureResolver : public APictureResolver
{
public:
    explicit TPictureResolver(std::string directory) : fDirectory(std::move(directory)) {}
    void resolve(intptr_t reference, APictureSpec& spec) override
    {
        const std::string name = reinterpret_cast<const char*>(reference);
        asked.push_back(name);
        spec = APictureSpec(APath(vqtest::windowsPath(fDirectory + "/" + name + ".bmp").c_str()),
                            ARange{0, 0}, 0, 0);
    }
    std::vector<std::string> asked;

private:
    std::string fDirectory;
};

TEST_F(LineLayoutTest, APictureNamedInTheTextIsFoundByThePictureResolver)
{
    vqtest::TempDir dir;
    dir.write("carte.bmp", bmp24(48, 24));
    auto* resolver = new TPictureResolver(dir.path());
    renderer->setPictureResolver(resolver);
    show("Avant /!-1!carte/ apres\n");
    APictureRun* picture = nullptr;
    for (const auto& line : lines())
        if (APictureRun* found = findRun<APictureRun>(*line))
            picture = found;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(resolver->asked, std::vector<std::string>{"carte"});
    EXPECT_EQ(picture->width(), 48);
    EXPECT_EQ(picture->fMetrics.height, 24);
    window->view->invalidate();
    window->update();
    // The picture is drawn: its blue shows where the run stands.
    const ALine& line = *lines()[0];
    const APoint inside(runLeft(line, picture) + 24, line.fTop + line.fAscent - 6);
    EXPECT_EQ(window->pixel(inside.h, inside.v) & 0xFFFFFF, 0x0000C8u);
    const std::string png = dir.file("resolved.png");
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
    if (const char* keep = std::getenv("VQ_KEEP_SNAPSHOTS"))
        std::system(("cp " + png + " " + keep).c_str());
    renderer->setPictureResolver(nullptr);
}

TEST_F(LineLayoutTest, LinesAreFoundByYAndByPosition)
{
    show(kProse, 160);
    const auto& all = lines();
    ASSERT_GT(all.size(), 4u);
    for (size_t i = 0; i < all.size(); ++i) {
        const ALine& line = *all[i];
        const int32_t start = ALineLayout::lineStartOffset(line);
        const int32_t end = ALineLayout::lineEndOffset(line);
        for (const int32_t y : {line.fTop, line.fTop + line.fHeight / 2, line.fTop + line.fHeight - 1})
            EXPECT_EQ(renderer->startOffsetAtY(y), start) << y;
        int32_t x = -1;
        ADataRun* run = nullptr;
        ALayoutMeasureLock measuring(item);
        EXPECT_EQ(renderer->lineOfPosition(ADocPosition(start), &x, &run), static_cast<int32_t>(i));
        EXPECT_EQ(line.fLeft + x, renderer->pointOfOffset(start).h) << "where the character is drawn";
        if (end > start) {
            EXPECT_EQ(renderer->lineOfPosition(ADocPosition(end - 1), &x, &run), static_cast<int32_t>(i));
        }
    }
    // Beyond the ends: the first and the last line.
    EXPECT_EQ(renderer->startOffsetAtY(-50), ALineLayout::lineStartOffset(*all.front()));
    EXPECT_EQ(renderer->startOffsetAtY(100000), ALineLayout::lineStartOffset(*all.back()));
    // Model offsets run on from segment to segment.
    for (size_t i = 0; i + 1 < all.size(); ++i)
        EXPECT_LE(ALineLayout::lineEndOffset(*all[i]), ALineLayout::lineStartOffset(*all[i + 1]));
}

TEST_F(LineLayoutTest, ARangeCoversItsLinesFromItsStartToTheWidthOfTheLines)
{
    show(kProse, 160);
    const auto& all = lines();
    const int32_t from = firstShown(*all[0]) + 3;
    const int32_t to = firstShown(*all[2]) + 2;
    const ARegion region = renderer->rangeRegion(ADocPosition(from), ADocPosition(to), 1);
    const int32_t right = leftEdge() + renderer->getLayoutWidth() - renderer->margin();
    const int32_t startX = leftEdge() + measure(lineText(*all[0]).substr(0, 3));
    const int32_t endX = leftEdge() + measure(lineText(*all[2]).substr(0, 2));
    // Probed a pixel inside and outside each band's ends.
    struct Probe
    {
        int32_t x, y;
        bool inside;
    } probes[] = {
        {startX, all[0]->fTop + 1, true},      {startX - 1, all[0]->fTop + 1, false},
        {right - 1, all[0]->fTop + 1, true},   {right, all[0]->fTop + 1, false},
        {leftEdge(), all[1]->fTop + 1, true},  {right - 1, all[1]->fTop + 1, true},
        {leftEdge(), all[2]->fTop + 1, true},  {endX - 1, all[2]->fTop + 1, true},
        {endX, all[2]->fTop + 1, false},       {leftEdge(), all[2]->bottom(), false},
        {leftEdge(), all[0]->fTop - 1, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(region.contains(APoint(p.x, p.y)), p.inside) << p.x << "," << p.y;
    const ARect empty = renderer->rangeRegion(ADocPosition(to), ADocPosition(to), 1).getBounds();
    EXPECT_LE(empty.right - empty.left, 1) << "an empty range is at most the pixel of its place";
}

TEST_F(LineLayoutTest, OffsetsAndPointsMapBothWaysAndMovesCrossLinesAndSegments)
{
    show(kProse, 160);
    const auto& all = lines();
    for (const auto& line : all) {
        for (ADataRun* run = line->fFirstRun; run; run = run->fNext) {
            if (!run->fNext && dynamic_cast<ASpaceRun*>(run))
                continue; // a trailing blank hangs past the edge
            for (int32_t index = run->fFirstIndex; index < run->fEndIndex; index += 2) {
                const int32_t offset = line->segment()->fModelStart + index;
                const APoint at = renderer->pointOfOffset(offset);
                EXPECT_EQ(renderer->offsetAtPoint(APoint(at.h, at.v + 1)), offset) << lineText(*line);
            }
        }
    }
    // Down from the first line's fifth character and back up lands on the first line
    // within a character of where it began.
    const int32_t start = firstShown(*all[0]) + 4;
    const int32_t down = renderer->moveOffset(start, 1);
    EXPECT_EQ(all.indexOfOffset(down), 1);
    EXPECT_NEAR(renderer->pointOfOffset(down).h, renderer->pointOfOffset(start).h, measure("m"));
    const int32_t back = renderer->moveOffset(down, -1);
    EXPECT_EQ(all.indexOfOffset(back), 0);
    EXPECT_NEAR(back, start, 1);
    // From the last line of the first segment down into the next segment.
    size_t last = 0;
    while (all[last + 1]->segment() == all[0]->segment())
        ++last;
    const int32_t into = renderer->moveOffset(ALineLayout::lineStartOffset(*all[last]), 1);
    EXPECT_EQ(all.indexOfOffset(into), static_cast<int32_t>(last) + 1);
    // Past the ends: the start of the first line and the end of the last.
    EXPECT_EQ(renderer->moveOffset(start, -1), ALineLayout::lineStartOffset(*all[0]));
    EXPECT_EQ(renderer->moveOffset(ALineLayout::lineStartOffset(*all.back()), 1),
              ALineLayout::lineEndOffset(*all.back()));
}

struct BarSeen
{
    static inline int calls = 0;
    static inline AScroller::Bar last;
    static void record(AScroller*, int axis, const AScroller::Bar& bar)
    {
        if (axis == 1) {
            ++calls;
            last = bar;
        }
    }
};

TEST_F(LineLayoutTest, ScrollingMovesTheAnchorByLinesPagesAndPixelsWithBarsInTextOffsets)
{
    showLong(100);
    auto* saved = AScroller::sSetBar;
    AScroller::sSetBar = &BarSeen::record;
    renderer->setScroller(reinterpret_cast<AScroller*>(item));
    const std::vector<Placed> all = placed();
    const int32_t total = all.back().bottom();
    auto at = [&](int32_t y) -> const Placed& { return placedAt(all, y); };
    auto indexAt = [&](int32_t y) { return static_cast<size_t>(&at(y) - all.data()); };
    // The last page's anchor: the line at its top and the pixels of it above the frame.
    const Placed& lastTop = at(total - 100);
    const ARange maxAnchor{lastTop.start, total - 100 - lastTop.top};
    struct Step
    {
        int16_t code;
        int32_t value;
        std::function<int32_t(int32_t before)> expected; // the scroll top after
    };
    const Step steps[] = {
        // Lines shorter than half the frame: the next one comes to the top.
        {1, 0, [&](int32_t) { return all[1].top; }},
        {1, 0, [&](int32_t) { return all[2].top; }},
        {0, 0, [&](int32_t) { return all[1].top; }},
        // A page down: the line at the bottom edge comes to the top.
        {3, 0, [&](int32_t b) { return at(b + 99).top; }},
        {2000, 7, [&](int32_t b) { return b + 7; }},
        // A line up from a partly hidden short line: the line above it.
        {0, 0, [&](int32_t b) { return all[indexAt(b) - 1].top; }},
        // A page up: the old top line ends at the frame bottom.
        {2, 0, [&](int32_t b) { return std::max(b + at(b).height - 100, 0); }},
        {7, 0, [&](int32_t) { return total - 100; }},
        {1, 0, [&](int32_t) { return total - 100; }}, // already at the last page
        {6, 0, [&](int32_t) { return 0; }},
        {4, all[9].start + 2, [&](int32_t) { return all[9].top; }},
        {2000, -100000, [&](int32_t) { return 0; }},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        const int32_t before = scrollTop();
        const int32_t expected = step.expected(before);
        const int32_t moved = renderer->scroll(step.code, step.value);
        EXPECT_EQ(scrollTop(), expected);
        // The lines kept move by as much as the text; none kept (0) repaints everything.
        if (moved != 0) {
            EXPECT_EQ(moved, expected - before);
        }
        // The anchor is the line at the top and how far it lies above the frame.
        const Placed& top = at(expected);
        EXPECT_EQ(renderer->getScrollAnchor().start, top.start);
        EXPECT_EQ(renderer->getScrollAnchor().end, expected - top.top);
        // The bar counts text offsets: its maximum is the last page's anchor, its page
        // that page's length, its position the offset at the top, which on the last page
        // is measured as the maximum is.
        const ALineLayout::Bar bar = renderer->scrollBar();
        EXPECT_EQ(bar.max, maxAnchor.start + maxAnchor.end);
        EXPECT_EQ(bar.page, renderer->model()->modelLength() - maxAnchor.start);
        if (expected == total - 100)
            EXPECT_EQ(bar.pos, bar.max);
        else if (expected == top.top)
            EXPECT_EQ(bar.pos, top.start);
        else
            EXPECT_EQ(bar.pos, top.start + mulDivRound(expected - top.top, top.length(), top.height));
        if (before != expected) {
            EXPECT_EQ(BarSeen::last.pos, bar.pos);
            EXPECT_EQ(BarSeen::last.page, bar.page);
        }
    }
    EXPECT_GT(BarSeen::calls, 5);
    renderer->setScroller(nullptr);
    AScroller::sSetBar = saved;
}

TEST_F(LineLayoutTest, AScrollGoingNowhereAnswersHandledWithNothingMoved)
{
    showLong(100);
    int16_t shift = 99;
    int32_t change = 99;
    // At the text's start a line up clamps to where the anchor stands.
    EXPECT_TRUE(renderer->scroll(0, 1, &shift, &change));
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(change, 0);
    // Scrolled as one block by its scroller, the layout leaves every request alone.
    const uint16_t state = renderer->fState;
    renderer->fState = static_cast<uint16_t>(state | ARenderer::kViewScrolling);
    shift = 99;
    change = 99;
    EXPECT_FALSE(renderer->scroll(1, 1, &shift, &change));
    EXPECT_EQ(shift, 99);
    EXPECT_EQ(change, 99);
    EXPECT_EQ(renderer->lineStep(), -1);
    EXPECT_EQ(renderer->scrollMax(), -1);
    EXPECT_EQ(renderer->scrollValue(), -1);
    EXPECT_EQ(renderer->pageStep(), -1);
    renderer->fState = state;
    // Without a model nothing scrolls either, and the bar's queries leave the view its own.
    renderer->setModel(nullptr);
    EXPECT_FALSE(renderer->scroll(1, 1, &shift, &change));
    EXPECT_EQ(shift, 99);
    EXPECT_EQ(renderer->lineStep(), -1);
    EXPECT_EQ(renderer->scrollMax(), -1);
    EXPECT_EQ(renderer->scrollValue(), -1);
    EXPECT_EQ(renderer->pageStep(), -1);
}

TEST_F(LineLayoutTest, UnderTheCutSettingTheLastPageStartsWithAWholeLine)
{
    // A frame height at which the last page's top line would stand partly above the frame.
    int32_t height = 100;
    std::vector<Placed> all;
    for (; height < 140; ++height) {
        showLong(height);
        all = placed();
        const int32_t total = all.back().bottom();
        if (total - height > placedAt(all, total - height).top)
            break;
    }
    ASSERT_LT(height, 140);
    const int32_t total = all.back().bottom();
    const Placed cut = placedAt(all, total - height);
    showLong(height);
    EXPECT_EQ(renderer->fMaxAnchor.start, cut.start);
    EXPECT_EQ(renderer->fMaxAnchor.end, total - height - cut.top);
    const uint16_t settings = renderer->fSettings;
    renderer->fSettings = static_cast<uint16_t>(settings | 0x0002);
    renderer->relayout(6);
    EXPECT_EQ(renderer->fMaxAnchor.start, cut.end);
    EXPECT_EQ(renderer->fMaxAnchor.end, 0);
    // At the end the first line is whole and room is left under the last.
    renderer->scroll(7, 0);
    const ALineRef top = renderer->topLine();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->startOffset(), cut.end);
    EXPECT_EQ(top->fTop, 0);
    EXPECT_LT(renderer->fLines.bottom(), height);
    renderer->fSettings = settings;
}

// The window of lines is rebuilt around the anchor: a move of the anchor alone keeps the
// last page, an anchor past the text comes back to it, and a layout scrolled as one block or
// with no model has no anchors at all.
TEST_F(LineLayoutTest, TheWindowIsLaidOutAroundItsAnchorAndTheLastPageBoundsIt)
{
    showLong(100);
    // Laid out as the relayout does, measuring on the item.
    auto layOut = [&](int32_t reason) {
        ALayoutMeasureLock lock(item);
        renderer->layoutWindow(reason);
    };
    const ARange last = renderer->fMaxAnchor;
    const int32_t lastLength = renderer->fLastPageLength;
    ASSERT_GT(last.start, 0);
    EXPECT_EQ(lastLength, renderer->fModel->modelLength() - last.start);
    // Only the anchor moved: the last page found before stands, whatever it is.
    renderer->fMaxAnchor = ARange{last.start + 7, 3};
    renderer->fLastPageLength = 5;
    renderer->fTopPosition = -1;
    renderer->fAnchor = ARange{40, 0};
    layOut(101);
    EXPECT_EQ(renderer->fMaxAnchor.start, last.start + 7);
    EXPECT_EQ(renderer->fMaxAnchor.end, 3);
    EXPECT_EQ(renderer->fLastPageLength, 5);
    ASSERT_FALSE(renderer->fLines.empty());
    EXPECT_GE(renderer->fTopPosition, 0) << "settled";
    EXPECT_EQ(renderer->fPendingReveal, 0);
    // Any other reason finds it again; an anchor past the text clamps to it.
    renderer->fTopPosition = -1;
    renderer->fAnchor = ARange{renderer->fModel->modelLength() + 500, 0};
    layOut(6);
    EXPECT_EQ(renderer->fMaxAnchor.start, last.start);
    EXPECT_EQ(renderer->fMaxAnchor.end, last.end);
    EXPECT_EQ(renderer->fLastPageLength, lastLength);
    EXPECT_EQ(renderer->fAnchor.start, last.start);
    EXPECT_EQ(renderer->fAnchor.end, last.end);
    // Scrolled as one block by its scroller: both anchors stay at the text's start, and the
    // band shown is the frame's without a scroller.
    const uint16_t state = renderer->fState;
    renderer->fState = static_cast<uint16_t>(state | ARenderer::kViewScrolling);
    renderer->fTopPosition = -1;
    renderer->fAnchor = ARange{300, 0};
    layOut(6);
    EXPECT_EQ(renderer->fAnchor.start, 0);
    EXPECT_EQ(renderer->fAnchor.end, 0);
    EXPECT_EQ(renderer->fMaxAnchor.start, 0);
    EXPECT_EQ(renderer->fMaxAnchor.end, 0);
    EXPECT_EQ(renderer->visibleTop(), 0);
    EXPECT_EQ(renderer->visibleBottom(), 100);
    renderer->fState = state;
    // No model: no lines, no anchors.
    renderer->setModel(nullptr);
    renderer->fAnchor = ARange{30, 4};
    renderer->fMaxAnchor = ARange{60, 2};
    layOut(0);
    EXPECT_TRUE(renderer->fLines.empty());
    EXPECT_EQ(renderer->fAnchor.start, 0);
    EXPECT_EQ(renderer->fAnchor.end, 0);
    EXPECT_EQ(renderer->fMaxAnchor.start, 0);
    EXPECT_EQ(renderer->fMaxAnchor.end, 0);
    ALineArray work;
    ARange none{1, 1};
    {
        ALayoutMeasureLock lock(item);
        none = renderer->maxAnchor(work);
    }
    EXPECT_EQ(none.start, 0);
    EXPECT_EQ(none.end, 0);
}

// The caret follows a selection another party made; one made through the layout itself
// is placed by the layout.
TEST_F(LineLayoutTest, TheCaretFollowsOnlyASelectionMadeByAnotherParty)
{
    show("un deux trois\n");
    ANotifier* model = renderer->fModel;
    const ARect marked(1, 2, 3, 4);
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own);
        renderer->fCaretRect = marked;
        renderer->update(model, 2, own ? reinterpret_cast<intptr_t>(renderer) : 0);
        EXPECT_EQ(renderer->fCaretRect.left == 1 && renderer->fCaretRect.bottom == 4, own);
    }
}

// Told of the item's changes.
class TTopLinePane : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TTopLinePane)
public:
    TTopLinePane() = default;
    explicit TTopLinePane(AComponent* parent) : ADisplayComponent(parent, 9, AResizeRect(ARect(0, 0, 0, 0)))
    {
    }
    void update(AComponent*, AChangeSet& codes) override
    {
        for (Pix p = codes.first(); p; codes.next(p))
            seen.push_back(codes.key(p));
    }
    int32_t count(int32_t code) const
    {
        return static_cast<int32_t>(std::count(seen.begin(), seen.end(), code));
    }
    std::vector<int32_t> seen;
};
VQ_IMPLEMENT_CLASS(TTopLinePane, ADisplayComponent, "TopLineTestPane", 0)

TEST_F(LineLayoutTest, OnlyANewTopLineIsToldAndLinesUpLayOutWhatItReaches)
{
    auto* pane = initObject(new TTopLinePane(window->view));
    item->addDependent(pane);
    // Pixel moves inside a tall line keep the top line; a move to another line tells it.
    renderer->fMinAscent = 1000;
    show("un\ndeux\ntrois\n", kLinesWidth, 300);
    gApp->processChanges();
    pane->seen.clear();
    renderer->scroll(1, 0);
    gApp->processChanges();
    EXPECT_EQ(pane->count(101), 0);
    ASSERT_GT(scrollTop(), 0);
    renderer->scroll(4, lines()[1]->startOffset());
    gApp->processChanges();
    EXPECT_EQ(pane->count(101), 1);
    renderer->fMinAscent = 0;

    // Three lines up from the first line of a paragraph laid out afresh: the paragraphs
    // above are laid out until the lines are there.
    showLong(kHeight);
    const std::vector<Placed> all = placed();
    size_t k = 3;
    while (k < all.size() && lines()[k]->fStartIndex != 0)
        ++k;
    ASSERT_LT(k, all.size());
    ASSERT_LT(all[k].bottom() - all[k - 2].top, kHeight / 2);
    showLong(kHeight);
    renderer->scroll(4, all[k].start);
    ASSERT_EQ(renderer->topLine()->startOffset(), all[k].start);
    renderer->scroll(0, 3);
    EXPECT_EQ(renderer->topLine()->startOffset(), all[k - 3].start);
    EXPECT_EQ(scrollTop(), all[k - 3].top);
    // At the text's start the anchor stops there.
    renderer->scroll(0, 1000);
    EXPECT_EQ(renderer->getScrollAnchor().start, 0);
    EXPECT_EQ(renderer->getScrollAnchor().end, 0);
    item->removeDependent(pane);
}

TEST_F(LineLayoutTest, ALineTallerThanTheFrameScrollsInSixteenPixelSteps)
{
    // Lines a thousand pixels tall in a 300-pixel frame: a line move goes 16 pixels into
    // the line, a page 300 - 16; in a 20-pixel frame both are half the frame.
    struct Case
    {
        int32_t frame;
        int32_t lineStep, pageStep;
    } cases[] = {{300, 16, 284}, {20, 10, 10}};
    renderer->fMinAscent = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        show("un\ndeux\ntrois\n", kLinesWidth, c.frame);
        ASSERT_GT(lines()[0]->fHeight, 1000);
        ASSERT_EQ(scrollTop(), 0);
        const struct
        {
            int16_t code;
            int32_t moved;
        } steps[] = {{1, c.lineStep}, {3, c.pageStep}, {0, -c.lineStep}, {2, -c.pageStep}};
        for (const auto& step : steps) {
            EXPECT_EQ(renderer->scroll(step.code, 0), step.moved) << step.code;
            // Pixel moves inside the line keep its offset as the anchor's.
            EXPECT_EQ(renderer->getScrollAnchor().start, 0);
            EXPECT_EQ(renderer->getScrollAnchor().end, scrollTop());
        }
        EXPECT_EQ(scrollTop(), 0);
    }
    renderer->fMinAscent = 0;
}

TEST_F(LineLayoutTest, APositionInsideALineTallerThanHalfTheFrameScrollsIntoIt)
{
    // "deux" stands on a line a thousand pixels tall in a 300-pixel frame: laying out from
    // a position inside it with y 0 scrolls into the line in proportion to the position.
    renderer->fMinAscent = 1000;
    show("un\ndeux\ntrois\n", kLinesWidth, 300);
    const ALine& tall = *lines()[1];
    const int32_t h = tall.fHeight, n = tall.textLength(), start = tall.startOffset();
    ASSERT_GT(h, 1000);
    ASSERT_GT(n, 2);
    struct Case
    {
        int32_t into;
        int16_t adjust;
        int32_t y;
        int32_t top; // of the tall line in the lines laid out
    } cases[] = {
        {0, 1, 0, 0}, // at its start: no scroll
        {2, 1, 0, -static_cast<int32_t>((2 * int64_t{h} + n / 2) / n)},
        {n - 1, 1, 0, -static_cast<int32_t>(((n - 1) * int64_t{h} + n / 2) / n)},
        {2, 0, 0, 0},   // no adjust asked
        {2, 1, 40, 40}, // only for a position put at the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.into * 100 + c.adjust * 10 + c.y);
        ALineArray laid;
        {
            ALayoutMeasureLock lock(item);
            renderer->layoutFrom(laid, start + c.into, c.y, 1, c.adjust);
        }
        const int32_t i = laid.indexOfPosition(start + c.into, 0);
        ASSERT_LT(i, laid.count());
        EXPECT_EQ(laid[static_cast<size_t>(i)]->startOffset(), start);
        EXPECT_EQ(laid[static_cast<size_t>(i)]->fTop, c.top);
    }
    renderer->fMinAscent = 0;
}

TEST_F(LineLayoutTest, OffsetsAtAYAreSpreadOverTheLinesHeight)
{
    // Thirty lines of ten characters, 100 pixels each: the one holding offsets 200 to
    // 210 at the frame top.
    renderer->fMinAscent = 90;
    renderer->fMinDescent = 10;
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "abcdefghi\n";
    show(text.c_str(), kLinesWidth, 150);
    renderer->scroll(4, 200);
    const ALineRef line = renderer->topLine();
    ASSERT_TRUE(line);
    ASSERT_EQ(line->fHeight, 100);
    ASSERT_EQ(line->startOffset(), 200);
    ASSERT_EQ(line->endOffset(), 210);
    struct Case
    {
        int32_t y;
        int16_t fromBelow;
        int32_t offset;
    } cases[] = {
        {50, 0, 205},  {1, 0, 200},   {96, 0, 210}, // MulDiv rounds to the nearest
        {0, 0, 200},   {100, 0, 210},               // a y on a border: the lower line's start
        {100, 1, 210},                              // as a bottom edge: the upper line's end
        {-5, 0, 200},                               // above the first line: its start
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderer->offsetAtY(c.y, c.fromBelow), c.offset) << c.y << " " << c.fromBelow;
    EXPECT_EQ(renderer->lineAtY(100, 0).get(), renderer->lineAtY(101, 1).get());
    EXPECT_EQ(renderer->lineAtY(100, 1).get(), line.get());
    EXPECT_EQ(renderer->bottomLine()->startOffset(), 210);
    EXPECT_EQ(renderer->lineStep(), 10);
    // Below the last line laid out: nothing from the top, the last line as a bottom edge.
    const int32_t below = renderer->fLines.bottom() + 10;
    EXPECT_FALSE(renderer->lineAtY(below, 0));
    EXPECT_EQ(renderer->offsetAtY(below, 0), 0);
    ASSERT_TRUE(renderer->lineAtY(below, 1));
    EXPECT_EQ(renderer->lineAtY(below, 1).get(), renderer->fLines.back().get());
    EXPECT_EQ(renderer->offsetAtY(below, 1), renderer->fLines.back()->endOffset());
    // The laid-out end is exclusive.
    EXPECT_TRUE(renderer->isOffsetLaidOut(renderer->getLaidOutEnd() - 1));
    EXPECT_FALSE(renderer->isOffsetLaidOut(renderer->getLaidOutEnd()));
    // No lines at all: no line and offset 0 anywhere.
    renderer->setModel(nullptr);
    EXPECT_EQ(renderer->getFirstVisibleOffset(), 0);
    EXPECT_EQ(renderer->getLastVisibleOffset(), 0);
    EXPECT_EQ(renderer->getContentHeight(), 0);
    EXPECT_FALSE(renderer->isOffsetShown(0, 1, 1));
    for (const int32_t y : {-5, 0, 50, 1000})
        for (const int16_t fromBelow : {0, 1}) {
            EXPECT_FALSE(renderer->lineAtY(y, fromBelow)) << y;
            EXPECT_EQ(renderer->offsetAtY(y, fromBelow), 0) << y;
        }
    renderer->fMinAscent = 0;
    renderer->fMinDescent = 0;
}

// Scrolled as one block, the band shown is the scroller's, in the layout's coordinates;
// otherwise it is the frame, wherever the scroller stands.
TEST_F(LineLayoutTest, TheVisibleBandIsTheScrollersOnlyForAWholeText)
{
    show(kProse);
    AScroller* scroller = scrollerOver(APoint(100, 600));
    scroller->scrollTo(0, 150);
    ASSERT_EQ(scroller->getPosition().v, 150);
    renderer->fFrame = ARect(0, 20, kLinesWidth, 140);
    const uint16_t state = renderer->fState;
    const struct
    {
        bool whole;
        int32_t top, bottom;
    } cases[] = {{true, 130, 210}, {false, 0, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whole);
        renderer->fState = static_cast<uint16_t>(c.whole ? state | ARenderer::kViewScrolling
                                                         : state & ~ARenderer::kViewScrolling);
        EXPECT_EQ(renderer->visibleTop(), c.top);
        EXPECT_EQ(renderer->visibleBottom(), c.bottom);
    }
    renderer->fState = state;
    renderer->setScroller(nullptr);
}

// A text whose codes name the lowest sub-style on a negative style (a damaged or hostile
// article) is laid out in that sub-style's font.
TEST_F(LineLayoutTest, ATextOfTheLowestSubStyleOnANegativeStyleIsLaidOut)
{
    renderer->styleSheet()->setSubStyle(-32768, AFontSpec("", 40, 0, 0));
    show("/@S-1//@C-32768/x\n");
    AFontObject* sub = renderer->styleSheet()->getFont(-1, -32768);
    ASSERT_FALSE(lines().empty());
    auto* run = static_cast<AStyledRun*>(lines()[0]->fFirstRun);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->fFont, sub);
    EXPECT_EQ(sub->fFont.getSpec().size, 40);
}

TEST_F(LineLayoutTest, ASymbolIsDrawnInTheFontOfItsSubStyle)
{
    vqtest::TempDir dir;
    // Control code 14 names a sub-style of 40 pixels: the character after it is measured
    // and drawn in that font, the text around it in the text's own.
    renderer->styleSheet()->setSubStyle(14, AFontSpec("", 40, 0, 0));
    show("Un \x0e"
         "A de plus\n");
    window->view->invalidate();
    window->update();
    AFontObject* sub = renderer->styleSheet()->getFont(0, 14);
    AFontObject* plain = renderer->styleSheet()->getFont(0, 0);
    const ALine& line = *lines()[0];
    ASymbolRun* symbol = findRun<ASymbolRun>(line);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->fFont, sub);
    EXPECT_EQ(static_cast<AStyledRun*>(line.fFirstRun)->fFont, plain);
    {
        AMeasureDisplayLock lock(item);
        EXPECT_EQ(symbol->width(), sub->fFont.body()->measureWidth("A", 1, nullptr));
        EXPECT_GT(symbol->width(), plain->fFont.body()->measureWidth("A", 1, nullptr));
        EXPECT_GE(line.fAscent, sub->fFont.body()->getMetrics().ascent);
    }
    // The drawn symbol reaches far higher than the small letters beside it.
    const std::vector<uint32_t> pixels = window->pixels();
    auto inkTop = [&](int32_t left, int32_t right) {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = left; x < right; ++x)
                if ((pixels[static_cast<size_t>(y * kLinesWidth + x)] & 0xFF) < 100)
                    return y;
        return kHeight;
    };
    const ADataRun* after = lastRun(line);
    EXPECT_LT(inkTop(runLeft(line, symbol), runRight(line, symbol)) + 10,
              inkTop(runLeft(line, after), runRight(line, after)));
    const std::string png = dir.file("symbol.png");
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
    if (const char* keep = std::getenv("VQ_KEEP_SNAPSHOTS"))
        std::system(("cp " + png + " " + keep).c_str());
}

TEST_F(LineLayoutTest, RevealFlagsPlaceTheRangeInTheFrame)
{
    showLong(100);
    const Placed target = placed()[20];
    const ARange range{target.start + 1, target.start + 3};
    const int32_t top = target.top;
    const int32_t bottom = target.bottom();
    struct Case
    {
        uint16_t flags;
        int32_t start;    // scroll top before
        int32_t expected; // scroll top after
    } cases[] = {
        {0x20, 0, top},
        {0x40, 0, bottom - 100},
        {0x10, 0, (top + bottom) / 2 - 50},
        {0x80, 0, bottom - 100},               // from above: as little as possible
        {0x80, bottom + 300, top},             // from below: as little as possible
        {0x00, 0, 0},                          // no vertical bit: no vertical move
        {0x80 | 0x20, top - 20, top - 20},     // already shown: no move
        {0x8000 | 0x80 | 0x20, top - 20, top}, // the shown test skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        renderer->scroll(2000, c.start - scrollTop());
        ASSERT_EQ(scrollTop(), c.start);
        renderer->revealRange(range, static_cast<int16_t>(c.flags));
        EXPECT_EQ(scrollTop(), c.expected);
        if (c.flags & 0xF0) {
            const ARange shown = renderer->visibleRange();
            EXPECT_LE(shown.start, range.start);
            EXPECT_GE(shown.end, range.end);
        }
    }
}

TEST_F(LineLayoutTest, ATextShorterThanTheFrameStandsByItsVerticalAlignment)
{
    // Only a text laid out whole in the frame moves; a longer one stays at the top.
    struct Case
    {
        uint16_t flags;
        bool shortText;
        int32_t free; // how far down the first line stands, of the free height (-1: half)
    } cases[] = {{0x00, true, 0}, {0x10, true, -1}, {0x40, true, 1}, {0x10, false, 0}, {0x40, false, 0}};
    const uint16_t flags = renderer->fTextStyle.fFlags;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags * 10 + c.shortText);
        renderer->fTextStyle.fFlags = static_cast<uint16_t>((flags & ~0x70) | c.flags);
        if (c.shortText)
            show("un\ndeux\n");
        else
            showLong(kHeight);
        const ALineArray& laid = renderer->fLines;
        ASSERT_FALSE(laid.empty());
        EXPECT_EQ(renderer->getScrollAnchor().start, 0);
        const int32_t room = kHeight - laid.height();
        if (c.shortText)
            ASSERT_GT(room, 0);
        EXPECT_EQ(laid.top(), c.free < 0 ? room / 2 : c.free * room);
        if (c.shortText) { // no last page to scroll to
            EXPECT_EQ(renderer->fMaxAnchor.start, 0);
            EXPECT_EQ(renderer->fMaxAnchor.end, 0);
        }
    }
    renderer->fTextStyle.fFlags = flags;
}

TEST_F(LineLayoutTest, ARangeNotLaidOutWithNoFlagsComesToTheTopLine)
{
    showLong(100);
    window->update();
    const std::vector<Placed> all = placed();
    const Placed far = all[all.size() - 10];
    showLong(100); // only the frame's lines again
    window->update();
    ASSERT_FALSE(renderer->isOffsetLaidOut(far.start + 2));
    // An empty range stands for the one character at its start.
    renderer->revealRange(ARange{far.start + 2, far.start + 2}, 0);
    window->update();
    const ALineRef top = renderer->topLine();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->startOffset(), far.start);
    EXPECT_EQ(top->fTop, 0);
    EXPECT_EQ(scrollTop(), far.top);
}

TEST_F(LineLayoutTest, ANameScrollsToItsLeadingNumberOrToTheTargetOfThatName)
{
    std::string before;
    for (int i = 0; i < 6; ++i)
        before += kProse;
    const std::string text = before + "une {aAncre#nom} la\n" + before;
    show(text.c_str(), kLinesWidth, 100);
    window->update();
    const int32_t target = static_cast<int32_t>(before.size());
    struct Case
    {
        const char* name;
        int32_t offset; // the top line holds it; -1: the view stays
    } cases[] = {
        {"ancre", target}, // the letter case does not count
        {"120ab", 120},    // the leading digits
        {"", -1},
        {"nulle", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->scroll(6, 0);
        window->update();
        renderer->scrollToName(c.name);
        window->update();
        const ALineRef top = renderer->topLine();
        ASSERT_TRUE(top);
        const int32_t wanted = c.offset < 0 ? 0 : c.offset;
        EXPECT_LE(top->startOffset(), wanted);
        EXPECT_GT(top->endOffset(), wanted);
        EXPECT_EQ(top->fTop, 0);
    }
}

TEST_F(LineLayoutTest, ARevealWaitingForTheLayoutSkipsTheShownTest)
{
    showLong(100);
    window->update();
    const std::vector<Placed> all = placed();
    const Placed far = all[all.size() - 12];
    showLong(100);
    window->update();
    ASSERT_FALSE(renderer->isOffsetLaidOut(far.start + 1));
    // Laid out from the range's start it would be shown at the top already: only the
    // skipped test brings its bottom to the frame's bottom.
    renderer->revealRange(ARange{far.start + 1, far.start + 3}, 0x80 | 0x40);
    window->update();
    EXPECT_EQ(scrollTop(), far.bottom() - 100);
}

TEST_F(LineLayoutTest, AHorizontalRevealMovesTheScrollerByItsAlignment)
{
    show(kProse);
    AScroller* scroller = scrollerOver(APoint(400, 80));
    // The frame is 300 wide; the scroller stands at 100 before each reveal.
    struct Case
    {
        int32_t left, right;
        uint16_t flags;
        int32_t position;
    } cases[] = {
        {97, 100, 0x01, 48},     // centred: (97 - 200) >> 1 floors to -52
        {140, 160, 0x01, 100},   // already in the middle: no move
        {50, 60, 0x02, 150},     // left edges
        {250, 320, 0x04, 120},   // right edges
        {-10, 310, 0x8008, 100}, // wider than the frame, no alignment: no move
        {320, 330, 0x08, 130},   // beyond the right edge: as little as possible
        {120, 130, 0x08, 100},   // already shown
        {320, 330, 0x10, 100},   // only a vertical wish: nothing across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << std::hex << c.flags);
        scroller->scroll(AScrollSpec{AScroller::kTo, 100}, AScrollSpec{AScroller::kNoChange, 0});
        ASSERT_EQ(scroller->bar(0).pos, 100);
        renderer->revealRect(ARect(c.left, 10, c.right, 20), static_cast<int16_t>(c.flags));
        EXPECT_EQ(scroller->bar(0).pos, c.position);
    }
    renderer->setScroller(nullptr);
}

TEST_F(LineLayoutTest, AParagraphOverThirtyTwoThousandBytesBreaksRight)
{
    std::string text;
    while (text.size() < 40000)
        text += "mot" + std::to_string(text.size() % 97) + " ";
    text += "fin\n";
    show(text.c_str(), 300, 100);
    const auto& all = lines();
    ASSERT_GT(all.size(), 100u);
    for (size_t i = 0; i + 1 < all.size(); ++i)
        ASSERT_EQ(all[i + 1]->fStartIndex, all[i]->fEndIndex) << i;
    EXPECT_EQ(all.back()->fEndIndex, all.back()->segment()->textLength());
    const std::string last = lineText(*all.back());
    EXPECT_EQ(last.substr(last.size() - 3), "fin");
    // Far lines are found by offset, past 32767.
    const int32_t far = 39000;
    const ALine& line = *all[static_cast<size_t>(all.indexOfOffset(far))];
    EXPECT_LE(ALineLayout::lineStartOffset(line), far);
    EXPECT_GT(ALineLayout::lineEndOffset(line), far);
}

TEST_F(LineLayoutTest, ClicksAndShiftClicksSelectAndTheCaretBlinksByInversion)
{
    show(kProse, kLinesWidth);
    window->update();
    const auto& all = lines();
    const int32_t a = firstShown(*all[0]) + 5;
    const int32_t b = firstShown(*all[1]) + 7;
    const APoint pa = renderer->pointOfOffset(a);
    const APoint pb = renderer->pointOfOffset(b);
    renderer->clickAt(APoint(pa.h, pa.v + 2), false);
    EXPECT_EQ(renderer->caretOffset(), a);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, a);
    EXPECT_EQ(renderer->model()->getSelectionRange().end, a);
    // A pixel wide, ending where the character starts.
    const ARect caret = renderer->caretRect();
    EXPECT_EQ(caret.right, pa.h);
    EXPECT_EQ(caret.left, pa.h - 1);
    auto ink = [&] { return (window->pixel(caret.left, caret.top + 1) & 0xFFFFFF) == 0; };
    // A text that is not active has no caret on: a blink draws nothing.
    renderer->toggleSelection();
    EXPECT_FALSE(renderer->state() & ARenderer::kSelectionWanted);
    EXPECT_FALSE(ink());
    // Activated it shows at once, inverted on white; each blink turns it.
    renderer->setActive(true);
    EXPECT_TRUE(ink());
    renderer->toggleSelection();
    EXPECT_FALSE(ink()) << "the same inversion takes it away";
    renderer->toggleSelection();
    EXPECT_TRUE(ink());
    // A repaint of the lines keeps a drawn caret, and one taken away stays away.
    window->view->invalidate();
    window->update();
    EXPECT_TRUE(ink());
    renderer->toggleSelection();
    window->view->invalidate();
    window->update();
    EXPECT_FALSE(ink());
    renderer->toggleSelection();
    // A shift-click extends from the first click; the caret is taken away over a selection
    // and blinks no more.
    renderer->clickAt(APoint(pb.h, pb.v + 2), true);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, a);
    EXPECT_EQ(renderer->model()->getSelectionRange().end, b);
    EXPECT_EQ(renderer->caretRect().left, renderer->caretRect().right);
    EXPECT_FALSE(ink());
    for (int blink = 0; blink < 3; ++blink) {
        renderer->toggleSelection();
        EXPECT_FALSE(ink()) << blink;
    }
    // A shift-click before the fixed start keeps the selection's end and moves its start.
    renderer->clickAt(APoint(leftEdge(), 2), true);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, firstShown(*all[0]));
    EXPECT_EQ(renderer->model()->getSelectionRange().end, b);
    renderer->setActive(false);
    EXPECT_FALSE(renderer->state() & (ARenderer::kSelectionWanted | ARenderer::kSelectionDrawn));
}

TEST_F(LineLayoutTest, SnapshotsOfTheLaidOutArticle)
{
    vqtest::TempDir dir;
    for (const int32_t width : {160, 300}) {
        show(kProse, width);
        window->view->invalidate();
        window->update();
        // Ink on every line in the frame, and none right of a narrow frame.
        const std::vector<uint32_t> pixels = window->pixels();
        int32_t bottom = 0;
        for (const auto& line : lines()) {
            if (line->fTop + line->fHeight > kHeight)
                break;
            bottom = line->fTop + line->fHeight;
            int32_t ink = 0;
            for (int32_t y = line->fTop; y < bottom; ++y)
                for (int32_t x = 0; x < kLinesWidth; ++x)
                    ink += (pixels[static_cast<size_t>(y * kLinesWidth + x)] & 0xFF) < 100 ? 1 : 0;
            EXPECT_GT(ink, 10) << lineText(*line);
        }
        int32_t outside = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = width; x < kLinesWidth; ++x)
                outside += pixels[static_cast<size_t>(y * kLinesWidth + x)] != 0xFFFFFF ? 1 : 0;
        EXPECT_EQ(outside, 0);
        const std::string png = dir.file("article" + std::to_string(width) + ".png");
        ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
        if (const char* keep = std::getenv("VQ_KEEP_SNAPSHOTS"))
            std::system(("cp " + png + " " + keep).c_str());
    }
    // Scrolled by two lines: the third line is drawn at the top.
    show(kProse, 160);
    window->view->invalidate();
    window->update();
    const std::vector<uint32_t> before = window->pixels();
    const Placed third = placed()[2];
    renderer->scroll(1, 0);
    renderer->scroll(1, 0);
    EXPECT_EQ(scrollTop(), third.top);
    window->update();
    const std::string png = dir.file("scrolled.png");
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
    if (const char* keep = std::getenv("VQ_KEEP_SNAPSHOTS"))
        std::system(("cp " + png + " " + keep).c_str());
    const std::vector<uint32_t> after = window->pixels();
    // (The rows at the line's top may hold the descenders of the line above it.)
    for (int32_t y = 3; y < third.height; ++y)
        for (int32_t x = 0; x < kLinesWidth; ++x)
            ASSERT_EQ(after[static_cast<size_t>(y * kLinesWidth + x)],
                      before[static_cast<size_t>((y + third.top) * kLinesWidth + x)])
                << x << "," << y;
}

} // namespace

namespace {

TEST_F(LineLayoutTest, TheTextAtTheFrameTopStaysThereAcrossWidths)
{
    showLong(100);
    renderer->scroll(4, firstShown(*lines()[30]) + 6);
    for (const int32_t width : {200, 120, 300, 260}) {
        SCOPED_TRACE(width);
        const int32_t before = renderer->topOffset();
        renderer->setFrame(ARect(0, 0, width, 100), false);
        // The line holding the old top offset is the top line, wholly shown.
        const auto& all = lines();
        const int32_t index = all.indexOfOffset(before);
        EXPECT_GT(index, 10);
        EXPECT_EQ(all[static_cast<size_t>(index)]->fTop, 0);
        EXPECT_LE(renderer->topOffset(), before);
    }
    // Part way into a line: the line holding the text at the top edge (spread over the
    // line's height) comes to the top whole.
    renderer->scroll(2000, 5);
    ASSERT_EQ(renderer->getScrollAnchor().end, 5);
    const int32_t item = renderer->getTopItem();
    renderer->setFrame(ARect(0, 0, 220, 100), false);
    EXPECT_EQ(lines()[static_cast<size_t>(lines().indexOfOffset(item))]->fTop, 0);
    EXPECT_EQ(renderer->getScrollAnchor().end, 0);
}

} // namespace

namespace {

TEST_F(LineLayoutTest, APictureWithNoRoomLeftOnThePageGoesToTheNext)
{
    vqtest::TempDir dir;
    const std::string path = dir.write("tall.bmp", bmp24(60, 300));
    struct Case
    {
        const char* text;
        int32_t pages;
    } cases[] = {
        {"/!4!/\n", 1},                        // alone: fitted to the page
        {"Avant\n/!4!/\n", 2},                 // after a line: on the next page
        {"Avant\n/!4!/\nApres\n", 3},          // and the line after it on a third
        {"Avant\nUne ligne\nEncore une\n", 1}, // text alone fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        show(c.text, kLinesWidth, 100);
        renderer->styleSheet()->setBitmap(
            4, APictureSpec(APath(vqtest::windowsPath(path).c_str()), ARange{0, 0}, 0, 0));
        // This renderer fits its pictures to its frame.
        renderer->fFitPictures = 1;
        renderer->relayout(6);
        EXPECT_EQ(renderer->pageCount(0), c.pages);
        EXPECT_TRUE(renderer->hasPage(c.pages - 1, 0));
        EXPECT_FALSE(renderer->hasPage(c.pages, 0));
        for (const auto& line : lines())
            EXPECT_LE(line->fHeight, 100);
    }
}

} // namespace

namespace {

TEST_F(LineLayoutTest, DegenerateFramesStillCoverTheWholeText)
{
    const char text[] = "Un arc-en-ciel\tet des mots /!3!/ sans fin\n/=Un autre paragraphe justifie\n";
    for (const ARect frame :
         {ARect(0, 0, 0, 0), ARect(0, 0, 1, 1), ARect(0, 0, 11, 3), ARect(0, 0, 14, 200)}) {
        SCOPED_TRACE(frame.right);
        show(text, frame.right, frame.bottom);
        const auto& all = lines();
        // A frame of no height lays nothing out; any other takes the text whole when asked.
        if (frame.bottom == 0) {
            EXPECT_TRUE(all.empty());
        } else {
            ASSERT_FALSE(all.empty());
            for (size_t i = 0; i + 1 < all.size(); ++i) {
                if (all[i + 1]->segment() == all[i]->segment()) {
                    EXPECT_EQ(all[i + 1]->fStartIndex, all[i]->fEndIndex);
                }
                EXPECT_GE(all[i + 1]->fTop, all[i]->fTop);
            }
            EXPECT_EQ(all.back()->fEndIndex, all.back()->segment()->textLength());
            EXPECT_EQ(all.front()->fStartIndex, 0);
        }
        // Lookups and scrolling hold up.
        EXPECT_GE(renderer->startOffsetAtY(5), 0);
        renderer->scroll(7, 0);
        renderer->scroll(3, 0);
        renderer->scroll(0, 0);
        EXPECT_GE(scrollTop(), 0);
        window->view->invalidate();
        window->update();
    }
}

} // namespace

namespace {

// Where the selection shows: a background in the highlight colour while the text is
// active (or its settings always show it), else only its outline in the text colour; a
// line inside the selection is filled up to the layout's width, past its own text.
TEST_F(LineLayoutTest, TheSelectionIsABackgroundWhileActiveAndAnOutlineOtherwise)
{
    show(kProse, 160);
    const auto& all = lines();
    ASSERT_GE(all.size(), 4u);
    ASSERT_EQ(all[0]->segment(), all[2]->segment());
    const int32_t start = firstShown(*all[0]) + 5;
    const int32_t end = firstShown(*all[2]) + 3;
    renderer->model()->setSelectionRange(ARange{start, end}, 0);
    auto rgb = [](COLORREF c) {
        return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
    };
    const uint32_t highlight = rgb(GetSysColor(COLOR_HIGHLIGHT));
    const uint32_t text = rgb(GetSysColor(COLOR_WINDOWTEXT));
    const uint32_t white = 0xFFFFFF;
    // The selection's top edge on its first line, right of where it starts; the middle
    // line right of its text.
    const ALine& first = *all[0];
    const ALine& middle = *all[1];
    const APoint edge(renderer->pointOfOffset(start).h + 3, first.fTop);
    const APoint inside(middle.fLeft + middle.fRight + 4, middle.fTop + middle.fHeight / 2);
    ASSERT_LT(inside.h, kLinesWidth);
    const uint16_t settings = renderer->fSettings;
    const struct
    {
        const char* name;
        bool active;
        uint16_t settings;
        uint32_t edge, inside;
    } cases[] = {{"inactive: outlined", false, 0, text, white},
                 {"active: filled", true, 0, highlight, highlight},
                 {"always shown, inactive", false, 0x0040, highlight, highlight},
                 {"never shown, inactive", false, 0x0004, white, white}};
    for (const auto& c : cases) {
        renderer->setActive(c.active);
        renderer->fSettings = static_cast<uint16_t>(settings | c.settings);
        window->view->invalidate();
        window->update();
        EXPECT_EQ(window->pixel(edge.h, edge.v) & 0xFFFFFF, c.edge) << c.name;
        EXPECT_EQ(window->pixel(inside.h, inside.v) & 0xFFFFFF, c.inside) << c.name;
    }
}

// A line the frame's bottom cuts belongs to the next page when the settings say so: on
// the screen its band is blanked instead of drawn, and no line after it is drawn.
TEST_F(LineLayoutTest, ALineTheFrameCutsIsBlankedUnderTheCutSetting)
{
    show(kProse, 160);
    ASSERT_GE(lines().size(), 4u);
    const int32_t top = lines()[2]->fTop;
    const int32_t height = top + lines()[2]->fHeight / 2;
    show(kProse, 160, height);
    // Ink in a band of rows, once the text is drawn again.
    auto ink = [&](int32_t from, int32_t to) {
        window->view->invalidate();
        window->update();
        const std::vector<uint32_t> shown = window->pixels();
        int32_t count = 0;
        for (int32_t y = from; y < to; ++y)
            for (int32_t x = 0; x < 160; ++x)
                count += (shown[static_cast<size_t>(y * window->width + x)] & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        return count;
    };
    const uint16_t settings = renderer->fSettings;
    EXPECT_GT(ink(top, height), 0) << "the cut line is drawn without the setting";
    renderer->fSettings = static_cast<uint16_t>(settings | 0x0002);
    EXPECT_EQ(ink(top, height), 0) << "the cut line's band is blank with it";
    EXPECT_GT(ink(0, top), 0) << "the lines above still show";
    renderer->fSettings = settings;
}

// A run of a fixed box that counts its drawings.
class TCountedRun : public ADataRun
{
public:
    TCountedRun(int32_t x, int32_t width) : ADataRun(ARange{0, 0})
    {
        fMetrics.x = x;
        fMetrics.width = width;
    }
    AFragment* fragment() override { return nullptr; }
    void measure(ALineBuilder&) override {}
    void draw(ARunDrawContext&) override { ++drawn; }
    int drawn = 0;
};

// A paint draws only the runs whose box meets its area, strictly: one that only touches
// the area's left or right edge is left alone, as it is when it lies wholly beside it.
TEST_F(LineLayoutTest, APaintDrawsTheRunsThatMeetItsAreaAcross)
{
    show("Un mot.\n");
    const ALine& line = *lines()[0];
    ADataRun* last = lastRun(line);
    ASSERT_NE(last, nullptr);
    auto* counted = new TCountedRun(last->right() + 20, 30);
    last->setNext(counted); // the line deletes it with its runs
    const int32_t left = runLeft(line, counted);
    const int32_t right = runRight(line, counted);
    const int32_t top = line.fTop + 1;
    const int32_t bottom = line.fTop + line.fHeight - 1;
    struct Case
    {
        int32_t from, to;
        int drawn;
    } cases[] = {
        {right, right + 10, 0}, // touches the run's right edge
        {left - 10, left, 0},   // touches its left edge
        {right + 2, kLinesWidth, 0}, {0, left - 2, 0},    {left - 3, left + 1, 1},
        {right - 1, right + 5, 1},   {0, kLinesWidth, 1},
    };
    for (const Case& c : cases) {
        window->update();
        counted->drawn = 0;
        item->invalidateRect(ARect(c.from, top, c.to, bottom));
        window->update();
        EXPECT_EQ(counted->drawn, c.drawn) << c.from << ".." << c.to;
    }
}

TEST_F(LineLayoutTest, ACloneSharesTheSelectionButStartsItsCaretAfresh)
{
    show(kProse, 160);
    renderer->model()->setSelectionRange(ARange{5, 5}, 0);
    renderer->fSelectionBackward = 1;
    renderer->fGoalX = 33;
    ASSERT_NE(renderer->caretRect().left, renderer->caretRect().right);
    auto* copy = static_cast<ATextList*>(renderer->clone(ARect(0, 0, 160, kHeight), 1, 1, nullptr));
    ARefCounted::addRef(copy);
    EXPECT_EQ(copy->model(), renderer->model());
    EXPECT_EQ(copy->model()->getSelectionRange().start, 5);
    EXPECT_EQ(copy->caretRect(), ARect(0, 0, 0, 0));
    EXPECT_EQ(copy->fSelectionBackward, 0);
    EXPECT_EQ(copy->fGoalX, 0);
    ARefCounted::release(copy);
    // Forgetting the layout forgets the direction, not the goal.
    renderer->reset();
    EXPECT_EQ(renderer->fSelectionBackward, 0);
    EXPECT_EQ(renderer->fGoalX, 33);
}

TEST_F(LineLayoutTest, SelectingAllCoversEveryLineAndNeedsAModel)
{
    // Without a model: nothing to select, and the command is still handled.
    EXPECT_FALSE(renderer->canSelectAll());
    EXPECT_EQ(renderer->selectAll(), gNoChangeCommand);
    EXPECT_TRUE(renderer->selectionRegion().isEmpty());

    show(kProse, 160);
    ASSERT_TRUE(renderer->canSelectAll());
    EXPECT_EQ(renderer->selectAll(), gNoChangeCommand);
    const ARange selected = renderer->model()->getSelectionRange();
    EXPECT_EQ(selected.start, 0);
    EXPECT_EQ(selected.end, renderer->model()->modelLength());
    // Every line is covered from its left to its right end, top to bottom.
    const auto& all = lines();
    const ARegion region = renderer->selectionRegion();
    for (size_t i = 0; i < all.size(); ++i) {
        const ALine& line = *all[i];
        for (const APoint& p :
             {APoint(line.fLeft, line.fTop), APoint(line.fLeft + line.fRight - 1, line.bottom() - 1)})
            EXPECT_TRUE(region.contains(p)) << i << ": " << p.h << "," << p.v;
    }
    EXPECT_FALSE(region.contains(APoint(leftEdge(), all.back()->bottom())));
    // The selection shows in the highlight colour while the renderer is active, and only
    // outlined in the text colour while it is not: the blank top row of the first line is
    // the outline's edge, then the band.
    const ALine& first = *all[0];
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const uint32_t outline =
        (uint32_t(GetRValue(text)) << 16) | (uint32_t(GetGValue(text)) << 8) | uint32_t(GetBValue(text));
    window->view->invalidate();
    window->update();
    EXPECT_EQ(window->pixel(runLeft(first, first.fFirstRun) + 2, first.fTop) & 0xFFFFFF, outline);
    renderer->setActive(true);
    window->view->invalidate();
    window->update();
    const uint32_t active = window->pixel(runLeft(first, first.fFirstRun) + 2, first.fTop) & 0xFFFFFF;
    EXPECT_NE(active, 0xFFFFFFu);
    EXPECT_NE(active, outline);
}

} // namespace

namespace {

TEST_F(LineLayoutTest, RightAndCentreTabStopsPullTheTextAfterThemBackToTheStop)
{
    struct Case
    {
        const char* stops;
        const char* text;
        int16_t kind;
    } cases[] = {
        {")200", "Titre\tfin\n", 4},        // right: "fin" ends at 200
        {"|150", "Titre\tmilieu\n", 1},     // centre: "milieu" centred on 150
        {"200", "Titre\tgauche\n", 0},      // left: starts at 200
        {")60", "Un titre long\tfin\n", 4}, // no room left: the text flows on after the tab
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stops);
        show(c.text);
        ATabStops* stops = renderer->styleSheet()->getTabStops(0);
        stops->parse(c.stops, 0, 0);
        renderer->relayout(6);
        const ALine& line = *lines().front();
        const ATabRun* tab = findRun<ATabRun>(line);
        ASSERT_NE(tab, nullptr);
        const ADataRun* run = lastRun(line);
        struct
        {
            int32_t fLeft, fWidth;
        } after{runLeft(line, run), run->width()};
        const int32_t stop = std::atoi(c.stops + (c.kind ? 1 : 0)) + leftEdge();
        const int32_t tabRight = runRight(line, tab);
        // The text follows the tab directly.
        EXPECT_EQ(after.fLeft, tabRight);
        switch (c.kind) {
        case 4:
            if (runLeft(line, tab) < stop - after.fWidth) {
                EXPECT_EQ(after.fLeft + after.fWidth, stop);
            } else {
                EXPECT_GE(after.fLeft, runLeft(line, tab));
            }
            break;
        case 1:
            EXPECT_NEAR(after.fLeft + after.fWidth / 2, stop, 1);
            break;
        default:
            EXPECT_EQ(after.fLeft, stop);
        }
    }
}

} // namespace

namespace {

TEST_F(LineLayoutTest, ScrollingLeavesNoMoreToRepaintThanTheFrame)
{
    showLong(kHeight);
    window->update();
    int32_t moved = 0;
    for (int i = 0; i < 300; ++i)
        moved += std::abs(renderer->scroll(2000, i % 3 == 2 ? -5 : 7));
    EXPECT_GT(moved, 1000);
    const RECT box = window->pendingBox();
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, kLinesWidth);
    EXPECT_LE(box.bottom, kHeight);
    // What is painted after the scrolls is the text at the new top.
    window->update();
    const ALineRef line = renderer->topLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(renderer->pointOfOffset(firstShown(*line)).v, line->fTop);
}

} // namespace

namespace {

} // namespace

namespace {

TEST_F(LineLayoutTest, HitCodesOfATextObject)
{
    struct Case
    {
        uint16_t linkKind; // with the note bits 0x7000 and the as-text bit 0x8000
        uint16_t clickFlags;
        int16_t kind; // what the run answers: 0x1 in a word, 0x2 a separator, 0x8 an object
        int16_t code;
    } cases[] = {
        {0, 0x2, 0, 4},         // kind 0: nothing
        {0, 0x2, 0x5, 0},       // plain text answering clicks
        {0, 0x0, 0x5, 4},       // plain text that does not
        {0, 0x1, 0x5, 2},       // selectable text inside a word
        {0, 0x1, 0x6, 4},       // a separator is not selectable
        {0, 0x3, 0x6, 0},       // ... but answers clicks with 0x2
        {0x0003, 0x1, 0x5, 1},  // a link without the as-text bit is a link
        {0x8003, 0x1, 0x5, 2},  // with it, in selectable text, text
        {0x8003, 0x11, 0x5, 1}, // unless links take precedence
        {0x8003, 0x1, 0x9, 1},  // or the hit is on an object
        {0x8003, 0x2, 0x5, 1},  // or the text is not selectable
        {0x8003, 0x3, 0x6, 0},  // a separator in an as-text link: plain text
        {0x1003, 0x1, 0x5, 5},  // a note mark, even with a link kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.linkKind << " " << c.clickFlags << " " << c.kind);
        AFragment fragment(nullptr, nullptr, ARange{0, 4}, 0, ARange{0, 4}, c.linkKind);
        renderer->fTrackFlags = c.clickFlags;
        EXPECT_EQ(renderer->hitPlace(&fragment, c.kind), c.code);
    }
    EXPECT_EQ(renderer->hitPlace(nullptr, 5), 4);
    renderer->fTrackFlags = 2;
}

} // namespace

namespace {

TEST_F(LineLayoutTest, OnlyTheFrameIsLaidOutAndScrollingAddsTheSegmentsItReaches)
{
    showLong(100);
    ATextList* whole = wholeLayout(longText(), 100);
    const auto& all = vqtest::wholeLines(whole);
    const int32_t segments = whole->laidOutSegments();
    ASSERT_GT(segments, 30);
    // The first frame: a few segments, covering the frame and no more than a segment below,
    // and those of the last page, broken to find its anchor.
    const auto& band = renderer->laidOutLines();
    EXPECT_LE(renderer->laidOutSegments(), 6);
    EXPECT_FALSE(renderer->isFullyLaidOut());
    EXPECT_GE(band.back()->fTop + band.back()->fHeight, 100);
    // Page by page down to the end: every segment is broken once (those of the last page
    // a second time: they were broken to find its anchor), and the lines stand as the
    // whole layout has them.
    int pages = 0;
    for (;;) {
        const ARange before = renderer->getScrollAnchor();
        renderer->scroll(3, 0);
        const ARange after = renderer->getScrollAnchor();
        if (after.start == before.start && after.end == before.end)
            break;
        ++pages;
        const auto& laid = renderer->laidOutLines();
        const int32_t first = all.indexOfOffset(ALineLayout::lineStartOffset(*laid.front()));
        const int32_t shift = all[static_cast<size_t>(first)]->fTop - laid.front()->fTop;
        for (const auto& line : laid) {
            const int32_t index = all.indexOfOffset(ALineLayout::lineStartOffset(*line));
            ASSERT_EQ(all[static_cast<size_t>(index)]->fTop, line->fTop + shift);
            ASSERT_EQ(all[static_cast<size_t>(index)]->fEndIndex, line->fEndIndex);
        }
        ASSERT_LT(pages, 1000);
    }
    EXPECT_GT(pages, 10);
    EXPECT_LE(renderer->laidOutSegments(), segments + 3);
    whole->scroll(7, 0);
    EXPECT_EQ(renderer->getScrollAnchor().start, whole->getScrollAnchor().start);
    EXPECT_EQ(renderer->getScrollAnchor().end, whole->getScrollAnchor().end);
    renderer->scroll(6, 0);
    EXPECT_EQ(scrollTop(), 0);
    ARefCounted::release(whole);
}

TEST_F(LineLayoutTest, FarMovesLayTheFrameOutAfreshAndLinesAboveAreAddedAsReached)
{
    showLong(100);
    ATextList* whole = wholeLayout(longText(), 100);
    renderer->laidOutLines();
    const int32_t broken = renderer->laidOutSegments();
    // To the end: only the end is laid out, showing what the whole layout shows there.
    renderer->scroll(7, 0);
    whole->scroll(7, 0);
    EXPECT_LE(renderer->laidOutSegments() - broken, 3);
    EXPECT_EQ(renderer->topOffset(), whole->topOffset());
    EXPECT_EQ(renderer->visibleRange().end, whole->visibleRange().end);
    EXPECT_EQ(renderer->scrollBar().max, whole->scrollBar().max);
    // Line by line upwards the two agree on the text at the top and where it stands.
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        // The view shifts the pixels it has by what the scroll reports: a line's height, also
        // where the line above was not laid out yet.
        const int32_t before = scrollTop();
        const int32_t moved = renderer->scroll(0, 0);
        EXPECT_LT(moved, 0);
        EXPECT_EQ(moved, scrollTop() - before);
        whole->scroll(0, 0);
        const int32_t top = renderer->topOffset();
        ASSERT_EQ(top, whole->topOffset());
        ASSERT_EQ(renderer->pointOfOffset(top).v, whole->pointOfOffset(top).v);
    }
    // And to a text offset far above: afresh, with the line at the top.
    const int32_t target =
        vqtest::wholeLines(whole)[3]->segment()->fModelStart + vqtest::wholeLines(whole)[3]->fStartIndex;
    renderer->scroll(4, target + 2);
    EXPECT_EQ(renderer->topOffset(), target);
    EXPECT_EQ(renderer->pointOfOffset(target).v, 0);
    // Up to the start the coordinates count from the text's top again.
    renderer->scroll(2000, -100000);
    EXPECT_EQ(scrollTop(), 0);
    EXPECT_EQ(renderer->topOffset(), 0);
    ARefCounted::release(whole);
}

TEST_F(LineLayoutTest, AChangeInTheFrameKeepsTheTextAtTheTop)
{
    showLong(100);
    renderer->laidOutLines();
    const int32_t offset = ALineLayout::lineStartOffset(*lines()[40]);
    renderer->scroll(4, offset);
    renderer->scroll(2000, 4);
    const int32_t top = renderer->topOffset();
    const int32_t y = renderer->pointOfOffset(top).v;
    ASSERT_EQ(y, -4);
    // The segment at the frame top changes in the model: the window is laid out again
    // from the text at the top edge, whose line comes to the top whole.
    const ALineRef first = renderer->laidOutLines().at(renderer->laidOutLines().indexOfOffset(top));
    const ASegment* changed = first->segment();
    renderer->model()->invalidate(ARange{changed->fStart, changed->fEnd}, false);
    renderer->model()->notify(6, 0);
    renderer->laidOutLines();
    EXPECT_EQ(renderer->topOffset(), top);
    EXPECT_EQ(renderer->pointOfOffset(top).v, 0);
}

TEST_F(LineLayoutTest, AClickElsewhereTakesTheDrawnCaretAwayFirst)
{
    show(kProse, kLinesWidth);
    window->update();
    renderer->setActive(true);
    const int32_t a = firstShown(*lines()[1]) + 4;
    const APoint pa = renderer->pointOfOffset(a);
    const APoint pb = renderer->pointOfOffset(a + 6);
    renderer->clickAt(APoint(pa.h, pa.v + 2), false);
    const ARect first = renderer->caretRect();
    renderer->showSelection();
    ASSERT_EQ(window->pixel(first.left, first.top + 1) & 0xFFFFFF, 0u);
    // Without taking it away first, the old place would keep an inverted column.
    renderer->clickAt(APoint(pb.h, pb.v + 2), false);
    const ARect second = renderer->caretRect();
    ASSERT_NE(first.left, second.left);
    EXPECT_NE(window->pixel(first.left, first.top + 1) & 0xFFFFFF, 0u);
    renderer->showSelection();
    EXPECT_EQ(window->pixel(second.left, second.top + 1) & 0xFFFFFF, 0u);
    EXPECT_NE(window->pixel(first.left, first.top + 1) & 0xFFFFFF, 0u);
}

} // namespace

namespace {

TEST_F(LineLayoutTest, ASoftHyphenIsABreakLikeAHyphen)
{
    // Blank, hyphen and soft hyphen are the break characters: at a width where the word
    // breaks after its hyphen, the soft-hyphenated word breaks after its soft hyphen,
    // which ends the first line.
    const std::string soft = "Une encyclo\xADpedie illustree\n";
    const std::string hard = "Une encyclo-pedie illustree\n";
    int32_t width = 0;
    for (int32_t w = 60; w < kLinesWidth && !width; w += 2) {
        show(hard.c_str(), w);
        if (lineText(*lines()[0]).back() == '-')
            width = w;
    }
    ASSERT_GT(width, 0);
    show(soft.c_str(), width);
    const ALine& first = *lines()[0];
    EXPECT_EQ(lineText(first), "Une encyclo\xAD");
    EXPECT_EQ(lineText(*lines()[1]).rfind("pedie", 0), 0u);
    const ADataRun* last = lastRun(first);
    EXPECT_EQ(runRight(first, last) - leftEdge(), measure("Une encyclo\xAD"));
    // A click right of the soft hyphen lands after it, at the next line's start.
    const int32_t end = renderer->offsetAtPoint(APoint(runRight(first, last) + 5, first.fTop + 2));
    EXPECT_EQ(end, ALineLayout::lineEndOffset(first));
}

TEST_F(LineLayoutTest, RightAndCentreStopsAlignTheirColumnsInATruncatingSet)
{
    struct Case
    {
        const char* stops;
        const char* text;
        const char* word; // the column checked
        int32_t stop;     // its column ends there
        int16_t kind;     // 4 ends the word at the stop, 1 centres it in its column
        int32_t from;     // the column's start
    } cases[] = {
        {")60 150 250", "Nom\tcourt\tfin\n", "Nom", 60, 4, 0},
        {"60 )150 250", "Nom\tcourt\tfin\n", "court", 150, 4, 60},
        {"60 150 |250", "Nom\tcourt\tmilieu\n", "milieu", 250, 1, 150},
        {"60 |150 250", "Nom\tcourt\tfin\n", "court", 150, 1, 60},
        {"60 150 250", "Nom\tcourt\tfin\n", "court", 150, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stops);
        show(c.text);
        ATabStops* stops = renderer->styleSheet()->getTabStops(0);
        stops->parse(c.stops, 0, 0);
        stops->fTruncate = 1;
        renderer->fTextStyle.fFlags |= 0x0400;
        renderer->relayout(6);
        ASSERT_EQ(lines().size(), 1u);
        const ALine& line = *lines()[0];
        const char* text = line.segment()->fText.text();
        const ADataRun* found = nullptr;
        for (ADataRun* run = line.fFirstRun; run; run = run->fNext)
            if (dynamic_cast<ATextRun*>(run) &&
                std::string(text + run->fFirstIndex,
                            static_cast<size_t>(run->fEndIndex - run->fFirstIndex)) == c.word)
                found = run;
        ASSERT_NE(found, nullptr);
        struct
        {
            int32_t fLeft, fWidth;
        } box{runLeft(line, found), found->width()}, *word = &box;
        const int32_t right = word->fLeft + word->fWidth - leftEdge();
        // A column that fits moves right by 2 plus, for a right stop, all of the free
        // room, for a centre stop half of it.
        const int32_t left = word->fLeft - leftEdge();
        const int32_t free = c.stop - c.from - word->fWidth;
        switch (c.kind) {
        case 4:
            EXPECT_EQ(right, c.stop + 2);
            break;
        case 1:
            EXPECT_EQ(left, c.from + 2 + free / 2);
            break;
        default:
            EXPECT_EQ(left, c.from + 2);
        }
        // Every column still starts at its stop.
        for (ADataRun* run = line.fFirstRun; run; run = run->fNext) {
            if (dynamic_cast<ATabRun*>(run)) {
                EXPECT_LE(runRight(line, run) - leftEdge(), 250);
            }
        }
    }
    // An over-long column before a right stop is still cut with an ellipsis at the stop.
    show("Nom\tUne description beaucoup trop longue pour sa colonne\tFin\n");
    ATabStops* stops = renderer->styleSheet()->getTabStops(0);
    stops->parse("60 )150 250", 0, 0);
    stops->fTruncate = 1;
    renderer->fEllipsisFontStyle = 0;
    renderer->fTextStyle.fFlags |= 0x0400;
    renderer->relayout(6);
    ASSERT_EQ(lines().size(), 1u);
    const AEllipsisRun* cut = findRun<AEllipsisRun>(*lines()[0]);
    ASSERT_NE(cut, nullptr);
    EXPECT_LE(runRight(*lines()[0], cut) - leftEdge(), 150);
}

} // namespace

namespace {

// The area of a range: a stepped shape of one band per line, the middle lines and the ends
// reaching the width left to the lines, never narrower than a pixel.
TEST_F(LineLayoutTest, TheRegionOfARangeIsABandPerLine)
{
    EXPECT_TRUE(renderer->rangeRegion(ADocPosition(0), ADocPosition(10), 1).isEmpty());
    show(kProse, 160);
    const auto& all = lines();
    ASSERT_GE(all.size(), 4u);
    const int32_t margin = renderer->layoutMargin();
    const int32_t width = renderer->getLayoutWidth() - margin;
    EXPECT_EQ(renderer->getLayoutWidth(), std::max(160, item->getSize().h));
    const int32_t from = firstShown(*all[0]) + 3, to = firstShown(*all[2]) + 2;
    const int32_t startX = margin + measure(lineText(*all[0]).substr(0, 3));
    const int32_t endX = margin + measure(lineText(*all[2]).substr(0, 2));
    const int32_t end = all.back()->endOffset();
    const struct
    {
        int32_t start, end;
        ARect bounds;
        std::vector<APoint> in, out;
    } cases[] = {
        // The tail of the first line, the middle line whole, the head of the last.
        {from,
         to,
         ARect(margin, all[0]->fTop, margin + width, all[2]->bottom()),
         {APoint(startX, all[0]->fTop), APoint(margin + width - 1, all[0]->fTop),
          APoint(margin, all[1]->fTop + 1), APoint(endX - 1, all[2]->fTop)},
         {APoint(startX - 1, all[0]->fTop), APoint(endX, all[2]->fTop)}},
        // Before the first line to past the last: one rectangle.
        {-5,
         end + 5,
         ARect(margin, all[0]->fTop, margin + width, all.back()->bottom()),
         {APoint(margin, all[0]->fTop), APoint(margin + width - 1, all.back()->bottom() - 1)},
         {}},
        // An empty range: a pixel-wide sliver the line's height.
        {from,
         from,
         ARect(startX, all[0]->fTop, startX + 1, all[0]->bottom()),
         {APoint(startX, all[0]->fTop)},
         {}},
        // Ending at the start of a line: a pixel of that line still.
        {from,
         all[1]->startOffset(),
         ARect(margin, all[0]->fTop, margin + width, all[1]->bottom()),
         {APoint(margin, all[1]->fTop), APoint(margin + width - 1, all[0]->fTop)},
         {APoint(margin + 1, all[1]->fTop), APoint(startX - 1, all[0]->fTop)}},
        // Past the text, or ending at its start: nothing.
        {end, end + 3, ARect(), {}, {}},
        {-3, 0, ARect(), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end));
        const ARegion region = renderer->rangeRegion(ADocPosition(c.start), ADocPosition(c.end), 1);
        EXPECT_EQ(region.isEmpty(), c.bounds.right == c.bounds.left);
        if (!region.isEmpty()) {
            EXPECT_EQ(region.getBounds(), c.bounds);
        }
        for (const APoint& p : c.in)
            EXPECT_TRUE(region.contains(p)) << p.h << "," << p.v;
        for (const APoint& p : c.out)
            EXPECT_FALSE(region.contains(p)) << p.h << "," << p.v;
    }
    // The position x of a line: 0 before its text, the width past it.
    EXPECT_EQ(renderer->getPositionX(all[1], ADocPosition(0), 77), 0);
    EXPECT_EQ(renderer->getPositionX(all[1], ADocPosition(end), 77), 77);
}

// A selection change repaints what changed: both ranges when they are apart, only the
// added part when one end stays; the same offsets change nothing, not even the model.
TEST_F(LineLayoutTest, ASelectionChangeRepaintsOnlyWhatChanged)
{
    show(kProse, 160);
    const auto& all = lines();
    ASSERT_GE(all.size(), 3u);
    auto area = [&](int32_t a, int32_t b) {
        return renderer->rangeRegion(ADocPosition(a), ADocPosition(b), 1);
    };
    auto region = [&](int32_t a, int32_t b) { return area(a, b).getBounds(); };
    // Offsets 10 to 40 lie on the first lines; what is repainted covers the ranges that
    // changed and leaves the inside of what stayed (or of the gap between) alone.
    const struct
    {
        ARange before, after;
        std::vector<ARange> repainted;
        ARange untouched;
    } cases[] = {{{10, 20}, {30, 40}, {{10, 20}, {30, 40}}, {22, 28}},
                 {{10, 30}, {10, 40}, {{30, 40}}, {12, 28}},
                 {{10, 40}, {20, 40}, {{10, 20}}, {22, 38}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before.start) + "-" + std::to_string(c.before.end));
        const ARegion changed = renderer->selectionChangeRegion(c.before, c.after);
        for (const ARange& r : c.repainted) {
            ARegion left = area(r.start, r.end);
            left.subtract(changed);
            EXPECT_TRUE(left.isEmpty()) << r.start << "-" << r.end;
        }
        ARegion kept = area(c.untouched.start, c.untouched.end);
        kept.intersectWith(changed);
        EXPECT_TRUE(kept.isEmpty());
    }

    int32_t notices = 0;
    struct Counter : public AListener
    {
        int32_t* count;
        void update(ANotifier*, int32_t code, intptr_t) override { *count += code == 2 ? 1 : 0; }
    } counter;
    counter.count = &notices;
    counter.listenTo(renderer->model());
    renderer->changeSelection(ADocPosition(10), ADocPosition(20), 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, 10);
    EXPECT_EQ(renderer->model()->getSelectionRange().end, 20);
    EXPECT_EQ(renderer->selectionRegion().getBounds(), region(10, 20));
    renderer->changeSelection(ADocPosition(10), ADocPosition(20), 0);
    EXPECT_EQ(notices, 1);
    // Two indexes of a segment select the offsets they map to.
    ASegment* segment = all[1]->segment();
    renderer->selectInSegment(segment, ARange{2, 5}, 0);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, segment->modelOffset(2));
    EXPECT_EQ(renderer->model()->getSelectionRange().end, segment->modelOffset(5));
    EXPECT_EQ(notices, 2);
    counter.stopListening(renderer->model());
}

} // namespace

namespace {

// What a line shows: its text runs' characters (a substitute text in brackets) and a blank
// for each space run.
std::string shownWithSubstitutes(const ALine& line)
{
    std::string out;
    for (ADataRun* run = line.fFirstRun; run; run = run->fNext) {
        if (auto* text = dynamic_cast<ATextRun*>(run)) {
            const std::string shown(text->fText, static_cast<size_t>(text->fLength));
            out += text->fSubstituteText ? "[" + shown + "]" : shown;
        } else if (dynamic_cast<ASpaceRun*>(run)) {
            out += " ";
        }
    }
    return out;
}

} // namespace

TEST_F(LineLayoutTest, AFragmentsSubstituteTextFollowsItsCharactersInTheResolversColour)
{
    constexpr uint32_t kGrey = 0x00C80000; // blue in the display's byte order
    auto* table = new ATableTextResolver(kGrey);
    ARefCounted::addRef(table);
    ASSERT_TRUE(table->addLine("Marie Curie\t (1867-1934)", 24));
    const char text[] = "Avec /BMarie Curie/A et Monet\n";

    struct Case
    {
        const char* name;
        bool resolver;
        int32_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"no resolver", false, kLinesWidth, {"Avec Marie Curie et Monet"}},
        {"one line", true, kLinesWidth, {"Avec Marie Curie[ (1867-1934)] et Monet"}},
        // Too narrow for the substitute: it breaks at its blank, which the line it ends
        // trims away, and goes on below.
        {"narrow",
         true,
         measure("Avec Marie Curie (1867") + 2 * renderer->layoutMargin(),
         {"Avec Marie Curie[]", "[(1867-1934)] et Monet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->setModelFromText(text, nullptr);
        renderer->model()->setTextResolver(c.resolver ? table : nullptr);
        renderer->setFrame(ARect(0, 0, c.width, kHeight), false);
        renderer->prepare();
        std::vector<std::string> shown;
        for (const auto& line : lines())
            shown.push_back(trimRight(shownWithSubstitutes(*line)));
        EXPECT_EQ(shown, c.lines);
    }

    // Drawn: the substitute in the resolver's colour, the name before it in the text's own.
    renderer->setModelFromText(text, nullptr);
    renderer->model()->setTextResolver(table);
    renderer->setFrame(ARect(0, 0, kLinesWidth, kHeight), false);
    renderer->prepare();
    window->view->invalidate();
    window->update();
    const ALine& line = *lines()[0];
    ATextRun* substitute = nullptr;
    ATextRun* name = nullptr;
    for (ADataRun* run = line.fFirstRun; run; run = run->fNext)
        if (auto* t = dynamic_cast<ATextRun*>(run); t && t->fSubstituteText)
            substitute = t;
        else if (t && !substitute)
            name = t;
    ASSERT_NE(substitute, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(substitute->fTextColor, kGrey);
    EXPECT_NE(name->fTextColor, kGrey);
    EXPECT_EQ(substitute->x(), name->right());
    const std::vector<uint32_t> pixels = window->pixels();
    auto bluish = [&](const ADataRun* run) {
        int32_t count = 0;
        for (int32_t y = line.fTop; y < line.fTop + line.fHeight; ++y)
            for (int32_t x = runLeft(line, run); x < runRight(line, run); ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y * kLinesWidth + x)];
                const int32_t b = static_cast<int32_t>(p & 0xFF), r = static_cast<int32_t>((p >> 16) & 0xFF);
                count += b > r + 80 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(bluish(substitute), 10);
    EXPECT_EQ(bluish(name), 0);
    renderer->setModel(nullptr);
    ARefCounted::release(table);
}

// A sub-style that gives a colour draws its text in it (a menu's greyed entries), the text
// around it keeps the colour of its kind; a sub-style without one changes only the font.
TEST_F(LineLayoutTest, ASubStyleWithAColourDrawsItsTextInIt)
{
    constexpr uint32_t kGrey = 0x02808080;
    AStyleSheet* sheet = renderer->fStyleSheet;
    ASSERT_NE(sheet, nullptr);
    sheet->setSubStyle(5, AFontSpec("", 0, 0, 0));
    sheet->setSubStyleColor(5, kGrey);
    sheet->setSubStyle(6, AFontSpec("", 0, 2, 0));
    show("Ouvert /5Ferme/0 Ouvert /6Penche\n");
    window->view->invalidate();
    window->update();
    std::map<std::string, uint32_t> colours;
    for (const auto& line : lines())
        for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
            if (auto* t = dynamic_cast<ATextRun*>(run))
                colours[trimRight(std::string(t->fText, static_cast<size_t>(t->fLength)))] = t->fTextColor;
    ASSERT_EQ(colours.count("Ferme"), 1u);
    ASSERT_EQ(colours.count("Ouvert"), 1u);
    ASSERT_EQ(colours.count("Penche"), 1u);
    EXPECT_EQ(colours["Ferme"], kGrey);
    EXPECT_NE(colours["Ouvert"], kGrey);
    EXPECT_EQ(colours["Penche"], colours["Ouvert"]);
}
