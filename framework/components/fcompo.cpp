#include "framework/components/fcompo.h"

#include <cstring>
#include <vector>

#include "base/core/bhandle.h"
#include "base/errors/trace.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/files/fresourc.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxwins.h"

namespace {

const char kFcompoUnit[] = "fcompo";

// Initialisation state: the depth of initialize calls in progress, the component
// constructed and not yet attached, and the depth at which it was first asked about.
int16_t gInitDepth = 0;
AComponent* gPendingComponent = nullptr;
int16_t gPendingDepth = 0;

// Set once a template failure has been reported, cleared by every list that starts.
bool gLoadFailureReported = false;

int32_t componentKeyOf(const AComponent* c)
{
    return c->mapKey();
}
int32_t componentKeyOf(const AActionTable* t)
{
    return t->mapKey();
}

template <class T> T* fromKey(int32_t key)
{
    return AMapKey::object<T>(key);
}

// The components telling their dependents and tables of a change, innermost first. A
// reaction may delete the component it is told about: the deletion marks its entry, and the
// telling stops rather than walk the maps of a deleted component.
struct ANotifying
{
    const AComponent* component;
    bool deleted;
    ANotifying* outer;
};
ANotifying* gNotifying = nullptr;

// The keys of a map, taken before a walk whose handlers may change the map.
std::vector<int32_t> keysOf(ALongMap& map)
{
    std::vector<int32_t> keys;
    for (Pix p = map.first(); p; map.next(p))
        keys.push_back(map.key(p));
    return keys;
}

} // namespace

AComponent* AComponentList::at(AListIterator& it) const
{
    return static_cast<AComponent*>(it.current());
}

VQ_IMPLEMENT_CLASS(AComponent, AObject, "AComponent", 100)

AComponent::AComponent() : AComponent(nullptr, 0) {}

AComponent::AComponent(AComponent* parent, int16_t id)
    : fParent(parent), fFlags(0), fActionTables(nullptr), fDependents(nullptr), fSources(nullptr), fId(id)
{
    fwCheck(gPendingComponent == nullptr, kFcompoUnit, 185);
    gPendingComponent = this;
}

AComponent::~AComponent()
{
    // A component deleted before it was ever attached must not stay pending.
    if (gPendingComponent == this)
        gPendingComponent = nullptr;
    for (ANotifying* n = gNotifying; n; n = n->outer)
        if (n->component == this)
            n->deleted = true;
}

// ---------------------------------------------------------------------------
// Initialisation and destruction

int16_t AComponent::initDepth()
{
    return gInitDepth;
}

void AComponent::restoreInitState(int16_t depth)
{
    gInitDepth = depth;
    gPendingComponent = nullptr;
}

void AComponent::initObjectBegin()
{
    AObject::initialize();
    ++gInitDepth;
}

void AComponent::clearPendingInit()
{
    gPendingComponent = nullptr;
}

bool AComponent::isInitializing()
{
    if (gPendingDepth == 0)
        gPendingDepth = gInitDepth;
    return this == gPendingComponent && gPendingDepth == gInitDepth;
}

void AComponent::walkTree(void (AComponent::*op)())
{
    fwCheck(op != nullptr, kFcompoUnit, 356);
    AComponentListIterator it(fChildren);
    for (AComponent* child = it.first(); it.isValid(); child = it.next()) {
        fwCheck(child != nullptr, kFcompoUnit, 358);
        child->walkTree(op);
    }
    (this->*op)();
}

void AComponent::initObjectEnd()
{
    if (gInitDepth == gPendingDepth)
        gPendingDepth = 0;
    --gInitDepth;
    if (gInitDepth == 0) {
        walkTree(&AComponent::attachItems);
        walkTree(&AComponent::finishInit);
        walkTree(&AComponent::installActions);
        fwCheck(gApp != nullptr, kFcompoUnit, 174);
        gApp->processChanges();
    }
}

void AComponent::initialize()
{
    int16_t depth = gInitDepth;
    try {
        initObjectBegin();
        attachToParent();
        clearPendingInit();
        postAttach();
        initObjectEnd();
    } catch (...) {
        restoreInitState(depth);
        throw;
    }
}

void AComponent::destroy()
{
    int16_t depth = gInitDepth;
    try {
        --gInitDepth;
        if (depth == 0) {
            walkTree(&AComponent::willBeRemoved);
            if (gApp)
                gApp->processChanges();
        }
        detachAll();
        detachFromParent();
        fwCheck(fChildren.count() == 0, kFcompoUnit, 230);
        ++gInitDepth;
        setParent(nullptr);
        // A component outside the application's tree (a printer object, a root built
        // apart) is not forgotten through its ancestors: the registries that still hold
        // it forget it now, so that none keeps a pointer to it.
        if ((fFlags & 0xFF00) && gApp && gApp != this)
            gApp->forgetDescendant(this);
        AObject::destroy();
    } catch (...) {
        gInitDepth = depth;
        assertFailed(kFcompoUnit, 240);
    }
}

void AComponent::readFrom(ATemplateStream& stream)
{
    fId = stream.readShort();
    fwCheck(stream.readEndMarker(), kFcompoUnit, 106);
}

// ---------------------------------------------------------------------------
// Tree

AComponent* AComponent::getParent() const
{
    return fParent;
}

void AComponent::attachToParent()
{
    if (fParent)
        fParent->addChild(this);
}

void AComponent::attachItems()
{
    postChange(5);
}

void AComponent::postAttach() {}

void AComponent::finishInit() {}

void AComponent::detachFromParent()
{
    resignTarget();
}

void AComponent::detachAll()
{
    while (fSources.count() > 0) {
        AComponent* source = fromKey<AComponent>(fSources.key(fSources.first()));
        fwCheck(source != nullptr, kFcompoUnit, 579);
        source->removeDependent(this);
    }
    for (Pix p = fDependents.first(); p; fDependents.next(p)) {
        AComponent* dependent = fromKey<AComponent>(fDependents.key(p));
        fwCheck(dependent != nullptr, kFcompoUnit, 566);
        dependent->removeSource(this);
    }
    fDependents.clear();
    while (fChildren.count() > 0) {
        AComponentListIterator it(fChildren);
        AComponent* child = it.last();
        fwCheck(child != nullptr, kFcompoUnit, 614);
        deleteObject(child);
    }
}

void AComponent::willBeRemoved()
{
    postChange(9);
    for (int32_t key : keysOf(fActionTables)) {
        AActionTable* table = fromKey<AActionTable>(key);
        fwCheck(table != nullptr, kFcompoUnit, 555);
        table->forgetComponent(this);
    }
    fActionTables.clear();
}

void AComponent::adoptDescendant(AComponent* descendant)
{
    if (fParent)
        fParent->adoptDescendant(descendant);
}

void AComponent::forgetDescendant(AComponent* descendant)
{
    if (fParent)
        fParent->forgetDescendant(descendant);
}

void AComponent::addChild(AComponent* child)
{
    fChildren.append(child);
    adoptDescendant(child);
}

void AComponent::removeChild(AComponent* child)
{
    fChildren.remove(child);
    forgetDescendant(child);
}

void AComponent::setParent(AComponent* parent)
{
    if (fParent)
        fParent->removeChild(this);
    fParent = parent;
    if (fParent)
        fParent->addChild(this);
}

AComponent* AComponent::findAncestor(const AClassInfo* info) const
{
    for (AComponent* c = fParent; c; c = c->fParent) {
        if (c->isKindOf(info))
            return c;
    }
    return nullptr;
}

bool AComponent::isDescendantOf(const AComponent* other) const
{
    for (AComponent* c = getParent(); c; c = c->getParent()) {
        if (c == other)
            return true;
    }
    return false;
}

bool AComponent::hasAncestor(const AComponent* other) const
{
    for (AComponent* c = fParent; c; c = c->fParent) {
        if (c == other)
            return true;
    }
    return false;
}

AComponent* AComponent::commonAncestor(AComponent* other)
{
    for (AComponent* a = this; a; a = a->getParent()) {
        for (AComponent* b = other; b; b = b->getParent()) {
            if (a == b)
                return a;
        }
    }
    return nullptr;
}

AWindow* AComponent::getWindow()
{
    if (AWindow* window = objectCast<AWindow>(this))
        return window;
    return getWindowChecked();
}

AWindow* AComponent::getWindowChecked()
{
    AComponent* ancestor = findAncestor(AWindow::staticClassInfo());
    if (!ancestor)
        return nullptr;
    return checkAlloc(objectCast<AWindow>(ancestor), kFcompoUnit, 387);
}

AItemCluster* AComponent::getItemClusterChecked()
{
    AComponent* ancestor = findAncestor(AItemCluster::staticClassInfo());
    if (!ancestor)
        return nullptr;
    return checkAlloc(objectCast<AItemCluster>(ancestor), kFcompoUnit, 404);
}

namespace {

void collectInto(AComponent* self, const AClassInfo* info, AComponentList& list, bool deep, int32_t line)
{
    AComponentListIterator it(self->children());
    for (AComponent* child = it.first(); it.isValid(); child = it.next()) {
        fwCheck(child != nullptr, kFcompoUnit, line);
        if (child->getParent() != self)
            continue;
        bool kind = child->isKindOf(info) != 0;
        if (kind)
            list.append(child);
        if (deep || !kind)
            collectInto(child, info, list, deep, line);
    }
}

} // namespace

void AComponent::collectChildren(const AClassInfo* info, AComponentList& list, bool deep)
{
    collectInto(this, info, list, deep, 415);
}

void AComponent::collectChildrenOfClass(const AClassInfo* info, AComponentList& list)
{
    collectInto(this, info, list, false, 434);
}

AComponent* AComponent::findDescendantOfClass(const AClassInfo* info, AComponent* excluded)
{
    AComponentListIterator it(fChildren);
    for (AComponent* child = it.first(); it.isValid(); child = it.next()) {
        fwCheck(child != nullptr, kFcompoUnit, 451);
        if (child == excluded)
            continue;
        if (child->isKindOf(info))
            return child;
        if (AComponent* hit = child->findDescendantOfClass(info, excluded))
            return hit;
    }
    return nullptr;
}

AComponent* AComponent::findChild(int16_t id, bool local)
{
    AComponentListIterator it(fChildren);
    for (AComponent* child = it.first(); it.isValid(); child = it.next()) {
        fwCheck(child != nullptr, kFcompoUnit, 488);
        if (child->fId == id)
            return child;
        if (AComponent* hit = child->findChild(id, local))
            return hit;
    }
    return nullptr;
}

AComponent* AComponent::findChildById(int16_t id, bool local)
{
    if (id == 0)
        return nullptr;
    return findChild(id, local);
}

AComponent* AComponent::getChildById(int16_t id, bool local, AComponent* excluded)
{
    AComponentListIterator it(fChildren);
    for (AComponent* child = it.first(); it.isValid(); child = it.next()) {
        fwCheck(child != nullptr, kFcompoUnit, 501);
        if (child == excluded)
            continue;
        if (child->fId == id)
            return child;
        if (AComponent* hit = child->findChild(id, local))
            return hit;
    }
    return nullptr;
}

AComponent* AComponent::findById(int16_t id, bool local, AComponent* excluded)
{
    if (AComponent* hit = getChildById(id, local, excluded))
        return hit;
    return fParent ? fParent->findById(id, local, this) : nullptr;
}

AComponent* AComponent::findNearById(int16_t id, bool local)
{
    if (id == 0 || !fParent)
        return nullptr;
    return fParent->findById(id, local, this);
}

ANativeHandler* AComponent::nativeWindowRecord()
{
    return nullptr;
}

HWND AComponent::getOwnHwnd()
{
    ANativeHandler* record = nativeWindowRecord();
    return record ? record->getHandle() : nullptr;
}

HWND AComponent::getHwnd()
{
    ANativeHandler* record = nativeWindowRecord();
    return record ? record->getHandle() : nullptr;
}

HWND AComponent::findNativeHwnd()
{
    for (AComponent* c = this; c; c = c->getParent()) {
        if (HWND h = c->getHwnd())
            return h;
    }
    return nullptr;
}

HWND AComponent::findHwnd()
{
    for (AComponent* c = this; c; c = c->getParent()) {
        if (HWND h = c->getOwnHwnd())
            return h;
    }
    return nullptr;
}

ANativeHandler* AComponent::findNativeWindowRecord()
{
    for (AComponent* c = this; c; c = c->getParent()) {
        if (ANativeHandler* record = c->nativeWindowRecord())
            return record;
    }
    return nullptr;
}

void AComponent::setActive(bool) {}

void AComponent::setActiveTree(bool active)
{
    setActive(active);
    AComponentListIterator it(fChildren);
    for (AComponent* child = it.first(); it.isValid(); child = it.next()) {
        fwCheck(child != nullptr, kFcompoUnit, 629);
        if (child->getParent() == this)
            child->setActiveTree(active);
    }
}

bool AComponent::setComponentFlag(uint16_t bit, bool on)
{
    if (((fFlags & bit) != 0) == on)
        return false;
    fFlags ^= bit;
    return true;
}

bool AComponent::setAppStateFlag(bool on)
{
    if (!setComponentFlag(kAppState, on))
        return false;
    postChange(16);
    return true;
}

// ---------------------------------------------------------------------------
// Dependents and change notification

void AComponent::addDependent(AComponent* dependent)
{
    fwCheck(dependent != nullptr, kFcompoUnit, 775);
    if (!fDependents.seek(componentKeyOf(dependent)))
        fDependents[componentKeyOf(dependent)] = nullptr;
    dependent->addSource(this);
}

void AComponent::removeDependent(AComponent* dependent)
{
    fwCheck(dependent != nullptr, kFcompoUnit, 781);
    if (!fDependents.seek(componentKeyOf(dependent)))
        return;
    fDependents.remove(componentKeyOf(dependent));
    dependent->removeSource(this);
}

void AComponent::addSource(AComponent* source)
{
    fwCheck(source != nullptr, kFcompoUnit, 789);
    if (!fSources.seek(componentKeyOf(source)))
        fSources[componentKeyOf(source)] = nullptr;
}

void AComponent::removeSource(AComponent* source)
{
    fwCheck(fSources.seek(componentKeyOf(source)) != 0, kFcompoUnit, 794);
    fSources.remove(componentKeyOf(source));
}

void AComponent::postChange(int32_t code)
{
    fwCheck(gApp != nullptr, kFcompoUnit, 799);
    gApp->postComponentChange(this, code);
}

void AComponent::cancelChange(int32_t code)
{
    fwCheck(gApp != nullptr, kFcompoUnit, 804);
    gApp->cancelComponentChange(this, code);
}

void AComponent::changed(AChangeSet& codes)
{
    ANotifying self{this, false, gNotifying};
    gNotifying = &self;
    struct Pop
    {
        ANotifying& entry;
        ~Pop() { gNotifying = entry.outer; }
    } pop{self};
    // Handlers may add or drop dependents and tables: walk what was there, skipping
    // entries that went away meanwhile.
    for (int32_t key : keysOf(fDependents)) {
        if (!fDependents.seek(key))
            continue;
        AComponent* dependent = fromKey<AComponent>(key);
        fwCheck(dependent != nullptr, kFcompoUnit, 834);
        dependent->update(this, codes);
        if (self.deleted)
            return;
    }
    for (int32_t key : keysOf(fActionTables)) {
        if (!fActionTables.seek(key))
            continue;
        AActionTable* table = fromKey<AActionTable>(key);
        fwCheck(table != nullptr, kFcompoUnit, 824);
        table->componentChanged(this, codes);
        if (self.deleted)
            return;
    }
}

void AComponent::update(AComponent*, AChangeSet&) {}

// ---------------------------------------------------------------------------
// Events and commands

namespace {

using KeyDispatcher = ACommand* (AComponent::*)(AKeyEvent&);
using KeyHandler = ACommand* (AComponent::*)(AKeyEvent&);

// Has the current target dispatch the event and executes the answer; a target that moved
// meanwhile counts as handled.
int16_t postToTarget(AKeyEvent& event, KeyDispatcher dispatch, int32_t line)
{
    fwCheck(gApp != nullptr, kFcompoUnit, 286);
    AComponent* target = gApp->getTarget();
    fwCheck(target != nullptr, kFcompoUnit, line);
    int32_t result = AComponent::doCommand((target->*dispatch)(event));
    if (gApp->getTarget() != target)
        return 1;
    return result != 0;
}

// The behaviours in order, then the component's handler, then the parent's dispatcher.
ACommand* climb(AComponent* self, AKeyEvent& event, KeyHandler handler, KeyDispatcher dispatch, int32_t line)
{
    AListIterator it(self->behaviors());
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        ABehavior* behavior = static_cast<ABehavior*>(p);
        fwCheck(behavior != nullptr, kFcompoUnit, line);
        ACommand* answer = (behavior->*handler)(event);
        if (answer != gPassThroughCommand)
            return answer;
    }
    ACommand* answer = (self->*handler)(event);
    if (answer != gPassThroughCommand)
        return answer;
    AComponent* parent = self->getParent();
    return parent ? (parent->*dispatch)(event) : gPassThroughCommand;
}

} // namespace

int16_t AComponent::postKeyEvent(AKeyEvent& event)
{
    return postToTarget(event, &AComponent::dispatchKeyEvent, 1030);
}

int16_t AComponent::postEvent2(AKeyEvent& event)
{
    return postToTarget(event, &AComponent::dispatchEvent2, 1046);
}

ACommand* AComponent::dispatchKeyEvent(AKeyEvent& event)
{
    return climb(this, event, &AComponent::handleKeyEvent, &AComponent::dispatchKeyEvent, 1062);
}

ACommand* AComponent::dispatchEvent2(AKeyEvent& event)
{
    return climb(this, event, &AComponent::handleEvent2, &AComponent::dispatchEvent2, 1079);
}

ACommand* AComponent::handleKeyEvent(AKeyEvent&)
{
    return gPassThroughCommand;
}

ACommand* AComponent::handleEvent2(AKeyEvent&)
{
    return gPassThroughCommand;
}

int32_t AComponent::doCommand(ACommand* command)
{
    fwCheck(command != nullptr, kFcompoUnit, 1095);
    return command->execute();
}

int32_t AComponent::performCommand(ACommand* command)
{
    fwCheck(gApp != nullptr, kFcompoUnit, 1103);
    return gApp->performCommand(command);
}

ACommand* AComponent::doMenuCommand(int16_t command, AActionEvent*)
{
    switch (command) {
    case 2:
        return gPassThroughCommand;
    case 30:
        return copy();
    case 31:
        return cut();
    case 32:
        return clear();
    case 33:
        return paste();
    case 90:
        return gNoChangeCommand;
    default:
        return nullptr;
    }
}

int16_t AComponent::commandStatus(int16_t command, AActionEvent*)
{
    switch (command) {
    case 2:
    case 90:
        return 1;
    case 30:
        return canCopy() ? 1 : 2;
    case 31:
        return canCut() ? 1 : 2;
    case 32:
        return canClear() ? 1 : 2;
    case 33:
        return canPaste() ? 1 : 2;
    default:
        return 0;
    }
}

intptr_t AComponent::statusHook(intptr_t, intptr_t)
{
    return 0;
}

intptr_t AComponent::handleQuery(intptr_t a, intptr_t, intptr_t)
{
    return doQuery(a);
}

intptr_t AComponent::doQuery(intptr_t)
{
    return 0;
}

intptr_t AComponent::extraQuery(intptr_t)
{
    return 0;
}

intptr_t AComponent::extraHook(intptr_t)
{
    return 0;
}

void AComponent::nativeHook() {}

bool AComponent::canReceiveInput()
{
    return canBeTarget();
}

int32_t AComponent::filterNativeMessage(ANativeMessage*)
{
    return 0;
}

bool AComponent::canTakeFocus()
{
    return false;
}

ACommand* AComponent::dispatchMenuCommand(int16_t command, AActionEvent* value)
{
    AListIterator it(fBehaviors);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        ABehavior* behavior = static_cast<ABehavior*>(p);
        fwCheck(behavior != nullptr, kFcompoUnit, 1132);
        if (ACommand* answer = behavior->dispatchMenuCommand(command, value))
            return answer;
    }
    return doMenuCommand(command, value);
}

int16_t AComponent::dispatchCommandStatus(int16_t command, AActionEvent* value)
{
    AListIterator it(fBehaviors);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        ABehavior* behavior = static_cast<ABehavior*>(p);
        fwCheck(behavior != nullptr, kFcompoUnit, 1173);
        if (int16_t answer = behavior->dispatchCommandStatus(command, value))
            return answer;
    }
    return commandStatus(command, value);
}

intptr_t AComponent::dispatchQuery(intptr_t a, intptr_t b, intptr_t c)
{
    AListIterator it(fBehaviors);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        ABehavior* behavior = static_cast<ABehavior*>(p);
        fwCheck(behavior != nullptr, kFcompoUnit, 1211);
        if (intptr_t answer = behavior->handleQuery(a, b, c))
            return answer;
    }
    return handleQuery(a, b, c);
}

// ---------------------------------------------------------------------------
// Actions

void AComponent::addAction(int16_t action, AComponent* target, int16_t command, AActionTable* table)
{
    addActionRange(action, target, command, command, 1, table);
}

void AComponent::addActionRange2(int16_t command, AComponent* target, int16_t first, int16_t last,
                                 AActionTable* table)
{
    addActionRange(command, target, first, last, 2, table);
}

namespace {

void bindInto(AActionTable* table, int16_t command, AComponent* target, int16_t first, int16_t last,
              int32_t flags)
{
    if (table->addBinding(command, target, first, last, flags))
        target->registerActionTable(table);
}

// The active window's table, for a component that lies in it or in no window. A
// component of another window bound there would take that window's items: a second
// window of one kind opened while the first is active would conflict with it.
AActionTable* windowTableFor(AComponent* component)
{
    AWindow* active = gApp->getActiveWindow();
    AWindow* own = component->getWindow();
    if (own && active && own != active && !own->hasAncestor(active))
        return nullptr;
    return gApp->getWindowActionTable();
}

} // namespace

void AComponent::addActionRange(int16_t command, AComponent* target, int16_t first, int16_t last,
                                int32_t flags, AActionTable* table)
{
    if (table) {
        bindInto(table, command, target, first, last, flags);
    } else {
        fwCheck(gApp != nullptr, kFcompoUnit, 911);
        if (AActionTable* appTable = gApp->getActionTable())
            bindInto(appTable, command, target, first, last, flags);
        if (AActionTable* windowTable = windowTableFor(this))
            bindInto(windowTable, command, target, first, last, flags);
        AItemCluster* cluster = nullptr;
        if (isKindOf(AItemCluster::staticClassInfo()))
            cluster = checkAlloc(objectCast<AItemCluster>(this), kFcompoUnit, 917);
        else if (target != this && target->isKindOf(AItemCluster::staticClassInfo()))
            cluster = checkAlloc(objectCast<AItemCluster>(target), kFcompoUnit, 920);
        if (cluster) {
            if (AActionTable* clusterTable = cluster->getActionHandler())
                bindInto(clusterTable, command, target, first, last, flags);
        }
    }
    target->postChange(8);
}

AComponent* AComponent::offerConflict(AActionEvent* event, AComponent* existing, AComponent* added)
{
    AListIterator it(fBehaviors);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        ABehavior* behavior = static_cast<ABehavior*>(p);
        fwCheck(behavior != nullptr, kFcompoUnit, 960);
        if (AComponent* answer = behavior->offerConflict(event, existing, added))
            return answer;
    }
    return resolveConflict(event, existing, added);
}

AComponent* AComponent::resolveConflict(AActionEvent*, AComponent*, AComponent*)
{
    return nullptr;
}

void AComponent::registerActionTable(AActionTable* table)
{
    if (!fActionTables.seek(componentKeyOf(table)))
        fActionTables[componentKeyOf(table)] = nullptr;
}

void AComponent::unregisterActionTable(AActionTable* table)
{
    if (fActionTables.seek(componentKeyOf(table)))
        fActionTables.remove(componentKeyOf(table));
}

void AComponent::installActions()
{
    if (!handlesClipboard())
        return;
    addAction(30, this, 33, nullptr);
    addAction(31, this, 32, nullptr);
    addAction(32, this, 35, nullptr);
    addAction(33, this, 34, nullptr);
}

// ---------------------------------------------------------------------------
// Target

int16_t AComponent::becomeTarget(bool activate)
{
    fwCheck(gApp != nullptr, kFcompoUnit, 715);
    return gApp->setTarget(this, activate);
}

int16_t AComponent::ensureTargetWithin()
{
    fwCheck(gApp != nullptr, kFcompoUnit, 710);
    return gApp->ensureTargetWithin(this);
}

void AComponent::resignTarget()
{
    fwCheck(gApp != nullptr, kFcompoUnit, 728);
    gApp->moveTargetAway(this);
}

void AComponent::activate() {}

bool AComponent::canBeTarget()
{
    return false;
}

bool AComponent::mayBecomeTarget()
{
    return canBeTarget();
}

bool AComponent::acceptsTarget()
{
    return false;
}

AComponent* AComponent::findTargetCandidate()
{
    AComponentListIterator it(fChildren);
    for (AComponent* child = it.first(); it.isValid(); child = it.next()) {
        fwCheck(child != nullptr, kFcompoUnit, 687);
        if (child->getParent() != this)
            continue;
        if (AComponent* candidate = child->findTargetCandidate())
            return candidate;
    }
    return canBeTarget() ? this : nullptr;
}

void AComponent::setTargetChain(bool on, AComponent* stop)
{
    if (this == stop || ((fFlags & kTargetChain) != 0) == on)
        return;
    fFlags ^= kTargetChain;
    postChange(1);
    targetChainChanged(on);
    if (AComponent* parent = getParent())
        parent->setTargetChain(on, stop);
}

void AComponent::targetChainChanged(bool on)
{
    if (handlesClipboard() && gApp)
        gApp->setActivationListener(on ? this : nullptr);
}

// ---------------------------------------------------------------------------
// Timers and messages

int16_t AComponent::startTimer(uint32_t period)
{
    fwCheck(gApp != nullptr, kFcompoUnit, 855);
    return gApp->addTimer(this, period);
}

void AComponent::cancelTimer(int16_t id)
{
    fwCheck(gApp != nullptr, kFcompoUnit, 861);
    gApp->killTimer(this, id);
}

void AComponent::setTimerPeriod(int16_t id, uint32_t period)
{
    fwCheck(gApp != nullptr, kFcompoUnit, 867);
    gApp->resetTimer(this, id, period);
}

int32_t AComponent::timerFired(int16_t id, uint32_t now)
{
    return doTimer(id, now);
}

int32_t AComponent::doTimer(int16_t, uint32_t)
{
    return 0;
}

int32_t AComponent::showError(const AError& error, int32_t boxType)
{
    return AApp::reportError(error, boxType, this);
}

int32_t AComponent::messageBox(const char* text, const char* caption, int32_t boxType, int16_t)
{
    return showMessageBox(text, caption, boxType, this);
}

AString AComponent::getTitle()
{
    return fParent ? fParent->getTitle() : AString();
}

AString AComponent::getClipboardNote()
{
    return fParent ? fParent->getClipboardNote() : AString();
}

AString AComponent::getCopyrightText() const
{
    return fParent ? fParent->getCopyrightText() : AString();
}

// ---------------------------------------------------------------------------
// Behaviours

VQ_IMPLEMENT_CLASS(ABehavior, AComponent, "ABehavior", 109)

ABehavior::ABehavior() : AComponent(nullptr, 0) {}

ABehavior::ABehavior(AComponent* parent, int16_t id) : AComponent(parent, id) {}

ABehavior::~ABehavior() = default;

void ABehavior::readFrom(ATemplateStream& stream)
{
    AComponent::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFcompoUnit, 1751);
}

void ABehavior::attachToParent()
{
    AComponent::attachToParent();
    fwCheck(fParent != nullptr, kFcompoUnit, 1756);
    fParent->behaviors().append(this);
}

void ABehavior::detachFromParent()
{
    fwCheck(fParent != nullptr, kFcompoUnit, 1761);
    fParent->behaviors().remove(this);
    AComponent::detachFromParent();
}

ACommand* ABehavior::handleKeyEvent(AKeyEvent&)
{
    return gPassThroughCommand;
}

ACommand* ABehavior::handleEvent2(AKeyEvent&)
{
    return gPassThroughCommand;
}

ACommand* ABehavior::doMenuCommand(int16_t, AActionEvent*)
{
    return nullptr;
}

int16_t ABehavior::commandStatus(int16_t, AActionEvent*)
{
    return 0;
}

intptr_t ABehavior::handleQuery(intptr_t, intptr_t, intptr_t)
{
    return 0;
}

bool ABehavior::draw(ARegion&, bool)
{
    return false;
}

ACommand* ABehavior::doRightMouseDown(ALocatedPoint&)
{
    return gPassThroughCommand;
}

ACommand* ABehavior::doMouseDown(ALocatedPoint&)
{
    return gPassThroughCommand;
}

ACommand* ABehavior::doMouseClicks(ALocatedPoint&, int16_t)
{
    return gPassThroughCommand;
}

ACommand* ABehavior::doMouseMove(ALocatedPoint&)
{
    return gPassThroughCommand;
}

ACommand* ABehavior::doMouseUp(ALocatedPoint&)
{
    return gPassThroughCommand;
}

ACommand* ABehavior::doMouseWheel(ALocatedPoint&, AWheelEvent&)
{
    return gPassThroughCommand;
}

// ---------------------------------------------------------------------------
// Layout templates

void ATemplateStream::need(int32_t n)
{
    fwCheck(n >= 0 && n <= remaining(), kFcompoUnit, 1690);
}

int16_t ATemplateStream::readShort()
{
    need(2);
    return AMemStream::readShort();
}

int32_t ATemplateStream::readLong()
{
    need(4);
    return AMemStream::readLong();
}

AString ATemplateStream::readString()
{
    // The text must end inside the template.
    const char* from = fCursor;
    int32_t length = static_cast<int32_t>(strnlen(from, static_cast<size_t>(remaining())));
    need(length + 1);
    AString text;
    AMemStream::readString(&text, -1);
    return text;
}

bool ATemplateStream::readEndMarker()
{
    return readShort() == -1;
}

void ATemplateStream::readHeader()
{
    need(2);
    char mark[2];
    readBytes(mark, 2);
    if (mark[0] == 0)
        fwCheck(mark[1] == 2, kFcompoUnit, 1701);
    setByteOrder(mark[0]);
    fVersion = readShort();
}

int16_t ATemplateStream::readListCount()
{
    fwCheck(readShort() == -1, kFcompoUnit, 1713);
    fwCheck(readShort() == -1, kFcompoUnit, 1714);
    return readShort();
}

namespace {

void reportLoadFailure(const AString& className, AComponent* component, AComponent* parent)
{
    if (gLoadFailureReported)
        return;
    ATraceStream& out = errorStream(5);
    out << "#LoadComponent Failure:\n";
    if (component) {
        out << "\tWhile initializing " << className.text() << ":" << static_cast<int>(component->getId())
            << " in ";
        if (parent)
            out << parent->classInfo()->fName << ":" << static_cast<int>(parent->getId()) << "\n";
        else
            out << "NULL\n";
    } else {
        out << "\tCannot create an " << className.text() << "\n";
    }
    gLoadFailureReported = true;
}

AComponent* buildList(AComponent* parent, ATemplateStream& stream, int16_t include)
{
    int16_t count = stream.readListCount();
    gLoadFailureReported = false;
    if (count != 1)
        include = 0;
    AComponent* result = nullptr;
    for (int16_t i = 0; i < count; ++i) {
        int16_t depth = AComponent::initDepth();
        AString className;
        AComponent* component = nullptr;
        try {
            className = stream.readString();
            const AClassInfo* info = AClassInfo::findByName(className.text());
            AObject* object = info && info->fFactory ? info->fFactory() : nullptr;
            component = objectCast<AComponent>(object);
            // A registered class that is not a component builds nothing, like an unknown one.
            if (object && !component)
                deleteObjectRaw(object);
            checkAlloc(component, kFcompoUnit, 1629);
            component->setParentLink(parent);
            if (!include) {
                if (!result)
                    result = component;
                component->initObjectBegin();
                component->readFrom(stream);
                component->attachToParent();
                component->clearPendingInit();
                buildList(component, stream, 0);
                component->postAttach();
                component->initObjectEnd();
            } else {
                component->readFrom(stream);
                component->clearPendingInit();
                // Never attached, so it goes without destroy.
                delete component;
                component = nullptr;
                result = buildList(parent, stream, 0);
            }
        } catch (...) {
            AComponent::restoreInitState(depth);
            reportLoadFailure(className, component, parent);
            if (component && component != static_cast<AComponent*>(gApp))
                deleteObject(component);
            throw;
        }
    }
    return result;
}

} // namespace

AComponent* loadComponentFrom(AComponent* parent, ATemplateStream& stream, int16_t include)
{
    stream.readHeader();
    fwCheck(stream.version() <= 2, kFcompoUnit, 1576);
    return buildList(parent, stream, include);
}

AComponent* loadComponent(AComponent* parent, const char* name, int16_t include)
{
    AResource resource(RT_TEMPLATE, name);
    ATemplateStream stream(resource);
    return loadComponentFrom(parent, stream, include);
}

// ---------------------------------------------------------------------------
// Clipboard

namespace {

// Holds the clipboard open for a window while it lives.
class AClipboardOpener
{
public:
    explicit AClipboardOpener(HWND window) : fOpen(OpenClipboard(window) != 0) {}
    ~AClipboardOpener()
    {
        if (fOpen)
            CloseClipboard();
    }
    AClipboardOpener(const AClipboardOpener&) = delete;
    AClipboardOpener& operator=(const AClipboardOpener&) = delete;

private:
    bool fOpen;
};

HWND applicationWindow()
{
    return gApp ? gApp->findNativeHwnd() : nullptr;
}

uint32_t formatAt(void* element)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(element));
}

} // namespace

bool AComponent::handlesClipboard()
{
    return false;
}
bool AComponent::canCopy()
{
    return false;
}
bool AComponent::canImportFormat(uint32_t)
{
    return false;
}
bool AComponent::canClear()
{
    return false;
}
HGLOBAL AComponent::exportData(uint32_t)
{
    return nullptr;
}
ACommand* AComponent::importData(uint32_t, HGLOBAL)
{
    return gNoChangeCommand;
}
ACommand* AComponent::clearSelection()
{
    return gNoChangeCommand;
}
void AComponent::listCopyFormats(AList&) {}
void AComponent::listPasteFormats(AList& formats)
{
    listCopyFormats(formats);
}

HGLOBAL AComponent::convertForClipboard(uint32_t format, HGLOBAL data)
{
    return gApp ? gApp->amendClipboardData(this, format, data) : data;
}

bool AComponent::canPaste()
{
    return findPasteFormat(0) != 0;
}

bool AComponent::canCut()
{
    return canCopy() && canClear();
}

ACommand* AComponent::clear()
{
    return clearSelection();
}

ACommand* AComponent::cut()
{
    doCommand(copy());
    return clear();
}

HGLOBAL AComponent::renderFormat(uint32_t& format)
{
    if (format == 0) {
        AList formats;
        listCopyFormats(formats);
        if (formats.count() == 0)
            return nullptr;
        format = formatAt(formats.removeFirst());
    }
    HGLOBAL data = exportData(format);
    if (!data)
        return nullptr;
    return convertForClipboard(format, data);
}

ACommand* AComponent::copy()
{
    AList formats;
    listCopyFormats(formats);
    AClipboardOpener opener(applicationWindow());
    EmptyClipboard();
    AListIterator it(formats);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        uint32_t format = formatAt(p);
        if (HGLOBAL data = renderFormat(format))
            putClipboardData(format, data);
    }
    if (gApp)
        gApp->notifyActivationListener();
    return gNoChangeCommand;
}

ACommand* AComponent::paste()
{
    for (uint32_t format = findPasteFormat(0); format != 0; format = findPasteFormat(format)) {
        if (HGLOBAL data = getClipboardCopy(format)) {
            AHandleOwner owner(data);
            return importData(format, data);
        }
    }
    return gNoChangeCommand;
}

uint32_t AComponent::findPasteFormat(uint32_t after)
{
    AList formats;
    listPasteFormats(formats);
    bool skipping = after != 0;
    AListIterator it(formats);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        uint32_t format = formatAt(p);
        if (skipping) {
            skipping = format != after;
            continue;
        }
        if (IsClipboardFormatAvailable(format) && canImportFormat(format))
            return format;
    }
    return 0;
}

HGLOBAL AComponent::getClipboardCopy(uint32_t format)
{
    AClipboardOpener opener(applicationWindow());
    HGLOBAL data = GetClipboardData(format);
    if (!data)
        return nullptr;
    AHandleLock lock(data);
    return newHandleFromBytes(lock.address(), static_cast<int32_t>(GlobalSize(data)));
}

void AComponent::putClipboardData(uint32_t format, HGLOBAL data)
{
    SetClipboardData(format, data);
}
