// The notes window: its items, the current document and note, and its commands.
#include "panes/notes/NotePane.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/frame1.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/hits/viewhits.h"
#include "document/model/gnotes.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fcompo.h"
#include "framework/controls/fcontrol.h"
#include "panes/base/VQPane.h"

#include <cstdlib>
#include <cstring>

VQ_IMPLEMENT_CLASS(NotePane, AWindow, "NotePane", 0)

namespace {

constexpr int32_t kListSheet = 3;
constexpr int32_t kTitleSheet = 2;
constexpr uint16_t kTitleSettings = 0x0040 | 0x4000;
constexpr int kListTextColor = 0;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int32_t kTargetChanged = 1;

template <class T> T* requiredItem(AWindow* window, int16_t id, int line)
{
    return checkAlloc(objectCast<T>(window->getItem(id)), kNotePaneUnit, line);
}

} // namespace

APostitStore& NotePane::store()
{
    return *checkAlloc(gTheAppObject ? gTheAppObject->fNotes : nullptr, kNotePaneUnit, __LINE__);
}

void NotePane::showNoteWindow(int32_t docRef, int16_t kind, int32_t note, VQPane* owner)
{
    if (!gApp)
        return;
    // One window at a time, where each call could make a new one: two windows on one store
    // each hold the text typed into their box, and the one closed last would write its old
    // copy of a note over what was typed into the other; both would also bind the same
    // commands. The open one stores its text and turns to the note asked for.
    NotePane* window = nullptr;
    AComponentListIterator it(gApp->children());
    for (AComponent* child = it.first(); it.isValid() && !window; child = it.next())
        if (auto* open = objectCast<NotePane>(child); open && open->isShown())
            window = open;
    if (window) {
        window->saveNoteText();
        // A minimised window would take the note asked for out of the reader's sight.
        if (window->isIconic())
            ShowWindow(window->getHwnd(), SW_RESTORE);
    } else {
        window = checkAlloc(objectCast<NotePane>(loadComponent(gApp, "Note", 0)), "app", __LINE__);
        window->center(true, nullptr);
    }
    window->setDocument(docRef, kind, note);
    window->setOwner(owner);
    window->bringToFront();
    window->show();
    window->focusNoteText();
}

void NotePane::focusNoteText()
{
    // The box is shown only by the update after the window's activation, which so found no
    // field to give the keys: it takes them here, whenever it holds a page to write.
    APostitNote* note = fNoteNumber >= 0 ? store().getNote(fNoteNumber) : nullptr;
    if (!note || !fNoteTextBox)
        return;
    fNoteTextBox->setVisible(true);
    fNoteTextBox->becomeTarget(true);
    if (std::strcmp(note->getText().text(), kNewPostitText) == 0 && fNoteTextBox->nativeWindowRecord())
        fNoteTextBox->selectAll();
}

void NotePane::attachItems()
{
    AWindow::attachItems();
    fListBackground = requiredItem<AStaticImage>(this, kListBackground, __LINE__);
    fStripBackground = requiredItem<AStaticImage>(this, kStripBackground, __LINE__);
    fLeftColumn = requiredItem<AStaticItem>(this, kLeftColumn, __LINE__);
    fNoteListView = requiredItem<ARendererView>(this, kNoteList, __LINE__);
    fNotePanel = requiredItem<AStaticItem>(this, kNotePanel, __LINE__);
    fListStrip = requiredItem<AStaticItem>(this, kListStrip, __LINE__);
    fListPanel = requiredItem<AStaticItem>(this, kListPanel, __LINE__);
    fTitleView = requiredItem<ARendererView>(this, kTitleLine, __LINE__);
    fDetailView = requiredItem<ARendererView>(this, kDetailList, __LINE__);
    fNoteTextBox = requiredItem<AEditBox>(this, kTextBox, __LINE__);
    fNoteTextBox->setFilter(checkAlloc(new ACaptionControl(fNoteTextBox), kNotePaneUnit, __LINE__));
    fNoteTextBox->addDependent(this);
    // The pane hears the two lists' clicks.
    fNoteListView->addDependent(this);
    fDetailView->addDependent(this);
    fCloseButton = requiredItem<AIconButton>(this, kCloseButton, __LINE__);
    for (ADisplayComponent* item :
         std::initializer_list<ADisplayComponent*>{fCloseButton, fTitleView, fNoteListView, fDetailView,
                                                   fLeftColumn, fNotePanel, fListStrip, fListPanel})
        item->setOpaque(true);
    fDisplayMode = 2;
    fExportScope = 1;
    TheApp* app = checkAlloc(gTheAppObject, kNotePaneUnit, __LINE__);
    checkAlloc(app->createLineList(fNoteListView, 1, kListSheet), kNotePaneUnit, __LINE__);
    AAppTextObject* title =
        checkAlloc(app->createTextObject(fTitleView, nullptr, kTitleSheet), kNotePaneUnit, __LINE__);
    title->fSettings = static_cast<uint16_t>(title->fSettings | kTitleSettings);
    ALineList* detail = checkAlloc(app->createLineList(fDetailView, 1, kListSheet), kNotePaneUnit, __LINE__);
    detail->fColors[kListTextColor] = kWhite;
    store().removeEmptyLists();
    postChange(0);
}

void NotePane::installActions()
{
    AWindow::installActions();
    for (int16_t id : {kFoldButton, kUnfoldButton, kNoteList, kDeleteButton, kDetailList, kTextBox,
                       kGotoButton, kCloseButton, kImportButton, kExportButton, kDocumentScope, kAllScope})
        addAction(id, this, id, nullptr);
}

void NotePane::setDocument(int32_t docRef, int16_t kind, int32_t note)
{
    // A document without post-its is not shown: the list's first document is.
    if (store().hasNote(docRef, kind)) {
        fOpenedDocRef = docRef;
        fDocRef = docRef;
        fDocKind = kind;
    } else {
        fDocRef = -1;
        fDocKind = -1;
    }
    fNoteNumber = note;
    fListPanelWidth = fListPanel->getVisibleSize().h;
    fListStripWidth = fListStrip->getVisibleSize().h;
    updateNoteList();
}

bool NotePane::takeNoteText()
{
    if (!fNoteTextBox)
        return false;
    APostitNote* note = fNoteNumber >= 0 ? store().getNote(fNoteNumber) : nullptr;
    if (!note)
        return false;
    const AString text = fNoteTextBox->getText();
    if (std::strcmp(text.text(), note->getText().text()) == 0)
        return false;
    note->setText(text.text());
    return true;
}

void NotePane::saveNoteText()
{
    // Written as it changes: a reader who is stopped keeps what was typed.
    if (takeNoteText())
        store().saveOrTellChange();
}

void NotePane::showNoteText()
{
    APostitNote* note = fNoteNumber >= 0 ? store().getNote(fNoteNumber) : nullptr;
    fNoteTextBox->setText(note ? note->getText() : AString(""));
}

void NotePane::selectNoteAt(int32_t entry, int32_t item)
{
    AAnnotationList* list = store().findNote(fDocRef, fDocKind);
    if (list && !list->isEmpty() && list->gotoItem(entry, item)) {
        // Past the last number of the position (the last of several was deleted): its new
        // last number, so that the box always edits a note.
        if (item > list->lastItemIndex())
            list->gotoItem(entry, list->lastItemIndex());
        fNoteNumber = list->currentNoteId();
        // The cursor's place follows the number, for the next deletion.
        if (!list->gotoNote(fNoteNumber))
            fNoteNumber = -1;
    }
    showNoteText();
}

void NotePane::selectNoteByIndex(int32_t index)
{
    AAnnotationList* list = store().findNote(fDocRef, fDocKind);
    if (list && !list->isEmpty() && list->gotoOrdinal(index))
        fNoteNumber = list->currentNoteId();
    showNoteText();
}

void NotePane::selectLastNote()
{
    AAnnotationList* list = store().findNote(fDocRef, fDocKind);
    if (!list || list->isEmpty()) {
        showNoteText();
        return;
    }
    selectNoteAt(list->lastEntryIndex(), 0);
}

void NotePane::deleteCurrentNote()
{
    if (fNoteNumber < 0)
        return;
    APostitStore& notes = store();
    AAnnotationList* list = notes.findNote(fDocRef, fDocKind);
    if (!list)
        return;
    // The cursor's place is the current note's; a number no longer anchored has none.
    const bool anchored = list->gotoNote(fNoteNumber) != 0;
    const int32_t entry = list->currentEntryIndex();
    const int32_t item = list->currentItemIndex();
    const int32_t doc = fDocRef;
    const int16_t kind = fDocKind;
    notes.deleteNote(fOpenedDocRef, doc, kind, fNoteNumber);
    notes.saveOrTellChange();
    fNoteNumber = -1;
    list = notes.findNote(doc, kind);
    if (list && anchored && list->gotoItem(entry, item))
        selectNoteAt(entry, item);
    else
        selectLastNote();
    updateNoteDetail();
    if (!notes.hasNote(doc, kind)) {
        fNoteNumber = -1;
        fDocRef = -1;
        fDocKind = -1;
        notes.removeListIfEmpty(doc, kind);
        updateNoteList();
    }
}

bool NotePane::canClose(int16_t mayRefuse)
{
    if (!AWindow::canClose(mayRefuse))
        return false;
    // Closed otherwise, the window's box promises the next save, and the notes stay in the
    // store for it; the quit has no next save.
    if (!mayRefuse || !gApp || !gApp->isClosingToQuit() || !gTheAppObject || !gTheAppObject->fNotes)
        return true;
    fWrittenToQuit = 0;
    takeNoteText();
    if (!store().saveOrAskAgain())
        return false;
    fWrittenToQuit = 1;
    return true;
}

ACommand* NotePane::close()
{
    // The quit's question wrote the notes just before, and nothing was typed since: writing
    // them again would give the disk a second refusal, told after the person's answer.
    const bool written = fWrittenToQuit && gApp && gApp->isClosingToQuit() && !takeNoteText();
    fWrittenToQuit = 0;
    if (!written) {
        if (!canClose(1))
            return gNoChangeCommand;
        if (!fWrittenToQuit) {
            // However the window closes, a notes file the disk refuses is told now, not at
            // some later save the person cannot tie to these notes: once, as one write.
            if (takeNoteText())
                store().saveOrTellChange();
            else
                store().saveOrTell();
        }
        fWrittenToQuit = 0;
    }
    return AWindow::close();
}

void NotePane::update(AComponent* source, AChangeSet& codes)
{
    AComponent::update(source, codes);
    runHitCommand(this, fNoteListView, kNoteList, source, codes);
    runHitCommand(this, fDetailView, kDetailList, source, codes);
    if (source != fNoteTextBox || !hasChangeCode(codes, kTargetChanged))
        return;
    if (gApp && gApp->getTarget() == fNoteTextBox)
        return;
    saveNoteText();
    updateNoteList();
}

int16_t NotePane::commandStatus(int16_t command, AActionEvent* value)
{
    const bool hasNote = fNoteNumber >= 0;
    const bool hasDocuments = gTheAppObject && gTheAppObject->fNotes && store().documentCount() > 0;
    switch (command) {
    case kFoldButton:
    case kUnfoldButton:
    case kNoteList:
    case kDetailList:
    case kCloseButton:
    case kImportButton:
        return 1;
    case kDeleteButton:
    case kGotoButton:
        return hasNote ? 1 : 2;
    case kTextBox: {
        if (fNoteTextBox)
            fNoteTextBox->setVisible(hasNote);
        return hasNote ? 1 : 2;
    }
    case kExportButton:
        return hasDocuments ? 1 : 2;
    case kDocumentScope:
    case kAllScope: {
        if (AClusterItem* item = getItem(command))
            item->setVisible(hasDocuments);
        if (!hasDocuments)
            return 2;
        return fExportScope == (command == kDocumentScope ? 1 : 2) ? 5 : 1;
    }
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* NotePane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kFoldButton:
    case kUnfoldButton:
        setDisplayMode(command == kFoldButton ? 1 : 2);
        layoutNow();
        postChange(0);
        return gNoChangeCommand;
    case kNoteList: {
        AString link;
        if (!takeLinkHit(fNoteListView, &link) || link.length() == 0)
            return gNoChangeCommand;
        const ASplitString items(link.text(), ',');
        const auto kind = static_cast<int16_t>(std::atoi(items.item(0)));
        const auto doc = atol32(items.item(1));
        if (doc == fDocRef && kind == fDocKind)
            return gNoChangeCommand;
        saveNoteText();
        fDocRef = doc;
        fDocKind = kind;
        fNoteNumber = -1;
        updateNoteList();
        return gNoChangeCommand;
    }
    case kDetailList: {
        AString link;
        if (!takeLinkHit(fDetailView, &link) || link.length() == 0)
            return gNoChangeCommand;
        saveNoteText();
        selectNoteByIndex(atol32(link.text()));
        postChange(0);
        return gNoChangeCommand;
    }
    case kDeleteButton:
        deleteCurrentNote();
        return gNoChangeCommand;
    case kTextBox:
        return gNoChangeCommand;
    case kCloseButton: {
        Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
        ACommand* closing = close();
        if (frame)
            frame->savePaneStates();
        return closing;
    }
    case kGotoButton: {
        AAnnotationList* list = store().findNote(fDocRef, fDocKind);
        Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
        if (!list || list->isEmpty() || fNoteNumber < 0 || !list->gotoNote(fNoteNumber) || !frame)
            return gNoChangeCommand;
        const int32_t position = list->currentOffset();
        // The typed text is kept: it is stored before the document opens.
        saveNoteText();
        if (fDocKind == 2)
            frame->openPxrDocument(fDocRef, position);
        else
            frame->openDocument(fDocRef, position);
        return close();
    }
    case kImportButton:
        return importNotes();
    case kExportButton:
        return exportNotes();
    case kDocumentScope:
    case kAllScope:
        fExportScope = command == kDocumentScope ? 1 : 2;
        postChange(0);
        return gNoChangeCommand;
    default:
        return AWindow::doMenuCommand(command, value);
    }
}
