/*
 * Keeps the reader's folder store in fFolders: loading replaces it, deleting drops it unsaved, and
 * saving does nothing while none is loaded.
 */
#include "app/application/object/app.h"
#include "app/folders/dossier.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "base/errors/berror.h"

void TheApp::loadFolders()
{
    deleteFolders();
    // The user-files folder of a network installation, else the per-user folder.
    fFolders = checkAlloc(new AFolderStore(getDataManager(), 50, gInstallSettings->getNetworkUserFolder(),
                                           gFoldersFileName.text(), 0, "", 0),
                          kAppUnit, __LINE__);
}

void TheApp::deleteFolders()
{
    // fFolders is cleared first, so nothing reaches a half-destroyed store through it.
    AFolderStore* store = fFolders;
    fFolders = nullptr;
    delete store;
}

void TheApp::saveFolders()
{
    if (fFolders)
        fFolders->saveOrTell();
}
