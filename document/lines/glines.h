// The least of the line layout that the document model and the renderer rest on: the
// data runs that fragments cut themselves into, and laid-out lines of runs. The text
// layout completes them (breaking, justification, tables, notes).
#pragma once

#include <cstdint>
#include <vector>

#include "document/lines/grun.h"

class AFragment;
class ASegment;
class ALineHit;
struct ALocatedPoint;

// ----------------------------------------------------------------------- laid-out lines

#include <map>
#include <memory>

#include "document/lines/gsegment.h"
#include "document/views/grender.h"
#include "framework/components/fhelpinfo.h"

class AFontObject;
class APictureObject;
class AScroller;
class ACommand;
class AAnnotationList;
class APopupMenu;

class AFragmentStyle;

// One laid-out line: the piece of a segment's text it shows (its style record holds the
// segment), its geometry and the chain of runs it owns. Lines are shared by reference
// count: the layout's array and whoever looks one up hold it.
class ALine : public ARefCounted
{
public:
    // A line at a start, holding the chain from the first run; -1 derives the position
    // from the index or the index from the position (both -1: the segment's start).
    ALine(AFragmentStyle* style, ADataRun* firstRun, int32_t startPos, int32_t startIndex);
    // The same for a segment that has no fragment to take a style from.
    ALine(AFragmentStyle* style, ASegment* segment, ADataRun* firstRun, int32_t startPos, int32_t startIndex);
    ~ALine() override;
    ALine(const ALine&) = delete;
    ALine& operator=(const ALine&) = delete;

    void setEnd(int32_t position, int32_t index)
    {
        fEndPos = position;
        fEndIndex = index;
    }
    void setGeometry(int32_t top, int32_t ascent, int32_t descentAndExtra, int32_t right, int32_t left)
    {
        fTop = top;
        fAscent = ascent;
        fHeight = ascent + descentAndExtra;
        fRight = right;
        fLeft = left;
    }
    ASegment* segment() const;
    // Text offsets through the segment's own mapping of its indexes: the end is one past
    // the offset of the last character, not the mapping of the end index.
    int32_t startOffset() const;
    int32_t endOffset() const;
    int32_t textLength() const { return endOffset() - startOffset(); }
    int32_t contentWidth() const;
    int32_t bottom() const { return fTop + fHeight; }
    // The x of a character from the line's origin and the run holding it; 0 at or before
    // the line's start, the fallback past its last character.
    int32_t xOfIndex(int32_t index, int32_t fallback, ADataRun** run) const;
    ADataRun* runAtX(int32_t x) const;
    int32_t indexAtX(ADataRun* run, int32_t x) const;
    // Moves the nested objects of the runs to the line's origin.
    void placeEmbedded(const APoint& origin, ARunContext& context);

    AFragmentStyle* fStyle;
    ADataRun* fFirstRun = nullptr; // owned
    int32_t fStartIndex = 0;
    int32_t fEndIndex = 0;
    int32_t fStartPos = 0;
    int32_t fEndPos = 0;
    int32_t fLeft = 0;
    int32_t fTop = 0;
    int32_t fRight = 0;
    int32_t fAscent = 0;
    int32_t fHeight = 0;
    int16_t fHasEmbedded = 0;
    int16_t fHasSpecialRuns = 0;
    uint32_t fBackColor = 0xFF000000;

private:
    ASegment* fSegment = nullptr; // retained
};

// A handle that retains the line it holds.
class ALineRef
{
public:
    ALineRef() = default;
    explicit ALineRef(ALine* line) : fLine(line) { ARefCounted::addRef(fLine); }
    ALineRef(const ALineRef& other) : ALineRef(other.fLine) {}
    ALineRef(ALineRef&& other) noexcept : fLine(other.fLine) { other.fLine = nullptr; }
    ~ALineRef() { ARefCounted::release(fLine); }
    ALineRef& operator=(const ALineRef& other) { return *this = other.fLine; }
    ALineRef& operator=(ALine* line)
    {
        if (line != fLine) {
            ARefCounted::addRef(line);
            ALine* old = fLine;
            fLine = line;
            ARefCounted::release(old);
        }
        return *this;
    }
    ALine* get() const { return fLine; }
    ALine* operator->() const { return fLine; }
    ALine& operator*() const { return *fLine; }
    explicit operator bool() const { return fLine != nullptr; }
    bool operator==(const ALineRef& other) const { return fLine == other.fLine; }

private:
    ALine* fLine = nullptr;
};

// The lines of a layout, top to bottom and in text order at once, so that every lookup
// halves. The buffer grows and shrinks in steps of 20 handles.
class ALineArray
{
public:
    ALineArray() = default;
    ALineArray(ALineArray&& other) noexcept;
    ALineArray& operator=(ALineArray&& other) noexcept;
    ALineArray(const ALineArray&) = delete;
    ALineArray& operator=(const ALineArray&) = delete;
    virtual ~ALineArray();

    int32_t count() const { return fCount; }
    int32_t capacity() const { return fCapacity; }
    size_t size() const { return static_cast<size_t>(fCount); }
    bool empty() const { return fCount == 0; }
    ALineRef at(int32_t index) const;
    ALineRef& operator[](size_t index);
    const ALineRef& operator[](size_t index) const;
    ALineRef& front();
    ALineRef& back();
    const ALineRef& front() const;
    const ALineRef& back() const;
    ALineRef* begin() { return fItems; }
    ALineRef* end() { return fItems + fCount; }
    const ALineRef* begin() const { return fItems; }
    const ALineRef* end() const { return fItems + fCount; }

    void insert(int32_t index, ALine* line);
    void append(ALine* line) { insert(fCount, line); }
    void removeRange(int32_t start, int32_t end);
    void removeAll();
    void offsetAll(int32_t dy);

    int32_t top() const;
    int32_t bottom() const;
    int32_t height() const { return bottom() - top(); }
    int32_t firstStartPosition() const;
    int32_t lastEndPosition() const;
    int32_t firstStartOffset() const;
    int32_t lastEndOffset() const;
    int32_t maxContentWidth() const;

    // The first element in [first, end) for which test (element, value) is false.
    template <typename Test> int32_t lowerBound(int32_t first, int32_t end, int32_t value, Test test) const
    {
        int32_t length = end - first;
        while (length > 0) {
            const int32_t half = length / 2;
            if (test(*fItems[first + half], value)) {
                first += half + 1;
                length -= half + 1;
            } else {
                length = half;
            }
        }
        return first;
    }
    // The anchor of a y: the start offset of the line there (moved back over lines that
    // start at the same offset) and how far y lies below that line's top.
    ARange locate(int32_t y) const;
    int32_t indexOfPosition(int32_t position, int32_t from) const;
    int32_t hitIndex(int32_t x, int32_t y, int32_t from) const;
    // The first line whose end offset is above the offset.
    int32_t indexOfOffset(int32_t offset) const;

private:
    void recapacity();

    ALineRef* fItems = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = -1;
};

class AGraphicContext;
class ALineLayout;
class AWindowDisplayLock;

// Measuring needs a context: the component's window gives one while none is current, and
// the one being drawn or measured with serves otherwise.
class ALayoutMeasureLock
{
public:
    explicit ALayoutMeasureLock(ADisplayComponent* component);
    ~ALayoutMeasureLock();
    ALayoutMeasureLock(const ALayoutMeasureLock&) = delete;
    ALayoutMeasureLock& operator=(const ALayoutMeasureLock&) = delete;

private:
    AWindowDisplayLock* fLock;
};

// The drawing context of one pass over a layout's lines, holding the line being drawn.
struct ALineDrawContext : public ARunDrawContext
{
    ALineDrawContext(ALineLayout* layout, const ARect& update);
    void setLine(const APoint& origin, const ALineRef& line);

    ALineRef fLine;
};

// A layout's setting: the last line the frame cuts belongs to the next page.
constexpr uint16_t kCutLastLine = 0x0002;

// Lays the model's segments out in lines inside the frame, word by word, and draws them
// with the fonts and colours of the style sheet. Only the lines that fill the frame are
// laid out, from the scroll anchor: the start offset of the line at the frame top and how
// many pixels of it lie above the top. Line tops count from the frame top; scrolling
// moves the anchor and lays the window out again around it, keeping the lines it can.
class ALineLayout : public ARenderer
{
public:
    // On the parent alone the frame is empty: lines break at 300 until it gives a width.
    ALineLayout(ADisplayComponent* component, int16_t nestedHits);
    ALineLayout(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing,
                int16_t nestedHits = 0);
    ALineLayout(const ALineLayout& source, const ARect& frame, int32_t device, int32_t logical,
                ARenderer* enclosing);

    // Lays out again for a change code: 200 only aligns the lines anew.
    void relayout(int32_t code) override;
    void setModel(ADocModel* model) override;
    // The first drawing keeps the lines laid out for this frame before it.
    void prepare() override;
    // A selection change from another party moves the caret.
    void update(ANotifier* notifier, int32_t code, intptr_t origin) override;
    ARenderer* clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing) override;
    void paint(const ARect& rect) override;
    ALineHit hitTest(const APoint& point) override;
    // The content size, also asked through the renderer.
    int32_t getContentWidth();
    int32_t getContentHeight();
    int32_t contentWidth() override { return getContentWidth(); }
    int32_t contentHeight() override { return getContentHeight(); }
    void layoutRange(ARange& out, const ARange& range, int32_t argument) override;
    // The pages printing gives (selection only with pageValue set): counted on a copy, and
    // a page drawn after those before it have been laid out.
    int32_t pageCount(int16_t pageValue) override;
    void paintPage(const ARect& rect, int32_t page, int16_t paint, int16_t pageValue,
                   int16_t lastPage) override;
    bool hasPage(int32_t page, int16_t lastPage) override;
    bool hasMorePages(int16_t selectionOnly) override;
    uint8_t nextPageOrientation(int16_t page, int16_t previousPage) override;
    void setPage(const ARect& rect, int16_t page, int16_t draw, int16_t selectionOnly,
                 int16_t previousPage) override;
    // Lays out the page from its start (offset, pixels into that line) up to the end
    // offset's paragraph (-1: none); answers, and puts in next, where the next page starts.
    virtual ARange layoutPage(ARange& next, const ARange& start, int32_t endOffset);
    // Where the next printed page starts.
    const ARange& pageBreak() const { return fPageBreak; }
    int16_t hitPlace(AFragment* fragment, int16_t code) override;
    void trackFeedback(AHitTracker& tracker, bool inside) override;
    virtual void drawLineBackground(const ALine&) {}
    // While lines are drawn, how far down from its laid-out place each is drawn (pages).
    int32_t drawShift() const { return fDrawShift; }
    // The overlay pass of one drawn line, between the runs' backgrounds and the runs (before
    // both with settings bit 0x0001): the selection's background, in a table only over
    // the selected part of each cell's text.
    virtual void drawOverlay(ALineDrawContext& context);
    // Hooks of the caret after a layout or a selection change; empty here.
    virtual void updateCaret() {}
    virtual void invertCaret(int16_t) {}

    // The width lines break to, the margin on each side of them, and the width taken from
    // the frame (unless settings bit 0x0100 holds it fixed; never below 1: 300 then).
    int32_t layoutWidth() override { return fLayoutWidth; }
    int32_t margin() const { return fMargin; }
    int32_t layoutMargin() override { return fMargin; }
    void setLayoutMargin(int32_t margin) override { setMargin(margin); }
    void setMargin(int32_t margin)
    {
        fMargin = margin;
        computeLayoutWidth();
    }
    void setLayoutWidth(int32_t width) override { fLayoutWidth = width; }
    virtual void computeLayoutWidth();
    // Forgets every line and anchor.
    virtual void reset();
    void frameMoved() override;

    // The lines laid out for the frame (and what scrolling added), nothing more.
    const ALineArray& laidOutLines();
    // The lines cover the whole text.
    bool isFullyLaidOut();
    // Lays the segment before the first line out above it, or the one after the last below
    // it; answers the lines added.
    int32_t extendUpward(ALineArray& lines);
    int32_t extendDownward(ALineArray& lines);
    int32_t extendUpward() { return extendUpward(fLines); }
    int32_t extendDownward() { return extendDownward(fLines); }
    // Brings the nested object of a line's run to where the line shows.
    void placeRun(const ALine& line, ADataRun& run);
    // Where a line's origin lies in the component: its left edge and its baseline.
    APoint lineOrigin(const ALine& line) const;
    // Tiles sit side by side: lookups go by both coordinates.
    virtual bool isTiled() const { return false; }
    // Whether a layout may keep lines already laid out (the tile list never does).
    virtual bool neverReuseLines() const { return false; }
    // The width lines break to.
    virtual int32_t lineWidth();

    // Text offsets are model offsets: a segment's first offset plus an index in its text.
    static int32_t lineStartOffset(const ALine& line) { return line.startOffset(); }
    static int32_t lineEndOffset(const ALine& line) { return line.endOffset(); }
    // The offset at the start of the line at a y from the frame top (the first or last
    // line beyond the ends).
    int32_t startOffsetAtY(int32_t y);
    // The area of the laid-out lines the characters [start, end) cover, in component
    // coordinates: a band per line, the middle lines to the width available to the lines,
    // at least a pixel wide. The flag goes to the nested objects of runs unchanged.
    ARegion rangeRegion(const ADocPosition& start, const ADocPosition& end, int16_t flag) override;
    // The same for one line, run by run; and the x of a position on a line from the text
    // column (0 before the line's text, the width past it).
    ARegion getLineRangeRegion(const ALineRef& line, const ADocPosition& start, const ADocPosition& end,
                               int32_t width, int16_t flag);
    int32_t getPositionX(const ALineRef& line, const ADocPosition& position, int32_t width);
    // The width available to the lines: a nested layout's frame, else the wider of the
    // frame and the component.
    virtual int32_t getLayoutWidth();

    // Hits: the offset under a point of the component, the point (left edge, line top)
    // of an offset, and the offset a line up or down (lines < 0 up) at the same x.
    int32_t offsetAtPoint(const APoint& point);
    APoint pointOfOffset(int32_t offset);
    int32_t moveOffset(int32_t offset, int32_t lines);
    // Hits on the laid-out lines: on line index at an x from the text column (frame left
    // plus margin); the line holding a model offset (character index -1: computed) with the
    // x and run there, the line count when none does; under a point; at an offset or a
    // position; the nearest before or after a position; and on the line above or below a
    // position at an x (-1: the position's own). A hit that finds nothing has no fragment.
    // The segment steps and the line moves lay one more segment out past the edge.
    void hitInLine(ALineHit& out, const APoint& point, int32_t x, int32_t index);
    int32_t lineOfOffset(int32_t offset, int32_t* x, int32_t index, ADataRun** run);
    int32_t lineOfPosition(const ADocPosition& position, int32_t* x, ADataRun** run);
    virtual void hitAt(ALineHit& out, const APoint& point);
    virtual void hitAtOffset(ALineHit& out, int32_t offset, int32_t index);
    virtual void hitAtPosition(ALineHit& out, const ADocPosition& position);
    void previousSegmentHit(ALineHit& out, const ADocPosition& position);
    void nextSegmentHit(ALineHit& out, const ADocPosition& position);
    void hitOnLineAbove(ALineHit& out, const ADocPosition& position, int32_t x);
    void hitOnLineBelow(ALineHit& out, const ADocPosition& position, int32_t x);
    // A line's x origin from the text column.
    int32_t lineXOrigin(const ALine& line) const;

    // Scrolling by a scroll command (line, page, to an offset, start, end; 2000 moves by
    // value pixels); answers how far the text moved up, in pixels, when that is known.
    int32_t scroll(int16_t code, int32_t value);

    // The visible band in frame coordinates (0 at the frame top), the line at a y of it
    // (fromBelow: y is an exclusive bottom edge), and the text offset there, spread over
    // a line's height in proportion.
    int32_t visibleTop();
    int32_t visibleBottom();
    ALineRef lineAtY(int32_t y, int16_t fromBelow);
    ALineRef topLine() { return lineAtY(visibleTop(), 0); }
    ALineRef bottomLine() { return lineAtY(visibleBottom(), 1); }
    int32_t offsetAtY(int32_t y, int16_t fromBelow);

    // Scroll anchors: the start offset of the line at the frame top and the pixels of it
    // above the top. The largest is the last page's; scrolling moves between them.
    virtual ARange maxAnchor(ALineArray& lines);
    ARange computeMaxAnchor(ALineArray& lines, int32_t positionCount);
    // The last page's anchor as found for the model shown while none of its items was
    // selected, with what it depends on. A pane that shows the same rows again, in a new
    // model, hands it back: the new layout takes it instead of laying the last page out,
    // as long as the frame, the text's length, the width and the styles are the same.
    struct ALastPage
    {
        ARange anchor{0, 0};
        APoint size{-1, -1};
        int32_t length = -1;
        int32_t width = -1;
        const void* styles = nullptr;
        int32_t stylesChange = -1;
        // The page's lines as found and those above it laid out with them, measured up from
        // the page's bottom (tops and bottoms of zero or less): a frame of another height
        // they reach finds its last page among them.
        struct ALineSpan
        {
            int32_t top;
            int32_t bottom;
            int32_t startOffset;
        };
        std::vector<ALineSpan> lines;
        bool sameBasis(const ALastPage& other) const
        {
            return size == other.size && length == other.length && width == other.width &&
                   styles == other.styles && stylesChange == other.stylesChange;
        }
        // The same basis but for a frame as wide and of a height the lines reach.
        bool sameBasisButHeight(const ALastPage& other) const;
        // The anchor the last page laid out for a frame `height` high would have.
        ARange anchorFor(int32_t height, bool wholeFirstLine) const;
        // Only the lines from the first that starts at `position` or after.
        void keepLinesFrom(int32_t position);
    };
    ALastPage lastPageFound() const { return fLastPageFound; }
    void reuseLastPage(const ALastPage& page) { fLastPageGiven = page; }
    // The changes of the model since its count `before` left every row of the last page as
    // it was (a selection moved above it): the last page found at that count still holds.
    void lastPageKeptSince(int64_t before);
    // How many times the last page was laid out to find its anchor.
    int32_t lastPagesLaidOut() const { return fLastPagesFound; }
    // Fills the lines so that the line holding a model position stands at y; with reuse,
    // lines outside the band go; with adjust, a position inside a line taller than half the
    // frame scrolls into it. Answers how far lines already laid out moved down.
    virtual int32_t layoutFrom(ALineArray& lines, int32_t position, int32_t y, int16_t reuse, int16_t adjust);
    int32_t layoutFromAnchor(ALineArray& lines, const ARange& anchor, int16_t reuse, int16_t adjust,
                             int16_t clamp);
    // Takes the anchor back from the lines.
    void settleAnchor();
    // Lays the window out again from the item at the top (101: only the anchor moved).
    void layoutWindow(int32_t reason);
    // Lines whose segment the model dropped (a row restyled in place) broken again where
    // they stand, the lines under them moved by the change of height.
    void rebreakDroppedLines();
    // Aligns and justifies the lines laid out again, for a new width.
    void realignLines();
    ARange getScrollAnchor() const { return fAnchor; }
    int32_t getTopOffset();
    int32_t getTopItem();
    bool scroll(int16_t kind, int32_t amount, int16_t* pixelShift, int32_t* positionChange) override;
    virtual ARange anchorLinesUp(int32_t n);
    virtual ARange anchorLinesDown(int32_t n);
    virtual ARange anchorPageUp();
    virtual ARange anchorPageDown();
    // Where scrolling to a key brings the view.
    virtual ARange anchorAtOffset(int32_t key) { return ARange{key, 0}; }
    ARange anchorAtPixel(int32_t y);
    // The scroll bar in characters: the top line's length, the last page's anchor, the
    // position and the last page's length; -1 while the view scrolls the whole text.
    int32_t lineStep() override;
    int32_t scrollMax() override;
    int32_t scrollValue() override;
    int32_t pageStep() override;
    void scrolledRegion(ARegion& out) override;
    void scrollSeams(ARegion& out) override;
    int32_t topOffset();
    // The offsets shown in the frame: first shown to last shown.
    ARange visibleRange();
    // Brings a range into view by the reveal flags: at once when it is laid out and drawn,
    // else from its start at the next layout.
    void revealRange(const ARange& offsets, int16_t flags) override;
    void revealPositions(int32_t start, int32_t end, int16_t flags);
    void revealRect(const ARect& rect, int16_t flags);
    // What the frame shows: the lines at its top and bottom edges, the offsets there, the
    // model positions of the lines there, the laid-out offsets, and whether an offset or a
    // rectangle is in view along the axes asked.
    int32_t getFirstVisibleOffset();
    int32_t getLastVisibleOffset();
    int32_t getOffsetAtTop();
    int32_t getOffsetAtBottom();
    int32_t getLaidOutStart();
    int32_t getLaidOutEnd();
    int32_t getBottomItem();
    ARange getTopItemRange();
    ARange getBottomItemRange();
    bool isOffsetLaidOut(int32_t offset);
    bool isOffsetShown(int32_t offset, int16_t horizontally, int16_t vertically);
    bool isRectShown(const ARect& rect, int16_t horizontally, int16_t vertically);
    // Makes an offset the top of the view at the next layout; a name is a number or a
    // named target of the text.
    void scrollToOffset(int32_t offset) override;
    void scrollToName(const char* name);
    void scrollToAnchor(const char* name) override { scrollToName(name); }
    // The renderer's view of the same: the top position, the scroll anchor, the items
    // and the line keys at the top and the bottom.
    int32_t topPosition() override { return getTopOffset(); }
    void scrollPosition(ARange& out) override { out = getScrollAnchor(); }
    int32_t firstVisibleKey() override { return getTopItem(); }
    int32_t lastVisibleKey() override { return getBottomItem(); }
    void firstVisibleLineKeys(ARange& out) override { out = getTopItemRange(); }
    void lastVisibleLineKeys(ARange& out) override { out = getBottomItemRange(); }
    struct Bar
    {
        int32_t max = 0;
        int32_t page = 0;
        int32_t pos = 0;
    };
    Bar scrollBar();
    // How many segments were broken into lines since the renderer was made.
    int32_t laidOutSegments() const { return fSegmentsBroken; }
    // How many times a line's nested objects were brought where the line shows.
    int32_t placedLines() const { return fLinesPlaced; }
    // How many lines were drawn since the renderer was made.
    int32_t drawnLines() const { return fLinesDrawn; }

    // Clicks on links, note calls and internal links; the note menu of a context click.
    ACommand* activateHit(const ALineHit& hit) override;
    void followNoteCall(ADocModel* model, AFragment* fragment);
    ACommand* contextClick(const ALocatedPoint& point) override;
    virtual ACommand* noteMenuAt(const ALocatedPoint& point);
    virtual ACommand* showNoteMenu(ALineHit hit, int16_t onNote, int32_t position, int32_t noteId);
    virtual bool isLineList() const { return false; }

    // The reader's notes: marks added, deleted, opened and dragged through the handler.
    void addNoteAt(int32_t offset) override;
    void addNoteAtPosition(AAnnotationList* list, int32_t position);
    virtual void deleteNoteAt(int32_t position, int32_t id);
    virtual void editNoteAt(int32_t position, int32_t id);
    virtual void refreshNoteMark(int32_t position);
    virtual int32_t getNoteDropOffset(ADocPosition position);
    virtual void beginNoteDrag(const ALineHit& hit, int32_t value);
    virtual void showNoteDragCursor(int32_t value);
    virtual int16_t endNoteDrag(const ALineHit& hit);
    // A note mark's id: its link text in decimal; -1 without a fragment.
    static int32_t noteMarkId(AFragment* fragment);
    // The model position where a note at a document position is kept: a click's position
    // is where the text shows it, which moves when a part above it opens or closes.
    int32_t notePositionOf(const ADocPosition& position) const;
    // Tells the model that the whole segment at an offset changed, and redraws.
    void refreshSegmentOf(int32_t offset);

    // The style and colour numbers that text of style 0 takes instead (-1: its own), as
    // in the title cells of tables.
    int16_t fBaseStyle = -1;
    int16_t fBaseColor = -1;
    // Non-zero: a click on a note call also shows the note text that follows it.
    int16_t fFollowNoteCalls = 0;

    // The anchor of the last page, the width lines break to and the margin on each side.
    ARange fMaxAnchor{0, 0};
    int32_t fLayoutWidth = 300;
    int32_t fMargin = 5;
    // Height added to every line, and the least a line's ascent and descent take.
    int32_t fLineSpacing = 0;
    int32_t fMinLineHeight = 0;
    // The lines of the window, top to bottom; what scrolling uncovered to repaint.
    ALineArray fLines;
    ARegion fDamageRegion;
    // The bands of the last scroll's seams, where its lines stood before the move.
    ARegion fSeamRegion;
    ARange fAnchor{0, 0};
    // The text length after the last page's anchor: the scroll bar's page.
    int32_t fLastPageLength = 0;
    // The frame size and text length the last page's anchor was found for; set before a
    // redraw whose change leaves every row of the last page alone, so that the anchor is
    // kept rather than the last page laid out again.
    APoint fMaxAnchorSize{-1, -1};
    int32_t fMaxAnchorLength = -1;
    bool fLastPageUnchanged = false;
    ALastPage fLastPageFound, fLastPageGiven;
    // The last page's anchor as last found for this model, with the model's count of changes
    // and what else its rows' heights rest on then: a layout of the same rows on the same
    // basis (the window moved, or laid out again for the first paint) takes it rather than
    // laying the last page out again.
    struct AHeldLastPage
    {
        ALastPage page;
        int64_t changes = -1;
        uint16_t settings = 0;
        uint16_t unaligned = 0;
        int32_t lineSpacing = 0;
        int32_t minLineHeight = 0;
        int16_t baseStyle = -1;
        ARunLook look;
        const void* pictures = nullptr;
        bool sameBasis(const AHeldLastPage& other) const;
        bool sameBasisButHeight(const AHeldLastPage& other) const;
        // The same rows, settings and look, whatever the page.
        bool sameLayout(const AHeldLastPage& other) const;
    };
    AHeldLastPage fLastPageHeld;
    // The lines of the last page computeMaxAnchor found last; none when it found none.
    std::vector<ALastPage::ALineSpan> fFoundLastPageLines;
    // After the window was laid out from lines kept through a change of height: drops those
    // below the frame that a layout from scratch would not have made.
    void dropLinesBelowFrame();
    // What the last layout of the window changed, in the component, when it is known to be
    // less than the frame (rows broken again where they stand).
    bool fDamageKnown = false;
    ARect fDamage{0, 0, 0, 0};
    AHeldLastPage heldLastPage(const ALastPage& basis) const;
    int32_t fLastPagesFound = 0;
    int16_t fHasDrawn = 0;
    // The model position at the top; negative: minus the length of a range waiting to be
    // shown from the anchor, whose reveal flags are pending.
    int32_t fTopPosition = 0;
    int16_t fPendingReveal = 0;
    // Hits and offsets are looked up inside the nested objects of runs.
    int16_t fNestedHits = 0;
    int32_t fNoteDragOffset = 0;
    int32_t fNoteDragId = 0;
    ADocPosition fNoteDragPos;

protected:
    // Breaks a segment into lines inserted from the index on, stacked from the bottom
    // given, which ends as the last line's; answers the count of lines.
    virtual int32_t layoutSegment(ALineArray& lines, ASegment* segment, int32_t index, int32_t& bottom);
    // The same appended to the lines; answers the bottom of the last.
    int32_t appendLines(ALineArray& lines, ASegment* segment, int32_t top);
    // Vertical metrics, alignment and justification of a line whose runs are placed.
    virtual void finishLine(ALine& line, int32_t top, int32_t free);
    // Moves the old lines from the first on under a new batch ending at top, as long as the
    // limit is not reached (or always, without stop), block by block; answers the last moved
    // line's segment, top its bottom and index the first line not moved.
    virtual ASegment* shiftRemainingLines(ALineArray& lines, int32_t first, int32_t& top, int32_t& index,
                                          int32_t limit, bool stop);
    // The lookups on the laid-out lines, adding only the segments up to what they look for.
    int32_t bandIndexAtY(int32_t y);
    int32_t bandIndexOfOffset(int32_t offset);
    // The hit that finds nothing: no fragment, no run.
    void emptyHit(ALineHit& out, const APoint& point);
    // Moves the lines with the frame's left edge.
    void followFrameLeft();
    // Whether the frame's left edge moved since the lines were laid out (all of them move).
    bool frameLeftMoved(const ALineArray& lines) const;
    // Brings the nested objects of the lines just added where they show; all of the lines
    // when the left edge moved them too.
    void placeAddedLines(const ALineArray& lines, int32_t first, int32_t count, bool leftMoved);
    // The hit on a laid-out line at an x from its origin; none past the lines.
    void hitOnLineAt(ALineHit& out, int32_t index, int32_t x);
    int32_t frameHeight() const { return fFrame.bottom - fFrame.top; }
    // The lines are laid out, since the last change, for a frame of this size.
    bool laidOutForFrame() const;
    // Adds the band from top to bottom (frame coordinates) to what the layout changed, while
    // that is known to be less than the frame.
    void damageBand(int32_t top, int32_t bottom);
    // The style sheet's change count, -1 without one.
    int32_t stylesChange() const;
    // Whether the layout waits for its first layout or one after a change.
    bool fDirty = true;
    // Set while the first drawing finds its lines laid out already.
    bool fPreparedLaidOut = false;
    // The lines stand as the last layout made them: no notice of the model came since,
    // under this style sheet at this change count.
    bool fLinesCurrent = false;
    const AStyleSheet* fLinesStyles = nullptr;
    int32_t fLinesStylesChange = -1;
    // The marking of hits (colour, background and font styles) the lines took: a pane may
    // set another before its first drawing, which the lines laid out already do not show.
    int16_t fLinesMarking[3] = {-1, -1, -1};
    bool linesMarkedAs(const int16_t* marking) const;
    // The model's count of content changes the lines were laid out at; -1 unknown.
    int64_t fLinesContentChanges = -1;
    // The lines stand as the last layout made them, under the style sheet of now.
    bool linesCurrentForStyles() const;
    // And the model's content is as it was then (its rows may drop their segments without
    // a notice).
    bool linesMatchModel() const;
    // The lines that break a page (its lines [first, end)) and the y its top shows.
    size_t fPageFirst = 0;
    size_t fPageEnd = 0;
    int32_t fPageTop = 0;

private:
    // The top line's index: the first whose bottom passes the frame top.
    int32_t topLineIndex() const;
    void ensureLaidOut();
    // The segment after a line's, while it is still the model's.
    ASegment* segmentAfter(ASegment* segment);
    // Appends the segments after the last line while the bottom is above the space.
    void appendFollowing(ALineArray& lines, ASegment* segment, int32_t bottom, int32_t space);
    ARange clampAnchor(const ARange& anchor) const;
    // Where the lines are in view.
    ARect shownBounds();
    void pushBar();
    void noteScrollSeams(int16_t shift);
    bool anchorLineKept() const;
    // The lookups on the lines as they are.
    int32_t lineIndexAtYLaidOut(int32_t y) const;
    int32_t lineIndexOfOffsetLaidOut(int32_t offset) const;
    // The lines that meet an area of the component, moved down by shiftY.
    void drawLines(int32_t shiftY, const ARect& area);
    // Where the selection does not show as a background, its outline.
    void frameSelection(AGraphicContext& context, int32_t shiftY);

    int32_t fSegmentsBroken = 0;
    int32_t fLinesPlaced = 0;
    int32_t fLinesDrawn = 0;
    // The frame left plus margin the lines stand at.
    int32_t fLinesLeft = 0;
    APoint fLaidOutSize;
    // The printed page's break.
    ARange fPageBreak{0, 0};
    int32_t fDrawShift = 0;
};

// The text object of the line layout family: a laid-out text the reader selects in. The
// selection is the model's, so that every view of one model shows the same; the text
// object keeps what the caret and the gestures need. Hits and offsets are looked up
// inside the nested objects of runs (tables).
class ATextList : public ALineLayout
{
public:
    explicit ATextList(ADisplayComponent* component);
    ATextList(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing);
    // A copy for another frame and scale: it shares the model; its own state starts at zero.
    ATextList(const ATextList& source, const ARect& frame, int32_t device, int32_t logical,
              ARenderer* enclosing);
    ~ATextList() override;
    ARenderer* clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing) override;
    void reset() override;

    // A click at a point of the component, extending the selection with extend (the shift
    // key), as a press without a drag does.
    void clickAt(const APoint& point, bool extend);
    int32_t caretOffset() const { return fCaret; }
    ARect caretRect() const { return fCaretRect; }
    bool canSelectAll() const { return fModel != nullptr; }
    // The code of a hit of that kind on a fragment: with the click flag 0x1 text is
    // selectable (code 2), and a link marked 0x8000 reads as text unless links take
    // precedence (flag 0x10) or the hit is on an object (kind 0x8).
    int16_t hitPlace(AFragment* fragment, int16_t kind) override;
    // Selects the model's whole text; handled with or without a model.
    ACommand* selectAll() override;
    // The area of the model's selection on the laid-out lines.
    ARegion selectionRegion() override;
    // Makes start and end the model's selection and redraws only what changed: at once
    // with redrawNow, else at the next paint. The same offsets change nothing.
    void changeSelection(const ADocPosition& start, const ADocPosition& end, int16_t redrawNow);
    // The same for two character indexes of a segment.
    void selectInSegment(ASegment* segment, const ARange& indexes, int16_t redrawNow);
    // The area a selection change from old to new offsets repaints: what was added to or
    // taken from either end, or both ranges when they are apart.
    ARegion selectionChangeRegion(const ARange& before, const ARange& after);
    // The selection between a moving end and an anchor, in text order, redrawn at once.
    void selectFromAnchor(const ADocPosition& moving, const ADocPosition& anchor);
    // A click on a hit with a key state (shift 0x4 extends the selection): applied to the
    // selection; answers the anchor a drag that follows keeps.
    ADocPosition positionForClick(const ALineHit& hit, int16_t keyState);
    // A drag: the selection from the anchor to the hit (none without a fragment); its end:
    // the goal x of the arrow keys and the client told of the selection.
    void dragSelectTo(const ALineHit& hit, const ADocPosition& anchor);
    void finishDragSelect(const ALineHit& hit, const ADocPosition& anchor);
    // The caret of a position: a pixel wide, as high as its line, ending at the position's
    // x; empty when the position is not laid out.
    ARect caretRectAt(const ADocPosition& position);
    // The caret follows a collapsed selection; the old one is taken away first. The view
    // that shows the text blinks it through the renderer while it is the target.
    void updateCaret() override;
    void drawSelection(int16_t on) override;

    // Notes placed by the note mode at the last click, whole paragraphs refreshed, and
    // the tips of note marks.
    int32_t getNoteDropOffset(ADocPosition position) override;
    void addNoteAt(int32_t offset) override;
    void refreshNoteMark(int32_t offset) override;
    AHelpInfo helpAt(const APoint& point) override;

    // The mouse and the keys: drag and word selection, press feedback on links and
    // words, Return on the selection, the selection menu, and the arrows.
    int16_t hitCode(AFragment* fragment, ADataRun* run, int32_t index) override;
    void trackBegin(AHitTracker& tracker) override;
    void trackMove(AHitTracker& tracker) override;
    ACommand* trackEnd(AHitTracker& tracker) override;
    void trackEnter(AHitTracker& tracker) override;
    void trackFeedback(AHitTracker& tracker, bool on) override;
    void trackLeave(AHitTracker& tracker, bool inside) override;
    ACommand* activateHit(const ALineHit& hit) override;
    ACommand* activateSelection() override;
    ACommand* contextClick(const ALocatedPoint& point) override;
    ACommand* handleArrowKey(int16_t key, int16_t modifiers) override;
    int16_t selectWordAt(const ALineHit& hit);
    // The owner's text-selection switch: on, a drag from a link or a word selects text
    // while a press and release without a drag still clicks it; off, only a drag from plain
    // text selects.
    bool allowsTextSelection() const;
    // The caret in the component; 1 when the moving end of the selection is its start; the
    // x (component coordinates) that the up and down arrows keep.
    ARect fCaretRect;
    int16_t fSelectionBackward = 0;
    int32_t fGoalX = 0;

protected:
    // Draws the caret, or takes it away again.
    void invertCaret(int16_t on) override;
    // The hit a drag has got to: when the pointer is outside the text, the end of what is
    // shown below or right of the press, its start above or left of it.
    ALineHit dragHit(const AHitTracker& tracker);

private:
    int32_t fCaret = 0;
};
