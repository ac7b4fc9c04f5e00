// The registries that the application object keeps for its components: the keyed
// set map they are built on, the change list, the command queue, the timer table,
// and the action bindings with their indexes.
#pragma once

#include <cstdint>
#include <set>
#include <tuple>

#include "base/containers/clist.h"
#include "base/containers/clongdic.h"
#include "framework/components/fcompo.h"

class ACommand;
class AActionTable;
class AActionEvent;

// For each key, an owned set of members (an ALongMap whose keys are the members).
class ALongSetMap : public ALongMap
{
public:
    ALongSetMap();
    ~ALongSetMap() override;

    // True when the key was new.
    bool add(int32_t key, int32_t member);
    // True when this emptied the key's set (the key is then gone).
    bool remove(int32_t key, int32_t member);
    void removeKey(int32_t key);
    void deleteAll();
    // The set of a present key, or null.
    ALongMap* setOf(int32_t key);
    // Drops the key without deleting its set (the caller takes the set over).
    ALongMap* takeSet(int32_t key);
    // Stores a set taken from another map under the key.
    void putSet(int32_t key, ALongMap* set) { (*this)[key] = set; }

    using ALongMap::remove;
};

// Pending change codes per component, delivered once per component and batch.
class AChangeList
{
public:
    AChangeList();
    virtual ~AChangeList();

    AChangeList(const AChangeList&) = delete;
    AChangeList& operator=(const AChangeList&) = delete;

    void post(AComponent* component, int32_t code);
    void cancel(AComponent* component, int32_t code);
    void forget(AComponent* component);
    void clear();
    void process();

    bool isPending(AComponent* component) { return fPending.setOf(component->mapKey()) != nullptr; }

private:
    ALongSetMap fPending;
    AComponentList fOrder;
    ALongSetMap fProcessing;
    AComponentList* fBuckets[2];
};

class ACommandQueue;

// Performed undoable commands, oldest first. Only commands whose target is on the path of
// the current target count against the limit; the others stay uncounted.
class ACommandHistory : public AList
{
public:
    ACommandHistory(ACommandQueue* queue, uint16_t limit) : fLimit(limit), fQueue(queue) {}
    ~ACommandHistory();

    ACommandHistory(const ACommandHistory&) = delete;
    ACommandHistory& operator=(const ACommandHistory&) = delete;

    void append(ACommand* command);
    int16_t countOnTargetPath();
    // Drops the oldest counted commands, committed, until at most n are left.
    void trim(int16_t n);
    void clearAll(bool releaseFirst);
    void removeTarget(AComponent* target, bool releaseFirst);
    ACommand* newest();
    uint16_t limit() const { return fLimit; }

private:
    void removeWhere(AComponent* target, bool all, bool releaseFirst);

    uint16_t fLimit;
    ACommandQueue* fQueue;
};

// Commands executed during an event, performed after it in posting order.
// Command pointers, first in, first out.
using ACommandList = AList;

class ACommandQueue
{
public:
    friend class ACommandHistory;
    // The change code posted on the owner when the history changes.
    enum : int32_t { kHistoryChanged = 14 };

    explicit ACommandQueue(AComponent* owner, uint16_t historyLimit = 1);
    virtual ~ACommandQueue();

    ACommandQueue(const ACommandQueue&) = delete;
    ACommandQueue& operator=(const ACommandQueue&) = delete;

    void post(ACommand* command);
    void process();
    void forget(AComponent* target);
    void clear();
    int32_t queuedCount() const { return fQueue.count() + fDeferred.count(); }
    // Undoes the newest done command (it moves to the undone ones), or redoes the newest
    // undone one; false when there is none.
    bool undo();
    bool redo();
    ACommandHistory& done() { return fDone; }
    ACommandHistory& undone() { return fUndone; }

private:
    void recordDone(ACommand* command);
    bool moveNewest(ACommandHistory& from, ACommandHistory& to, bool redo);
    void retain(AComponent* target);
    void releaseTarget(AComponent* target);
    int16_t release(ACommand* command);
    void endProcessing();
    static void destroyCommand(ACommand* command);

    AComponent* fOwner;
    ALongMap fReferences;
    ACommandList fQueue;
    ACommandList fDeferred;
    ACommandHistory fDone;
    ACommandHistory fUndone;
    ACommand* fCurrent = nullptr;
    int16_t fProcessing = 0;
};

struct ATimerRecord
{
    AComponent* target;
    int16_t id;
    uint32_t delay;
    uint32_t start;

    bool isDue(uint32_t now) const;
    uint32_t remaining(uint32_t now) const;
    int32_t fire(uint32_t now);
};

// The components' timers, fired from the event loop's idle work.
class ATimerTable
{
public:
    explicit ATimerTable(uint32_t now);
    virtual ~ATimerTable();

    ATimerTable(const ATimerTable&) = delete;
    ATimerTable& operator=(const ATimerTable&) = delete;

    int16_t add(AComponent* target, uint32_t delay, uint32_t now);
    void reset(AComponent* target, int16_t id, uint32_t delay, uint32_t now);
    void kill(AComponent* target, int16_t id, uint32_t now);
    void killAll(AComponent* target, uint32_t now);
    void removeTarget(AComponent* target, uint32_t now);
    uint32_t timeToNext(uint32_t now) const;
    uint32_t dispatch(uint32_t now);
    void clearAll();

private:
    int16_t newId();
    ATimerRecord* find(AComponent* target, int16_t id);
    void removeRecord(ATimerRecord* record);
    void dispose(int16_t id);
    uint32_t nextDue(uint32_t now);
    void endDispatch();

    ALongSetMap fByTarget;
    ALongMap fActive;
    ALongMap fPending;
    ALongMap fRemoved;
    AList fFreeIds;
    uint16_t fLastId = 0;
    uint32_t fBase;
    uint32_t fNext = 0xFFFFFFFFu;
    int16_t fDispatching = 0;
};

// What ties a range of items of an action table to an action code of a component; the
// table finds its bindings by command number and keeps one in force per command.
class AActionBinding
{
public:
    AActionBinding(AComponent* component, int16_t code, int32_t flags, int16_t first);
    virtual ~AActionBinding();

    // Sets the items of the range from the component's answers.
    virtual void updateStatus(AActionTable* table, ALongMap* codes) = 0;
    // Shows every item of the range disabled.
    virtual void disableCommands(AActionTable* table) = 0;

    // A binding without a range of its own takes the range of the active binding of its
    // first command, at first use.
    void resolveRange(AActionTable* table);
    ACommand* invoke(AActionTable* table, int16_t command, int32_t a, int32_t b);

    int16_t fCode;
    AComponent* fComponent;
    int32_t fFlags;
    int16_t fFirst;
    int16_t fRangeFirst = 0;
    int16_t fRangeCount = 0;
    int16_t fActive = 0;
    int16_t fStale = 1;

    int32_t mapKey() const { return fMapKey.value(); }
    static AActionBinding* fromMapKey(int32_t key) { return AMapKey::object<AActionBinding>(key); }

private:
    AMapKey fMapKey{this};
};

// The binding the tables make: a range from first to last, or (last -1) the range that
// another binding of the first command holds.
class ARangeBinding : public AActionBinding
{
public:
    ARangeBinding(AComponent* component, int16_t code, int32_t flags, int16_t first, int16_t last);

    void updateStatus(AActionTable* table, ALongMap* codes) override;
    void disableCommands(AActionTable* table) override;

    int16_t fUnresolved;
};

// Command number -> the set of bindings whose range covers it.
class AActionIndex : public ALongSetMap
{
public:
    ~AActionIndex() override;
    void add(int16_t command, AActionBinding* binding);
    void remove(int16_t command, AActionBinding* binding);
    AActionBinding* findByComponent(int16_t command, AComponent* component);
    AActionBinding* findActive(int16_t command);

protected:
    virtual bool requirePresent() const { return false; }

private:
    template <class Predicate>
    AActionBinding* firstWhere(int16_t command, int32_t absentLine, int32_t nullLine, Predicate matches);

    // The same bindings by command and component, each with its key: a component's binding
    // of a command is found without walking every binding of that command, which many
    // components share.
    std::set<std::tuple<int16_t, const AComponent*, int32_t>> fByComponent;
};

// First command number of a range -> its bindings; nothing here adds to it.
class AActionFirstIndex : public AActionIndex
{
protected:
    bool requirePresent() const override { return true; }
};

// Numbered command ranges: command number -> base command.
class ACommandRangeList : public AList
{
public:
    struct Item
    {
        uint16_t base;
        uint16_t first;
        int16_t count;
    };
    ~ACommandRangeList() override;
    bool findRange(int16_t command, int16_t& base);
    void deleteAll();
};
