/*
 * Keeps three display choices, one for each option group, and shows a stored result list with rows
 * read from the document table. A button's command is turned into a group index, and that index
 * addresses fDisplaySettings both when the button's state is asked for and when a click changes
 * it. setQuery loads the list before it reports a count, and publishRows then hands the list view
 * to the frame.
 */
#include "panes/lists/LROptionsDVDPane.h"

#include "app/application/app.h"
#include "app/data/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_base.h"
#include "base/berror.h"
#include "document/grender.h"
#include "document/gviews.h"
#include "framework/fcommand.h"

namespace {
// The document table whose fields make the rows.
constexpr int16_t kDocTable = 13;
// The order is that of fDisplaySettings: command 2510 is found at index 1, so the display choice
// is kept in fDisplaySettings[1].
constexpr int16_t kGroups[3] = {LROptionsDVDPane::kSortGroup, LROptionsDVDPane::kDisplayGroup,
                                LROptionsDVDPane::kFilterGroup};

int16_t groupIndex(int16_t command)
{
    for (int16_t i = 0; i < 3; ++i)
        if (kGroups[i] == command)
            return i;
    return -1;
}

int16_t choiceOf(AActionEvent* value)
{
    return value ? value->fIndex : 0;
}
} // namespace

VQ_IMPLEMENT_CLASS(LROptionsDVDPane, LRNbResPane, "LROptionsDVDPane", 0)

void LROptionsDVDPane::attachItems()
{
    LRNbResPane::attachItems();
}

void LROptionsDVDPane::installActions()
{
    LRNbResPane::installActions();
    // The buttons' ids follow the group's command: 2500 takes 2501 to 2503.
    for (int16_t group : kGroups)
        addActionRange2(group, this, static_cast<int16_t>(group + 1), static_cast<int16_t>(group + 3),
                        nullptr);
}

int16_t LROptionsDVDPane::commandStatus(int16_t command, AActionEvent* value)
{
    const int16_t group = groupIndex(command);
    if (group < 0)
        return LRNbResPane::commandStatus(command, value);
    return choiceOf(value) == fDisplaySettings[group] ? 5 : 1;
}

ACommand* LROptionsDVDPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    const int16_t group = groupIndex(command);
    if (group < 0)
        return LRNbResPane::doMenuCommand(command, value);
    const int16_t choice = choiceOf(value);
    // A choice outside 0 to 2 or equal to the current one is dropped, so a second click on the
    // same button neither refreshes nor posts a change.
    if (choice >= 0 && choice <= 2 && choice != fDisplaySettings[group]) {
        fDisplaySettings[group] = choice;
        refresh();
        postChange(0);
    }
    return gNoChangeCommand;
}

int16_t LROptionsDVDPane::displaySetting(int16_t group) const
{
    const int16_t index = groupIndex(group);
    // A command that is no group answers 0, which is also a valid choice.
    return index < 0 ? 0 : fDisplaySettings[index];
}

void LROptionsDVDPane::emptyList()
{
    setFeeder(nullptr);
    setList(nullptr);
    if (ARenderer* list = renderer())
        list->setModelFromLineText("", nullptr);
}

void LROptionsDVDPane::setQuery(const char* text)
{
    int16_t kind = 0;
    int32_t line = 0;
    readReference(text, kind, line);
    // The order counts: the stored list is loaded only for a text that names one, and fList is
    // tested after that load.
    if (!text || !*text || kind == -1 || !loadStoredList(text) || !fList) {
        emptyList();
        setResultCount(0, 0);
        return;
    }
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    JQAccessor* table = manager ? manager->getDataSet(kDocTable) : nullptr;
    ARenderer* list = renderer();
    // With no table or renderer the rows are left alone, but the loaded list's count is still
    // reported.
    if (!table || !list) {
        setResultCount(fList->fCount, fFromSearch);
        return;
    }
    showDocumentRows(table);
    setResultCount(fList->fCount, fFromSearch);
}

void LROptionsDVDPane::showPlaceOrNone(AppState* state)
{
    showPlace(fTopPosition, fSelection - fTopPosition);
    ARenderer* list = renderer();
    if (fSelection < 0 && list && state) {
        list->selectOnly(-2);
        state->fTemporaire = state->fLink == 0 ? 1 : 0;
    }
}

void LROptionsDVDPane::publishRows(Frame1* frame)
{
    if (ARenderer* list = renderer())
        list->invalidate();
    if (frame)
        frame->setResultList(fListView);
    // The flag is 1 only for sort choice 0 with a display choice other than 2; sort 0 with display
    // 2 gives 0.
    if (TheApp* app = gTheAppObject)
        app->setSelectionFlag(displaySetting(kSortGroup) == 0 && displaySetting(kDisplayGroup) != 2 ? 1 : 0);
}
