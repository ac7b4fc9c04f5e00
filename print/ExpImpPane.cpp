/*
 * Runs the RTF export dialog and the product's print, export and preview dialogs on one pattern:
 * installActions routes numbered commands to the dialog, commandStatus answers the state of their
 * buttons and doMenuCommand carries them out. Both options dialogs inherit AVQTextOptions, which
 * copies the choices from a profile, derives button states from that copy, and changes copy and
 * profile together. A command that a dialog does not know goes on to its base class. For an
 * export, the derived dialog first sets the article source and the scope, then the base asks for a
 * path, has the document view write it and closes.
 */
#include "print/ExpImpPane.h"

#include <cstdio>
#include <string>

#include "app/data/windows/appclassVQ_export.h"

#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/ffilebox.h"
#include "platform/win32/win32.h"

VQ_IMPLEMENT_CLASS(AExportOptionsDlg, AWindow, "AExportOptionsDlg", 0)

AExportOptionsDlg* gExportDialog = nullptr;

AExportOptionsDlg::AExportOptionsDlg()
{
    // The pointer follows the dialog built last.
    gExportDialog = this;
    // The object goes with its window, so doMenuCommand calls close() last and reads no member
    // after it.
    setDeleteOnClose(true);
}

AExportOptionsDlg::~AExportOptionsDlg()
{
    // If a second dialog was built while this one was open, the pointer is already the second
    // one's and must survive this destructor.
    if (gExportDialog == this)
        gExportDialog = nullptr;
}

void AExportOptionsDlg::installActions()
{
    AWindow::installActions();
    // The buttons answer in the dialog's own table only: in the table of the window that
    // opened it they would clash with that window's numbers (1015 is the main frame's tool
    // bar).
    for (int16_t command : {1010, 1015})
        addAction(command, this, command, getActionHandler());
}

int16_t AExportOptionsDlg::commandStatus(int16_t command, AActionEvent* value)
{
    // Export is enabled even without a source; doExport then reports the failure itself.
    if (command == 1010 || command == 1015)
        return 1;
    return AWindow::commandStatus(command, value);
}

ACommand* AExportOptionsDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 1010:
        // The export runs to its end before the dialog closes. The dialog closes whatever the
        // outcome, a cancelled file box and a failed write included.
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
    APath folder = fProfile ? fProfile->getFolder() : APath();
    // Covers both a missing profile and a profile that has no folder yet.
    if (folder.isEmpty())
        folder = APersonalFolder();
    const APath suggested(folder, "export.rtf");
    ASaveFileBox box(suggested, filter, "Enregistrer sous");
    if (!box.isConfirmed())
        return gNoChangeCommand;
    const APath chosen = box.getPath();
    // The replace question is put for a copy of the path whose extension is set to rtf; saveRtf
    // receives the path as it was chosen.
    APath written(chosen);
    written.setExtension("rtf", 0);
    if (!box.mayReplace(written, this))
        return gNoChangeCommand;
    // Pictures and fonts are measured while the document is written.
    AMeasureDisplayLock lock(this);
    const APath chosenFolder = chosen.parent(1, nullptr);
    // A missing source takes the code of a file that could not be opened, so both cases share the
    // message path below.
    const int16_t saved =
        fExportSource ? fExportSource->saveRtf(chosen, fWholeDocument) : ARendererView::kSaveNotOpened;
    if (saved != ARendererView::kSaveWritten) {
        const AString text = ARendererView::saveFailureText(saved, chosen);
        const AString title = gApp ? gApp->getTitle() : AString();
        showMessageBox(text.text(), title.text(), MB_ICONEXCLAMATION | MB_OK, this);
    }
    // The folder is kept even when the write failed, but not after a cancelled box or a refused
    // replacement, which return earlier. It is stored only if it differs from the one suggested,
    // so accepting the personal folder as a fallback leaves the profile empty.
    if (fProfile && chosenFolder != folder)
        fProfile->setFolder(chosenFolder);
    return gNoChangeCommand;
}

// ----------------------------------------------------------------------- the product's dialogs

VQ_IMPLEMENT_CLASS(AVQPrintOptionsDlg, APrintOptionsDlg, "AVQPrintOptionsDlg", 0)
VQ_IMPLEMENT_CLASS(AVQExportOptionsDlg, AExportOptionsDlg, "AVQExportOptionsDlg", 0)
VQ_IMPLEMENT_CLASS(AVQPreviewDlg, APreviewDlg, "AVQPreviewDlg", 0)

namespace {

// None of these is 0: textOptionStatus keeps 0 for a command that is not its own, and its callers
// test the result as a condition.
constexpr int16_t kDisabled = 2, kEnabled = 1, kMarked = 5;

int16_t markedIf(bool marked)
{
    return marked ? kMarked : kEnabled;
}

int16_t flag(int16_t value)
{
    // Brings any stored value to 0 or 1 so that "^ 1" turns it over: 5 becomes 1, then 0, while 5
    // ^ 1 would give 4, which still counts as set.
    return value != 0 ? 1 : 0;
}

// Option buttons lie over the panel's picture, which shows through them.
void makeTransparent(AWindow* dialog, int16_t id, int32_t line)
{
    // A missing item is passed over, but one that is not an AIconButton reaches checkAlloc as
    // null, with the caller's line number to name the place.
    if (AClusterItem* item = dialog->getItem(id))
        checkAlloc(objectCast<AIconButton>(item), kExpImpPaneUnit, line)->setTransparent(true);
}

} // namespace

void AVQTextOptions::readTextOptions(ALongSettings& profile)
{
    // The three "has" values describe the document and are only read in this class; the others are
    // the user's choices, which doTextOption writes back. The legend key is left to the print
    // dialog.
    fHasSelection = static_cast<int16_t>(profile.get(kHasSelection));
    fHasSummary = static_cast<int16_t>(profile.get(kHasSummary));
    fHasNotes = static_cast<int16_t>(profile.get(kHasNotes));
    fSelectionOnly = static_cast<int16_t>(profile.get(kSelectionOnly));
    fWithSummary = static_cast<int16_t>(profile.get(kWithSummary));
    fWithNotes = static_cast<int16_t>(profile.get(kWithNotes));
    fFontSize = static_cast<int16_t>(profile.get(kFontSize));
    fWithMedia = static_cast<int16_t>(profile.get(kWithMedia));
}

int16_t AVQTextOptions::textOptionStatus(int16_t command) const
{
    switch (command) {
    case 6110:
    case 6111:
        // Without a selection there is nothing to choose between, so both buttons are disabled.
        if (fHasSelection == 0)
            return kDisabled;
        // Marks exactly one of the pair: with fSelectionOnly 0, 6110 compares true with true and
        // is marked, while 6111 compares true with false and is merely enabled.
        return markedIf((fSelectionOnly == 0) == (command == 6110));
    case 6115:
    case 6116:
    case 6117:
        // The size is an index from the first button: 1 marks 6116. A stored value outside 0 to 2
        // marks none of the three.
        return markedIf(fFontSize == command - 6115);
    case 6118:
        // Exporting the selection alone disables the option but leaves its value, which shows
        // again when the whole document is chosen.
        if (selectionOnly() || fHasSummary == 0)
            return kDisabled;
        return markedIf(fWithSummary != 0);
    case 6119:
        if (selectionOnly() || fHasNotes == 0)
            return kDisabled;
        return markedIf(fWithNotes != 0);
    case 6120:
        if (selectionOnly())
            return kDisabled;
        return markedIf(fWithMedia != 0);
    default:
        return 0;
    }
}

// Changes the member first, then the profile if there is one; without a profile the choice lasts
// as long as the dialog. It does not test whether the option is enabled.
bool AVQTextOptions::doTextOption(int16_t command, ALongSettings* profile)
{
    int32_t key = 0;
    int16_t value = 0;
    switch (command) {
    case 6110:
    case 6111:
        key = kSelectionOnly;
        value = fSelectionOnly = command == 6111 ? 1 : 0;
        break;
    case 6115:
    case 6116:
    case 6117:
        key = kFontSize;
        value = fFontSize = static_cast<int16_t>(command - 6115);
        break;
    case 6118:
        key = kWithSummary;
        value = fWithSummary = flag(fWithSummary) ^ 1;
        break;
    case 6119:
        key = kWithNotes;
        value = fWithNotes = flag(fWithNotes) ^ 1;
        break;
    case 6120:
        key = kWithMedia;
        // The profile is read again: another dialog may have changed it meanwhile.
        value = fWithMedia = profile ? static_cast<int16_t>(flag(static_cast<int16_t>(profile->get(key))) ^ 1)
                                     : static_cast<int16_t>(flag(fWithMedia) ^ 1);
        break;
    default:
        return false;
    }
    if (profile)
        profile->set(key, value);
    return true;
}

// ----------------------------------------------------------------------- AVQPrintOptionsDlg

void AVQPrintOptionsDlg::setKind(int16_t kind)
{
    // The kind is recorded even when it is unknown; the panels then stay as they are.
    fPrintKind = kind;
    int16_t shown = 0;
    switch (kind) {
    case kText:
        shown = 6001;
        break;
    case kImage:
    case kFlash:
        shown = 6002;
        break;
    case kWebPage:
        shown = 6003;
        break;
    default:
        return;
    }
    // Showing one panel must hide the other two, since they share the same place over the buttons.
    // A panel absent from the dialog is skipped.
    for (int16_t panel : {6001, 6002, 6003}) {
        AClusterItem* item = getItem(panel);
        if (!item)
            continue;
        if (panel == shown)
            item->show(true);
        else
            item->hide(true);
    }
}

APrintProfile* AVQPrintOptionsDlg::findPrintProfile(ADisplayComponent* asker)
{
    // The main frame answers for every component under it.
    ADisplayComponent* parent = getDisplayParent();
    return parent ? parent->findPrintProfile(asker) : nullptr;
}

void AVQPrintOptionsDlg::attachItems()
{
    APrintOptionsDlg::attachItems();
    for (int16_t id : kTextButtons)
        makeTransparent(this, id, 4010);
    for (int16_t id : {6130, 6131, 6140, 6141, 6142, 6143, 6144})
        makeTransparent(this, id, 4011);
    // Without a profile the members keep their zeros, so the selection, summary and notes buttons
    // come up disabled.
    if (fProfile) {
        readTextOptions(*fProfile);
        fWithLegend = static_cast<int16_t>(fProfile->get(kWithLegend));
    }
    for (int16_t id : {1015, 1010})
        makeTransparent(this, id, 4012);
}

void AVQPrintOptionsDlg::installActions()
{
    APrintOptionsDlg::installActions();
    for (int16_t command : kTextButtons)
        addAction(command, this, command, getActionHandler());
    for (int16_t command : {6130, 6131})
        addAction(command, this, command, getActionHandler());
}

int16_t AVQPrintOptionsDlg::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == 6130 || command == 6131)
        return markedIf((fWithLegend == 0) == (command == 6130));
    // 0 means the command is no text option, and the base class answers instead.
    if (const int16_t state = textOptionStatus(command))
        return state;
    return APrintOptionsDlg::commandStatus(command, value);
}

ACommand* AVQPrintOptionsDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == 1010)
        // A text goes to its preview first; a medium prints, renewing its own preview.
        return APrintOptionsDlg::doMenuCommand(fPrintKind == kText ? 1012 : 1010, value);
    if (command == 6130 || command == 6131) {
        // Either button turns the choice over, from the profile's value.
        const int32_t stored = fProfile ? fProfile->get(kWithLegend) : fWithLegend;
        // Pressing the button already marked therefore also changes the choice: a stored 1 becomes
        // 0 whichever of the two was pressed.
        fWithLegend = stored != 0 ? 0 : 1;
        if (fProfile)
            fProfile->set(kWithLegend, fWithLegend);
        postChange(0);
        return gNoChangeCommand;
    }
    if (doTextOption(command, fProfile)) {
        postChange(0);
        return gNoChangeCommand;
    }
    return APrintOptionsDlg::doMenuCommand(command, value);
}

// ----------------------------------------------------------------------- AVQExportOptionsDlg

void AVQExportOptionsDlg::readOptions()
{
    // Only fills the members; refresh() has to follow for the buttons to show them.
    if (fProfile)
        readTextOptions(*fProfile);
}

void AVQExportOptionsDlg::refresh()
{
    postChange(0);
}

void AVQExportOptionsDlg::attachItems()
{
    AExportOptionsDlg::attachItems();
    for (int16_t id : kTextButtons)
        makeTransparent(this, id, 4110);
}

void AVQExportOptionsDlg::installActions()
{
    AExportOptionsDlg::installActions();
    for (int16_t command : kTextButtons)
        addAction(command, this, command, getActionHandler());
}

int16_t AVQExportOptionsDlg::commandStatus(int16_t command, AActionEvent* value)
{
    if (const int16_t state = textOptionStatus(command))
        return state;
    return AExportOptionsDlg::commandStatus(command, value);
}

ACommand* AVQExportOptionsDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == 1010) {
        // The article source must be on the layer before the base class starts writing. A new one
        // is made from the profile for each export.
        if (fExportSource) {
            if (ARendererLayer* layer = fExportSource->getRendererLayer())
                layer->setExportSource(checkAlloc(new AArticleExportSource(fProfile), kExpImpPaneUnit, 4150));
        }
        // A leftover choice of selection does not count without a selection: fSelectionOnly 1 with
        // fHasSelection 0 gives 1, the whole document.
        fWholeDocument = selectionOnly() ? 0 : 1;
        return AExportOptionsDlg::doMenuCommand(command, value);
    }
    if (doTextOption(command, fProfile)) {
        postChange(0);
        return gNoChangeCommand;
    }
    return AExportOptionsDlg::doMenuCommand(command, value);
}

// ----------------------------------------------------------------------- AVQPreviewDlg

void AVQPreviewDlg::attachItems()
{
    APreviewDlg::attachItems();
    // Fetched before the pages are counted and shown, because showPageNumber drops the number
    // while there is no label.
    fPageLabel = checkAlloc(objectCast<AStaticText>(getItem(1016, 1)), kExpImpPaneUnit, 4210);
    layoutNow();
    setViewMargins(APoint(10, 10));
    setViewBackground(0xC0C0C0);
    for (int16_t id : {1016, 1021})
        if (AClusterItem* item = getItem(id))
            item->setTransparent(true);
    recountPages();
    // Drawn again once counted: a view learns its count only from the preview, and the
    // first page's footer would lack the total the printed page shows.
    gotoPage(0, 1);
    // It opens with the whole page shown: a native window's later move or resize by its
    // opener does not come back through the frame hook.
    setZoom(-1);
}

bool AVQPreviewDlg::frameChanged(const ARect& newFrame)
{
    const bool answer = APreviewDlg::frameChanged(newFrame);
    // Comes after the base class has taken the new frame, so that the page is fitted to the new
    // size.
    setZoom(-1);
    return answer;
}

void AVQPreviewDlg::installActions()
{
    APreviewDlg::installActions();
    for (int16_t command : {1020, 1021})
        addAction(command, this, command, getActionHandler());
}

int16_t AVQPreviewDlg::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == 1020)
        return kEnabled;
    if (command == 1021)
        return markedIf(fFitPage != 0);
    return APreviewDlg::commandStatus(command, value);
}

ACommand* AVQPreviewDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == 1010) {
        // Printing is carried out here rather than returned, so that it is done before the preview
        // closes.
        doCommand(APreviewDlg::doMenuCommand(command, value));
        return close();
    }
    if (command == 1021) {
        toggleZoom();
        postChange(0);
        return gNoChangeCommand;
    }
    return APreviewDlg::doMenuCommand(command, value);
}

void AVQPreviewDlg::toggleZoom()
{
    // -1 stands for the whole page. Any zoom other than 100 goes to 100, and fFitPage follows so
    // that the state of button 1021 agrees.
    if (getZoom() == 100) {
        setZoom(-1);
        fFitPage = 1;
    } else {
        setZoom(100);
        fFitPage = 0;
    }
    postChange(0);
}

void AVQPreviewDlg::showPageNumber(int16_t number)
{
    if (!fPageLabel)
        return;
    char text[48];
    // The fixed text takes 10 characters, the page number at most 6 and a 64-bit count at most 20:
    // 36 and the terminator fit in 48.
    std::snprintf(text, sizeof text, "Page %ld sur %ld", static_cast<long>(number),
                  static_cast<long>(fPageCount));
    fPageLabel->setText(AString(text));
}
