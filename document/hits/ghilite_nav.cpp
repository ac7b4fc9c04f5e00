/*
 * Moves a renderer's view from hit to hit and tells which moves are possible. A navigator works on
 * fModel, which is either the renderer's own model or a clone carrying another highlight set. Each
 * move first finds a hit as a key, with -1 for none, and showHit then reveals it and may select
 * it. The renderer owns up to two navigators and passes them its model changes, on which they
 * renew fModel.
 */
#include "document/hits/ghilite_nav.h"

#include <algorithm>

#include "base/errors/berror.h"
#include "document/hits/ghilite.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/goutline.h"
#include "document/views/grender.h"

namespace {

// Reveal flags: first and next align top edges, last and previous bottom edges; moves
// from the selection centre the hit when it is not shown.
constexpr int16_t kRevealDown = 40;
constexpr int16_t kRevealUp = 72;
constexpr int16_t kRevealCentred = 152;

} // namespace

// Leaves fModel null: refreshModel needs getHiliteSet, which is still pure virtual here. A derived
// class sets the model up.
AHitNavigator::AHitNavigator(ARenderer* renderer, uint16_t flags) : fRenderer(renderer), fFlags(flags)
{
    if (!renderer)
        assertFailed("gsearch", 44);
}

AHitNavigator::~AHitNavigator()
{
    ARefCounted::release(fModel);
}

void AHitNavigator::reset()
{
    refreshModel();
    fCurrent = ARange{0, 0};
}

// Lets go of the old model first, so that without a model or a set the navigator is left with none
// and its moves find nothing.
void AHitNavigator::refreshModel()
{
    ARefCounted::release(fModel);
    fModel = nullptr;
    ADocModel* m = fRenderer->model();
    AHiliteSet* set = getHiliteSet();
    if (!m || !set)
        return;
    AHiliteSet* current = m->hiliteSet();
    // A set other than the model's own needs a clone, since putting it on the shared model would
    // change the highlights the renderer shows.
    if ((fFlags & kPrivateCopy) || set != current) {
        fModel = static_cast<ADocModel*>(m->clone());
        ARefCounted::addRef(fModel);
        // Closed parts are opened in the copy, leaving the renderer's outline as it is.
        if (fFlags & kPrivateCopy)
            if (auto* outline = dynamic_cast<AOutlineModel*>(fModel))
                outline->expandAll(0);
    } else {
        fModel = m;
        ARefCounted::addRef(fModel);
    }
    if (set != current)
        applyHiliteSet(set);
}

// The model gets a clone of the set, so the caller's set stays with its owner. Without a model or
// a set it falls back to refreshModel, which calls here only once it has both.
void AHitNavigator::applyHiliteSet(AHiliteSet* set)
{
    if (fModel && set)
        fModel->setHiliteSet(set->clone());
    else
        refreshModel();
}

void AHitNavigator::update(int32_t code)
{
    ADocModel* m = fRenderer->model();
    // A shared model needs no renewal, as its changes are seen directly.
    if (!m || fModel == m)
        return;
    if (code == 6) {
        // A copy made by request is kept on this code; one made because the sets differ is cloned
        // again.
        if (fModel && !(fFlags & kPrivateCopy))
            refreshModel();
    } else if (code == 201) {
        // Here a missing fModel is made up for as well, for instance when the model was given its
        // set after the navigator was made.
        if (m->hiliteSet() == getHiliteSet())
            refreshModel();
    }
}

int32_t AHitNavigator::firstHitPosition()
{
    AHiliteSet* set = fModel ? fModel->hiliteSet() : nullptr;
    return set ? set->firstHit(fModel) : -1;
}

int32_t AHitNavigator::lastHitPosition()
{
    AHiliteSet* set = fModel ? fModel->hiliteSet() : nullptr;
    return set ? set->lastHit(fModel) : -1;
}

ARange AHitNavigator::topItemRange()
{
    auto* layout = dynamic_cast<ALineLayout*>(fRenderer);
    const ALineRef line = layout ? layout->topLine() : ALineRef();
    return line ? ARange{line->startOffset(), line->endOffset()} : ARange{0, 0};
}

ARange AHitNavigator::bottomItemRange()
{
    auto* layout = dynamic_cast<ALineLayout*>(fRenderer);
    const ALineRef line = layout ? layout->bottomLine() : ALineRef();
    return line ? ARange{line->startOffset(), line->endOffset()} : ARange{0, 0};
}

int32_t AHitNavigator::stepHitPosition(bool forward)
{
    AHiliteSet* set = fModel ? fModel->hiliteSet() : nullptr;
    if (!set)
        return -1;
    ADocModel* m = fRenderer->model();
    const auto step = [&](int32_t from) {
        return forward ? set->hitAfter(fModel, from) : set->hitBefore(fModel, from);
    };
    if (fFlags & kFromSelection) {
        // After: the first hit starting at the selection's end or later; before: the last
        // one starting before its start.
        if (!m)
            return -1;
        // hitAfter looks strictly past its argument, hence the - 1: with the selection ending at
        // key 12, asking from 11 still finds a hit at 12. The backward search needs no such step.
        return forward ? step(m->positionToKey(m->getSelectionEnd().fPosition) - 1)
                       : step(m->positionToKey(m->getSelectionStart().fPosition));
    }
    // From the last visible line down, or the first one up: the first hit out of view.
    const ARange r = forward ? bottomItemRange() : topItemRange();
    const int32_t p = m ? m->positionToKey(forward ? r.start : r.end) : (forward ? r.start : r.end);
    // The search begins inside the edge line, because a hit there may be partly cut off, and skips
    // hits that are fully visible.
    for (int32_t h = step(p > 0 ? p - 1 : p); h != -1; h = step(h))
        if (forward ? isOutOfView(h, nullptr, &r) : isOutOfView(h, &r, nullptr))
            return h;
    return -1;
}

bool AHitNavigator::isShown(ADocModel* model, int32_t pos)
{
    auto* outline = dynamic_cast<AOutlineModel*>(model);
    return !outline || outline->isKeyShown(pos);
}

// Takes a key and compares it as a position in the renderer's model. Before the top line or past
// the bottom line is out of view; within one of those lines the hit's box decides. With a bottom
// line of 80..95 (end exclusive), 97 is out, while 85 is out only if its box reaches below the
// frame.
bool AHitNavigator::isOutOfView(int32_t pos, const ARange* above, const ARange* below)
{
    if (pos < 0)
        return false;
    ADocModel* m = fRenderer->model();
    if (!m)
        return false;
    // The hit as the renderer's model shows it: hidden in a closed part moves the view.
    if (!isShown(m, pos))
        return true;
    const int32_t q = m->keyToPosition(pos);
    const auto inside = [q](const ARange* r) { return r && r->start <= q && q <= r->end - 1; };
    if (inside(above) || inside(below)) {
        auto* layout = dynamic_cast<ALineLayout*>(fRenderer);
        if (!layout)
            return false;
        const ARegion region = layout->rangeRegion(ADocPosition(q), ADocPosition(q + 1), 0);
        if (region.isEmpty())
            return false;
        const ARect box = region.getBounds();
        const ARect& view = fRenderer->fFrame;
        return (above && box.top < view.top) || (below && box.bottom > view.bottom);
    }
    return (above && q < above->start) || (below && q >= below->end);
}

// Moves from the selection are possible whenever the hit exists. Otherwise first and last are
// offered only if going there would move the view.
bool AHitNavigator::canShow(int32_t pos)
{
    if (pos < 0)
        return false;
    if (fFlags & kFromSelection)
        return true;
    const ARange top = topItemRange();
    const ARange bottom = bottomItemRange();
    return isOutOfView(pos, &top, &bottom);
}

// Accepts the -1 of a failed search and answers 0, so the goto methods pass their result on
// unchecked.
int16_t AHitNavigator::showHit(int32_t pos, int16_t revealFlags)
{
    if (pos == -1 || !fRenderer)
        return 0;
    ADocModel* m = fRenderer->model();
    if (!m || !fModel)
        return 0;
    if (fFlags & kFromSelection)
        revealFlags = kRevealCentred;
    // A private copy has its own outline state; its keys are the renderer's model's. The
    // hit shown is kept in keys, which stay put when a part above it opens or closes.
    ARange shown;
    // The shared model reveals by key and answers positions, which are turned back into keys for
    // fCurrent. With a copy, the copy supplies the hit's range and the renderer shows it.
    if (fModel == m) {
        shown = fRenderer->showHitAt(pos, revealFlags);
        fCurrent = ARange{m->positionToKey(shown.start), m->positionToKey(shown.end)};
    } else {
        fCurrent = fModel->fragmentRangeAt(pos);
        shown = fRenderer->showPositions(fCurrent, revealFlags);
    }
    // Told as from another party, so that every view of the model, the renderer's own
    // included, draws the hit selected.
    if (fFlags & kSelectHit)
        m->setSelectionRange(shown, 0);
    return 1;
}

int16_t AHitNavigator::gotoFirst()
{
    return showHit(firstHitPosition(), kRevealDown);
}

int16_t AHitNavigator::gotoLast()
{
    return showHit(lastHitPosition(), kRevealUp);
}

int16_t AHitNavigator::gotoNext()
{
    return showHit(nextHitPosition(), kRevealDown);
}

int16_t AHitNavigator::gotoPrevious()
{
    return showHit(previousHitPosition(), kRevealUp);
}

bool AHitNavigator::hasFirst()
{
    return canShow(firstHitPosition());
}

bool AHitNavigator::hasLast()
{
    return canShow(lastHitPosition());
}

bool AHitNavigator::hasNext()
{
    // No canShow here: stepHitPosition has already passed over the hits in view.
    return nextHitPosition() >= 0;
}

bool AHitNavigator::hasPrevious()
{
    return previousHitPosition() >= 0;
}

int32_t AHitNavigator::currentPosition()
{
    ADocModel* m = fRenderer->model();
    if ((fFlags & kFromSelection) && fModel && m && getHiliteSet())
        return m->positionToKey(m->getSelectionEnd().fPosition);
    return -1;
}

// ----------------------------------------------------------------------- kinds

AModelHitNavigator::AModelHitNavigator(ARenderer* renderer, uint16_t flags) : AHitNavigator(renderer, flags)
{
    // Called here because the base constructor could not reach this class's getHiliteSet.
    reset();
}

AHiliteSet* AModelHitNavigator::getHiliteSet()
{
    ADocModel* m = fRenderer->model();
    return m ? m->hiliteSet() : nullptr;
}

AQueryHitNavigator::~AQueryHitNavigator()
{
    // fModel holds a clone of this set, so the base destructor can still release the model
    // afterwards.
    delete fHiliteSet;
}

void AQueryHitNavigator::setWordHilite(AWordHilite* wordHilite)
{
    setHiliteSet(wordHilite ? checkAlloc(new AHiliteSet(wordHilite), "gsearch", 404) : nullptr);
}

// Takes ownership of the set. The same pointer returns early, as the delete would otherwise
// destroy the set being installed.
void AQueryHitNavigator::setHiliteSet(AHiliteSet* set)
{
    if (set == fHiliteSet)
        return;
    delete fHiliteSet;
    // Stored before it is applied: with a null set or no model, applyHiliteSet goes through
    // refreshModel, which asks getHiliteSet for the current one.
    fHiliteSet = set;
    applyHiliteSet(set);
}

// ----------------------------------------------------------------------- the renderer's

void ARenderer::setHighlighter(AHitNavigator* navigator)
{
    if (navigator && navigator->fRenderer != this)
        assertFailed("grender", 1961);
    if (navigator == fHighlighter)
        return;
    delete fHighlighter;
    fHighlighter = navigator;
}

void ARenderer::setHitNavigator(AHitNavigator* navigator)
{
    if (navigator && navigator->fRenderer != this)
        assertFailed("grender", 1961);
    if (navigator == fHitNavigator)
        return;
    delete fHitNavigator;
    fHitNavigator = navigator;
}

void ARenderer::makeModelNavigator()
{
    // Runs on each model change as well as on a new model, since the highlight set may arrive
    // later. A navigator already in place is kept, and an enclosed renderer gets none from here.
    if (!fEnclosing && !fHitNavigator && fModel && fModel->hiliteSet())
        setHitNavigator(new AModelHitNavigator(this, 0));
}

void ARenderer::navigatorsModelSet()
{
    makeModelNavigator();
    // Navigators outlive a model change, so they are reset to release the old model and take up
    // the new one.
    if (fHighlighter)
        fHighlighter->reset();
    if (fHitNavigator)
        fHitNavigator->reset();
}

void ARenderer::navigatorsUpdate(int32_t code)
{
    makeModelNavigator();
    if (fHighlighter)
        fHighlighter->update(code);
    if (fHitNavigator)
        fHitNavigator->update(code);
}
