// The notes window's lists and text: the annotated documents, the title line of the
// current one, its post-its, the current post-it's text, and the folding of the list.
#include "panes/notes/NotePane.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/model/gnotes.h"
#include "document/model/gparser.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"

#include <cstdlib>

namespace {

constexpr int16_t kArticles = 13;
constexpr int16_t kPxrEntries = 20;
// Rows before the current one shown above it.
constexpr int32_t kRowsAbove = 5;

// Marks a row and scrolls the list so that a few rows stand above it, however far it lies.
void showRow(ARenderer* list, int32_t row)
{
    list->showLines(row - kRowsAbove, kRowsAbove);
}

} // namespace

AString NotePane::documentTitle(int32_t docRef, int16_t kind)
{
    AVQDataManager* data = checkAlloc(gTheAppObject, kNotePaneUnit, __LINE__)->getDataManager();
    if (!data || docRef < 0)
        return AString("");
    // The note's kind names the base its number belongs to, whatever is shown: read through
    // the shown document, an article's number over a statistics entry named an entry.
    return kind == 2 ? data->getPxrTitle(docRef) : data->getDocTableTitle(docRef);
}

AString NotePane::titleLine()
{
    if (fDocRef == -1)
        return AString("");
    AString line("//");
    if (fDocKind == 2) {
        line += "/D/3";
        line += documentTitle(fDocRef, fDocKind);
        return line;
    }
    const auto type = static_cast<int16_t>(gTheAppObject->getDocType(fDocRef));
    line += "/!";
    line += AString(static_cast<long>(type + 4), "%ld");
    line += "!/ ";
    line += "/D/3";
    line += documentTitle(fDocRef, fDocKind);
    return line;
}

void NotePane::updateNoteList()
{
    setDisplayMode(fDisplayMode);
    TheApp* app = checkAlloc(gTheAppObject, kNotePaneUnit, __LINE__);
    AVQDataManager* data = checkAlloc(app->getDataManager(), kNotePaneUnit, __LINE__);
    APostitStore& notes = store();
    ARenderer* list = viewRenderer(fNoteListView);
    ARenderer* title = viewRenderer(fTitleView);

    if (notes.documentCount() == 0) {
        if (list)
            list->setModel(nullptr);
        if (title)
            title->setModel(nullptr);
        updateNoteDetail();
        postChange(0);
        return;
    }

    auto* feeder = checkAlloc(new APostitDocFeeder(0, data->getDataSet(kArticles), 0, "", &notes),
                              kNotePaneUnit, __LINE__);
    const AString format = AString(0L, "%ld") + "," + AString(7L, "%ld");
    feeder->addColumn(2, data->getDataSet(kPxrEntries), 0, format.text());
    ARefCounted::addRef(feeder);
    int32_t row = 0;
    if (fDocRef == -1) {
        AString first;
        feeder->rawLine(first, 0, 0, 0);
        if (first.length()) {
            const ASplitString items(first.text(), '\t');
            fDocKind = static_cast<int16_t>(std::atoi(items.item(0)));
            fDocRef = atol32(items.item(1));
        }
    } else {
        const int32_t index = notes.documentIndex(fDocRef, fDocKind);
        row = index > 0 ? index : 0;
    }
    if (list) {
        list->setModelFromParser(feeder, nullptr);
        list->setFragmentMaker('*');
        showRow(list, row);
        list->invalidate();
    }
    ARefCounted::release(feeder);
    if (title) {
        title->setModelFromText(titleLine().text(), nullptr);
        title->invalidate();
    }
    updateNoteDetail();
    postChange(0);
}

void NotePane::updateNoteDetail()
{
    APostitStore& notes = store();
    ARenderer* detail = viewRenderer(fDetailView);
    if (fNoteNumber < 0) {
        // Looking makes no list: an empty entry would count as an annotated document.
        AAnnotationList* anchors =
            notes.hasList(fDocRef, fDocKind) ? notes.findNote(fDocRef, fDocKind) : nullptr;
        if (anchors && !anchors->isEmpty()) {
            anchors->nextNote(-1);
            fNoteNumber = anchors->currentNoteId();
        }
    }
    if (fNoteNumber < 0) {
        if (detail)
            detail->setModel(nullptr);
        fNoteTextBox->setText(AString(""));
        postChange(0);
        return;
    }
    auto* feeder = checkAlloc(new APostitNoteFeeder(&notes, fDocRef, fDocKind), kNotePaneUnit, __LINE__);
    ARefCounted::addRef(feeder);
    if (detail) {
        detail->setModelFromParser(feeder, nullptr);
        const int32_t index = notes.noteIndex(fDocRef, fDocKind, fNoteNumber);
        showRow(detail, index > 0 ? index : 0);
        detail->invalidate();
    }
    ARefCounted::release(feeder);
    if (APostitNote* note = notes.getNote(fNoteNumber))
        fNoteTextBox->setText(note->getText());
}

void NotePane::setDisplayMode(int16_t mode)
{
    const bool open = mode == 2;
    const auto applyVisibility = [&] {
        fListStrip->setVisible(!open);
        fStripBackground->setVisible(!open);
        fListPanel->setVisible(open);
        fListBackground->setVisible(open);
    };
    if (mode == fDisplayMode) {
        applyVisibility();
        return;
    }
    fDisplayMode = mode;
    const int32_t delta = fListStripWidth - fListPanelWidth;
    AResizeRect frame = fNotePanel->getResizeFrame();
    frame[0].fValue += open ? -delta : delta;
    applyVisibility();
    fNotePanel->setResizeFrame(frame, true);
}
