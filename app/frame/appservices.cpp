/*
 * Gives the frame's code one place to put its questions to the application, with answers that also
 * work when no application is installed. appServices() returns the installed object or else a
 * static default one, so its callers need no null test. Many default answers are neutral values or
 * no action at all, while a few draw on the installation settings or on the registered main
 * history. Both registered pointers are borrowed: their setters replace them and free nothing.
 */
#include "app/frame/appservices.h"

#include "app/frame/frame1_history.h"
#include "app/install/installsettings.h"

namespace {

AAppServices gDefaults;
AAppServices* gInstalled = nullptr;
AFrameHistory* gMainHistory = nullptr;

} // namespace

AString AAppServices::getVersionString()
{
    return AString("13.0");
}

AString AAppServices::getUserFileVersion()
{
    return AString("13");
}

int16_t AAppServices::letterBase(const char*)
{
    return -1;
}

int16_t AAppServices::letterBaseCD(const char*)
{
    return -1;
}

int32_t AAppServices::installCD()
{
    return gInstallSettings ? gInstallSettings->fInstallCD : 0;
}

AString AAppServices::docTableField(int32_t, int16_t)
{
    return AString();
}

void AAppServices::traceState(const AppState*, const char*) {}

AVQLoSearchState* AAppServices::findSearch(int32_t)
{
    return nullptr;
}

APath AAppServices::getTempFolder()
{
    // Without installation settings the folder comes from ATempFolder instead, so this answer does
    // not depend on the settings having been made.
    return gInstallSettings ? gInstallSettings->getTempFolder() : APath(ATempFolder());
}

void AAppServices::registerSearch(AVQLoSearchState*) {}

void AAppServices::unregisterSearch(AVQLoSearchState*) {}

void AAppServices::showDockPane(int16_t) {}

int16_t AAppServices::paneIdForDocType(int16_t docType)
{
    // Types that share a pane share a case: 1 and 8 both give 3005, 2 and 3 both give 3006. A type
    // without a case, such as 4, gives 0.
    switch (docType) {
    case 0:
        return 1203;
    case 1:
    case 8:
        return 3005;
    case 2:
    case 3:
        return 3006;
    case 7:
        return 3007;
    case 9:
        return 1212;
    default:
        return 0;
    }
}

void AAppServices::saveReaderFiles() {}

void AAppServices::bringToFront() {}

void AAppServices::unlinkFullState(AppState* fullState)
{
    // With no main history registered there are no chains to search, and the call does nothing.
    if (gMainHistory)
        gMainHistory->unlinkFullState(fullState);
}

void AAppServices::unlinkPartialState(AppState* state)
{
    if (gMainHistory)
        gMainHistory->unlinkPartialState(state);
}

bool AAppServices::getDataSetField(AString& text, int16_t, int16_t, int32_t, int16_t)
{
    // The text is emptied as well as false returned, so a caller that carries on after a failure,
    // as the frame's pop-up loading does, works with an empty text and not a stale one.
    text = "";
    return false;
}

void AAppServices::tellDamagedDataSetField(int16_t, int16_t, int32_t, int16_t) {}

int16_t AAppServices::getParentalLevel()
{
    // The frame adds this level to the number of its first status picture, so the default selects
    // the picture two after it.
    return 2;
}

bool AAppServices::isOnlineAccessAvailable()
{
    return false;
}

void AAppServices::showNetDialog(int16_t) {}

bool AAppServices::hasNetDialogPage(int16_t)
{
    return false;
}

bool AAppServices::setUpPreferences(AWindow*)
{
    return false;
}

void AAppServices::stopMediaWindows() {}

bool AAppServices::pressMediaKey(int16_t)
{
    return false;
}

void AAppServices::showRemarksDialog(const char*, const char*) {}

void AAppServices::showRemarksForDocument(int32_t) {}

void AAppServices::showNoteWindow(int32_t, int16_t, int32_t, VQPane*) {}

bool AAppServices::ensureMediaDisc(int32_t)
{
    return true;
}

AString AAppServices::copyDataToTempFile(const ADataFileSpec&, const char*)
{
    return AString();
}

int16_t AAppServices::docDisplayKind(int32_t, int16_t defaultKind)
{
    // With no document table to consult, the caller's own default comes back unchanged.
    return defaultKind;
}

bool AAppServices::getDocRecord(int32_t, ADocRecord&)
{
    return false;
}

void AAppServices::openRoomCommand(int16_t) {}

void AAppServices::openOnlineComplement(int16_t) {}

void AAppServices::openWebDirectory() {}

void AAppServices::openUrlPane(const char*, int16_t, int16_t, int16_t) {}

AString AAppServices::getHelpHomeUrl()
{
    return AString();
}

AString AAppServices::getAssistanceUrl()
{
    return AString();
}

int16_t AAppServices::getConnectionMode()
{
    return 1;
}

bool AAppServices::isNetworkInstall()
{
    return false;
}

bool AAppServices::hasWorkFolder()
{
    return false;
}

bool AAppServices::getSelectionFlag()
{
    return false;
}

bool AAppServices::hasAtlasLink()
{
    return false;
}

bool AAppServices::isAtlasRunning()
{
    return false;
}

void AAppServices::launchAtlas() {}

APath AAppServices::getWorkFolder()
{
    return APath();
}

APath AAppServices::readerFilePath(int16_t)
{
    return APath();
}

APath AAppServices::getUserFilesFolder()
{
    return APath();
}

void AAppServices::saveReaderStore(int16_t) {}

void AAppServices::releaseReaderStore(int16_t) {}

void AAppServices::loadReaderStore(int16_t) {}

void AAppServices::saveHistoriesInto(const APath&) {}

AAppServices& appServices()
{
    // The choice is made at each call; a reference kept across setAppServices goes on naming the
    // earlier object.
    return gInstalled ? *gInstalled : gDefaults;
}

void setAppServices(AAppServices* services)
{
    gInstalled = services;
}

void setMainHistory(AFrameHistory* history)
{
    // A history must take itself out before it is destroyed, as Frame1's destructor does, or the
    // unlink calls above would reach a dead object.
    gMainHistory = history;
}

AFrameHistory* mainHistory()
{
    return gMainHistory;
}

AStyleSheet* AAppServices::getStyleSheet(int32_t)
{
    return nullptr;
}

JQAccessor* AAppServices::getDataSet(int16_t)
{
    return nullptr;
}

AString AAppServices::getUpdateCheckUrl()
{
    return AString();
}

AFolderStore* AAppServices::getFolderStore()
{
    return nullptr;
}
