// The least of the line layout that the document model and the renderer rest on: the
// data runs that fragments cut themselves into, and laid-out lines of runs. The text
// layout completes them (breaking, justification, tables, notes).
#pragma once

#include <cstdint>
#include <vector>

class AFragment;
class ASegment;
class ALineHit;
struct ALocatedPoint;

class ADataRun
{
public:
    enum Kind : int16_t { kTab, kSpace, kDoubleByte, kText, kObject, kZone };

    ADataRun(Kind kind, AFragment* fragment, int32_t start, int32_t end, uint8_t lead = 0)
        : fKind(kind), fFragment(fragment), fStart(start), fEnd(end), fLead(lead)
    {
    }
    virtual ~ADataRun() = default;

    AFragment* fragment() const { return fFragment; }
    int32_t end() const { return fEnd; }
    virtual bool mouseDown(ALineHit&, ALocatedPoint&) { return false; }
    virtual bool click(ALineHit&, int32_t, int32_t, int16_t) { return false; }
    virtual bool mouseMove(ALineHit&, ALocatedPoint&) { return false; }
    // The code of a hit on the run: 2, a hit on its fragment.
    virtual int16_t code(int32_t) const { return 2; }

    Kind fKind;
    AFragment* fFragment;
    int32_t fStart;
    int32_t fEnd;
    uint8_t fLead;
    // Placement on its line, set by the layout.
    int32_t fLeft = 0;
    int32_t fWidth = 0;
};

// ----------------------------------------------------------------------- laid-out lines

#include <memory>

#include "document/grender.h"
#include "document/gsegment.h"

class AFontObject;

// One laid-out line: its keys, its place and its runs with their fonts.
struct ALine
{
    struct Placed
    {
        std::unique_ptr<ADataRun> run;
        AFontObject* font = nullptr; // borrowed from the style sheet
        uint32_t color = 0;
    };

    int32_t fFirstKey = 0;
    int32_t fEndKey = 0;
    int32_t fLeft = 0;
    int32_t fTop = 0;
    int32_t fAscent = 0;
    int32_t fHeight = 0;
    int32_t fRight = 0;
    uint32_t fBackColor = 0xFF000000;
    std::shared_ptr<ASegmentRef> fSegment;
    std::vector<Placed> fRuns;
};

// Lays the model's segments out in lines inside the frame, word by word, and draws them
// with the fonts and colours of the style sheet.
class ALineLayout : public ARenderer
{
public:
    ALineLayout(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing);
    ALineLayout(const ALineLayout& source, const ARect& frame, int32_t device, int32_t logical,
                ARenderer* enclosing);

    void relayout(int32_t code) override;
    void setModel(ADocModel* model) override;
    ARenderer* clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing) override;
    void paint(const ARect& rect) override;
    ALineHit hitTest(const APoint& point) override;
    int32_t contentWidth() override;
    int32_t contentHeight() override;
    void layoutRange(ARange& out, const ARange& range, int32_t argument) override;
    int32_t pageCount(int16_t pageValue) override;
    void paintPage(const ARect& rect, int32_t page, int16_t paint, int16_t pageValue,
                   int16_t lastPage) override;
    bool hasPage(int32_t page, int16_t lastPage) override;
    int16_t hitPlace(AFragment* fragment, int16_t code) override;
    void drawSelection(bool drawn) override;
    void trackFeedback(AHitTracker& tracker, bool inside) override;
    virtual void drawLineBackground(const ALine&) {}

    const std::vector<std::unique_ptr<ALine>>& lines();
    int32_t layoutMargin() const { return fMargin; }

private:
    void ensureLaidOut();
    void layoutAll();
    void drawLines(int32_t shiftY, int32_t fromY, int32_t toY);
    // Inverts the selected part of a line's runs.
    void drawLineSelection(const ALine& line, int32_t top);
    // The page breaks: the top of the first line of each page for a body of that height.
    std::vector<int32_t> pageTops(int32_t height);

    std::vector<std::unique_ptr<ALine>> fLines;
    bool fDirty = true;
    int32_t fMargin = 5;
    int32_t fScale = 1;
    int32_t fScaleDivisor = 1;
};

// The text object of the line layout family: a plain laid-out text.
class ATextList : public ALineLayout
{
public:
    using ALineLayout::ALineLayout;
    ARenderer* clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing) override;
};
