// Showing the current state of the history in the frame, and going back to a state
// chosen in the history pop-up.
#include <cstdlib>
#include <cstring>

#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fcursors.h"
#include "framework/controls/fmenu.h"
#include "framework/windows/fwindow.h"

namespace {

// The busy cursor shown while the panes display the state.
constexpr int16_t kBusyCursor = 257;
constexpr int16_t kBusyFrames = 7;

AStatePane* paneOf(AComponent* component)
{
    return dynamic_cast<AStatePane*>(component);
}

// The keys the hidden dock screen gave up went where they could while the home screen was
// hidden too, and a word typed went nowhere: its first field takes them, as at the start.
// A field that holds a word keeps its first click, which selects the word to type over.
void giveKeysToEmptyField(AComponent* frame)
{
    AWindow* window = frame->getWindow();
    auto* field = window ? objectCast<AEditBox>(window->getPreferredItem()) : nullptr;
    if (field && field->canBeTarget() && field->getText().length() == 0)
        field->becomeTarget(false);
}

} // namespace

void Frame1::showCurrentState()
{
    if (gApp && gApp->getMenuBar() && gApp->getMenuBar()->isChanged())
        gApp->getMenuBar()->redraw();
    AAnimatedCursor busy(gApp, kBusyCursor, kBusyFrames);

    // The panes that show the state register their targets again.
    setExportTarget(nullptr);
    ALeftPaneState* left = getLeftState();
    if (!left || !left->fClone)
        setResultList(nullptr);
    setPrintTarget(nullptr);
    setFlashPrintSource(nullptr, "", 0);
    setAltExportTarget(nullptr);

    AStaticItem* dockScreen = fetchItem<AStaticItem>(kDockScreen, 2010);
    AStaticItem* homeScreen = fetchItem<AStaticItem>(kHomeScreen, 2011);
    const int16_t pane = fCurrentState ? fCurrentState->fPane : 0;
    if (pane == 1) {
        // Keys outside the home screen were left where the hidden screens put them: in the
        // dock screen, or on the frame's own components while both screens were hidden (a
        // help page shown from the home box). Keys in another window stay there.
        AComponent* target = gApp ? gApp->getTarget() : nullptr;
        const bool keysLeftBehind = target && (target == this || target->hasAncestor(this)) &&
                                    target != homeScreen && !target->hasAncestor(homeScreen);
        dockScreen->hide();
        if (AStatePane* home = paneOf(findChild(kHomePane, false))) {
            home->setVisible(1);
            home->refresh();
        }
        homeScreen->show();
        if (keysLeftBehind)
            giveKeysToEmptyField(this);
    } else if (pane == 2) {
        // The home panes are told they are hidden: their pages stop.
        if (AStatePane* home = paneOf(findChild(kHomePane, false)))
            home->setVisible(0);
        homeScreen->hide();
        if (AStatePane* dock = paneOf(findChild(kDockLCRPane, false)))
            dock->refresh();
        dockScreen->show();
    }

    if (gApp && !gApp->getTarget())
        becomeTarget(false);
    postChange(0);
    refreshMenus(nullptr);
}

// ---- the history pop-up ---------------------------------------------------------------

// A row names its full-history state by its place counted back from the newest one.
AString Frame1::historyEntryValue(int16_t index)
{
    return AString(static_cast<long>(index), "%ld");
}

AppState* Frame1::findHistoryEntry(const char* value) const
{
    if (!value || !*value)
        return nullptr;
    char* end = nullptr;
    const long index = std::strtol(value, &end, 10);
    if (*end != '\0' || index < 0)
        return nullptr;
    AppState* s = fFullHistoryHead;
    for (long i = 0; s && i < index; ++i)
        s = s->fPrevState;
    return s;
}

void Frame1::showHistoryEntry(const char* rowValue)
{
    AppState* chosen = findHistoryEntry(rowValue);
    if (!chosen)
        return;
    const AppState* current = fCurrentState;
    bool go = true;
    if (current) {
        const int16_t mode = current->fScreenMode;
        if (mode == kScreenModeAccueil && chosen->fScreenMode != kScreenModeAccueil) {
            go = true;
        } else if (mode != kScreenModeSalleAccueil && mode != kScreenModeSalle) {
            go = chosen->fDocNo != current->fDocNo || chosen->numbering() != current->numbering();
        } else {
            const AString chosenPage = chosen->getUserText(FSVal);
            const AString currentPage = current->getUserText(FSVal);
            go = !(chosen->fScreenMode == mode && chosen->fSalle == current->fSalle &&
                   std::strcmp(chosenPage.text(), currentPage.text()) == 0 &&
                   chosen->fDocNo == current->fDocNo);
        }
    }
    if (go)
        pushFullStateCopy(chosen);
}
