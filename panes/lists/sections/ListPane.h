// The section panes that show a list: a renderer view of their template fed with rows by
// the concrete pane's feeder. They keep where the reader was in the list when the reader
// last clicked in it, save that in the pane state and show it again.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/lists/sections/layout.h"

class AEditBox;
class AFeeder;
class ARenderer;
class ARendererView;

class ListPane : public AClientPane
{
    VQ_DECLARE_CLASS(ListPane)
public:
    enum : int16_t { kListView = 2551 };

    ListPane();
    ListPane(AComponent* parent, int16_t id, const AResizeRect& frame);

    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A hit of the list (the view's change 1) is the view's command: a click on a row.
    void update(AComponent* source, AChangeSet& codes) override;
    void refresh() override {}
    // Right after the frame saved the states: the rows are laid out again and the saved
    // place is shown.
    void reapplySelection() override;
    void saveState(APaneState* state) override;
    void resetState(int32_t flag) override;

    // Writes -1 under the pane's keys so that the next refresh starts without a place.
    virtual void forgetSelection(APaneState* state);
    // The concrete pane's answer to a click; the renderer's current hit is the row.
    virtual void rowClicked(ARenderer*) {}
    // The text after the row's first unescaped "#", or empty.
    virtual AString rowLink(int32_t row);
    // No rows to show (or the application's last count was none).
    virtual bool isEmpty();

    // The list's renderer, null before the application made it.
    ARenderer* renderer() const;
    // The feeder the pane keeps: one reference moves to the new one.
    void setFeeder(AFeeder* feeder);
    // Selects the row at top + offset (an offset of -1 only scrolls) and brings top to the
    // top of the list.
    void showPlace(int32_t top, int32_t offset);
    // The saved place shown: the selection, or none when it is negative.
    void showSavedPlace();
    // Keeps the feeder and has the list's model read its rows; with tables the rows may
    // hold tables marked by '*'.
    void showRows(AFeeder* feeder, bool tables);

    ARendererView* fListView = nullptr; // the template's
    AFeeder* fFeeder = nullptr;         // one reference
    int32_t fTopPosition = 0;
    int32_t fSelection = 0;
    int16_t fTopPositionKey = -1;
    int16_t fSelectionKey = -1;
};

// A list with an edit field (template item 2552) whose command the concrete pane handles.
class ListEditPane : public ListPane
{
    VQ_DECLARE_CLASS(ListEditPane)
public:
    enum : int16_t { kEditField = 2552 };

    ListEditPane() = default;
    ListEditPane(AComponent* parent, int16_t id, const AResizeRect& frame) : ListPane(parent, id, frame) {}

    void attachItems() override;
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // The field's change code 1 selects its whole text.
    void update(AComponent* source, AChangeSet& codes) override;
    virtual void clearText();

    AEditBox* fEditBox = nullptr; // the template's
};

class ListEditFilterPane : public ListEditPane
{
    VQ_DECLARE_CLASS(ListEditFilterPane)
public:
    ListEditFilterPane() = default;
    ListEditFilterPane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : ListEditPane(parent, id, frame)
    {
    }
};

// Whether a text carries a number: not empty, and not the number -1.
bool isDefinedNumber(const char* text);
