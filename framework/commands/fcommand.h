// Command objects and action tables.
//
// Handlers never act on the spot: they answer a command object, which the poster of
// the event executes. Executing an ordinary command hands it to its target, which
// passes it to the application's command queue; two shared objects carry the answers
// that need no work (gPassThroughCommand: not mine, go on; gNoChangeCommand: handled).
// Action tables tie command numbers to components.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "framework/commands/fkeys.h"
#include "framework/components/dobject.h"

class AComponent;
class AActionTable;
class ACommandItem;
class AActionBinding;
class AActionIndex;
class AActionFirstIndex;
class ALongSetMap;
class ACommandRangeList;

class ACommand : public virtual AObject
{
    VQ_DECLARE_CLASS(ACommand)
public:
    ACommand();
    ACommand(AComponent* target, int16_t undoable, int16_t freeWhenDone);
    ~ACommand() override;

    // Nonzero when the event that produced the command counts as handled.
    virtual int32_t execute();
    virtual void doIt();
    virtual void undoIt();
    virtual void redoIt();
    virtual void commit();
    virtual void cleanUp();

    // Called by the command queue only.
    void perform();
    int16_t finish();

    AComponent* getTarget() const { return fTarget; }

    AComponent* fTarget;
    int16_t fFreeWhenDone;
    int16_t fUndoable;
    AString fText;
    int16_t fDone;
};

class ANoChangeCommand : public ACommand
{
    VQ_DECLARE_CLASS(ANoChangeCommand)
public:
    ANoChangeCommand() : ANoChangeCommand(nullptr) {}
    explicit ANoChangeCommand(AComponent* target);
    int32_t execute() override;
};

class APassThroughCommand : public ACommand
{
    VQ_DECLARE_CLASS(APassThroughCommand)
public:
    APassThroughCommand() : APassThroughCommand(nullptr) {}
    explicit APassThroughCommand(AComponent* target);
    int32_t execute() override;
};

class ADeleteComponentCmd : public ACommand
{
    VQ_DECLARE_CLASS(ADeleteComponentCmd)
public:
    ADeleteComponentCmd() : ADeleteComponentCmd(nullptr) {}
    explicit ADeleteComponentCmd(AComponent* victim);
    void doIt() override;

    AComponent* fVictim;
};

// Tells an item's target of a change of the item once the current event is over.
class ANotifyCommand : public ACommand
{
    VQ_DECLARE_CLASS(ANotifyCommand)
public:
    ANotifyCommand() : ANotifyCommand(nullptr, 0) {}
    ANotifyCommand(ACommandItem* item, int32_t value);
    // Only while the command's target is still its item.
    void doIt() override;

    ACommandItem* fItem;
    int32_t fValue;
};

class ASetTargetCmd : public ACommand
{
    VQ_DECLARE_CLASS(ASetTargetCmd)
public:
    ASetTargetCmd() : ASetTargetCmd(nullptr, 0) {}
    ASetTargetCmd(AComponent* component, int16_t activate);
    void doIt() override;

    int16_t fActivate;
    int32_t fResult;
};

// The shared answers, owned by the application object.
extern ACommand* gNoChangeCommand;
extern ACommand* gPassThroughCommand;
extern ACommand* gPassThroughCommand2;

// The allocation checks name the caller's unit and the lines from firstLine on, one per command.
void makeSharedCommands(AComponent* app, const char* unit, int32_t firstLine);
void deleteSharedCommands();

// What a binding hands to its component: the picked member of its range and the
// item's state; handlers may write first and index back.
class AActionEvent
{
public:
    AActionEvent(AActionTable* table, int32_t flags, int16_t first, int16_t index, int32_t value,
                 int32_t extra1, int32_t extra2)
        : fFlags(flags), fFirst(first), fIndex(index), fValue(value), fExtra1(extra1), fExtra2(extra2),
          fTable(table)
    {
    }

    int32_t fFlags;
    int16_t fFirst;
    int16_t fIndex;
    int32_t fValue;
    int32_t fExtra1;
    int32_t fExtra2;
    AActionTable* fTable;
};

// Where command numbers (the items of a menu bar or a window) meet components. The
// item operations belong to the concrete kinds.
class AActionTable
{
public:
    AActionTable();
    virtual ~AActionTable();

    AActionTable(const AActionTable&) = delete;
    AActionTable& operator=(const AActionTable&) = delete;

    virtual AString getItemText(int16_t command) = 0;
    virtual void setItemText(int16_t command, const char* text) = 0;
    virtual void setItemState(int16_t command, int16_t state) = 0;
    virtual int16_t getItemState(int16_t command) = 0;
    virtual void enableItem(int16_t command) = 0;
    virtual void disableItem(int16_t command) = 0;
    virtual void setDefaultItem(int16_t command) = 0;
    virtual void checkItem(int16_t command, bool checked) = 0;
    // Checks the selected command of the range and unchecks the others.
    void checkOneOf(int16_t first, int16_t last, int16_t selected);
    void enableRange(int16_t first, int16_t last, bool on);
    virtual void redraw() = 0;
    virtual bool hasItem(int16_t command) = 0;
    virtual void aboutToDispatch(int16_t command);
    virtual int32_t pickCommand(int16_t command, int32_t a, int32_t b);
    virtual void componentChanged(AComponent* component, ALongMap& codes);
    virtual int32_t dispatchCommand(int16_t command, int32_t a, int32_t b);

    // Binds the action codes first..last to the command number on the component; 1
    // when the component must record this table among its tables.
    int16_t addBinding(int16_t code, AComponent* component, int16_t first, int16_t last, int32_t flags);
    void forgetComponent(AComponent* component);
    void clear();
    void updateComponent(AComponent* component, bool on, ALongMap* codes);
    void refreshComponent(AComponent* component, ALongMap* codes);
    void activateBinding(AActionBinding* binding, ALongMap* codes);
    void deactivateBinding(AActionBinding* binding);
    AActionBinding* findActive(int16_t command);
    AActionBinding* findActiveBinding(int16_t first);

    // The key under which components hold the table among their tables.
    int32_t mapKey() const { return fMapKey.value(); }

protected:
    AMapKey fMapKey{this};
    ALongSetMap* fComponentCommands;
    AActionIndex* fCommandIndex;
    ALongSetMap* fComponentFirsts;
    AActionFirstIndex* fFirstIndex;
    ACommandRangeList* fRanges;
    int16_t fCommandLimit;

private:
    void removeBindings(AComponent* component, bool deactivate);
};

// A window's table: its bindings are in force from the moment their component is
// attached.
class ALocalActionTable : public AActionTable
{
public:
    void componentChanged(AComponent* component, ALongMap& codes) override;
    virtual int16_t acceptsComponent(AComponent* component);
};

// A menu bar's or global cluster's table: bindings are in force only while their
// component lies on the target chain.
class AGlobalActionTable : public AActionTable
{
public:
    void componentChanged(AComponent* component, ALongMap& codes) override;
    virtual int16_t acceptsComponent(AComponent* component);
};
