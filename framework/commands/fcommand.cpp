/*
 * Carries out commands and finds, for a command number, the component that answers it. Executing a
 * command normally hands it to its target, while the action tables file a component's bindings
 * under the numbers they cover and mark which binding is in force. A picked number passes from the
 * item's state through the active binding to the command that the component returns, which is then
 * executed. Component changes come back through componentChanged, which turns bindings on or off
 * or refreshes their items. A component with bindings has to be forgotten by the table, or the
 * table cleared, while its key still leads to it.
 */
#include "framework/commands/fcommand.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcmdutil.h"
#include "framework/components/fcompo.h"
#include "framework/components/fitems.h"

namespace {
const char kFcommandUnit[] = "fcommand";

int32_t commandKeyOf(const AComponent* c)
{
    return c->mapKey();
}
} // namespace

// Stock answers that makeSharedCommands creates and deleteSharedCommands removes. Their execute
// returns a constant without going to the target, so executing them does not mark them done and
// they can be answered repeatedly.
ACommand* gNoChangeCommand = nullptr;
ACommand* gPassThroughCommand = nullptr;
ACommand* gPassThroughCommand2 = nullptr;

// ---------------------------------------------------------------------------
// Commands

VQ_IMPLEMENT_CLASS(ACommand, AObject, "ACommand", 200)
VQ_IMPLEMENT_CLASS(APassThroughCommand, ACommand, "APassThroughCommand", 202)
VQ_IMPLEMENT_CLASS(ANoChangeCommand, ACommand, "ANoChangeCommand", 201)
VQ_IMPLEMENT_CLASS(ADeleteComponentCmd, ACommand, "ADeleteComponentCmd", 203)
VQ_IMPLEMENT_CLASS(ANotifyCommand, ACommand, "ANotifyCommand", 204)
VQ_IMPLEMENT_CLASS(ASetTargetCmd, ACommand, "ASetTargetCmd", 205)

ACommand::ACommand() : ACommand(nullptr, 0, 1) {}

ACommand::ACommand(AComponent* target, int16_t undoable, int16_t freeWhenDone)
    : fTarget(target), fFreeWhenDone(freeWhenDone), fUndoable(undoable), fDone(0)
{
}

ACommand::~ACommand() = default;

// The target decides what becomes of the command, and its result is passed on. A command from the
// default constructor has no target and fails the check until it is given one.
int32_t ACommand::execute()
{
    fwCheck(fTarget != nullptr, kFcommandUnit, 96);
    return fTarget->performCommand(this);
}

void ACommand::doIt() {}
void ACommand::undoIt() {}
// Redoing repeats doIt by default. A command whose doIt records the state to restore may need its
// own version.
void ACommand::redoIt()
{
    doIt();
}
void ACommand::commit() {}
void ACommand::cleanUp() {}

// The done mark is set only after doIt returns. If doIt throws, the mark stays 0 and finish will
// not commit the command.
void ACommand::perform()
{
    fwCheck(fDone == 0, kFcommandUnit, 121);
    doIt();
    fDone = 1;
}

// Commits only what was performed, but cleans up in either case. The command does not delete
// itself: the result tells the caller whether to do so.
int16_t ACommand::finish()
{
    if (fDone)
        commit();
    cleanUp();
    return fFreeWhenDone;
}

ANoChangeCommand::ANoChangeCommand(AComponent* target) : ACommand(target, 0, 1) {}

int32_t ANoChangeCommand::execute()
{
    return 1;
}

APassThroughCommand::APassThroughCommand(AComponent* target) : ACommand(target, 0, 1) {}

int32_t APassThroughCommand::execute()
{
    return 0;
}

ADeleteComponentCmd::ADeleteComponentCmd(AComponent* victim) : ACommand(victim, 0, 1), fVictim(victim) {}

void ADeleteComponentCmd::doIt()
{
    if (!fVictim)
        return;
    if (fVictim != static_cast<AComponent*>(gApp)) {
        deleteObject(fVictim);
        return;
    }
    // The application is never deleted this way: it is asked to quit.
    fVictim = nullptr;
    // The victim was cleared first, so running this command again asks for nothing more.
    AComponent::doCommand(gApp->quitRequest());
}

ANotifyCommand::ANotifyCommand(ACommandItem* item, int32_t value)
    : ACommand(item, 0, 1), fItem(item), fValue(value)
{
}

// The target must still be the item given at construction; if it has been changed or cleared
// since, the notification is dropped. The value is cut to 16 bits, so 65537 would arrive as 1.
void ANotifyCommand::doIt()
{
    if (fItem && getTarget() == fItem)
        fItem->notifyTarget(static_cast<int16_t>(fValue));
}

ASetTargetCmd::ASetTargetCmd(AComponent* component, int16_t activate)
    : ACommand(component, 0, 1), fActivate(activate), fResult(0)
{
}

// Whether the component can be the target is asked when the command runs, not when it is made.
// Without a target, or when the component declines, fResult keeps its initial 0.
void ASetTargetCmd::doIt()
{
    if (fTarget && fTarget->canBeTarget())
        fResult = fTarget->becomeTarget(fActivate != 0);
}

void makeSharedCommands(AComponent* app, const char* unit, int32_t firstLine)
{
    gNoChangeCommand = initObject(checkAlloc(new ANoChangeCommand(app), unit, firstLine));
    gPassThroughCommand = initObject(checkAlloc(new APassThroughCommand(app), unit, firstLine + 1));
    gPassThroughCommand2 = initObject(checkAlloc(new APassThroughCommand(app), unit, firstLine + 2));
}

void deleteSharedCommands()
{
    deleteObject(gNoChangeCommand);
    deleteObject(gPassThroughCommand);
    deleteObject(gPassThroughCommand2);
}

// ---------------------------------------------------------------------------
// Action tables

AActionTable::AActionTable()
    : fComponentCommands(new ALongSetMap), fCommandIndex(new AActionIndex), fComponentFirsts(new ALongSetMap),
      fFirstIndex(new AActionFirstIndex), fRanges(new ACommandRangeList), fCommandLimit(20000)
{
}

AActionTable::~AActionTable()
{
    // Must come before the deletes, because clear walks the component map and takes bindings out
    // of the command index.
    clear();
    delete fRanges;
    delete fFirstIndex;
    delete fComponentFirsts;
    delete fCommandIndex;
    delete fComponentCommands;
}

void AActionTable::aboutToDispatch(int16_t) {}

// Returns 1 only when the component gains its first entry in this table. A 0 can mean that the
// binding was refused or that the component was already known, so it is no sign of failure.
int16_t AActionTable::addBinding(int16_t code, AComponent* component, int16_t first, int16_t last,
                                 int32_t flags)
{
    // A component may hold a command number once. With 10 to 15 held, adding 12 to 20 stops
    // quietly here, while 8 to 12 gets past this test and fails the check in the filing loop at
    // 10.
    if (fCommandIndex->findByComponent(first, component))
        return 0;
    // Unless flag 0x8000 is set, at least one number of the range needs an item in this table. A
    // binding with last -1 therefore needs the flag: with first 300, the check 300 <= -1 would
    // fail.
    if (!(flags & 0x8000)) {
        fwCheck(first <= last, kFcommandUnit, 639);
        bool anyItem = false;
        for (int32_t c = first; c <= last && !anyItem; ++c)
            anyItem = hasItem(static_cast<int16_t>(c));
        if (!anyItem)
            return 0;
    }
    AActionBinding* binding =
        checkAlloc(new ARangeBinding(component, code, flags, first, last), kFcommandUnit, 647);
    // A last of -1 leaves the range open, so only first can be held against the limit. Ranges that
    // start below zero are exempt from it; with the limit at 20000, 19990 to 20005 is refused.
    if (last == -1)
        fwCheck(first < fCommandLimit, kFcommandUnit, 654);
    else
        fwCheck(first <= last && (first < 0 || last < fCommandLimit), kFcommandUnit, 658);
    // The binding is filed under each number up to the end of its range, so a lookup needs no
    // range search. With range first 10 and count 3, starting at 10, these are 10, 11 and 12.
    for (int32_t c = first; c < binding->fRangeFirst + binding->fRangeCount; ++c) {
        int16_t command = static_cast<int16_t>(c);
        fwCheck(fCommandIndex->findByComponent(command, component) == nullptr, kFcommandUnit, 356);
        fCommandIndex->add(command, binding);
    }
    // Only the first number is recorded for the component; later walks use it to find the binding
    // again through the index.
    bool isNew = fComponentCommands->add(commandKeyOf(component), first);
    return isNew && !fComponentFirsts->setOf(commandKeyOf(component)) ? 1 : 0;
}

void AActionTable::checkOneOf(int16_t first, int16_t last, int16_t selected)
{
    // The counter is wider than the command type, so a range ending at 32767 still terminates. A
    // selected number outside the range leaves the whole range unchecked.
    for (int32_t command = first; command <= last; ++command)
        checkItem(static_cast<int16_t>(command), command == selected);
}

void AActionTable::enableRange(int16_t first, int16_t last, bool on)
{
    for (int32_t command = first; command <= last; ++command) {
        if (on)
            enableItem(static_cast<int16_t>(command));
        else
            disableItem(static_cast<int16_t>(command));
    }
}

AActionBinding* AActionTable::findActive(int16_t command)
{
    return fCommandIndex->findActive(command);
}

AActionBinding* AActionTable::findActiveBinding(int16_t first)
{
    return fFirstIndex->findActive(first);
}

// Puts a binding in force after settling each number that another active binding holds. The
// nearest common ancestor of the two components chooses between them. The binding must be inactive
// on entry, or it would meet itself as the other one.
void AActionTable::activateBinding(AActionBinding* binding, ALongMap* codes)
{
    for (int32_t c = binding->fFirst; c < binding->fRangeFirst + binding->fRangeCount; ++c) {
        int16_t command = static_cast<int16_t>(c);
        AActionBinding* other = findActive(command);
        if (!other)
            continue;
        AComponent* answer = nullptr;
        AComponent* ancestor = nullptr;
        if (other->fComponent && binding->fComponent)
            ancestor = other->fComponent->commonAncestor(binding->fComponent);
        if (ancestor) {
            // The ancestor gets the range start and the offset within it: for command 304 in a
            // range starting at 300, that is 300 and 4.
            AActionEvent event(this, 1, binding->fRangeFirst,
                               static_cast<int16_t>(command - binding->fRangeFirst), getItemState(command), 0,
                               0);
            answer = ancestor->offerConflict(&event, other->fComponent, binding->fComponent);
        }
        // The present holder wins, so the new binding stays inactive for its whole range, not just
        // for this number.
        if (ancestor && answer == other->fComponent)
            return;
        if (ancestor && answer == binding->fComponent) {
            // The loser is switched off over its whole range, including numbers that the new
            // binding does not cover.
            deactivateBinding(other);
            continue;
        }
        // Reached when the components share no ancestor or the answer names neither of them. Two
        // bindings may not both stay in force, so this is an assertion.
        char text[256];
        snprintf(text, sizeof text, "conflicting actions : %d(in %s_%d) and %d(in %s_%d) on item %d",
                 other->fCode, other->fComponent ? other->fComponent->classInfo()->fName : "",
                 other->fComponent ? other->fComponent->getId() : 0, binding->fCode,
                 binding->fComponent ? binding->fComponent->classInfo()->fName : "",
                 binding->fComponent ? binding->fComponent->getId() : 0, command);
        appThrowAssert(text, kFcommandUnit, 489);
    }
    // Set only once the whole range is free of conflicts; then the items are filled from the
    // component's answers.
    binding->fActive = 1;
    binding->updateStatus(this, codes);
}

// No other binding is put in force for the freed numbers; that takes a later update of its
// component.
void AActionTable::deactivateBinding(AActionBinding* binding)
{
    binding->fActive = 0;
    binding->disableCommands(this);
}

namespace {

// Returns a copy, so a walk does not depend on the set while bindings call out to components.
std::vector<int16_t> firstsOf(ALongMap* set)
{
    std::vector<int16_t> firsts;
    for (Pix p = set->first(); p; set->next(p))
        firsts.push_back(static_cast<int16_t>(set->key(p)));
    return firsts;
}

} // namespace

namespace {

// The assertion lines of one walk over a component's bindings.
struct WalkLines
{
    int32_t known, firstsSet, firstsBinding, commandsSet, commandsBinding;
};

// Every binding of the component: those of the first-command index, then those of the
// command index, with the index each comes from.
void walkBindings(ALongSetMap* componentFirsts, AActionIndex* firstIndex, ALongSetMap* componentCommands,
                  AActionIndex* commandIndex, AComponent* component, const WalkLines& lines,
                  const std::function<void(AActionBinding*, AActionIndex*, int16_t)>& visit)
{
    int32_t key = commandKeyOf(component);
    // The component must be known to at least one of the two maps; callers that are unsure have to
    // ask first.
    fwCheck(componentCommands->seek(key) || componentFirsts->seek(key), kFcommandUnit, lines.known);
    struct Side
    {
        ALongSetMap* sets;
        AActionIndex* index;
        int32_t setLine, bindingLine;
    } sides[] = {{componentFirsts, firstIndex, lines.firstsSet, lines.firstsBinding},
                 {componentCommands, commandIndex, lines.commandsSet, lines.commandsBinding}};
    for (const Side& side : sides) {
        if (!side.sets->seek(key))
            continue;
        ALongMap* set = side.sets->setOf(key);
        fwCheck(set != nullptr, kFcommandUnit, side.setLine);
        for (int16_t first : firstsOf(set)) {
            // A recorded first number must still lead to a binding. A visit must therefore not
            // remove bindings of this component that the walk has yet to reach.
            AActionBinding* binding = side.index->findByComponent(first, component);
            fwCheck(binding != nullptr, kFcommandUnit, side.bindingLine);
            visit(binding, side.index, first);
        }
    }
}

} // namespace

// Only bindings not yet in the wanted state are touched. One that is already active gets no status
// update from this call.
void AActionTable::updateComponent(AComponent* component, bool on, ALongMap* codes)
{
    walkBindings(fComponentFirsts, fFirstIndex, fComponentCommands, fCommandIndex, component,
                 {421, 503, 509, 431, 436}, [&](AActionBinding* binding, AActionIndex* index, int16_t first) {
                     if (on && !binding->fActive) {
                         if (index == fFirstIndex)
                             fwCheck(fFirstIndex->findActive(first) == nullptr, kFcommandUnit, 522);
                         activateBinding(binding, codes);
                     } else if (!on && binding->fActive) {
                         deactivateBinding(binding);
                     }
                 });
}

void AActionTable::refreshComponent(AComponent* component, ALongMap* codes)
{
    walkBindings(fComponentFirsts, fFirstIndex, fComponentCommands, fCommandIndex, component,
                 {540, 564, 569, 550, 555}, [&](AActionBinding* binding, AActionIndex*, int16_t) {
                     // An inactive binding is skipped because its numbers may be in force for
                     // another component, whose item states it would overwrite.
                     if (binding->fActive)
                         binding->updateStatus(this, codes);
                 });
}

// Deletes the component's bindings but leaves its entry in fComponentCommands for the caller to
// drop. That lets clear call this while it is walking the same map.
void AActionTable::removeBindings(AComponent* component, bool deactivate)
{
    ALongMap* set = fComponentCommands->setOf(commandKeyOf(component));
    fwCheck(set != nullptr, kFcommandUnit, 324);
    for (int16_t first : firstsOf(set)) {
        AActionBinding* binding = fCommandIndex->findByComponent(first, component);
        fwCheck(binding != nullptr, kFcommandUnit, 330);
        if (deactivate && binding->fActive)
            deactivateBinding(binding);
        // The index must let go of the binding under all its numbers before the delete below, or a
        // later lookup would reach a deleted object.
        for (int32_t c = binding->fFirst; c < binding->fRangeFirst + binding->fRangeCount; ++c) {
            int16_t command = static_cast<int16_t>(c);
            fCommandIndex->remove(command, binding);
            fwCheck(fCommandIndex->findByComponent(command, component) == nullptr, kFcommandUnit, 346);
        }
        delete binding;
    }
}

void AActionTable::forgetComponent(AComponent* component)
{
    // A component without bindings here is ignored, whereas removeBindings would fail its check.
    if (fComponentCommands->seek(commandKeyOf(component))) {
        removeBindings(component, true);
        fComponentCommands->removeKey(commandKeyOf(component));
    }
}

void AActionTable::clear()
{
    for (Pix p = fComponentCommands->first(); p; fComponentCommands->next(p)) {
        AComponent* component = AComponent::fromMapKey(fComponentCommands->key(p));
        fwCheck(component != nullptr, kFcommandUnit, 290);
        component->unregisterActionTable(this);
        // Bindings go without being deactivated, so the table's items are not disabled one by one.
        // This also suits the destructor, where the derived part of the table is already gone.
        removeBindings(component, false);
    }
    fComponentCommands->deleteAll();
    fComponentFirsts->deleteAll();
    fRanges->deleteAll();
}

// An item whose state has the lowest bit clear stops the pick before the hook runs: state 3
// passes, state 2 does not. Calling dispatchCommand directly skips this test.
int32_t AActionTable::pickCommand(int16_t command, int32_t a, int32_t b)
{
    if (!(getItemState(command) & 1))
        return 0;
    aboutToDispatch(command);
    return dispatchCommand(command, a, b);
}

int32_t AActionTable::dispatchCommand(int16_t command, int32_t a, int32_t b)
{
    // Starts as the command itself, so that a number outside the numbered ranges is looked up
    // unchanged. Within a range, the base command's binding answers for the number.
    int16_t key = command;
    fRanges->findRange(command, key);
    AActionBinding* binding = fCommandIndex->findActive(key);
    if (!binding)
        return 0;
    // The binding receives the original number, not the base, so the component can tell which
    // entry of a range was picked.
    ACommand* answer = binding->invoke(this, command, a, b);
    // A null answer is an error, not a way to decline. A component with nothing to perform can
    // answer with a shared command, whose execute gives 1 for no change or 0 for pass through.
    if (!answer)
        appThrowAssert("", kFcommandUnit, 617);
    return answer->execute();
}

void AActionTable::componentChanged(AComponent* component, ALongMap& codes)
{
    refreshComponent(component, &codes);
}

void ALocalActionTable::componentChanged(AComponent* component, ALongMap& codes)
{
    // Codes 5 and 8 put the component's inactive bindings in force. This table does not switch
    // them off here, whatever the target chain; other codes only refresh active bindings.
    if (hasChangeCode(codes, 5) || hasChangeCode(codes, 8))
        updateComponent(component, true, &codes);
    else
        refreshComponent(component, &codes);
}

int16_t ALocalActionTable::acceptsComponent(AComponent*)
{
    return 1;
}

void AGlobalActionTable::componentChanged(AComponent* component, ALongMap& codes)
{
    // Codes 1 and 8 make the bindings follow the target chain: on while the component is in it,
    // off once it has left.
    if (hasChangeCode(codes, 1) || hasChangeCode(codes, 8))
        updateComponent(component, (component->getFlags() & AComponent::kTargetChain) != 0, &codes);
    else
        refreshComponent(component, &codes);
}

// Tests the same flag as componentChanged, so acceptance and activation agree.
int16_t AGlobalActionTable::acceptsComponent(AComponent* component)
{
    return (component->getFlags() & AComponent::kTargetChain) ? 1 : 0;
}
