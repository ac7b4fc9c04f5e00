// The chronology's document pane: the drawn timeline of the dated events, the strip of
// nine period buttons that jumps to a period and shows which one is in view, its two
// arrows, and the year field that moves the timeline to a typed year ("1789") and can
// change its scale ("1789:50", 50 pixels a graduation). A click on a linked event opens
// its document in a new state.
#pragma once

#include <cstdint>

#include "framework/components/fsorted.h"
#include "framework/controls/fscroll.h"
#include "panes/base/VQPane.h"

class AChronoScale;
class AChronoView;
class AChronoHotspotList;
class AChronoEventParser;
class ADocModel;
class AEditBox;
class ABasePictureResolver;
class ASizerBox;
class AScroller;
class DockLCRPane;
class JQAccessor;

class ChronoPane : public VQPane
{
    VQ_DECLARE_CLASS(ChronoPane)
public:
    enum : int16_t {
        kLeftArrow = 3701,
        kRightArrow = 3702,
        kUnused = 3703,
        kSearchButton = 3704,
        kTimeline = 3705,
        kYearField = 3706,
        kFirstPeriod = 3710,
        kLastPeriod = 3718
    };
    enum : int32_t { kEventInfo = 1190, kThemeInfo = 1191, kFilterOffInfo = 1192 };
    static constexpr int16_t kDataSet = 9;
    static constexpr int32_t kStyleSheet = 10;
    static constexpr int32_t kDefaultStep = 200;
    static constexpr int16_t kPeriodCount = 9;

    ChronoPane() = default;
    ~ChronoPane() override;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    // Children go before their pane: it forgets the items it keeps.
    void forgetDescendant(AComponent* descendant) override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;

    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }
    void saveState(APaneState* state) override;

    // For the bottom chronology dock.
    void scrollTimeline(const AScrollSpec& horizontal, const AScrollSpec& vertical);
    int16_t themeFilterStatus(ADisplayComponent* item);
    ACommand* toggleThemeFilter();
    int16_t contextButtonStatus(ADisplayComponent* item) { return themeFilterStatus(item); }
    ACommand* toggleContext() { return toggleThemeFilter(); }

    void buildTimeline();
    void loadPeriods(const char* text);
    void computePeriodPositions();
    int16_t periodIndexAt(int32_t x) const;
    void gotoYear(int32_t year, int32_t eventMark, int16_t theme);
    void gotoPeriod();
    void syncControls();
    void showPosition();
    void centerPeriodButton();
    // The year field: "year" or "year:step".
    void enterYear();
    void applyStep();
    void reapplyPosition();
    void openEventDocument(const char* linkText);
    // A graduation width the scale can use: 1 to 32767.
    static bool isUsableStep(int32_t step) { return step >= 1 && step <= 32767; }
    // Whether the period has both its boundaries.
    bool hasPeriod(int16_t period) const { return period >= 0 && period + 1 < fBoundaryYears.count(); }
    AChronoHotspotList* renderer() const;

    Frame1* fFrame1 = nullptr;
    DockLCRPane* fDockLCR = nullptr;
    AChronoView* fView = nullptr;
    AChronoScale* fScale = nullptr;
    ASortedArray<int32_t> fBoundaryX;
    ASortedArray<int32_t> fBoundaryYears;
    AEditBox* fYearEdit = nullptr;
    ABasePictureResolver* fPictureResolver = nullptr;
    ASizerBox* fStripBox = nullptr;
    AScroller* fStripScroller = nullptr;
    AScroller* fViewScroller = nullptr;
    ASortedArray<int32_t> fButtonEdges;
    int16_t fPeriod = 0;
    int32_t fPosition = 0;
    int32_t fEventMark = -1;
    int32_t fStep = kDefaultStep;
    int16_t fSyncing = 0;
    int16_t fPeriodJump = 0;
    int16_t fThemeFilterOff = 0;
    int16_t fTheme = -1;
    // The model's event parser, to place the events again after a zoom (the model owns it).
    AChronoEventParser* fEventParser = nullptr;
    ADocModel* fModel = nullptr; // the renderer's

private:
    JQAccessor* dataSet();
    AString field(int16_t column, int32_t entry);
};
