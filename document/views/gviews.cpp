#include "document/views/gviews.h"

#include <algorithm>

#include "base/core/bhandle.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "base/files/shownpath.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/glines.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/views/grender.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fextras.h"
#include "framework/printing/fprinting.h"
#include "framework/windows/fwindow.h"
#include "platform/win32/win32.h"

VQ_IMPLEMENT_CLASS(ARendererLayer, AViewLayer, "ARendererLayer", 601)
VQ_IMPLEMENT_CLASS(ARendererView, ALayerView, "ARendererView", 604)
VQ_IMPLEMENT_CLASS(AStandardView, ARendererView, "AStandardView", 605)
VQ_IMPLEMENT_CLASS(AHotspotView, ARendererView, "AHotspotView", 606)
VQ_IMPLEMENT_CLASS(ALoadModelCmd, ACommand, "ALoadModelCmd", 0)

namespace {

const char kGviewsUnit[] = "gviews";

// Follows one press on the renderer: the framework's tracker steps drive the renderer's.
class ARendererTracker : public ATracker
{
public:
    ARendererTracker(ADisplayComponent* component, const ALocatedPoint& press, AHitTracker* hit)
        : ATracker(component, press), fHit(hit)
    {
    }
    ~ARendererTracker() override { delete fHit; }
    ARendererTracker(const ARendererTracker&) = delete;
    ARendererTracker& operator=(const ARendererTracker&) = delete;

    void beginHook() override { fHit->begin(); }
    void movedHook() override { fHit->moveTo(current().point()); }
    ACommand* end(const ALocatedPoint& point) override
    {
        ATracker::end(point);
        ACommand* command = fHit->end(point.point());
        return command ? command : gNoChangeCommand;
    }

private:
    AHitTracker* fHit;
};

} // namespace

// ---------------------------------------------------------------------------------- export

ARenderer* ARendererExportSource::getRenderer() const
{
    return fLayer ? fLayer->getRenderer() : nullptr;
}

void ARendererExportSource::makeContext(AExportContext& out)
{
    out = AExportContext();
    ARenderer* renderer = getRenderer();
    if (!renderer)
        return;
    renderer->fillRenderState(out);
    ADocModel* trailer = createModel(fLayer->getClipboardNote());
    out.setTrailerModel(trailer);
    out.fTitle = fLayer->getTitle();
}

HGLOBAL ARendererExportSource::clipboardData(uint32_t format, int16_t whole, ARenderer* renderer)
{
    return renderer ? renderer->copyData(format, whole != 0) : nullptr;
}

// ---------------------------------------------------------------------------- ARendererLayer

void ARendererLayer::setRenderer(ARenderer* renderer)
{
    if (renderer == fRenderer)
        return;
    setRenderItem(nullptr);
    ARefCounted::release(fRenderer);
    fRenderer = renderer;
    ARefCounted::addRef(fRenderer);
    if (!fRenderer)
        return;
    // A view's text copies as rich text too, so pasting keeps its styles.
    fRenderer->fRichCopy = 1;
    if (!(fRenderer->fSettings & 0x400))
        fRenderer->fitToComponent();
    ALayerView* view = getOwnerView();
    setTargetState(view && (view->getFlags() & kTargetChain) ? 1 : 0);
}

void ARendererLayer::setRenderItem(ARenderItem* item)
{
    if (item == fRenderItem)
        return;
    delete fRenderItem;
    fRenderItem = item;
}

ARenderItem* ARendererLayer::renderItem()
{
    if (!fRenderItem) {
        fRenderItem = createRenderItem();
        if (!fRenderItem)
            assertFailed(kGviewsUnit, 544);
    }
    return fRenderItem;
}

ARenderItem* ARendererLayer::createRenderItem()
{
    return checkAlloc(new ARenderItem, kGviewsUnit, 550);
}

void ARendererLayer::setExportSource(ARendererExportSource* source)
{
    if (source != fExportSource) {
        ARefCounted::addRef(source);
        ARefCounted::release(fExportSource);
        fExportSource = source;
    }
    if (fExportSource)
        fExportSource->setLayer(this);
}

void ARendererLayer::detachFromParent()
{
    setRenderer(nullptr);
    setRenderItem(nullptr);
    setExportSource(nullptr);
    if (fCaretTimer) {
        cancelTimer(fCaretTimer);
        fCaretTimer = 0;
    }
    AViewLayer::detachFromParent();
}

void ARendererLayer::setTargetState(int16_t isTarget)
{
    if (fRenderer)
        fRenderer->setActive(isTarget != 0);
    // The renderer switched its caret on with the activation: only then does it blink.
    if (fRenderer && (fRenderer->state() & ARenderer::kSelectionWanted)) {
        if (fCaretTimer == 0)
            fCaretTimer = startTimer(GetCaretBlinkTime());
    } else if (fCaretTimer != 0) {
        cancelTimer(fCaretTimer);
        fCaretTimer = 0;
    }
}

int32_t ARendererLayer::timerFired(int16_t id, uint32_t now)
{
    if (id != fCaretTimer || id == 0)
        return AViewLayer::timerFired(id, now);
    if (fRenderer)
        fRenderer->toggleSelection();
    return 0;
}

bool ARendererLayer::drawnRenderer() const
{
    return fRenderer && (fRenderer->state() & ARenderer::kDrawn);
}

// --- events ---

ACommand* ARendererLayer::handleKeyEvent(AKeyEvent& event)
{
    if (fRenderer) {
        // A release has no repeat count: the renderer lets it pass.
        ACommand* answer = fRenderer->keyDown(event.fKey, event.modifiers(), event.fDown);
        if (answer && answer != gPassThroughCommand)
            return answer;
    }
    return AViewLayer::handleKeyEvent(event);
}

ACommand* ARendererLayer::handleEvent2(AKeyEvent& event)
{
    if (fRenderer) {
        ACommand* answer = fRenderer->handleEvent2(event);
        if (answer && answer != gPassThroughCommand)
            return answer;
    }
    return AViewLayer::handleEvent2(event);
}

ACommand* ARendererLayer::doRightMouseDown(ALocatedPoint& event)
{
    // A secondary click is the renderer's: its note menu or its selection menu.
    if (fRenderer)
        return fRenderer->contextClick(event);
    return AViewLayer::doRightMouseDown(event);
}

ACommand* ARendererLayer::doMouseClicks(ALocatedPoint& event, int16_t count)
{
    if (fRenderer && count > 1) {
        ACommand* answer = fRenderer->mouseClicked(event.point(), count);
        if (answer && answer != gPassThroughCommand)
            return answer;
    }
    return AViewLayer::doMouseClicks(event, count);
}

ACommand* ARendererLayer::doMouseMove(ALocatedPoint& event)
{
    if (fRenderer) {
        ACommand* answer = fRenderer->mouseMoved(event);
        if (answer && answer != gPassThroughCommand)
            return answer;
    }
    return AViewLayer::doMouseMove(event);
}

void ARendererLayer::mouseEntered()
{
    AViewLayer::mouseEntered();
    if (fRenderer)
        fRenderer->mouseEntered();
}

void ARendererLayer::mouseExited()
{
    AViewLayer::mouseExited();
    if (fRenderer)
        fRenderer->mouseLeft();
}

bool ARendererLayer::allowsTextSelection()
{
    ADisplayComponent* view = getDisplayParent();
    return view ? view->allowsTextSelection() : true;
}

ATracker* ARendererLayer::createTracker(ALocatedPoint& event)
{
    if (!fRenderer)
        return AViewLayer::createTracker(event);
    AHitTracker* hit = fRenderer->trackClick(event);
    if (!hit)
        return nullptr;
    return new ARendererTracker(this, event, hit);
}

// --- drawing ---

void ARendererLayer::setNativeVisible(bool show)
{
    if (show && fRenderer && !(fRenderer->state() & ARenderer::kReady))
        fRenderer->prepare();
}

bool ARendererLayer::draw(const ARect& rect)
{
    if (!fRenderer)
        return false;
    const bool prepared = !(fRenderer->state() & ARenderer::kReady);
    ADisplayComponent* owner = fRenderer->fComponent;
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    const bool windowPaint =
        prepared && context && context->getOwner() == owner &&
        (context->getKind() & (kContextWindow | kContextOffscreen | kContextPrinter | kContextPreview)) ==
            kContextWindow;
    // What the paint's earlier drawing asked for again stays asked for.
    ARegion pending;
    if (windowPaint)
        pending.getUpdateRegion(owner->getWindowOffset(), owner->findHwnd());
    if (prepared)
        fRenderer->prepare();
    fRenderer->paint(rect);
    fRenderer->fState |= ARenderer::kDrawn;
    // The first layout, made while the window paints, asked for the whole frame to be
    // painted: what this paint covered is done, or every text shown afresh (each step back
    // or forward) would be painted twice. So is the frame's part under the components in
    // front of it that this paint draws: the text does not show there.
    if (windowPaint) {
        ARegion done = AWindowDisplayLock::paintedIn(owner);
        done.subtract(pending);
        done.uniteWith(context->clipWithin(rect));
        owner->validateRegion(done, false);
    }
    return true;
}

bool ARendererLayer::sizeChanged(const APoint& size)
{
    const bool answer = AViewLayer::sizeChanged(size);
    // The view's scroller heard of a new size before its layers took it: the text breaks to
    // the size the layer has now, not the one it had when the renderer came.
    scrollStateChanged();
    return answer;
}

void ARendererLayer::scrollStateChanged()
{
    if (!fRenderer || (fRenderer->fSettings & 0x400))
        return;
    fRenderer->fitToComponent();
    if (fRenderer->state() & ARenderer::kReady)
        fRenderer->redraw(7, false);
}

ARegion ARendererLayer::scrollRepaintRegion()
{
    // What a scroll uncovered that the shifted pixels do not hold (a cut bottom line).
    ARegion region;
    if (fRenderer) {
        fRenderer->scrolledRegion(region);
        ARegion seams;
        fRenderer->scrollSeams(seams);
        region.uniteWith(seams);
    }
    return region;
}

AHelpInfo ARendererLayer::helpInfo(const APoint& point)
{
    // The renderer's own tips (its notes' and its help provider's); none without one.
    return fRenderer ? fRenderer->helpAt(point) : AHelpInfo();
}

// --- scroll metrics ---

int16_t ARendererLayer::horizontalLineStep()
{
    return AViewLayer::horizontalLineStep();
}

int16_t ARendererLayer::verticalLineStep()
{
    // The renderer answers in its own units (a text's bar counts characters); -1 leaves
    // the view its pixels.
    const int32_t step = drawnRenderer() ? fRenderer->lineStep() : -1;
    if (step < 0)
        return AViewLayer::verticalLineStep();
    return static_cast<int16_t>(std::clamp(step, 1, 0x7FFF));
}

int32_t ARendererLayer::horizontalScrollMax()
{
    return AViewLayer::horizontalScrollMax();
}

int32_t ARendererLayer::verticalScrollMax()
{
    const int32_t value = drawnRenderer() ? fRenderer->scrollMax() : -1;
    return value < 0 ? AViewLayer::verticalScrollMax() : value;
}

int32_t ARendererLayer::horizontalScrollPos()
{
    return AViewLayer::horizontalScrollPos();
}

int32_t ARendererLayer::verticalScrollPos()
{
    const int32_t value = drawnRenderer() ? fRenderer->scrollValue() : -1;
    return value < 0 ? AViewLayer::verticalScrollPos() : value;
}

int32_t ARendererLayer::horizontalPageSize()
{
    return AViewLayer::horizontalPageSize();
}

int32_t ARendererLayer::verticalPageSize()
{
    const int32_t value = drawnRenderer() ? fRenderer->pageStep() : -1;
    return value < 0 ? AViewLayer::verticalPageSize() : value;
}

bool ARendererLayer::scrollVertically(int16_t part, int32_t amount, int16_t& blit, int32_t& distance)
{
    // Pixel moves (2000, a reveal's) go to the text too: it scrolls its own lines.
    if (!drawnRenderer() || part < 0 || (part > 7 && part != 2000) || part == 5)
        return AViewLayer::scrollVertically(part, amount, blit, distance);
    // To the start and the end: to the first offset and to the largest value, which the
    // renderer holds to its last page.
    if (part == 6 || part == 7) {
        amount = part == 6 ? 0 : std::max(fRenderer->scrollMax(), 0);
        part = 4;
    }
    // The text scrolls itself (and repaints what it uncovers): the view moves nothing.
    int16_t shift = 0;
    int32_t change = 0;
    if (!fRenderer->scroll(part, amount, &shift, &change))
        return AViewLayer::scrollVertically(part, amount, blit, distance);
    // A far move keeps no line to shift: the position still changed, and everything is
    // repainted.
    distance = change != 0 ? change : -shift;
    blit = shift;
    return blit != 0;
}

bool ARendererLayer::scrollHorizontally(int16_t part, int32_t amount, int16_t& blit, int32_t& distance)
{
    return AViewLayer::scrollHorizontally(part, amount, blit, distance);
}

// --- clipboard ---

bool ARendererLayer::canCopy()
{
    return fRenderer && fRenderer->model() && fRenderer->hasSelection(fWholeText != 0);
}

void ARendererLayer::listCopyFormats(AList& formats)
{
    if (fRenderer)
        fRenderer->listFormats(formats);
}

HGLOBAL ARendererLayer::exportData(uint32_t format)
{
    if (!fRenderer)
        return nullptr;
    if (!fExportSource)
        return fRenderer->copyData(format, fWholeText != 0);
    if (fExportSource->isCustom())
        return fExportSource->clipboardData(format, fWholeText, fRenderer);
    if ((format == CF_TEXT || format == richTextFormat()) && fRenderer->model())
        return fRenderer->copyData(format, fWholeText != 0);
    return nullptr;
}

// --- writing ---

void ARendererLayer::writeContent(AFile& file, uint32_t format)
{
    if (!file.file())
        return;
    if (fExportSource && fExportSource->isCustom()) {
        ALayerView* view = getOwnerView();
        if (!view)
            return;
        HGLOBAL data = view->renderFormat(format);
        if (!data)
            return;
        {
            AHandleLock lock(data);
            if (lock.address())
                jqfWrite(file.file(), lock.address(), handleStrLen(data));
        }
        GlobalFree(data);
        return;
    }
    ADocModel* model = fRenderer ? fRenderer->model() : nullptr;
    if (!model)
        return;
    AString text;
    model->exportRange(fWholeText ? ARange{0, 0} : model->getSelectionRange(), text, fWriteKind);
    if (!fWholeText && text.length() == 0)
        return;
    jqfWrite(file.file(), text.text(), static_cast<int32_t>(text.length()));
    if (fExportSource)
        return;
    const AString title = getTitle();
    if (title.length() == 0)
        return;
    JQF_PutLine("", file.file());
    JQF_PutLine(title.text(), file.file());
}

void ARendererLayer::exportWith(AFile& file, int16_t whole, uint32_t format, int32_t line)
{
    if (!fRenderer || !fRenderer->model() || !file.file())
        return;
    // Without a source of the layer's own, one serves this export only: kept on the layer,
    // it would change how the view copies and writes from then on.
    ARendererExportSource* source = fExportSource;
    if (!source)
        source = checkAlloc(new ARendererExportSource(this, 0), kGviewsUnit, line + 1);
    ARefCounted::addRef(source);
    auto* sink = checkAlloc(new AStreamSink(&file, ATextFilter()), kGviewsUnit, line);
    ARefCounted::addRef(sink);
    AExportWriter* writer = nullptr;
    try {
        writer = format == kExportPlain ? new APlainTextWriter(sink, source)
                 : gExportWriterMaker   ? gExportWriterMaker(format, sink, source)
                                        : nullptr;
        if (writer) {
            if (whole)
                writer->exportAll();
            else
                writer->exportSelection();
        }
    } catch (...) {
        // A writer that cannot be made or fails leaves no sink behind.
        delete writer;
        ARefCounted::release(sink);
        ARefCounted::release(source);
        throw;
    }
    delete writer;
    const bool written = sink->succeeded();
    ARefCounted::release(sink);
    ARefCounted::release(source);
    // A short write (a full disk) is a failure the saver reports, not a cut file.
    if (!written)
        AFileError(kGviewsUnit, line + 3, JQF_ERRSYSTEM).raise();
}

void ARendererLayer::exportRtf(AFile& file, int16_t whole)
{
    exportWith(file, whole, richTextFormat(), 498);
}

void ARendererLayer::exportText(AFile& file, int16_t whole)
{
    exportWith(file, whole, kExportPlain, 511);
}

// --- printing ---

AComponent* ARendererLayer::printObjectFor(AComponent* component)
{
    return fRenderItem ? fRenderItem->printObject(component) : nullptr;
}

int16_t ARendererLayer::canPrint(int16_t kind)
{
    return fRenderItem ? fRenderItem->canPrint(kind, fRenderer) : 0;
}

int16_t ARendererLayer::printPageCount(const ARect& page)
{
    return renderItem()->paginate(page, fRenderer);
}

bool ARendererLayer::hasMorePrintPages()
{
    return fRenderItem && fRenderItem->hasMorePages();
}

void ARendererLayer::beginPrint(const ARect& page)
{
    if (fRenderItem)
        fRenderItem->beginPrint(page);
}

void ARendererLayer::endPrint()
{
    if (fRenderItem)
        fRenderItem->endPrint();
}

void ARendererLayer::abortPrint()
{
    if (fRenderItem)
        fRenderItem->abortPrint();
}

int16_t ARendererLayer::printPageOrientation(int16_t page)
{
    return fRenderItem ? fRenderItem->pageOrientation(page) : 0;
}

void ARendererLayer::printPage(const ARect& rect, int16_t page, int16_t draw)
{
    if (fRenderItem)
        fRenderItem->printPage(rect, page, draw);
}

// ----------------------------------------------------------------------------- ARendererView

ARendererView::ARendererView()
{
    // Told of clipboard changes while it is the target; printed and exported.
    fItemFlags |= 0x100 | 0x200;
}

ARendererView::ARendererView(AComponent* owner, int16_t id, const AResizeRect& frame)
    : ALayerView(owner, id, frame)
{
    fItemFlags |= 0x100 | 0x200;
}

void ARendererView::targetChainChanged(bool on)
{
    ALayerView::targetChainChanged(on);
    if (fRendererLayer)
        fRendererLayer->setTargetState(on ? 1 : 0);
}

void ARendererView::adoptDescendant(AComponent* descendant)
{
    ALayerView::adoptDescendant(descendant);
    if (objectCast<ARendererLayer>(descendant))
        fRendererLayer = checkAlloc(objectCast<ARendererLayer>(descendant), kGviewsUnit, 749);
}

void ARendererView::forgetDescendant(AComponent* descendant)
{
    if (descendant == fRendererLayer)
        fRendererLayer = nullptr;
    ALayerView::forgetDescendant(descendant);
}

void ARendererView::installActions()
{
    ALayerView::installActions();
    addActionRange2(120, this, 100, 103, nullptr);
    addActionRange2(121, this, 110, 113, nullptr);
    addAction(35, this, 36, nullptr);
}

namespace {

int16_t selectorOf(AActionEvent* value)
{
    return value ? value->fIndex : 0;
}

} // namespace

ACommand* ARendererView::doMenuCommand(int16_t command, AActionEvent* value)
{
    ARenderer* renderer = fRendererLayer ? fRendererLayer->getRenderer() : nullptr;
    const int16_t selector = selectorOf(value);
    switch (command) {
    case 120:
        // Plain models have nothing to open or close.
        if (auto* outline = renderer ? dynamic_cast<AOutlineModel*>(renderer->model()) : nullptr) {
            if (selector == 2)
                outline->collapseAll(0);
            else if (selector == 3)
                outline->expandAll(0);
        }
        postChange(0);
        return gNoChangeCommand;
    case 121:
        if (renderer && selector >= 0 && selector <= 3)
            renderer->gotoHit(selector);
        return gNoChangeCommand;
    case 35:
        return renderer ? renderer->selectAll() : gNoChangeCommand;
    default:
        return ALayerView::doMenuCommand(command, value);
    }
}

int16_t ARendererView::commandStatus(int16_t command, AActionEvent* value)
{
    ARenderer* renderer = fRendererLayer ? fRendererLayer->getRenderer() : nullptr;
    const int16_t selector = selectorOf(value);
    switch (command) {
    case 120: {
        ADocModel* model = renderer ? renderer->model() : nullptr;
        if (!model)
            return 2;
        auto* outline = dynamic_cast<AOutlineModel*>(model);
        if (selector == 2)
            return outline && outline->hasExpandedItems() ? 1 : 2;
        if (selector == 3)
            return outline && outline->hasCollapsedItems() ? 1 : 2;
        return 2;
    }
    case 121:
        return renderer && selector >= 0 && selector <= 3 && renderer->hasHit(selector) ? 1 : 2;
    case 35: {
        auto* text = dynamic_cast<ATextList*>(renderer);
        return text && text->canSelectAll() ? 1 : 2;
    }
    default:
        return ALayerView::commandStatus(command, value);
    }
}

bool ARendererView::canCopy()
{
    return fRendererLayer && fRendererLayer->canCopy();
}

HGLOBAL ARendererView::exportData(uint32_t format)
{
    return fRendererLayer ? fRendererLayer->exportData(format) : nullptr;
}

void ARendererView::listCopyFormats(AList& formats)
{
    if (fRendererLayer)
        fRendererLayer->listCopyFormats(formats);
}

HGLOBAL ARendererView::convertForClipboard(uint32_t format, HGLOBAL data)
{
    ARendererExportSource* source = fRendererLayer ? fRendererLayer->getExportSource() : nullptr;
    if (source && !source->isCustom())
        return data;
    return ALayerView::convertForClipboard(format, data);
}

COLORREF ARendererView::getBackgroundColor()
{
    // A transparent text in a window that colours its static controls takes the colour
    // the window gives them.
    ARenderer* renderer = fRendererLayer ? fRendererLayer->getRenderer() : nullptr;
    AWindow* window = renderer && (renderer->fSettings & 0x20) ? getWindow() : nullptr;
    HWND windowHandle = window && (window->getStyle() & 0x80) ? window->getOwnHwnd() : nullptr;
    HWND viewHandle = windowHandle ? getOwnHwnd() : nullptr;
    if (!viewHandle)
        return ALayerView::getBackgroundColor();
    HDC dc = GetDC(viewHandle);
    const COLORREF text = GetTextColor(dc);
    const COLORREF back = GetBkColor(dc);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
        windowHandle, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(viewHandle)));
    SetTextColor(dc, text);
    const COLORREF given = SetBkColor(dc, back);
    ReleaseDC(viewHandle, dc);
    LOGBRUSH description{};
    if (brush && GetObjectA(brush, sizeof description, &description) == sizeof description &&
        description.lbStyle == BS_SOLID)
        return description.lbColor;
    return given;
}

AComponent* ARendererView::printObjectFor(AComponent* component)
{
    return fRendererLayer ? fRendererLayer->printObjectFor(component) : nullptr;
}

int16_t ARendererView::canPrintFor(AComponent*, int16_t kind)
{
    if (fRendererLayer && fRendererLayer->canPrint(kind))
        return 1;
    return kind == 0 ? 1 : 0;
}

bool ARendererView::findPrintSection(ADisplayComponent* asker, int16_t section)
{
    return canPrintFor(asker, section) != 0;
}

AHelpInfo ARendererView::getHelpInfo(const APoint& point)
{
    if (fRendererLayer) {
        AHelpInfo info = fRendererLayer->helpInfo(point);
        if (info.fValid)
            return info;
    }
    // Where the text has no tip of its own, the view's item help shows.
    return ALayerView::getHelpInfo(point);
}

void ARendererView::writeContent(AFile& file, uint32_t format)
{
    if (fRendererLayer)
        fRendererLayer->writeContent(file, format);
}

int16_t ARendererView::wholeFlag() const
{
    return fRendererLayer && fRendererLayer->wholeText() ? 1 : 0;
}

void ARendererView::writeRtf(AFile& file)
{
    writeRtf(file, wholeFlag());
}

void ARendererView::writeRtf(AFile& file, int16_t whole)
{
    if (fRendererLayer)
        fRendererLayer->exportRtf(file, whole);
}

void ARendererView::writeText(AFile& file)
{
    writeText(file, wholeFlag());
}

void ARendererView::writeText(AFile& file, int16_t whole)
{
    if (fRendererLayer)
        fRendererLayer->exportText(file, whole);
}

int16_t ARendererView::saveRtf(const APath& path)
{
    return saveRtf(path, wholeFlag());
}

int16_t ARendererView::saveRtf(const APath& path, int16_t whole)
{
    return saveAs(path, whole, "rtf", true);
}

int16_t ARendererView::saveText(const APath& path)
{
    return saveText(path, wholeFlag());
}

int16_t ARendererView::saveText(const APath& path, int16_t whole)
{
    return saveAs(path, whole, "txt", false);
}

int16_t ARendererView::saveAs(const APath& path, int16_t whole, const char* extension, bool rtf)
{
    sSaveError = 0;
    // Without a layer there is nothing to save: a failure the caller reports, not a
    // success that leaves no file.
    if (!fRendererLayer)
        return kSaveNotOpened;
    // No exporter is made while a print job runs: refuse before the file is touched.
    if (isPrintJobRunning())
        return kSaveNotOpened;
    APath target(path);
    target.setExtension(extension, 0);
    // Written whole beside the file, then put in its place: a failure leaves the old one.
    bool opened = false;
    SetLastError(0);
    AFileErrorsToCaller fileErrors;
    try {
        replaceFileWith(target, 0644, [&](const APath& written) {
            AFileSpec spec(written, 1, nullptr, 0);
            ADataFileSpec data(spec, kWholeFileRange, 0, gNoTextFilter);
            AFile file;
            if (file.openDataFile(data, "w+b") != 0 || !file.file())
                AFileError(kGviewsUnit, __LINE__, JQF_ERRSYSTEM).raise();
            opened = true;
            if (rtf)
                writeRtf(file, whole);
            else
                writeText(file, whole);
            if (JQF_Flush(file.file()) != 0)
                AFileError(kGviewsUnit, __LINE__, JQF_ERRSYSTEM).raise();
            file.close();
        });
        return kSaveWritten;
    } catch (const AError&) {
        // The replacement records why it failed; a write refused keeps the system's answer.
        sSaveError = AFileErrorsToCaller::systemError();
        if (sSaveError == 0)
            sSaveError = GetLastError();
        return opened ? kSaveNotWritten : kSaveNotOpened;
    }
}

unsigned long ARendererView::sSaveError = 0;

AString ARendererView::saveFailureText(int16_t answer, const APath& path)
{
    const char* lead = answer == kSaveNotWritten ? "Impossible d'\xE9"
                                                   "crire "
                                                 : "Impossible d'ouvrir ";
    AString text = AString(lead) + shownPath(path);
    // The system's reason, as the reader's other writes give it.
    if (sSaveError != 0) {
        text += " : ";
        text += AFileErrorsToCaller::causeOf(sSaveError);
        text += ".";
    }
    return text;
}

// ----------------------------------------------------------------------- standard and hotspot

void AStandardView::postAttach()
{
    ARendererView::postAttach();
    initObject(checkAlloc(new ARendererLayer(this, 0, gFillFrame), kGviewsUnit, 1105));
}

void AHotspotView::postAttach()
{
    ARendererView::postAttach();
    // The picture lies under the text: the renderer's zones get the mouse first.
    fBitmapLayer = initObject(checkAlloc(new ABitmapLayer(this, 0, gFillFrame), kGviewsUnit, 1142));
    ARendererLayer* text = initObject(checkAlloc(new ARendererLayer(this, 0, gFillFrame), kGviewsUnit, 1143));
    // The text is drawn over the picture, never over a background of its own.
    text->setOpaque(false);
}

void AHotspotView::forgetDescendant(AComponent* descendant)
{
    if (descendant == fBitmapLayer)
        fBitmapLayer = nullptr;
    ARendererView::forgetDescendant(descendant);
}

void AHotspotView::setPicture(const APictureSpec& spec)
{
    if (!fBitmapLayer)
        assertFailed(kGviewsUnit, 1178);
    try {
        fBitmapLayer->setPicture(spec);
    } catch (const AError& thrown) {
        // A picture whose data file fails under the read (cut short, a bad sector, a disc
        // gone) is named once and the view shows none, where the error reached the loop's
        // box, whose Cancel ends the reader, at each picture shown.
        // The path lives in the spec: a copy held here, not a temporary gone at the line's end.
        const ADataFileSpec fileSpec = spec.getFileSpec();
        const char* file = dataFilePath(fileSpec);
        if (!hasMessageForPerson(thrown) || !file || !*file || !tellDamagedDataFile(file))
            throw;
        fBitmapLayer->clearPicture();
    }
}

bool AHotspotView::canCopy()
{
    if (!fBitmapLayer)
        assertFailed(kGviewsUnit, 1155);
    return fBitmapLayer->hasPicture();
}

void AHotspotView::listCopyFormats(AList& formats)
{
    formats.append(reinterpret_cast<void*>(static_cast<uintptr_t>(CF_DIB)));
}

HGLOBAL AHotspotView::exportData(uint32_t format)
{
    return format == CF_DIB && fBitmapLayer ? fBitmapLayer->copyPictureBits() : nullptr;
}

void AHotspotView::writeContent(AFile& file, uint32_t)
{
    if (fBitmapLayer)
        fBitmapLayer->writePictureBMP(file);
}

// ----------------------------------------------------------------------------- ALoadModelCmd

ALoadModelCmd::ALoadModelCmd(ARenderer* renderer, ADocModel* model, int32_t position, int32_t offset)
    : ACommand(gApp, 0, 1), fRenderer(renderer), fModel(model), fPosition(position), fOffset(offset)
{
    ARefCounted::addRef(fRenderer);
    ARefCounted::addRef(fModel);
}

ALoadModelCmd::~ALoadModelCmd()
{
    dropReferences();
}

void ALoadModelCmd::dropReferences()
{
    ARefCounted::release(fModel);
    fModel = nullptr;
    ARefCounted::release(fRenderer);
    fRenderer = nullptr;
}

void ALoadModelCmd::doIt()
{
    if (!fRenderer)
        return;
    fRenderer->setModel(fModel);
    if (fModel) {
        // The place may lie in a closed part of an outline: selecting it opens that first.
        fRenderer->select(fPosition + (fOffset == -1 ? 0 : fOffset), 0x20, nullptr);
        fRenderer->prepare();
    }
    dropReferences();
}

void ALoadModelCmd::cleanUp()
{
    dropReferences();
    ACommand::cleanUp();
}
