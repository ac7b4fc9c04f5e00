// The line builder: places the runs of a line one after the other, with the paragraph
// style's indents, wrapping and tab stops, and cuts text that runs past a column or the
// layout width with an ellipsis. Also the run of one TAB character, which it places.
#pragma once

#include <cstdint>

#include "document/lines/grun_text.h"
#include "document/model/gstyles.h"

// The unit its sources' errors name.
inline constexpr char kGdatarunUnit[] = "gdatarun";

class AFragmentStyle;
class ALineArray;

class ALineBuilder : public ARunContext
{
public:
    ALineBuilder(ARenderer* renderer, ALineArray* lines);
    ~ALineBuilder();
    ALineBuilder(const ALineBuilder&) = delete;
    ALineBuilder& operator=(const ALineBuilder&) = delete;

    void setStyle(AFragmentStyle* style);
    void startLine();
    void takeRun(ADataRun* run);
    void resumeRun(ADataRun* run);
    void endLine(int32_t layoutWidth);
    ATabStops* getTabStops();
    ATabStop currentTabStop();
    int32_t alignToStop(ADataRun* stopRun, const ATabStop& stop);
    int32_t alignSegment(ADataRun* stopRun, int32_t target, int16_t kind);
    int32_t ellipsisWidth();
    void insertEllipsis(ADataRun* run, int32_t x);
    // The renderer's width lines break at.
    int32_t layoutWidth();

    AFragmentStyle* fStyle = nullptr;
    ADataRun* fPendingTab = nullptr;
    ADataRun* fColumnStart = nullptr;
    int32_t fTabIndex = -1;
    int32_t fX = 0;
    int32_t fTabX = 0;
    ATabStops* fTabStops = nullptr;
    int16_t fHangingIndent = 0;
    int16_t fWraps = 0;
    int16_t fJustified = 0;
    int16_t fWrapSuspended = 0;
    int16_t fStartAtFirstStop = 0;
    int16_t fSequentialTabs = 0;
    ALineArray* fLines;

private:
    void notifyPendingTab(ADataRun* run);
};

// One TAB character: empty space up to the stop it reaches.
class ATabRun : public AStyledRun
{
public:
    ATabRun(AFragment* fragment, const ARange& indexes);

    void measure(ALineBuilder& builder) override;
    void draw(ARunDrawContext&) override {}
    void place(ALineBuilder& builder) override;
    void runAdded(ALineBuilder& builder, ADataRun* run) override;
    int16_t breakAt(int32_t x) override;
    int16_t forceBreakAt(int32_t x) override { return breakAt(x); }
    int16_t canBreak() override { return 1; }
    int16_t getHitKind(int32_t) override { return 6; }

    ATabStop fTabStop{32, 0, 0, 0};
};
