#include "print/ExpImpPane.h"

#include <string>

#include "document/gviews.h"
#include "framework/fappli.h"
#include "framework/fcommand.h"
#include "framework/ffilebox.h"
#include "framework/fgrdisp.h"
#include "platform/win32/win32.h"

VQ_IMPLEMENT_CLASS(AExportOptionsDlg, AWindow, "AExportOptionsDlg", 0)

AExportOptionsDlg* gExportDialog = nullptr;

AExportProfile::AExportProfile(const APath& folder, const char* fileName) : ASettingsFile(folder, fileName, 0)
{
    load();
}

AExportProfile::AExportProfile(const char* fileName) : ASettingsFile(fileName, 0)
{
    load();
}

AExportProfile::~AExportProfile()
{
    save();
}

APath AExportProfile::getLastFolder() const
{
    const AString text = fTexts.getText(0);
    return text.length() > 0 ? APath(text.text()) : APath();
}

void AExportProfile::setLastFolder(const APath& folder)
{
    fTexts.setText(0, folder.path().text());
}

AExportOptionsDlg::AExportOptionsDlg()
{
    gExportDialog = this;
    setDeleteOnClose(true);
}

AExportOptionsDlg::~AExportOptionsDlg()
{
    if (gExportDialog == this)
        gExportDialog = nullptr;
}

void AExportOptionsDlg::installActions()
{
    AWindow::installActions();
    for (int16_t command : {1010, 1015})
        addAction(command, this, command, nullptr);
}

int16_t AExportOptionsDlg::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == 1010 || command == 1015)
        return 1;
    return AWindow::commandStatus(command, value);
}

ACommand* AExportOptionsDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 1010:
        doCommand(doExport());
        return close();
    case 1015:
        return close();
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

ACommand* AExportOptionsDlg::doExport()
{
    const AFileFilter filter(AString("*.rtf"), "Fichier RTF");
    APath folder = fProfile ? fProfile->getLastFolder() : APath();
    if (folder.isEmpty())
        folder = APersonalFolder();
    const APath suggested(folder, "export.rtf");
    ASaveFileBox box(suggested, filter, "Enregistrer sous");
    if (!box.isConfirmed())
        return gNoChangeCommand;
    // Pictures and fonts are measured while the document is written.
    AMeasureDisplayLock lock(this);
    const APath chosen = box.getPath();
    const APath chosenFolder = chosen.parent(1, nullptr);
    if (!fExportSource || !fExportSource->saveRtf(chosen, fWholeDocument)) {
        const std::string text = std::string("Impossible d'ouvrir ") + chosen.path().text();
        const AString title = gApp ? gApp->getTitle() : AString();
        showMessageBox(text.c_str(), title.text(), MB_ICONEXCLAMATION | MB_OK, this);
    }
    if (fProfile && chosenFolder != folder)
        fProfile->setLastFolder(chosenFolder);
    return gNoChangeCommand;
}
