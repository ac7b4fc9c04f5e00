// The component tree: every window, pane, item, view and behaviour is an AComponent.
// A component is constructed, then initialised (linked into its parent); when the
// outermost initialisation ends the whole new subtree is walked three times
// (attachItems, finishInit, installActions) and the application processes the
// changes that piled up. Destruction mirrors it.
#pragma once

#include <cstdint>

#include "base/containers/clist.h"
#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fkeys.h"
#include "framework/components/dobject.h"
#include "framework/files/fresourc.h"
#include "platform/win32/win32.h"

class ACommand;
class AActionTable;
class AActionEvent;
class AError;
class AComponent;
class ABehavior;
class ANativeHandler;
class ATemplateStream;
struct AKeyEvent;
struct ANativeMessage;

// A list of component pointers; it owns its nodes only.
class AComponentList : public AList
{
public:
    AComponent* at(AListIterator& it) const;
};

// Walks an AComponentList returning components.
class AComponentListIterator : public AListIterator
{
public:
    explicit AComponentListIterator(AList& list) : AListIterator(list) {}
    AComponent* first() { return static_cast<AComponent*>(AListIterator::first()); }
    AComponent* last() { return static_cast<AComponent*>(AListIterator::last()); }
    AComponent* next() { return static_cast<AComponent*>(AListIterator::next()); }
    AComponent* previous() { return static_cast<AComponent*>(AListIterator::previous()); }
};

// Change set handed to changed and update: the keys are the pending codes.
using AChangeSet = ALongMap;

inline bool hasChangeCode(const AChangeSet& codes, int32_t code)
{
    return codes.seek(code) != 0;
}

// The change a component posts when it enters or leaves the target chain, and a view when
// its text is clicked: its panes read a new hit on it.
constexpr int32_t kHitChange = 1;

class AComponent : public virtual AObject
{
    VQ_DECLARE_CLASS(AComponent)
public:
    // Bookkeeping bits of fFlags.
    enum : uint16_t {
        kTargetChain = 0x0001,
        kAppState = 0x0004,
        kChangePending = 0x0100,
        kCommandReferenced = 0x0200,
        kHasTimers = 0x0400,
        kIdRegistered = 0x0800,
        kInRelayoutQueue = 0x1000,
        kNativeRegistered = 0x2000,
    };

    AComponent();
    AComponent(AComponent* parent, int16_t id);
    ~AComponent() override;

    // --- virtual operations, in table order ---
    virtual int16_t postKeyEvent(AKeyEvent& event);
    virtual int16_t postEvent2(AKeyEvent& event);
    virtual ACommand* dispatchKeyEvent(AKeyEvent& event);
    virtual ACommand* dispatchEvent2(AKeyEvent& event);
    void initialize() override;
    void destroy() override;
    virtual void readFrom(ATemplateStream& stream);
    virtual int32_t showError(const AError& error, int32_t boxType);
    virtual int32_t messageBox(const char* text, const char* caption, int32_t boxType, int16_t flag = 0);
    virtual void postChange(int32_t code);
    virtual void cancelChange(int32_t code);
    virtual void changed(AChangeSet& codes);
    virtual int32_t timerFired(int16_t id, uint32_t now);
    virtual int32_t doTimer(int16_t id, uint32_t now);
    virtual intptr_t extraQuery(intptr_t arg);
    virtual AComponent* getParent() const;
    virtual void activate();
    virtual AComponent* findTargetCandidate();
    virtual bool mayBecomeTarget();
    virtual bool canBeTarget();
    virtual bool acceptsTarget();
    virtual void setTargetChain(bool on, AComponent* stop);
    virtual void targetChainChanged(bool on);
    virtual void setActive(bool active);
    virtual void attachToParent();
    virtual void attachItems();
    virtual void postAttach();
    virtual void detachFromParent();
    virtual void detachAll();
    virtual void willBeRemoved();
    virtual void adoptDescendant(AComponent* descendant);
    virtual void forgetDescendant(AComponent* descendant);
    virtual void installActions();
    virtual void finishInit();
    virtual ACommand* handleKeyEvent(AKeyEvent& event);
    virtual ACommand* handleEvent2(AKeyEvent& event);
    virtual ACommand* doMenuCommand(int16_t command, AActionEvent* value);
    virtual int16_t commandStatus(int16_t command, AActionEvent* value);
    virtual intptr_t statusHook(intptr_t a, intptr_t b);
    virtual intptr_t handleQuery(intptr_t a, intptr_t b, intptr_t c);
    virtual intptr_t doQuery(intptr_t a);
    virtual void update(AComponent* source, AChangeSet& codes);
    virtual ACommand* dispatchMenuCommand(int16_t command, AActionEvent* value);
    virtual int16_t dispatchCommandStatus(int16_t command, AActionEvent* value);
    virtual intptr_t dispatchQuery(intptr_t a, intptr_t b, intptr_t c);
    virtual AComponent* findChild(int16_t id, bool local);
    virtual bool handlesClipboard();
    virtual bool canCopy();
    virtual bool canImportFormat(uint32_t format);
    virtual bool canClear();
    virtual HGLOBAL exportData(uint32_t format);
    virtual ACommand* importData(uint32_t format, HGLOBAL data);
    virtual ACommand* clearSelection();
    virtual void listCopyFormats(AList& formats);
    virtual void listPasteFormats(AList& formats);
    virtual HGLOBAL convertForClipboard(uint32_t format, HGLOBAL data);
    virtual AString getTitle();
    // The note that text copied from this component carries: its parent's, and at the top
    // the application's.
    virtual AString getClipboardNote();
    // The application's copyright text, asked up the parent chain; empty without a parent.
    virtual AString getCopyrightText() const;
    virtual bool canPaste();
    virtual ACommand* copy();
    virtual HGLOBAL renderFormat(uint32_t& format);
    virtual ACommand* paste();
    virtual ACommand* cut();
    virtual ACommand* clear();
    virtual bool canCut();
    virtual intptr_t extraHook(intptr_t arg);
    virtual void nativeHook();
    virtual ANativeHandler* nativeWindowRecord();
    virtual HWND getOwnHwnd();
    virtual bool canReceiveInput();
    // A component registered as message filter of a native window sees each of its
    // messages first; non-zero takes the message.
    virtual int32_t filterNativeMessage(ANativeMessage* message);
    // Whether the component accepts the keyboard focus; none does by default.
    virtual bool canTakeFocus();
    virtual int32_t performCommand(ACommand* command);

    // --- tree ---
    void addChild(AComponent* child);
    void removeChild(AComponent* child);
    void setParent(AComponent* parent);
    void setParentLink(AComponent* parent) { fParent = parent; }
    AComponent* findAncestor(const AClassInfo* info) const;
    bool isDescendantOf(const AComponent* other) const;
    bool hasAncestor(const AComponent* other) const;
    AComponent* commonAncestor(AComponent* other);
    class AWindow* getWindow();
    class AWindow* getWindowChecked();
    class AItemCluster* getItemClusterChecked();
    void collectChildren(const AClassInfo* info, AComponentList& list, bool deep);
    void collectChildrenOfClass(const AClassInfo* info, AComponentList& list);
    AComponent* findDescendantOfClass(const AClassInfo* info, AComponent* excluded);
    AComponent* findChildById(int16_t id, bool local);
    AComponent* getChildById(int16_t id, bool local, AComponent* excluded);
    AComponent* findById(int16_t id, bool local, AComponent* excluded);
    AComponent* findNearById(int16_t id, bool local);
    HWND getHwnd();
    HWND findNativeHwnd();
    HWND findHwnd();
    ANativeHandler* findNativeWindowRecord();
    void setActiveTree(bool active);

    int16_t getId() const { return fId; }
    // The key under which the long-keyed maps hold the component.
    int32_t mapKey() const { return fMapKey.value(); }
    static AComponent* fromMapKey(int32_t key) { return AMapKey::object<AComponent>(key); }
    void setId(int16_t id) { fId = id; }
    AComponentList& children() { return fChildren; }
    AList& behaviors() { return fBehaviors; }
    uint16_t getFlags() const { return fFlags; }

    // --- flag setters: each returns whether the bit changed ---
    bool setComponentFlag(uint16_t bit, bool on);
    bool setTargetChainFlag(bool on) { return setComponentFlag(kTargetChain, on); }
    bool setAppStateFlag(bool on); // posts change 16 when it changes
    bool setChangePendingFlag(bool on) { return setComponentFlag(kChangePending, on); }
    bool setCommandReferencedFlag(bool on) { return setComponentFlag(kCommandReferenced, on); }
    bool setHasTimersFlag(bool on) { return setComponentFlag(kHasTimers, on); }
    bool setIdRegisteredFlag(bool on) { return setComponentFlag(kIdRegistered, on); }
    bool setInRelayoutQueueFlag(bool on) { return setComponentFlag(kInRelayoutQueue, on); }
    bool setNativeRegisteredFlag(bool on) { return setComponentFlag(kNativeRegistered, on); }

    // --- initialisation protocol ---
    void initObjectBegin();
    void initObjectEnd();
    void clearPendingInit();
    bool isInitializing();
    static int16_t initDepth();
    static void restoreInitState(int16_t depth);

    // --- dependents ---
    void addDependent(AComponent* dependent);
    void removeDependent(AComponent* dependent);
    void addSource(AComponent* source);
    void removeSource(AComponent* source);
    ALongMap& dependents() { return fDependents; }
    ALongMap& sources() { return fSources; }

    // Settles a clash of two components' bindings in an action table: the behaviours
    // first, then resolveConflict; the answer is the component that keeps the binding.
    AComponent* offerConflict(AActionEvent* event, AComponent* existing, AComponent* added);
    virtual AComponent* resolveConflict(AActionEvent* event, AComponent* existing, AComponent* added);

    // --- clipboard helpers ---
    // The next format of listPasteFormats after the given one (0: from the start) that
    // the clipboard offers and the component accepts; 0 when none.
    uint32_t findPasteFormat(uint32_t after);
    // A copy of the clipboard's data of that format, or null.
    HGLOBAL getClipboardCopy(uint32_t format);
    // Puts a block on the open clipboard, which takes it over.
    void putClipboardData(uint32_t format, HGLOBAL data);

    // --- commands, actions, target, timers ---
    static int32_t doCommand(ACommand* command);
    void addAction(int16_t action, AComponent* target, int16_t command, AActionTable* table);
    void addActionRange2(int16_t action, AComponent* target, int16_t first, int16_t last,
                         AActionTable* table);
    void addActionRange(int16_t action, AComponent* target, int16_t first, int16_t last, int32_t flags,
                        AActionTable* table);
    void registerActionTable(AActionTable* table);
    void unregisterActionTable(AActionTable* table);
    ALongMap& actionTables() { return fActionTables; }
    int16_t becomeTarget(bool activate);
    int16_t becomeTargetActive() { return becomeTarget(true); }
    int16_t ensureTargetWithin();
    void resignTarget();
    int16_t startTimer(uint32_t period);
    void cancelTimer(int16_t id);
    void setTimerPeriod(int16_t id, uint32_t period);

protected:
    AMapKey fMapKey{this};
    AComponent* fParent;
    uint16_t fFlags;
    ALongMap fActionTables;
    AComponentList fChildren;
    ALongMap fDependents;
    ALongMap fSources;
    AList fBehaviors;
    int16_t fId;

private:
    void walkTree(void (AComponent::*op)());
};

// The layout-template stream: a memory stream over the bytes of a type-257 resource.
// Numbers are read in the byte order given by the template's mark.
class ATemplateStream : public AResourceStream
{
public:
    explicit ATemplateStream(AResource& resource) : AResourceStream(resource) {}
    ATemplateStream(const uint8_t* bytes, int32_t size) : AResourceStream(bytes, size) {}

    void readHeader();
    int16_t readListCount();
    AString readString();
    int16_t readShort();
    int32_t readLong();
    uint16_t readUShort() { return static_cast<uint16_t>(readShort()); }
    bool readEndMarker();
    int16_t version() const { return fVersion; }
    int32_t position() const { return tell(); }
    bool swapped() const { return fSwap != 0; }

private:
    int16_t fVersion = 0;

    void need(int32_t n);
};

// Builds the layout template of that name (resource type 257) under the parent and
// answers the first component built, or null for an empty template.
AComponent* loadComponent(AComponent* parent, const char* name, int16_t include);
// The same from template bytes held in memory.
AComponent* loadComponentFrom(AComponent* parent, ATemplateStream& stream, int16_t include);

// Base of behaviours: components attached to another component that see its input
// and drawing first.
class ABehavior : public AComponent
{
    VQ_DECLARE_CLASS(ABehavior)
public:
    ABehavior();
    ABehavior(AComponent* parent, int16_t id);
    ~ABehavior() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    ACommand* handleEvent2(AKeyEvent& event) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    intptr_t handleQuery(intptr_t a, intptr_t b, intptr_t c) override;

    virtual bool draw(class ARegion& region, bool before);
    virtual ACommand* doRightMouseDown(struct ALocatedPoint& event);
    virtual ACommand* doMouseDown(struct ALocatedPoint& event);
    virtual ACommand* doMouseClicks(struct ALocatedPoint& event, int16_t count);
    virtual ACommand* doMouseMove(struct ALocatedPoint& event);
    virtual ACommand* doMouseUp(struct ALocatedPoint& event);
    virtual ACommand* doMouseWheel(struct ALocatedPoint& event, struct AWheelEvent& wheel);
};
