// The events of one chronology entry in the chronology's left dock: the dock pane above
// keeps the chosen theme's or keyword's link ("entry:theme") as its text; this list shows
// one row per event of that entry (an icon and the event's title) and opens the event's
// document when a row is clicked or, when the left dock follows the selection, at once.
#pragma once

#include <cstdint>

#include "app/data/rows/appclassVQ_rows_lo.h"
#include "base/strings/bstring.h"
#include "panes/lists/sections/LRPane.h"

class ALayoutPane;
class DockLCRPane;
class Frame1;

// The rows of the events of an entry: each event's heading line (document TAB title TAB two
// values carried into the link) written as a one-row table of icon and title, "#", then
// "document:value:value".
class AChronoEventFeeder : public ALoFeeder
{
public:
    // Holds its own reference to the list, which the list's model may read after the pane
    // let go of it.
    AChronoEventFeeder(JQAccessor* accessor, int16_t baseIndex, ALo* list);
    ~AChronoEventFeeder() override;

    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    // The row of one heading line.
    static AString eventRow(const char* heading);
};

class LR_Chrono_Evemnt : public LRPane
{
    VQ_DECLARE_CLASS(LR_Chrono_Evemnt)
public:
    static constexpr int16_t kChronoDataSet = 9;
    static constexpr int16_t kHeadingItem = 0;
    static constexpr int16_t kEventListItem = 1;
    static constexpr int32_t kThemeInfo = 1191;
    static constexpr int16_t kListFontStyle = 1512;

    LR_Chrono_Evemnt();

    // The main frame, the dock frame and the dock pane whose text names the entry.
    void attachToParent() override;
    void refresh() override;
    void rowClicked(ARenderer* list) override;
    // The rows of the entry the text names; no rows for an empty text or -1.
    void setQuery(const char* text) override;
    // The entry's event list from the text's leading number; always 1.
    int16_t loadStoredList(const char* text) override;

    // The event list text of an entry of the chronology.
    static AString readEventList(int32_t entry);

    Frame1* fFrame1 = nullptr;           // not owned
    DockLCRPane* fDockLCRPane = nullptr; // not owned
    ALayoutPane* fDockPane = nullptr;    // not owned

private:
    // Opens the document of a row in a new state: in the chronology when direct.
    void openRow(int32_t row, bool direct);
    int32_t rowDocument(int32_t row);
};
