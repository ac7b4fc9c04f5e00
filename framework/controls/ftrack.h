// Mouse trackers: an object that owns the mouse from a press to the release. While it
// is the application's active tracker it receives every move and the release.
#pragma once

#include <cstdint>

#include "base/core/bgeom.h"
#include "framework/windows/wxwins.h"

class ACommand;
class ADisplayComponent;
class AScroller;
class AAutoScrollZone;

class ATracker
{
public:
    ATracker(ADisplayComponent* component, const ALocatedPoint& press);
    virtual ~ATracker();

    ATracker(const ATracker&) = delete;
    ATracker& operator=(const ATracker&) = delete;

    virtual bool hasMoved();
    // A tick of the tracker's timer; non-zero ends the timer.
    virtual int32_t onTimer(uint32_t value);
    virtual int32_t timerHook(uint32_t value);
    virtual void beginHook();
    virtual void drawFeedback();
    virtual void movedHook();
    // Scrolling while the mouse is dragged outside the component: the step answers how far
    // the component's content moved.
    virtual void autoScrollBegin(const ALocatedPoint& point, int16_t outcode);
    virtual APoint autoScrollStep(const ALocatedPoint& point, int16_t outcode);
    virtual void autoScrollEnd(const ALocatedPoint& point, int16_t outcode);
    // The command that the drag produced.
    virtual ACommand* endCommand();
    virtual void beginCapture();
    virtual void endCapture();
    virtual void showFeedback();
    virtual ACommand* start(const ALocatedPoint& press);
    virtual ACommand* move(const ALocatedPoint& point);
    virtual ACommand* end(const ALocatedPoint& point);
    virtual AAutoScrollZone* getAutoScrollZone();

    // The tracker's timer is one of the application object's component timers.
    void startTimer(uint32_t ms);
    void restartTimer(uint32_t ms);
    void killTimer();
    int16_t timerId() const { return fTimerId; }

    ADisplayComponent* getComponent() const { return fComponent; }
    const ALocatedPoint& current() const { return fCurrent; }
    const ALocatedPoint& previous() const { return fPrevious; }
    const ALocatedPoint& startPoint() const { return fStart; }
    const ARect& bounds() const { return fBounds; }
    void setBounds(const ARect& bounds) { fBounds = bounds; }
    APoint mouse() const { return fMouse; }
    AAutoScrollZone* zone() const { return fZone; }

protected:
    ALocatedPoint fStart;
    ALocatedPoint fPrevious;
    ALocatedPoint fCurrent;
    ARect fBounds;
    APoint fMouse;
    ADisplayComponent* fComponent;
    AAutoScrollZone* fZone = nullptr;
    int16_t fTimerId = 0;
};

class AIconButton;

// A tracker on a picture button: its steps are the button's.
class AComponentTracker : public ATracker
{
public:
    AComponentTracker(AIconButton* control, const ALocatedPoint& press);
    void beginHook() override;
    void drawFeedback() override;
    ACommand* endCommand() override;

private:
    AIconButton* fControl;
};

// A tracker that scrolls its scroller one line at a time while the mouse is dragged
// outside the component.
class AScrollingTracker : public ATracker
{
public:
    AScrollingTracker(ADisplayComponent* component, const ALocatedPoint& press, AScroller* scroller);
    bool hasMoved() override;
    APoint autoScrollStep(const ALocatedPoint& point, int16_t outcode) override;
    void autoScrollEnd(const ALocatedPoint& point, int16_t outcode) override;
    AAutoScrollZone* getAutoScrollZone() override;
    virtual void scrollStep(const ALocatedPoint& point, int16_t outcode);

    AScroller* getScroller() const { return fScroller; }

protected:
    AScroller* fScroller;
    int16_t fScrolled = 0;
};

class AView;
class AViewLayer;

// A tracker on a view: its steps are the view's tracking hooks.
class AViewTracker : public AScrollingTracker
{
public:
    AViewTracker(AView* view, const ALocatedPoint& press);
    void beginHook() override;
    void drawFeedback() override;
    void movedHook() override;
    ACommand* endCommand() override;

protected:
    AView* fView;
};

// A tracker on a layer of a layer view: the layer's hooks are called instead.
class ALayerTracker : public AViewTracker
{
public:
    ALayerTracker(AViewLayer* layer, const ALocatedPoint& press);
    void beginHook() override;
    void drawFeedback() override;
    void movedHook() override;
    ACommand* endCommand() override;

private:
    AViewLayer* fLayer;
};

// The automatic-scroll zone of a view: while the mouse rests in the border along an edge
// toward which the view can still scroll, the view scrolls a line every 100 ms and the
// cursor shows the direction.
class AAutoScrollZone
{
public:
    AAutoScrollZone(ADisplayComponent* view, const APoint& step, int16_t cursorBase, bool buttonOnly);
    virtual ~AAutoScrollZone();

    AAutoScrollZone(const AAutoScrollZone&) = delete;
    AAutoScrollZone& operator=(const AAutoScrollZone&) = delete;

    // A tick of the zone's timer; non-zero ends the timer.
    virtual int32_t onTimer(int16_t id);
    virtual bool isOwnTimer(int16_t id) { return id != 0 && id == fTimerId; }
    virtual int32_t mouseMoved(const ALocatedPoint& event);
    virtual void stop();
    // True when the point lies in the border (the zone then handles it).
    virtual bool track(const ALocatedPoint& point);
    virtual bool trackForced(const ALocatedPoint& point);
    virtual void released(const ALocatedPoint& point);

    void update();
    int16_t cursorFor(int32_t outcode);

    const ARect& inner() const { return fInner; }
    int32_t direction() const { return fDirection; }
    int16_t timerId() const { return fTimerId; }

private:
    bool trackPoint(const ALocatedPoint& point, bool force);

    ARect fInner;
    APoint fStep;
    ADisplayComponent* fView;
    int16_t fCursorBase;
    int16_t fTimerId = 0;
    int32_t fDirection = 0;
    int16_t fButtonOnly;
};
