#include "framework/commands/fcmdutil.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fdisplay.h"

namespace {

const char kFcmdutilUnit[] = "fcmdutil";

int32_t keyOf(const AComponent* c)
{
    return c->mapKey();
}
int32_t keyOf(const AActionBinding* b)
{
    return b->mapKey();
}

// Counts and records kept in maps as contents.
intptr_t number(void* contents)
{
    return reinterpret_cast<intptr_t>(contents);
}
void* asContents(intptr_t n)
{
    return reinterpret_cast<void*>(n);
}

ATimerRecord* recordAt(const ALongMap& map, Pix p)
{
    return static_cast<ATimerRecord*>(map.contents(p));
}

const uint32_t kNone = 0xFFFFFFFFu;

} // namespace

// ---------------------------------------------------------------------------
// ALongSetMap

ALongSetMap::ALongSetMap() : ALongMap(nullptr) {}

ALongSetMap::~ALongSetMap()
{
    deleteAll();
}

ALongMap* ALongSetMap::setOf(int32_t key)
{
    Pix p = seek(key);
    return p ? static_cast<ALongMap*>(contents(p)) : nullptr;
}

bool ALongSetMap::add(int32_t key, int32_t member)
{
    bool isNew = false;
    ALongMap* set;
    if (Pix p = seek(key)) {
        set = static_cast<ALongMap*>(contents(p));
        fwCheck(set != nullptr, kFcmdutilUnit, 60);
    } else {
        set = checkAlloc(new ALongMap(nullptr), kFcmdutilUnit, 63);
        (*this)[key] = set;
        isNew = true;
    }
    (*set)[member] = nullptr;
    return isNew;
}

bool ALongSetMap::remove(int32_t key, int32_t member)
{
    ALongMap* set = setOf(key);
    fwCheck(set != nullptr && set->seek(member) != 0, kFcmdutilUnit, 77);
    set->remove(member);
    if (set->count() != 0)
        return false;
    ALongMap::remove(key);
    delete set;
    return true;
}

void ALongSetMap::removeKey(int32_t key)
{
    ALongMap* set = setOf(key);
    fwCheck(set != nullptr, kFcmdutilUnit, 91);
    ALongMap::remove(key);
    delete set;
}

ALongMap* ALongSetMap::takeSet(int32_t key)
{
    ALongMap* set = setOf(key);
    if (seek(key))
        ALongMap::remove(key);
    return set;
}

void ALongSetMap::deleteAll()
{
    for (Pix p = first(); p; next(p)) {
        ALongMap* set = static_cast<ALongMap*>(contents(p));
        contentsRef(p) = nullptr;
        delete set;
    }
    ALongMap::clear();
}

// ---------------------------------------------------------------------------
// AChangeList

AChangeList::AChangeList()
{
    fBuckets[0] = checkAlloc(new AComponentList, kFcmdutilUnit, 130);
    fBuckets[1] = checkAlloc(new AComponentList, kFcmdutilUnit, 131);
}

AChangeList::~AChangeList()
{
    clear();
    delete fBuckets[0];
    delete fBuckets[1];
}

void AChangeList::post(AComponent* component, int32_t code)
{
    if (fPending.add(keyOf(component), code)) {
        fOrder.append(component);
        component->setChangePendingFlag(true);
    }
}

void AChangeList::cancel(AComponent* component, int32_t code)
{
    ALongMap* set = fPending.setOf(keyOf(component));
    if (!set)
        return;
    if (code == 0) {
        forget(component);
        return;
    }
    if (set->seek(code) && fPending.remove(keyOf(component), code))
        forget(component);
}

void AChangeList::forget(AComponent* component)
{
    fOrder.remove(component);
    fBuckets[0]->remove(component);
    fBuckets[1]->remove(component);
    if (fPending.setOf(keyOf(component)))
        fPending.removeKey(keyOf(component));
    if (fProcessing.setOf(keyOf(component)))
        fProcessing.removeKey(keyOf(component));
    component->setChangePendingFlag(false);
}

void AChangeList::clear()
{
    fOrder.removeAll();
    fBuckets[0]->removeAll();
    fBuckets[1]->removeAll();
    fPending.deleteAll();
    fProcessing.deleteAll();
}

void AChangeList::process()
{
    while (fOrder.count() > 0) {
        AComponent* component = static_cast<AComponent*>(fOrder.removeFirst());
        fwCheck(component != nullptr, kFcmdutilUnit, 181);
        ALongMap* set = fPending.takeSet(keyOf(component));
        fwCheck(set != nullptr, kFcmdutilUnit, 183);
        // A batch run from inside a change (a window shown while handling one) finds the
        // component still waiting in the outer batch: it gets the new codes with the old.
        if (ALongMap* waiting = fProcessing.setOf(keyOf(component))) {
            for (Pix p = set->first(); p; set->next(p))
                (*waiting)[set->key(p)] = nullptr;
            delete set;
            continue;
        }
        fProcessing.putSet(keyOf(component), set);
        fBuckets[(component->getFlags() & AComponent::kTargetChain) ? 1 : 0]->append(component);
    }
    for (AComponentList* bucket : fBuckets) {
        while (bucket->count() > 0) {
            AComponent* component = static_cast<AComponent*>(bucket->removeFirst());
            fwCheck(component != nullptr, kFcmdutilUnit, 191);
            std::unique_ptr<ALongMap> set(fProcessing.takeSet(keyOf(component)));
            if (!fPending.setOf(keyOf(component)))
                component->setChangePendingFlag(false);
            if (set)
                component->changed(*set);
        }
    }
}

// ---------------------------------------------------------------------------
// ACommandQueue

namespace {
// The forgotten mark of the command being performed at the innermost process.
int16_t* gCurrentForgottenMark = nullptr;
} // namespace

ACommandQueue::ACommandQueue(AComponent* owner, uint16_t historyLimit)
    : fOwner(owner), fReferences(nullptr), fDone(this, historyLimit), fUndone(this, historyLimit)
{
}

ACommandQueue::~ACommandQueue()
{
    clear();
}

void ACommandQueue::destroyCommand(ACommand* command)
{
    deleteObject(command);
}

void ACommandQueue::retain(AComponent* target)
{
    if (!target)
        return;
    void*& count = fReferences[keyOf(target)];
    count = asContents(number(count) + 1);
    if (number(count) == 1)
        target->setCommandReferencedFlag(true);
}

void ACommandQueue::releaseTarget(AComponent* target)
{
    if (!target)
        return;
    void*& count = fReferences[keyOf(target)];
    count = asContents(number(count) - 1);
    if (number(count) == 0)
        target->setCommandReferencedFlag(false);
}

int16_t ACommandQueue::release(ACommand* command)
{
    fwCheck(command != nullptr, kFcmdutilUnit, 249);
    releaseTarget(command->fTarget);
    return command->finish();
}

void ACommandQueue::post(ACommand* command)
{
    retain(command->fTarget);
    (fProcessing ? fDeferred : fQueue).append(command);
}

void ACommandQueue::process()
{
    ACommand* outerCurrent = fCurrent;
    int16_t* outerMark = gCurrentForgottenMark;
    fProcessing = 1;
    // The command being performed: one whose work fails is still released, not lost.
    ACommand* taken = nullptr;
    int16_t forgotten = 0;
    try {
        while (fQueue.count() > 0) {
            ACommand* command = static_cast<ACommand*>(fQueue.removeFirst());
            fwCheck(command != nullptr, kFcmdutilUnit, 272);
            taken = command;
            forgotten = 0;
            fCurrent = command;
            gCurrentForgottenMark = &forgotten;
            command->perform();
            fCurrent = nullptr;
            gCurrentForgottenMark = nullptr;
            taken = nullptr;
            if (forgotten)
                destroyCommand(command);
            else if (command->fUndoable)
                recordDone(command);
            else if (release(command))
                destroyCommand(command);
        }
    } catch (...) {
        if (taken) {
            fCurrent = nullptr;
            gCurrentForgottenMark = nullptr;
            if (forgotten || release(taken))
                destroyCommand(taken);
        }
        endProcessing();
        fCurrent = outerCurrent;
        gCurrentForgottenMark = outerMark;
        throw;
    }
    // A run inside a command (a modal loop) ends the outer run's processing too: what was
    // deferred, and what is posted from now on, is performed before the outer run returns.
    endProcessing();
    fCurrent = outerCurrent;
    gCurrentForgottenMark = outerMark;
}

void ACommandQueue::endProcessing()
{
    while (fDeferred.count() > 0)
        fQueue.append(fDeferred.removeFirst());
    fProcessing = 0;
    fCurrent = nullptr;
}

void ACommandQueue::forget(AComponent* target)
{
    if (fCurrent && fCurrent->fTarget == target && gCurrentForgottenMark && !*gCurrentForgottenMark) {
        release(fCurrent);
        *gCurrentForgottenMark = 1;
    }
    fUndone.removeTarget(target, true);
    fDone.removeTarget(target, true);
    for (AList* list : {&fQueue, &fDeferred}) {
        AListIterator it(*list);
        for (void* p = it.first(); it.isValid(); p = it.next()) {
            ACommand* command = static_cast<ACommand*>(p);
            if (command && command->fTarget == target) {
                it.removeCurrent();
                if (release(command))
                    destroyCommand(command);
            }
        }
    }
}

void ACommandQueue::clear()
{
    fReferences.clear();
    fUndone.clearAll(false);
    fDone.clearAll(false);
    for (AList* list : {&fQueue, &fDeferred}) {
        while (list->count() > 0)
            destroyCommand(static_cast<ACommand*>(list->removeFirst()));
    }
}

void ACommandQueue::recordDone(ACommand* command)
{
    fUndone.trim(0);
    fDone.trim(static_cast<int16_t>(fDone.limit() - 1));
    fDone.append(command);
    if (fOwner)
        fOwner->postChange(kHistoryChanged);
}

bool ACommandQueue::moveNewest(ACommandHistory& from, ACommandHistory& to, bool redo)
{
    ACommand* command = from.newest();
    if (!command)
        return false;
    if (redo)
        command->redoIt();
    else
        command->undoIt();
    from.removeLast();
    to.trim(static_cast<int16_t>(to.limit() - 1));
    to.append(command);
    if (fOwner)
        fOwner->postChange(kHistoryChanged);
    return true;
}

// The undone list holds what can be redone; a new done command drops it.
bool ACommandQueue::undo()
{
    return moveNewest(fDone, fUndone, false);
}

bool ACommandQueue::redo()
{
    return moveNewest(fUndone, fDone, true);
}

// ---------------------------------------------------------------------------
// ACommandHistory

ACommandHistory::~ACommandHistory()
{
    clearAll(false);
}

ACommand* ACommandHistory::newest()
{
    AListIterator it(*this);
    return static_cast<ACommand*>(it.last());
}

int16_t ACommandHistory::countOnTargetPath()
{
    int16_t n = 0;
    AListIterator it(*this);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        auto* command = static_cast<ACommand*>(p);
        fwCheck(command != nullptr, kFcmdutilUnit, 160);
        if (command->fTarget && (command->fTarget->getFlags() & AComponent::kTargetChain))
            ++n;
    }
    return n;
}

void ACommandHistory::append(ACommand* command)
{
    fwCheck(static_cast<uint16_t>(countOnTargetPath()) < fLimit, kFcmdutilUnit, 170);
    AList::append(command);
}

void ACommandHistory::trim(int16_t n)
{
    auto c = static_cast<uint16_t>(countOnTargetPath());
    AListIterator it(*this);
    for (void* p = it.first(); it.isValid() && c > static_cast<uint16_t>(n); p = it.next()) {
        auto* command = static_cast<ACommand*>(p);
        fwCheck(command != nullptr, kFcmdutilUnit, 180);
        if (!command->fTarget || !(command->fTarget->getFlags() & AComponent::kTargetChain))
            continue;
        it.removeCurrent();
        if (fQueue->release(command))
            ACommandQueue::destroyCommand(command);
        --c;
    }
}

void ACommandHistory::removeWhere(AComponent* target, bool all, bool releaseFirst)
{
    AListIterator it(*this);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        auto* command = static_cast<ACommand*>(p);
        fwCheck(command != nullptr, kFcmdutilUnit, 190);
        if (!all && command->fTarget != target)
            continue;
        it.removeCurrent();
        // A command its creator keeps (not freed when done) is left alive.
        if (!releaseFirst || fQueue->release(command))
            ACommandQueue::destroyCommand(command);
    }
}

void ACommandHistory::clearAll(bool releaseFirst)
{
    removeWhere(nullptr, true, releaseFirst);
}

void ACommandHistory::removeTarget(AComponent* target, bool releaseFirst)
{
    removeWhere(target, false, releaseFirst);
}

// ---------------------------------------------------------------------------
// Timers. Times are 32-bit ticks; differences are taken modulo 2^32 so that a
// timer keeps working when the tick count wraps.

bool ATimerRecord::isDue(uint32_t now) const
{
    return target && now - start >= delay;
}

uint32_t ATimerRecord::remaining(uint32_t now) const
{
    uint32_t elapsed = now - start;
    return elapsed < delay ? delay - elapsed : 0;
}

int32_t ATimerRecord::fire(uint32_t now)
{
    if (!isDue(now))
        return 0;
    start = now;
    return target->timerFired(id, now);
}

ATimerTable::ATimerTable(uint32_t now) : fActive(nullptr), fPending(nullptr), fRemoved(nullptr), fBase(now) {}

ATimerTable::~ATimerTable()
{
    clearAll();
}

uint32_t ATimerTable::timeToNext(uint32_t now) const
{
    if (fNext == kNone)
        return kNone;
    uint32_t due = fBase + fNext;
    uint32_t ahead = due - now;
    return static_cast<int32_t>(ahead) > 0 ? ahead : 0;
}

int16_t ATimerTable::newId()
{
    if (fFreeIds.count() > 0)
        return static_cast<int16_t>(number(fFreeIds.removeFirst()));
    if (++fLastId == 0)
        ++fLastId;
    return static_cast<int16_t>(fLastId);
}

int16_t ATimerTable::add(AComponent* target, uint32_t delay, uint32_t now)
{
    int16_t id = newId();
    ATimerRecord* record = checkAlloc(new ATimerRecord{target, id, delay, now}, kFcmdutilUnit, 370);
    if (fByTarget.add(keyOf(target), id))
        target->setHasTimersFlag(true);
    (fDispatching ? fPending : fActive)[id] = record;
    fNext = now + std::min(record->remaining(now), timeToNext(now)) - fBase;
    return id;
}

ATimerRecord* ATimerTable::find(AComponent* target, int16_t id)
{
    ATimerRecord* record = nullptr;
    if (fDispatching) {
        if (Pix p = fPending.seek(id))
            record = recordAt(fPending, p);
    }
    if (!record) {
        if (Pix p = fActive.seek(id))
            record = recordAt(fActive, p);
    }
    fwCheck(record != nullptr && record->target == target, kFcmdutilUnit, 392);
    return record;
}

void ATimerTable::reset(AComponent* target, int16_t id, uint32_t delay, uint32_t now)
{
    ATimerRecord* record = find(target, id);
    // As with a timer set again under its id, the new period counts from now.
    record->delay = delay;
    record->start = now;
    fNext = now + std::min(record->remaining(now), timeToNext(now)) - fBase;
}

void ATimerTable::removeRecord(ATimerRecord* record)
{
    AComponent* target = record->target;
    int16_t id = record->id;
    if (fDispatching) {
        if (fRemoved.seek(id))
            return;
        record->target = nullptr;
        fRemoved[id] = nullptr;
    } else {
        dispose(id);
    }
    if (fByTarget.remove(keyOf(target), id))
        target->setHasTimersFlag(false);
}

void ATimerTable::dispose(int16_t id)
{
    ATimerRecord* record = nullptr;
    if (fDispatching) {
        if (Pix p = fPending.seek(id)) {
            record = recordAt(fPending, p);
            fPending.remove(id);
        }
    }
    if (!record) {
        Pix p = fActive.seek(id);
        fwCheck(p != 0, kFcmdutilUnit, 437);
        record = recordAt(fActive, p);
        fActive.remove(id);
    }
    fFreeIds.append(asContents(id));
    delete record;
}

uint32_t ATimerTable::nextDue(uint32_t now)
{
    uint32_t best = kNone;
    for (Pix p = fActive.first(); p; fActive.next(p)) {
        ATimerRecord* record = recordAt(fActive, p);
        if (record->target)
            best = std::min(best, record->remaining(now));
    }
    return best;
}

void ATimerTable::kill(AComponent* target, int16_t id, uint32_t now)
{
    ATimerRecord* record = find(target, id);
    uint32_t rem = record->remaining(now);
    removeRecord(record);
    if (rem >= timeToNext(now)) {
        uint32_t n = nextDue(now);
        fNext = n == kNone ? kNone : now + n - fBase;
    }
}

void ATimerTable::killAll(AComponent* target, uint32_t now)
{
    while (ALongMap* set = fByTarget.setOf(keyOf(target))) {
        fwCheck(set->count() > 0, kFcmdutilUnit, 472);
        kill(target, static_cast<int16_t>(set->key(set->first())), now);
    }
}

void ATimerTable::removeTarget(AComponent* target, uint32_t now)
{
    if (fByTarget.setOf(keyOf(target)))
        killAll(target, now);
    fwCheck(fByTarget.setOf(keyOf(target)) == nullptr, kFcmdutilUnit, 482);
}

uint32_t ATimerTable::dispatch(uint32_t now)
{
    uint32_t wait = timeToNext(now);
    if (wait != 0)
        return wait;
    fBase = now;
    fNext = kNone;
    fDispatching = 1;
    try {
        for (Pix p = fActive.first(); p; fActive.next(p)) {
            ATimerRecord* record = recordAt(fActive, p);
            if (record->fire(now))
                removeRecord(record);
            else if (record->target)
                fNext = std::min(fNext, record->remaining(now));
        }
    } catch (...) {
        endDispatch();
        throw;
    }
    endDispatch();
    return fNext;
}

void ATimerTable::endDispatch()
{
    if (!fDispatching)
        return;
    for (Pix p = fRemoved.first(); p; fRemoved.next(p))
        dispose(static_cast<int16_t>(fRemoved.key(p)));
    fRemoved.clear();
    for (Pix p = fPending.first(); p; fPending.next(p)) {
        ATimerRecord* record = recordAt(fPending, p);
        fwCheck(record != nullptr && record->target != nullptr, kFcmdutilUnit, 531);
        fActive[fPending.key(p)] = record;
    }
    fPending.clear();
    fDispatching = 0;
}

void ATimerTable::clearAll()
{
    fwCheck(!fDispatching, kFcmdutilUnit, 540);
    for (ALongMap* map : {&fActive, &fPending}) {
        for (Pix p = map->first(); p; map->next(p))
            delete recordAt(*map, p);
        map->clear();
    }
    fByTarget.deleteAll();
    fRemoved.clear();
    fFreeIds.removeAll();
}

// ---------------------------------------------------------------------------
// Action bindings

AActionBinding::AActionBinding(AComponent* component, int16_t code, int32_t flags, int16_t first)
    : fCode(code), fComponent(component), fFlags(flags), fFirst(first)
{
}

AActionBinding::~AActionBinding() = default;

ARangeBinding::ARangeBinding(AComponent* component, int16_t code, int32_t flags, int16_t first, int16_t last)
    : AActionBinding(component, code, flags, first)
{
    if (last == -1) {
        fUnresolved = 1;
    } else {
        fUnresolved = 0;
        fRangeFirst = first;
        fRangeCount = static_cast<int16_t>(last - first + 1);
    }
}

void AActionBinding::resolveRange(AActionTable* table)
{
    if (fRangeCount != 0)
        return;
    AActionBinding* lender = table->findActiveBinding(fFirst);
    fwCheck(lender != nullptr, kFcmdutilUnit, 590);
    fRangeFirst = lender->fRangeFirst;
    fRangeCount = lender->fRangeCount;
}

ACommand* AActionBinding::invoke(AActionTable* table, int16_t command, int32_t a, int32_t b)
{
    fwCheck(fActive && fComponent, kFcmdutilUnit, 598);
    if (ADisplayComponent* display = objectCast<ADisplayComponent>(fComponent)) {
        if (!(display->getDisplayFlags() & ADisplayComponent::kVisible))
            return gNoChangeCommand;
    }
    resolveRange(table);
    AActionEvent event(table, fFlags, fRangeFirst, static_cast<int16_t>(command - fRangeFirst),
                       table->getItemState(command), a, b);
    return fComponent->dispatchMenuCommand(fCode, &event);
}

void ARangeBinding::updateStatus(AActionTable* table, ALongMap*)
{
    fwCheck(fActive && fComponent, kFcmdutilUnit, 611);
    resolveRange(table);
    int32_t first = fRangeFirst, end = fRangeFirst + fRangeCount;
    if (fFlags & 0x4) {
        AActionEvent event(table, fFlags, fRangeFirst, -1, 0, 0, 0);
        int16_t answer = fComponent->dispatchCommandStatus(fCode, &event);
        fwCheck(answer != 0, kFcmdutilUnit, 617);
        int32_t selected = event.fFirst + event.fIndex;
        if (event.fIndex != -1)
            fwCheck(selected >= first && selected < end, kFcmdutilUnit, 620);
        for (int32_t c = first; c < end; ++c) {
            if (answer & 1)
                table->enableItem(static_cast<int16_t>(c));
            else
                table->disableItem(static_cast<int16_t>(c));
        }
        for (int32_t c = first; c < end; ++c)
            table->checkItem(static_cast<int16_t>(c), c == selected);
    } else {
        for (int32_t c = first; c < end; ++c) {
            int16_t command = static_cast<int16_t>(c);
            AActionEvent event(table, fFlags, fRangeFirst, static_cast<int16_t>(c - first),
                               table->getItemState(command), 0, 0);
            int16_t answer = fComponent->dispatchCommandStatus(fCode, &event);
            fwCheck(answer != 0, kFcmdutilUnit, 636);
            table->setItemState(command, answer);
        }
    }
    fStale = 0;
}

void ARangeBinding::disableCommands(AActionTable* table)
{
    resolveRange(table);
    for (int32_t c = fRangeFirst; c < fRangeFirst + fRangeCount; ++c)
        table->setItemState(static_cast<int16_t>(c), 2);
    fStale = 1;
}

AActionIndex::~AActionIndex()
{
    fwCheck(count() == 0, kFcmdutilUnit, 652);
}

void AActionIndex::add(int16_t command, AActionBinding* binding)
{
    ALongSetMap::add(command, keyOf(binding));
    fByComponent.emplace(command, binding->fComponent, keyOf(binding));
}

void AActionIndex::remove(int16_t command, AActionBinding* binding)
{
    fwCheck(setOf(command) != nullptr, kFcmdutilUnit, 659);
    ALongSetMap::remove(command, keyOf(binding));
    fByComponent.erase({command, binding->fComponent, keyOf(binding)});
}

template <class Predicate>
AActionBinding* AActionIndex::firstWhere(int16_t command, int32_t absentLine, int32_t nullLine,
                                         Predicate matches)
{
    ALongMap* set = setOf(command);
    if (!set) {
        fwCheck(!requirePresent(), kFcmdutilUnit, absentLine);
        return nullptr;
    }
    for (Pix p = set->first(); p; set->next(p)) {
        AActionBinding* binding = AActionBinding::fromMapKey(set->key(p));
        fwCheck(binding != nullptr, kFcmdutilUnit, nullLine);
        if (matches(binding))
            return binding;
    }
    return nullptr;
}

AActionBinding* AActionIndex::findByComponent(int16_t command, AComponent* component)
{
    if (!setOf(command)) {
        fwCheck(!requirePresent(), kFcmdutilUnit, 667);
        return nullptr;
    }
    // The first of the component's bindings in key order, as a walk of the command's set
    // would meet it.
    const auto found = fByComponent.lower_bound({command, component, INT32_MIN});
    if (found == fByComponent.end() || std::get<0>(*found) != command || std::get<1>(*found) != component)
        return nullptr;
    AActionBinding* binding = AActionBinding::fromMapKey(std::get<2>(*found));
    fwCheck(binding != nullptr, kFcmdutilUnit, 672);
    return binding;
}

AActionBinding* AActionIndex::findActive(int16_t command)
{
    return firstWhere(command, 683, 688, [](AActionBinding* b) { return b->fActive != 0; });
}

ACommandRangeList::~ACommandRangeList()
{
    deleteAll();
}

bool ACommandRangeList::findRange(int16_t command, int16_t& base)
{
    AListIterator it(*this);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        Item* item = static_cast<Item*>(p);
        fwCheck(item != nullptr, kFcmdutilUnit, 702);
        if (item->first <= static_cast<uint16_t>(command) &&
            static_cast<uint16_t>(command) < item->first + item->count) {
            base = static_cast<int16_t>(item->base);
            return true;
        }
    }
    return false;
}

void ACommandRangeList::deleteAll()
{
    while (count() > 0)
        delete static_cast<Item*>(removeLast());
}
