#include "app/data/windows/appclassVQ_print.h"

#include <string>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/model/goutline.h"
#include "document/model/gstyles.h"
#include "document/views/gviews.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fextras.h"

namespace {

// Keys of the print choices.
enum : int32_t {
    kHasSelection = 1,
    kHasSummary = 2,
    kHasNotes = 3,
    kSelectionOnly = 5,
    kPrintWithSummary = 6,
    kPrintWithNotes = 7,
    kPrintOpenSections = 8,
    kTextSize = 9,
    kMediaWithLegend = 10,
};
constexpr int32_t kPrintedMargin = 58;

ALongSettings* settingsOf(ARenderItem* item)
{
    ALongSettings* settings = item->getSettings();
    if (!settings)
        assertFailed(kAppclassVQUnit, __LINE__);
    return settings;
}

// The nearest enclosing component of the class, the component itself included.
template <class T> T* enclosing(AComponent* component)
{
    for (AComponent* c = component; c; c = c->getParent())
        if (auto* found = dynamic_cast<T*>(c))
            return found;
    return nullptr;
}

} // namespace

void drawUnderlinedHeader(ARenderer* header)
{
    if (!header)
        return;
    const ARect frame = header->fFrame;
    AClipper clip{ARegion(ARect(frame.left, frame.top, frame.right, frame.bottom + 4))};
    header->paint(frame);
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    if (!context)
        return;
    if (context->getStoredForeground() != 0)
        context->setForeColor(0);
    // Under the header wherever the page places it.
    context->drawLine(APoint(frame.left, frame.bottom + 3), APoint(frame.right, frame.bottom + 3));
}

AString plainTextMarkup(const AString& text)
{
    std::string out;
    out.reserve(text.length());
    for (uint32_t i = 0; i < text.length(); ++i) {
        const auto c = static_cast<unsigned char>(text.text()[i]);
        if (c == '/' || c == '\\' || c == '{' || c == '}' || (c >= 14 && c <= 31))
            out += '\\';
        out += static_cast<char>(c);
    }
    return AString(out.data(), static_cast<uint32_t>(out.size()));
}

// ----------------------------------------------------------------------- AHistoryListRenderer

ARenderer* summaryRenderer()
{
    Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
    AStatePane* pane = frame ? frame->fActiveDocPane : nullptr;
    ARendererView* view = pane ? pane->getSummaryView() : nullptr;
    ARendererLayer* layer = view ? view->getRendererLayer() : nullptr;
    ARenderer* renderer = layer ? layer->getRenderer() : nullptr;
    return renderer && renderer->model() ? renderer : nullptr;
}

namespace {

enum class Part { kNone, kSelection, kSummary, kArticle, kNotes };

// The selection as markup, its tables and styles kept. The printer asks for this part
// inside its job, where the model refuses the reader's exports: the job's own export is
// asked for. Without the export writers (the printing layer installs them) there is no
// tagged text: its shown text prints instead.
AString selectionMarkup(ADocModel* model)
{
    const ARange range = model->getSelectionRange();
    AString markup;
    model->exportRangeInJob(range, markup, kExportTagged);
    if (markup.length() == 0)
        markup = plainTextMarkup(model->getText(range));
    return markup;
}

bool hasSelection(ADocModel* model)
{
    const ARange range = model->getSelectionRange();
    return range.end > range.start;
}

void setOutline(ADocModel* model, bool open)
{
    if (auto* outline = dynamic_cast<AOutlineModel*>(model)) {
        if (open)
            outline->expandAll(0);
        else
            outline->collapseAll(0);
    }
}

} // namespace

bool AHistoryListRenderer::prepareBody(int16_t part, ARenderer* content)
{
    ALongSettings* settings = settingsOf(this);
    if (!content || !content->model() || part < 0)
        return false;
    // A selection dropped since the choice was made is no selection: the whole text of an
    // empty range would print in its place.
    const bool selection = settings->get(kHasSelection) != 0 && settings->get(kSelectionOnly) != 0 &&
                           hasSelection(content->model());
    const bool summary = settings->get(kHasSummary) != 0 && settings->get(kPrintWithSummary) != 0;
    const bool notes = settings->get(kHasNotes) != 0 && settings->get(kPrintWithNotes) != 0;
    Part parts[3] = {Part::kNone, Part::kNone, Part::kNone};
    int16_t count = 0;
    if (selection) {
        parts[count++] = Part::kSelection;
    } else {
        // A summary that the article pane no longer shows is left out, not printed empty.
        if (summary && summaryRenderer())
            parts[count++] = Part::kSummary;
        parts[count++] = Part::kArticle;
        if (notes)
            parts[count++] = Part::kNotes;
    }
    if (part >= count)
        return false;
    switch (parts[part]) {
    case Part::kSelection:
        setTextBody(content, selectionMarkup(content->model()), true);
        return true;
    case Part::kSummary: {
        ARenderer* renderer = summaryRenderer();
        setOutline(renderer->model(), true);
        ARenderer* copy = copyOverOwnModel(renderer);
        copy->redraw(0, false);
        setView(copy);
        ARefCounted::release(copy);
        return true;
    }
    case Part::kNotes: {
        Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
        AppState* state = frame ? frame->getAppState() : nullptr;
        APostitStore* store = postitStore();
        const AString text = store && state
                                 ? store->notesText(state->getDocNo(), gTheAppObject->currentDocNoteKind())
                                 : AString();
        setTextBody(content, plainTextMarkup(text), false);
        return true;
    }
    case Part::kArticle:
        setArticleBody(content, settings->get(kPrintOpenSections), settings->get(kTextSize));
        return true;
    default:
        return false;
    }
}

void AHistoryListRenderer::setTextBody(ARenderer* content, const AString& markup, bool withTables)
{
    ARenderer* copy = checkAlloc(content->makeCopy(ARect(), false, nullptr), kAppclassVQUnit, __LINE__);
    ARefCounted::addRef(copy);
    copy->setModelFromText(markup.text(), nullptr);
    if (withTables)
        copy->setFragmentMaker('#');
    setView(copy);
    ARefCounted::release(copy);
}

ARenderer* AHistoryListRenderer::copyOverOwnModel(ARenderer* content)
{
    ARenderer* copy = checkAlloc(cloneRenderer(content), kAppclassVQUnit, __LINE__);
    ARefCounted::addRef(copy);
    // The screen's model keeps what the reader made of it (its sections, the row a summary
    // marks). On paper no row is the chosen one: a list makes its first row current when it
    // is given a model, and its fill would print as a dark bar.
    auto* model = checkAlloc(dynamic_cast<ADocModel*>(content->model()->clone()), kAppclassVQUnit, __LINE__);
    copy->setModel(model);
    model->setItemsSelected(ARange{0, model->sourceLength()}, false, 0);
    return copy;
}

void AHistoryListRenderer::setArticleBody(ARenderer* content, int32_t open, int32_t size)
{
    ARenderer* copy = copyOverOwnModel(content);
    ADocModel* model = copy->model();
    setOutline(model, open != 0);
    if (AStyleSheet* current = copy->styleSheet()) {
        auto* sheet = checkAlloc(new AStyleSheet(*current), kAppclassVQUnit, __LINE__);
        if (size >= 0 && size <= 2)
            sheet->changeSizes(static_cast<int16_t>(2 * size - 2));
        copy->setStyleSheet(sheet);
    }
    copy->redraw(0, false);
    setView(copy);
    ARefCounted::release(copy);
}

ARenderer* AHistoryListRenderer::cloneRenderer(ARenderer* content)
{
    if (!content)
        assertFailed(kAppclassVQUnit, __LINE__);
    auto* lines = dynamic_cast<ALineLayout*>(content);
    const int32_t margin = lines ? lines->margin() : 0;
    if (lines)
        lines->setMargin(kPrintedMargin);
    ARenderer* copy = content->makeCopy(bodyRect(), true, nullptr);
    if (lines)
        lines->setMargin(margin);
    return copy;
}

// ----------------------------------------------------------------------- AExportListRenderer

bool AExportListRenderer::prepareBody(int16_t part, ARenderer* content)
{
    if (part != 0 || !content)
        return false;
    // The media page is made anew each time; the view itself is found unchanged.
    setView(content);
    return true;
}

void AExportListRenderer::placeHeader(const ARect& rect)
{
    if (fHeader && (fHeader->state() & ARenderer::kDrawn))
        return;
    ARenderItem::placeHeader(rect);
    if (fHeader)
        fBounds.top += 4;
}

ARenderer* AExportListRenderer::cloneRenderer(ARenderer* content)
{
    if (!content || !content->fComponent)
        assertFailed(kAppclassVQUnit, __LINE__);
    ALongSettings* settings = settingsOf(this);
    if (settings->get(kMediaWithLegend) == 0) {
        // The media view prints itself, its picture layer included.
        auto* view = checkAlloc(enclosing<AHotspotView>(content->fComponent), kAppclassVQUnit, __LINE__);
        view->setLayerNoPrint(0, 0);
        return content;
    }
    auto* view = checkAlloc(enclosing<AStandardView>(content->fComponent), kAppclassVQUnit, __LINE__);
    // A print dialog stands over its media pane without lying in it.
    AMediaPrintSource* pane = enclosing<AMediaPrintSource>(content->fComponent);
    if (AMediaPreview* dialog = pane ? nullptr : enclosing<AMediaPreview>(content->fComponent))
        pane = dialog->getSourcePane();
    if (!pane)
        assertFailed(kAppclassVQUnit, __LINE__);
    AppState* state = pane->getAppState();
    const int32_t doc = state ? state->getDocNo() : -1;
    AAppTextObject* text = gTheAppObject->makeTextObject(
        view, checkAlloc(new ADocPictureResolver(doc), kAppclassVQUnit, __LINE__), 6);
    text->fTrackFlags = (text->fTrackFlags | 0x10) & ~0x1;
    text->fTextStyle.fFlags |= 0x8;
    text->fSettings &= static_cast<uint16_t>(~0x800);
    AVQDataManager* manager = gTheAppObject->getDataManager();
    const AString markup =
        AString("\n/|/!-1!foo/\n\n") + manager->getDocLegend(doc) + "\n\n" + manager->getDocCopyright(doc);
    text->setModelFromText(markup.text(), nullptr);
    return text;
}
