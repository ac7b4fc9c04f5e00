// The on-this-day screen's list: the documents of the event shown, one row each in
// ascending document number, opened on a click or, when the left dock follows the list,
// by itself.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/lists/sections/LRPane.h"

class DockLCRPane;
class DockLeftEphemeridePane;
class Frame1;

class LREphemeride : public LRPane
{
    VQ_DECLARE_CLASS(LREphemeride)
public:
    // The left pane state's keys of the list's top row and selected row.
    enum : int16_t { kTopRowKey = 1180, kSelectedRowKey = 1181 };
    static constexpr int16_t kEventsDataSet = 10;
    static constexpr int16_t kDocTable = 13;
    static constexpr int16_t kTogglePicture = 1526;

    LREphemeride();

    // The main frame, the dock frame and the on-this-day dock above.
    void attachToParent() override;
    void attachItems() override;
    void refresh() override;
    void rowClicked(ARenderer* renderer) override;

    // The event's list text of the current state: its related documents while an article
    // is shown, else its linked document; empty when the day has no such event.
    AString eventListText(AppState* state);
    // The leading number of a row's link; -1 without one.
    int32_t rowDocument(int32_t row);
    // The row of the document, or -2.
    int32_t rowOfDocument(int32_t doc);

    Frame1* fMainFrame = nullptr;            // not owned
    DockLCRPane* fLCRPane = nullptr;         // not owned
    DockLeftEphemeridePane* fDock = nullptr; // not owned

private:
    // A new state for the document, in that screen mode (-1: the current one); the left
    // pane state is kept, the right one only when asked.
    void pushDocumentState(int32_t doc, int16_t screenMode, int16_t keepRight);
};
