/*
 * Stacks a scale layer and an event layer in a scrolling view and blinks the chosen event's label
 * from a timer. The event renderer is reached in two ways: fRenderer is a counted reference used
 * for the blink phase, while renderer() asks the layer for the one it shows. setRenderer hands the
 * same object to both, and has to run before selectEvent, which asserts when renderer() finds
 * none. Hiding or resizing the view clears the selection and hover marks.
 */
#include "panes/chrono/chrono_view.h"
#include "panes/chrono/chrono_scale.h"

#include "base/errors/berror.h"
#include "framework/components/fresize.h"
#include "panes/chrono/chrono_layer.h"
#include "panes/chrono/chrono_renderer.h"

namespace {

// After a restart the blink counts down from here: odd counts draw the label lit.
constexpr int16_t kBlinkStart = 199;

} // namespace

VQ_IMPLEMENT_CLASS(AChronoView, ARendererView, "AChronoView", 0)

void AChronoView::postAttach()
{
    ARendererView::postAttach();
    fScaleLayer = initObject(checkAlloc(new AChronoScaleLayer(this, 0, gFillFrame), kChronoUnit, 1905));
    initObject(checkAlloc(new ARendererLayer(this, 0, gFillFrame), kChronoUnit, 1906));
}

void AChronoView::detachFromParent()
{
    // The field is emptied before the release, so code that runs during it, or later in the base
    // class's detach, finds no renderer to call.
    AChronoHotspotList* renderer = fRenderer;
    fRenderer = nullptr;
    ARefCounted::release(renderer);
    ARendererView::detachFromParent();
}

void AChronoView::forgetDescendant(AComponent* descendant)
{
    // Without this, setScale and sizeChanged would go on calling a layer that has left the view.
    if (descendant == fScaleLayer)
        fScaleLayer = nullptr;
    ARendererView::forgetDescendant(descendant);
}

AChronoHotspotList* AChronoView::renderer() const
{
    return fRendererLayer ? dynamic_cast<AChronoHotspotList*>(fRendererLayer->getRenderer()) : nullptr;
}

void AChronoView::setScale(AChronoScale* scale)
{
    if (!fScaleLayer)
        assertFailed(kChronoUnit, 1923);
    fScaleLayer->setScale(scale);
}

void AChronoView::setRenderer(AChronoHotspotList* renderer)
{
    // Setting the same renderer again skips the counting but still passes it to the layer.
    if (renderer != fRenderer) {
        AChronoHotspotList* old = fRenderer;
        fRenderer = renderer;
        if (fRenderer)
            ARefCounted::addRef(fRenderer);
        ARefCounted::release(old);
    }
    if (fRendererLayer)
        fRendererLayer->setRenderer(renderer);
}

void AChronoView::selectEvent(int32_t position, int32_t index, bool select)
{
    AChronoHotspotList* events = renderer();
    if (!events)
        assertFailed(kChronoUnit, 1930);
    events->showEvent(position, select ? index : -1);
    // The running timer is cancelled before its id is overwritten; otherwise it would keep firing
    // with no id left to cancel it by.
    stopBlink();
    fBlinkTimer = startTimer(kBlinkPeriod);
    fBlinkCount = kBlinkStart;
}

void AChronoView::stopBlink()
{
    // Id 0 stands for no timer, so a repeated call does nothing.
    if (fBlinkTimer == 0)
        return;
    cancelTimer(fBlinkTimer);
    fBlinkTimer = 0;
    if (fRenderer)
        fRenderer->setSelectionPhase(0);
}

int32_t AChronoView::timerFired(int16_t id, uint32_t now)
{
    if (id != fBlinkTimer || id == 0)
        return ARendererView::timerFired(id, now);
    // The count drops before its parity is read: from 199 the first tick gives 198 and phase 0,
    // the second 197 and phase 1. At 0 the phase is 0 and the count goes back to 199, so two phase
    // 0 ticks follow each other there.
    --fBlinkCount;
    if (fRenderer)
        fRenderer->setSelectionPhase(static_cast<int16_t>(fBlinkCount % 2 != 0 ? 1 : 0));
    if (fBlinkCount <= 0)
        fBlinkCount = kBlinkStart;
    return 0;
}

void AChronoView::clearMarks()
{
    if (AChronoHotspotList* events = renderer()) {
        events->selectRun(nullptr);
        events->setHoverRun(nullptr);
    }
}

void AChronoView::setNativeVisible(bool show)
{
    // The blink timer runs on: with the selection gone its ticks change nothing, and the
    // next choice restarts it.
    if (!show)
        clearMarks();
    ARendererView::setNativeVisible(show);
}

bool AChronoView::sizeChanged(const APoint& size)
{
    clearMarks();
    const bool result = ARendererView::sizeChanged(size);
    // The scale layer hears of the change only after the base class has dealt with the new size.
    if (fScaleLayer)
        fScaleLayer->viewChanged();
    return result;
}

void AChronoView::didScroll(AScrollState* state)
{
    ARendererView::didScroll(state);
    postChange(0);
}
