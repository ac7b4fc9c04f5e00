// The result list of the country-statistics search: the entries of the statistics base,
// all of them or those the last search found, as a tree grouped by date or by country, a
// count of the entries, and a clicked entry opened in the statistics document view as a
// new navigation state.
#pragma once

#include <cstdint>

#include "panes/lists/sections/LRPane.h"

class AStyledTreeLabels;
class APxrItem1Source;
class APxrItem2Source;
class DockLCRPane;
class DockLeftRechPXRPane;
class Frame1;
class ATreeLiner;

class LR_TAVUNE : public LRNbResPane
{
    VQ_DECLARE_CLASS(LR_TAVUNE)
public:
    enum : int16_t { kByDate = 2530, kByCountry = 2531 };
    // Keys of the left pane state.
    static constexpr int16_t kKeyTopLine = 1195;
    static constexpr int16_t kKeyHitLine = 1196;
    static constexpr int16_t kKeyGroupMode = 1198;
    // The groupings.
    static constexpr int16_t kGroupByDate = 1;
    static constexpr int16_t kGroupByCountry = 2;

    LR_TAVUNE();

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void refresh() override;
    void saveState(APaneState* state) override;
    void resetState(int32_t flag) override;
    void rowClicked(ARenderer* renderer) override;
    void setQuery(const char* text) override;
    // The grouping saved in the state; by date without one.
    virtual void restoreGroupMode(APaneState* state);

    // The tree over the pane's list in the current grouping; with show, line 0 selected.
    void rebuild(int16_t show);
    // The labels of a grouping: one line of the statistics base per record.
    static AStyledTreeLabels* makeLabels(int16_t mode);

    Frame1* fMainFrame = nullptr;               // not owned
    DockLCRPane* fDockLCRPane = nullptr;        // not owned
    DockLeftRechPXRPane* fSearchPane = nullptr; // not owned
    int16_t fGroupMode = kGroupByDate;
    AStyledTreeLabels* fDateLabels = nullptr;    // owned
    AStyledTreeLabels* fCountryLabels = nullptr; // owned
    APxrItem2Source* fDateSource = nullptr;      // owned
    APxrItem1Source* fCountrySource = nullptr;   // owned
    ATreeLiner* fTreeLiner = nullptr;            // one reference: the rows shown

private:
    // The entry of that display row, or -1.
    int32_t entryOfRow(int32_t row);
    void openEntry(AppState* state, int32_t entry, int16_t screenMode);
    void setTreeLiner(ATreeLiner* tree);
};
