// The folders window's unit: the dialog base whose OK and Cancel go to a handler, its
// text-entry variant (template "RENAMEDLG"), and the folders window "Mes dossiers"
// (template "DOSSIER") with its export and import of ".dos" files.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"

#include <cstdint>

class AEditBox;
class AFolder;
class AFolderElemFeeder;
class AFolderListFeeder;
class AFolderStore;
class AIconButton;
class ALineList;
class ARendererView;
class Frame1;

class VQDialog;

// What a dialog does on OK and Cancel; the dialog owns it.
class ADialogHandler
{
public:
    virtual ~ADialogHandler() = default;
    virtual ACommand* doOK(VQDialog* dialog) = 0;
    virtual ACommand* doCancel(VQDialog* dialog) = 0;
};

class VQDialog : public AWindow
{
    VQ_DECLARE_CLASS(VQDialog)
public:
    VQDialog() = default;
    ~VQDialog() override;

    // OK (10) and Cancel (9) go to the handler when there is one; without one both close
    // the window.
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    // Owned; set by whoever wants OK and Cancel handled.
    ADialogHandler* fHandler = nullptr;
};

// A caption, a prompt, a name and its edit box (item 5501), OK and Annuler.
class VQGetTextDialog : public VQDialog
{
    VQ_DECLARE_CLASS(VQGetTextDialog)
public:
    VQGetTextDialog() = default;
};

// The reader's folders on the left, the documents of the shown folder on the right. The
// folders are the application's store's; the window only shows them and calls the store.
class DossierWin : public AWindow
{
    VQ_DECLARE_CLASS(DossierWin)
public:
    enum : int16_t {
        kNewButton = 6501,
        kCopyButton = 6502,
        kDeleteButton = 6503,
        kRemoveButton = 6504,
        kNameEdit = 6505,
        kFolderList = 6506,
        kElementList = 6507,
        kRenameButton = 6508,
        kExchangeBar = 6509,
        kImportButton = 6510,
        kExportButton = 6511,
        kShownScope = 6512,
        kAllScope = 6513,
        kCloseButton = 6646,
    };

    DossierWin() = default;
    ~DossierWin() override;

    void attachToParent() override { AWindow::attachToParent(); }
    void attachItems() override;
    void detachFromParent() override { AWindow::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    // The frame forgets the window before it hides; every way of closing ends here.
    ACommand* close() override;

    // Opens the frame's folders window, or refreshes the one it has, with the row of that
    // document selected (-1: the first row), centred and in front.
    static DossierWin* showFolderWindow(Frame1* frame, int32_t docNo, int16_t kind);

    void setFolderStore(AFolderStore* store);
    void refresh();
    void selectFolder(int32_t key, int16_t markChanged);
    int32_t selectedFolderRow();
    int32_t selectedElementRow();
    int32_t folderKeyOfRow(int32_t row);
    // The document an element row's link names: "@" and an online page's number, or its
    // kind (0 an article, 2 a statistics entry), "," and its number.
    bool documentOfRow(int32_t row, int32_t& number, int16_t& kind);
    int32_t docNoOfRow(int32_t row);
    int32_t rowOfFolder(AFolder* folder);
    int32_t rowOfDocument(int32_t number, int16_t kind);
    AFolder* getCurrentFolder();
    void openElement(ALineList* list);
    void openDocument(int32_t number, int16_t kind);
    void openNetDocument(int32_t number);
    static AString makeCopyName(const char* name);
    void newFolder();
    void copyFolder();
    void renameFolder();
    void deleteFolder();
    void removeElement();
    void showFolderName();
    void setButtonHelp();

    // Export and import.
    ACommand* doExport();
    int32_t exportToFile(APath path);
    ACommand* doImport();
    int32_t importFromFile(APath path);
    // The first of "mes_dossiers.dos", "mes_dossiers1.dos", ... that does not exist in the
    // folder.
    static APath suggestedExportPath(const APath& folder);

    Frame1* fFrame = nullptr;
    ARendererView* fFolderView = nullptr;
    ARendererView* fElementView = nullptr;
    AEditBox* fNameEdit = nullptr;
    AIconButton* fCloseButton = nullptr;
    AFolderListFeeder* fFolderFeeder = nullptr; // held by reference count
    AFolderElemFeeder* fElementFeeder = nullptr;
    AFolderStore* fStore = nullptr; // the application's
    int16_t fElementCount = 0;
    int16_t fElementsChanged = 0;
    int16_t fFoldersChanged = 0;
    // The folder the last change made or renamed (-1 after any other change).
    int32_t fNamedId = -1;
    int32_t fSelectDocNo = -1;
    int16_t fSelectDocKind = 0;
    int16_t fExportScope = 1;
};
