// The folders window's ".dos" files: the displayed folder or all folders written into a
// file the reader names, and the folders of such a file added to the store.
#include "panes/folders/DossierPane.h"

#include "app/application/app.h"
#include "app/folders/dossier.h"
#include "app/folders/dossier_exchange.h"
#include "framework/fcommand.h"
#include "framework/ffilebox.h"
#include "framework/fgrdisp.h"

namespace {

const char kPattern[] = "*.dos";
const char kFilterLabel[] = "Fichier DOSSIER";
const char kExportAllTitle[] = "Export des dossiers dans ...";
const char kExportShownTitle[] = "Export du dossier dans ...";
const char kImportTitle[] = "Import des dossiers ...";
const char kBaseName[] = "mes_dossiers";
const char kExtension[] = ".dos";
constexpr int32_t kWarningBox = 0x30;

AString appTitle()
{
    return gTheAppObject ? gTheAppObject->getAppTitle() : AString("");
}

} // namespace

APath DossierWin::suggestedExportPath(const APath& folder)
{
    return firstFreeExportPath(folder, kBaseName, kExtension);
}

ACommand* DossierWin::doExport()
{
    const AFileFilter filter(kPattern, kFilterLabel);
    const char* title = fExportScope == 2 ? kExportAllTitle : kExportShownTitle;
    const APersonalFolder documents;
    ASaveFileBox box(suggestedExportPath(documents), filter, title);
    if (!box.isConfirmed())
        return gNoChangeCommand;
    AMeasureDisplayLock lock(this);
    const APath path = box.getPath();
    // With no current folder there is nothing to write, and nothing to report.
    const int32_t status = exportToFile(path);
    if (status != kExchangeDone && status != kExchangeNothingToWrite) {
        const AString text = exchangeFailureText(1, fExportScope, path);
        messageBox(text.text(), appTitle().text(), kWarningBox);
    }
    return gNoChangeCommand;
}

int32_t DossierWin::exportToFile(APath path)
{
    // The file is replaced only once its new text is whole; nothing to write leaves it as
    // it was.
    return fStore ? exportFolders(*fStore, path, fExportScope) : kExchangeNothingToWrite;
}

ACommand* DossierWin::doImport()
{
    const AFileFilter filter(kPattern, kFilterLabel);
    const APersonalFolder documents;
    AOpenFileBox box(filter, 0, kImportTitle, &documents);
    if (!box.isConfirmed())
        return gNoChangeCommand;
    AMeasureDisplayLock lock(this);
    const APath path = box.getPath();
    if (importFromFile(path) != kExchangeDone) {
        const AString text = exchangeFailureText(0, fExportScope, path);
        messageBox(text.text(), appTitle().text(), kWarningBox);
        return gNoChangeCommand;
    }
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
