// The base of the atlas dock's two lists of places: a result list under a search field,
// over a keyed base of places that the concrete list opens once its items are attached.
// The field's text is kept in the left pane state with the list's place.
#pragma once

#include <cstdint>

#include "panes/lists/sections/LRPane.h"

class AAtlasMapControl;
class AEditBox;
class AVQSearchInList;
class DockLCRPane;
class Frame1;
class JQAbpBase;

class LR_Atlas : public LRPane
{
    VQ_DECLARE_CLASS(LR_Atlas)
public:
    enum : int16_t { kSearchField = 2552 };
    static constexpr int32_t kFieldLength = 128;
    static constexpr int32_t kPreferredLength = 250;
    static constexpr int16_t kHeaderPicture = 1535;
    static constexpr int32_t kTargetChange = 1;

    LR_Atlas() = default;

    void attachToParent() override;
    void attachItems() override;
    // The base goes; the search that reads it goes with the other children.
    void detachFromParent() override;
    // The field's own action stops here.
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    // The field becoming or leaving the command target selects its whole text.
    void update(AComponent* source, AChangeSet& codes) override;
    void refresh() override {}
    void saveState(APaneState* state) override;

    virtual void clearSearchText();
    // Opens the named base into the list and ties the field to it; nothing here.
    virtual void setUpList(const char*, AEditBox*) {}

    Frame1* fFrame1 = nullptr;              // not owned
    DockLCRPane* fDockLCRPane = nullptr;    // not owned
    AEditBox* fSearchField = nullptr;       // the template's
    JQAbpBase* fBase = nullptr;             // owned
    AVQSearchInList* fListSearch = nullptr; // a child: the component tree owns it
    int16_t fSearchTextKey = -1;

    // A place's row link, "unused:map:frame[:x:y]": missing numbers read 0, missing
    // coordinates -1.
    struct Place
    {
        int32_t doc = 0;
        int16_t frame = 0;
        double x = -1.0, y = -1.0;
    };
    static Place readPlace(const char* link);
    // The place's map size and, printed as "%f" prints them in the "C" locale, its
    // coordinates into the state.
    static void writePlace(AppState* state, const Place& place, bool coordinates);

protected:
    // The pane that plays the maps, in the central area of the enclosing left dock's dock
    // frame; null when there is none. No enclosing left dock is an error on that line.
    AAtlasMapControl* mapPane(const char* unit, int32_t line);
    // The row's place under a link hit of the list; false when the hit is not a link.
    static bool hitPlace(ARenderer* list, Place& place);
    // The named base opened into fBase, which must be empty as fListSearch; the unit and
    // lines name the assertions. Null when its damaged file was told: the list stays empty.
    JQAbpBase* openBase(const char* name, const char* unit, int32_t baseLine, int32_t searchLine);
    // The field and the selection as the left pane state asks: emptied for a new state,
    // given back for one from the history, kept otherwise.
    void restoreSearch();
    // The saved place shown, a change posted, and typing sent to the field.
    void showSearchPlace();
};
