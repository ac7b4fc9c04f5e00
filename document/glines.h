// The least of the line layout that the document model and the renderer rest on: the
// data runs that fragments cut themselves into, and laid-out lines of runs. The text
// layout completes them (breaking, justification, tables, notes).
#pragma once

#include <cstdint>
#include <vector>

class AFragment;
class ASegment;
class ALineHit;
struct ALocatedPoint;

class ADataRun
{
public:
    enum Kind : int16_t { kTab, kSpace, kDoubleByte, kText, kObject, kZone };

    ADataRun(Kind kind, AFragment* fragment, int32_t start, int32_t end, uint8_t lead = 0)
        : fKind(kind), fFragment(fragment), fStart(start), fEnd(end), fLead(lead)
    {
    }
    virtual ~ADataRun() = default;

    AFragment* fragment() const { return fFragment; }
    int32_t end() const { return fEnd; }
    virtual bool mouseDown(ALineHit&, ALocatedPoint&) { return false; }
    virtual bool click(ALineHit&, int32_t, int32_t, int16_t) { return false; }
    virtual bool mouseMove(ALineHit&, ALocatedPoint&) { return false; }
    // The code of a hit on the run: 2, a hit on its fragment.
    virtual int16_t code(int32_t) const { return 2; }

    Kind fKind;
    AFragment* fFragment;
    int32_t fStart;
    int32_t fEnd;
    uint8_t fLead;
    // Placement on its line, set by the layout.
    int32_t fLeft = 0;
    int32_t fWidth = 0;
};

// ----------------------------------------------------------------------- laid-out lines

#include <map>
#include <memory>

#include "document/grender.h"
#include "document/gsegment.h"

class AFontObject;
class APictureObject;
class AScroller;
class ACommand;

// One laid-out line: its keys, its place and its runs with their fonts.
struct ALine
{
    struct Placed
    {
        std::unique_ptr<ADataRun> run;
        AFontObject* font = nullptr; // borrowed from the style sheet
        uint32_t color = 0;
        bool ellipsis = false;             // the run was cut at its column's end
        bool hyphen = false;               // it ends at a soft hyphen its line breaks at: shown
        APictureObject* picture = nullptr; // borrowed from the style sheet
        int32_t height = 0;                // a picture's fitted height
    };

    int32_t fFirstKey = 0;
    int32_t fEndKey = 0;
    // The span of the segment's text the line shows.
    int32_t fStartIndex = 0;
    int32_t fEndIndex = 0;
    int32_t fModelStart = 0; // the segment's first model offset
    int32_t fLeft = 0;
    int32_t fTop = 0;
    int32_t fAscent = 0;
    int32_t fHeight = 0;
    int32_t fRight = 0;
    uint32_t fBackColor = 0xFF000000;
    std::shared_ptr<ASegmentRef> fSegment;
    std::vector<Placed> fRuns;
};

// Lays the model's segments out in lines inside the frame, word by word, and draws them
// with the fonts and colours of the style sheet. Only the segments the frame shows are laid
// out, from the scroll anchor (the line at the frame top and how far into it the top lies);
// scrolling and lookups add the segments next to them as they reach them. Line tops are
// counted from the text's top while the first segment is laid out, else from wherever the
// first laid-out one stood.
class ALineLayout : public ARenderer
{
public:
    ALineLayout(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing);
    ALineLayout(const ALineLayout& source, const ARect& frame, int32_t device, int32_t logical,
                ARenderer* enclosing);

    void relayout(int32_t code) override;
    void setModel(ADocModel* model) override;
    // A change the model reports keeps the lines of the segments it left in place.
    void update(ANotifier* notifier, int32_t code, intptr_t origin) override;
    ARenderer* clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing) override;
    void paint(const ARect& rect) override;
    ALineHit hitTest(const APoint& point) override;
    int32_t contentWidth() override;
    int32_t contentHeight() override;
    void layoutRange(ARange& out, const ARange& range, int32_t argument) override;
    int32_t pageCount(int16_t pageValue) override;
    void paintPage(const ARect& rect, int32_t page, int16_t paint, int16_t pageValue,
                   int16_t lastPage) override;
    bool hasPage(int32_t page, int16_t lastPage) override;
    int16_t hitPlace(AFragment* fragment, int16_t code) override;
    void drawSelection(bool drawn) override;
    void trackFeedback(AHitTracker& tracker, bool inside) override;
    virtual void drawLineBackground(const ALine&) {}
    // While lines are drawn, how far down from its laid-out top each is drawn.
    int32_t drawShift() const { return fDrawShift; }
    // Drawn over the lines after them (the caret).
    virtual void drawOverlay(int32_t) {}

    // Every line of the text: what the frame did not need is laid out too (lists, pages).
    const std::vector<std::unique_ptr<ALine>>& lines();
    // The lines laid out for the frame (and what scrolling added), nothing more.
    const std::vector<std::unique_ptr<ALine>>& laidOutLines();
    bool isFullyLaidOut();
    // Lay out the segment before the first line or after the last; answer the lines added.
    int32_t extendUpward();
    int32_t extendDownward();
    int32_t layoutMargin() const { return fMargin; }
    // Tiles sit side by side: lookups go by both coordinates.
    virtual bool isTiled() const { return false; }
    // Whether a model change may keep the lines of segments it left alone.
    virtual bool neverReuseLines() const { return false; }
    // The width lines break to.
    virtual int32_t lineWidth();

    // Text offsets are model offsets: a segment's first offset plus an index in its text.
    static int32_t lineStartOffset(const ALine& line) { return line.fModelStart + line.fStartIndex; }
    static int32_t lineEndOffset(const ALine& line) { return line.fModelStart + line.fEndIndex; }
    // Vertical lookup in laid-out coordinates (0 at the text's top, scroll ignored):
    // the line at a y (the first or last line beyond the ends; -1 when none), the offset
    // at the start of that line, and the line showing an offset.
    // Line indexes count from the text's first line, which these lay out when the frame
    // did not need it, so that they stay good for lines().
    int32_t lineIndexAtY(int32_t y);
    int32_t offsetAtY(int32_t y);
    int32_t lineIndexOfOffset(int32_t offset);
    // The rectangles a text range covers, in component coordinates (scroll applied).
    std::vector<ARect> rangeRects(const ARange& offsets);

    // Hits: the offset under a point of the component, the point (left edge, line top)
    // of an offset, and the offset a line up or down (lines < 0 up) at the same x.
    int32_t offsetAtPoint(const APoint& point);
    APoint pointOfOffset(int32_t offset);
    int32_t moveOffset(int32_t offset, int32_t lines);
    // Hits by position: at an index of the row at a model position (-1: its start), and on
    // the line above or below a position at a place inside that line (x from the line's left;
    // -1: the position's own). Without a fragment when there is no such line.
    ALineHit hitInRow(int32_t position, int32_t index);
    ALineHit hitAbove(const ADocPosition& position, int32_t x);
    ALineHit hitBelow(const ADocPosition& position, int32_t x);

    // Scrolling by a scroll command (line, page, to an offset, start, end; 2000 moves by
    // value pixels); answers the pixels moved. Bars count text offsets.
    int32_t scroll(int16_t code, int32_t value);
    int32_t scrollTop() const { return fScrollTop; }
    int32_t topOffset();
    // The offsets shown in the frame: first shown to last shown.
    ARange visibleRange();
    void revealRange(const ARange& offsets, int16_t flags) override;
    void setScroller(AScroller* scroller) { fScroller = scroller; }
    struct Bar
    {
        int32_t max = 0;
        int32_t page = 0;
        int32_t pos = 0;
    };
    Bar scrollBar();

    // Lays the segment holding the key out again, moving the lines below it: a change
    // inside one segment leaves the others as they are. False when nothing was laid out.
    bool relayoutSegment(int32_t key);
    int32_t laidOutSegments() const { return fSegmentsBroken; }

protected:
    // Breaks a segment into lines stacked from top; answers the bottom of the last.
    virtual int32_t breakLines(std::vector<std::unique_ptr<ALine>>& out, ASegment* segment,
                               const std::shared_ptr<ASegmentRef>& holder, int32_t top);
    // Vertical metrics, alignment and justification of a line whose runs are placed.
    virtual void finishLine(ALine& line, int32_t top, int32_t free, const ATextStyle& style, int32_t descent);
    // The lookups on the laid-out lines, adding only the segments up to what they look for.
    int32_t bandIndexAtY(int32_t y);
    int32_t bandIndexOfOffset(int32_t offset);
    int32_t fScrollTop = 0;

private:
    void ensureLaidOut();
    // Lays out the frame again from the anchor, keeping the lines of segments a model
    // change left alone.
    void layoutWindow();
    // Lays out afresh with the line holding the offset at the frame top (-1: the text's end
    // at the frame bottom).
    void layoutAt(int32_t offset);
    // Adds segments above and below until the frame is covered; holds the top inside the text.
    void coverFrame();
    // The lines of a segment at a top: kept ones moved there, else broken anew.
    int32_t placeSegment(std::vector<std::unique_ptr<ALine>>& out, ASegment* segment, int32_t top);
    // Moves every line (and the scroll top with them) by dy.
    void offsetAll(int32_t dy);
    ASegment* segmentAfter(const ALine& line);
    int32_t bandTop() const;
    int32_t bandBottom() const;
    void layoutWhole();
    ALineHit hitAtIndex(size_t line, int32_t index);
    ALineHit hitNextTo(const ADocPosition& position, int32_t x, int32_t step);
    void pushBar();
    // The lookups on the lines as they are.
    int32_t lineIndexAtYLaidOut(int32_t y) const;
    int32_t lineIndexOfOffsetLaidOut(int32_t offset) const;
    int32_t frameHeight() const { return fFrame.bottom - fFrame.top; }
    int32_t textHeight() const;
    void drawLines(int32_t shiftY, int32_t fromY, int32_t toY);
    // Inverts the selected part of a line's runs.
    void drawLineSelection(const ALine& line, int32_t top);
    // The page breaks: the top of the first line of each page for a body of that height.
    std::vector<int32_t> pageTops(int32_t height);

    std::vector<std::unique_ptr<ALine>> fLines;
    bool fDirty = true;
    int32_t fMargin = 5;
    int32_t fScale = 1;
    int32_t fScaleDivisor = 1;
    int32_t fSegmentsBroken = 0;
    APoint fLaidOutSize;
    bool fFromModel = false;
    bool fReuse = false;
    AScroller* fScroller = nullptr;
    // Lines of segments that a model change left alone, for the next layout to take.
    std::map<ASegment*, std::vector<std::unique_ptr<ALine>>> fKept;
    // How far the coordinates moved under the lines (a segment laid out above the first).
    int32_t fShifted = 0;
    int32_t fDrawShift = 0;
};

// The text object of the line layout family: a plain laid-out text.
class ATextList : public ALineLayout
{
public:
    using ALineLayout::ALineLayout;
    ~ATextList() override;
    ARenderer* clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing) override;

    // A click puts the caret at the offset under the point and selects nothing; with
    // extend, the selection runs from its anchor to there. The selection is the model's.
    void clickAt(const APoint& point, bool extend);
    int32_t caretOffset() const { return fCaret; }
    // The caret shows while the selection is empty, on for a blink time, off for one,
    // counted from the last click. A timer of its own draws each blink.
    bool caretShown();
    bool isBlinking() const { return fBlinkTimer != 0; }
    ARect caretRect();
    static constexpr uint32_t kBlinkTime = 530;
    bool canSelectAll() const { return fModel != nullptr; }
    // The code of a hit of that kind on a fragment: with the click flag 0x1 text is
    // selectable (code 2), and a link marked 0x8000 reads as text unless links take
    // precedence (flag 0x10) or the hit is on an object (kind 0x8).
    int16_t hitPlace(AFragment* fragment, int16_t kind) override;
    // Selects the model's whole text; handled with or without a model.
    ACommand* selectAll();
    // The rectangles of the model's selection as laid out now.
    std::vector<ARect> selectionRects();

protected:
    void drawOverlay(int32_t shiftY) override;

private:
    static void CALLBACK blinkTimer(HWND, UINT, UINT_PTR id, DWORD);
    void startBlinking();
    void stopBlinking();

    int32_t fAnchor = 0;
    int32_t fCaret = 0;
    uint32_t fCaretSince = 0;
    UINT_PTR fBlinkTimer = 0;
};
