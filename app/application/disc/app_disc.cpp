// The product's discs: finding one by its marker file at the root of a drive, asking the
// reader for a missing one through a prompt that watches the drives, and the answer when
// the product disc leaves its drive while the program runs.
#include "app/application/disc/app_disc.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

#include "app/application/media/app_media.h"
#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/frame/frame1.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"

VQ_IMPLEMENT_CLASS(ADiscRequestWindow, AWindow, "ADiscRequestWindow", 0)

namespace {

constexpr int16_t kStartUpRequest = -1;
constexpr int16_t kMediaRequest = 1;
constexpr int16_t kVideoKind = 5;
constexpr int16_t kOkCommand = 10;
constexpr int16_t kCancelCommand = 9;
constexpr int16_t kCloseBoxCommand = 7;
constexpr int32_t kQuestionOkCancel = 0x21;
constexpr int32_t kCancel = 2;

AString decimal(long value, const char* format)
{
    return AString(value, format);
}

void setLineText(AComponent* window, int16_t id, const AString& text)
{
    if (auto* item = objectCast<AClusterItem>(window->findChildById(id, false)))
        item->setText(text);
}

// The disc's name in the removal message: nothing for a number that names no disc.
AString discName(int16_t disc)
{
    const AString* cds[] = {&gCdName1, &gCdName2, &gCdName3, &gCdName4, &gCdName5, &gCdName6};
    if (disc == 0)
        return AString("DVD");
    if (disc >= 1 && disc <= 6)
        return *cds[disc - 1];
    return AString("");
}

} // namespace

// ---- the request window ------------------------------------------------------------------

ADiscRequestWindow::~ADiscRequestWindow()
{
    stopTimer();
}

void ADiscRequestWindow::setUp(int16_t disc, int16_t mode)
{
    fDisc = disc;
    fMode = mode;
    stopTimer();
    fTimer = startTimer(kPollPeriod);
    AString main;
    AString second("");
    if (mode == kMediaRequest) {
        setText(AString("Changement de CD"));
        main = "CD n\xB0 ";
        main += decimal(disc, "%d");
        main += docBaseUserString(decimal(disc, "LIBELCD_%d").text());
        second = docBaseUserString("LIBELCD");
    } else {
        setText(gTheAppObject ? gTheAppObject->getAppTitle() : AString(""));
        main = getResourceText(6011, 1, 0);
        if (disc == 0) {
            main += "DVD Vastoria version ";
            main += decimal(gTheAppObject ? gTheAppObject->getMajorVersion() : 13, "%ld");
            main += ".";
        }
        setLineText(this, kCancelButton, AString("Quitter"));
    }
    setLineText(this, kMainLine, main);
    setLineText(this, kSecondLine, second);
}

void ADiscRequestWindow::stopTimer()
{
    if (fTimer && gApp)
        cancelTimer(fTimer);
    fTimer = 0;
}

int32_t ADiscRequestWindow::doTimer(int16_t id, uint32_t now)
{
    if (id == 0 || id != fTimer)
        return AWindow::doTimer(id, now);
    // A quit confirmed while the disc was awaited leaves nothing to wait for: the request
    // closes, which ends the wait that opened it.
    if (gApp && gApp->isQuitting()) {
        stopTimer();
        doCommand(close());
        return 1;
    }
    if (gTheAppObject && gTheAppObject->hasDisc(fDisc)) {
        stopTimer();
        gTheAppObject->discRequestDone(this, fDisc, fMode);
        doCommand(close());
        return 1;
    }
    // The picture blinks while the disc is awaited.
    if (auto* image = objectCast<ADisplayComponent>(findChildById(kImage, false))) {
        if (image->isShown())
            image->hide();
        else
            image->show();
    }
    // 0 keeps the timer: an answer of 1 ends it, and the prompt would stop watching the
    // drives after its first tick, leaving the start-up waiting for ever.
    return 0;
}

ACommand* ADiscRequestWindow::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kOkCommand:
        if (!gTheAppObject || !gTheAppObject->hasDisc(fDisc)) {
            beep(0);
            return gNoChangeCommand;
        }
        stopTimer();
        gTheAppObject->discRequestDone(this, fDisc, fMode);
        return close();
    case kCancelCommand:
    case kCloseBoxCommand:
        // The close box gives up as Cancel does: a request always ends done or abandoned.
        stopTimer();
        if (gTheAppObject)
            gTheAppObject->discRequestAbandoned(this, fMode);
        return close();
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

// ---- finding a disc ----------------------------------------------------------------------

AString TheApp::discMarkerName(int16_t disc)
{
    if (disc == 0)
        return gDvdMarkerFileName;
    AString name("vq");
    name += decimal(disc, "%ld");
    name += ".sgn";
    return name;
}

APath TheApp::locateDisc(int16_t disc)
{
    const AString marker = discMarkerName(disc);
    const int32_t drive = findDriveWithFile(marker.text(), 2, 25);
    if (drive < 0)
        return APath();
    fDiscDrive = static_cast<int16_t>(drive + 1);
    char root[8];
    std::snprintf(root, sizeof root, "%c:\\", 'A' + static_cast<int>(drive));
    return APath(root, false);
}

bool TheApp::hasDisc(int16_t disc)
{
    return !locateDisc(disc).isEmpty();
}

void TheApp::noteCurrentDisc(int16_t disc)
{
    if (disc >= 0)
        locateDisc(disc);
}

// ---- asking for a disc -------------------------------------------------------------------

void TheApp::closeDiscMediaWindows()
{
    // Closing changes the list: the walk starts again after each close. A window that
    // refuses to close is passed over the next time rather than asked again for ever.
    std::set<AMediaWindow*> refused;
    for (bool closed = true; closed;) {
        closed = false;
        for (Pix p = fMediaWindows.first(); p; fMediaWindows.next(p)) {
            auto* window = static_cast<AMediaWindow*>(fMediaWindows.contents(p));
            if (!window || refused.count(window) || window->getMediaKind() != kVideoKind)
                continue;
            const int32_t key = fMediaWindows.key(p);
            doCommand(window->makeCloseCommand());
            if (fMediaWindows.seek(key) && fMediaWindows[key] == window)
                refused.insert(window);
            closed = true;
            break;
        }
    }
}

void TheApp::releaseDiscData()
{
    if (fFrame)
        fFrame->stopMedia();
    closeDiscMediaWindows();
    if (fDataManager)
        fDataManager->releaseDiscDataSets();
    if (gDocBase)
        gDocBase->remountPaths();
}

bool TheApp::discSwappedUnseen(int16_t disc)
{
    const APath root = locateDisc(disc);
    DWORD serial = 0;
    if (disc < 0 || disc > 6 || root.isEmpty() ||
        !GetVolumeInformationA(root.text(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        return false;
    const int64_t before = fDiscSerials[disc];
    fDiscSerials[disc] = serial;
    return before != -1 && before != static_cast<int64_t>(serial);
}

void TheApp::askForDisc(int16_t disc, int16_t mode)
{
    if (mode == kMediaRequest) {
        releaseDiscData();
        // Whatever disc comes is read afresh: the volumes seen before count no more.
        std::fill(std::begin(fDiscSerials), std::end(fDiscSerials), -1);
        noteCurrentDisc(fDataManager ? fDataManager->fCurrentDisc : int16_t(-1));
        openDiscRequest(disc, kMediaRequest);
        return;
    }
    // The document base is built again from the description once the disc is there.
    if (gInstallSettings->fInstallType != 2) {
        delete gDocBase;
        gDocBase = nullptr;
    }
    noteCurrentDisc(fDataManager ? fDataManager->fCurrentDisc : int16_t(0));
    openDiscRequest(disc, kStartUpRequest);
}

void TheApp::openDiscRequest(int16_t disc, int16_t mode)
{
    auto* window =
        checkAlloc(objectCast<ADiscRequestWindow>(loadComponent(this, "DiscRequest", 0)), kAppUnit, 1530);
    window->setUp(disc, mode);
    window->center(true, nullptr);
    window->show();
    window->redraw(false);
    fDiscRequest = window;
}

bool TheApp::isDiscRequestOpen()
{
    return fDiscRequest != nullptr;
}

void TheApp::discRequestDone(AWindow* window, int16_t disc, int16_t mode)
{
    if (mode == kMediaRequest) {
        if (fDataManager)
            fDataManager->fCurrentDisc = disc;
        return;
    }
    window->hide();
    bringToFront();
    if (fFrame)
        fFrame->redraw(false);
    if (!gDocBase)
        openDocBase();
}

void TheApp::discRequestAbandoned(AWindow* window, int16_t mode)
{
    if (mode == kStartUpRequest) {
        window->hide();
        forceQuit();
        return;
    }
    if (!fFrame)
        assertFailed(kAppUnit, 1560);
    window->hide();
    bringToFront();
    fFrame->redraw(false);
}

// ---- the product disc leaves its drive ---------------------------------------------------

AString TheApp::insertDiscMessage(int16_t disc)
{
    AString text("Veuillez ins\xE9rez le ");
    text += discName(disc);
    text += " Vastoria ";
    text += decimal(getMajorVersion(), "%ld");
    text += " et attendre qu'il d\xE9marre.\n";
    text += "Cliquez sur OK pour continuer ou sur Annuler pour quitter l'application.";
    return text;
}

void TheApp::discInserted(int16_t drive)
{
    AApp::discInserted(drive);
}

void TheApp::onDiscRemoved(int16_t drive)
{
    if (drive != fDiscDrive)
        return;
    if (gInstallSettings->fInstallCD && isDiscRequestOpen())
        return;
    // One removal brings two notices: the second comes while the first one's boxes are
    // up, or once the disc is back or the quit decided, and asks nothing again.
    if (fDiscChanging || isQuitting())
        return;
    const int16_t disc = fDataManager ? fDataManager->fCurrentDisc : int16_t(-1);
    // The notice after one answered with the disc back is of that same removal.
    if (fDiscRemovalAnswered && hasDisc(disc)) {
        fDiscRemovalAnswered = 0;
        return;
    }
    fDiscRemovalAnswered = 0;
    fDiscChanging = 1;
    // Either answer below may end the run: the reader's files are written first.
    saveUserFiles();
    const AString caption = getAppTitle();
    if (messageBox(getResourceText(1400, 5, 0).text(), caption.text(), kQuestionOkCancel, 0) != kCancel) {
        fDiscChanging = 0;
        forceQuit();
        return;
    }
    const AString message = insertDiscMessage(disc);
    while (!hasDisc(disc)) {
        if (messageBox(message.text(), caption.text(), kQuestionOkCancel, 0) == kCancel)
            exitProgram(0);
    }
    fDiscChanging = 0;
    fDiscRemovalAnswered = 1;
}
