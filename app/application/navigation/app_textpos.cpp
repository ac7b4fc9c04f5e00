// The reader's place in a text object: the scroll position and the selected entry kept in a
// pane state, so that going back in the history shows a text where the reader left it, and
// an entry selected and brought into view or to the middle of it.
#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "base/core/bref.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"

namespace {

// Shows the entry the way the line lists bring a row into view.
void showEntry(ALineLayout* text, int32_t entry)
{
    const int32_t position = text->model()->keyToPosition(entry);
    text->revealRange(ARange{position, position + 1}, 0);
}

// The model positions of the first and the last visible entries.
ARange visibleEntries(ALineLayout* text)
{
    ADocModel* model = text->model();
    return ARange{model->keyToPosition(text->getTopItem()), model->keyToPosition(text->getBottomItem())};
}

} // namespace

void TheApp::saveTextPosition(ALineLayout* text, APaneState* state, int32_t scrollKey, int32_t entryKey)
{
    if (!text || !state)
        return;
    state->setUserInfo(scrollKey, text->getTopOffset());
    // No selection is stored as 0.
    state->setUserInfo(entryKey, text->firstSelectedItem() + 1);
}

void TheApp::restoreTextPosition(ALineLayout* text, APaneState* state, int32_t scrollKey, int32_t entryKey,
                                 int16_t show, int16_t onlyWhenNotNew)
{
    if (!text || !state || (onlyWhenNotNew && state->fNew))
        return;
    // A key never saved reads as 0 and is entered with it.
    const int32_t scroll = state->getUserInfo(scrollKey, 0);
    const int32_t entry = state->getUserInfo(entryKey, 0) - 1;
    state->setUserInfo(scrollKey, scroll);
    state->setUserInfo(entryKey, entry + 1);
    if (entry != -1 && text->model()) {
        text->selectOnly(entry);
        if (show)
            showEntry(text, entry);
    }
    text->scrollToOffset(scroll);
}

void TheApp::selectAndShowLine(ALineLayout* text, int32_t scroll, int32_t entry)
{
    if (!text)
        return;
    if (entry != -1 && text->model()) {
        text->selectOnly(entry);
        showEntry(text, entry);
    }
    if (scroll >= 0)
        text->scrollToOffset(scroll);
    if (!text->model())
        return;
    const ARange shown = visibleEntries(text);
    const int32_t at = text->model()->keyToPosition(entry);
    // Only a place given by the pane re-centres: 0 is the text's start as the reader left it.
    if (scroll > 0 && (at < shown.start || at > shown.end))
        text->scrollToOffset(at - (shown.end - shown.start) / 2);
}

int16_t TheApp::scrollEntryToCentre(ALineLayout* text, int32_t entry)
{
    ADocModel* model = text ? text->model() : nullptr;
    if (!model || entry < 0)
        return 0;
    model->revealKey(entry, nullptr, 0);
    const int32_t position = model->keyToPosition(entry);

    // Measured on a copy, so that the reader sees one scroll only.
    ARange shown{0, 0};
    if (auto* copy = dynamic_cast<ALineLayout*>(text->makeCopy(text->fFrame, true, nullptr))) {
        ARefCounted::addRef(copy);
        copy->scrollToOffset(position);
        copy->prepare();
        shown = visibleEntries(copy);
        ARefCounted::release(copy);
    }
    int32_t top = position - (shown.end - shown.start) / 2;
    if (top < 0)
        top = 0;

    const ARange before = text->visibleRange();
    text->scrollToOffset(top);
    const ARange after = text->visibleRange();
    if (after.start == before.start && after.end == before.end && position < text->getTopItem())
        text->scrollToOffset(before.start);
    return 1;
}
