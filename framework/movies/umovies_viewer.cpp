// The movie viewer item and the controller-bar item: a movie in a template window.
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/movies/umovies.h"
#include "framework/windows/fwindow.h"

VQ_IMPLEMENT_CLASS(AMovieViewer, AAtomicItem, "AMovieViewer", 652)
VQ_IMPLEMENT_CLASS(AMovieController, AAtomicItem, "AMovieController", 653)
// Registered beside the viewer, so that templates find it wherever the viewer is linked.
VQ_IMPLEMENT_CLASS(AMovideoViewer, AMovieViewer, "AMovideoViewer", 654)

namespace {

// The arguments run top, left, bottom, right, while an ARect is built left, top, right, bottom, so
// values must not be passed across in ARect order.
AMovieBox boxOf(int16_t top, int16_t left, int16_t bottom, int16_t right)
{
    AMovieBox box;
    box.top = top;
    box.left = left;
    box.bottom = bottom;
    box.right = right;
    return box;
}

} // namespace

// ---------------------------------------------------------------------------
// AMovieViewer

void AMovieViewer::readFrom(ATemplateStream& stream)
{
    // The stream is read in sequence: base fields, controller mode, flags, end marker. A field
    // added or moved here must be added or moved in the templates too, or the marker check fails.
    AAtomicItem::readFrom(stream);
    fControllerMode = stream.readShort();
    fViewerFlags = stream.readShort();
    fwCheck(stream.readEndMarker(), kUmoviesUnit, 1799);
}

void AMovieViewer::targetChainChanged(bool on)
{
    AAtomicItem::targetChainChanged(on);
    // The on/off value itself travels in the pointer argument; nothing is pointed to. movieOpened
    // sends its flags the same way.
    if (fMovie && fMovie->getController())
        fMovie->getController()->doAction(kMovieActionSetKeysEnabled, reinterpret_cast<void*>(intptr_t(on)));
}

void AMovieViewer::attachToParent()
{
    AAtomicItem::attachToParent();
    // The movie paints the whole viewer: nothing is erased under it.
    setOpaque(true);
    // A viewer that is already hidden when attached loses the redraw-on-hide flag for good;
    // nothing here sets it again.
    if ((fViewerFlags & kRedrawOnHide) && !isVisible())
        fViewerFlags = static_cast<int16_t>(fViewerFlags & ~kRedrawOnHide);
}

void AMovieViewer::attachItems()
{
    AAtomicItem::attachItems();
    // A mode above 9 is not a mode but the id of a separate controller item: 12 looks up item 12
    // and links it. The two checks tell a missing item from an item of another class.
    if (fControllerMode > 9) {
        AComponent* item = findNearById(fControllerMode, false);
        fwCheck(item != nullptr, kUmoviesUnit, 1858);
        auto* controller = checkAlloc(objectCast<AMovieController>(item), kUmoviesUnit, 1859);
        linkController(controller);
    }
}

void AMovieViewer::postAttach()
{
    AAtomicItem::postAttach();
    // The movie object exists only from here on, so open, closeMovie and fitMovie check for it,
    // and a derived postAttach must call this one before it adds handlers to fMovie.
    fMovie = checkAlloc(initObject(new AMovie(this, 0)), kUmoviesUnit, 1825);
    if (fViewerFlags & kNoSampleTable)
        fMovie->setNoSampleTable(1);
    setGrowBoxBounds();
}

void AMovieViewer::setGrowBoxBounds()
{
    // Only the mode with a grow box lets the controller resize the movie.
    if (AMediaController* controller = fMovie ? fMovie->getController() : nullptr) {
        // The action takes the address of the box, unlike the actions that carry a value in the
        // pointer. With a grow box the limits are 0, 0 to 5000, 5000; otherwise a default box is
        // passed.
        AMovieBox bounds = hasGrowBox() ? boxOf(0, 0, 5000, 5000) : AMovieBox();
        controller->doAction(kMovieActionSetGrowBoxBounds, &bounds);
    }
}

void AMovieViewer::detachFromParent()
{
    // The link is cut from both ends before the base detaches, so the controller item is not left
    // pointing at a detached viewer.
    linkController(nullptr);
    AAtomicItem::detachFromParent();
}

void AMovieViewer::forgetDescendant(AComponent* descendant)
{
    // Only the pointer is dropped; the movie is not deleted here. The methods that test fMovie
    // then behave as if no movie had been made.
    if (descendant == fMovie)
        fMovie = nullptr;
    AAtomicItem::forgetDescendant(descendant);
}

void AMovieViewer::linkController(AMovieController* item)
{
    // The old item loses its back pointer before the new one gets it, so at most one item points
    // here through this link. Passing null just unlinks, and either side may do so when it
    // detaches.
    if (fControllerItem)
        fControllerItem->setViewer(nullptr);
    fControllerItem = item;
    if (item)
        item->setViewer(this);
}

int32_t AMovieViewer::open(const ADataFileSpec& spec)
{
    fwCheck(fMovie != nullptr, kUmoviesUnit, 2165);
    closeMovie();
    if (fViewerFlags & kNoSampleTable)
        fMovie->setNoSampleTable(1);
    const int32_t code = fMovie->open(spec, getTopLeftInWindow());
    // Only the low 16 bits decide success, so 0x00010000 counts as opened. A movie that is still
    // opening is left alone, since movieOpened insists on a controller.
    if ((code & 0xFFFF) == 0 && !fMovie->isOpening())
        movieOpened();
    return code;
}

void AMovieViewer::movieOpened()
{
    fwCheck(fMovie != nullptr, kUmoviesUnit, 2165);
    AMediaController* controller = fMovie->getController();
    fwCheck(controller != nullptr, kUmoviesUnit, 2177);
    controller->setAttached(hasBar());
    // The flags are read, changed and written back so that the other bits survive. If the
    // controller reports 12 and kControllerFlag8 is clear, 4 is written; if it is set, 12 stays.
    int32_t flags = 0;
    controller->doAction(kMovieActionGetFlags, &flags);
    flags = (fViewerFlags & kControllerFlag8) ? (flags | 8) : (flags & ~8);
    controller->doAction(kMovieActionSetFlags, reinterpret_cast<void*>(intptr_t(flags)));
    if (hasFlag(kFramePlaced))
        fitMovie();
    if (fViewerFlags & kFitWindow)
        fitWindowToMovie();
    if (isVisible()) {
        if (fMovie->getMovie())
            fMovie->getMovie()->setActive(true);
    } else if (gApp) {
        // A movie opened in a hidden viewer is taken off the native windows; setNativeVisible
        // registers it again when the viewer is shown.
        gApp->unregisterNativeWindow(fMovie);
    }
}

void AMovieViewer::closeMovie()
{
    fwCheck(fMovie != nullptr, kUmoviesUnit, 2091);
    fMovie->close();
}

void AMovieViewer::fitMovie()
{
    fwCheck(fMovie != nullptr, kUmoviesUnit, 2096);
    fMovie->setFrame(getBoundsInWindow());
    invalidate();
}

void AMovieViewer::fitWindowToMovie()
{
    AWindow* window = getWindow();
    if (!window)
        return;
    window->setFrame(window->getGlobalFrame(), false);
    // The window changes by the difference between the movie's natural size and the viewer's,
    // which keeps the space around the viewer. A 300 by 200 viewer in a 400 by 300 window, given a
    // 320 by 240 movie, makes the window 420 by 340.
    const APoint natural = fMovie ? fMovie->getNaturalSize() : APoint(0, 0);
    const APoint own = getSize();
    APoint size = window->getSize();
    size.h += natural.h - own.h;
    size.v += natural.v - own.v;
    window->setSize(size, false);
}

bool AMovieViewer::isInBar(const APoint& point)
{
    if (!fMovie || !fMovie->getController() || !fMovie->getController()->isAttached())
        return false;
    const ARect bounds = getLocalBounds();
    // The bar is the strip along the bottom edge, and both limits are inclusive, hence the - 1.
    // With bounds from 0 to 216 and a bar 16 high, v from 200 to 215 is in the bar.
    return point.h >= bounds.left && point.h <= bounds.right - 1 &&
           point.v >= bounds.bottom - fMovie->getBarHeight() && point.v <= bounds.bottom - 1;
}

APoint AMovieViewer::getPictureSize()
{
    APoint size = getSize();
    // An attached bar takes its height from the item: 216 less a bar of 16 leaves a picture 200
    // high. The hot spot lookup relies on this size.
    if (fMovie && fMovie->getController() && fMovie->getController()->isAttached())
        size.v -= fMovie->getBarHeight();
    return size;
}

bool AMovieViewer::draw(const ARect& rect)
{
    if (!fMovie || !fMovie->getMovie())
        return false;
    fMovie->draw(rect, hasFlag(kOffscreenDrawn));
    return true;
}

void AMovieViewer::setNativeVisible(bool show)
{
    // With a movie open, this branch replaces the base behaviour. Hiding also stops playback, and
    // showing does not start it again.
    if (fMovie && fMovie->getMovie()) {
        fMovie->getMovie()->setActive(show);
        if (!show) {
            if (fMovie->isPlaying())
                fMovie->stop();
            if (gApp)
                gApp->unregisterNativeWindow(fMovie);
        } else if (gApp) {
            gApp->registerNativeWindow(fMovie);
        }
    } else {
        AAtomicItem::setNativeVisible(show);
    }
    if (fMovie && fMovie->getController() && fMovie->getController()->isAttached())
        fMovie->getController()->setVisible(show);
}

void AMovieViewer::enableNative(bool enabled)
{
    AAtomicItem::enableNative(enabled);
    // An unattached controller is skipped here, because a separate controller item activates it
    // through its own enableNative.
    if (fMovie && fMovie->getController() && fMovie->getController()->isAttached())
        fMovie->getController()->activateIn(findNativeHwnd(), enabled);
}

void AMovieViewer::syncNativeWindow()
{
    if (fMovie && fMovie->getMovie())
        fitMovie();
    else
        AAtomicItem::syncNativeWindow();
}

ACommand* AMovieViewer::handleMouseDown(ALocatedPoint& event)
{
    // A press on the picture stops the movie, while one in the bar is left to the controller. The
    // base handles the press in both cases.
    if (fMovie && fMovie->isPlaying() && !isInBar(event.point()))
        fMovie->stop();
    return AAtomicItem::handleMouseDown(event);
}

ACommand* AMovieViewer::handleMouseClicks(ALocatedPoint& event, int16_t count)
{
    if (count < 2)
        return AAtomicItem::handleMouseClicks(event, count);
    // The order matters: a double click during playback is swallowed wherever it falls, so it
    // never restarts the movie. On a stopped movie it plays from the current position to the end,
    // unless it falls in the bar.
    if (fMovie && fMovie->isPlaying())
        return gNoChangeCommand;
    if (!isInBar(event.point()) && fMovie) {
        fMovie->play(AMovie::kCurrent, AMovie::kEnd, 1000);
        return gNoChangeCommand;
    }
    return AAtomicItem::handleMouseClicks(event, count);
}

// ---------------------------------------------------------------------------
// AMovieController

AMediaController* AMovieController::controller() const
{
    // The result is null without a viewer, a movie or a controller, so callers must test it. It is
    // looked up afresh each time because the viewer's movie can come and go.
    return fViewer && fViewer->getMovie() ? fViewer->getMovie()->getController() : nullptr;
}

void AMovieController::readFrom(ATemplateStream& stream)
{
    AAtomicItem::readFrom(stream);
    fwCheck(stream.readEndMarker(), kUmoviesUnit, 2535);
}

void AMovieController::targetChainChanged(bool on)
{
    AAtomicItem::targetChainChanged(on);
    if (AMediaController* c = controller())
        c->doAction(kMovieActionSetKeysEnabled, reinterpret_cast<void*>(intptr_t(on)));
}

void AMovieController::attachToParent()
{
    AAtomicItem::attachToParent();
    setOpaque(true);
}

void AMovieController::detachFromParent()
{
    // Going through the viewer clears its fControllerItem as well as this item's link to it.
    if (fViewer)
        fViewer->linkController(nullptr);
    AAtomicItem::detachFromParent();
}

void AMovieController::syncNativeWindow()
{
    if (AMediaController* c = controller()) {
        const ARect r = getBoundsInWindow();
        AMovieBox box;
        // The box holds 16-bit edges, so the window coordinates must lie between -32768 and 32767
        // to survive the casts.
        box.top = static_cast<int16_t>(r.top);
        box.left = static_cast<int16_t>(r.left);
        box.bottom = static_cast<int16_t>(r.bottom);
        box.right = static_cast<int16_t>(r.right);
        c->setBounds(box);
    } else {
        AAtomicItem::syncNativeWindow();
    }
}

void AMovieController::setNativeVisible(bool show)
{
    AMediaController* c = controller();
    if (!c) {
        AAtomicItem::setNativeVisible(show);
        return;
    }
    c->setVisible(show);
    // Activation follows showing and passes on the current enabled state, which covers changes
    // that enableNative skipped while the item was hidden.
    if (show)
        c->activateIn(findNativeHwnd(), hasFlag(kEnabled));
}

void AMovieController::enableNative(bool enabled)
{
    AAtomicItem::enableNative(enabled);
    if (AMediaController* c = controller())
        if (isVisible())
            c->activateIn(findNativeHwnd(), enabled);
}

bool AMovieController::draw(const ARect& rect)
{
    if (!fViewer || !fViewer->getMovie())
        return false;
    // This item has no picture of its own; it asks the viewer's movie to draw the part that falls
    // in rect.
    fViewer->getMovie()->draw(rect, false);
    return true;
}
