// The list of the simple search's index entries, best matches first, closed by one
// summary row that stands for the full-text result. Choosing an entry hands its link text
// to the simple search pane; choosing the summary row opens the full-text block.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "document/lines/glines.h"
#include "panes/lists/sections/ListPane.h"

class ALo;
class AVQLoSearchState;
class ARechIndexFeeder;
class DockLeftRechSIPane;

class RechIndexPrec : public ListPane
{
    VQ_DECLARE_CLASS(RechIndexPrec)
public:
    // Keys of the left pane state: the first visible and the highlighted line, and the mark
    // of a list made of the summary row alone.
    static constexpr int16_t kKeyTopLine = 1003;
    static constexpr int16_t kKeyHitLine = 1004;
    static constexpr int32_t kKeySummaryOnly = 1005;
    // The fixed length of the list in its block.
    static constexpr int32_t kListLength = 140;

    RechIndexPrec();
    ~RechIndexPrec() override;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void refresh() override;
    void rowClicked(ARenderer* renderer) override;
    AString rowLink(int32_t row) override;

    // The summary row's line of a search state: title, count, -2, -2, -1 and its position;
    // empty without a full-text list.
    static AString summaryLine(AVQLoSearchState* search);
    // Gives the renderer the search's rows; true when it already showed them (the kept
    // model) and keeps them laid out.
    bool buildList(ARenderer* renderer, AVQLoSearchState* search);

    DockLeftRechSIPane* fSearchPane = nullptr; // not owned
    ARechIndexFeeder* fIndexFeeder = nullptr;  // the feeder the pane keeps, as ARechIndexFeeder

private:
    // The last sorted feeder, kept with the list (held, so that its address names it), the
    // words and the summary it was made from: the same search shown again (back and
    // forward, an article opened from its results) reads and sorts its entries once.
    ARechIndexFeeder* keptFeeder(ALo* index, const AString& words, const AString& summary) const;
    void keepFeeder(ARechIndexFeeder* feeder, ALo* index, const AString& words, const AString& summary);

    ARechIndexFeeder* fKeptFeeder = nullptr; // held
    ALo* fKeptIndex = nullptr;               // held
    AString fKeptWords;
    AString fKeptSummary;
    // Where the kept rows' last page starts, found the last time they were shown (by the
    // model made for them then): shown again, they are not laid out from the end to find it.
    const ADocModel* fKeptModel = nullptr;
    ALineLayout::ALastPage fKeptLastPage;
};
