// A result list read from a ".net" file of the temporary folder rather than from a stored
// document list: the file's first line declares the groups ("key:label:count" entries
// separated by TAB), each following line is one result (title, link, group key, summary),
// and the results show as an outline with one heading per group.
#pragma once

#include <cstdint>

#include "base/containers/cbinary.h"
#include "panes/lists/results/LROptionsPane.h"

class ATextFeeder;
class AStyledTreeLabels;

class LROptionsNetPane : public LROptionsAfficherDVDPane
{
    VQ_DECLARE_CLASS(LROptionsNetPane)
public:
    // The pane-state entries of the options-shown flag and the display mode.
    static constexpr int32_t kNetOptionsShownInfo = 1305;
    static constexpr int32_t kNetDisplayModeInfo = 1307;

    LROptionsNetPane() = default;
    LROptionsNetPane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : LROptionsAfficherDVDPane(parent, id, frame)
    {
    }
    ~LROptionsNetPane() override;
    LROptionsNetPane(const LROptionsNetPane&) = delete;
    LROptionsNetPane& operator=(const LROptionsNetPane&) = delete;

    // Its owner shows it only for a search that has online results: a refresh of the
    // owner must not bring it back over the blocks laid out in its place.
    bool isActive() override { return isShown(); }
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    // A bare file name: its ".net" file read and shown; null or empty: the list emptied.
    void setQuery(const char* name) override;
    void restoreOptions(APaneState* state) override;
    int16_t isDetailedDisplay() override;
    // All three display modes, whatever the list.
    void updateOptions(int16_t) override;
    AString getOptionsLabel() override;
    void createListView() override;
    void fillList() override;
    void configureList(int16_t redraw) override;
    virtual void buildGroupedModel(ALineList* lines);
    // Its rows come from the result lines, not from a feeder of its own.
    bool isEmpty() override;
    // A result row opens the service's document its key names.
    void rowClicked(ARenderer* list) override;

    // The result lines, each ended by "\n"; the count of lines read. A name that is not a
    // bare file name reads nothing.
    void loadNetFile(const char* name, int32_t& count);
    void loadNetFile(const char* name, long& count)
    {
        int32_t read = 0;
        loadNetFile(name, read);
        count = read;
    }
    // One "key TAB label TAB count" line per header entry; counts the groups with results.
    AString headerToLabels();

    ALineList* lineList() const;

    AString fNetLines;
    AString fNetHeader;
    int16_t fGroupsWithResults = 0;
    // The tree borrows both: kept until the tree that reads them is replaced.
    ATextFeeder* fGroupSource = nullptr; // one reference
    AStyledTreeLabels* fGroupLabels = nullptr;

private:
    static void releaseGroupParts(ATextFeeder* source, AStyledTreeLabels* labels);
};
