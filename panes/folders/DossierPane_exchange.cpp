// The folders window's ".dos" files: the displayed folder or all folders written into a
// file the reader names, and the folders of such a file added to the store.
#include "panes/folders/DossierPane.h"

#include "app/folders/dossier.h"
#include "app/folders/dossier_exchange.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fgrdisp.h"
#include "panes/base/exchange_boxes.h"

namespace {

const AExchangeFileKind kFolderFile = {"*.dos", "Fichier DOSSIER", "mes_dossiers", ".dos"};
const char kExportAllTitle[] = "Export des dossiers dans ...";
const char kExportShownTitle[] = "Export du dossier dans ...";
const char kImportTitle[] = "Import des dossiers ...";

} // namespace

APath DossierWin::suggestedExportPath(const APath& folder)
{
    return firstFreeExportPath(folder, kFolderFile.fBaseName, kFolderFile.fExtension);
}

ACommand* DossierWin::doExport()
{
    APath path;
    if (!chooseExportPath(kFolderFile, fExportScope == 2 ? kExportAllTitle : kExportShownTitle, path))
        return gNoChangeCommand;
    AMeasureDisplayLock lock(this);
    if (exportToFile(path) != kExchangeDone)
        warnExchangeFailed(this, exchangeFailureText(1, fExportScope, path));
    return gNoChangeCommand;
}

int32_t DossierWin::exportToFile(APath path)
{
    // The file is replaced only once its new text is whole. With no current folder there
    // is nothing to write: the file stays as it was, and the export is done all the same.
    const int32_t status = fStore ? exportFolders(*fStore, path, fExportScope) : kExchangeNothingToWrite;
    return status == kExchangeNothingToWrite ? kExchangeDone : status;
}

ACommand* DossierWin::doImport()
{
    APath path;
    if (!chooseImportPath(kFolderFile, kImportTitle, path))
        return gNoChangeCommand;
    AMeasureDisplayLock lock(this);
    if (importFromFile(path) != kExchangeDone) {
        warnExchangeFailed(this, exchangeFailureText(0, fExportScope, path));
        return gNoChangeCommand;
    }
    fStore->saveOrTellChange();
    fNamedId = -1;
    AFolder* last = fStore->getFolderAt(fStore->getCount(-1) - 1);
    fFoldersChanged = 1;
    if (last)
        selectFolder(last->fId, 1);
    return gNoChangeCommand;
}

int32_t DossierWin::importFromFile(APath path)
{
    return fStore ? importFolders(*fStore, path) : kExchangeRefused;
}
