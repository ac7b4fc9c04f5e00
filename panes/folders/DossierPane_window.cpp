// The folders window: its items, its two lists, the folder commands and opening what an
// element row designates.
#include "panes/folders/DossierPane.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/captioncontrol.h"
#include "app/folders/dossier.h"
#include "app/folders/dossier_feeders.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fcursors.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

VQ_IMPLEMENT_CLASS(DossierWin, AWindow, "DossierWin", 0)

namespace {

const char kDossierPaneUnit[] = "DossierPane";
const char kBoxCaption[] = "Dossiers";
const char kCopyMarker[] = " (Copie ";

constexpr int32_t kListSheet = 3;
// The colour the list takes from style 8 of its sheet: the folder rows are white.
constexpr int kListTextColor = 0;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int16_t kBusyCursor = 257;
constexpr int16_t kBusyFrames = 7;
constexpr int16_t kHelpStrings = 6005;
constexpr int16_t kQuestionStrings = 6002;
constexpr int32_t kQuestionBox = 0x21;
constexpr int32_t kOkBox = 0;
// The data sets of an element row: the first feeds the list itself, the second is added as a
// column in refresh().
constexpr int32_t kElementColumns[] = {13, 20};

// The rows of a feeder in a list, tables marked by '*', with the list's two spacings.
void giveRows(ARenderer* list, AFeeder* feeder, bool white)
{
    auto* fragments = checkAlloc(new ALineFragParser('/'), kDossierPaneUnit, __LINE__);
    fragments->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kDossierPaneUnit, __LINE__));
    // The list's rows are the feeder's, so a row number selected in the list also serves as a row
    // of that feeder, as folderKeyOfRow() and documentOfRow() use it.
    list->setModel(checkAlloc(new ADocModel(new ALineSourceParser(feeder), fragments, nullptr),
                              kDossierPaneUnit, __LINE__));
    list->fMinAscent = 15;
    list->fMinDescent = 5;
    if (white)
        list->fColors[kListTextColor] = kWhite;
}

// The link part of a row: after its last "#" (a name's own "#" is escaped before it).
const char* linkOf(const AString& row)
{
    // A row ending in "#12" gives "12". A row without any "#" fails the assertion.
    const char* hash = std::strrchr(row.text(), '#');
    if (!hash)
        assertFailed(kDossierPaneUnit, __LINE__);
    return hash + 1;
}

} // namespace

DossierWin::~DossierWin()
{
    // These are the references that refresh() took with addRef. The store belongs to the
    // application and is left alone.
    ARefCounted::release(fFolderFeeder);
    ARefCounted::release(fElementFeeder);
    fFolderFeeder = nullptr;
    fElementFeeder = nullptr;
}

void DossierWin::attachItems()
{
    AWindow::attachItems();
    fFrame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
    auto* bar = checkAlloc(objectCast<AStaticItem>(getItem(kExchangeBar)), kDossierPaneUnit, __LINE__);
    bar->setTransparent(true);
    fFolderView = checkAlloc(objectCast<ARendererView>(getItem(kFolderList)), kDossierPaneUnit, __LINE__);
    fNameEdit = checkAlloc(objectCast<AEditBox>(getItem(kNameEdit)), kDossierPaneUnit, __LINE__);
    fNameEdit->setFilter(checkAlloc(new ACaptionControl(fNameEdit), kDossierPaneUnit, __LINE__));
    fElementView = checkAlloc(objectCast<ARendererView>(getItem(kElementList)), kDossierPaneUnit, __LINE__);
    fCloseButton = checkAlloc(objectCast<AIconButton>(getItem(kCloseButton)), kDossierPaneUnit, __LINE__);
    fCloseButton->setTransparent(true);
    TheApp* app = checkAlloc(gTheAppObject, kDossierPaneUnit, __LINE__);
    ALineList* folders =
        checkAlloc(app->createLineList(fFolderView, 1, kListSheet), kDossierPaneUnit, __LINE__);
    folders->fColors[kListTextColor] = kWhite;
    checkAlloc(app->createLineList(fElementView, 1, kListSheet), kDossierPaneUnit, __LINE__);
    fNameEdit->setTransparent(true);
    fFolderView->setTransparent(true);
    fElementView->setTransparent(true);
    // Through these two links the lists' changes reach update().
    fFolderView->addDependent(this);
    fElementView->addDependent(this);
    // Scope 1 is the displayed folder, 2 is all folders.
    fExportScope = 1;
}

void DossierWin::installActions()
{
    AWindow::installActions();
    // Each id is also its command number, so doMenuCommand() and commandStatus() switch on the
    // same constants. A new control needs an entry here and a case in both.
    for (int16_t id :
         {kNewButton, kCopyButton, kDeleteButton, kRemoveButton, kNameEdit, kFolderList, kElementList,
          kRenameButton, kImportButton, kExportButton, kShownScope, kAllScope, kCloseButton})
        addAction(id, this, id, nullptr);
}

void DossierWin::update(AComponent* source, AChangeSet& codes)
{
    if (source == fElementView)
        postChange(0);
    AComponent::update(source, codes);
    // Each list's own id is passed as the command, so a hit on a row ends in the kFolderList or
    // kElementList case of doMenuCommand().
    runHitCommand(this, fFolderView, kFolderList, source, codes);
    runHitCommand(this, fElementView, kElementList, source, codes);
}

ACommand* DossierWin::close()
{
    // When canClose() refuses, the window stays open and the frame keeps its pointer to it.
    if (!canClose(1))
        return gNoChangeCommand;
    if (fFrame && fFrame->fFoldersWindow == this)
        fFrame->forgetFoldersWindow();
    return AWindow::close();
}

// A frame has one folders window: the one in fFoldersWindow is reused, otherwise the "Dossier"
// component is loaded and entered there. The result is null without a frame or an application; a
// missing store fails the assertion.
DossierWin* DossierWin::showFolderWindow(Frame1* frame, int32_t docNo, int16_t kind)
{
    if (!frame || !gTheAppObject)
        return nullptr;
    auto* window = frame->fFoldersWindow ? objectCast<DossierWin>(frame->fFoldersWindow) : nullptr;
    if (!window) {
        AFolderStore* store = gTheAppObject->fFolders;
        if (!store)
            assertFailed(kDossierPaneUnit, __LINE__);
        window =
            checkAlloc(objectCast<DossierWin>(loadComponent(gApp, "Dossier", 0)), kDossierPaneUnit, __LINE__);
        frame->fFoldersWindow = window;
        window->setFolderStore(store);
    } else {
        // The folders may have changed since the window was last filled, so both lists are read
        // again: in refresh() this flag raises the element flag too.
        window->fFoldersChanged = 1;
        if (window->isIconic())
            ShowWindow(window->getHwnd(), SW_RESTORE);
    }
    // refresh() picks the selected row from these two fields, so they are set before it runs.
    window->fSelectDocNo = docNo;
    window->fSelectDocKind = kind;
    window->refresh();
    window->center(true, nullptr);
    window->bringToFront();
    window->show();
    return window;
}

void DossierWin::setFolderStore(AFolderStore* store)
{
    fStore = store;
    fFoldersChanged = 1;
}

// Rebuilds what the two flags ask for, then redraws. fFoldersChanged rebuilds the folder list and
// forces the element list as well, since another folder may now be shown; fElementsChanged alone
// leaves the folder rows as they are. Callers raise a flag before calling, and it is cleared as it
// is served; with neither raised, only the help texts, the name box and the drawing are renewed.
void DossierWin::refresh()
{
    AAnimatedCursor busy(gApp, kBusyCursor, kBusyFrames);
    if (!fStore)
        assertFailed(kDossierPaneUnit, __LINE__);
    AFolder* shown = fStore->getCurrentFolder();
    if (!shown)
        shown = fStore->getFolderAt(0);
    // A store left without folders (written just after its last folder went, or from an
    // empty file) gets the default folder that the deletion would have added.
    if (!shown) {
        shown = fStore->createFolder(fStore->getDefaultFolderName().text(), 1);
        fStore->saveOrTell();
        fFoldersChanged = 1;
    }
    ARenderer* folders = viewRenderer(fFolderView);
    ARenderer* elements = viewRenderer(fElementView);

    if (fFoldersChanged) {
        fFoldersChanged = 0;
        ARefCounted::release(fFolderFeeder);
        fFolderFeeder = checkAlloc(new AFolderListFeeder(fStore), kDossierPaneUnit, __LINE__);
        ARefCounted::addRef(fFolderFeeder);
        if (folders) {
            giveRows(folders, fFolderFeeder, true);
            // The new feeder must already be in fFolderFeeder here, because rowOfFolder() searches
            // that one.
            folders->selectOnly(rowOfFolder(shown));
        }
        fElementsChanged = 1;
    }

    if (fElementsChanged) {
        fElementsChanged = 0;
        ARefCounted::release(fElementFeeder);
        AVQDataManager* data = checkAlloc(gTheAppObject, kDossierPaneUnit, __LINE__)->getDataManager();
        fElementFeeder =
            checkAlloc(new AFolderElemFeeder(0, data->getDataSet(kElementColumns[0]), 0, "", shown),
                       kDossierPaneUnit, __LINE__);
        // The text built here is "0,7", the format given to the second column.
        AString format = AString(0L, "%ld") + "," + AString(7L, "%ld");
        fElementFeeder->addColumn(2, data->getDataSet(kElementColumns[1]), 0, format.text());
        ARefCounted::addRef(fElementFeeder);
        fElementCount = static_cast<int16_t>(fElementFeeder->count());
        if (elements) {
            if (fElementCount == 0) {
                // An empty folder leaves the list without a model, and selectedElementRow() then
                // answers -1.
                elements->setModel(nullptr);
            } else {
                giveRows(elements, fElementFeeder, false);
                // A document asked for by showFolderWindow() is selected once: its number then
                // goes back to -1, and later rebuilds select the first row.
                if (fSelectDocNo == -1) {
                    elements->selectOnly(0);
                } else {
                    elements->selectOnly(rowOfDocument(fSelectDocNo, fSelectDocKind));
                    fSelectDocNo = -1;
                }
            }
        }
    }

    setButtonHelp();
    if (folders)
        folders->invalidate();
    if (elements)
        elements->invalidate();
    showFolderName();
    postChange(0);
}

void DossierWin::setButtonHelp()
{
    // Help string i belongs to the button at place i, so this order must follow that of the string
    // table.
    const int16_t items[] = {kNewButton, kCopyButton, kDeleteButton, kRemoveButton, kRenameButton};
    for (int32_t i = 0; i < 5; ++i) {
        AString text;
        getResourceString(text, kHelpStrings, i);
        if (AClusterItem* item = getItem(items[i]))
            item->setHelp(text.text(), 0);
    }
}

void DossierWin::showFolderName()
{
    // Since refresh() ends up here, a name typed but not yet applied is replaced by the current
    // folder's name, or by nothing when no folder is current.
    AFolder* current = fStore ? fStore->getCurrentFolder() : nullptr;
    if (fNameEdit)
        fNameEdit->setText(current ? current->getName() : AString(""));
}

// The store's current id is set before refresh(), which takes the folder to show from the store.
// With markChanged at 0 the lists are rebuilt only if a flag was already raised.
void DossierWin::selectFolder(int32_t key, int16_t markChanged)
{
    fStore->setCurrentFolderId(key);
    if (markChanged)
        fFoldersChanged = 1;
    refresh();
}

int32_t DossierWin::selectedFolderRow()
{
    ARenderer* list = viewRenderer(fFolderView);
    // A list that has no model yet gives -1, the same as a view without a renderer.
    return list && list->model() ? list->firstSelectedItem() : -1;
}

int32_t DossierWin::selectedElementRow()
{
    ARenderer* list = viewRenderer(fElementView);
    return list && list->model() ? list->firstSelectedItem() : -1;
}

// The key is the folder's id, read from the link part of the row: "#12" at the end gives 12.
// Before refresh() has made a feeder the answer is -1.
int32_t DossierWin::folderKeyOfRow(int32_t row)
{
    if (!fFolderFeeder)
        return -1;
    AString text;
    fFolderFeeder->rawLine(text, row, row, 0);
    return atol32(linkOf(text));
}

// A link "@512" gives number 512 and kind 1; "2,48" gives kind 2 and number 48. False means that
// there is no feeder yet, and both outputs are then left untouched.
bool DossierWin::documentOfRow(int32_t row, int32_t& number, int16_t& kind)
{
    if (!fElementFeeder)
        return false;
    AString text;
    fElementFeeder->getLineText(text, row, 0);
    const char* link = linkOf(text);
    if (*link == '@') {
        number = atol32(link + 1);
        kind = 1;
        return true;
    }
    const ASplitString items(link, ',');
    number = atol32(items.item(1));
    kind = static_cast<int16_t>(atol32(items.item(0)));
    return true;
}

int32_t DossierWin::docNoOfRow(int32_t row)
{
    int32_t number = -1;
    int16_t kind = -1;
    return documentOfRow(row, number, kind) ? number : -1;
}

// Row 0 is also the answer for a null folder or one that is not listed, so the result can't tell
// whether the folder was found.
int32_t DossierWin::rowOfFolder(AFolder* folder)
{
    const int32_t rows = fFolderFeeder && folder ? fFolderFeeder->count() : 0;
    for (int32_t row = 0; row < rows; ++row)
        if (folderKeyOfRow(row) == folder->fId)
            return row;
    return 0;
}

int32_t DossierWin::rowOfDocument(int32_t number, int16_t kind)
{
    // An article, an online page and a statistics entry may share a number.
    const int32_t rows = fElementFeeder ? fElementFeeder->count() : 0;
    for (int32_t row = 0; row < rows; ++row) {
        int32_t rowNumber = -1;
        int16_t rowKind = -1;
        if (documentOfRow(row, rowNumber, rowKind) && rowNumber == number && rowKind == kind)
            return row;
    }
    // A document that is not in the shown folder falls back to the first row.
    return 0;
}

AFolder* DossierWin::getCurrentFolder()
{
    return fStore ? fStore->getCurrentFolder() : nullptr;
}

// Numbers a copy from the first marker in the name: "Bail" gives "Bail (Copie )", that one gives
// "Bail (Copie 2)", and "Bail (Copie 9)" gives "Bail (Copie 10)". Whatever follows the number is
// dropped, so "Bail (Copie 2) bis" gives "Bail (Copie 3)". A null name is treated as an empty one.
AString DossierWin::makeCopyName(const char* name)
{
    const AString whole(name ? name : "");
    const char* at = std::strstr(whole.text(), kCopyMarker);
    if (!at)
        return whole + kCopyMarker + ")";
    AString copy(whole.text(), static_cast<uint32_t>(at - whole.text()));
    const char* after = at + std::strlen(kCopyMarker);
    // A name that ends right after the marker gives back just the part before it.
    if (!*after)
        return copy;
    // Only digits count (a copy of "X (Copie -3)" is no "-2"), held where one more still fits.
    int64_t n = *after == ')' ? 1 : 0;
    // The plain "(Copie )" counts as copy 1, so 2 comes next. A marker followed by neither a digit
    // nor ")" starts from 0: "(Copie -3)" leads to "(Copie 1)".
    for (const char* d = after; *d >= '0' && *d <= '9' && n < INT64_MAX / 10 - 1; ++d)
        n = n * 10 + (*d - '0');
    copy += kCopyMarker;
    copy += AString(static_cast<long>(n + 1), "%ld");
    copy += ")";
    return copy;
}

void DossierWin::newFolder()
{
    AFolder* folder = fStore->createFolder(fStore->getDefaultFolderName().text(), 0);
    // Written at once, as an added document is: a reader killed later keeps it.
    fStore->saveOrTellChange();
    // Keeping the id lets the first naming of this folder be saved as part of its making, see
    // renameFolder().
    fNamedId = folder->fId;
    fFoldersChanged = 1;
    selectFolder(folder->fId, 1);
}

void DossierWin::copyFolder()
{
    // The folder copied is the one of the selected row; without a folder for that row nothing
    // happens.
    AFolder* model = fStore->getFolder(folderKeyOfRow(selectedFolderRow()));
    if (!model)
        return;
    auto* copy = checkAlloc(new AFolder(fStore, *model, makeCopyName(model->getName().text()).text(), -1),
                            kDossierPaneUnit, __LINE__);
    fStore->addFolder(copy);
    fStore->saveOrTellChange();
    // No folder is remembered here, so naming the copy later is saved as a change of its own.
    fNamedId = -1;
    selectFolder(copy->fId, 1);
}

void DossierWin::renameFolder()
{
    AFolder* folder = fStore->getFolder(folderKeyOfRow(selectedFolderRow()));
    if (!folder)
        assertFailed(kDossierPaneUnit, __LINE__);
    folder->setName(fNameEdit->getText().text());
    // The name given to the folder just made or named is the same change as its making:
    // a full disk was told then.
    if (folder->fId == fNamedId)
        fStore->saveOrTell();
    else
        fStore->saveOrTellChange();
    // Naming the same folder again also goes through saveOrTell(), until another operation puts -1
    // or another id here.
    fNamedId = folder->fId;
    fFoldersChanged = 1;
    refresh();
}

void DossierWin::deleteFolder()
{
    // Row and key are read before the deletion, as the row later tells which folder takes the
    // place of the deleted one.
    const int32_t row = selectedFolderRow();
    const int32_t key = folderKeyOfRow(row);
    AFolder* folder = fStore->getFolder(key);
    if (!folder)
        return;
    AString question = getResourceText(kQuestionStrings, 1, 1);
    question += folder->getName();
    question += " ?";
    if (messageBox(question.text(), kBoxCaption, kQuestionBox) != 1)
        return;
    // The current id is cleared first, so that the store can't go on naming a folder that is gone.
    // When another folder is current, it stays current and the list is only refreshed.
    if (key == fStore->getCurrentFolderId())
        fStore->setCurrentFolderId(-1);
    fNamedId = -1;
    fStore->deleteFolder(key);

    if (fStore->getCount(-1) > 0) {
        fFoldersChanged = 1;
        if (!fStore->getCurrentFolder()) {
            // The folder that moved up into the same row is selected. With three folders, deleting
            // row 1 selects the former row 2; deleting row 2 finds nothing there and selects row
            // 0.
            AFolder* next = fStore->getFolderAt(row);
            if (!next)
                next = fStore->getFolderAt(0);
            selectFolder(next->fId, 1);
        } else {
            refresh();
        }
        return;
    }
    messageBox("Le dernier dossier a \xE9t\xE9 d\xE9truit.\nUn nouveau dossier par d\xE9"
               "faut va \xEAtre ajout\xE9",
               kBoxCaption, kOkBox);
    // As in refresh(), the default folder is saved with saveOrTell(): it completes the deletion
    // and is not a change of its own.
    fStore->createFolder(fStore->getDefaultFolderName().text(), 1);
    fStore->saveOrTell();
    fFoldersChanged = 1;
    selectFolder(fStore->getFolderAt(0)->fId, 1);
}

void DossierWin::removeElement()
{
    AFolder* current = fStore->getCurrentFolder();
    const int32_t row = selectedElementRow();
    if (!current || row < 0)
        return;
    if (messageBox(getResourceText(kQuestionStrings, 2, 1).text(), kBoxCaption, kQuestionBox) != 1)
        return;
    fNamedId = -1;
    // The row serves as the entry's index in the folder, so the list has to match the folder at
    // this point; the refresh below restores that match.
    fStore->removeEntryAt(current, row, 0);
    fElementsChanged = 1;
    refresh();
}

// Sends a clicked row to one of three places by its link: "@512" opens online page 512, "0,48"
// goes to the media opener if 48 is a media document, and the rest goes to openDocument(). No link
// taken, or an empty one, does nothing.
void DossierWin::openElement(ALineList* list)
{
    AString link;
    if (!takeLinkHit(list, &link) || link.length() == 0)
        return;
    if (link.text()[0] == '@') {
        openNetDocument(atol32(link.text() + 1));
        return;
    }
    const ASplitString items(link.text(), ',');
    const auto kind = static_cast<int16_t>(std::atoi(items.item(0)));
    const auto number = atol32(items.item(1));
    if (kind == 0 && gTheAppObject && gTheAppObject->isMediaDoc(number)) {
        gTheAppObject->openMediaDoc(number, 0, 0);
        postChange(0);
        return;
    }
    openDocument(number, kind);
}

void DossierWin::openDocument(int32_t number, int16_t kind)
{
    if (number < 0 || !fFrame)
        return;
    // Kind 0 is an article; a document of another kind goes to openPxrDocument().
    if (kind == 0)
        fFrame->openDocument(number, 0);
    else
        fFrame->openPxrDocument(number, 0);
    // The document opens behind the window, which stays up and keeps the keys.
    keepKeys();
}

void DossierWin::openNetDocument(int32_t number)
{
    if (number < 0 || !fFrame)
        return;
    AppState* current = fFrame->getAppState();
    // The page opens in the present screen mode when the current state has a left state, otherwise
    // in mode 1.
    const int16_t mode = current && current->getLeftState() ? current->getScreenMode() : 1;
    AppState* state = fFrame->buildAppState(0, 0, 0, 0, 1, 8, mode);
    // The state gets its document number before it is pushed, so that the frame receives it
    // complete.
    state->setDocNo(number);
    fFrame->pushState(state, 1, 1);
    keepKeys();
}

// Answers 1 for a command that can run, 2 for one that can't, and 5 for the export scope in force.
// Asking about a scope also shows or hides its item, so this is more than a query.
int16_t DossierWin::commandStatus(int16_t command, AActionEvent* value)
{
    const bool hasCurrent = fStore && fStore->getCurrentFolder();
    const bool someElement = fStore && !fStore->areAllFoldersEmpty();
    switch (command) {
    case kNewButton:
    case kNameEdit:
    case kFolderList:
    case kElementList:
    case kRenameButton:
    case kCloseButton:
    case kImportButton:
        return 1;
    case kCopyButton:
    case kDeleteButton:
        return hasCurrent ? 1 : 2;
    case kRemoveButton:
        // fElementCount dates from the last rebuild of the element list in refresh(), so a change
        // to the folder's entries must be followed by one.
        return hasCurrent && fElementCount > 0 ? 1 : 2;
    case kExportButton:
        return someElement ? 1 : 2;
    case kShownScope: {
        // Each scope is hidden when it would have nothing to export: with an empty current folder
        // beside a filled one, this item goes and the one for all folders stays.
        const bool shown = hasCurrent && !fStore->getCurrentFolder()->fElems.isEmpty();
        if (AClusterItem* item = getItem(kShownScope))
            item->setVisible(shown);
        return !shown ? 2 : fExportScope == 1 ? 5 : 1;
    }
    case kAllScope: {
        if (AClusterItem* item = getItem(kAllScope))
            item->setVisible(someElement);
        return !someElement ? 2 : fExportScope == 2 ? 5 : 1;
    }
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* DossierWin::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kNewButton:
        // When the store is full the button does nothing and gives no message.
        if (!fStore->isFull())
            newFolder();
        return gNoChangeCommand;
    case kCopyButton:
        copyFolder();
        return gNoChangeCommand;
    case kDeleteButton:
        deleteFolder();
        return gNoChangeCommand;
    case kRemoveButton:
        removeElement();
        return gNoChangeCommand;
    case kNameEdit:
    case kRenameButton:
        renameFolder();
        return gNoChangeCommand;
    case kFolderList: {
        AString link;
        // A folder row's link is the bare id, so its text is the key itself.
        if (takeLinkHit(fFolderView, &link))
            selectFolder(atol32(link.text()), 1);
        return gNoChangeCommand;
    }
    case kElementList:
        openElement(dynamic_cast<ALineList*>(viewRenderer(fElementView)));
        return gNoChangeCommand;
    case kImportButton:
        return doImport();
    case kExportButton:
        return doExport();
    case kShownScope:
    case kAllScope:
        // The scope is only noted here; doExport() reads it for the title, the export and the
        // failure text.
        fExportScope = command == kShownScope ? 1 : 2;
        postChange(0);
        return gNoChangeCommand;
    case kCloseButton: {
        // Unless canClose() refuses, the frame has already forgotten this window when it saves its
        // pane states.
        ACommand* closing = close();
        if (fFrame)
            fFrame->savePaneStates();
        return closing;
    }
    default:
        return AWindow::doMenuCommand(command, value);
    }
}
