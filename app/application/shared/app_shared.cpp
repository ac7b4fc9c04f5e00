// The shared objects the panes reach through the application object: the data manager
// (made once the DVD edition's disc is there) and today's date text.
#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/texttools.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

AVQDataManager* gAppDataManager = nullptr;

AVQDataManager* TheApp::makeDataManager(JQDocBase* base)
{
    int16_t disc = -1;
    if (!fDataManager) {
        disc = gInstallSettings->fInstallType == 2 || gInstallSettings->fInstallCD ? -1 : 0;
        if (disc == 0 && !hasDisc(0)) {
            // The request builds the document base again once the disc is back.
            const bool global = base == gDocBase;
            askForDisc(0, -1);
            while (isDiscRequestOpen())
                processNextEvent();
            if (global)
                base = gDocBase;
        }
        if (fQuitConfirmed || !base)
            return nullptr;
        fDataManager = checkAlloc(new AVQDataManager(base), kAppUnit, 1480);
        fDataManager->init();
    }
    if (!fDataManager)
        assertFailed(kAppUnit, 1490);
    fDataManager->fCurrentDisc = disc;
    gAppDataManager = fDataManager;
    return fDataManager;
}

AVQDataManager* TheApp::getDataManager()
{
    if (!fDataManager)
        assertFailed(kAppUnit, 2069);
    return fDataManager;
}

AString TheApp::getDataSetField(int32_t entry, int16_t dataSet, int16_t field)
{
    return getDataManager()->getField(dataSet, field, entry);
}

void TheApp::deleteDataManager()
{
    delete fDataManager;
    fDataManager = nullptr;
    gAppDataManager = nullptr;
}

AString TheApp::getDateText()
{
    return gWebHelper->dateStamp();
}
