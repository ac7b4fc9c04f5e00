// The shared objects the panes reach through the application object: the data manager
// (made once the DVD edition's disc is there) and today's date text.
#include "app/application/app.h"
#include "app/data/appdataVQ.h"
#include "app/data/texttools.h"
#include "app/install/installsettings.h"
#include "base/berror.h"

AVQDataManager* gAppDataManager = nullptr;

namespace {

const char kUnit[] = "app";

} // namespace

AVQDataManager* TheApp::makeDataManager(JQDocBase* base)
{
    int16_t disc = -1;
    if (!fDataManager) {
        disc = gInstallSettings->fInstallType == 2 || gInstallSettings->fInstallCD ? -1 : 0;
        if (disc == 0 && !hasDisc(0)) {
            askForDisc(0, -1);
            while (isDiscRequestOpen())
                processNextEvent();
        }
        if (fQuitConfirmed)
            return nullptr;
        fDataManager = checkAlloc(new AVQDataManager(base), kUnit, 1480);
        fDataManager->init();
    }
    if (!fDataManager)
        assertFailed(kUnit, 1490);
    fDataManager->fCurrentDisc = disc;
    gAppDataManager = fDataManager;
    return fDataManager;
}

AVQDataManager* TheApp::getDataManager()
{
    if (!fDataManager)
        assertFailed(kUnit, 1500);
    return fDataManager;
}

void TheApp::deleteDataManager()
{
    delete fDataManager;
    fDataManager = nullptr;
    gAppDataManager = nullptr;
}

AString TheApp::getDateText()
{
    return gTextTools->dateStamp();
}

void TheApp::askForDisc(int16_t disc, int16_t)
{
    // Asked in a modal box until the disc is in a drive or the reader gives up, which
    // decides the quit.
    while (!hasDisc(disc)) {
        AString caption = getAppTitle();
        if (messageBox(discPrompt().text(), caption.text(), 0x21, 0) == 2) {
            forceQuit();
            return;
        }
    }
}

bool TheApp::isDiscRequestOpen()
{
    return fDiscRequest != nullptr;
}

void TheApp::getParBase(const ADocRecord& record, int16_t& dataSet, int16_t& base)
{
    dataSet = record.fLetterBaseCD;
    switch (dataSet) {
    case 6:
        base = 9;
        break;
    case 14:
    case 15:
    case 21:
    case 22:
        base = 6;
        break;
    case 16:
    case 23:
        base = 10;
        break;
    case 17:
    case 24:
    case 25:
    case 26:
        base = 7;
        break;
    default:
        base = -1;
    }
}
