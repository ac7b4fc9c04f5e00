// The renderer: shows one document model in a display component with a style sheet,
// listens to the model, turns texts into models in one call, tracks clicks on links and
// keeps the current hit that panes read; and the render item that lays out a printed page
// of a renderer's text between a header and a footer.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/core/bgeom.h"
#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "document/lines/gfrag.h"
#include "document/model/gmodel.h"
#include "framework/commands/fnotify.h"
#include "framework/drawing/fregion.h"
#include "platform/win32/windef.h"

class ADisplayComponent;
struct AKeyEvent;
class ACommandItem;
class ACommand;
class AComponent;
class AStyleSheet;
class APictureResolver;
class ADataRun;
class ADataFileSpec;
class ARenderer;
class ALongSettings;
struct AExportContext;
class ALineSource;
class AAnnotationList;
class ANoteHandler;
class AIncludeSource;
class AFragMaker;
class AHitNavigator;
struct ALocatedPoint;

class APopupMenu;
class APictureObject;
class AScroller;
class AList;
struct AHelpInfo;
class AHelpProvider;

// Fills and runs the pop-up menu of a secondary click inside a list's text selection.
class ASelectionHandler
{
public:
    virtual ~ASelectionHandler() = default;
    virtual void showSelectionMenu(APopupMenu*, const char*) {}
};

// Where a point falls in a renderer.
class ALineHit
{
public:
    ALineHit() = default;
    ALineHit(ARenderer* renderer, const APoint& point, AFragment* fragment, int32_t index, ADataRun* run,
             const APoint& second);
    ALineHit(const ALineHit& other);
    ALineHit& operator=(const ALineHit& other);
    virtual ~ALineHit();

    int16_t kind() const;
    ADocPosition docPosition() const;
    int32_t segmentStart() const;

    APoint fPoint;
    APoint fSecond;
    ARenderer* fRenderer = nullptr;
    AFragment* fFragment = nullptr;
    ADataRun* fRun = nullptr;
    int32_t fIndex = 0;
    int16_t fCode = 0;
    int16_t fPlace = 0;
    int16_t fClick = 1;

private:
    void hold();
    void drop();
};

// Follows one press: the hit under the button, the area where a release is a click.
class AHitTracker
{
public:
    AHitTracker(ADisplayComponent* component, const ALocatedPoint& event, ARenderer* renderer,
                const ALineHit& start);
    virtual ~AHitTracker();
    AHitTracker(const AHitTracker&) = delete;
    AHitTracker& operator=(const AHitTracker&) = delete;

    void setFragment(AFragment* fragment);
    // The tracking steps the view runs: press, moves and release at a point.
    void begin();
    void moveTo(const APoint& point);
    ACommand* end(const APoint& point);
    bool insideHotRegion() const;

    ADisplayComponent* fComponent;
    APoint fMouse;
    int16_t fPressModifiers = 0;
    bool fMoved = false;
    // A press on a link or a word that a drag turned into a text selection.
    bool fSelecting = false;
    ALineHit fStartHit;
    ARegion fHotRegion;
    APoint fHotOrigin;
    ADocPosition fPositions[3];
    AFragment* fFragment = nullptr;
    ARenderer* fRenderer;
};

// Where a block cache's blocks come from: for a renderer and a text position, the range of
// the block holding it; prepared for a renderer in a mode (1 a copy for the screen, 2 a copy
// at device scale, 3 a renderer nested in another).
// Gives the help record (the tip) for a hit on a renderer's text; a pane installs it.
class AHelpProvider : public ARefCounted
{
public:
    virtual AHelpInfo helpFor(ARenderer* renderer, const ALineHit& hit) = 0;
};

class ABlockSource : public ARefCounted
{
public:
    virtual void prepare(ARenderer* renderer, int16_t mode) = 0;
    virtual ARange blockAt(ARenderer* renderer, int32_t position) = 0;
};

// A renderer's cache over a shared block source: the source is asked again only for a
// position outside the last block or after the style sheet changed.
class ABlockCache
{
public:
    ABlockCache(ARenderer* owner, ABlockSource* source);
    ~ABlockCache();
    ABlockCache(const ABlockCache&) = delete;
    ABlockCache& operator=(const ABlockCache&) = delete;

    void prepare(int16_t mode);
    ARange lookup(int32_t position);
    ABlockSource* source() const { return fSource; }

private:
    ARenderer* fOwner;
    ABlockSource* fSource;
    ARange fLast{0, 0};
    bool fFetched = false;
    int32_t fStamp = 0;
};

// Chooses the cell of a picture to draw for a fragment; -1 for none.
class APictureCellChooser
{
public:
    virtual ~APictureCellChooser() = default;
    virtual int16_t cellFor(AFragment* fragment) = 0;
};

// An object drawn over a renderer's lines (a pane's marks); while one is set the
// selection colours are used.
class ARenderOverlay
{
public:
    virtual ~ARenderOverlay() = default;
};

// How data runs show: the colours and styles of selected fragments and of the ellipsis
// (style -1: none; without an ellipsis font style nothing is cut with an ellipsis), tab
// stops in percent of the width, and how pictures are fitted, drawn and chosen.
struct ARunLook
{
    uint32_t fSelectedTextColor = 0xFD000000;
    uint32_t fPressedTextColor = 0xFE000000;
    int16_t fSelectedColorStyle = -1;
    int16_t fSelectedBackStyle = -1;
    int16_t fSelectedFontStyle = -1;
    int16_t fEllipsisColorStyle = -1;
    int16_t fEllipsisFontStyle = -1;
    int16_t fPercentTabs = 0;
    int16_t fFitPictures = 0;
    int16_t fPictureMode = 0;
    APictureCellChooser* fCellChooser = nullptr; // not owned
    bool operator==(const ARunLook&) const = default;
};

class ARenderer : public AListener, public ARefCounted, public ARunLook
{
public:
    enum : uint16_t {
        kReady = 0x1,
        kDrawn = 0x2,
        kActive = 0x4,
        kSelectionWanted = 0x8,
        kSelectionDrawn = 0x10,
        kViewScrolling = 0x20
    };
    enum : uint16_t { kTracking = 0x8000, kRunAtOnce = 0x40 };
    // The menus' copy command.
    enum : int16_t { kCopySelectionCommand = 30 };

    ARenderer(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing);
    ARenderer(const ARenderer& source, const ARect& frame, int32_t deviceResolution,
              int32_t logicalResolution, ARenderer* enclosing);
    ~ARenderer() override;
    ARenderer& operator=(const ARenderer&) = delete;

    // The listener part: the model's notifications.
    void update(ANotifier* notifier, int32_t code, intptr_t origin) override
    {
        modelChanged(notifier, code, origin);
    }
    void modelChanged(ANotifier* notifier, int32_t code, intptr_t origin);

    virtual void relayout(int32_t code) = 0;
    virtual ARenderer* clone(const ARect& frame, int32_t deviceResolution, int32_t logicalResolution,
                             ARenderer* enclosing) = 0;
    virtual void paint(const ARect& rect) = 0;
    virtual ALineHit hitTest(const APoint& point) = 0;
    // A new note at the segment holding a position, and an outline change at one: line
    // layouts answer.
    virtual void addNoteAt(int32_t) {}
    virtual void changeOutline(int32_t, int32_t) {}
    virtual bool hasLines() const { return false; }
    virtual void setModel(ADocModel* model);
    virtual ASegment* nextSegment(ASegment* segment);
    virtual ASegment* segmentAt(int32_t key, bool containing);
    virtual void prepare();
    virtual AHitTracker* trackClick(const ALocatedPoint& event);
    virtual void activeChanged(bool active);
    // The selection highlight (a text list's caret where nothing is selected): hidden or
    // shown only when it is not so yet; a toggle turns it while it is wanted, and
    // drawSelection draws each turn.
    virtual void hideSelection();
    virtual void showSelection();
    virtual void toggleSelection();
    virtual void drawSelection(int16_t) {}
    virtual ACommand* handleArrowKey(int16_t key, int16_t modifiers);
    // The area the selection covers, and the area of a range; empty here.
    virtual ARegion selectionRegion() { return ARegion(); }
    virtual ARegion rangeRegion(const ADocPosition&, const ADocPosition&, int16_t) { return ARegion(); }
    virtual ACommand* activateHit(const ALineHit& hit);
    virtual ACommand* activateSelection();
    virtual ACommand* mouseMoved(const ALocatedPoint& event);
    // The view tells of the mouse entering and leaving it; nothing here.
    virtual void mouseEntered() {}
    virtual void mouseLeft() {}
    virtual ACommand* mouseClicked(const APoint& point, int16_t argument);
    // The view's events of the second kind: passed through here.
    virtual ACommand* handleEvent2(AKeyEvent& event);
    // A secondary click: not handled here.
    virtual ACommand* contextClick(const ALocatedPoint& point);
    virtual ACommand* keyDown(int16_t keyCode, int16_t modifiers, int16_t repeat);
    virtual void trackBegin(AHitTracker& tracker);
    virtual void trackMove(AHitTracker& tracker);
    virtual void trackAfterMove(AHitTracker&) {}
    virtual ACommand* trackEnd(AHitTracker& tracker);
    virtual void trackEnter(AHitTracker& tracker) { trackFeedback(tracker, true); }
    virtual void trackFeedback(AHitTracker&, bool) {}
    virtual void trackLeave(AHitTracker& tracker, bool) { trackFeedback(tracker, false); }
    // The help provider's record for the hit at a point; empty without a provider.
    virtual AHelpInfo helpAt(const APoint& point);
    virtual void frameMoved() {}
    virtual bool hasSelection(bool whole);
    // One selected item or several; select all changes nothing here.
    virtual bool allowsMultipleSelection() const { return false; }
    virtual ACommand* selectAll();
    // The menus' text-selection commands: 30 copies the selection (the whole text when
    // whole is set) to the clipboard in each format the renderer gives. Answers 1 when the
    // command was carried out, 0 when the renderer has nothing to do for it.
    virtual int16_t selectionCommand(int16_t command, int16_t whole);
    // Appends those commands' entries to a context menu, greyed without a selection.
    virtual void addSelectionItems(APopupMenu* menu);
    virtual int32_t pageCount(int16_t) { return 0; }
    virtual int32_t pageQuery(const ARect&, int16_t) { return 0; }
    virtual void paintPage(const ARect&, int32_t, int16_t, int16_t, int16_t) {}
    virtual void layoutRange(ARange& out, const ARange& range, int32_t) { out = range; }
    virtual bool hasPage(int32_t, int16_t) { return false; }
    // Printing one page after the other: whether a page remains (of the selection only),
    // the orientation the next page asks for (0 none, 1 portrait, 2 landscape), and
    // laying out (and drawing) the page that follows the previous one.
    virtual bool hasMorePages(int16_t) { return false; }
    virtual uint8_t nextPageOrientation(int16_t, int16_t) { return 0; }
    virtual void setPage(const ARect&, int16_t, int16_t, int16_t, int16_t) {}
    // Moves through the highlighted hits of the text: 0 first, 1 next, 2 previous, 3
    // last. The highlighting answers them through the model's hit navigator; without one
    // there is no hit.
    virtual bool hasHit(int16_t) { return false; }
    virtual void gotoHit(int16_t) {}
    virtual int16_t hitCode(AFragment* fragment, ADataRun* run, int32_t index);
    virtual int16_t hitPlace(AFragment*, int16_t) { return 4; }
    virtual int32_t cursorKind(const ALineHit& hit);
    // Half the side of the square a press on no run still hits; only hotspots keep it.
    virtual void setHitMargin(int32_t) {}
    virtual int32_t layoutWidth() { return fFrame.right - fFrame.left; }
    // The horizontal margin of the lines and the width they break to: line layouts keep
    // them, other renderers have none.
    virtual int32_t layoutMargin() { return 0; }
    virtual void setLayoutMargin(int32_t) {}
    virtual void setLayoutWidth(int32_t) {}
    // Where the text stands in the view: the model position at the top, the scroll
    // position (position, pixels) down and across, the source keys of the items at the
    // top and bottom and the key ranges of the lines there. Line layouts answer; here
    // there is no scrolled text.
    virtual int32_t topPosition() { return 0; }
    // Here the scroll view's pixels, (0, 0) without one.
    virtual void scrollPosition(ARange& out);
    virtual void horizontalScrollPosition(ARange& out);
    virtual int32_t firstVisibleKey() { return 0; }
    virtual int32_t lastVisibleKey() { return 0; }
    virtual void firstVisibleLineKeys(ARange& out)
    {
        const int32_t key = firstVisibleKey();
        out = ARange{key, key};
    }
    virtual void lastVisibleLineKeys(ARange& out)
    {
        const int32_t key = lastVisibleKey();
        out = ARange{key, key};
    }
    // Scrolls an offset to the top, or the place a text names: digits an offset, other
    // text a named fragment.
    virtual void scrollToOffset(int32_t) {}
    virtual void scrollToAnchor(const char*) {}
    virtual int32_t contentWidth() { return 0; }
    virtual int32_t contentHeight() { return 0; }
    virtual void copyAttributes(ARenderer* other);
    virtual void fitToComponent();
    virtual void revealRange(const ARange&, int16_t) {}
    void revealOffset(int32_t offset, int16_t flags) { revealRange(ARange{offset, offset + 1}, flags); }
    // The scroll metrics of the view's bars, horizontal first in each pair; -1: not
    // answered, the view scrolls by pixels.
    virtual int32_t horizontalLineStep() { return -1; }
    virtual int32_t lineStep() { return -1; }
    virtual int32_t horizontalScrollMax() { return -1; }
    virtual int32_t scrollMax() { return -1; }
    virtual int32_t horizontalScrollValue() { return -1; }
    virtual int32_t scrollValue() { return -1; }
    virtual int32_t horizontalPageStep() { return -1; }
    virtual int32_t pageStep() { return -1; }
    // Scrolls by a kind and an amount; shift gets the pixels the content moved, change
    // the change of the scroll value. False: not handled.
    virtual bool scroll(int16_t, int32_t, int16_t*, int32_t*) { return false; }
    virtual bool scrollHorizontal(int16_t, int32_t, int16_t*, int32_t*) { return false; }
    // The area a scroll uncovered that still waits to be repainted.
    virtual void scrolledRegion(ARegion& out) { out = ARegion(); }
    // The bands the last scroll changed around its seams, for a view that moved the pixels.
    virtual void scrollSeams(ARegion& out) { out = ARegion(); }
    // The plain text (clipboard format 1) or rich text of the selection, or of the whole
    // text, in a new movable block; 0 for other formats or without a model.
    virtual HGLOBAL copyData(uint32_t format, bool whole);
    // The formats copyData offers: rich text only while rich copy is on, then plain text.
    virtual void listFormats(AList& formats);
    // What an export of the renderer's model is given: its model, style sheet, picture
    // resolver, view, tab unit and default text style.
    virtual void fillRenderState(AExportContext& out);
    virtual int32_t firstSelectedItem();
    // Where the model's selection starts: the start of its first range, -1 without one.
    int32_t selectedPosition() { return firstSelectedItem(); }
    virtual int32_t selectOnly(int32_t item);
    // Selects line first + offset alone and scrolls line first to the top (a first line
    // before the start shows the start); here only the selection.
    virtual void showLines(int32_t first, int32_t offset);
    virtual int32_t selectAt(int32_t key, int32_t step);
    // Reveals the text at an offset (opening what hides it) and brings it into view; with
    // flag 0x100 its item also becomes the only selected one. selectOffset answers whether
    // there was an offset to go to.
    bool selectOffset(int32_t offset, std::vector<int32_t>* revealed);
    void select(int32_t offset, int16_t flags, std::vector<int32_t>* revealed);
    virtual void clearOwnHit();
    virtual void invalidate();

    // Model setting: a text source, a paragraph parser, a fragment parser and a model.
    // With an include source the include tags of the text are expanded.
    void setModelFromText(const char* text, AStyleSheet* sheet, AIncludeSource* includes = nullptr);
    void setModelFromStream(const ADataFileSpec& spec, AStyleSheet* sheet,
                            AIncludeSource* includes = nullptr);
    // Rows of "text#target": a text of lines, or a source of numbered lines.
    void setModelFromLineText(const char* text, AStyleSheet* sheet);
    void setOutlineModelFromStream(const ADataFileSpec& spec, AStyleSheet* sheet,
                                   AIncludeSource* includes = nullptr);
    void setModelFromParser(ALineSource* source, AStyleSheet* sheet);
    // Tables of the model's text are laid out by a table-fragment maker for the cell marker
    // ('*' in lists, '#' in articles and page headers); a model must be set first.
    void setFragmentMaker(char marker);

    void setStyleSheet(AStyleSheet* sheet);
    // Pictures drawn behind rows: the selected ones and the others (each may be null); the
    // renderer takes its own reference. Copies share the first, not the second.
    void setBackground(APictureObject* picture);
    void setRowPicture(APictureObject* picture);
    void setPictureResolver(APictureResolver* resolver);
    void setHelpProvider(AHelpProvider* provider);
    AHelpProvider* helpProvider() const { return fHelpProvider; }
    // The scroller of the view that shows the renderer; false forgets it.
    void findScrollView(bool find);
    AScroller* scrollView() const { return fScrollView; }
    // A scroller given by the pane, for a renderer its view does not lead to.
    void setScroller(AScroller* scroller) { fScrollView = scroller; }
    void setFrame(const ARect& frame, bool redrawNow);
    void setSize(const APoint& size, bool redrawNow);
    void redraw(int32_t code, bool updateScroll);
    void setActive(bool active);
    void setViewScrolling(bool on);
    void layout();
    int32_t lineLeft() const { return fEnclosing ? 0 : fLineLeft; }
    // Whether selected text is drawn in a colour of its own: only while the top renderer
    // is active, always draws its selection, or carries an overlay.
    bool marksSelectedText() const;
    ARenderer* makeCopy(const ARect& frame, bool atDeviceScale, ARenderer* enclosing);
    ARenderer* outermost();
    // A nested renderer takes the look of the one it lies in.
    void inheritFromEnclosing();
    // A cache over the source of another renderer's block cache (null: none), prepared in
    // the mode; the line layout looks up the block of each segment it lays out.
    void setBlockCache(ABlockCache* cache, int16_t mode);
    ABlockCache* blockCache() const { return fBlockCache; }
    void blockLookup(int32_t position);
    // Reveals the text at an offset (opening what hides it) and answers the range of the
    // fragment run there.
    ARange selectAtOffset(int32_t offset, int16_t flags, std::vector<int32_t>* revealed);
    // The same for a pair of positions, answered as they are.
    ARange selectAtPositions(const ARange& positions, int16_t flags, std::vector<int32_t>* revealed);
    // A hit's word run at a key of the model, or a key range: opened when hidden, brought
    // into view by the flags, and answered in the model's positions; (0, 0) without a model
    // or for key -1.
    ARange showHitAt(int32_t key, int16_t flags);
    ARange showPositions(const ARange& keys, int16_t flags);
    // Closes again what a reveal opened; true when something changed.
    bool applySelection(std::vector<int32_t>* revealed);
    void postChange(int32_t code);
    // Switches the caret on and shows it when wanted and the view shows a caret at all;
    // otherwise hides it and switches it off.
    void updateSelectionShown(int16_t wanted);
    // Takes a drawn caret away before what it stands over changes.
    void hideSelectionIfShown();

    // The current hit, its texts, and cursors by hit kind.
    void setCurrentHit(const ALineHit& hit, bool notify);
    void clearCurrentHit(ARenderer* renderer);
    void notifyHit(int32_t code, bool runNow);
    int16_t hitKind();
    AString hitLink();
    AString hitExtentText();
    int32_t hitSegmentStart();
    // The line (its segment's start) of the current hit; -1 without a model or a hit.
    int32_t hitLine();
    AString hitText();
    AString hitOrSelectionText();
    int16_t defaultCursor(int32_t kind);
    int16_t cursorFor(int32_t kind);
    void setCursorFor(int32_t kind, int16_t id, int16_t alternative);

    // The hit navigators, deleted with the renderer: the query highlighter a search pane
    // sets, and the model's own, made while the model has a highlight set.
    void setHighlighter(AHitNavigator* navigator);
    void setHitNavigator(AHitNavigator* navigator);
    AHitNavigator* highlighter() const { return fHighlighter; }
    AHitNavigator* hitNavigator() const { return fHitNavigator; }

    ADocModel* model() const { return fModel; }
    AStyleSheet* styleSheet() const { return fStyleSheet; }
    uint16_t state() const { return fState; }

    int16_t fRichCopy = 0;
    int32_t fLineLeft = 0;
    ALineHit* fCurrentHit = nullptr;
    std::map<uint32_t, int16_t> fCursors;
    ATextStyle fTextStyle;
    ARect fFrame;
    ARenderer* fEnclosing = nullptr;
    ADocModel* fModel = nullptr;
    ADisplayComponent* fComponent;
    AScroller* fScrollView = nullptr; // not owned
    ACommandItem* fCommandItem = nullptr;
    AStyleSheet* fStyleSheet = nullptr;
    APictureResolver* fPictureResolver = nullptr;
    AHelpProvider* fHelpProvider = nullptr;
    uint32_t fColors[4] = {0xFD000000, 0xFE000000, 0xFD000000, 0xFF000000};
    int32_t fMinAscent = 0;
    int32_t fMinDescent = 0;
    uint16_t fTrackFlags = 2;
    uint16_t fSettings = 0;
    uint16_t fState = 0;
    int16_t fLayoutValues[5] = {-1, -1, -1, -1, -1};
    int16_t fExportMode = 0;
    int16_t fRunMode = 0;
    int16_t fStyleSet = 0;
    int16_t fNoteMode = 0;
    ANoteHandler* fNoteHandler = nullptr; // the pane's
    ABlockCache* fBlockCache = nullptr;   // owned
    APictureObject* fBackground = nullptr;
    APictureObject* fRowPicture = nullptr;
    ASelectionHandler* fSelectionMenuHandler = nullptr; // the pane's; not copied
    AHitNavigator* fHighlighter = nullptr;
    AHitNavigator* fHitNavigator = nullptr;
    ARenderOverlay* fOverlay = nullptr; // not owned

    // The marking of hits the panes set in the layout values, for the runs to draw with.
    void takeHitMarking();

private:
    void makeModelNavigator();
    void navigatorsModelSet();
    void navigatorsUpdate(int32_t code);
};

// One printed or exported page: a header, a footer and between them the body, a copy of
// the view's renderer made for the page.
class ARenderItem
{
public:
    ARenderItem() = default;
    virtual ~ARenderItem();
    ARenderItem(const ARenderItem&) = delete;
    ARenderItem& operator=(const ARenderItem&) = delete;

    void setRenderer(ARenderer* renderer);
    void setFooterRenderer(ARenderer* renderer);
    // A header made of a text list over the text in the parent component, its tables made
    // by the maker when one is given (a maker given with no other holder is not kept).
    void setText(const char* text, ADisplayComponent* parent, AStyleSheet* sheet, AFragMaker* maker);
    void setView(ARenderer* renderer);
    void setUserValue(int32_t value) { fUserValue = value; }
    // The print choices the layout reads; not owned.
    void setSettings(ALongSettings* settings) { fSettings = settings; }
    virtual ALongSettings* getSettings() { return fSettings; }
    ARect bodyRect() const;

    virtual void placeHeader(const ARect& rect);
    virtual void placeFooter(const ARect& rect);
    virtual void layoutPage(const ARect& rect);
    virtual void releaseBody();
    virtual int32_t queryPage(const ARect& rect, ARenderer* renderer);
    virtual void drawPage(const ARect& rect, int32_t page, int16_t paint);
    virtual int32_t pageCount();
    virtual bool prepareBody(int16_t flag, ARenderer* renderer);
    virtual void fitTop(ARect& out, const ARect& rect, ARenderer* renderer);
    virtual void paintHeader();
    virtual void fitBottom(ARect& out, const ARect& rect, ARenderer* renderer);
    virtual ARenderer* cloneRenderer(ARenderer* renderer);
    virtual int32_t userValue() const { return fUserValue; }
    virtual bool hasPage(int32_t page);

    // The printing protocol of a renderer view: the body is printed one page after the
    // other (pages counted from 0), each page asking for its orientation first.
    virtual AComponent* printObject(AComponent*) { return fPrintObject; }
    virtual int16_t canPrint(int16_t kind, ARenderer* renderer);
    virtual int16_t paginate(const ARect& page, ARenderer* renderer);
    virtual bool hasMorePages();
    virtual void beginPrint(const ARect& page);
    virtual void endPrint();
    virtual void abortPrint();
    virtual int16_t pageOrientation(int16_t page);
    virtual void printPage(const ARect& page, int16_t number, int16_t draw);
    void setPrintObject(AComponent* object) { fPrintObject = object; }

    ARenderer* fHeader = nullptr;
    ARenderer* fFooter = nullptr;
    ARect fFrame;
    ARect fBounds;
    ARenderer* fBody = nullptr;
    int16_t fPageValue = 0;
    int16_t fLastPage = -1;
    int32_t fUserValue = 0;
    ARect fMargins;

private:
    void storeCopy(ARenderer*& slot, ARenderer* given, bool body, int32_t line);
    // Lays the page's header and footer out again when needed and paints them.
    void drawFrame(const ARect& rect, int16_t paint);
    AComponent* fPrintObject = nullptr;
    ALongSettings* fSettings = nullptr;

public:
    // Layouts done, for callers that check that an unchanged page is not laid out again.
    int32_t fLayoutCount = 0;
};
