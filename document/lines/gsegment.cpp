/*
 * Keeps one stretch of a model's text and splits it into a linked list of fragments when they are
 * first asked for. The stretch is known by its keys; positions in the model are derived from them,
 * and indexes count within the segment's own text. Reference counting ties segment and model
 * together: the first user attaches the segment, the last one detaches it. Idle segments can be
 * linked in a ring, and without a model many queries give empty answers.
 */
#include "document/lines/gsegment.h"

#include <cstring>

#include "document/lines/gfrag.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"

ASegment::ASegment(ADocModelBase* model, const ARange& range, const AString& text)
    : fModel(model), fStart(range.start), fEnd(range.end), fText(text)
{
    mapRange();
    if (fModel && fModel->isItemSelected(fStart))
        fFlags |= kSelectedItem;
}

ASegment::~ASegment()
{
    leaveRing();
    AFragment* f = fFragment;
    fFragment = nullptr;
    while (f) {
        AFragment* next = f->fNext;
        delete f;
        f = next;
    }
    fModel = nullptr;
}

void ASegment::mapRange()
{
    if (!fModel)
        return;
    fModelStart = fModel->keyToPosition(fStart);
    fModelEnd = fModel->keyToPosition(fEnd);
    fModel->resolveSelection(this);
}

AHiliteSet* ASegment::hiliteSet()
{
    return fModel ? fModel->hiliteSet() : nullptr;
}

void ASegment::markHit(int32_t index)
{
    if (fModel)
        fModel->markHit(this, index);
}

void ASegment::markScanned()
{
    if (fModel)
        fModel->markScanned(this);
}

AAnnotationList* ASegment::annotations()
{
    return fModel && !isInlineTag() ? fModel->annotations() : nullptr;
}

AString ASegment::text(const ARange& range)
{
    if (!fModel)
        return AString("");
    return fModel->getText(modelRange(range));
}

void ASegment::attach()
{
    if (!fModel)
        return;
    ARefCounted::addRef(fModel);
    fModel->segmentAcquired(this);
}

void ASegment::detach()
{
    if (!fModel)
        return;
    // The reference to the model is dropped last, so the model is still held while it is told of
    // the release.
    ADocModelBase* model = fModel;
    model->segmentReleased(this);
    ARefCounted::release(model);
}

// Attaches when the first user arrives. An idle segment attaches as its count goes from 1 to 2,
// another as it goes from 0 to 1. The idle state is read before attach() runs, which calls into
// the model.
void ASegment::retain(ASegment* segment)
{
    const int32_t threshold = segment->isIdle() ? 2 : 1;
    ++segment->fRefCount;
    if (segment->fRefCount == threshold)
        segment->attach();
}

void ASegment::release(ASegment* segment)
{
    if (segment->isIdle())
        assertFailed("gsegment", 344);
    // Detaching comes before the count drops, while the segment still exists for the model to work
    // on.
    if (segment->fRefCount == 1)
        segment->detach();
    ARefCounted::release(segment);
}

bool ASegment::isInlineTag() const
{
    return std::strncmp(fText.text(), "/&", 2) == 0;
}

bool ASegment::hasTable() const
{
    return std::strstr(fText.text(), "/&TABLE") != nullptr;
}

AFragment* ASegment::fragment()
{
    if (fFragment)
        return fFragment;
    // The flag tells a text that gave no fragments from one not yet parsed, so an empty result is
    // not parsed again.
    if (fFlags & kFragmentsMade)
        return fFragment;
    if (!fModel || !fModel->fFragmentParser)
        assertFailed("gsegment", 88);
    fFragment = fModel->fFragmentParser->makeFragments(this);
    fFlags |= kFragmentsMade;
    markScanned();
    return fFragment;
}

AFragment* ASegment::nextFragment(AFragment* fragment)
{
    if (!fragment)
        assertFailed("gsegment", 97);
    return fragment->fNext;
}

AString ASegment::sourceText(const ARange& range) const
{
    if (range.end > textLength() || range.start < 0 || range.start > range.end)
        assertFailed("gsegment", 205);
    return AString(fText.text() + range.start, static_cast<uint32_t>(range.end - range.start));
}

// Joins a word that runs across fragments. If "book" is 0-4 and "case" is 4-8 in the next
// fragment, a position in "case" first gives 4-8, and the walk to the left widens it to 0-8. An
// empty fragment or an empty word stops the walk.
ARange ASegment::wordRange(AFragment* fragment, int32_t position)
{
    if (!fragment)
        assertFailed("gsegment", 234);
    if (!fModel)
        return ARange{fragment->fStart, fragment->fEnd};
    ARange r;
    fragment->wordRange(r, position, fModel);
    AFragment* f = fragment;
    while (r.start == f->fStart && r.start != f->fEnd && f->fPrevious) {
        f = f->fPrevious;
        ARange w;
        f->wordRange(w, f->fEnd, fModel);
        if (w.start == w.end)
            break;
        r.start = w.start < r.start ? w.start : r.start;
        r.end = w.end > r.end ? w.end : r.end;
    }
    AFragment* g = fragment;
    while (r.end == g->fEnd && r.end != g->fStart && g->fNext) {
        g = g->fNext;
        ARange w;
        g->wordRange(w, g->fStart, fModel);
        if (w.start == w.end)
            break;
        r.start = w.start < r.start ? w.start : r.start;
        r.end = w.end > r.end ? w.end : r.end;
    }
    return r;
}

namespace {
// Fragments outside links can compare equal too, so callers first check that fLinkEnd is above 0.
bool sameLink(const AFragment* a, const AFragment* b)
{
    return a->fLinkStart == b->fLinkStart && a->fLinkEnd == b->fLinkEnd;
}
} // namespace

ARange ASegment::pieceExtent(AFragment* fragment)
{
    if (!fragment)
        assertFailed("gsegment", 270);
    ARange r{fragment->fStart, fragment->fEnd};
    if (fragment->fLinkEnd <= 0)
        return r;
    for (AFragment* f = fragment->fPrevious; f && sameLink(f, fragment); f = f->fPrevious) {
        r.start = f->fStart < r.start ? f->fStart : r.start;
        r.end = f->fEnd > r.end ? f->fEnd : r.end;
    }
    for (AFragment* f = fragment->fNext; f && sameLink(f, fragment); f = f->fNext) {
        r.start = f->fStart < r.start ? f->fStart : r.start;
        r.end = f->fEnd > r.end ? f->fEnd : r.end;
    }
    return r;
}

AFragment* ASegment::firstPiece(AFragment* fragment)
{
    if (!fragment)
        assertFailed("gsegment", 288);
    if (fragment->fLinkEnd <= 0)
        return nullptr;
    AFragment* f = fragment;
    while (f->fPrevious && sameLink(f->fPrevious, fragment))
        f = f->fPrevious;
    return f;
}

AFragment* ASegment::lastPiece(AFragment* fragment)
{
    if (!fragment || fragment->fLinkEnd <= 0)
        return nullptr;
    AFragment* f = fragment;
    while (f->fNext && sameLink(f->fNext, fragment))
        f = f->fNext;
    return f;
}

// Maps the last index inside the range and adds 1, because the index after it may lie further on
// in the model. For 2-5 the end is modelOffset(4) + 1.
ARange ASegment::modelRange(const ARange& range) const
{
    return ARange{modelOffset(range.start), modelOffset(range.end - 1) + 1};
}

int32_t ASegment::sourceOffset(int32_t index) const
{
    if (!fModel)
        assertFailed("gsegment", 305);
    return fModel->positionToKey(modelOffset(index));
}

int32_t ASegment::indexOfSourceOffset(int32_t key) const
{
    if (!fModel || key < fStart || key > fEnd - 1)
        assertFailed("gsegment", 312);
    return offsetToIndex(fModel->keyToPosition(key) - fModelStart);
}

// Without a member the segment forms a ring of its own; otherwise it goes in right behind member.
// The old neighbour must be linked back before member->fIdleNext is overwritten.
void ASegment::joinRing(ASegment* member)
{
    if (!member) {
        fIdlePrev = this;
        fIdleNext = this;
        return;
    }
    fIdlePrev = member;
    fIdleNext = member->fIdleNext;
    member->fIdleNext->fIdlePrev = this;
    member->fIdleNext = this;
}

void ASegment::leaveRing()
{
    // A null fIdlePrev means the segment is in no ring, so leaving twice does nothing.
    if (!fIdlePrev)
        return;
    fIdlePrev->fIdleNext = fIdleNext;
    fIdleNext->fIdlePrev = fIdlePrev;
    fIdlePrev = nullptr;
    fIdleNext = nullptr;
}

void ASegment::detachModel()
{
    ADocModelBase* model = fModel;
    fModel = nullptr;
    // Only a segment in use has taken a reference in attach(). With fModel already null, a later
    // detach() returns early and does not release it again.
    if (model && !isIdle() && fRefCount > 0)
        ARefCounted::release(model);
}

AString ARowSegment::text(const ARange& range)
{
    // An empty range must stop here, since modelRange() would map the index before its start.
    if (!fModel || range.start == range.end)
        return AString("");
    AString t = ASegment::text(range);
    t.unshare(1);
    uint32_t n = t.length();
    while (n > 0 && (t.text()[n - 1] == '\n' || t.text()[n - 1] == '\r'))
        --n;
    t.erase(n, t.length());
    return t;
}
