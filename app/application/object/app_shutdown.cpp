// The end of the application object's life, after the event loop: the reader's history is
// written back, then everything the application owns is released in a fixed order.
#include "app/application/media/dictionarydll.h"
#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/application/online/app_browserprefs.h"
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/appclassVQ_selmenu.h"
#include "app/install/installsettings.h"
#include "base/errors/pathlog.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gstyles.h"
#include "document/views/grender.h"
#include "framework/drawing/fdraw_picture.h"

void TheApp::detachAll()
{
    deleteNetDocs();
    writeHeldResults();
    saveSearchesOnQuit();
    saveHistoryOnQuit();
    saveFullHistoryOnQuit();
    AQuickTimeApp::detachAll();
}

void TheApp::close()
{
    // No later look-up may reach a media window while the tree is being taken down.
    fMediaWindows.clear();
    AQuickTimeApp::willBeRemoved();
}

void TheApp::detachFromParent()
{
    // The palette entry and its picture live from the attach step to the end of the run.
    if (gAppPalettePicture) {
        getPaletteTable().removePalette(this, (*gAppPalettePicture)->getPalette());
        delete gAppPalettePicture;
        gAppPalettePicture = nullptr;
    }
    delete fStyleSheets;
    fStyleSheets = nullptr;
    deletePanesObjects();
    for (ASelectionMenuHandler*& handler : fSelectionMenus) {
        delete handler;
        handler = nullptr;
    }
    deleteAtlasLink();
    if (fBrowserEngine)
        shutdownBrowser();
    deleteUserFiles();
    closeRefDb();
    for (JQAbpBase** base :
         {&fFsSalleBase, &fFsSalleOngletBase, &fClassifBase, &fFsAtlasBase, &fFsHotspotBase})
        deleteBaseObjectAndClear(*base);
    if (ADictionaryDll* dictionary = gDictionaryDll) {
        dictionary->close();
        gDictionaryDll = nullptr;
        delete dictionary;
    }
    delete fSearchRequests;
    fSearchRequests = nullptr;
    delete fPhoneticSearch;
    fPhoneticSearch = nullptr;
    deleteDataManager();
    deleteHttpContext();
    delete gTempFileLog;
    gTempFileLog = nullptr;
    removeDescriptionCopy();
    delete gInstallSettings;
    gInstallSettings = nullptr;
    AQuickTimeApp::detachFromParent();
}

void TheApp::shutdownBrowser()
{
    AAppFeature* engine = fBrowserEngine;
    fBrowserEngine = nullptr;
    engine->term();
    delete engine;
    if (ABrowserService* browser = browserService())
        browser->releaseAppHooks();
}

void TheApp::removeDescriptionCopy()
{
    // A network installation's description is its own file, never a per-user copy.
    if (!gInstallSettings || gInstallSettings->fIsNetwork)
        return;
    removeDescriptionFile(
        gInstallSettings->getUserFile(gInstallSettings->fInstallCD ? "vqcd.sgm" : "vq.sgm"));
    // Gone now: an exit later must not remove the copy a reader started since has written.
    removeWrittenDescription();
}
