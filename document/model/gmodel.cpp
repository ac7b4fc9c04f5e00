/*
 * Turns positions in a text into parsed segments and keeps selection, nesting and caching
 * consistent around them. A lookup converts a position to a source key, and the caching model
 * searches its registered segments for that key before it asks the parser for a new one. Segments
 * that callers let go wait in a ring until they are used again, pushed out by the idle limit, or
 * dropped by a change. A change first invalidates the segments it touches and then notifies, so
 * listeners that ask again get newly made ones. Nested models keep no selection of their own while
 * they have a parent; they convert offsets and pass requests upwards.
 */
#include "document/model/gmodel.h"

#include <algorithm>

#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gparser.h"
#include "document/views/gtext.h"
#include "document/views/gtextres.h"

// Space, tab, LF, CR; ASCII punctuation but '-' and '~'; the code-page-1252 marks.
const char ADocModelBase::kDefaultDelimiters[] =
    " \t\n\r!\"#$%&'()*+,./:;<=>?@[\\]^_`{|}"
    "\x82\x84\x85\x88\x89\x8B\x91\x92\x93\x94\x95\x98\x9B\xA6\xA8\xAA"
    "\xAB\xAC\xB0\xB1\xB4\xB7\xB8\xBA\xBB\xBF";

// ----------------------------------------------------------------------- ADocPosition

void ADocPosition::setOffset(int32_t position, ASegment* segment)
{
    fPosition = position;
    // Position 0 counts as resolved without a segment, since it can only be index 0 of the segment
    // at key 0. Other positions get key -1, the mark isResolved() tests, until a segment supplies
    // the pair.
    if (position == 0) {
        fSegmentKey = 0;
        fIndex = 0;
        return;
    }
    fSegmentKey = -1;
    fIndex = -1;
    if (segment)
        resolve(segment);
}

void ADocPosition::resolve(ASegment* segment)
{
    if (!segment)
        assertFailed("gmodel", 60);
    if (isResolved())
        return;
    // The model range is half-open: with a segment at 10 to 20, position 19 resolves here, while
    // 20 belongs to the following segment and stays unresolved.
    if (segment->fModelStart <= fPosition && fPosition <= segment->fModelEnd - 1) {
        fSegmentKey = segment->fStart;
        fIndex = segment->indexOfModelOffset(fPosition);
    }
}

void ADocPosition::resolveIn(ADocModelBase* model)
{
    if (isResolved() || !model)
        return;
    if (fPosition == 0) {
        setOffset(0, nullptr);
        return;
    }
    // The reference keeps the segment for the lookup only; the position stores the key and index,
    // never the pointer. With no segment found, setOffset leaves the position unresolved.
    ASegmentRef segment(model->segmentAtPosition(fPosition));
    setOffset(fPosition, segment.get());
}

void ADocPosition::setFromSegment(ASegment* segment, int32_t index, bool toTop)
{
    if (!segment)
        assertFailed("gmodel", 88);
    fPosition = segment->modelOffset(index);
    ADocModelBase* model = segment->fModel;
    // Each step adds one model's base offset. With plain offsets as positions, 5 in a child based
    // at 100, whose parent is based at 1000, becomes 105 and then 1105. Key and index are cleared
    // because they name a segment of the nested model, which means nothing in the outermost one.
    if (toTop && model && model->parentModel()) {
        for (ADocModelBase* m = model; m->parentModel(); m = m->parentModel())
            fPosition = m->toParent(fPosition);
        fSegmentKey = -1;
        fIndex = -1;
        return;
    }
    fSegmentKey = segment->fStart;
    fIndex = index;
}

// ----------------------------------------------------------------------- ADocModelBase

ADocModelBase::ADocModelBase(AParser* parser, AFragBuilder* fragmentParser)
    : fWordDelimiters(kDefaultDelimiters), fParser(parser), fFragmentParser(fragmentParser)
{
    ARefCounted::addRef(fParser);
    ARefCounted::addRef(fFragmentParser);
    fSelection = new ADocPosition[2];
}

// The copy shares parser, fragment parser and text resolver by reference, but starts with no
// parent, no children and a selection at 0. The resolver goes through setTextResolver so that the
// copy takes a reference of its own.
ADocModelBase::ADocModelBase(const ADocModelBase& other)
    : ARefCounted(other), ANotifier(), fWordDelimiters(other.fWordDelimiters), fParser(other.fParser),
      fFragmentParser(other.fFragmentParser)
{
    ARefCounted::addRef(fParser);
    ARefCounted::addRef(fFragmentParser);
    fSelection = new ADocPosition[2];
    fTextFilter = other.fTextFilter;
    setTextResolver(other.fTextResolver);
}

ADocModelBase::~ADocModelBase()
{
    // Parent and child records hold plain pointers without references, so both directions must be
    // cut here. Children outlive this model: setParent(nullptr, 0) makes each a top model with a
    // new selection of its own. Replaced children still point here as well and need the same
    // treatment.
    if (fParent)
        fParent->removeChild(this);
    const std::vector<AChildRecord> children = fChildren;
    for (const AChildRecord& record : children)
        record.child->setParent(nullptr, 0);
    for (ADocModelBase* child : std::vector<ADocModelBase*>(fReplacedChildren))
        child->setParent(nullptr, 0);
    ARefCounted::release(fParser);
    ARefCounted::release(fFragmentParser);
    ARefCounted::release(fTextResolver);
    delete[] fSelection;
}

ATextResolver* ADocModelBase::textResolver() const
{
    if (fTextResolver || !fParent)
        return fTextResolver;
    return fParent->textResolver();
}

void ADocModelBase::setTextResolver(ATextResolver* resolver)
{
    if (resolver == fTextResolver)
        return;
    ARefCounted::addRef(resolver);
    ARefCounted::release(fTextResolver);
    fTextResolver = resolver;
    noteContentChange();
}

ADocModelBase* ADocModelBase::clone() const
{
    return new ADocModelBase(*this);
}

// No registry at this level: each call goes to the parser. The caching model overrides this.
ASegment* ADocModelBase::segmentAt(int32_t key, bool containing)
{
    if (!fParser)
        assertFailed("gmodel", 140);
    return fParser->parse(this, key, containing ? 1 : 0);
}

int32_t ADocModelBase::sourceLength()
{
    if (!fParser)
        assertFailed("gmodel", 442);
    return fParser->textLength();
}

// Invalidation comes before the notification so that a listener which fetches segments at once
// does not get the outdated ones.
void ADocModelBase::changed(const ARange& range, intptr_t argument, int32_t code)
{
    AModelHold hold(this);
    invalidate(range, true);
    notify(code, argument);
}

// The caller hands over ownership even to a model that stores no set, so the set is deleted here
// instead of being left without an owner.
void ADocModelBase::setHiliteSet(AHiliteSet* set)
{
    delete set;
}

void ADocModelBase::resolveSelection(ASegment* segment)
{
    if (!fSelection)
        return;
    fSelection[0].resolve(segment);
    fSelection[1].resolve(segment);
}

// From here until selectionToPositions runs, fPosition holds source keys, not model positions. The
// pair carries the selection over a change of the mapping between the two; reading the selection
// in between would return keys.
void ADocModelBase::selectionToKeys()
{
    if (!fSelection)
        return;
    for (int i = 0; i < 2; ++i)
        fSelection[i].fPosition = positionToKey(fSelection[i].fPosition);
}

void ADocModelBase::selectionToPositions(const ARange& range)
{
    if (!fSelection)
        return;
    for (int i = 0; i < 2; ++i) {
        // A non-empty range clears key and index of both ends, wherever they lie, so that they are
        // resolved again; an empty range keeps them.
        if (range.start < range.end) {
            fSelection[i].fSegmentKey = -1;
            fSelection[i].fIndex = -1;
        }
        fSelection[i].fPosition = keyToPosition(fSelection[i].fPosition);
    }
}

ADocPosition ADocModelBase::getSelectionStart()
{
    // The parent's selection is converted down one level per call, so the result may lie outside
    // this model. With plain offsets, a parent selection at 40 gives -60 in a child based at 100,
    // which selectionIndexes treats as before the segment.
    if (fParent)
        return ADocPosition(fromParent(fParent->getSelectionStart().fPosition));
    return fSelection ? fSelection[0] : ADocPosition(0);
}

ADocPosition ADocModelBase::getSelectionEnd()
{
    if (fParent)
        return ADocPosition(fromParent(fParent->getSelectionEnd().fPosition));
    return fSelection ? fSelection[1] : ADocPosition(0);
}

ARange ADocModelBase::getSelectionRange()
{
    return ARange{getSelectionStart().fPosition, getSelectionEnd().fPosition};
}

void ADocModelBase::setSelection(const ADocPosition& start, const ADocPosition& end, intptr_t argument)
{
    // Only the positions are compared, not key or index; an equal pair ends here without a
    // notification.
    if (start.fPosition == getSelectionStart().fPosition && end.fPosition == getSelectionEnd().fPosition)
        return;
    // The request climbs until a model without a parent stores it. Each level notifies after its
    // parent has returned, so the outermost model's listeners hear of the change first, and those
    // of nested models already read the new selection.
    if (fParent) {
        fParent->setSelection(ADocPosition(toParent(start.fPosition)), ADocPosition(toParent(end.fPosition)),
                              argument);
    } else if (fSelection) {
        fSelection[0] = start;
        fSelection[1] = end;
        // Ends that arrive resolved keep their key and index; the others may cause a segment to be
        // parsed here.
        fSelection[0].resolveIn(this);
        fSelection[1].resolveIn(this);
    }
    notify(2, argument);
}

void ADocModelBase::setSelectionRange(const ARange& range, intptr_t argument)
{
    setSelection(ADocPosition(range.start), ADocPosition(range.end), argument);
}

// Converts a selection to indexes in one segment, with -1 for "before it" and length + 1 for
// "after it". For a segment at 10 to 20 with 10 characters, selection 5 to 12 gives -1 and 2, 15
// to 30 gives 5 and 11, 2 to 5 gives -1 twice, and 25 to 30 gives 11 twice. A key and index
// already resolved in this segment are used as they are.
void ADocModelBase::selectionIndexes(ARange& out, ASegment* segment, const ADocPosition& start,
                                     const ADocPosition& end)
{
    const int32_t key = segment->fStart;
    const int32_t ms = segment->fModelStart;
    const int32_t me = segment->fModelEnd;
    const int32_t len = segment->textLength();
    int32_t s;
    if (start.fPosition < ms) {
        s = -1;
    } else if (start.fSegmentKey == key && start.isResolved()) {
        s = start.fIndex;
    } else if (start.fPosition <= me - 1) {
        s = segment->indexOfModelOffset(start.fPosition);
    } else {
        out = ARange{len + 1, len + 1};
        return;
    }
    int32_t e;
    if (end.fSegmentKey == key && end.isResolved())
        e = end.fIndex;
    else if (ms <= end.fPosition && end.fPosition <= me - 1)
        e = segment->indexOfModelOffset(end.fPosition);
    else if (end.fPosition < ms)
        e = s == -1 ? -1 : len + 1;
    else
        e = len + 1;
    out = ARange{s, e};
}

void ADocModelBase::segmentSelection(ARange& out, ASegment* segment)
{
    selectionIndexes(out, segment, getSelectionStart(), getSelectionEnd());
}

// ----------------------------------------------------------------------- nesting

void ADocModelBase::addChild(ADocModelBase* child, const ARange& range)
{
    if (!child)
        return;
    // The records are kept sorted and free of overlaps, so the first one ending after the new
    // start is both the only candidate for replacement and the insertion point. With records 0 to
    // 10 and 20 to 30, a child at 12 to 18 goes between them, while one at 22 to 28 replaces the
    // second.
    auto it = std::find_if(fChildren.begin(), fChildren.end(),
                           [&](const AChildRecord& r) { return r.end > range.start; });
    const bool replaces = it != fChildren.end() && range.end > it->start;
    // Replaces the record it overlaps, which must be the only one; refused before the
    // child is touched, so that it never names a parent that has no record of it.
    if (replaces && it + 1 != fChildren.end() && (it + 1)->start < range.end)
        assertFailed("gmodel", 300);
    child->setParent(this, range.start);
    if (fAnnotations) {
        AAnnotationList* sub = fAnnotations->extract(range);
        child->setAnnotations(sub);
        ARefCounted::release(sub); // the sub-list's first reference was ours
    }
    const AChildRecord record{range.start, range.end, child};
    if (!replaces) {
        fChildren.insert(it, record);
        return;
    }
    // The replaced child may live on (a segment parsed again while the old one is still
    // held): it keeps its parent until it goes, and the parent keeps track of it.
    if (it->child != child)
        fReplacedChildren.push_back(it->child);
    *it = record;
}

void ADocModelBase::removeChild(ADocModelBase* child)
{
    // By identity: a replaced child sits at the same offsets as the record that replaced it.
    auto it = std::find_if(fChildren.begin(), fChildren.end(),
                           [&](const AChildRecord& r) { return r.child == child; });
    if (it != fChildren.end()) {
        fChildren.erase(it);
        return;
    }
    // Neither list changes the child's own parent pointer; the child must be in one of them as
    // long as it names this model as parent.
    auto replaced = std::find(fReplacedChildren.begin(), fReplacedChildren.end(), child);
    if (replaced == fReplacedChildren.end())
        assertFailed("gmodel", 316);
    fReplacedChildren.erase(replaced);
}

// The end of a record is exclusive, and replaced children are not found here.
ADocModelBase* ADocModelBase::childAt(int32_t key) const
{
    for (const AChildRecord& r : fChildren)
        if (r.start <= key && key <= r.end - 1)
            return r.child;
    return nullptr;
}

void ADocModelBase::setParent(ADocModelBase* parent, int32_t baseOffset)
{
    fParent = parent;
    fBaseOffset = baseOffset;
    // Keeps the rule that a model has its own selection exactly when it has no parent. Attaching
    // discards the old selection, detaching starts one at 0. The parent's record is not made here;
    // addChild does that.
    if (!parent && !fSelection) {
        fSelection = new ADocPosition[2];
    } else if (parent && fSelection) {
        delete[] fSelection;
        fSelection = nullptr;
    }
}

int32_t ADocModelBase::toParent(int32_t position)
{
    if (!fParent)
        return position;
    // The base offset is counted in source keys, hence the way through keys on both sides. With
    // base 100 and plain offsets, 5 becomes 105, and fromParent brings 105 back to 5.
    return fParent->keyToPosition(positionToKey(position) + fBaseOffset);
}

int32_t ADocModelBase::fromParent(int32_t position)
{
    if (!fParent)
        return position;
    return keyToPosition(fParent->positionToKey(position) - fBaseOffset);
}

ARange ADocModelBase::fragmentRangeAt(int32_t key)
{
    ASegmentRef segment(segmentAt(key, true));
    if (!segment.get())
        return ARange{0, 0};
    // A child covering the key answers for it, with the key made relative to its base; the outer
    // segment stays held meanwhile.
    if (ADocModelBase* child = childAt(key))
        return child->fragmentRangeAt(key - child->fBaseOffset);
    if (key < segment->fStart || key >= segment->fEnd)
        return ARange{0, 0};
    const int32_t i = segment->indexOfSourceOffset(key);
    int32_t start = i;
    int32_t end = i;
    for (AFragment* f = segment->fragment(); f; f = f->fNext) {
        if (f->fStart <= i && i < f->fEnd) {
            start = f->fStart;
            // The end moves over neighbouring fragments as long as each has bit 0x1. With flagged
            // fragments 4 to 7 and 7 to 9, then an unflagged one 9 to 12, index 5 gives 4 to 9.
            for (AFragment* g = f; g && (g->fFlags & 0x1); g = g->fNext)
                end = g->fEnd;
            break;
        }
    }
    // Both ends are in the outermost model's positions, also when a nested model gives the answer.
    return ARange{ADocPosition(segment.get(), start, true).fPosition,
                  ADocPosition(segment.get(), end, true).fPosition};
}

// ----------------------------------------------------------------------- navigation, text

ASegment* ADocModelBase::nextSegment(ASegment* segment)
{
    // The end key is the first one after the segment. At the end of the text the caching model
    // returns null, and likewise for previousSegment when the key falls to -1.
    return segmentAt(segment->end(), true);
}

ASegment* ADocModelBase::previousSegment(ASegment* segment)
{
    return segmentAt(segment->previousKey(), true);
}

AString ADocModelBase::getText(const ARange& range)
{
    AString out("");
    bool afterReturn = false;
    int32_t position = range.start < 0 ? 0 : range.start;
    while (position < range.end) {
        ASegmentRef segment(segmentAtPosition(position));
        // A segment that does not reach past the position would repeat the loop for ever, so it
        // ends the text just as a missing one does.
        if (!segment.get() || segment->fModelEnd <= position)
            break;
        const int32_t from = segment->indexOfModelOffset(position);
        const int32_t to =
            range.end >= segment->fModelEnd ? segment->textLength() : segment->indexOfModelOffset(range.end);
        for (AFragment* f = segment->fragment(); f; f = f->fNext) {
            const int32_t a = std::max(f->fStart, from);
            const int32_t b = std::min(f->fEnd, to);
            // A fragment without characters fails the a < b test below but may still show text, so
            // it is asked with an empty range. Counting it at its start but not at the range's end
            // keeps two adjoining ranges from both including it.
            if (f->fStart == f->fEnd && f->fStart >= from && f->fStart < to) {
                AString piece;
                f->text(piece, ARange{f->fStart, f->fStart});
                out += piece;
            } else if (a < b) {
                AString piece;
                f->text(piece, ARange{a, b});
                out += piece;
            }
        }
        // The line end that closes the segment is no fragment: it ends the paragraph, once
        // for a carriage return and line feed pair.
        const int32_t length = segment->textLength();
        const char last = length > 0 ? segment->fText.text()[length - 1] : 0;
        // When a carriage return closed the previous segment and this one is a lone line feed, the
        // pair has already been written. Segments "a\r" and "\n" together give a single line end.
        const bool pairEnd = length == 1 && last == '\n' && afterReturn;
        if ((last == '\n' || last == '\r') && range.end >= segment->fModelEnd && !pairEnd)
            out += "\r\n";
        afterReturn = last == '\r';
        position = segment->fModelEnd;
    }
    return out;
}

AString ADocModelBase::fragmentTextAt(int32_t key, uint16_t linkKind)
{
    ASegmentRef segment(segmentAt(key, true));
    if (!segment.get())
        return AString("");
    for (AFragment* f = segment->fragment(); f; f = f->fNext) {
        if (f->linkKind() == linkKind) {
            AString t;
            f->displayText(t);
            return t;
        }
    }
    return AString("");
}

AString ADocModelBase::segmentTextAt(int32_t key)
{
    ASegmentRef segment(segmentAt(key, true));
    if (!segment.get())
        return AString("");
    // Goes through getText, so the result is the shown text with its closing line end, not the raw
    // fText. A key anywhere in the segment gives all of it.
    return getText(ARange{segment->fModelStart, segment->fModelEnd});
}

// ----------------------------------------------------------------------- ADocModel

ADocModel::ADocModel(AParser* parser, AFragBuilder* fragmentParser, AHiliteSet* hilites)
    : ADocModelBase(parser, fragmentParser), fHiliteSet(hilites)
{
    // The model owns the hit set and deletes it in its destructor.
    listenTo(fHiliteSet);
}

ADocModel::ADocModel(const ADocModel& other) : ADocModelBase(other), AListener(), fIdleLimit(other.fIdleLimit)
{
    // Annotations are shared by reference, but the hit set is cloned because each model deletes
    // its own. Segments, idle ring and selected items are not copied; the new model parses afresh.
    fAnnotations = other.fAnnotations;
    ARefCounted::addRef(fAnnotations);
    fHiliteSet = other.fHiliteSet ? other.fHiliteSet->clone() : nullptr;
    listenTo(fHiliteSet);
}

ADocModel::~ADocModel()
{
    stopListening(fHiliteSet);
    stopListening(fAnnotations);
    ++fRefCount; // dropping segments must not come back here
    while (fIdleRing)
        dropSegment(fIdleRing);
    while (!fSegments.empty()) {
        ASegment* segment = fSegments.begin()->second;
        unregisterSegment(segment);
        // What is left after the ring is either held elsewhere or was made and never retained. The
        // first kind is only detached and lives on with its holder; the second has a count of 0
        // and no one else to release it.
        const bool fresh = segment->fRefCount == 0;
        segment->detachModel();
        if (fresh)
            ARefCounted::release(segment);
    }
    --fRefCount;
    delete fHiliteSet;
    ARefCounted::release(fAnnotations);
    fAnnotations = nullptr;
}

ADocModelBase* ADocModel::clone() const
{
    return new ADocModel(*this);
}

ASegment* ADocModel::registerSegment(ASegment* segment)
{
    if (!segment)
        return nullptr;
    // One segment per start key. The map holds no reference, so a segment must be unregistered
    // before it goes.
    if (fSegments.count(segment->fStart))
        assertFailed("gmodel", 480);
    fSegments[segment->fStart] = segment;
    fCovered.add(ARange{segment->fStart, segment->fEnd});
    return segment;
}

void ADocModel::unregisterSegment(ASegment* segment)
{
    auto it = fSegments.find(segment->fStart);
    if (it == fSegments.end() || it->second != segment)
        assertFailed("gmodel", 490);
    fSegments.erase(it);
    fCovered.remove(ARange{segment->fStart, segment->fEnd});
    // A neighbour whose range overlapped this one's keeps its keys covered.
    auto next = fSegments.lower_bound(segment->fStart);
    // Removing the range also uncovers keys that neighbours share. With segments 0 to 12 and 10 to
    // 20, removing the second would leave 10 and 11 uncovered; adding 0 to 12 again restores them.
    // The loop below does the same for followers that start before the removed end.
    if (next != fSegments.begin()) {
        auto before = std::prev(next);
        if (before->second->fEnd > segment->fStart)
            fCovered.add(ARange{before->second->fStart, before->second->fEnd});
    }
    for (; next != fSegments.end() && next->first < segment->fEnd; ++next)
        fCovered.add(ARange{next->second->fStart, next->second->fEnd});
}

ASegment* ADocModel::segmentAt(int32_t key, bool containing)
{
    if (!fParser)
        assertFailed("gmodel", 505);
    if (key < 0 || key >= sourceLength())
        return nullptr;
    // A segment starting exactly at the key is returned whether or not a containing one was asked
    // for.
    auto exact = fSegments.find(key);
    if (exact != fSegments.end())
        return exact->second;
    // The covered ranges rule out a gap before the segments are searched.
    if (containing && fCovered.findRangeAt(key) < fCovered.count() &&
        fCovered[fCovered.findRangeAt(key)].start <= key) {
        auto after = fSegments.upper_bound(key);
        if (after != fSegments.begin()) {
            ASegment* s = std::prev(after)->second;
            if (s->fStart <= key && key < s->fEnd)
                return s;
        }
        // Segments may overlap, so the nearest start need not be the one containing the key. With
        // 0 to 30 and 10 to 15, key 20 fails on the second and is found in the first by this scan.
        for (auto& [start, s] : fSegments) {
            if (start > key)
                break;
            if (s->fStart <= key && key < s->fEnd)
                return s;
        }
    }
    ASegment* segment = fParser->parse(this, key, containing ? 1 : 0);
    if (!segment)
        return nullptr;
    // A parser that backed up to a key already known hands back a twin: keep the first.
    auto twin = fSegments.find(segment->fStart);
    if (twin != fSegments.end()) {
        segment->detachModel();
        ARefCounted::release(segment);
        return twin->second;
    }
    return registerSegment(segment);
}

void ADocModel::segmentAcquired(ASegment* segment)
{
    if (!segment->isIdle())
        return;
    // The ring head must not point at a segment that leaves. A segment linked to itself is the
    // last one, and the ring becomes empty.
    if (fIdleRing == segment)
        fIdleRing = segment->fIdlePrev == segment ? nullptr : segment->fIdlePrev;
    segment->leaveRing();
    --fIdleCount;
    // Gives back the reference the ring took in segmentReleased, once the links are undone.
    ARefCounted::release(segment);
}

void ADocModel::segmentReleased(ASegment* segment)
{
    // The head is the segment released last. One already in the ring only moves to the head,
    // without a second reference or count, so fIdleCount stays equal to the references the ring
    // holds.
    if (fIdleRing != segment) {
        if (segment->isIdle()) {
            segment->leaveRing();
        } else {
            ARefCounted::addRef(segment);
            ++fIdleCount;
        }
        segment->joinRing(fIdleRing);
        fIdleRing = segment;
    }
    // A limit of 0 or less means no limit. With 100, the 101st idle segment pushes out the oldest,
    // which is the head's next neighbour because the ring is closed.
    if (fIdleLimit > 0 && fIdleCount > fIdleLimit) {
        ASegment* oldest = fIdleRing->fIdleNext;
        if (oldest != segment) {
            oldest->detachModel();
            forgetSegment(oldest);
            oldest->leaveRing();
            --fIdleCount;
            ARefCounted::release(oldest);
        }
    }
}

// Takes a segment out of the model in one of three states: idle, where the ring's reference is
// given back; never retained, where it is released here; or held by someone, where it is only
// detached and left to its holder.
void ADocModel::dropSegment(ASegment* segment)
{
    if (segment->isIdle()) {
        // Detached while still idle: the ring's reference is no model reference.
        unregisterSegment(segment);
        segment->detachModel();
        if (fIdleRing == segment)
            fIdleRing = segment->fIdlePrev == segment ? nullptr : segment->fIdlePrev;
        segment->leaveRing();
        --fIdleCount;
        ARefCounted::release(segment);
    } else if (segment->fRefCount == 0) {
        unregisterSegment(segment);
        segment->detachModel();
        ARefCounted::release(segment);
    } else {
        unregisterSegment(segment);
        segment->detachModel();
    }
}

void ADocModel::invalidate(const ARange& range, bool relocate)
{
    // An empty range changes nothing and does not raise the content count.
    if (range.end <= range.start)
        return;
    noteContentChange();
    AModelHold hold(this);
    if (AHiliteSet* set = hiliteSet()) {
        // The hit set belongs to the outermost model and uses its offsets, so the range is shifted
        // by each base on the way up: 5 to 10 in a child based at 100 becomes 105 to 110.
        ARange top = range;
        for (ADocModelBase* m = this; m->parentModel(); m = m->parentModel()) {
            top.start += m->baseOffset();
            top.end += m->baseOffset();
        }
        set->forgetRange(top);
    }
    // Sorted into lists first, because dropSegment erases from fSegments and would upset the
    // iteration.
    std::vector<ASegment*> dropped;
    std::vector<ASegment*> kept;
    for (auto& [start, s] : fSegments) {
        // Half-open on both sides: a segment at 10 to 20 survives a change of 20 to 25.
        if (s->fStart < range.end && range.start < s->fEnd)
            dropped.push_back(s);
        else
            kept.push_back(s);
    }
    for (ASegment* s : dropped)
        dropSegment(s);
    if (relocate)
        for (ASegment* s : kept)
            s->mapRange();
}

bool ADocModel::isItemSelected(int32_t key) const
{
    // The range found may begin after the key: with 5 to 8 selected, key 3 finds that range but is
    // not in it, hence the test of its start.
    const int32_t i = fSelectedItems.findRangeAt(key);
    return i < fSelectedItems.count() && fSelectedItems[i].start <= key;
}

void ADocModel::setItemsSelected(const ARange& range, bool on, intptr_t argument)
{
    if (range.start < 0)
        return;
    AModelHold hold(this);
    const int32_t length = sourceLength();
    ARange clipped{range.start <= 0 ? 0 : range.start, range.end > length ? length : range.end};
    // A row not made yet shows the change when it is made: it counts all the same.
    if (clipped.start < clipped.end)
        noteContentChange();
    // Code 6 goes out only when a segment already made starts within the range; rows not made yet
    // have nothing to lay out again.
    if (fCovered.count() > 0) {
        const int32_t from = std::max(clipped.start, fCovered[0].start);
        const int32_t to = std::min(clipped.end, fCovered[fCovered.count() - 1].end);
        auto it = fSegments.lower_bound(from);
        if (it != fSegments.end() && it->first < to) {
            ASegment* s = it->second;
            setFlagBits(s->fFlags, ASegment::kSelectedItem, on ? 1 : 0);
            changed(range, argument, 6);
        }
    }
    if (on)
        fSelectedItems.add(clipped);
    else
        fSelectedItems.remove(clipped);
    // Sent whether or not a row was made, once fSelectedItems holds the new state. It is the same
    // code that setSelection uses.
    notify(2, argument);
}

ARange ADocModel::selectedItemAt(int32_t index) const
{
    // The index counts ranges, not rows: rows 3 to 5 selected in one call are the single entry 3
    // to 6.
    if (index < 0 || index >= fSelectedItems.count())
        assertFailed("gmodel", 640);
    return fSelectedItems[index];
}

void ADocModel::setItemSelected(int32_t key, bool on, intptr_t argument)
{
    // No notification when the row already has the wanted state.
    if (isItemSelected(key) == on)
        return;
    setItemsSelected(ARange{key, key + 1}, on, argument);
}

void ADocModel::updateRange(int32_t start, int32_t end, int16_t flag)
{
    invalidate(ARange{start, end}, flag != 0);
}

int32_t ADocModel::firstSelectedItem() const
{
    return fSelectedItems.count() > 0 ? fSelectedItems[0].start : -1;
}

AHiliteSet* ADocModel::hiliteSet()
{
    // A nested model uses the outermost model's set even if it has one of its own, so hits and
    // scan marks of the whole text collect in one place.
    if (fParent)
        return fParent->hiliteSet();
    return fHiliteSet;
}

void ADocModel::setHiliteSet(AHiliteSet* set)
{
    // Setting the same set again must stop here, or it would be deleted and then kept. The model
    // takes ownership of the new one.
    if (set == fHiliteSet)
        return;
    stopListening(fHiliteSet);
    delete fHiliteSet;
    fHiliteSet = set;
    listenTo(fHiliteSet);
    notifyAll(201, 0);
}

void ADocModel::markHit(ASegment* segment, int32_t index)
{
    if (AHiliteSet* set = hiliteSet())
        set->addHit(segment, index);
}

void ADocModel::markScanned(ASegment* segment)
{
    if (AHiliteSet* set = hiliteSet())
        set->markScanned(segment);
}

void ADocModel::setAnnotations(AAnnotationList* list)
{
    if (list == fAnnotations)
        return;
    stopListening(fAnnotations);
    ARefCounted::release(fAnnotations);
    fAnnotations = list;
    ARefCounted::addRef(fAnnotations);
    listenTo(fAnnotations);
    notifyAll(201, 0);
}

void ADocModel::update(ANotifier*, int32_t code, intptr_t argument)
{
    // A change in the hit set or the annotations can affect any segment, so the whole text is made
    // again and the code passed on unchanged.
    notifyAll(code, argument);
}

void ADocModel::flushCache()
{
    // Drops idle segments only; those still held stay registered. Each drop moves the ring head,
    // which ends the loop.
    while (fIdleRing)
        dropSegment(fIdleRing);
}

void ADocModel::notifyAll(int32_t code, intptr_t argument)
{
    AModelHold hold(this);
    // No relocation, since the range spans the whole source and leaves no segment in it to place
    // again. For an empty text nothing is invalidated, but the notification is still sent.
    invalidate(ARange{0, sourceLength()}, false);
    notify(code, argument);
}
