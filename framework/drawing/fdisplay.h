// The visible component: a frame in its display parent's coordinates, the offset of its
// local coordinates in the native window that shows it, an optional rule-based frame,
// and a word of display flags (visibility, enabling, opacity, clipping, offscreen
// drawing, activity). Every window, pane, dialog, control and view derives from it.
#pragma once

#include <cstdint>

#include "base/core/bgeom.h"
#include "base/strings/bstring.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fcompo.h"
#include "framework/components/fresize.h"
#include "framework/drawing/fregion.h"
#include "framework/windows/wxwins.h"

class AGraphicContext;
class ADisplayEnv;
class AResizeContext;
class AResizeRecord;
class AWindow;
class APrinter;
class APrinterSettings;
class APrintProfile;
class ATracker;
class AOffscreenRoot;
struct APrintRange;

class ADisplayComponent : public AComponent
{
    VQ_DECLARE_CLASS(ADisplayComponent)
public:
    enum : uint16_t {
        kShown = 0x0001,
        kVisible = 0x0002,
        kTransparent = 0x0004,
        kRedrawFromAncestor = 0x0008,
        kOffscreenDrawn = 0x0010,
        kOffscreenExcluded = 0x0020,
        kEnableWanted = 0x0040,
        kEnabled = 0x0080,
        kFramePlaced = 0x0100,
        kChildrenPlaced = 0x0200,
        kOpaque = 0x0400,
        kClipToParent = 0x0800,
        kOffscreenRoot = 0x1000,
        kMouseTransparent = 0x2000,
        // Redraws only invalidate: the window paints them at its next update.
        kDeferredDrawing = 0x4000,
        kActive = 0x8000,
    };

    ADisplayComponent();
    ADisplayComponent(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~ADisplayComponent() override;

    // --- overrides of AComponent ---
    void readFrom(ATemplateStream& stream) override;
    bool canBeTarget() override;
    void setActive(bool active) override;
    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    HWND getOwnHwnd() override;
    // Shown and effectively enabled.
    bool canTakeFocus() override;

    // --- operations added by ADisplayComponent, in table order ---
    virtual void setTransparent(bool transparent);
    virtual void setRedrawFromAncestor(bool on);
    // On: every redraw of the component waits for the window's next update instead of
    // drawing at once.
    virtual void setDeferredDrawing(bool on);
    virtual bool becameActive();
    virtual ARect getVisibleFrame();
    virtual ARegion getFrameRegion();
    virtual APoint getOrigin();
    virtual APoint getContentSize();
    virtual void setContentSize(const APoint& size);
    virtual ARect getContainerBounds();
    virtual bool frameChanged(const ARect& newFrame);
    virtual bool drawRegion(ARegion& region);
    virtual int32_t dispatchMouseWheel(ALocatedPoint& event, AWheelEvent& wheel);
    virtual ACommand* handleMouseDown(ALocatedPoint& event);
    virtual ACommand* handleRightMouseDown(ALocatedPoint& event);
    virtual ACommand* handleMouseClicks(ALocatedPoint& event, int16_t count);
    virtual ACommand* handleMouseMove(ALocatedPoint& event);
    virtual ACommand* handleMouseUp(ALocatedPoint& event);
    virtual ACommand* handleMouseWheel(ALocatedPoint& event, AWheelEvent& wheel);
    virtual int16_t acceptsEvents();
    virtual void showNative();
    virtual void hideNative();
    virtual void setNativeVisible(bool show);
    virtual bool sizeChanged(const APoint& size);
    // The screen's mode changed (the argument is its new colour depth); answers 0 here.
    virtual int32_t displayChanged(int32_t) { return 0; }
    virtual bool draw(const ARect& rect);
    virtual void eraseBackground(const ARect& rect);
    virtual void drawBorder(ADisplayComponent* parent, const ARect& visibleFrame, const ARect& update);
    // The part of the visible frame that the component paints by its own means; the parent
    // paints the rest as its border ring. A control whose native window sits inset in its
    // frame leaves the margin to the parent.
    virtual ARect getBodyFrame() { return fFrame; }
    virtual ACommand* doRightMouseDown(ALocatedPoint& event);
    virtual ACommand* doMouseDown(ALocatedPoint& event);
    virtual ACommand* doMouseClicks(ALocatedPoint& event, int16_t count);
    virtual ACommand* doMouseMove(ALocatedPoint& event);
    virtual ACommand* doMouseUp(ALocatedPoint& event);
    virtual ACommand* doMouseWheel(ALocatedPoint& event, AWheelEvent& wheel);
    virtual void mouseEntered();
    virtual void mouseExited();
    virtual int16_t resolveCursor(bool item, int16_t id);
    virtual int16_t getCursor(bool item);
    virtual int16_t getMouseOverCursor(bool item);
    virtual int16_t getInheritedCursor(bool item);
    virtual ACommand* handleCustomEvent(intptr_t event);
    virtual AComponent* getCustomEventSource();
    virtual ACommand* doCustomEvent(intptr_t event);
    // Printing operations.
    virtual ACommand* doPrint();
    virtual ACommand* doPrintSetup();
    virtual ACommand* doPrintPreview();
    virtual AWindow* getPreviewDialog();
    virtual AWindow* findPreviewDialog(ADisplayComponent* asker);
    virtual ACommand* doPrintOptions();
    virtual AWindow* getPrintOptionsDialog();
    virtual AWindow* findPrintOptionsDialog(ADisplayComponent* asker);
    // The print profile of the nearest ancestor that keeps one; none at the top.
    virtual APrintProfile* getPrintProfile();
    virtual APrintProfile* findPrintProfile(ADisplayComponent* asker);
    virtual APrinter* getActivePrinter();
    virtual APrinter* findActivePrinter(ADisplayComponent* asker);
    virtual bool hasPrintPage(const APrintRange& range, int16_t page);
    virtual APrinter* getPrinter();
    virtual APrinter* makePrinter(ADisplayComponent* asker);
    virtual void getProductName(AString& text);
    virtual APrinterSettings* getPrinterRecord();
    virtual bool hasPrintSection(int16_t section);
    virtual bool findPrintSection(ADisplayComponent* asker, int16_t section);
    virtual int16_t getFirstPrintPage();
    // Told of an event of printing; nothing by default.
    virtual void notifyPrintEvent(intptr_t value);
    // A printing value the component keeps under a key; 0 by default.
    virtual int16_t getPrintValue(int32_t key);
    // The page count a preview found, kept by views and answered back by countPrintPages.
    virtual void setPrintPageCount(int16_t count);
    // The pages the content takes in a body of that size; 0 when it cannot tell.
    virtual int16_t countPrintPages(const ARect& body);
    virtual bool hasMorePrintPages();
    // Around the pages of one copy: the body in local coordinates first, then the end or,
    // when the print dialog was cancelled, the cancel.
    virtual void beginPrintDocument(const ARect& body);
    // Around the drawing of each printed page, inside the page.
    virtual void beginPrintPage();
    virtual void endPrintPage();
    // Before each page of the job, printed or only laid out, with its number.
    virtual bool preparePrint(intptr_t value);
    virtual void endPrinting();
    virtual void printingCancelled();
    // Before each page: 0 keeps the orientation, 1 portrait, 2 landscape.
    virtual int16_t getPageOrientation(int16_t page);
    virtual void drawPrintPage(const ARect& rect, int16_t page);
    virtual void printPage(const ARect& rect, int16_t page, int16_t draw);
    virtual void getPrintHeader(AString& text);
    virtual void getPageNumberFormat(AString& text);
    virtual void getPrintTitle(AString& text);
    virtual void findPrintHeader(AString& text, ADisplayComponent* asker);
    virtual void findPageNumberFormat(AString& text, ADisplayComponent* asker);
    virtual void findPrintTitle(AString& text, ADisplayComponent* asker);
    // The text under the page number: the display parent's, else what the ancestors
    // supply (the clipboard note, empty by default).
    virtual void getPrintFooter(AString& text);
    virtual void findPrintFooter(AString& text, ADisplayComponent* asker);
    // Whether a drag over the component's text selects it rather than following what it
    // presses: true in general; a renderer view answers its own switch.
    virtual bool allowsTextSelection() { return true; }
    // Inherited services.
    virtual bool clipsChildren();
    virtual bool hasOwnWindow();
    virtual AGraphicContext* getOffscreenContext();
    virtual COLORREF getBackgroundColor();
    virtual ADisplayEnv* getDisplayEnv();
    virtual void attributesChanged(void* holder, int32_t changedBits);
    virtual int32_t getExtraHook(intptr_t value);
    virtual AResizeContext* makeLayoutResolver();
    virtual ARect getPlacementFrame();
    virtual AResizeRecord* makeResizeRecord(const AResizeRect& rect);
    virtual void enableNative(bool enabled);
    virtual void syncNativeWindow();
    virtual void layoutChildren();

    // --- flags ---
    uint16_t getDisplayFlags() const { return fDisplayFlags; }
    bool hasFlag(uint16_t bit) const { return (fDisplayFlags & bit) != 0; }
    // Sets or clears one bit; false when it already had that value. A change of
    // kVisible posts change 10.
    bool changeFlag(uint16_t bit, bool on);
    bool setFramePlaced(bool on) { return changeFlag(kFramePlaced, on); }
    void setOpaque(bool opaque);
    void setMouseTransparent(bool on) { changeFlag(kMouseTransparent, on); }
    void setOffscreenExcluded(bool excluded);
    void setOffscreenDrawn(bool on, bool recursive);
    bool isShown() const { return hasFlag(kShown); }
    bool isVisible() const { return hasFlag(kVisible); }
    bool isEnabled() const { return hasFlag(kEnabled); }

    // The distance from one coordinate to another, held to the 32-bit range (a frame, or a
    // range from a template, may span more).
    static int32_t spanOf(int32_t from, int32_t to)
    {
        const int64_t d = static_cast<int64_t>(to) - from;
        return static_cast<int32_t>(d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : d);
    }

    // --- display tree ---
    ADisplayComponent* getDisplayParent() const;
    ADisplayComponent* getNativeAncestor();
    AOffscreenRoot* getOffscreenRoot();

    // --- frames and coordinates ---
    const ARect& getFrame() const { return fFrame; }
    void storeFrame(const ARect& frame) { fFrame = frame; }
    APoint getTopLeft() const { return APoint(fFrame.left, fFrame.top); }
    // Held to 32 bits: a frame out near the ends of the range has no size that wraps.
    APoint getSize() const
    {
        return APoint(spanOf(fFrame.left, fFrame.right), spanOf(fFrame.top, fFrame.bottom));
    }
    void offsetFrame(const APoint& delta);
    APoint getVisibleSize();
    ARect getNativeFrame();
    // A rectangle in the coordinates of the native window that holds another component, in
    // those of this component's own window frame: what a pop-up window is placed against.
    ARect windowRectToFrame(ADisplayComponent* other, const ARect& rect);
    ARect getLocalBounds();
    const APoint& getWindowOffset() const { return fWindowOffset; }
    void shiftWindowOffset(const APoint& delta);
    APoint getTopLeftInWindow();
    ARect getBoundsInWindow();
    APoint localToWindow(const APoint& p) const;
    APoint windowToLocal(const APoint& p) const;
    ARect localToWindowRect(const ARect& r) const;
    APoint getGlobalPosition();
    APoint getLocalToGlobalOffset();
    APoint localToGlobal(const APoint& p);
    APoint globalToLocal(const APoint& p);
    ARect localToGlobalRect(const ARect& r);
    ARect globalToLocalRect(const ARect& r);
    APoint positionToGlobal(const APoint& p);
    ARect positionRectToGlobal(const ARect& r);
    ARect getGlobalBounds();
    ARect getGlobalFrame();
    APoint getGlobalTopLeft();
    void setFrame(const ARect& globalFrame, bool keepInside);
    void moveTo(const APoint& globalPoint, bool keepInside);
    void setVisibleSize(const APoint& size, bool keepInside);
    void setSize(const APoint& size, bool keepInside);
    void setGlobalBounds(const ARect& bounds, bool keepInside);
    void center(bool keepInside, ADisplayComponent* other);
    void moveToFrame(const ARect& frame);
    void moveToFrameIfFree(const ARect& frame);
    void computeWindowOffset(ADisplayComponent* parent);
    void moveWindowOffsets(const APoint& delta, bool sync, bool skipOwnWindow);
    void invalidateBorderInParent();

    // --- resize frames ---
    AResizeRecord* getResizeRecord() const { return fResizeRecord; }
    AResizeRect getResizeFrame() const;
    void setResizeFrame(const AResizeRect& rect, bool deferred);
    void applyResizeFrame(const AResizeRect& rect, bool deferred);
    void placeFrame();
    void layoutNow();

    // --- visibility and enabling ---
    void show() { show(true); }
    void hide() { hide(true); }
    void show(bool direct);
    void hide(bool direct);
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void doSetNativeVisible(bool show, bool unconditional);

    // --- invalidation and redraw ---
    void invalidateRegion(const ARegion& region, bool withBuffer);
    void invalidate();
    void invalidateArea(const ARegion& region);
    void invalidateRect(const ARect& rect);
    void invalidateScreenArea(const ARegion& region);
    void invalidateOffscreen(const ARegion& region);
    void invalidateOffscreenArea(const ARegion& region);
    void invalidateOffscreenRect(const ARect& rect);
    void redrawRegion(const ARegion& region, bool defer);
    void redraw(bool defer);
    void redrawArea(const ARegion& region, bool defer);
    void redrawRect(const ARect& rect, bool defer);
    void redrawUpdateRegion();
    static void updateWindowNow(HWND hwnd);
    void validateRegion(const ARegion& region, bool withBuffer);
    void validateArea(const ARegion& region);
    ARegion getClippedBounds();
    ARegion clipToAncestors(const ARegion& region);

    // --- painting walk ---
    void drawSubtree(const ARegion& region, bool drawSelf);
    bool offerDrawToBehaviors(ARegion& region, bool before);
    ARegion subtractOpaqueChildren(const ARegion& region);
    void drawChildBorder(ADisplayComponent* child, const ARegion& region);

    // --- hit testing and mouse dispatch ---
    ADisplayComponent* hitTest(const APoint& point, ALocatedPoint* out, bool enabledOnly);
    int32_t dispatchMouseDown(ALocatedPoint& event);
    int32_t dispatchRightMouseDown(ALocatedPoint& event);
    int32_t dispatchMouseClicks(ALocatedPoint& event, int16_t count);
    int32_t dispatchMouseMove(ALocatedPoint& event);
    int32_t dispatchMouseUp(ALocatedPoint& event);
    void checkMouseOver();
    static void setPopDown(ADisplayComponent* component);
    static ADisplayComponent* getPopDown();
    // The button that toggles the current pop-down: a press on it does not hide the
    // pop-down, whose button then closes it. The next setPopDown forgets it.
    static void setPopDownOpener(ADisplayComponent* button);
    ADisplayComponent* localToDisplayParent(APoint* point);
    ATracker* getTrackerFor(ALocatedPoint& event);

    // --- printing and inherited services ---
    static ACommand* printSetup();
    static void ensureDisplayManager();
    static void deleteDisplayManager();

protected:
    ARect fFrame;
    AResizeRecord* fResizeRecord;
    APoint fWindowOffset;
    uint16_t fDisplayFlags;

private:
    void applyVisibility(bool show, bool direct);
    void propagateVisibility(bool show, bool direct);
    void applyEnabled(bool enabled);
    void propagateEnabled(bool enabled);
    void propagateOffscreen(bool on, bool recursive);
    void drawChild(ADisplayComponent* child, ARegion& region);
    ACommand* refusePrinting();
    void moveNativeWindowBy(const APoint& delta);
};

// The display children of a component: the display components among its children
// and, through children that are not display components, the display descendants
// beneath them.
class ADisplayChildList : public AComponentList
{
public:
    ADisplayChildList(AComponent* component, bool deep);
};

// Walks a component list returning display components.
class AComponentIterator : public AListIterator
{
public:
    explicit AComponentIterator(AComponentList& list) : AListIterator(list) {}
    ADisplayComponent* first() { return element(AListIterator::first()); }
    ADisplayComponent* last() { return element(AListIterator::last()); }
    ADisplayComponent* next() { return element(AListIterator::next()); }
    ADisplayComponent* previous() { return element(AListIterator::previous()); }

private:
    ADisplayComponent* element(void* data);
};

// A command that shows or hides a display component's native window after the event.
class ASetVisibleCommand : public ACommand
{
    VQ_DECLARE_CLASS(ASetVisibleCommand)
public:
    ASetVisibleCommand() : ASetVisibleCommand(nullptr, false) {}
    ASetVisibleCommand(AComponent* target, bool visible);
    void doIt() override;

    int16_t fVisible;
};

// A see-through container whose children are laid out by their resize rules.
class ASizerGroup : public ADisplayComponent
{
    VQ_DECLARE_CLASS(ASizerGroup)
public:
    ASizerGroup() = default;
    ASizerGroup(AComponent* parent, int16_t id, const AResizeRect& frame)
        : ADisplayComponent(parent, id, frame)
    {
    }
    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    AResizeRecord* makeResizeRecord(const AResizeRect& rect) override;
};

// A sizer group with a 4-pixel ring in which its display parent draws a thin frame and
// a focus frame.
class ASizerBox : public ASizerGroup
{
    VQ_DECLARE_CLASS(ASizerBox)
public:
    ASizerBox() = default;
    ASizerBox(AComponent* parent, int16_t id, const AResizeRect& frame) : ASizerGroup(parent, id, frame) {}
    void readFrom(ATemplateStream& stream) override;
    ARect getVisibleFrame() override;
    void drawBorder(ADisplayComponent* parent, const ARect& visibleFrame, const ARect& update) override;
    bool acceptsTarget() override;
    void targetChainChanged(bool on) override;

    uint16_t fBoxStyle = 3;
};

// A sizer group showing a native size box.
class AGrowBox : public ASizerGroup
{
    VQ_DECLARE_CLASS(AGrowBox)
public:
    AGrowBox() = default;
    AGrowBox(AComponent* parent, int16_t id, const AResizeRect& frame) : ASizerGroup(parent, id, frame) {}
    ~AGrowBox() override;
    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    ANativeHandler* nativeWindowRecord() override;
    void nativeHook() override;

    ANativeHandler* fSizeBox = nullptr;
};

// The focus ring in the 4-pixel band outside a frame, the band's outer rectangle given:
// with `focused` a 2-pixel ring in the selection colour at its outer edge; the bordered
// form adds a one-pixel frame right round the frame, drawn whether focused or not.
void drawFocusRing(AGraphicContext* context, const ARect& outer, bool bordered, bool focused);

// A template item that has another template built in its place, then goes away.
class ATreeIncluder : public AComponent
{
    VQ_DECLARE_CLASS(ATreeIncluder)
public:
    ATreeIncluder() = default;
    ~ATreeIncluder() override;
    void readFrom(ATemplateStream& stream) override;
    void postAttach() override;
    void attachItems() override;

    AString fTemplateName;
    int16_t fIncludeFlag = 0;
};
