// Scrolling: the scroller that couples one view with its scroll bars, the scroll range
// and scroller link that every bar carries, the native scroll-bar controls, and the
// custom scroll bar drawn from framework components with its slider button.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/windows/wxwins.h"

// The unit its sources' errors name.
inline constexpr char kFscrollUnit[] = "fscroll";

class AView;
class AScroller;
class ANativeControl;

// A scroll request of one axis: a scroll code (0 to 8, as the native bars send them) and
// its value; 1000 leaves the axis alone.
struct AScrollSpec
{
    int16_t kind = 1000;
    int32_t value = 0;
};

// What the view is told before and after a scroll.
struct AScrollState
{
    AScrollSpec horizontal;
    AScrollSpec vertical;
};

// The state of one bar: min <= value <= max always holds.
class AScrollRange
{
public:
    virtual ~AScrollRange() = default;
    // Both set the page to 0.
    virtual void setMin(int32_t min, bool redraw);
    virtual void setMax(int32_t max, bool redraw);
    // True when something changed.
    virtual bool setRange(int32_t min, int32_t max, int32_t page, bool redraw);
    virtual bool setValue(int32_t value, bool redraw);

    // Brings max up to min and the value inside.
    void normalise();
    // Min, max and value from a template, normalised.
    void readRange(ATemplateStream& stream);

    int32_t fMin = 0;
    int32_t fMax = 0;
    int32_t fValue = 0;
    int32_t fPage = 0;
    int16_t fOrientation = 0; // 0 horizontal, 1 vertical
};

// The side of a bar that scrollers bind to. A bar used by the reader becomes a bar action
// that every bound scroller performs; a scroll one scroller makes is replayed by the
// others, so panes sharing a bar move together.
class AScrollBarLink
{
public:
    explicit AScrollBarLink(AScrollRange* range) : fRange(range) {}
    virtual ~AScrollBarLink();

    AScrollBarLink(const AScrollBarLink&) = delete;
    AScrollBarLink& operator=(const AScrollBarLink&) = delete;

    virtual void unbindAll();
    virtual void bind(AScroller* scroller);
    virtual void unbind(AScroller* scroller);
    virtual void notifyOthers(AScroller* sender, int32_t position, const AScrollSpec& spec);
    // A press on the bar: the pane that holds it takes the command target.
    virtual void activate(AComponent* component);
    virtual void barAction(int16_t kind, int32_t value);

    AScrollRange* range() const { return fRange; }
    bool isBound(const AScroller* scroller) const;
    size_t boundCount() const { return fScrollers.size(); }

protected:
    AScrollRange* fRange;
    std::vector<AScroller*> fScrollers;
};

class AScroller : public ASizerGroup
{
    VQ_DECLARE_CLASS(AScroller)
public:
    enum : int16_t {
        kLineBack = 0,
        kLineOn = 1,
        kPageBack = 2,
        kPageOn = 3,
        kTo = 4,
        kThumbTrack = 5,
        kStart = 6,
        kEnd = 7,
        kEndScroll = 8
    };
    enum : int16_t { kNoChange = 1000 };

    AScroller() = default;
    AScroller(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t hBarId = 0,
              int16_t vBarId = 0);
    ~AScroller() override;

    // --- operations added by the scroller, in table order ---
    // Re-reads limits and origin from the view and hands them to the bars.
    virtual void updateScrollInfo();
    virtual void scroll(int16_t orientation, int16_t kind, int32_t value);
    virtual void handleBarAction(AScrollBarLink* link, int16_t kind, int32_t value);
    virtual void followBar(AScrollBarLink* link, int32_t position, const AScrollSpec& spec);
    virtual void scrollPixels(int16_t dx, int16_t dy);
    virtual APoint scrollBySpecs(const AScrollSpec& h, const AScrollSpec& v, bool notify);
    virtual void scrollTo(int32_t x, int32_t y);
    virtual void centerOn(const APoint& point);
    virtual APoint centerOf(const APoint& origin);
    virtual void forgetBar(AScrollBarLink* link);

    // --- overrides ---
    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void adoptDescendant(AComponent* descendant) override;
    void forgetDescendant(AComponent* descendant) override;
    void update(AComponent* source, AChangeSet& codes) override;
    ACommand* doMouseWheel(ALocatedPoint& event, AWheelEvent& wheel) override;

    // Both axes at once, bars told.
    void scroll(const AScrollSpec& h, const AScrollSpec& v) { scrollBySpecs(h, v, true); }
    // The content follows the mouse dragged by (dx, dy).
    void scrollBy(int32_t dx, int32_t dy) { scrollTo(fHPos - dx, fVPos - dy); }
    // One line toward the edges of a direction set (1 left, 2 right, 4 up, 8 down).
    void scrollInDirection(int32_t direction);
    // Binds a view that is not a descendant (the first one attached below is bound by
    // itself).
    void setView(AView* view);
    AView* getView() const { return fView; }
    // Kept for callers that predate the bars: same as updateScrollInfo.
    void refresh() { updateScrollInfo(); }

    AScrollBarLink* getLink(int16_t orientation) const { return orientation ? fVLink : fHLink; }
    APoint getPosition() const { return APoint(fHPos, fVPos); }
    APoint getLimit() const { return APoint(fHMax, fVMax); }

    // The state last given to the bars, per axis (0 horizontal, 1 vertical).
    struct Bar
    {
        int32_t max = 0;
        int32_t page = 0;
        int32_t pos = 0;
    };
    Bar bar(int axis) const;
    // Told every bar state as it changes; nothing by default.
    static void (*sSetBar)(AScroller* scroller, int axis, const Bar& bar);

protected:
    void setHPos(int32_t value, bool redraw);
    void setHMax(int32_t limit, bool redraw);
    void setVPos(int32_t value, bool redraw);
    void setVMax(int32_t limit, bool redraw);
    void bindBar(int16_t id, int16_t orientation);
    void reportBars();

    int16_t fHBarId = 0;
    int16_t fVBarId = 0;
    AScrollBarLink* fHLink = nullptr;
    AScrollBarLink* fVLink = nullptr;
    AView* fView = nullptr;
    int32_t fHPos = 0;
    int32_t fHMax = 0;
    int32_t fVPos = 0;
    int32_t fVMax = 0;
};

// A native scroll-bar control without a link: a dialog control whose value is read.
class AScrollBar : public AControl, public virtual AScrollRange, public ANativeScrollAction
{
    VQ_DECLARE_CLASS(AScrollBar)
public:
    AScrollBar() = default;
    AScrollBar(AComponent* parent, int16_t id, const AResizeRect& frame, int32_t min = 0, int32_t max = 0,
               int32_t value = 0);
    ~AScrollBar() override;

    virtual void barAction(int16_t kind, int32_t value);
    bool setRange(int32_t min, int32_t max, int32_t page, bool redraw) override;
    bool setValue(int32_t value, bool redraw) override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNative = nullptr; }
    ANativeHandler* nativeWindowRecord() override;
    ACommand* doMouseWheel(ALocatedPoint& event, AWheelEvent& wheel) override;
    void enableNative(bool enabled) override;

    // A WM_HSCROLL or WM_VSCROLL of the native control: its code and 16-bit position.
    void handleScroll(int16_t kind, int32_t nativePos);
    void nativeScroll(int16_t code, int16_t position) override
    {
        handleScroll(code, static_cast<uint16_t>(position));
    }
    int32_t getShift() const { return fShift; }
    HWND getControlHandle() const;
    // The value of a native position.
    int32_t valueOfNative(int32_t position) const;

protected:
    void computeShift();
    void pushRange();
    void pushPosition();

    int32_t fShift = 0;
    ANativeControl* fNative = nullptr;
};

// A native bar that scrollers bind to.
class AScrollerScrollBar : public AScrollBar, public AScrollBarLink
{
    VQ_DECLARE_CLASS(AScrollerScrollBar)
public:
    AScrollerScrollBar();
    AScrollerScrollBar(AComponent* parent, int16_t id, const AResizeRect& frame);

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    ACommand* doMouseDown(ALocatedPoint& event) override;
    void barAction(int16_t kind, int32_t value) override;
};

class ATracker;
class AScrollTracker;

// What a slider button reports its drag to.
class ASliderOwner
{
public:
    virtual ~ASliderOwner() = default;
    virtual void sliderTrackBegin(ATracker*) {}
    virtual void sliderTrackMove(ATracker* tracker) = 0;
    virtual void sliderTrackEnd(ATracker* tracker) = 0;
};

// The thumb of a custom scroll bar: placed and sized from the range, and dragged along
// its parent.
class ASliderButton : public AIconButton
{
    VQ_DECLARE_CLASS(ASliderButton)
public:
    ASliderButton() = default;
    ASliderButton(AComponent* parent, int16_t id, const AResizeRect& frame, const char* pictureName = "")
        : AIconButton(parent, id, frame, pictureName)
    {
    }

    // Each takes and answers (horizontal, vertical); the bar fills its own axis only.
    virtual APoint valueFromPosition(const APoint& range);
    virtual void placeAt(const APoint& value, const APoint& range);
    virtual void sizeFor(const APoint& page, const APoint& range);

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void trackBegin(ATracker* tracker) override;
    void trackStep(ATracker* tracker) override;
    ACommand* trackEnd(ATracker* tracker) override;

    void setOwner(ASliderOwner* owner) { fOwner = owner; }
    ASliderOwner* getOwner() const { return fOwner; }
    APoint getMinSize() const { return APoint(fMinWidth, fMinHeight); }

private:
    ASliderOwner* fOwner = nullptr;
    int32_t fMinWidth = 0;
    int32_t fMinHeight = 0;
    APoint fGrab{0, 0};
};

// A scroll bar assembled from components: arrows 890 and 891, thumb 892, page areas 893
// and 894.
class ACustomScrollBar : public ALocalCluster,
                         public AScrollBarLink,
                         public ASliderOwner,
                         public virtual AScrollRange
{
    VQ_DECLARE_CLASS(ACustomScrollBar)
public:
    enum : int16_t { kLineBackId = 890, kLineOnId = 891, kThumbId = 892, kPageBackId = 893, kPageOnId = 894 };

    ACustomScrollBar();
    ACustomScrollBar(AComponent* parent, int16_t id, const AResizeRect& frame);

    virtual ATracker* createTracker(ALocatedPoint& event);
    virtual void barTrackBegin(ATracker* tracker);
    virtual void barTrackMove(ATracker* tracker);
    virtual ACommand* barTrackEnd(ATracker* tracker);
    bool setRange(int32_t min, int32_t max, int32_t page, bool redraw) override;
    bool setValue(int32_t value, bool redraw) override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void adoptDescendant(AComponent* descendant) override;
    void forgetDescendant(AComponent* descendant) override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    bool frameChanged(const ARect& newFrame) override;
    ACommand* doMouseDown(ALocatedPoint& event) override;
    ACommand* doMouseWheel(ALocatedPoint& event, AWheelEvent& wheel) override;

    void sliderTrackMove(ATracker* tracker) override { barTrackMove(tracker); }
    void sliderTrackEnd(ATracker* tracker) override { barTrackEnd(tracker); }

    // 0 becomes 100; arrows and page areas repeat after 1000 ms, then at that interval.
    void setRepeatInterval(int16_t ms);
    void setLiveTracking(bool on) { fLiveTracking = on ? 1 : 0; }
    ASliderButton* getSlider() const { return fSlider; }
    int16_t getRepeatInterval() const { return fRepeatInterval; }
    bool disablesWhenEmpty() const { return fDisableWhenEmpty != 0; }

protected:
    // The page areas end at the thumb.
    void arrange();
    void fitThumb();
    bool partsPlaced() const;
    int32_t thumbValue();
    ARect thumbRect();
    APoint axisPair(int32_t value) const;

    ASliderButton* fSlider = nullptr;
    AIconButton* fPageBack = nullptr;
    AIconButton* fPageForward = nullptr;
    int16_t fRepeatInterval = 100;
    int16_t fLiveTracking = 0;
    int16_t fDisableWhenEmpty = 0;
    int16_t fPageRulesSet = 0;
};
