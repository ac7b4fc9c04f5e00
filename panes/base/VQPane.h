// The base of every product pane: it knows its main frame and its child panes (the
// nearest panes below it in the component tree), and answers the pane interface through
// which the frame, the docks and the panes show, hide, refresh and save a whole tree of
// panes from the current application state.
#pragma once

#include <cstdint>

#include "app/frame/statepane.h"
#include "base/containers/clist.h"
#include "panes/base/apane.h"

class ADocState;
class ALeftPaneState;
class APaneState;
class ARightPaneState;
class AppState;
class Frame1;

class VQPane : public APane, public AStatePane
{
    VQ_DECLARE_CLASS(VQPane)
public:
    VQPane() = default;
    VQPane(AComponent* parent, int16_t id, const AResizeRect& frame) : APane(parent, id, frame) {}

    // Finds the enclosing main frame; a pane outside one is an error.
    void attachToParent() override;
    void attachItems() override { APane::attachItems(); }
    void detachFromParent() override { APane::detachFromParent(); }
    void installActions() override { APane::installActions(); }
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override
    {
        return APane::doMenuCommand(command, value);
    }
    int16_t commandStatus(int16_t command, AActionEvent* value) override
    {
        return APane::commandStatus(command, value);
    }

    // --- the pane interface ---
    // Shows and refreshes the active child panes, hides the others.
    void refresh() override;
    bool isActive() override { return true; }
    // Shows or hides the pane and the static item that wraps it.
    void setVisible(int16_t visible) override;
    virtual void setChildrenVisible(int16_t visible);
    virtual void updateChildrenVisibility();
    virtual void reapplySelection();
    void saveChildStates(APaneState* state) override;
    void saveState(APaneState*) override {}
    // Forgets the values the pane keeps for the state; with 1 also what it shows of them.
    virtual void resetState(int32_t) {}
    // Gives a template item the help text of an entry of a string list.
    virtual void setItemHelp(int16_t item, int16_t stringList, int16_t entry, int16_t kind);
    virtual bool hasHits() { return false; }
    virtual bool hasPreviousHit() { return false; }
    virtual bool hasNextHit() { return false; }
    virtual ACommand* previousHit() { return gNoChangeCommand; }
    virtual ACommand* nextHit() { return gNoChangeCommand; }
    virtual bool canFindInText() { return false; }
    ACommand* findInText(const char*) override { return gNoChangeCommand; }
    // Pushes the state on the navigation history, which owns it from then on.
    virtual void pushAppState(AppState* state);
    virtual void clearSearchState() {}
    virtual void updateFrameTargets();
    // Prints the view (kind 0), opens its preview (1) or its print options (2) as the main
    // frame prints its print target.
    virtual ACommand* printView(int16_t kind, AComponent* view);
    // The main frame's current state; panes that show a state of their own answer it.
    virtual AppState* getAppState();
    virtual ALeftPaneState* getLeftState();
    virtual ADocState* getDocState();
    virtual ARightPaneState* getRightState();
    virtual void postChangeToChildren();

    // --- what the main frame asks through AStatePane ---
    bool isShown() override { return ADisplayComponent::isShown(); }
    void redisplay() override { reapplySelection(); }

    Frame1* getFrame() const;
    // Keeps the pane centred in its parent at its present size.
    void centreInParent();
    // Centres a component in its display parent at w by h (0 by 0: its present size),
    // cut down to the parent's size.
    static void centreComponent(ADisplayComponent* component, int32_t width, int32_t height);

    Frame1* fFrame = nullptr; // not owned
};

// The nearest VQPane descendants of a component in tree order, for one walk: the search
// does not go into a pane it has taken, whose own children are that pane's.
class AChildPaneList : public AList
{
public:
    explicit AChildPaneList(AComponent* component);

    class Iterator
    {
    public:
        explicit Iterator(AChildPaneList& list) : fWalk(list) {}
        // The next pane from the first, null at the end.
        VQPane* next();

    private:
        AListIterator fWalk;
    };

private:
    void collect(AComponent* component);
};
