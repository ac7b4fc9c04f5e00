// What the frame opens for the panes, list rows, links and tool commands: articles and
// entries of the statistics-by-country base as new states of the history, the clearing of
// the document, the pages of the local help and of the site, the external atlas program,
// and the small operations around them (the current document's record, the left dock's
// mode, the temporary copy of the sound played).
#include "app/data/records/appdataVQ.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/movies/umovies.h"
#include "platform/user/user.h"

namespace {

// Document types of a document pane state.
constexpr int16_t kPxrDocType = 9;
constexpr int16_t kEmptyDocType = 1;
// The search mode of the statistics-by-country form, and the room that goes with it.
constexpr int16_t kPxrSearchMode = 6;
constexpr int16_t kPxrSalle = 6;
// The left pane state's expansion once a document is opened.
constexpr int16_t kExpandedWithDocument = 2;
// The document views whose top and bottom docks follow the position opened.
constexpr int16_t kArticleView = 0;
constexpr int16_t kPxrView = 1;
// Where the sound starts: past the click some sound files begin with.
constexpr int32_t kSoundStart = 50;
constexpr int16_t kNormalRate = 1000;

} // namespace

void Frame1::openDocument(int32_t docNo, int32_t position)
{
    if (docNo < 0)
        return;
    AppState* current = fCurrentState;
    ADocState* docState = current ? current->fDocState : nullptr;
    const int16_t currentType = docState ? docState->fDocType : int16_t(-1);
    // The same number shown as a statistics entry is a different page: it opens anew.
    if (!current || docNo != current->fDocNo || currentType == kPxrDocType) {
        const int16_t screenMode =
            current && current->fLeftState ? current->fScreenMode : static_cast<int16_t>(kScreenModeRech);
        const int16_t kind = appServices().docDisplayKind(docNo, docState ? docState->fDocType : int16_t(0));
        AppState* state = buildAppState(0, 0, 0, 0, 1, kind, screenMode);
        state->fLeftState->fExpand = kExpandedWithDocument;
        state->setDocNo(docNo);
        pushState(state, 1, 1);
    }
    if (AStatePane* article = fDocPanes[0]) {
        article->goToPosition(position);
        if (fDockLCRPane)
            fDockLCRPane->refreshDocumentDocks(kArticleView);
    }
}

void Frame1::openPxrDocument(int32_t entryNo, int32_t position)
{
    if (entryNo < 0) {
        showSearchScreen(0, kPxrSearchMode - 1, kScreenModeRech, -1, 1);
        return;
    }
    // An entry kept in a folder or the history needs the screen's data set too.
    if (!screenDataAvailable(kPxrSearchMode))
        return;
    AppState* current = fCurrentState;
    ADocState* docState = current ? current->fDocState : nullptr;
    if (!current || entryNo != current->fDocNo || !docState || docState->fDocType != kPxrDocType) {
        AppState* state = buildAppState(0, 0, 0, 0, kPxrSearchMode, kPxrDocType, kScreenModeRech);
        state->fSalle = kPxrSalle;
        state->fLeftState->fExpand = kExpandedWithDocument;
        state->setDocNo(entryNo);
        pushState(state, 1, 1);
    }
    if (AStatePane* pxr = fDocPanes[1]) {
        pxr->goToPosition(position);
        if (fDockLCRPane)
            fDockLCRPane->refreshDocumentDocks(kPxrView);
    }
}

void Frame1::clearDocument()
{
    if (fCurrentState && fCurrentState->fScreenMode != kScreenModeAccueil) {
        AppState* state = buildAppState(1, 0, 1, 1, -1, kEmptyDocType, fCurrentState->fScreenMode);
        state->setDocNo(-1);
        pushState(state, 1, 1);
        return;
    }
    showSearchScreen(0, 0, kScreenModeRech, -1, 0);
}

ADocRecord& Frame1::getCurrentDocRecord(ADocRecord& out)
{
    out = ADocRecord();
    if (fCurrentState && fCurrentState->fDocNo >= 0)
        appServices().getDocRecord(fCurrentState->fDocNo, out);
    return out;
}

// ---- pages and programs ---------------------------------------------------------------

void Frame1::showHelpHome()
{
    const AString url = appServices().getHelpHomeUrl();
    if (url.length() > 0)
        appServices().openUrlPane(url.text(), 1, 1, 0);
}

void Frame1::showAssistance()
{
    // Unlike the help's, the assistance page is opened whatever its address.
    appServices().openUrlPane(appServices().getAssistanceUrl().text(), 1, 1, 0);
}

void Frame1::openUpdateCheckPage()
{
    // Without the online service there is no address: a page of nothing is no check.
    const AString url = appServices().getUpdateCheckUrl();
    if (url.length() > 0)
        appServices().openUrlPane(url.text(), 0, 0, 0);
}

void Frame1::launchAtlas3D()
{
    AAppServices& services = appServices();
    if (services.hasAtlasLink()) {
        if (!services.isAtlasRunning())
            services.launchAtlas();
        return;
    }
    AString text;
    if (gDocBase)
        gDocBase->userString(text, "ATLAS3D_NOATLAS");
    if (gApp)
        gApp->messageBox(text.text(), "Attention", MB_ICONINFORMATION);
}

void Frame1::showNetDialog(int16_t page)
{
    doCommand(initObject(new AShowNetDlgCommand(this, page)));
}

// ---- auxiliary operations -------------------------------------------------------------

int16_t Frame1::getLeftDockMode()
{
    return fLeftDock ? fLeftDock->getDockMode() : int16_t(0);
}

void Frame1::setLeftDockMode(int16_t mode)
{
    if (fLeftDock)
        fLeftDock->setDockMode(mode);
}

void Frame1::releaseMediaTempCopy()
{
    if (fMediaTempCopy.length() == 0)
        return;
    // The player may still hold the file: the next start deletes it.
    if (gTempFileLog && APath(fMediaTempCopy.text(), false).exists())
        gTempFileLog->add(fMediaTempCopy.text());
    fMediaTempCopy = "";
}

// ---- the sound player -------------------------------------------------------------------

void Frame1::showMedia(int32_t mediaNo)
{
    if (mediaNo < 0) {
        stopMedia();
        return;
    }
    AAppServices& services = appServices();
    if (!services.ensureMediaDisc(mediaNo))
        return;
    releaseMediaTempCopy();
    ADocRecord record;
    services.getDocRecord(mediaNo, record);
    if (!fSoundPlayer)
        fSoundPlayer = checkAlloc(initObject(new AMovie(this, 1)), kFrame1Unit, __LINE__);
    JQAccessor* dataSet = record.fLetterBaseCD >= 0 ? services.getDataSet(record.fLetterBaseCD) : nullptr;
    if (!dataSet)
        assertFailed(kFrame1Unit, 2733);
    ADataFileSpec spec;
    dataSet->getDocFile(spec, 0, record.fNumber, 0);
    // On a disc installation the player is moved onto a copy once the sound stops, so that
    // the disc can be changed.
    if (services.installCD() != 0) {
        // A sound whose data file will not open is not copied, and plays none.
        if (!dataFileReadableOrTold(spec, kFrame1Unit, __LINE__))
            return;
        fMediaTempCopy = services.copyDataToTempFile(spec, ".db");
    }
    if ((fSoundPlayer->open(spec, APoint()) & 0xFFFF) != 0)
        return;
    fSoundPaused = false;
    fSoundPlayer->goToTime(kSoundStart);
    fSoundPlayer->play(AMovie::kCurrent, AMovie::kEnd, kNormalRate);
    fSoundPlayer->start();
}

bool Frame1::pressMediaKey(int16_t key)
{
    if (key != VK_MEDIA_PLAY_PAUSE && key != VK_MEDIA_STOP)
        return false;
    if (fSoundPlayer && (fSoundPaused || fSoundPlayer->isPlaying())) {
        const bool play = key == VK_MEDIA_PLAY_PAUSE && fSoundPaused;
        fSoundPaused = key == VK_MEDIA_PLAY_PAUSE && !fSoundPaused;
        if (play) {
            fSoundPlayer->play(AMovie::kCurrent, AMovie::kEnd, kNormalRate);
            return true;
        }
        fSoundPlayer->stop();
        if (key == VK_MEDIA_STOP)
            fSoundPlayer->goToTime(kSoundStart);
        return true;
    }
    return appServices().pressMediaKey(key);
}

ACommand* Frame1::handleKeyEvent(AKeyEvent& event)
{
    if (event.fDown != 0 && pressMediaKey(event.fKey))
        return gNoChangeCommand;
    return AWindow::handleKeyEvent(event);
}

void Frame1::stopMedia()
{
    fSoundPaused = false;
    AAppServices& services = appServices();
    if (fSoundPlayer && fSoundPlayer->isPlaying())
        fSoundPlayer->stop();
    if (services.installCD() != 0 && fSoundPlayer && fMediaTempCopy.length() > 0) {
        const AFileSpec copy(APath(fMediaTempCopy.text(), false), 1, nullptr, 0);
        fSoundPlayer->open(ADataFileSpec(copy, ARange{0, 0}, 0, ATextFilter()), APoint());
    }
    services.stopMediaWindows();
}
