/*
 * Implements a handle that the user drags to resize the panes beside it, and small template
 * components that configure it. Each pane is held as a node with its distance from the handle, so
 * a move of the handle can be turned into a new pane edge. A move records those distances, works
 * out the permitted travel, shifts the handle within it and then passes the result to the ghost,
 * the panes and the follower. The distances must be recorded before the handle moves. The
 * configurators apply their settings while the template is attached and then request their own
 * deletion.
 */
#include "framework/controls/fsizbut.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/ftrack.h"

VQ_IMPLEMENT_CLASS(ASizerButton, AIconButton, "ASizerButton", 0)
VQ_IMPLEMENT_CLASS(ASizerButtonBehavior, ABehavior, "ASizerButtonBehavior", 0)
VQ_IMPLEMENT_CLASS(ABoundingBox, ASizerGroup, "ABoundingBox", 0)
VQ_IMPLEMENT_CLASS(ASizeConstraintSetter, AComponent, "ASizeConstraintSetter", 0)
VQ_IMPLEMENT_CLASS(ASizerButtonNodeAdder, AComponent, "ASizerButtonNodeAdder", 0)
VQ_IMPLEMENT_CLASS(ASizerButtonConstrainer, AComponent, "ASizerButtonConstrainer", 0)

namespace {

const char kFsizbutUnit[] = "fsizbut";
// Stands for a right or bottom limit that is open; setConstraint puts it in place of 0.
constexpr int32_t kUnbounded = 0x7FFFFFFF;

ASizerNode* nodeAt(const ALongMap& nodes, Pix p)
{
    return static_cast<ASizerNode*>(nodes.contents(p));
}

// A component that only configures its surroundings leaves once it has.
void deleteSelf(AComponent* self)
{
    AComponent::doCommand(checkAlloc(initObject(new ADeleteComponentCmd(self)), kFsizbutUnit, 90));
}

// Frame values come from templates: a move never wraps them.
int32_t shifted(int32_t value, int64_t delta)
{
    // The sum is formed in 64 bits and then held to the 32-bit range: 0x7FFFFFFE moved by 5 stays
    // at 0x7FFFFFFF instead of turning negative.
    return static_cast<int32_t>(std::clamp<int64_t>(value + delta, INT32_MIN, INT32_MAX));
}

int32_t readTemplateNumber(ATemplateStream& stream)
{
    const AString text = stream.readString();
    // Base 0 lets the text choose its notation: "16", "0x10" and "020" all give 16. Text that does
    // not start with a number gives 0.
    return static_cast<int32_t>(std::strtol(text.text(), nullptr, 0));
}

} // namespace

// ---------------------------------------------------------------------------
// ASizerButton

ASizerButton::ASizerButton(AComponent* parent, int16_t id, const AResizeRect& frame, bool horizontal,
                           bool vertical, int16_t beforeId, int16_t afterId, int16_t followerId,
                           int16_t ghostId)
    : AIconButton(parent, id, frame), fBeforeId(beforeId), fAfterId(afterId), fFollowerId(followerId),
      fGhostId(ghostId), fHorizontal(horizontal ? 1 : 0), fVertical(vertical ? 1 : 0)
{
}

// The button owns the node records but not the panes they point to. After a detach the map is
// already empty and nothing is left to free.
ASizerButton::~ASizerButton()
{
    for (Pix p = fNodes.first(); p; fNodes.next(p))
        delete nodeAt(fNodes, p);
}

void ASizerButton::readFrom(ATemplateStream& stream)
{
    AIconButton::readFrom(stream);
    fBeforeId = stream.readShort();
    fAfterId = stream.readShort();
    fFollowerId = stream.readShort();
    fGhostId = stream.readShort();
    fHorizontal = stream.readShort() != 0 ? 1 : 0;
    fVertical = stream.readShort() != 0 ? 1 : 0;
    fMarginLeft = stream.readShort();
    fMarginTop = stream.readShort();
    fMarginRight = stream.readShort();
    fMarginBottom = stream.readShort();
    fwCheck(stream.readEndMarker(), kFsizbutUnit, 120);
}

void ASizerButton::attachToParent()
{
    AIconButton::attachToParent();
    // Passes the stored rectangle through setConstraint once more, so a right or bottom still at 0
    // counts as open rather than as a limit of 0.
    setConstraint(fConstraint);
}

void ASizerButton::setConstraint(const ARect& rect)
{
    fConstraint = rect;
    // Zero on the right or bottom means no limit there. A rectangle of 50, 0, 0, 300 keeps the
    // button from 50 rightwards and down to 300, with the right side open.
    if (fConstraint.right == 0)
        fConstraint.right = kUnbounded;
    if (fConstraint.bottom == 0)
        fConstraint.bottom = kUnbounded;
}

void ASizerButton::setMargins(const ARect& rect)
{
    fMarginLeft = rect.left;
    fMarginTop = rect.top;
    fMarginRight = rect.right;
    fMarginBottom = rect.bottom;
}

void ASizerButton::addNode(ADisplayComponent* component, int16_t farEdge)
{
    // A pane is recorded once, under its map key. A second call for it is ignored, even one that
    // names the other edge, so the two counts stay in step with the map.
    if (!component || fNodes.seek(component->mapKey()))
        return;
    auto* node = checkAlloc(new ASizerNode{component, 0, 0, farEdge}, kFsizbutUnit, 170);
    fNodes[component->mapKey()] = node;
    // The counts tell computeTravel which margins apply and syncGhost which edge to copy.
    if (farEdge)
        ++fBeforeCount;
    else
        ++fAfterCount;
}

void ASizerButton::addNodeById(int16_t id, int16_t farEdge)
{
    // Id 0 means that no pane is named. Any other id must lead to a display component, or a check
    // fails.
    if (id == 0)
        return;
    AComponent* found = findNearById(id, false);
    fwCheck(found != nullptr, kFsizbutUnit, 180);
    auto* pane = objectCast<ADisplayComponent>(found);
    fwCheck(pane != nullptr, kFsizbutUnit, 182);
    addNode(pane, farEdge);
}

void ASizerButton::attachItems()
{
    AIconButton::attachItems();
    addNodeById(fBeforeId, 1);
    addNodeById(fAfterId, 0);
    // Unlike a pane, a follower or ghost that is not found is simply left out; one that is found
    // must be a display component.
    if (fFollowerId != 0)
        if (AComponent* found = findNearById(fFollowerId, false)) {
            fFollower = objectCast<ADisplayComponent>(found);
            fwCheck(fFollower != nullptr, kFsizbutUnit, 200);
            // The follower takes over the button's frame at once, so the two coincide before the
            // first drag.
            fFollower->setResizeFrame(getResizeFrame(), false);
        }
    if (fGhostId != 0)
        if (AComponent* found = findNearById(fGhostId, false)) {
            fGhost = objectCast<ADisplayComponent>(found);
            fwCheck(fGhost != nullptr, kFsizbutUnit, 210);
            // The ghost stays hidden until trackBegin shows it, but its edge is matched to the
            // button now.
            fGhost->setVisible(false);
            syncGhost();
        }
    // The behaviour that absorbs the button's command is installed only if there is a pane to
    // resize and an axis to move on. A follower that is itself a sizer gets one for its own id.
    if (fNodes.count() > 0 && (fHorizontal || fVertical)) {
        AItemCluster* cluster = getCluster();
        AComponent* owner = cluster ? static_cast<AComponent*>(cluster) : getParent();
        fwCheck(owner != nullptr, kFsizbutUnit, 220);
        fwCheck(initObject(new ASizerButtonBehavior(owner, getId())) != nullptr, kFsizbutUnit, 221);
        if (objectCast<ASizerButton>(fFollower))
            fwCheck(initObject(new ASizerButtonBehavior(owner, fFollowerId)) != nullptr, kFsizbutUnit, 223);
    }
}

void ASizerButton::detachFromParent()
{
    for (Pix p = fNodes.first(); p; fNodes.next(p))
        delete nodeAt(fNodes, p);
    // The records were just deleted, so their pointers must leave the map too, or the destructor
    // would delete them again. Counts, follower and ghost are reset as well, and attachItems can
    // build everything anew.
    fNodes.clear();
    fBeforeCount = fAfterCount = 0;
    fFollower = nullptr;
    fGhost = nullptr;
    AIconButton::detachFromParent();
}

void ASizerButton::recordNodeOffsets()
{
    const ARect& b = getFrame();
    for (Pix p = fNodes.first(); p; fNodes.next(p)) {
        ASizerNode* node = nodeAt(fNodes, p);
        const ARect& f = node->component->getFrame();
        // A far-edge pane is measured by its right and bottom, any other by its left and top. A
        // pane ending at 200 beside a button ending at 205 records -5; when the button later ends
        // at 255, propagate puts the pane's edge at 250.
        if (node->farEdge) {
            node->dx = shifted(f.right, -static_cast<int64_t>(b.right));
            node->dy = shifted(f.bottom, -static_cast<int64_t>(b.bottom));
        } else {
            node->dx = shifted(f.left, -static_cast<int64_t>(b.left));
            node->dy = shifted(f.top, -static_cast<int64_t>(b.top));
        }
    }
}

void ASizerButton::computeTravel()
{
    ADisplayComponent* parent = getDisplayParent();
    const APoint size = parent ? parent->getSize() : APoint(0, 0);
    ARect t(0, 0, size.h, size.v);
    // A margin counts only on a side that has panes, and only along an axis the button moves on.
    // In a parent 400 wide with margins 50 and 80 and panes on both sides, the button travels
    // between 50 and 320.
    if (fBeforeCount > 0) {
        if (fHorizontal)
            t.left += fMarginLeft;
        if (fVertical)
            t.top += fMarginTop;
    }
    if (fAfterCount > 0) {
        if (fHorizontal)
            t.right -= fMarginRight;
        if (fVertical)
            t.bottom -= fMarginBottom;
    }
    // Margins that cross (a parent too small for both) hold the button at the first one, as
    // one wider than its travel stands: an empty travel would throw it to the corner.
    if (t.right < t.left)
        t.right = t.left;
    if (t.bottom < t.top)
        t.bottom = t.top;
    // The constraint can narrow the travel further, never widen it: a left limit of 100 turns 50
    // to 320 into 100 to 320.
    t.intersect(fConstraint);
    fTravel = t;
}

void ASizerButton::moveFrameToward(const APoint& point)
{
    const ARect old = getFrame();
    ARect r(point.h, point.v, point.h + (old.right - old.left), point.v + (old.bottom - old.top));
    r.moveInside(fTravel);
    // The wanted place has already been held inside the travel. An axis the button does not move
    // on contributes no shift, whatever the mouse did there.
    const int32_t dh = fHorizontal ? r.left - old.left : 0;
    const int32_t dv = fVertical ? r.top - old.top : 0;
    if (dh == 0 && dv == 0)
        return;
    // The resize frame is shifted rather than replaced, so each edge keeps its kind and reference.
    // Opposite edges get the same shift, which preserves the size: a button from 100 to 106 sent
    // to 130 ends up at 130 to 136.
    AResizeRect frame = getResizeFrame();
    frame[0].fValue = shifted(frame[0].fValue, dh);
    frame[2].fValue = shifted(frame[2].fValue, dh);
    frame[1].fValue = shifted(frame[1].fValue, dv);
    frame[3].fValue = shifted(frame[3].fValue, dv);
    invalidate();
    setResizeFrame(frame, false);
    invalidate();
}

void ASizerButton::syncGhost()
{
    if (!fGhost)
        return;
    const AResizeRect mine = getResizeFrame();
    AResizeRect ghost = fGhost->getResizeFrame();
    // The ghost takes the button's right and bottom if there are panes on the far-edge side,
    // otherwise its left and top. With panes on both sides the first case wins. The whole edge is
    // copied, with its kind and reference as well as its value.
    if (fBeforeCount > 0) {
        if (fHorizontal)
            ghost[2] = mine[2];
        if (fVertical)
            ghost[3] = mine[3];
    } else if (fAfterCount > 0) {
        if (fHorizontal)
            ghost[0] = mine[0];
        if (fVertical)
            ghost[1] = mine[1];
    }
    fGhost->setResizeFrame(ghost, false);
}

void ASizerButton::propagate()
{
    const AResizeRect r = getResizeFrame();
    for (Pix p = fNodes.first(); p; fNodes.next(p)) {
        ASizerNode* node = nodeAt(fNodes, p);
        if (!node->component)
            continue;
        // One edge per active axis is rewritten and the opposite one stays, so the pane grows or
        // shrinks instead of moving.
        AResizeRect pane = node->component->getResizeFrame();
        if (node->farEdge) {
            if (fHorizontal)
                pane[2].fValue = shifted(r[2].fValue, node->dx);
            if (fVertical)
                pane[3].fValue = shifted(r[3].fValue, node->dy);
        } else {
            if (fHorizontal)
                pane[0].fValue = shifted(r[0].fValue, node->dx);
            if (fVertical)
                pane[1].fValue = shifted(r[1].fValue, node->dy);
        }
        node->component->setResizeFrame(pane, false);
        // The listener is called after the pane has its new resize frame, but before the parent
        // lays out its children.
        if (fNodeListener)
            fNodeListener->nodeMoved(node);
    }
    if (fFollower)
        fFollower->setResizeFrame(r, false);
    // Layout runs once, after all panes and the follower have their new frames.
    if (ADisplayComponent* parent = getDisplayParent())
        parent->layoutChildren();
}

// Moves the button from code, with its top left aimed at the given point in the parent. The order
// matters: offsets are taken while button and panes still stand in their old places, and the
// travel must be known before the move is clamped to it.
void ASizerButton::moveButtonTo(const APoint& point)
{
    recordNodeOffsets();
    computeTravel();
    moveFrameToward(point);
    syncGhost();
    propagate();
}

void ASizerButton::trackBegin(ATracker* tracker)
{
    AIconButton::trackBegin(tracker);
    fGrab = tracker->startPoint().point();
    // The handle follows the mouse wherever it goes; the travel holds it.
    tracker->setBounds(ARect(-0x1000000, -0x1000000, 0x1000000, 0x1000000));
    // Offsets and travel are taken once, at the press, and hold for the whole drag.
    recordNodeOffsets();
    computeTravel();
    if (fGhost)
        fGhost->setVisible(true);
}

void ASizerButton::trackStep(ATracker* tracker)
{
    // The tracked point is local to the button where it stands now.
    const APoint p = tracker->current().point();
    const ARect& f = getFrame();
    // Turns the local point into the wanted top left in the parent: a button at 100, grabbed at 3
    // and now tracked at 10, should go to 107.
    moveFrameToward(APoint(f.left + p.h - fGrab.h, f.top + p.v - fGrab.v));
    syncGhost();
    // With a follower the panes wait for the release and just the button and ghost move now.
    // Without one, propagate resizes the panes on each step.
    if (fFollower) {
        if (ADisplayComponent* parent = getDisplayParent())
            parent->layoutChildren();
    } else {
        propagate();
    }
}

ACommand* ASizerButton::trackEnd(ATracker* tracker)
{
    if (fGhost)
        fGhost->setVisible(false);
    // Panes and follower reach their final frames before the change is posted, so whoever receives
    // it finds the new layout.
    propagate();
    postChange(101);
    return AIconButton::trackEnd(tracker);
}

// ---------------------------------------------------------------------------
// ASizerButtonBehavior

ASizerButtonBehavior::ASizerButtonBehavior(AComponent* owner, int16_t command)
    : ABehavior(owner, 0), fCommand(command)
{
}

void ASizerButtonBehavior::installActions()
{
    ABehavior::installActions();
    AComponent* owner = getParent();
    auto* cluster = objectCast<AItemCluster>(owner);
    // The click on the handle reaches this behaviour, which absorbs it.
    addAction(fCommand, this, fCommand, cluster ? cluster->getActionHandler() : nullptr);
}

// Must claim the same command as doMenuCommand below; everything else goes to the base class.
int16_t ASizerButtonBehavior::commandStatus(int16_t command, AActionEvent* value)
{
    return command == fCommand ? 1 : ABehavior::commandStatus(command, value);
}

ACommand* ASizerButtonBehavior::doMenuCommand(int16_t command, AActionEvent* value)
{
    return command == fCommand ? gNoChangeCommand : ABehavior::doMenuCommand(command, value);
}

// ---------------------------------------------------------------------------
// ABoundingBox

void ABoundingBox::attachItems()
{
    ASizerGroup::attachItems();
    changeFlag(kMouseTransparent, true);
}

void ABoundingBox::detachFromParent()
{
    ASizerGroup::detachFromParent();
}

// ---------------------------------------------------------------------------
// Template-only configurators

void ASizeConstraintSetter::readFrom(ATemplateStream& stream)
{
    AComponent::readFrom(stream);
    fEdge = stream.readShort();
    // Kind and value are stored as text, so they may be written in hexadecimal and the value may
    // exceed 16 bits. The kind is cut to its low 16 bits.
    fCoord.fKind = static_cast<uint16_t>(readTemplateNumber(stream));
    fCoord.fValue = readTemplateNumber(stream);
    fCoord.fRefId = stream.readShort();
    fwCheck(stream.readEndMarker(), kFsizbutUnit, 500);
}

void ASizeConstraintSetter::attachToParent()
{
    AComponent::attachToParent();
    // An edge of -1 switches the setter off before it even looks for a target. Other numbers
    // outside 0 to 3 are ignored as well, since the edge is used as an index into the frame.
    if (fEdge == -1)
        return;
    auto* target = objectCast<ADisplayComponent>(findAncestor(ADisplayComponent::staticClassInfo()));
    fwCheck(target != nullptr, kFsizbutUnit, 510);
    if (fEdge < 0 || fEdge > 3)
        return;
    AResizeRect frame = target->getResizeFrame();
    // The single named edge is replaced whole, with kind, value and reference; the other three
    // keep what the target had.
    frame[fEdge] = fCoord;
    target->setResizeFrame(frame, false);
}

void ASizeConstraintSetter::attachItems()
{
    AComponent::attachItems();
    // Deletion is requested here because attachToParent has applied the setting by this time.
    deleteSelf(this);
}

void ASizerButtonNodeAdder::readFrom(ATemplateStream& stream)
{
    AComponent::readFrom(stream);
    fNodeId = stream.readShort();
    fFarEdge = stream.readShort();
    fwCheck(stream.readEndMarker(), kFsizbutUnit, 530);
}

void ASizerButtonNodeAdder::attachItems()
{
    AComponent::attachItems();
    // Id 0 adds nothing, yet the component still removes itself. Otherwise it must have a sizer
    // button among its ancestors.
    if (fNodeId != 0) {
        auto* button = objectCast<ASizerButton>(findAncestor(ASizerButton::staticClassInfo()));
        fwCheck(button != nullptr, kFsizbutUnit, 540);
        button->addNodeById(fNodeId, fFarEdge);
    }
    deleteSelf(this);
}

void ASizerButtonConstrainer::readFrom(ATemplateStream& stream)
{
    AComponent::readFrom(stream);
    // The order is left, top, right, bottom. A right or bottom of 0 leaves that side open once
    // setConstraint has seen it.
    fRect.left = stream.readShort();
    fRect.top = stream.readShort();
    fRect.right = stream.readShort();
    fRect.bottom = stream.readShort();
    fwCheck(stream.readEndMarker(), kFsizbutUnit, 560);
}

void ASizerButtonConstrainer::attachToParent()
{
    AComponent::attachToParent();
    auto* button = objectCast<ASizerButton>(findAncestor(ASizerButton::staticClassInfo()));
    fwCheck(button != nullptr, kFsizbutUnit, 570);
    // Replaces the button's former constraint as a whole. The button does not move now; the new
    // limits count from the next time the travel is computed.
    button->setConstraint(fRect);
}

void ASizerButtonConstrainer::attachItems()
{
    AComponent::attachItems();
    deleteSelf(this);
}
