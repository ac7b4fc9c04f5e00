// Sizer buttons: a splitter handle between panes. Dragged along one or both axes, it
// moves the near edges of the panes on its two sides so that each keeps the distance it
// had from the handle when the drag began. Small template-only components configure
// buttons and frames, then remove themselves.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"
#include "framework/controls/fcontrol.h"

class ASizerButton;

// One pane that follows a sizer button.
struct ASizerNode
{
    ADisplayComponent* component = nullptr;
    int32_t dx = 0;
    int32_t dy = 0;
    // 1: the pane lies before the button (its right or bottom edge follows); 0: after it.
    int16_t farEdge = 0;
};

// Told about every pane whose frame a sizer button has set.
class ASizerNodeListener
{
public:
    virtual ~ASizerNodeListener() = default;
    virtual void nodeMoved(ASizerNode* node) = 0;
};

class ASizerButton : public AIconButton
{
    VQ_DECLARE_CLASS(ASizerButton)
public:
    ASizerButton() = default;
    ASizerButton(AComponent* parent, int16_t id, const AResizeRect& frame, bool horizontal, bool vertical,
                 int16_t beforeId = 0, int16_t afterId = 0, int16_t followerId = 0, int16_t ghostId = 0);
    ~ASizerButton() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void trackBegin(ATracker* tracker) override;
    void trackStep(ATracker* tracker) override;
    ACommand* trackEnd(ATracker* tracker) override;

    void addNode(ADisplayComponent* component, int16_t farEdge);
    void addNodeById(int16_t id, int16_t farEdge);
    // A right or bottom of 0 stands for no limit.
    void setConstraint(const ARect& rect);
    ARect getMargins() const { return ARect(fMarginLeft, fMarginTop, fMarginRight, fMarginBottom); }
    void setMargins(const ARect& rect);
    // The new top-left corner in the display parent's coordinates, as a drag would set it.
    void moveButtonTo(const APoint& point);
    void setNodeListener(ASizerNodeListener* listener) { fNodeListener = listener; }

    const ARect& getConstraint() const { return fConstraint; }
    const ARect& getTravel() const { return fTravel; }
    int16_t beforeCount() const { return fBeforeCount; }
    int16_t afterCount() const { return fAfterCount; }
    ADisplayComponent* getGhost() const { return fGhost; }
    ADisplayComponent* getFollower() const { return fFollower; }

protected:
    void recordNodeOffsets();
    void computeTravel();
    void syncGhost();
    void propagate();
    // Moves the button's frame so that its top-left corner comes as near the point as
    // the travel allows, along the axes it moves on.
    void moveFrameToward(const APoint& point);

private:
    ADisplayComponent* fFollower = nullptr;
    ALongMap fNodes;
    int16_t fBeforeId = 0;
    int16_t fAfterId = 0;
    int16_t fFollowerId = 0;
    int16_t fGhostId = 0;
    ADisplayComponent* fGhost = nullptr;
    int32_t fMarginLeft = 0;
    int32_t fMarginTop = 0;
    int32_t fMarginRight = 0;
    int32_t fMarginBottom = 0;
    ARect fConstraint;
    ARect fTravel;
    int16_t fBeforeCount = 0;
    int16_t fAfterCount = 0;
    int16_t fHorizontal = 0;
    int16_t fVertical = 0;
    ASizerNodeListener* fNodeListener = nullptr;
    APoint fGrab{0, 0};
};

// Lets the cluster that holds a sizer button enable and absorb the button's command.
class ASizerButtonBehavior : public ABehavior
{
    VQ_DECLARE_CLASS(ASizerButtonBehavior)
public:
    ASizerButtonBehavior() = default;
    ASizerButtonBehavior(AComponent* owner, int16_t command);

    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    int16_t fCommand = 0;
};

// A grouping box for panes bounded by sizer buttons.
class ABoundingBox : public ASizerGroup
{
    VQ_DECLARE_CLASS(ABoundingBox)
public:
    ABoundingBox() = default;
    ABoundingBox(AComponent* parent, int16_t id, const AResizeRect& frame) : ASizerGroup(parent, id, frame) {}
    void attachItems() override;
    void detachFromParent() override;
};

// Replaces one coordinate of its enclosing display component's frame, then goes.
class ASizeConstraintSetter : public AComponent
{
    VQ_DECLARE_CLASS(ASizeConstraintSetter)
public:
    ASizeConstraintSetter() = default;
    ASizeConstraintSetter(AComponent* parent, int16_t edge, const AResizeCoord& coord)
        : AComponent(parent, 0), fCoord(coord), fEdge(edge)
    {
    }
    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void attachItems() override;

    AResizeCoord fCoord;
    int16_t fEdge = -1;
};

// One more pane for the enclosing sizer button, then goes.
class ASizerButtonNodeAdder : public AComponent
{
    VQ_DECLARE_CLASS(ASizerButtonNodeAdder)
public:
    ASizerButtonNodeAdder() = default;
    ASizerButtonNodeAdder(AComponent* parent, int16_t nodeId, int16_t farEdge)
        : AComponent(parent, 0), fNodeId(nodeId), fFarEdge(farEdge)
    {
    }
    void readFrom(ATemplateStream& stream) override;
    void attachItems() override;

    int16_t fNodeId = 0;
    int16_t fFarEdge = 0;
};

// The outer limit of the enclosing sizer button's travel, then goes.
class ASizerButtonConstrainer : public AComponent
{
    VQ_DECLARE_CLASS(ASizerButtonConstrainer)
public:
    ASizerButtonConstrainer() = default;
    ASizerButtonConstrainer(AComponent* parent, const ARect& rect) : AComponent(parent, 0), fRect(rect) {}
    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void attachItems() override;

    ARect fRect;
};
