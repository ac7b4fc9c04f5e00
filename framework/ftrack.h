// Mouse trackers: an object that owns the mouse from a press to the release. While it
// is the application's active tracker it receives every move and the release.
#pragma once

#include <cstdint>

#include "base/bgeom.h"
#include "framework/wxwins.h"

class ACommand;
class ADisplayComponent;

class ATracker
{
public:
    ATracker(ADisplayComponent* component, const ALocatedPoint& press);
    virtual ~ATracker();

    ATracker(const ATracker&) = delete;
    ATracker& operator=(const ATracker&) = delete;

    virtual bool hasMoved();
    virtual void beginHook();
    virtual void drawFeedback();
    virtual void movedHook();
    // The command that the drag produced.
    virtual ACommand* endCommand();
    virtual void beginCapture();
    virtual void endCapture();
    virtual void showFeedback();
    virtual ACommand* start(const ALocatedPoint& press);
    virtual ACommand* move(const ALocatedPoint& point);
    virtual ACommand* end(const ALocatedPoint& point);

    ADisplayComponent* getComponent() const { return fComponent; }
    const ALocatedPoint& current() const { return fCurrent; }

protected:
    ALocatedPoint fStart;
    ALocatedPoint fPrevious;
    ALocatedPoint fCurrent;
    ARect fBounds;
    APoint fMouse;
    ADisplayComponent* fComponent;
    int16_t fTimerId = 0;
};

class AView;
class AViewLayer;

// A tracker on a view: its steps are the view's tracking hooks.
class AViewTracker : public ATracker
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
