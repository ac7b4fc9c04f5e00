// The print dialogs that print through the browser: a Flash movie's print page and the
// page a browser view shows.
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "browser/jqMozillaView.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/files/fextras.h"
#include "print/ExpImpPane.h"

VQ_IMPLEMENT_CLASS(AFlashPreviewDlgCmd, ACommand, "AFlashPreviewDlgCmd", 0)
VQ_IMPLEMENT_CLASS(AVQFlashPreviewDlg, AVQMediaPreviewDlg, "AVQFlashPreviewDlg", 0)
VQ_IMPLEMENT_CLASS(AVQImpNetDlg, AWindow, "AVQImpNetDlg", 0)

namespace {

constexpr int32_t kWebMediaWithLegend = 10;

APrintProfile* printProfile()
{
    Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
    return frame ? frame->getPrintProfile() : nullptr;
}

} // namespace

// ----------------------------------------------------------------------- AFlashPreviewListener

int16_t AFlashPreviewListener::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    if (!event)
        return 0;
    // An engine may report the end of each script it runs as the end of a load: the
    // movie is stopped once per page shown, or its own scripts would start it over.
    if (event->fName == "UpdateUrl") {
        auto* update = objectCast<AMozillaUpdateUrlEvent>(event);
        if (update && std::strncmp(update->fUrl.text(), "javascript:", 11) != 0)
            fPageStopped = 0;
        return 0;
    }
    if (event->fName != "StatusChange" || fGotoFrame == -2 || fPageStopped)
        return 0;
    auto* status = objectCast<AMozillaStatusChangedEvent>(event);
    if (!status || status->fStatus.length() != 0 || view->isLoading())
        return 0;
    const int16_t frame = fGotoFrame;
    fGotoFrame = -2;
    // The page's player answers as its first embed, with the plug-in's two methods.
    view->loadUrl(AString("javascript:document.embeds[0].StopPlay()"));
    int16_t result = 0;
    if (frame >= 0) {
        view->loadUrl(AString("javascript:document.embeds[0].GotoFrame(") +
                      AString(static_cast<long>(frame), "%ld") + ")");
        result = 1;
    }
    fGotoFrame = frame;
    fPageStopped = 1;
    view->postChange(0);
    return result;
}

// ----------------------------------------------------------------------- AFlashPreviewDlgCmd

void AFlashPreviewDlgCmd::doIt()
{
    if (fBrowserView)
        fBrowserView->loadUrl(fScript);
}

// ----------------------------------------------------------------------- AVQFlashPreviewDlg

AVQFlashPreviewDlg::~AVQFlashPreviewDlg()
{
    if (fListener)
        ARefCounted::release(fListener);
}

void AVQFlashPreviewDlg::attachItems()
{
    AVQMediaPreviewDlg::attachItems();
    fBrowserView = checkAlloc(objectCast<AMozillaView>(getItem(1002, 1)), kExpImpPaneUnit, 5110);
    // Every Flash print dialog starts with the movie alone.
    if (APrintProfile* profile = printProfile())
        profile->set(kWebMediaWithLegend, 0);
}

void AVQFlashPreviewDlg::setMovie(const char* movie, int16_t frame)
{
    fMovie = AString(movie ? movie : "");
    fFrameNumber = frame;
}

void AVQFlashPreviewDlg::buildPreview()
{
    // The old listener leaves the view: two would stop the movie twice.
    if (fListener) {
        fBrowserView->removeEventListener(fListener);
        ARefCounted::release(fListener);
        fListener = nullptr;
    }
    fListener = checkAlloc(new AFlashPreviewListener(this, fFrameNumber), kExpImpPaneUnit, 5120);
    ARefCounted::addRef(fListener);
    fBrowserView->addEventListener(fListener, "AllEvent");
    APrintProfile* profile = printProfile();
    const int32_t choice = profile ? profile->get(kWebMediaWithLegend) : 0;
    releasePreview();
    AppState* state = getSourceState();
    const int32_t doc = state ? state->getDocNo() : -1;
    const int32_t frame = state ? state->fNumFrame : 0;
    AString title, legend;
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    if (choice != 0 && manager && doc >= 0) {
        title = TheApp::stripStyleCodes(manager->getDocTitle(doc).text());
        legend = TheApp::stripStyleCodes(manager->getDocLegend(doc).text()) + "<br><br>" +
                 manager->getDocCopyright(doc);
    }
    fPagePath = TheApp::buildFlashMediaPage("flashMediaPrint.html", fMovie.text(), "", "stop();", "", 0, 0,
                                            frame, "#FFFFFF", title.text(), legend.text(), "");
    // A page the disk refused (told as it was refused): no preview.
    if (fPagePath.length() == 0)
        return;
    fBrowserView->loadUrl(fPagePath);
}

void AVQFlashPreviewDlg::releasePreview()
{
    if (fPagePath.length() != 0 && APath(fPagePath.text()).exists() && gTempFileLog)
        gTempFileLog->add(fPagePath.text());
    fPagePath = AString();
}

int16_t AVQFlashPreviewDlg::commandStatus(int16_t command, AActionEvent* value)
{
    if (command != 1020)
        return AVQMediaPreviewDlg::commandStatus(command, value);
    if (auto* button = objectCast<AIconButton>(getItem(1020, 0)))
        button->show();
    return 1;
}

namespace {

// The menu's "Quitter", as the person gives it.
constexpr WPARAM kQuitMenuCommand = 22;

} // namespace

ACommand* AVQFlashPreviewDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != 1010)
        return AVQMediaPreviewDlg::doMenuCommand(command, value);
    // The quit confirmed meanwhile, and not taken back, waited for the print: it goes on
    // once the print is over, ended well or not, without its question again (the other
    // windows may still keep it, their work unwritten).
    struct QuitWhenPrinted
    {
        ~QuitWhenPrinted()
        {
            // A print refused while the first still runs leaves the quit to that one.
            if (gTheAppObject && gTheAppObject->fQuitAnswered && !isPrintJobRunning() &&
                gTheAppObject->getFrameWindow())
                PostMessageA(gTheAppObject->getFrameWindow(), WM_COMMAND, kQuitMenuCommand, 0);
        }
    } quitWhenPrinted;
    // The engine's print always answers the no-change command.
    (void)fBrowserView->doPrint();
    return close();
}

// The engine's print waits for its end with input let through: Cancel, the close box or
// Escape deleting the dialog there would leave the wait in a view that is gone.
ACommand* AVQFlashPreviewDlg::close()
{
    if (fBrowserView && fBrowserView->isPrinting())
        return gNoChangeCommand;
    return AVQMediaPreviewDlg::close();
}

bool AVQFlashPreviewDlg::canClose(int16_t mayRefuse)
{
    if (mayRefuse && fBrowserView && fBrowserView->isPrinting()) {
        if (gApp && gApp->isClosingToQuit() && gTheAppObject)
            gTheAppObject->fQuitAnswered = 1;
        return false;
    }
    return AVQMediaPreviewDlg::canClose(mayRefuse);
}

// ----------------------------------------------------------------------- AVQImpNetDlg

void AVQImpNetDlg::attachItems()
{
    AWindow::attachItems();
    fBrowserView = checkAlloc(objectCast<AMozillaView>(findAncestor(AMozillaView::staticClassInfo())),
                              kExpImpPaneUnit, 5210);
}

void AVQImpNetDlg::installActions()
{
    AWindow::installActions();
    // The buttons answer in the dialog's own table only: in the table of the window that
    // opened it they would clash with that window's numbers (1015 is the main frame's tool
    // bar).
    for (int16_t command : {1011, 1010, 1015})
        addAction(command, this, command, getActionHandler());
}

int16_t AVQImpNetDlg::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 1010:
    case 1011:
    case 1015:
        return 1;
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* AVQImpNetDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 1010:
        return fBrowserView->doPrint();
    case 1011:
        return fBrowserView->doPrintSetup();
    case 1015:
        return close();
    default:
        return AWindow::doMenuCommand(command, value);
    }
}
