#include "panes/home/DockTopAccueilPane.h"

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/controls/fcontrol.h"

namespace {
const char kDockTopAccueilPaneUnit[] = "DockTopAccueilPane";
constexpr int16_t kHomeHelpStrings = 6007;
// The tool command of the rooms' folders: the rooms' group, its folders room.
constexpr int16_t kRoomsGroup = 2;
constexpr int16_t kFoldersRoom = 4;
} // namespace

VQ_IMPLEMENT_CLASS(DockTopAccueilPane, DockTopLeftRechPane, "DockTopAccueilPane", 0)

void DockTopAccueilPane::attachToParent()
{
    // The base registers the pane as the frame's top search pane; the search screen's
    // box, when it came first, stays the one the frame reaches.
    Frame1* frame = objectCast<Frame1>(findAncestor(Frame1::staticClassInfo()));
    AStatePane* searchBox = frame ? frame->fDockTopLeftRechPane : nullptr;
    DockTopLeftRechPane::attachToParent();
    fMainFrame = checkAlloc(frame, kDockTopAccueilPaneUnit, __LINE__);
    if (searchBox)
        fMainFrame->fDockTopLeftRechPane = searchBox;
    fMainFrame->fDockTopAccueilPane = this;
}

void DockTopAccueilPane::attachItems()
{
    DockTopLeftRechPane::attachItems();
    fHelpButton =
        checkAlloc(objectCast<AIconButton>(getItem(kHelpButton)), kDockTopAccueilPaneUnit, __LINE__);
    fPrefsButton =
        checkAlloc(objectCast<AIconButton>(getItem(kPrefsButton)), kDockTopAccueilPaneUnit, __LINE__);
    updateComplementState();
    setItemHelp(kHelpButton, kHomeHelpStrings, 44, 0);
    setItemHelp(kPrefsButton, kHomeHelpStrings, 45, 0);
}

void DockTopAccueilPane::detachFromParent()
{
    // The frame tells the dock of each saved copy: it must not reach a dock that is gone.
    if (fMainFrame && fMainFrame->fDockTopAccueilPane == this)
        fMainFrame->fDockTopAccueilPane = nullptr;
    DockTopLeftRechPane::detachFromParent();
}

void DockTopAccueilPane::installActions()
{
    DockTopLeftRechPane::installActions();
    addAction(kHelpButton, this, kHelpButton, nullptr);
    addAction(kPrefsButton, this, kPrefsButton, nullptr);
    addAction(kSelectionsLine, this, kSelectionsLine, nullptr);
}

int16_t DockTopAccueilPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kHelpButton || command == kPrefsButton || command == kSelectionsLine)
        return 1;
    return DockTopLeftRechPane::commandStatus(command, value);
}

ACommand* DockTopAccueilPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kHelpButton:
        fMainFrame->showHelpHome();
        return gNoChangeCommand;
    case kPrefsButton:
        fMainFrame->showPreferences();
        return gNoChangeCommand;
    case kSelectionsLine:
        fMainFrame->doToolCommand(kRoomsGroup, kFoldersRoom);
        return gNoChangeCommand;
    default:
        return DockTopLeftRechPane::doMenuCommand(command, value);
    }
}

bool DockTopAccueilPane::isActive()
{
    AppState* state = getAppState();
    return state && state->getScreenMode() == kScreenModeAccueil;
}
