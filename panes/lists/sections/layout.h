// The vertical layout box that stacks a dock pane's sections as an accordion: fixed
// sections keep their length; an open stretch section takes its header length plus an
// equal share of what is left, a closed one its header length only. Linked sections
// close one another.
#pragma once

#include <cstdint>
#include <vector>

#include "base/strings/bstring.h"

#include "panes/base/VQPane.h"

// The unit its sources' errors name.
inline constexpr char kLayoutUnit[] = "layout";

class ADisplayComponent;
class ALayoutBox;
class ALayoutPane;

class ALayoutItem
{
public:
    // A closed fixed item with no lengths, box or links.
    explicit ALayoutItem(ADisplayComponent* component);
    virtual ~ALayoutItem();
    ALayoutItem(const ALayoutItem&) = delete;
    ALayoutItem& operator=(const ALayoutItem&) = delete;

    // Posts change code 0 for the component, also when the flag stays.
    void setVisible(int16_t visible);
    void toggleVisible();
    // Links other (once); mutual: other links this one too, and when both are open other
    // is closed.
    void link(ALayoutItem* other, int16_t mutual);
    int16_t isLinked(ALayoutItem* item) const;
    ALayoutItem* firstLinkedExcept(ALayoutItem* item) const;
    void hideLinked();
    void showFirstLinked();
    // False for the only open sharing item without links: it cannot be closed.
    int16_t canHide() const;
    void toggleInBox();
    // The owner's answer to the item's new state; true accepts it.
    int16_t notifyOwner();
    // The length before any share.
    int32_t baseLength() const;
    // The component's resize frame gets top and bottom, keeping their anchoring.
    void place(int32_t top, int32_t bottom);

    ADisplayComponent* fComponent;
    ALayoutBox* fBox;
    int16_t fVisible;
    int32_t fHeaderLength;
    // 0 or less: the component's current height.
    int32_t fFixedLength;
    // Not 0: an open item takes exactly this length, no share, and counts as fixed.
    int32_t fOpenLength;
    int16_t fStretch;
    std::vector<ALayoutItem*> fLinked;
};

class ALayoutBox
{
public:
    explicit ALayoutBox(ALayoutPane* owner);
    ~ALayoutBox();
    ALayoutBox(const ALayoutBox&) = delete;
    ALayoutBox& operator=(const ALayoutBox&) = delete;

    // Appends the item at the bottom, open or closed, linked both ways with linkTo (may
    // be null). Does not arrange.
    void addItem(ALayoutItem* item, int16_t stretch, int16_t open, ALayoutItem* linkTo);
    // Closes every item and empties the box; the items keep their box.
    void removeAll();
    // The reader's toggle of a stretch item, undone when the owner refuses it.
    void toggleItem(ALayoutItem* item);
    // Lengths of all items, placed from top to bottom. Nothing is clamped; with no item
    // open the items keep their header lengths and the rest stays empty.
    void arrange();
    int32_t availableLength() const;
    // Bit i: the i-th item from the top is open.
    uint32_t visibilityMask() const;
    // Opens or closes every item from its bit; no links, no arrangement.
    void setVisibilityMask(uint32_t mask);
    int16_t itemCount() const { return static_cast<int16_t>(fItems.size()); }

    ALayoutPane* fOwner;
    std::vector<ALayoutItem*> fItems;
    int32_t fMargin;
    int32_t fGap;
    // The sharing items of the last arrangement.
    int16_t fOpenCount;
};

// A pane whose section panes are stacked by a layout box; it keeps in its pane state which
// sections are open and a text of its own.
class ALayoutPane : public VQPane
{
    VQ_DECLARE_CLASS(ALayoutPane)
public:
    ALayoutPane() = default;
    ALayoutPane(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}

    void attachItems() override;
    void detachFromParent() override;
    // Shown with a box: the box is arranged again.
    bool sizeChanged(const APoint& size) override;
    void saveState(APaneState* state) override;
    void resetState(int32_t) override {}

    // Fills the box; nothing here. Concrete panes empty it, add their sections' items,
    // link exclusive sections, apply the saved visibility and arrange.
    virtual void buildLayout() {}
    // The reader opened (state 1) or closed (2) the section of that item id; true accepts.
    virtual int16_t sectionToggled(int16_t, int16_t) { return 1; }
    // False when the text is the one kept already.
    virtual int16_t setStateText(const char* text);
    AString getStateText() const { return fStateText; }
    // A saved mask of 0 leaves the sections as they were added.
    void applySavedVisibility();

    // Cleared by a pane that stacks nothing: it gets no box.
    int16_t fLayoutFlag = 1;
    ALayoutBox* fBox = nullptr; // owned
    uint32_t fSavedVisibility = 0;
    int16_t fVisibilityKey = -1;
    AString fStateText;
    int16_t fStateTextKey = -1;
};

// One section of a layout pane: it owns the item that places it and toggles it on
// command 2121.
class AClientPane : public VQPane
{
    VQ_DECLARE_CLASS(AClientPane)
public:
    enum : int16_t { kToggleSection = 2121, kHeaderLength = 23 };

    AClientPane() = default;
    AClientPane(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}

    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A section shows, hides and refreshes no child pane.
    void refresh() override {}

    // Whether the section is open in its layout box (a section outside a box counts open).
    bool isUnfolded() const { return fLayoutItem && (!fLayoutItem->fBox || fLayoutItem->fVisible); }

    ALayoutItem* fLayoutItem = nullptr; // owned
};
