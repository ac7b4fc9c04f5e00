// The line list: a renderer that shows a model's segments as rows that the reader selects
// with the mouse and the arrow keys, with row backgrounds and separators.
#pragma once

#include <cstdint>

#include "document/lines/glines.h"
#include "framework/components/fhelpinfo.h"
#include "framework/drawing/fregion.h"

// Where the tips of a list's rows come from: the pane's row source.
class ARowLink
{
public:
    virtual ~ARowLink() = default;
    virtual void rowLink(AString& out, int32_t offset) = 0;
};

class ALineList : public ALineLayout
{
public:
    enum : uint16_t { kKeepOthers = 0x1, kNotify = 0x2, kAnchorToggles = 0x4 };
    enum : uint16_t { kRowsFollowPress = 0x2, kActivateOnRelease = 0x8, kMultipleSelection = 0x80 };

    explicit ALineList(ADisplayComponent* component);
    ALineList(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing);
    ALineList(const ALineList& source, const ARect& frame, int32_t device, int32_t logical,
              ARenderer* enclosing);
    ~ALineList() override;

    ARenderer* clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing) override;
    bool hasLines() const override { return true; }
    void setModel(ADocModel* model) override;
    ACommand* handleArrowKey(int16_t key, int16_t modifiers) override;
    ACommand* activateSelection() override;
    // Inside the text selection, the pane's selection menu; elsewhere the line layout's.
    ACommand* contextClick(const ALocatedPoint& point) override;
    void trackBegin(AHitTracker& tracker) override;
    void trackMove(AHitTracker& tracker) override;
    ACommand* trackEnd(AHitTracker& tracker) override;
    void trackEnter(AHitTracker& tracker) override;
    void trackFeedback(AHitTracker& tracker, bool inside) override;
    void trackLeave(AHitTracker& tracker, bool inside) override;
    int16_t hitCode(AFragment* fragment, ADataRun* run, int32_t index) override;
    int32_t selectOnly(int32_t key) override;
    // A list's lines are its rows, keyed by their numbers.
    void showLines(int32_t first, int32_t offset) override;
    void drawLineBackground(const ALine& line) override;
    // The fill behind a selected row.
    uint32_t selectedRowColor(AGraphicContext& context, const ALine& line);

    virtual void selectItem(int32_t key, int16_t modifiers, uint16_t flags, int32_t anchor);
    ARect itemRect(int32_t key);
    ARegion selectionRegion() override;
    ACommand* selectAll() override;
    bool allowsMultipleSelection() const override;
    void setRowLink(ARowLink* link);
    // The up and down arrows open the row they reach, as a click on it would: lists whose
    // owner shows the chosen row beside them (a word and its definition).
    void setArrowsOpen(bool on) { fArrowsOpen = on; }

    // Notes on rows and tips.
    bool isLineList() const override { return true; }
    void addNoteAt(int32_t offset) override;
    void refreshNoteMark(int32_t position) override;
    int32_t getNoteDropOffset(ADocPosition position) override;
    // Where a note released on the hit goes; -1 refuses the drop.
    int32_t notePosition(const ALineHit& hit);
    AHelpInfo helpAt(const APoint& point) override;

    int16_t fOutlineGuard = 0;
    ARowLink* fRowLink = nullptr;
    // Right, then left inset of the separator under each row.
    int32_t fSeparatorInsets[2] = {0, 0};
    bool fArrowsOpen = false;

protected:
    // Whether selectItem must leave the key alone, and how a selection change is shown.
    virtual bool isGuarded(int32_t key);
    virtual void selectionChanged(const ARegion& changed);
    // The rows laid out: keys from the first line's first key to the last line's end key.
    bool isLaidOut(int32_t key);
    // The row's rectangle among those lines; empty when none of them is the row's.
    ARect rowRectIn(const ALineArray& lines, int32_t key);
    void setKey(int32_t key, bool on);
    // The first fragment of the row at key whose link kind is kind, or null.
    AFragment* rowFragment(ASegmentRef& row, int32_t key, uint16_t kind);
    ACommand* activateFragment(AFragment* fragment, int32_t index);
    // The list scrolled as little as shows the row whole; across the component's whole
    // width when asked, as the arrow keys show their row.
    void revealRow(int32_t key, bool wholeWidth = false);
    // The current row for an arrow key, or the answer when there is none to move from.
    ACommand* arrowKeyStart(int32_t& current);

private:
    void initList();
    bool rowsFollowPress() const;
};
