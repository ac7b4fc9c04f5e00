// Views: the scrollable drawing surface (a content larger than its frame shown through a
// movable origin) and the panel view, whose content is its frame and which always owns a
// native child window.
#pragma once

#include <cstdint>

#include "framework/components/fitems.h"
#include "framework/drawing/fregion.h"
#include "framework/windows/wxchilds.h"

class AAutoScrollZone;
class AScroller;
class ATracker;
class AView;
struct AScrollState;

class AView : public AAtomicItem
{
    VQ_DECLARE_CLASS(AView)
public:
    AView();
    AView(AComponent* owner, int16_t id, const AResizeRect& frame);
    ~AView() override;

    // --- operations added by AView, in table order ---
    virtual int16_t horizontalLineStep();
    virtual int16_t verticalLineStep();
    virtual int32_t horizontalScrollMax();
    virtual int32_t verticalScrollMax();
    virtual int32_t horizontalScrollPos();
    virtual int32_t verticalScrollPos();
    virtual int32_t horizontalPageSize();
    virtual int32_t verticalPageSize();
    // Scroll by a scroll-bar part (0 line back, 1 line on, 2 page back, 3 page on, 4 to
    // the amount); true when the pixels can be moved by the blit delta.
    virtual bool scrollVertically(int16_t part, int32_t amount, int16_t& blit, int32_t& distance);
    virtual bool scrollHorizontally(int16_t part, int32_t amount, int16_t& blit, int32_t& distance);
    virtual void updateScroller();
    virtual void scrollContents(int16_t dx, int16_t dy);
    virtual int32_t dialogCode();
    virtual void willScroll(AScrollState* state);
    virtual void didScroll(AScrollState* state);
    virtual void trackBegin(ATracker* tracker);
    virtual void drawTrackFeedback(ATracker* tracker);
    virtual void trackMove(ATracker* tracker);
    virtual ACommand* trackEnd(ATracker* tracker);
    virtual ATracker* createTracker(ALocatedPoint& event);
    virtual void pictureRecorded();
    virtual void pictureReleased();
    virtual ARegion scrollRepaintRegion();
    virtual void scrollTo(const APoint& origin);
    virtual ANativeViewWindow* createNativeWindow(DWORD style, const ARect& frame);

    // --- overrides ---
    void readFrom(ATemplateStream& stream) override;
    void setActive(bool active) override;
    void attachToParent() override;
    void detachFromParent() override;
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    ANativeHandler* nativeWindowRecord() override { return fNativeWindow; }
    void nativeHook() override { fNativeWindow = nullptr; }
    APoint getOrigin() override { return fOrigin; }
    APoint getContentSize() override { return fExtent; }
    void setContentSize(const APoint& extent) override;
    bool drawRegion(ARegion& region) override;
    bool frameChanged(const ARect& newFrame) override;
    ACommand* doMouseDown(ALocatedPoint& event) override;
    ACommand* doMouseMove(ALocatedPoint& event) override;
    ACommand* doMouseUp(ALocatedPoint& event) override;
    void mouseExited() override;
    int32_t doTimer(int16_t id, uint32_t now) override;

    // The automatic-scroll zone: a border of the step's size in which the view scrolls
    // toward the edge; a new one replaces (and deletes) the old one.
    void setAutoScrollZone(const APoint& step, int16_t cursorBase, bool buttonOnly);
    AAutoScrollZone* getAutoScrollZone() const { return fAutoScrollZone; }

    void setScroller(AScroller* scroller);
    AScroller* getScroller() const { return fScroller; }
    // Records the picture (flag 0) or drops it (non-zero).
    void setRecordedPicture(int16_t active);
    bool pictureInUse() const { return fPictureInUse != 0; }
    HMETAFILE getPicture() const { return fPicture; }
    int16_t viewSetting() const { return fViewSetting; }
    void setViewSetting(int16_t setting) { fViewSetting = setting; }
    // A view keeps the page count it is told and answers it back.
    void setPrintPageCount(int16_t count) override { fPrintPageCount = count; }
    int16_t countPrintPages(const ARect&) override { return fPrintPageCount; }
    int16_t printPageCount() const { return fPrintPageCount; }
    // The part that keeps its place on the screen while the content scrolls, in content
    // coordinates.
    void setFixedRegion(const ARegion& region) { fFixedRegion = region; }
    const ARegion& getFixedRegion() const { return fFixedRegion; }

protected:
    // The scroll of one axis, shared by both.
    bool scrollAxis(bool vertical, int16_t part, int32_t amount, int16_t& blit, int32_t& distance);

    ARegion fFixedRegion;
    APoint fExtent{0, 0};
    APoint fOrigin{0, 0};
    AScroller* fScroller = nullptr;
    HMETAFILE fPicture = nullptr;
    int16_t fPictureInUse = 0;
    int16_t fViewSetting = 1;
    int16_t fPrintPageCount = 0;
    ANativeViewWindow* fNativeWindow = nullptr;
    AAutoScrollZone* fAutoScrollZone = nullptr;
};

// A view whose content is its frame: it never moves pixels, always owns a native child
// window, and the components placed in it clip to it.
class APanelView : public AView
{
    VQ_DECLARE_CLASS(APanelView)
public:
    APanelView() = default;
    APanelView(AComponent* owner, int16_t id, const AResizeRect& frame) : AView(owner, id, frame) {}

    void attachToParent() override;
    bool clipsChildren() override { return true; }
    void scrollContents(int16_t dx, int16_t dy) override;
    ATracker* createTracker(ALocatedPoint&) override { return nullptr; }
    ANativeViewWindow* createNativeWindow(DWORD style, const ARect& frame) override;
};
