// The article's summary and its text positions: the summary pane's view loaded with the
// outline of the sections, kept in step with the part of the article the reader looks
// at, the jumps to a clicked section, and the article's place saved into its state.
#include "panes/doc/DocJqcfPane.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/model/goutline.h"
#include "document/model/gstyles.h"
#include "document/views/gviews.h"
#include "panes/doc/doctext.h"

namespace {

constexpr int32_t kSectionKey = 4;
constexpr int32_t kPositionKey = 9;
constexpr int32_t kLineKey = 10;
constexpr int32_t kSavedMarkKey = 11;
constexpr int16_t kHasSummaryFlag = 9;
// The bases of the text data set that hold the summary and the sections' positions.
constexpr int16_t kSummaryBase = 3;
constexpr int16_t kSectionBase = 4;
constexpr int32_t kSummaryStyleSheet = 7;
// Reveal the position and select its line.
constexpr int16_t kShowFlags = 400;
constexpr int16_t kSelectLine = 0x100;

void showPosition(ARenderer* renderer, int32_t position, int16_t flags)
{
    if (!renderer->model() || position == -1)
        return;
    renderer->selectAtOffset(position, flags, nullptr);
    // The summary's places are its rows' keys: a closed entry above shows the row earlier,
    // and the row keeps its key.
    if (flags & kSelectLine)
        renderer->selectOnly(position);
}

void collapse(ARenderer* renderer)
{
    if (auto* outline = dynamic_cast<AOutlineModel*>(renderer->model()))
        outline->collapseAll(0);
}

// The number atol reads after the separator, and where the text goes on from there.
int32_t numberAfter(const char*& cursor, char separator, bool& found)
{
    const char* at = std::strchr(cursor, separator);
    found = at != nullptr;
    if (!found)
        return 0;
    cursor = at + 1;
    return atol32(cursor);
}

} // namespace

int32_t DocJqcfPane::mapPosition(int32_t position) const
{
    return fIncludeReader ? fIncludeReader->mapPosition(position) : position;
}

int32_t DocJqcfPane::sectionOf(int32_t position) const
{
    const int32_t count = fSectionPositions.fCount;
    if (count == 0)
        return -1;
    const int32_t* first = fSectionPositions.fStorage;
    int32_t i = static_cast<int32_t>(std::upper_bound(first, first + count, position) - first) - 1;
    // The last entry is the end of the text, not a section: a place at or after it lies
    // in the last section.
    if (i >= count - 1)
        i = count - 2;
    return i;
}

void DocJqcfPane::setSectionPositions(const char* text, int32_t summaryEnd, int32_t articleEnd)
{
    const char* cursor = text ? text : "";
    const int32_t count = atol32(cursor);
    fSummaryPositions.clear();
    fSectionPositions.clear();
    for (int32_t k = 1; k <= count; ++k) {
        bool found = false;
        const int32_t article = numberAfter(cursor, ',', found);
        const int32_t summary = found ? numberAfter(cursor, ':', found) : 0;
        if (!found) {
            // A damaged text announces more sections than it holds: no summary at all
            // rather than half of one.
            fSummaryPositions.clear();
            fSectionPositions.clear();
            return;
        }
        fSummaryPositions.append(summary);
        fSectionPositions.append(mapPosition(article));
    }
    fSummaryPositions.append(summaryEnd);
    fSectionPositions.append(mapPosition(articleEnd));
}

void DocJqcfPane::loadSummary(int16_t articlePositioned, ARendererView* summaryView)
{
    AppState* state = getAppState();
    TheApp* app = checkAlloc(gTheAppObject, kDocJqcfPaneUnit, __LINE__);
    AVQDataManager* manager = checkAlloc(app->getDataManager(), kDocJqcfPaneUnit, __LINE__);
    ADocRecord record = manager->getDocRecord(state ? state->fDocNo : -1);
    fSummaryView = nullptr;
    if (!summaryView || !state || record.fRoomFlags.has(kHasSummaryFlag) == 0)
        return;
    fSummaryView = summaryView;
    JQAccessor* dataSet = manager->getDataSet(record.fLetterBase);
    ARenderer* summary = viewRenderer(summaryView);
    if (!dataSet || !summary)
        return;
    AString positions;
    dataSet->getDocField(positions, kSectionBase, record.fNumber, 0);
    if (std::atol(positions.text()) <= 0)
        return;
    ARange article{0, 0};
    dataSet->getFieldBounds(article, record.fLetterDoc, record.fNumber, 0);
    ADataFileSpec summaryFile;
    dataSet->getDocFile(summaryFile, kSummaryBase, record.fNumber, 0);
    AStyleSheet* sheet = app->fStyleSheets ? app->fStyleSheets->getStyleSheet(kSummaryStyleSheet) : nullptr;
    if (sheet)
        summary->setStyleSheet(sheet);
    setSectionPositions(positions.text(), summaryFile.fEnd - summaryFile.fBegin, article.end - article.start);
    if (fSectionPositions.fCount == 0)
        return;
    summary->setOutlineModelFromStream(summaryFile, nullptr);
    if (articlePositioned == 0) {
        collapse(summary);
        showPosition(summary, fSummaryPositions.at(0), kShowFlags);
    }
    state->setUserInfo(kSectionKey, 0);
    fSectionStart = 0;
    fSectionEnd = 0;
    syncSummary();
    const int32_t k = state->getUserInfo(kSectionKey);
    summary->redraw(0, true);
    if (fSectionPositions.fCount > k + 1) {
        fSectionStart = fSectionPositions.at(k);
        fSectionEnd = fSectionPositions.at(k + 1);
    } else {
        fSectionStart = 0;
        fSectionEnd = fSectionPositions.at(std::min(k, fSectionPositions.fCount - 1));
    }
}

void DocJqcfPane::syncSummary()
{
    AAppTextObject* text = textObject();
    if (!text)
        assertFailed(kDocJqcfPaneUnit, __LINE__);
    // The sections are kept places of the text: the top is compared as one, since a closed
    // part above shows it earlier.
    ADocModel* model = text->model();
    const int32_t shownTop = text->getTopOffset();
    const int32_t top = model ? model->positionToKey(shownTop) : shownTop;
    ARenderer* summary = viewRenderer(fSummaryView);
    AppState* state = getAppState();
    if (!summary || !state)
        return;
    if (fSectionStart <= top && top <= fSectionEnd - 1)
        return;
    const int32_t i = sectionOf(top);
    if (i < 0 || i == state->getUserInfo(kSectionKey))
        return;
    collapse(summary);
    showPosition(summary, fSummaryPositions.at(i), kShowFlags);
    state->setUserInfo(kSectionKey, i);
    fSectionStart = fSectionPositions.at(i);
    fSectionEnd = fSectionPositions.at(i + 1);
}

void DocJqcfPane::textPositionChanged()
{
    AppState* state = getAppState();
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    if (!state || !manager)
        return;
    ADocRecord record = manager->getDocRecord(state->fDocNo);
    if (record.fRoomFlags.has(kHasSummaryFlag) == 0 || fSummaryJump == 1) {
        fSummaryJump = 0;
        return;
    }
    syncSummary();
}

void DocJqcfPane::jumpToSection(int32_t position)
{
    const int32_t p = mapPosition(position);
    const int32_t i = sectionOf(p);
    AppState* state = getAppState();
    AAppTextObject* text = textObject();
    if (i < 0 || !fSummaryView || !state || !text)
        return;
    state->setUserInfo(kSectionKey, i);
    fSectionStart = fSectionPositions.at(i);
    fSectionEnd = fSectionPositions.at(i + 1);
    fSummaryJump = 1;
    doctext::scrollToKey(text, p);
    // The clicked entry stays marked: its row is keyed by where its line starts, not by the
    // place of the link inside it.
    if (ARenderer* summary = viewRenderer(fSummaryView)) {
        const int32_t line = summary->hitLine();
        if (line >= 0)
            summary->selectOnly(line);
    }
    fView->postChange(101);
}

void DocJqcfPane::scrollToPosition(int32_t position)
{
    if (AAppTextObject* text = textObject())
        text->scrollToOffset(position);
}

void DocJqcfPane::goToPosition(int32_t position)
{
    doctext::scrollToKey(textObject(), position);
}

void DocJqcfPane::scrollToStoredPosition(int32_t position)
{
    doctext::scrollToKey(textObject(), mapPosition(position));
}

void DocJqcfPane::saveState(APaneState* state)
{
    AAppTextObject* text = textObject();
    if (!state || !text)
        return;
    state->setUserInfo(kPositionKey, text->getTopOffset());
    state->setUserInfo(kLineKey, text->firstSelectedItem() + 1);
    state->setUserInfo(kSavedMarkKey, -1);
}
