/*
 * Lets a view be built from a stack of layers, which are kept in the order they are adopted,
 * bottom first. Input, trackers and most print queries go from the top layer down until one gives
 * a real answer, while scroll metrics are asked from the bottom up; the view's base class often
 * serves as fallback. Notifications and painting of a printed page reach the layers in list order,
 * and closing calls run in reverse. A layer has no scroll position of its own: it reads origin and
 * content size through its back pointer to the view, which is set on adoption and cleared on
 * removal.
 */
#include "framework/components/flayers.h"

#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/ftrack.h"

VQ_IMPLEMENT_CLASS(ALayerView, AView, "ALayerView", 123)
VQ_IMPLEMENT_CLASS(AViewLayer, ADisplayComponent, "AViewLayer", 124)

namespace {

const char kFlayersUnit[] = "flayers";

// Walks of the layer list: bottom up and top down.
template <class F> void bottomUp(const ALayerList& list, F f)
{
    // The cast only satisfies the iterator's constructor; the walk itself does not change the
    // list. The callback returns true to go on and false to stop, so a notification meant for the
    // whole stack must end with return true.
    AListIterator it(const_cast<ALayerList&>(list));
    for (void* p = it.first(); it.isValid(); p = it.next())
        if (!f(static_cast<AViewLayer*>(p)))
            return;
}

template <class F> void topDown(const ALayerList& list, F f)
{
    AListIterator it(const_cast<ALayerList&>(list));
    for (void* p = it.last(); it.isValid(); p = it.previous())
        if (!f(static_cast<AViewLayer*>(p)))
            return;
}

// The first answer other than the neutral one, asked in the walk's order.
template <class T, class Walk, class Ask> T firstAnswer(const ALayerList& list, Walk walk, T neutral, Ask ask)
{
    // Starts at the neutral value, so an empty list, or one where no layer answers, yields neutral
    // and the caller can test for it. With neutral 0 and answers 0, 3, 5 in walk order, the walk
    // stops at 3 and the third layer is not asked.
    T answer = neutral;
    walk(list, [&](AViewLayer* layer) {
        answer = ask(layer);
        return answer == neutral;
    });
    return answer;
}

// The walks are function templates, whose bare names cannot be deduced as an argument of
// firstAnswer; these generic lambdas wrap them as ordinary objects.
auto up = [](const ALayerList& l, auto f) { bottomUp(l, f); };
auto down = [](const ALayerList& l, auto f) { topDown(l, f); };

AViewLayer* asLayer(AComponent* c)
{
    return checkAlloc(objectCast<AViewLayer>(c), kFlayersUnit, 60);
}

} // namespace

// Index 0 is the bottom layer. A negative index or one past the top gives null, which callers use
// to skip absent layers. With three layers, at(1) stops the walk at the second.
AViewLayer* ALayerList::at(int16_t index) const
{
    if (index < 0)
        return nullptr;
    AViewLayer* found = nullptr;
    int16_t i = 0;
    bottomUp(*this, [&](AViewLayer* layer) {
        if (i++ == index)
            found = layer;
        return found == nullptr;
    });
    return found;
}

// ---------------------------------------------------------------------------
// ALayerView

ACommand* ALayerView::dispatchKeyEvent(AKeyEvent& event)
{
    // The topmost layer has the first chance at the key. Anything other than gPassThroughCommand
    // ends the walk, and the view's own handling runs only when the whole stack passed.
    ACommand* c = firstAnswer<ACommand*>(fLayers, down, gPassThroughCommand,
                                         [&](AViewLayer* l) { return l->handleKeyEvent(event); });
    return c != gPassThroughCommand ? c : AView::dispatchKeyEvent(event);
}

ACommand* ALayerView::dispatchEvent2(AKeyEvent& event)
{
    ACommand* c = firstAnswer<ACommand*>(fLayers, down, gPassThroughCommand,
                                         [&](AViewLayer* l) { return l->handleEvent2(event); });
    return c != gPassThroughCommand ? c : AView::dispatchEvent2(event);
}

void ALayerView::detachFromParent()
{
    // The layers must have been forgotten before the view itself is detached, since each one holds
    // a pointer back to it.
    fwCheck(fLayers.count() == 0, kFlayersUnit, 100);
    AView::detachFromParent();
}

void ALayerView::adoptDescendant(AComponent* c)
{
    // Layers can be reported from elsewhere in the tree, so only a layer below this view joins its
    // stack. Every component, layer or not, still goes on to AView.
    if (objectCast<AViewLayer>(c) && c->isDescendantOf(this)) {
        AViewLayer* layer = asLayer(c);
        layer->fView = this;
        layer->addDependent(this);
        // Only settings that are on are handed to the newcomer; one that is off in the view leaves
        // the layer's own setting alone.
        if (hasFlag(kTransparent))
            layer->setTransparent(true);
        if (hasFlag(kRedrawFromAncestor))
            layer->setRedrawFromAncestor(true);
        if (hasFlag(kDeferredDrawing))
            layer->setDeferredDrawing(true);
        // Only the bottom layer erases the background; the others paint over it.
        if (fLayers.count() > 0)
            layer->setOpaque(false);
        // Appending comes after the count test above, which must see the list without the new
        // layer; otherwise the first layer would be made non-opaque as well.
        fLayers.append(layer);
    }
    AView::adoptDescendant(c);
}

void ALayerView::forgetDescendant(AComponent* c)
{
    if (objectCast<AViewLayer>(c)) {
        AViewLayer* layer = asLayer(c);
        // From here on the layer's origin, content size and scrolling calls fail their check,
        // until a view adopts it again.
        layer->fView = nullptr;
        fLayers.remove(layer);
    }
    AView::forgetDescendant(c);
}

void ALayerView::setTransparent(bool on)
{
    AView::setTransparent(on);
    // Only the bottom layer follows the view here, unlike the two setters below, which reach the
    // whole stack.
    if (AViewLayer* bottom = getLayer(0))
        bottom->setTransparent(on);
}

void ALayerView::setRedrawFromAncestor(bool on)
{
    AView::setRedrawFromAncestor(on);
    bottomUp(fLayers, [on](AViewLayer* l) {
        l->setRedrawFromAncestor(on);
        return true;
    });
}

void ALayerView::setDeferredDrawing(bool on)
{
    AView::setDeferredDrawing(on);
    bottomUp(fLayers, [on](AViewLayer* l) {
        l->setDeferredDrawing(on);
        return true;
    });
}

AViewLayer* ALayerView::searchLayers() const
{
    // Gives the topmost layer that stops the search, or null when none does.
    return firstAnswer<AViewLayer*>(fLayers, down, nullptr,
                                    [](AViewLayer* l) { return l->stopsLayerSearch() ? l : nullptr; });
}

void ALayerView::setLayerNoPrint(int16_t index, int16_t value)
{
    // A nonzero value leaves the layer out of printPage only; page counts, orientation and the
    // begin and end calls still reach it. An index without a layer is ignored.
    if (AViewLayer* layer = getLayer(index))
        layer->fNoPrint = value;
}

// --- printing ---

int16_t ALayerView::getFirstPrintPage()
{
    // 0 means that a layer has no say, so it cannot be used as a page number. If the whole stack
    // gives 0, ADisplayComponent's answer is used, not AView's.
    int16_t n = firstAnswer<int16_t>(fLayers, down, 0, [](AViewLayer* l) { return l->getFirstPrintPage(); });
    return n ? n : ADisplayComponent::getFirstPrintPage();
}

int16_t ALayerView::layerPrintPageCount(const ARect& page)
{
    int16_t n =
        firstAnswer<int16_t>(fLayers, down, 0, [&](AViewLayer* l) { return l->printPageCount(page); });
    return n ? n : printPageCount();
}

bool ALayerView::hasMorePrintPages()
{
    return firstAnswer<bool>(fLayers, down, false, [](AViewLayer* l) { return l->hasMorePrintPages(); });
}

void ALayerView::beginPrintDocument(const ARect& body)
{
    bottomUp(fLayers, [&body](AViewLayer* l) {
        l->beginPrint(body);
        return true;
    });
}

void ALayerView::endPrint()
{
    // Runs opposite to beginPrintDocument, so the layer that began last ends first.
    topDown(fLayers, [](AViewLayer* l) {
        l->endPrint();
        return true;
    });
}

void ALayerView::abortPrint()
{
    topDown(fLayers, [](AViewLayer* l) {
        l->abortPrint();
        return true;
    });
}

int16_t ALayerView::printPageOrientation(int16_t page)
{
    // Here 0 is also the final result when no layer decides; there is no fallback to the base
    // class.
    return firstAnswer<int16_t>(fLayers, down, 0,
                                [page](AViewLayer* l) { return l->printPageOrientation(page); });
}

void ALayerView::printPage(const ARect& rect, int16_t page, int16_t draw)
{
    // The page shows the stack as the screen does: bottom first.
    bottomUp(fLayers, [&](AViewLayer* l) {
        // A skipped layer still returns true below, so the layers above it are printed.
        if (l->fNoPrint == 0)
            l->printPage(rect, page, draw);
        return true;
    });
}

// --- scroll metrics: the lowest layer that answers decides ---

#define VQ_LAYER_METRIC(Type, name)                                                                          \
    Type ALayerView::name()                                                                                  \
    {                                                                                                        \
        Type v = firstAnswer<Type>(fLayers, up, Type(-1), [](AViewLayer* l) { return l->name(); });          \
        return v != Type(-1) ? v : AView::name();                                                            \
    }
// Each of these getters takes the first answer other than -1 from the bottom up, else AView's own.
// Answers of -1, 12 and 20 from bottom to top give 12; 0 is a real answer and also ends the walk.
VQ_LAYER_METRIC(int16_t, horizontalLineStep)
VQ_LAYER_METRIC(int16_t, verticalLineStep)
VQ_LAYER_METRIC(int32_t, horizontalScrollMax)
VQ_LAYER_METRIC(int32_t, verticalScrollMax)
VQ_LAYER_METRIC(int32_t, horizontalScrollPos)
VQ_LAYER_METRIC(int32_t, verticalScrollPos)
VQ_LAYER_METRIC(int32_t, horizontalPageSize)
VQ_LAYER_METRIC(int32_t, verticalPageSize)
#undef VQ_LAYER_METRIC

// --- scrolling ---

bool ALayerView::scrollVertically(int16_t part, int32_t amount, int16_t& blit, int32_t& distance)
{
    bool any = false;
    bottomUp(fLayers, [&](AViewLayer* l) {
        // The call stands left of the ||, so every layer is asked even after one has scrolled; the
        // other way round, the first true would cut off the rest. All layers share the same blit
        // and distance, so a later one sees what an earlier one stored.
        any = l->scrollVertically(part, amount, blit, distance) || any;
        return true;
    });
    return any;
}

bool ALayerView::scrollHorizontally(int16_t part, int32_t amount, int16_t& blit, int32_t& distance)
{
    bool any = false;
    bottomUp(fLayers, [&](AViewLayer* l) {
        any = l->scrollHorizontally(part, amount, blit, distance) || any;
        return true;
    });
    return any;
}

bool ALayerView::scrollViewVertically(AViewLayer* layer, int16_t part, int32_t amount, int16_t& blit,
                                      int32_t& distance)
{
    // AViewLayer's own scrollVertically comes back here for each layer, and only the bottom one
    // may move the view; three such layers thus scroll it once, not three times. The AView::
    // qualifier is needed because the virtual call would start the walk over the layers again and
    // recurse.
    return layer == getLayer(0) && AView::scrollVertically(part, amount, blit, distance);
}

bool ALayerView::scrollViewHorizontally(AViewLayer* layer, int16_t part, int32_t amount, int16_t& blit,
                                        int32_t& distance)
{
    return layer == getLayer(0) && AView::scrollHorizontally(part, amount, blit, distance);
}

void ALayerView::updateScroller()
{
    bottomUp(fLayers, [](AViewLayer* l) {
        l->scrollStateChanged();
        return true;
    });
    AView::updateScroller();
}

int32_t ALayerView::dialogCode()
{
    // The layers' bits are combined, so answers of 1 and 4 give 5. AView is not asked, and a view
    // without layers answers 0.
    int32_t code = 0;
    bottomUp(fLayers, [&](AViewLayer* l) {
        code |= l->dialogCode();
        return true;
    });
    return code;
}

void ALayerView::willScroll(AScrollState* state)
{
    bottomUp(fLayers, [state](AViewLayer* l) {
        l->willScroll(state);
        return true;
    });
}

void ALayerView::didScroll(AScrollState* state)
{
    // Reverse order of willScroll, so that the two calls nest around the scroll.
    topDown(fLayers, [state](AViewLayer* l) {
        l->didScroll(state);
        return true;
    });
}

ATracker* ALayerView::createTracker(ALocatedPoint& event)
{
    // AViewLayer's own version always makes a tracker, so lower layers, and finally AView, are
    // reached only when the layers above override it and return null.
    ATracker* t = firstAnswer<ATracker*>(fLayers, down, nullptr,
                                         [&](AViewLayer* l) { return l->createTracker(event); });
    return t ? t : AView::createTracker(event);
}

void ALayerView::pictureRecorded()
{
    bottomUp(fLayers, [](AViewLayer* l) {
        l->pictureRecorded();
        return true;
    });
}

void ALayerView::pictureReleased()
{
    topDown(fLayers, [](AViewLayer* l) {
        l->pictureReleased();
        return true;
    });
}

ARegion ALayerView::scrollRepaintRegion()
{
    // Starts empty and grows by each layer's part, so the result covers whatever any layer needs
    // repainted.
    ARegion all;
    bottomUp(fLayers, [&](AViewLayer* l) {
        all.uniteWith(l->scrollRepaintRegion());
        return true;
    });
    return all;
}

void ALayerView::scrollTo(const APoint& p)
{
    // The old origin is read before AView::scrollTo runs, because the layer frames move by the
    // difference. Going from (0, 40) to (0, 100) gives d = (0, 60), and each frame shifts by 60
    // vertically. With no difference nothing is called at all.
    APoint o = getOrigin();
    APoint d(p.h - o.h, p.v - o.v);
    if (d.h == 0 && d.v == 0)
        return;
    AView::scrollTo(p);
    // Each layer keeps covering the visible area, in content coordinates.
    bottomUp(fLayers, [d](AViewLayer* l) {
        l->offsetFrame(d);
        return true;
    });
}

// ---------------------------------------------------------------------------
// AViewLayer

APoint AViewLayer::getOrigin()
{
    // The layer must be in a view's stack; there is no default origin to return without one.
    fwCheck(fView != nullptr, kFlayersUnit, 330);
    return fView->getOrigin();
}

APoint AViewLayer::getContentSize()
{
    fwCheck(fView != nullptr, kFlayersUnit, 336);
    return fView->getContentSize();
}

void AViewLayer::setContentSize(const APoint& size)
{
    fwCheck(fView != nullptr, kFlayersUnit, 342);
    fView->setContentSize(size);
}

bool AViewLayer::scrollVertically(int16_t part, int32_t amount, int16_t& blit, int32_t& distance)
{
    fwCheck(fView != nullptr, kFlayersUnit, 348);
    return fView->scrollViewVertically(this, part, amount, blit, distance);
}

bool AViewLayer::scrollHorizontally(int16_t part, int32_t amount, int16_t& blit, int32_t& distance)
{
    fwCheck(fView != nullptr, kFlayersUnit, 354);
    return fView->scrollViewHorizontally(this, part, amount, blit, distance);
}

ACommand* AViewLayer::handleMouseMove(ALocatedPoint& event)
{
    // The layer covers the view and shares its origin: the point is the view's too.
    AAutoScrollZone* zone = fView ? fView->getAutoScrollZone() : nullptr;
    // A move that the auto-scroll zone takes ends here and does not reach ADisplayComponent. A
    // layer without a view, or a view without a zone, goes straight to the base handling.
    if (zone && zone->mouseMoved(event))
        return gNoChangeCommand;
    return ADisplayComponent::handleMouseMove(event);
}

void AViewLayer::mouseExited()
{
    // The zone is stopped when the mouse leaves, before the base class is told; the base call runs
    // with or without a zone.
    if (AAutoScrollZone* zone = fView ? fView->getAutoScrollZone() : nullptr)
        zone->stop();
    ADisplayComponent::mouseExited();
}

ACommand* AViewLayer::trackEnd(ATracker*)
{
    return gPassThroughCommand;
}

ATracker* AViewLayer::createTracker(ALocatedPoint& event)
{
    return checkAlloc(new ALayerTracker(this, event), kFlayersUnit, 366);
}

AResizeRecord* AViewLayer::makeResizeRecord(const AResizeRect& rect)
{
    // Pairs the layer with a record whose resolve ignores the requested rectangle, which keeps the
    // layer as large as the area it covers.
    return checkAlloc(new ALayerResizeRecord(this, rect), kFlayersUnit, 371);
}

void AViewLayer::updateViewScroller()
{
    // Goes through the view, so a change in one layer is announced to every layer of the stack;
    // does nothing while the layer has no view.
    if (fView)
        fView->updateScroller();
}

void ALayerResizeRecord::resolve(ARect& out, AResizeContext* context)
{
    fwCheck(context != nullptr, "fresize", 380);
    // The result is the full local bounds of the context's component, so the context is required;
    // the previous contents of out are overwritten.
    out = context->getComponent()->getLocalBounds();
}
