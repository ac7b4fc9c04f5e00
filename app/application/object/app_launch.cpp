// What the application adds to the menus and keys no window handled: the About command
// and Control+F; the feedback window's launchers; and the loading of the main frame once
// the data are open.
#include <cstdlib>

#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxwins.h"

namespace {

constexpr int16_t kControl = 8;
// The reader's preference: how many states the history keeps.
constexpr int32_t kHistoryLengthSetting = 1004;

} // namespace

void TheApp::installActions()
{
    AQuickTimeApp::installActions();
    addAction(kAboutCommand, this, kAboutMenuItem, nullptr);
}

ACommand* TheApp::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kAboutCommand) {
        showAbout();
        return gNoChangeCommand;
    }
    return AQuickTimeApp::doMenuCommand(command, value);
}

int16_t TheApp::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kAboutCommand)
        return 1;
    return AQuickTimeApp::commandStatus(command, value);
}

ACommand* TheApp::dispatchKeyEvent(AKeyEvent& event)
{
    const int16_t key = event.fKey >= 'a' && event.fKey <= 'z' ? int16_t(event.fKey - 'a' + 'A') : event.fKey;
    if (event.fDown && key == 'F' && (event.modifiers() & kControl) && fFrame)
        return fFrame->findInText("");
    return AQuickTimeApp::dispatchKeyEvent(event);
}

namespace {

// The feedback window built under the application and given its context through the
// online layer, which owns it; without that layer, or when the template is no feedback
// window, nothing is shown. Owned by the frame, a click on the frame leaves it in front.
template <class SetUp> void openRemarksWindow(TheApp& app, AWindow* owner, int32_t line, SetUp setUp)
{
    auto* window = checkAlloc(objectCast<AWindow>(loadComponent(&app, "VousANousDlg", 0)), kAppUnit, line);
    AOnlineService* service = onlineService();
    if (!service || !setUp(*service, window)) {
        AComponent::doCommand(window->close());
        checkAlloc(static_cast<AWindow*>(nullptr), kAppUnit, line);
    }
    window->setOwnerWindow(owner);
    window->center(true, nullptr);
    // In front and active, so that the reader's first click reaches its item.
    window->bringToFront();
    window->show();
}

} // namespace

void TheApp::showRemarksForDocument(int32_t docNumber)
{
    openRemarksWindow(*this, fFrame, 1757, [docNumber](AOnlineService& service, AWindow* window) {
        return service.setUpDocumentRemarks(window, docNumber);
    });
}

void TheApp::showRemarksDialog(const char* url, const char* title)
{
    openRemarksWindow(*this, fFrame, 1764, [url, title](AOnlineService& service, AWindow* window) {
        return service.setUpSiteRemarks(window, url, title);
    });
}

void TheApp::openMainFrame()
{
    fFrame = checkAlloc(objectCast<Frame1>(loadComponent(this, "Frame1Fixed", 0)), kAppUnit, 1784);
    // Without a preferences store the history keeps 50 states.
    const int32_t historyLength = fSettings ? fSettings->get(kHistoryLengthSetting) : 50;
    fFrame->setHistoryLimit(historyLength);
    fFrame->setFullHistoryLimit(historyLength);
    // The online documents keep what the folders hold: the folders are read first.
    loadFolders();
    takeOverPreviousFile(kReaderFolders);
    // The states of the history find their searches by key: the searches are read first.
    loadHistoryFiles();
    fFrame->hide();
    fFrame->show();
    fFrame->showOnlineIcon();
    fTraceStates = static_cast<int16_t>(std::atol(gInstallSettings->readKey("LogState").text()));
    // The first step of a run: the home screen. A history read back that ended on two home
    // screens (a temporary page between them went when the second came) has the first of them
    // for its current state, which nothing has shown yet: the screen still shows the oldest.
    AppState* current = fFrame->getAppState();
    if (current && current->getScreenMode() == kScreenModeAccueil)
        fFrame->setCurrentState(current);
    else
        fFrame->doToolCommand(0, 0);
    // A search handed over while the reader started runs once, over the home screen.
    if (fPendingSearchText.length() > 0) {
        const AString text = fPendingSearchText;
        fPendingSearchText = AString();
        searchAndShow(1, text.text(), 0);
    }
}
