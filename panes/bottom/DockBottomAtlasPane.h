// The bottom strip under an atlas map (template "DOCKBOTTOMATLAS", item 3204): the zoom
// buttons, the map layers (countries or cities, divisions, relief, activities) whose
// frames depend on the map's type, and the country's fact sheet, flag and economy.
#pragma once

#include "panes/bottom/bottomstrip.h"

class AAtlasMapControl;
class AIconButton;
class AppState;

class DockBottomAtlasPane : public ABottomStrip
{
    VQ_DECLARE_CLASS(DockBottomAtlasPane)
public:
    enum : int16_t {
        kPaneId = 3204,
        kDisplayKind = 2,
        kCountries = 3140,
        kCities = 3141,
        kDivisions = 3142,
        kRelief = 3143,
        kFactSheet = 3144,
        kEconomy = 3145,
        kZoomOut = 3146,
        kZoomIn = 3147,
        kZoomReset = 3148,
        kActivities = 3150,
        kFlag = 3151,
    };
    // The user information of a state opened by a page command of kind "P".
    static constexpr int32_t kPageCommandKey = 1066;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void refresh() override;
    // The map's pane calls it after a zoom step.
    void notifyChange() { postChange(0); }

    // The frame of the movie that shows a layer on a map of that type, opened by a page
    // command or not; -1 for no layer.
    static int32_t layerFrame(int16_t layer, int16_t mapType, bool pageCommand);
    // What a layer or linked-document button shows for a map of that type: whether it is
    // visible, and its status. The state's frame counts only with a state; the linked
    // document is the one the button opens (-1: none).
    struct ButtonLook
    {
        bool shown;
        int16_t status;
    };
    static ButtonLook mapButtonLook(int16_t button, bool hasState, int16_t mapType, bool pageCommand,
                                    int16_t stateFrame, int32_t linkedDoc);

    AIconButton* fCountryButton = nullptr;
    AIconButton* fCitiesButton = nullptr;
    AIconButton* fDivisionsButton = nullptr;
    AIconButton* fFlagButton = nullptr;
    AIconButton* fEconomyButton = nullptr;
    AIconButton* fActivitiesButton = nullptr;
    AIconButton* fFactSheetButton = nullptr;

protected:
    int16_t displayKind() const override { return kDisplayKind; }
    VQPane** stripSlot() override;
    const char* unitName() const override { return "DockBottomAtlasPane"; }

private:
    AAtlasMapControl* mapControl() const;
    int16_t mapType(AppState* state);
    static bool pageCommandFlag(AppState* state);
    // The three documents the map links to: fact sheet, economy, flag.
    int32_t linkedDocument(int16_t button);
};
