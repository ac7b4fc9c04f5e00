// The rows of the main frame's history pop-up: a window of the full history around the
// current state, newest first, each row naming its state, its picture and its title.
#pragma once

#include "app/lists/sfeeders_columns.h"
#include "base/containers/clongdic.h"

#include <cstdint>

class AppState;

class AHistoryFeeder : public AColumnFeeder
{
public:
    // The states belong to the history and must outlive the feeder.
    AHistoryFeeder(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format,
                   AppState* newestState, AppState* currentState, int16_t maxLines);
    ~AHistoryFeeder() override;

    int32_t count() override;
    // The state's identifier, its picture and its title, joined by TAB.
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    // The identifier a row gives its state: its distance from the newest state, going back.
    static int32_t stateIdentifier(const AppState* newest, const AppState* state);

    AppState* fNewestState;  // not owned
    AppState* fCurrentState; // not owned
    ALongMap fStates;        // row to state, not owned
    int16_t fMaxLines;
    int32_t fCurrentRow = 0;

private:
    void fillWindow();
};
