/*
 * Lays out and draws a document model inside a component, turns mouse input on it into hits, and
 * composes printed pages from a header, a body and a footer. A renderer listens to its model:
 * setModel() attaches it, and redraw() does nothing until prepare() or layout() has set kReady. A
 * press runs from hitTest() through a tracker to activateHit(), which stores a link hit in the
 * outermost renderer and posts a change, after which the hit getters can be read. The page item
 * works on device-scale copies of the renderers it is given, and cuts the header first, then the
 * footer, from the page before it hands the rest to the body.
 */
#include "document/views/grender.h"

#include <algorithm>

#include "base/core/bhandle.h"
#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/model/greader_include.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fhelpinfo.h"
#include "framework/components/fitems.h"
#include "framework/components/flayers.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fview.h"
#include "platform/win32/win32.h"

// ----------------------------------------------------------------------- ALineHit

ALineHit::ALineHit(ARenderer* renderer, const APoint& point, AFragment* fragment, int32_t index,
                   ADataRun* run, const APoint& second)
    : fPoint(point), fSecond(second), fRenderer(renderer), fFragment(fragment), fRun(run), fIndex(index)
{
    if (!renderer)
        assertFailed("grender", 81);
    // The segment is retained before the renderer is asked about the hit. The place is derived
    // from the code, so fCode has to be filled before hitPlace() is called.
    hold();
    fCode = renderer->hitCode(fragment, run, index);
    fPlace = renderer->hitPlace(fragment, fCode);
}

// Takes over the code and place already worked out instead of asking the renderer again, and adds
// a retain of its own, so that either hit can go first.
ALineHit::ALineHit(const ALineHit& other)
    : fPoint(other.fPoint), fSecond(other.fSecond), fRenderer(other.fRenderer), fFragment(other.fFragment),
      fRun(other.fRun), fIndex(other.fIndex), fCode(other.fCode), fPlace(other.fPlace), fClick(other.fClick)
{
    hold();
}

ALineHit& ALineHit::operator=(const ALineHit& other)
{
    if (this == &other)
        return *this;
    // The incoming segment is retained before drop() gives up the old one. With both hits on one
    // segment that has a count of 2, it goes to 3 and back to 2. drop() also clears fFragment, so
    // the copying has to come after it.
    if (other.fFragment && other.fFragment->fSegment)
        ASegment::retain(other.fFragment->fSegment);
    drop();
    fPoint = other.fPoint;
    fSecond = other.fSecond;
    fRenderer = other.fRenderer;
    fFragment = other.fFragment;
    fRun = other.fRun;
    fIndex = other.fIndex;
    fCode = other.fCode;
    fPlace = other.fPlace;
    fClick = other.fClick;
    return *this;
}

ALineHit::~ALineHit()
{
    drop();
}

// The count is taken on the segment, not on the fragment, whose pointer is kept plain. A hit
// without a fragment, or whose fragment has no segment, holds nothing.
void ALineHit::hold()
{
    if (fFragment && fFragment->fSegment)
        ASegment::retain(fFragment->fSegment);
}

void ALineHit::drop()
{
    AFragment* f = fFragment;
    // Cleared before the release, so that a second drop() finds nothing to release and each hold
    // is given back once.
    fFragment = nullptr;
    if (f && f->fSegment)
        ASegment::release(f->fSegment);
}

// Place 1 answers with the fragment's link kind and place 2 with 4. Other places answer 0, and so
// does place 1 without a fragment.
int16_t ALineHit::kind() const
{
    if (fPlace == 1 && fFragment)
        return static_cast<int16_t>(fFragment->linkKind());
    return fPlace == 2 ? 4 : 0;
}

// Without a fragment and its segment there is nothing to point into, and the position is made from
// -1, the same value segmentStart() uses for none.
ADocPosition ALineHit::docPosition() const
{
    if (!fFragment || !fFragment->fSegment)
        return ADocPosition(-1);
    return ADocPosition(fFragment->fSegment, fIndex, true);
}

int32_t ALineHit::segmentStart() const
{
    return fFragment && fFragment->fSegment ? fFragment->fSegment->start() : -1;
}

// ----------------------------------------------------------------------- AHitTracker

AHitTracker::AHitTracker(ADisplayComponent* component, const ALocatedPoint& event, ARenderer* renderer,
                         const ALineHit& start)
    : fComponent(component), fMouse(event.point()), fPressModifiers(event.value), fStartHit(start),
      fRenderer(renderer)
{
    if (!renderer)
        assertFailed("grender", 2290);
    // The tracker counts the renderer for as long as it lives, because begin(), moveTo() and end()
    // call back into it; the component is kept as a plain pointer.
    ARefCounted::addRef(fRenderer);
}

AHitTracker::~AHitTracker()
{
    // Gives back the segment of the last fragment set, while the renderer is still held.
    setFragment(nullptr);
    ARefCounted::release(fRenderer);
}

void AHitTracker::setFragment(AFragment* fragment)
{
    if (fragment == fFragment)
        return;
    // Retain first, release after: when the tracker goes from one fragment to another of the same
    // segment and is its only holder, the count runs 1, 2, 1 and never touches 0.
    if (fragment && fragment->fSegment)
        ASegment::retain(fragment->fSegment);
    AFragment* old = fFragment;
    fFragment = fragment;
    if (old && old->fSegment)
        ASegment::release(old->fSegment);
}

void AHitTracker::begin()
{
    fRenderer->trackBegin(*this);
}

void AHitTracker::moveTo(const APoint& point)
{
    // Compared with the previous point, so this must come before fMouse is overwritten.
    // trackMove() skips its feedback when fMoved is false, while trackAfterMove() is called either
    // way.
    fMoved = point.h != fMouse.h || point.v != fMouse.v;
    fMouse = point;
    fRenderer->trackMove(*this);
    fRenderer->trackAfterMove(*this);
}

ACommand* AHitTracker::end(const APoint& point)
{
    // The release point replaces the last move, so that trackEnd() tests the hot region where the
    // button came up.
    fMouse = point;
    return fRenderer->trackEnd(*this);
}

// The region is kept relative to fHotOrigin: with the origin at (100, 40), a mouse at (110, 50) is
// tested as (10, 10).
bool AHitTracker::insideHotRegion() const
{
    return fHotRegion.contains(APoint(fMouse.h - fHotOrigin.h, fMouse.v - fHotOrigin.v));
}

// ----------------------------------------------------------------------- ARenderer

ARenderer::ARenderer(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing)
    : fFrame(frame), fEnclosing(enclosing), fComponent(component)
{
    if (!component)
        assertFailed("grender", 695);
    fStyleSheet = new AStyleSheet;
    ARefCounted::addRef(fStyleSheet);
    // Hits and changes go to the item a pane listens to: a layer's is its view. The scroll
    // view is found first, so that redraws give the bars the text's extent.
    if (!enclosing)
        findScrollView(true);
    // A nested renderer reports to its encloser's item and does not look for a scroll view itself.
    // The last case may leave the item null when the component is not a command item; postChange()
    // and notifyHit() test for that.
    if (enclosing)
        fCommandItem = enclosing->fCommandItem;
    else if (fScrollView && fScrollView->getView())
        fCommandItem = fScrollView->getView();
    else if (auto* layer = dynamic_cast<AViewLayer*>(component); layer && layer->getOwnerView())
        fCommandItem = layer->getOwnerView();
    else
        fCommandItem = dynamic_cast<ACommandItem*>(component);
    // Setting 0x4 goes with the two colours: from then on updateSelectionShown() does not show the
    // selection unless 0x1000 is set, and activeChanged() no longer invalidates its region.
    if (component->getDisplayFlags() & 0x4) {
        fColors[0] = fColors[1] = 0xFF0000;
        fSettings |= 0x4;
    }
}

ARenderer::ARenderer(const ARenderer& source, const ARect& frame, int32_t, int32_t, ARenderer* enclosing)
    : AListener(), ARefCounted(), ARunLook(source), fCursors(source.fCursors), fTextStyle(source.fTextStyle),
      fFrame(frame), fEnclosing(enclosing), fModel(source.fModel), fComponent(source.fComponent),
      fScrollView(source.fScrollView), fCommandItem(source.fCommandItem), fStyleSheet(source.fStyleSheet),
      fPictureResolver(source.fPictureResolver), fHelpProvider(source.fHelpProvider),
      fMinAscent(source.fMinAscent), fMinDescent(source.fMinDescent), fTrackFlags(source.fTrackFlags),
      fSettings(source.fSettings), fRunMode(source.fRunMode)
{
    if (!fStyleSheet)
        assertFailed("grender", 260);
    // The copy shares the source's model, sheet, resolver and help provider, so it takes a count
    // on each, matched in the destructor. It registers with the model itself. State flags, block
    // cache and current hit are not taken from the source, so a copy has to be made ready by
    // prepare() or layout().
    ARefCounted::addRef(fModel);
    listenTo(fModel);
    ARefCounted::addRef(fStyleSheet);
    ARefCounted::addRef(fPictureResolver);
    ARefCounted::addRef(fHelpProvider);
    for (int i = 0; i < 4; ++i)
        fColors[i] = source.fColors[i];
    for (int i = 0; i < 5; ++i)
        fLayoutValues[i] = source.fLayoutValues[i];
    // Goes through the setter so that the shared picture is counted like the other objects.
    setBackground(source.fBackground);
}

ARenderer::~ARenderer()
{
    setHighlighter(nullptr);
    setHitNavigator(nullptr);
    // Listening ends before the model is released, since that release may be the last one and the
    // notifier would be gone.
    stopListening(fModel);
    ARefCounted::release(fModel);
    ARefCounted::release(fStyleSheet);
    ARefCounted::release(fPictureResolver);
    ARefCounted::release(fBackground);
    ARefCounted::release(fRowPicture);
    ARefCounted::release(fHelpProvider);
    // The block cache and the current hit belong to this renderer alone and are deleted, not
    // released.
    delete fBlockCache;
    delete fCurrentHit;
}

void ARenderer::modelChanged(ANotifier* notifier, int32_t code, intptr_t origin)
{
    if (!fModel || notifier != static_cast<ANotifier*>(fModel))
        return;
    // The navigators follow every change of this model, also those this renderer made itself. For
    // its own changes the work ends here, because callers such as select() pass this as origin and
    // do their own redraw.
    navigatorsUpdate(code);
    if (origin == reinterpret_cast<intptr_t>(this))
        return;
    // Codes 6 and 201 need a new layout; for other codes a repaint is enough, and device-scale
    // copies (0x10) skip it. For 201 redraw() may already have posted 6 to the command item, and
    // 201 is then posted as well.
    if (code == 6 || code == 201)
        redraw(6, true);
    else if (!(fSettings & 0x10))
        fComponent->invalidate();
    postChange(code);
}

void ARenderer::setModel(ADocModel* model)
{
    // The hit goes first because it holds a segment of the model about to be replaced. This
    // happens even when the same model is set again.
    clearOwnHit();
    if (model != fModel) {
        stopListening(fModel);
        ADocModel* old = fModel;
        fModel = model;
        ARefCounted::addRef(fModel);
        listenTo(fModel);
        ARefCounted::release(old);
        // The navigators keep their place while the model stays the same.
        navigatorsModelSet();
    }
    invalidate();
    // With kReady off, redraw() returns at once, so a new model is not laid out until prepare() or
    // layout() is called.
    fState &= static_cast<uint16_t>(~(kReady | kViewScrolling));
}

ASegment* ARenderer::nextSegment(ASegment* segment)
{
    // A null segment answers null before the model is looked at, so only a real segment requires a
    // model to be set.
    if (!segment)
        return nullptr;
    if (!fModel)
        assertFailed("grender", 913);
    return fModel->nextSegment(segment);
}

ASegment* ARenderer::segmentAt(int32_t key, bool containing)
{
    if (!fModel)
        assertFailed("grender", 919);
    return fModel->segmentAt(key, containing);
}

void ARenderer::prepare()
{
    if (!(fState & kReady))
        fState |= kReady;
    // A hidden component gets no layout here unless setting 0x400 asks for one, but it is ready
    // from now on, and a later redraw() will work.
    if (fComponent->isShown() || (fSettings & 0x400))
        redraw(0, true);
}

void ARenderer::redraw(int32_t code, bool updateScroll)
{
    if (!(fState & kReady))
        return;
    {
        // The measuring lock lasts for the inner block only and is gone before the scroll view is
        // updated. The marking styles are copied before relayout() so that the runs are laid out
        // with the current ones.
        AMeasureDisplayLock lock(fComponent);
        takeHitMarking();
        relayout(code);
        fState |= kDrawn;
    }
    // The bars follow the new layout; device-scale copies have no bars of their own.
    if (updateScroll && fScrollView && !(fSettings & 0x10) && fComponent->isShown()) {
        fScrollView->updateScrollInfo();
        postChange(code);
    }
}

void ARenderer::activeChanged(bool active)
{
    updateSelectionShown(active ? 1 : 0);
    if (!(fSettings & 0x4))
        fComponent->invalidateArea(selectionRegion());
}

void ARenderer::updateSelectionShown(int16_t wanted)
{
    // A transparent owner still shows a caret: it draws it through its own redraw. Only a
    // component being printed has none.
    const AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    const bool printing = context && context->isPrintingContext() && context->getOwner() == fComponent;
    // Setting 0x1000 wins over everything else, even over wanted being 0 and over printing.
    // Without it the selection shows only when it is wanted, none of the three blocking settings
    // is on, and the component is not being printed.
    const bool shown =
        (fSettings & 0x1000) || (wanted && !(fSettings & (0x4000 | 0x0001 | 0x0004)) && !printing);
    // toggleSelection() refuses to work without kSelectionWanted. The bit is therefore set before
    // showing and cleared after hiding; cleared first, hideSelection() would do nothing and
    // kSelectionDrawn would stay on.
    if (shown) {
        fState |= kSelectionWanted;
        showSelection();
    } else {
        hideSelection();
        fState &= static_cast<uint16_t>(~kSelectionWanted);
    }
}

// The qualified name runs this class's own hideSelection(), even where a derived class has
// another.
void ARenderer::hideSelectionIfShown()
{
    ARenderer::hideSelection();
}

void ARenderer::hideSelection()
{
    if (fState & kSelectionDrawn)
        toggleSelection();
}

void ARenderer::showSelection()
{
    if (!(fState & kSelectionDrawn))
        toggleSelection();
}

void ARenderer::toggleSelection()
{
    if (!(fState & kSelectionWanted))
        return;
    // The bit is flipped before drawing, and drawSelection() is told the new state: 1 to show, 0
    // to take away. Since show and hide test the bit first, repeated calls do not draw twice.
    fState ^= kSelectionDrawn;
    drawSelection((fState & kSelectionDrawn) ? 1 : 0);
}

ACommand* ARenderer::handleEvent2(AKeyEvent&)
{
    return gPassThroughCommand;
}

ACommand* ARenderer::selectAll()
{
    return gNoChangeCommand;
}

ACommand* ARenderer::handleArrowKey(int16_t, int16_t)
{
    return gPassThroughCommand;
}

ACommand* ARenderer::activateSelection()
{
    return gPassThroughCommand;
}

ACommand* ARenderer::keyDown(int16_t keyCode, int16_t modifiers, int16_t repeat)
{
    if (repeat == 0)
        return gPassThroughCommand;
    if (keyCode == 0 || keyCode == 13)
        return activateSelection();
    // 0x25 to 0x28 are the Windows virtual keys left, up, right and down. The handlers of this
    // class pass them on; a derived class acts on them by overriding handleArrowKey() or
    // activateSelection().
    if (keyCode >= 0x25 && keyCode <= 0x28)
        return handleArrowKey(keyCode, modifiers);
    return gPassThroughCommand;
}

bool ARenderer::hasSelection(bool whole)
{
    if (!fModel)
        return false;
    const ARange r = fModel->getSelectionRange();
    // Asking for the whole text succeeds as soon as there is a model, even an empty one. Otherwise
    // the range must not be empty: 5 to 5 is a caret and counts as no selection.
    return whole || r.start != r.end;
}

int16_t ARenderer::selectionCommand(int16_t command, int16_t whole)
{
    if (command != kCopySelectionCommand || !hasSelection(whole != 0))
        return 0;
    AList formats;
    // The list is settled before the clipboard is opened and emptied, so a command refused above
    // leaves the clipboard as it was.
    listFormats(formats);
    if (!OpenClipboard(nullptr))
        return 0;
    EmptyClipboard();
    int16_t done = 0;
    AListIterator it(formats);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        const auto format = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
        if (HGLOBAL data = copyData(format, whole != 0)) {
            SetClipboardData(format, data);
            done = 1;
        }
    }
    CloseClipboard();
    return done;
}

void ARenderer::addSelectionItems(APopupMenu* menu)
{
    if (!menu)
        return;
    const int16_t at = menu->appendItem("Copier");
    // The item is added in any case and only greyed when the selection is empty, so the menu keeps
    // the same entries.
    menu->enableItem(at, hasSelection(false));
}

void ARenderer::copyAttributes(ARenderer* other)
{
    if (!other)
        return;
    setStyleSheet(other->fStyleSheet);
    setPictureResolver(other->fPictureResolver);
    fSettings = other->fSettings;
    fTrackFlags = other->fTrackFlags;
    // Three of each are taken over, while the copying constructor takes four colours and five
    // layout values. The three layout values are the ones takeHitMarking() reads.
    for (int i = 0; i < 3; ++i) {
        fColors[i] = other->fColors[i];
        fLayoutValues[i] = other->fLayoutValues[i];
    }
    fRunMode = other->fRunMode;
    static_cast<ARunLook&>(*this) = *other;
    setHelpProvider(other->fHelpProvider);
    // The other's text style is taken only when it was marked as set; otherwise this renderer
    // keeps its own.
    if (other->fStyleSet)
        fTextStyle = other->fTextStyle;
}

namespace {

// The renderer's own export context, for its copies.
class ARendererSource : public AExportSource
{
public:
    // Keeps a plain pointer, so the source must not outlive the renderer. copyData() creates it
    // and gives it back within one call.
    explicit ARendererSource(ARenderer* renderer) : fRenderer(renderer) {}
    void makeContext(AExportContext& out) override { fRenderer->fillRenderState(out); }

private:
    ARenderer* fRenderer;
};

} // namespace

void ARenderer::fillRenderState(AExportContext& out)
{
    // The assignment replaces the whole context, so the resolver, view, tab setting and default
    // style can only be filled in after it.
    out = AExportContext(fModel, fStyleSheet, nullptr, AString());
    out.setPictureResolver(fPictureResolver);
    out.fView = fComponent;
    out.fTabsInPercent = fPercentTabs;
    out.fDefaultStyle = fTextStyle;
}

HGLOBAL ARenderer::copyData(uint32_t format, bool whole)
{
    // Returns a new global handle, or null when there is no model or the format is neither rich
    // text nor plain text. selectionCommand() skips formats that give null.
    if (!fModel)
        return nullptr;
    const ARange range = whole ? ARange{0, fModel->modelLength()} : fModel->getSelectionRange();
    // The number is the registered one, asked each time: a copy made after the format was
    // registered gets the rich text, not nothing.
    if (format >= 0xC000 && format == RegisterClipboardFormatA("Rich Text Format")) {
        // Tables measure their automatic columns and resolve their colours with the view's.
        auto* source = checkAlloc(new ARendererSource(this), "grender", 361);
        // Counted around the export so that the source survives whatever the exporter does with
        // its own counts. Both the normal and the throwing path give this count back.
        ARefCounted::addRef(source);
        HGLOBAL data = nullptr;
        try {
            data = fModel->exportToHandle(range, format, source);
        } catch (...) {
            ARefCounted::release(source);
            throw;
        }
        ARefCounted::release(source);
        return data;
    }
    // Format 1 is CF_TEXT, which Windows expects to end in a zero byte; hence the length plus one
    // below, 4 bytes for "abc".
    if (format != 1)
        return nullptr;
    const AString text = fModel->getText(range);
    return newHandleFromBytes(text.text(), static_cast<int32_t>(text.length()) + 1);
}

void ARenderer::listFormats(AList& formats)
{
    // Rich text goes before plain text, because programs that paste commonly take the first format
    // they know in the order it was offered.
    if (fRichCopy)
        formats.append(
            reinterpret_cast<void*>(static_cast<uintptr_t>(RegisterClipboardFormatA("Rich Text Format"))));
    formats.append(reinterpret_cast<void*>(static_cast<uintptr_t>(1)));
}

int32_t ARenderer::firstSelectedItem()
{
    return fModel ? fModel->firstSelectedItem() : -1;
}

int32_t ARenderer::selectOnly(int32_t item)
{
    if (!fModel)
        return 0;
    // Only the first selected item is deselected, which suits a model with at most one. Passing
    // this as origin keeps modelChanged() from redrawing or posting for these two changes. An item
    // of -1 just clears, and the answer is still 1.
    const int32_t first = fModel->firstSelectedItem();
    if (first != -1)
        fModel->setItemSelected(first, false, reinterpret_cast<intptr_t>(this));
    if (item != -1)
        fModel->setItemSelected(item, true, reinterpret_cast<intptr_t>(this));
    return 1;
}

void ARenderer::showLines(int32_t first, int32_t offset)
{
    selectOnly(first + offset);
}

int32_t ARenderer::selectAt(int32_t key, int32_t step)
{
    if (!fModel)
        return 0;
    // A step of -1 scrolls to the key and leaves the selection alone. Step 0 selects the segment
    // containing the key and scrolls to that segment's start. Any other step selects further on
    // but scrolls to the key itself: key 40 with step 5 selects the segment containing 45 and
    // scrolls to 40. The answer is 1 even when no segment is found.
    if (step == -1) {
        scrollToOffset(fModel->keyToPosition(key));
        return 1;
    }
    ASegmentRef segment(fModel->segmentAt(key + step, true));
    if (!segment.get())
        return 1;
    selectOnly(segment->fStart);
    scrollToOffset(step != 0 ? fModel->keyToPosition(key) : segment->fModelStart);
    return 1;
}

bool ARenderer::selectOffset(int32_t offset, std::vector<int32_t>* revealed)
{
    if (!fModel || offset == -1)
        return false;
    // 0x20 does not contain the 0x100 bit that select() tests, so the offset is opened and
    // scrolled to but no item becomes selected.
    select(offset, 0x20, revealed);
    return true;
}

void ARenderer::select(int32_t offset, int16_t flags, std::vector<int32_t>* revealed)
{
    if (!fModel || offset == -1)
        return;
    // Opening a closed part moves the text after it, so the key is turned into a position only
    // after revealKey(). kDrawn is cleared meanwhile because the layout is out of date, and the
    // redraw at the end sets it again.
    const bool changed = fModel->revealKey(offset, revealed, reinterpret_cast<intptr_t>(this));
    if (changed)
        fState &= static_cast<uint16_t>(~kDrawn);
    revealOffset(fModel->keyToPosition(offset), flags);
    if (flags & 0x100)
        selectOnly(offset);
    if (changed)
        redraw(6, true);
}

void ARenderer::fitToComponent()
{
    // Only the frame changes here; the caller has to lay out again for the new size to take
    // effect.
    setSize((fSettings & 0x80) ? fComponent->getContentSize() : fComponent->getSize(), false);
}

void ARenderer::inheritFromEnclosing()
{
    if (!fEnclosing)
        return;
    // With a block cache, preparing a cache of our own over the same source takes the place of
    // copying the attributes. The picture resolver is taken over in both cases.
    if (fEnclosing->fBlockCache)
        setBlockCache(fEnclosing->fBlockCache, 3);
    else
        copyAttributes(fEnclosing);
    setPictureResolver(fEnclosing->fPictureResolver);
}

namespace {

// Holds another counted object in a slot: the new one retained, the old one released.
template <class T> void replaceHeld(T*& slot, T* object)
{
    if (object == slot)
        return;
    // Retained before the release, in case the old object holds the last count on the new one.
    // Passing null empties the slot.
    ARefCounted::addRef(object);
    ARefCounted::release(slot);
    slot = object;
}

} // namespace

void ARenderer::setBackground(APictureObject* picture)
{
    replaceHeld(fBackground, picture);
}

void ARenderer::setRowPicture(APictureObject* picture)
{
    replaceHeld(fRowPicture, picture);
}

void ARenderer::setBlockCache(ABlockCache* cache, int16_t mode)
{
    if (cache == fBlockCache)
        return;
    delete fBlockCache;
    fBlockCache = nullptr;
    if (cache) {
        // The given cache is not adopted: a new one is built over the same source, with this
        // renderer as owner and its own last block. The caller keeps the cache it passed, which is
        // how makeCopy() can hand over its own.
        fBlockCache = new ABlockCache(this, cache->source());
        fBlockCache->prepare(mode);
    }
}

void ARenderer::blockLookup(int32_t position)
{
    if (fBlockCache)
        fBlockCache->lookup(position);
}

ABlockCache::ABlockCache(ARenderer* owner, ABlockSource* source) : fOwner(owner), fSource(source)
{
    if (!fSource)
        assertFailed("grender", 1780);
    // The source is shared between caches and therefore counted. The owner is a plain pointer,
    // since the renderer deletes its cache before it goes itself.
    ARefCounted::addRef(fSource);
}

ABlockCache::~ABlockCache()
{
    ARefCounted::release(fSource);
}

void ABlockCache::prepare(int16_t mode)
{
    fSource->prepare(fOwner, mode);
    fFetched = false;
    fStamp = fOwner->styleSheet() ? fOwner->styleSheet()->changeCount() : 0;
}

ARange ABlockCache::lookup(int32_t position)
{
    const int32_t stamp = fOwner->styleSheet() ? fOwner->styleSheet()->changeCount() : 0;
    // The last block is reused while the style sheet's change count stands still and the position
    // lies inside it, end excluded: a block 10 to 20 serves 10 through 19, and 20 asks the source
    // again.
    if (fFetched && stamp == fStamp && fLast.start <= position && position < fLast.end)
        return fLast;
    const ARange block = fSource->blockAt(fOwner, position);
    // The source must return a block that contains the position, so an empty block is refused as
    // well.
    if (position < block.start || position >= block.end)
        assertFailed("grender", 1790);
    fLast = block;
    fFetched = true;
    // This is the count read before blockAt(): if the sheet changed during that call, the next
    // lookup sees a difference and asks again.
    fStamp = stamp;
    return fLast;
}

ARange ARenderer::selectAtOffset(int32_t offset, int16_t flags, std::vector<int32_t>* revealed)
{
    ARange range{0, 0};
    if (!fModel || offset == -1)
        return range;
    const bool changed = fModel->revealKey(offset, revealed, reinterpret_cast<intptr_t>(this));
    if (changed)
        fState &= static_cast<uint16_t>(~kDrawn);
    // Scrolls to the whole fragment around the offset, not to the offset alone, and returns that
    // range. No item is selected, and {0, 0} is returned when there is no model or the offset is
    // -1.
    range = fModel->fragmentRangeAt(offset);
    revealRange(range, flags);
    if (changed)
        redraw(6, true);
    return range;
}

ARange ARenderer::selectAtPositions(const ARange& positions, int16_t flags, std::vector<int32_t>* revealed)
{
    if (!fModel || positions.start == -1)
        return ARange{0, 0};
    const bool changed = fModel->revealKey(positions.start, revealed, reinterpret_cast<intptr_t>(this));
    if (changed)
        fState &= static_cast<uint16_t>(~kDrawn);
    // The caller passes keys, which become positions only now, after revealKey() may have opened a
    // part and shifted them.
    const ARange range{fModel->keyToPosition(positions.start), fModel->keyToPosition(positions.end)};
    revealRange(range, flags);
    if (changed)
        redraw(6, true);
    return range;
}

ARange ARenderer::showHitAt(int32_t key, int16_t flags)
{
    if (!fModel || key == -1)
        return ARange{0, 0};
    // Opened first: a closed part makes one fragment of what it hides.
    if (fModel->revealKey(key, nullptr, reinterpret_cast<intptr_t>(this)))
        redraw(6, true);
    return showPositions(fModel->fragmentRangeAt(key), flags);
}

ARange ARenderer::showPositions(const ARange& keys, int16_t flags)
{
    if (!fModel || keys.start < 0)
        return ARange{0, 0};
    // Laid out again before the reveal, so that it scrolls to where the text now stands.
    if (fModel->revealKey(keys.start, nullptr, reinterpret_cast<intptr_t>(this)))
        redraw(6, true);
    const ARange shown{fModel->keyToPosition(keys.start), fModel->keyToPosition(keys.end)};
    revealRange(shown, flags);
    return shown;
}

bool ARenderer::applySelection(std::vector<int32_t>* revealed)
{
    if (!fModel || !revealed || revealed->empty())
        return false;
    // This renderer is the origin, so modelChanged() leaves the layout to the redraw below. A null
    // or empty list changes nothing and answers false.
    const bool changed = fModel->toggleItems(revealed, reinterpret_cast<intptr_t>(this));
    if (changed) {
        fState &= static_cast<uint16_t>(~kDrawn);
        redraw(6, true);
    }
    return changed;
}

void ARenderer::clearOwnHit()
{
    // The hit lives in the outermost renderer and is removed only if it came from this one.
    // Clearing kDrawn matters to the page item too: placeHeader() and placeFooter() place a
    // renderer again only when that bit is off.
    clearCurrentHit(this);
    fState &= static_cast<uint16_t>(~kDrawn);
}

void ARenderer::invalidate()
{
    fComponent->invalidateRect(fFrame);
}

void ARenderer::setModelFromText(const char* text, AStyleSheet*, AIncludeSource* includes)
{
    // Each stage is handed to the next, reader to parser to model, and no pointer is kept here.
    // The inclusion reader wraps the plain one only when there is a source of includes.
    AReader* reader = new AStringReader(text, -1);
    if (includes)
        reader = new ATextInclusionReader(reader, includes);
    auto* parser = new ATextParser(reader);
    auto* fragments = new AFragParser('/');
    setModel(new ADocModel(parser, fragments, nullptr));
}

void ARenderer::setModelFromStream(const ADataFileSpec& spec, AStyleSheet*, AIncludeSource* includes)
{
    AReader* reader = new AStreamReader(spec);
    if (includes)
        reader = new AStreamInclusionReader(reader, includes);
    auto* parser = new ATextParser(reader);
    auto* fragments = new AFragParser('/');
    setModel(new ADocModel(parser, fragments, nullptr));
}

void ARenderer::setModelFromLineText(const char* text, AStyleSheet*)
{
    auto* reader = new AStringReader(text, -1);
    // Line text gets the line fragment parser instead of the general one, and no inclusion reader.
    setModel(new ADocModel(new ATextParser(reader), new ALineFragParser('/'), nullptr));
}

void ARenderer::setOutlineModelFromStream(const ADataFileSpec& spec, AStyleSheet*, AIncludeSource* includes)
{
    AReader* reader = new AStreamReader(spec);
    if (includes)
        reader = new AStreamInclusionReader(reader, includes);
    auto* parser = new AOutlineParser(reader);
    setModel(new AOutlineModel(parser, new AFragParser('/'), nullptr));
}

void ARenderer::setModelFromParser(ALineSource* source, AStyleSheet*)
{
    setModel(new ADocModel(new ALineSourceParser(source), new ALineFragParser('/'), nullptr));
}

void ARenderer::setFragmentMaker(char marker)
{
    // The maker is set on the fragment parser of the current model. The setModelFrom functions
    // build a new parser each time, so this has to be called after them, and again after each new
    // text.
    if (!fModel || !fModel->fFragmentParser)
        assertFailed("grender", 2141);
    fModel->fFragmentParser->setFragmentMaker(checkAlloc(new ATableFragMaker(marker), "grender", 2140));
}

void ARenderer::setStyleSheet(AStyleSheet* sheet)
{
    replaceHeld(fStyleSheet, sheet);
}

void ARenderer::setHelpProvider(AHelpProvider* provider)
{
    replaceHeld(fHelpProvider, provider);
}

void ARenderer::findScrollView(bool find)
{
    if (!find) {
        fScrollView = nullptr;
        return;
    }
    // A scroll view already found is kept; to look again after the component has moved, call with
    // false first. A layer has no scroller of its own here and uses its owner view's.
    if (fScrollView)
        return;
    if (auto* layer = dynamic_cast<AViewLayer*>(fComponent); layer && layer->getOwnerView())
        fScrollView = layer->getOwnerView()->getScroller();
    else if (auto* view = dynamic_cast<AView*>(fComponent))
        fScrollView = view->getScroller();
}

void ARenderer::setPictureResolver(APictureResolver* resolver)
{
    replaceHeld(fPictureResolver, resolver);
}

void ARenderer::setFrame(const ARect& frame, bool redrawNow)
{
    const bool moved = frame.left != fFrame.left || frame.top != fFrame.top;
    fFrame = frame;
    // When no redraw is made, only a moved top left corner is passed on through frameMoved(). A
    // change of size alone then waits for the next layout.
    if (redrawNow && (fState & kReady))
        redraw(7, true);
    else if (moved)
        frameMoved();
}

void ARenderer::setSize(const APoint& size, bool redrawNow)
{
    fFrame.right = fFrame.left + size.h;
    fFrame.bottom = fFrame.top + size.v;
    if (redrawNow && (fState & kReady))
        redraw(7, true);
}

void ARenderer::setActive(bool active)
{
    // Setting the same state again is ignored, so activeChanged() runs once for each real change.
    if (((fState & kActive) != 0) == active)
        return;
    if (active)
        fState |= kActive;
    else
        fState &= static_cast<uint16_t>(~kActive);
    activeChanged(active);
}

void ARenderer::scrollPosition(ARange& out)
{
    // The position comes back in the end of the range, with start at 0: a view scrolled down by
    // 120 gives {0, 120}, and no scroll view gives {0, 0}.
    out = ARange{0, fScrollView ? fScrollView->getPosition().v : 0};
}

void ARenderer::horizontalScrollPosition(ARange& out)
{
    out = ARange{0, fScrollView ? fScrollView->getPosition().h : 0};
}

void ARenderer::setViewScrolling(bool on)
{
    if (on)
        fState |= kViewScrolling;
    else
        fState &= static_cast<uint16_t>(~kViewScrolling);
}

bool ARenderer::marksSelectedText() const
{
    // A nested renderer follows the outermost one: its own active bit, settings and overlay are
    // not looked at, so nested text is marked together with the text around it.
    const ARenderer* top = this;
    while (top->fEnclosing)
        top = top->fEnclosing;
    return (top->fState & kActive) || (top->fSettings & 0x0040) || top->fOverlay;
}

void ARenderer::takeHitMarking()
{
    // The panes switch the marking of hits through the layout values; the runs draw with
    // the selected-fragment styles.
    fSelectedColorStyle = fLayoutValues[0];
    fSelectedBackStyle = fLayoutValues[1];
    fSelectedFontStyle = fLayoutValues[2];
}

void ARenderer::layout()
{
    // Unlike redraw(), this makes the renderer ready itself, takes no measuring lock and touches
    // no scroll bars. The page item uses it to measure headers and footers.
    fState |= kReady;
    takeHitMarking();
    ARange out;
    layoutRange(out, ARange{0, 0}, -1);
    fState |= kDrawn;
}

ARenderer* ARenderer::makeCopy(const ARect& frame, bool atDeviceScale, ARenderer* enclosing)
{
    ARenderer* copy = nullptr;
    AGraphicContext* current = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    // Only a current printing context gives a scaled clone; without one the copy is made at 1 to
    // 1, even when device scale was asked for.
    if (atDeviceScale && fComponent && current && current->getKind() != 0 && current->isPrintingContext()) {
        // A copy for the printer lays its lines out in the printer's units.
        APrinterMeasureDisplayLock lock(fComponent);
        int device = 1;
        int logical = 1;
        gGraphicSystem->currentContext()->getScaling(device, logical);
        copy = clone(frame, device, logical, enclosing);
    } else {
        copy = clone(frame, 1, 1, enclosing);
    }
    if (copy && atDeviceScale) {
        // 0x10 marks the copy as device scale whichever way it was cloned, which keeps redraw()
        // from the scroll bars and modelChanged() from invalidating the component. The constructor
        // copied the scroll view pointer, so it is dropped here. The copy is returned without a
        // count for the caller.
        copy->fSettings |= 0x10;
        copy->findScrollView(false);
    }
    // The copy looks its blocks up in the same source.
    if (copy && fBlockCache)
        copy->setBlockCache(fBlockCache, atDeviceScale ? 2 : 1);
    return copy;
}

ARenderer* ARenderer::outermost()
{
    ARenderer* r = this;
    while (r->fEnclosing)
        r = r->fEnclosing;
    return r;
}

void ARenderer::postChange(int32_t code)
{
    if (fCommandItem && gApp)
        fCommandItem->postChange(code);
}

// ----------------------------------------------------------------------- hits and cursors

int16_t ARenderer::hitCode(AFragment* fragment, ADataRun* run, int32_t index)
{
    // A run, when there is one, decides the code itself; otherwise a fragment gives 2 and empty
    // space 0.
    if (run)
        return run->getHitKind(index);
    return fragment ? 2 : 0;
}

AHelpInfo ARenderer::helpAt(const APoint& point)
{
    if (!fHelpProvider)
        return AHelpInfo();
    return fHelpProvider->helpFor(this, hitTest(point));
}

int32_t ARenderer::cursorKind(const ALineHit& hit)
{
    // The result is a kind for cursorFor(), not a cursor number. In place 1 without code bit 0x8,
    // link kind 1 gives 3 and so by default cursor 101, while link kind 5 gives 1 and cursor 120.
    // Link kind 3 is tested before the bit and gives 1 even when it is set.
    const int32_t kind = hit.fFragment ? hit.fFragment->linkKind() : 0;
    switch (hit.fPlace) {
    case 0:
        return 4;
    case 1:
        if (kind == 3)
            return 1;
        if (!hit.fFragment || (hit.fCode & 0x8))
            return 0;
        return kind == 1 ? 3 : kind == 2 ? 2 : kind == 5 ? 1 : 0;
    case 4:
        return -1;
    case 5:
        return kind == 3 ? 1 : 5;
    default:
        return 0;
    }
}

ACommand* ARenderer::activateHit(const ALineHit& hit)
{
    // Only a hit on a link is stored and announced. Other clicks leave the current hit as it was,
    // and both answer that nothing changed.
    if (hit.fPlace == 1 && hit.fFragment && hit.fFragment->linkKind() != 0)
        setCurrentHit(hit, true);
    return gNoChangeCommand;
}

ACommand* ARenderer::mouseMoved(const ALocatedPoint& event)
{
    if (event.value & 0x1)
        return gPassThroughCommand;
    ALineHit hit = hitTest(event.point());
    // The run under the mouse is asked first and gets a copy of the event to work on. The cursor
    // is chosen here only when the run does not handle the move.
    ALocatedPoint e = event;
    if (hit.fRun && hit.fRun->mouseOver(hit, e))
        return gNoChangeCommand;
    if (gApp)
        gApp->setCursor(cursorFor(cursorKind(hit)));
    return gNoChangeCommand;
}

ACommand* ARenderer::mouseClicked(const APoint& point, int16_t argument)
{
    ALineHit hit = hitTest(point);
    // Set before the run is asked, so that both the run and the stored hit carry the click
    // argument.
    hit.fClick = argument;
    if (hit.fRun && hit.fRun->click(hit, point, argument))
        return gNoChangeCommand;
    return activateHit(hit);
}

ACommand* ARenderer::contextClick(const ALocatedPoint&)
{
    return gPassThroughCommand;
}

AHitTracker* ARenderer::trackClick(const ALocatedPoint& event)
{
    if (!fModel)
        return nullptr;
    ALineHit hit = hitTest(event.point());
    ALocatedPoint e = event;
    // Null means there is nothing to track: no model, or a run that took the press itself.
    // Otherwise the new tracker is the caller's, as the renderer keeps no pointer to it.
    if (hit.fRun && hit.fRun->mouseDown(hit, e))
        return nullptr;
    return new AHitTracker(fComponent, event, this, hit);
}

void ARenderer::trackBegin(AHitTracker& tracker)
{
    // A press in place 4 is left alone from beginning to end: trackMove() and trackEnd() make the
    // same test, so kTracking is neither set nor cleared for it. Keep the three tests alike.
    if (tracker.fStartHit.fPlace == 4)
        return;
    fTrackFlags |= kTracking;
    trackEnter(tracker);
}

void ARenderer::trackMove(AHitTracker& tracker)
{
    if (!tracker.fMoved || tracker.fStartHit.fPlace == 4)
        return;
    trackFeedback(tracker, tracker.insideHotRegion());
}

ACommand* ARenderer::trackEnd(AHitTracker& tracker)
{
    if (tracker.fStartHit.fPlace == 4)
        return gPassThroughCommand;
    // A release outside the hot region cancels the click. trackLeave() runs in both cases and
    // before kTracking is cleared.
    const bool inside = tracker.insideHotRegion();
    trackLeave(tracker, inside);
    fTrackFlags &= static_cast<uint16_t>(~kTracking);
    if (!inside)
        return gPassThroughCommand;
    // What is activated is the hit of the press, not what lies under the release point.
    const ALineHit start = tracker.fStartHit;
    return activateHit(start);
}

void ARenderer::setCurrentHit(const ALineHit& hit, bool notify)
{
    // Handed up until there is no encloser, so the hit is kept in one place. It still names the
    // nested renderer it came from, which clearCurrentHit() compares.
    if (fEnclosing) {
        fEnclosing->setCurrentHit(hit, notify);
        return;
    }
    // The old hit is deleted before the copy is made, so hit must be a separate object and not the
    // stored one.
    delete fCurrentHit;
    fCurrentHit = new ALineHit(hit);
    notifyHit(1, notify && (fTrackFlags & kRunAtOnce));
}

void ARenderer::clearCurrentHit(ARenderer* renderer)
{
    if (fEnclosing) {
        fEnclosing->clearCurrentHit(renderer);
        return;
    }
    // A null renderer clears any hit; otherwise the hit goes only if it came from that renderer,
    // so one nested part cannot wipe out the hit of another.
    if (fCurrentHit && (!renderer || renderer == fCurrentHit->fRenderer)) {
        delete fCurrentHit;
        fCurrentHit = nullptr;
    }
}

void ARenderer::notifyHit(int32_t code, bool)
{
    // The pane learns of the hit through the item's change, and then reads it.
    if (fCommandItem && gApp)
        fCommandItem->postChange(code);
}

int16_t ARenderer::hitKind()
{
    // Reads this renderer's own hit. Since hits are stored in the outermost renderer, the getters
    // have to be asked there; a nested one answers 0, -1 or an empty text.
    return fCurrentHit ? fCurrentHit->kind() : 0;
}

AString ARenderer::hitLink()
{
    AString out("");
    if (fCurrentHit && fCurrentHit->fFragment)
        fCurrentHit->fFragment->linkText(out);
    return out;
}

AString ARenderer::hitExtentText()
{
    AString out("");
    if (fCurrentHit && fCurrentHit->fFragment)
        fCurrentHit->fFragment->extentText(out);
    return out;
}

int32_t ARenderer::hitSegmentStart()
{
    return fCurrentHit ? fCurrentHit->segmentStart() : -1;
}

int32_t ARenderer::hitLine()
{
    return fModel ? hitSegmentStart() : -1;
}

AString ARenderer::hitText()
{
    // A hit with a kind wins over the selection. Without one the text comes from the first
    // selected item, and it is empty when there is no model or no selected item.
    if (hitKind() != 0)
        return hitLink();
    if (!fModel)
        return AString("");
    const int32_t item = fModel->firstSelectedItem();
    return item < 0 ? AString("") : fModel->fragmentTextAt(item, 3);
}

AString ARenderer::hitOrSelectionText()
{
    if (hitKind() != 0)
        return hitExtentText();
    if (!fModel)
        return AString("");
    const int32_t item = fModel->firstSelectedItem();
    return item < 0 ? AString("") : fModel->segmentTextAt(item);
}

int16_t ARenderer::defaultCursor(int32_t kind)
{
    switch (kind) {
    case 1:
        return 120;
    case 2:
        return 102;
    case 3:
        return 101;
    case 4:
        // 32513 is the Windows text cursor, IDC_IBEAM.
        return 32513;
    default:
        return fComponent->getCursor(true);
    }
}

int16_t ARenderer::cursorFor(int32_t kind)
{
    if (kind == -1)
        return -3;
    auto it = fCursors.find(static_cast<uint32_t>(kind));
    // A stored -1 counts as not set, so setCursorFor() with -1 brings the default back. The
    // default is stored on first use, so a later change of the component's cursor does not show
    // for a kind already asked for.
    if (it != fCursors.end() && it->second != -1)
        return it->second;
    const int16_t id = defaultCursor(kind);
    fCursors[static_cast<uint32_t>(kind)] = id;
    return id;
}

void ARenderer::setCursorFor(int32_t kind, int16_t id, int16_t alternative)
{
    fCursors[static_cast<uint32_t>(kind)] = id;
    if (static_cast<uint32_t>(kind) & 0x80000000u)
        MessageBeep(0);
    // The alternative shares the map under the same kind with the top bit set: kind 2 uses keys 2
    // and 0x80000002. A kind that already has that bit would put both under one key, with the
    // alternative winning, hence the beep.
    fCursors[static_cast<uint32_t>(kind) | 0x80000000u] = alternative;
}

// ----------------------------------------------------------------------- ARenderItem

ARenderItem::~ARenderItem()
{
    ARefCounted::release(fBody);
    ARefCounted::release(fHeader);
    ARefCounted::release(fFooter);
}

void ARenderItem::storeCopy(ARenderer*& slot, ARenderer* given, bool body, int32_t line)
{
    // The given renderer is held while it is copied: one handed over with no other holder
    // goes once its copy is stored.
    ARefCounted::addRef(given);
    ARefCounted::release(slot);
    slot = nullptr;
    if (given) {
        // A body is copied with the bounds left by header and footer, so they must be placed
        // before. Headers and footers start with an empty frame and get theirs from fitTop() or
        // fitBottom(). A null renderer just empties the slot.
        ARenderer* copy = body ? cloneRenderer(given) : given->makeCopy(ARect(), true, nullptr);
        if (!copy)
            assertFailed("grender", line);
        ARefCounted::addRef(copy);
        slot = copy;
    }
    ARefCounted::release(given);
}

void ARenderItem::setRenderer(ARenderer* renderer)
{
    // Null clears the header, and passing the stored copy itself is ignored, so it is not replaced
    // by a copy of itself.
    if (!renderer || renderer != fHeader)
        storeCopy(fHeader, renderer, false, 3120);
}

void ARenderItem::setFooterRenderer(ARenderer* renderer)
{
    if (!renderer || renderer != fFooter)
        storeCopy(fFooter, renderer, false, 3130);
}

void ARenderItem::setText(const char* text, ADisplayComponent* parent, AStyleSheet* sheet, AFragMaker* maker)
{
    // The maker is counted for the length of the call, so that one handed over with no other
    // holder also goes when the text is empty and nothing uses it.
    ARefCounted::addRef(maker);
    if (!text || !*text) {
        setRenderer(nullptr);
    } else {
        if (!parent)
            assertFailed("grender", 3140);
        auto* list = new ATextList(parent, ARect(), nullptr);
        if (sheet)
            list->setStyleSheet(sheet);
        list->fSettings |= 0x2;
        list->setModelFromText(text, nullptr);
        // Everything must be set on the list before setRenderer(): that stores a copy sharing the
        // list's model, and the list itself may be gone afterwards.
        if (maker)
            list->fModel->fFragmentParser->setFragmentMaker(maker);
        setRenderer(list);
    }
    ARefCounted::release(maker);
}

void ARenderItem::setView(ARenderer* renderer)
{
    if (!renderer || renderer != fBody)
        storeCopy(fBody, renderer, true, 3160);
}

ARect ARenderItem::bodyRect() const
{
    // fBounds is already shortened by header and footer. With bounds (0, 100, 600, 940) and
    // margins of 10 on each side, the body gets (10, 110, 590, 930).
    return ARect(fBounds.left + fMargins.left, fBounds.top + fMargins.top, fBounds.right - fMargins.right,
                 fBounds.bottom - fMargins.bottom);
}

void ARenderItem::placeHeader(const ARect& rect)
{
    // A header already drawn stays where it is, and fBounds keeps the value an earlier placement
    // gave it.
    if (fHeader && (fHeader->state() & ARenderer::kDrawn))
        return;
    fBounds = rect;
    if (fHeader) {
        ARect placed;
        fitTop(placed, rect, fHeader);
        fBounds.top = placed.bottom;
    }
}

void ARenderItem::placeFooter(const ARect& rect)
{
    if (fFooter && (fFooter->state() & ARenderer::kDrawn))
        return;
    fBounds = rect;
    if (fFooter) {
        ARect placed;
        fitBottom(placed, rect, fFooter);
        // layoutPage() passes fBounds itself as rect, so the right side is read before the bottom
        // is written. With a bottom of 1000 and a footer 60 high, the body now ends at 940.
        fBounds.bottom = rect.bottom - (placed.bottom - placed.top);
    }
}

void ARenderItem::layoutPage(const ARect& rect)
{
    ++fLayoutCount;
    // A page of another size (the sheet turned) places its header and footer anew: kept
    // from the last page, they and the body between them kept that page's width and height.
    const bool differs = rect.left != fFrame.left || rect.top != fFrame.top || rect.right != fFrame.right ||
                         rect.bottom != fFrame.bottom;
    if (differs) {
        // Called for its clearing of kDrawn, without which the two place functions would return
        // early.
        if (fHeader)
            fHeader->clearOwnHit();
        if (fFooter)
            fFooter->clearOwnHit();
    }
    fFrame = rect;
    placeHeader(rect);
    // The footer is given what the header left, so the header must be placed first: on a page 0 to
    // 1000 with a header of 100 and a footer of 60, the body bounds run from 100 to 940.
    placeFooter(fBounds);
}

void ARenderItem::releaseBody()
{
    setView(nullptr);
    // -1 stands for no page yet, as beginPrint() also sets it.
    fLastPage = -1;
}

int32_t ARenderItem::queryPage(const ARect& rect, ARenderer* renderer)
{
    // Comes before the body is made, because cloneRenderer() uses fBounds as the copy's frame.
    layoutPage(rect);
    if (!fBody)
        setView(renderer);
    if (!fBody)
        return 0;
    return fBody->pageQuery(bodyRect(), fPageValue);
}

void ARenderItem::drawFrame(const ARect& rect, int16_t paint)
{
    const bool differs = rect.left != fFrame.left || rect.top != fFrame.top || rect.right != fFrame.right ||
                         rect.bottom != fFrame.bottom;
    // If either of the two is not drawn, both are reset, because a header of another height also
    // moves the rectangle the footer is fitted into.
    if (differs || (fHeader && !(fHeader->state() & ARenderer::kDrawn)) ||
        (fFooter && !(fFooter->state() & ARenderer::kDrawn))) {
        if (fHeader)
            fHeader->clearOwnHit();
        if (fFooter)
            fFooter->clearOwnHit();
        layoutPage(rect);
    }
    if (paint) {
        if (fHeader)
            paintHeader();
        if (fFooter) {
            AClipper clip(ARegion(fFooter->fFrame));
            fFooter->paint(fFooter->fFrame);
        }
    }
}

void ARenderItem::drawPage(const ARect& rect, int32_t page, int16_t paint)
{
    drawFrame(rect, paint);
    if (fBody) {
        if (paint) {
            // The clip is the whole of fBounds, margins included, while the body is laid out in
            // the narrower bodyRect().
            AClipper clip{ARegion(fBounds)};
            fBody->paintPage(bodyRect(), page, paint, fPageValue, fLastPage);
        } else {
            fBody->paintPage(bodyRect(), page, paint, fPageValue, fLastPage);
        }
    }
    // Updated after painting, so that paintPage() still sees which page came before.
    fLastPage = static_cast<int16_t>(page);
}

int32_t ARenderItem::pageCount()
{
    return fBody ? fBody->pageCount(fPageValue) : 0;
}

bool ARenderItem::prepareBody(int16_t flag, ARenderer* renderer)
{
    if (flag != 0 || !renderer)
        return false;
    // A body already there is kept, whatever renderer is passed, until releaseBody() lets it go.
    // This class has a single part, number 0, and answers false for others.
    if (!fBody)
        setView(renderer);
    return true;
}

namespace {

// The height a header or footer text takes in the rectangle: its laid-out height, or half
// the rectangle when it is as high as the rectangle or higher.
int32_t fittedHeight(const ARect& rect, ARenderer* renderer)
{
    renderer->setFrame(rect, false);
    renderer->layout();
    const int32_t h = renderer->contentHeight();
    // In a rectangle 800 high, a text of 60 takes 60 and one of 900 takes 400, so there is always
    // room left for the body.
    return h >= rect.bottom - rect.top ? (rect.bottom - rect.top) / 2 : h;
}

} // namespace

void ARenderItem::fitTop(ARect& out, const ARect& rect, ARenderer* renderer)
{
    out = rect;
    out.bottom = out.top + fittedHeight(rect, renderer);
    renderer->setFrame(out, false);
}

void ARenderItem::fitBottom(ARect& out, const ARect& rect, ARenderer* renderer)
{
    out = rect;
    out.top = rect.bottom - fittedHeight(rect, renderer);
    // The text was measured at the top of the rectangle and now starts lower, so setFrame()
    // reports the move through frameMoved() without a new layout.
    renderer->setFrame(out, false);
}

void ARenderItem::paintHeader()
{
    AClipper clip{ARegion(fHeader->fFrame)};
    fHeader->paint(fHeader->fFrame);
}

ARenderer* ARenderItem::cloneRenderer(ARenderer* renderer)
{
    if (!renderer)
        assertFailed("grender", 3290);
    // No encloser is passed: the copy stands alone and keeps its own hits.
    return renderer->makeCopy(fBounds, true, nullptr);
}

bool ARenderItem::hasPage(int32_t page)
{
    return fBody ? fBody->hasPage(page, fLastPage) : false;
}

int16_t ARenderItem::canPrint(int16_t kind, ARenderer* renderer)
{
    // A layout of several parts answers for each part it has.
    return renderer && prepareBody(kind, renderer) ? 1 : 0;
}

int16_t ARenderItem::paginate(const ARect& page, ARenderer* renderer)
{
    // Without a renderer, or when part 0 cannot be made ready, the answer comes from whatever body
    // is already there, and is 0 when there is none.
    if (!renderer || !prepareBody(0, renderer))
        return static_cast<int16_t>(queryPage(page, renderer));
    // The pages of a layout of several parts number on from part to part: the total is
    // every part's, unknown when one part cannot tell, and the first part is left ready.
    int32_t total = queryPage(page, renderer);
    if (total <= 0)
        return 0;
    int16_t part = 1;
    for (; total > 0 && prepareBody(part, renderer); ++part) {
        const int32_t pages = queryPage(page, renderer);
        // Parts of 4 and 3 pages give 7. A part answering 0 or less sets the total to 0, which
        // also ends the loop.
        total = pages > 0 ? total + pages : 0;
    }
    // part is above 1 only when another part was made ready, and only then does the first have to
    // be brought back.
    if (part > 1)
        prepareBody(0, renderer);
    // The total is capped at 32767, so a larger one does not turn negative in 16 bits.
    return static_cast<int16_t>(std::min<int32_t>(total, INT16_MAX));
}

bool ARenderItem::hasMorePages()
{
    return fBody && fBody->hasMorePages(fPageValue);
}

void ARenderItem::beginPrint(const ARect& page)
{
    layoutPage(page);
    fLastPage = -1;
}

void ARenderItem::endPrint()
{
    // The body copy ends with the job, finished or aborted, so that the next job copies its
    // renderer as it then is.
    releaseBody();
}

void ARenderItem::abortPrint()
{
    releaseBody();
}

int16_t ARenderItem::pageOrientation(int16_t page)
{
    return fBody ? fBody->nextPageOrientation(page, fLastPage) : 0;
}

void ARenderItem::printPage(const ARect& page, int16_t number, int16_t draw)
{
    // Header and footer are laid out and drawn before the body, which needs the bounds they leave,
    // and outside the body's clip.
    drawFrame(page, draw);
    if (fBody) {
        // A page laid out without output (one skipped before a range) comes in a measuring
        // context, which has no clip.
        if (draw) {
            AClipper clip{ARegion(fBounds)};
            fBody->setPage(bodyRect(), number, draw, fPageValue, fLastPage);
        } else {
            fBody->setPage(bodyRect(), number, draw, fPageValue, fLastPage);
        }
    }
    // Recorded for pages laid out without output too, so that the next page finds its
    // predecessor's number.
    fLastPage = number;
}
