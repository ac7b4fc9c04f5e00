// The item classes that layout templates place inside item clusters: the item base
// (template properties, display environment, state word, help and focus flags, the print
// commands), the command item, the atomic item, the static items (text, picture, group
// box, adornment), and the item cluster with its register of items by id, its focus
// order, its default item and its help texts.
#pragma once

#include <map>

#include "base/containers/clongdic.h"
#include "framework/components/fhelpinfo.h"
#include "framework/drawing/fdisplay.h"

class AActionTable;
class AItemCluster;
class ADisplayEnv;
class AFont;
class APicture;
class APictureSpec;
class ANativeControl;
class AFocusSearch;

class AClusterItem : public ADisplayComponent
{
    VQ_DECLARE_CLASS(AClusterItem)
public:
    AClusterItem() = default;
    AClusterItem(AComponent* parent, int16_t id, const AResizeRect& frame)
        : ADisplayComponent(parent, id, frame)
    {
    }
    AClusterItem(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId, int16_t helpId,
                 const char* attributes);
    ~AClusterItem() override;

    // The display section, then the cursor, the help selector and the attribute text.
    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    // Brings a freshly made native control in line with the state word.
    void attachItems() override;
    void postAttach() override;
    void detachFromParent() override;

    // Menu commands 17, 18, 19 and 25 are the item's page setup, print, print preview
    // and print options; a printable item binds them to itself.
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void installActions() override;

    // Command state: low byte 1 enabled, 2 disabled, 4 checked; 0x100 the default item.
    enum : uint16_t { kEnabled = 0x1, kDisabled = 0x2, kChecked = 0x4, kDefault = 0x100 };
    uint16_t getState() const { return fState; }
    // Replaces the low byte; told to stateChanged when the word changed or when forced.
    void setState(uint16_t state, bool force = false);
    void enable(bool on);
    virtual void setDefault(bool on);
    // The text of the item's own native window; none without one.
    virtual void setText(const AString& text);
    virtual AString getText();
    // A short visible press; nothing for a plain item.
    virtual void flash() {}

    uint16_t getItemFlags() const { return fItemFlags; }
    int16_t getCursorId() const { return fCursorId; }

    // Item-flag bits of every item.
    enum : uint16_t {
        kCommandTargetFlag = 0x0100,
        kPrintable = 0x0200,
        kStyle400 = 0x0400,
        kTabStop = 0x1000,
        kTakesFocus = 0x2000,
        kGroupStart = 0x4000,
        kFollowsState = 0x8000
    };
    // Shown, effectively enabled and made to take the focus.
    bool canTakeFocus() override;
    // The target can go to it now: made to take the focus, shown and enabled.
    bool canBeTarget() override;
    // The target may go to it once it can: made to take the focus, whether or not it can
    // now; the application then waits for it.
    bool mayBecomeTarget() override { return wantsFocus(); }
    bool wantsFocus() const { return (fItemFlags & kTakesFocus) != 0; }
    // An item never searches its children for the target.
    AComponent* findTargetCandidate() override { return firstFocusItem(); }
    virtual AClusterItem* firstFocusItem();
    virtual AClusterItem* findFocusItem(AFocusSearch& search);
    bool isTarget() const { return (fItemFlags & kCommandTargetFlag) != 0; }
    bool isNativeControl() const { return (fItemFlags & kFollowsState) != 0; }
    bool canPrint() const { return (fItemFlags & kPrintable) != 0; }
    bool hasStyle400() const { return (fItemFlags & kStyle400) != 0; }
    // Told after every change of the state word.
    virtual void stateChanged(uint16_t state);

    // Template properties: "#group", "#env:N", "#font:face,size,style",
    // "#background:r,g,b".
    void setAttributes(const char* text);
    // The item's own environment (a copy of env), told to its subtree.
    void setEnv(const ADisplayEnv& env);
    void clearEnv();
    ADisplayEnv* getOwnEnv() const { return fEnv; }
    // The item's own environment, else its display parent's.
    ADisplayEnv* getDisplayEnv() override;
    void attributesChanged(void* holder, int32_t changedBits) override;
    // WM_SETFONT with the environment's font (null: the item's own) to its native window.
    void setWindowFont(ADisplayEnv* env);
    static int16_t getEnvAlignment(ADisplayEnv* env);
    // The previous cursor id; the cursor changes at once while the mouse is over the item.
    int16_t setCursor(int16_t id);
    // The item's own cursor while active, else the display parent's choice.
    int16_t getCursor(bool active) override;

    // Help: 0 the component id, 1 the class id, else the selector itself.
    virtual int32_t getHelpId();
    virtual AHelpInfo getHelpInfo(const APoint& point);
    virtual void setHelp(const char* text, int16_t kind);
    virtual AString getHelp();

    // The enclosing cluster that registered the item under its id; null while none has.
    AItemCluster* getCluster() const { return fCluster; }
    void setCluster(AItemCluster* cluster) { fCluster = cluster; }

protected:
    int16_t fCursorId = 0;
    int16_t fHelpId = 1;
    uint16_t fState = kDisabled;
    uint16_t fItemFlags = 0;
    AItemCluster* fCluster = nullptr;
    ADisplayEnv* fEnv = nullptr;
};

class ACommandItem : public AClusterItem
{
    VQ_DECLARE_CLASS(ACommandItem)
public:
    ACommandItem() = default;
    ACommandItem(AComponent* parent, int16_t id, const AResizeRect& frame) : AClusterItem(parent, id, frame)
    {
    }
    ACommandItem(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId, int16_t helpId,
                 const char* attributes)
        : AClusterItem(parent, id, frame, cursorId, helpId, attributes)
    {
    }
    void readFrom(ATemplateStream& stream) override;
    // Return on an enabled item activates the cluster's default item, else notifies.
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    // Tells the item's target through its cluster; only an enabled item does.
    int32_t notifyTarget(int16_t argument);
    // A command that notifies the target when it is performed.
    ACommand* makeNotifyCommand(int16_t argument);
    // Notifies the target through a command object rather than by a direct call.
    int32_t sendNotify(int16_t argument);
    // The item's own control was moved or sized by the window manager.
    virtual void nativeWindowMoved() {}
};

class AAtomicItem : public ACommandItem
{
    VQ_DECLARE_CLASS(AAtomicItem)
public:
    AAtomicItem() { fItemFlags |= kTabStop | kTakesFocus; }
    AAtomicItem(AComponent* parent, int16_t id, const AResizeRect& frame) : ACommandItem(parent, id, frame) {}
    AAtomicItem(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId, int16_t helpId,
                const char* attributes, uint16_t itemFlags)
        : ACommandItem(parent, id, frame, cursorId, helpId, attributes)
    {
        setItemFlags(itemFlags);
    }
    // The command item's sections, then the item flags.
    void readFrom(ATemplateStream& stream) override;

    // 0x1000 makes a tab stop that takes the focus, 0x2000 alone the focus only; 0x8000 is
    // added, never removed.
    void setItemFlags(uint16_t flags);
    // With 0x8000 the state word drives enabling, then the check mark follows bit 4.
    void stateChanged(uint16_t state) override;
    virtual void setChecked(bool checked);
};

// One help text of a cluster's item: kind 0 belongs to the whole item, any other kind
// to the point asked about.
struct AItemHelp
{
    AString fText;
    int16_t fKind = 0;
};

// One focus search through a cluster's items, from a reference, forward or backward.
class AFocusSearch
{
public:
    // Mode bits: 1 backward, 2 start at once, 4 remember an item that only takes the focus.
    AFocusSearch(AComponent* reference, uint16_t mode);
    // The item lets the search pass it: the reference is passed when it is the item, or
    // lies inside it when the reference is not itself an item.
    void visit(AClusterItem* item);

    AComponent* fReference;
    AClusterItem* fFound = nullptr;
    int16_t fReferenceIsItem;
    int16_t fForward;
    int16_t fPassed;
    int16_t fAcceptAny;
};

// What an action table addresses: its holder's items by their command number.
class AItemOwner
{
public:
    virtual ~AItemOwner() = default;
    virtual bool hasItem(int16_t id) = 0;
    virtual AString getItemText(int16_t id) = 0;
    virtual void setItemText(int16_t id, const char* text) = 0;
    virtual void setItemState(int16_t id, int16_t state) = 0;
    virtual int16_t getItemState(int16_t id) = 0;
    virtual void enableItem(int16_t id) = 0;
    virtual void disableItem(int16_t id) = 0;
    virtual void setDefaultItem(int16_t id) = 0;
    virtual void setItemChecked(int16_t id, bool checked) = 0;
};

class ALocalActionTable;

// A cluster inside a window, as its window and the application reach it: the table of the
// window kind it keeps for its items.
class ALocalOwner
{
public:
    virtual ~ALocalOwner() = default;
    virtual ALocalActionTable* localTable() = 0;
};

class AItemCluster : public ACommandItem, public AItemOwner
{
    VQ_DECLARE_CLASS(AItemCluster)
public:
    AItemCluster();
    AItemCluster(AComponent* parent, int16_t id, const AResizeRect& frame);
    AItemCluster(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId, int16_t helpId,
                 const char* attributes);
    ~AItemCluster() override;

    void readFrom(ATemplateStream& stream) override;
    // A cluster that becomes active tells its bindings (change 1).
    void setActive(bool active) override;
    // Loads the help texts of the string list numbered by the cluster's help id.
    void attachToParent() override;
    void detachFromParent() override;
    void adoptDescendant(AComponent* descendant) override;
    void forgetDescendant(AComponent* descendant) override;
    AComponent* findChild(int16_t id, bool local) override;
    // Return activates the default item.
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    // The cluster's action table; a plain cluster has none.
    virtual AActionTable* getActionHandler();
    // The command of the item's id, through the table: doItemAction whatever the item's
    // state, performItem only for an enabled item, after its press. 0 without a table or
    // binding.
    virtual int32_t doItemAction(int16_t id, int32_t value, AClusterItem* item);
    virtual int32_t performItem(int16_t id, int32_t value, AClusterItem* item);

    // The registered item with that id, or null; with mustExist an unknown id is an error.
    AClusterItem* getItem(int16_t id, int16_t mustExist = 0);

    // Item operations by id.
    bool hasItem(int16_t id) override { return getItem(id) != nullptr; }
    AString getItemText(int16_t id) override;
    void setItemText(int16_t id, const char* text) override;
    void setItemState(int16_t id, int16_t state) override;
    int16_t getItemState(int16_t id) override;
    void enableItem(int16_t id) override;
    void disableItem(int16_t id) override;
    void flashItem(int16_t id);
    void setDefaultItem(int16_t id) override;
    void setItemChecked(int16_t id, bool checked) override;
    AClusterItem* getDefaultItem() const { return fDefaultItem; }
    // Performs the default item; an outer cluster tries when this one has none or it did
    // nothing. The answer of the cluster that acted, or 0.
    int32_t activateDefaultItem(int32_t value);

    // Focus order: the registered items in registration order.
    AClusterItem* firstFocusItem() override;
    AClusterItem* findFocusItem(AFocusSearch& search) override;
    AClusterItem* nextFocusItem(AComponent* from, bool forward, bool wrap);
    AClusterItem* nextFocusItemWrapped(AComponent* from, bool wrap)
    {
        return nextFocusItem(from, true, wrap);
    }
    AClusterItem* previousFocusItemWrapped(AComponent* from, bool wrap)
    {
        return nextFocusItem(from, false, wrap);
    }
    AClusterItem* firstTabStop() { return nextFocusItem(nullptr, true, false); }
    int16_t countTabStops();
    // The first enabled item whose text marks the key's letter with "&"; null for none.
    AClusterItem* findMnemonicItem(int16_t key);
    const AComponentList& itemList() const { return fItemList; }

    // Help texts by item.
    AHelpInfo getItemHelpInfo(const APoint& point, AClusterItem* item);
    void setItemHelp(const char* text, AClusterItem* item, int16_t kind);
    void setItemHelpById(int16_t id, const char* text);
    AString getItemHelp(AClusterItem* item);
    AString getItemHelpById(int16_t id);

private:
    void loadHelpTexts();

    std::map<int32_t, AItemHelp> fHelpTexts;
    ALongMap fItems;
    AComponentList fItemList;
    AClusterItem* fDefaultItem = nullptr;
    int16_t fTabStopCount = -1;
};

// A cluster inside a window: its action table is the window kind, in force from the
// moment its components are attached, and addresses the cluster's items by id.
class ALocalCluster : public AItemCluster, public ALocalOwner
{
    VQ_DECLARE_CLASS(ALocalCluster)
public:
    ALocalCluster();
    ALocalCluster(AComponent* parent, int16_t id, const AResizeRect& frame);
    ALocalCluster(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId, int16_t helpId,
                  const char* attributes);
    ~ALocalCluster() override;

    void readFrom(ATemplateStream& stream) override;
    // A cluster inside a window that inherits its background shows its parent's.
    void attachToParent() override;
    // Shown, it lets its window take the target again when that window is active.
    void setNativeVisible(bool show) override;
    AActionTable* getActionHandler() override;
    ALocalActionTable* localTable() override;

private:
    class Handler;
    Handler* fHandler;
};

// A cluster outside any window (tool bar, status bar): its table is the global kind, in
// force while its components lie on the target chain.
class AGlobalCluster : public AItemCluster
{
    VQ_DECLARE_CLASS(AGlobalCluster)
public:
    AGlobalCluster();
    AGlobalCluster(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~AGlobalCluster() override;

    void readFrom(ATemplateStream& stream) override;
    AActionTable* getActionHandler() override;
    // Enables or disables the cluster with its whole subtree.
    void setClusterEnabled(bool on);
    ACommand* requestClose() { return close(); }
    // Hides the cluster; the answer deletes it.
    virtual ACommand* close();

private:
    class Handler;
    Handler* fHandler;
};

class AClusterWindow;

// The application's tool bar: a global cluster with a caption, floating or a child of the
// frame, on a native window of its own.
class AToolBar : public AGlobalCluster
{
    VQ_DECLARE_CLASS(AToolBar)
public:
    // Item-flag bits: a floating palette with a caption, or with a border only.
    enum : uint16_t { kCaptionPalette = 0x1, kBorderPalette = 0x2 };

    AToolBar() { fItemFlags |= kCaptionPalette; }
    AToolBar(AComponent* parent, int16_t id, const AResizeRect& frame, const char* caption, uint16_t flags);
    ~AToolBar() override;

    // The cluster's part, the caption, its end marker; a bar placed at the origin has no
    // caption.
    void readFrom(ATemplateStream& stream) override;
    // Windows are skipped, as for a window.
    AComponent* getParent() const override;
    void attachToParent() override;
    void detachFromParent() override;
    ANativeHandler* nativeWindowRecord() override;
    void nativeHook() override { fNativeWindow = nullptr; }
    // A captioned palette keeps its window as it is; any other bar stays enabled.
    void enableNative(bool enabled) override;
    ACommand* close() override;

    const AString& getCaption() const { return fCaption; }

private:
    AString fCaption;
    AClusterWindow* fNativeWindow = nullptr;
};

// The status bar: a global cluster on a plain native window of its own.
class AStatusBar : public AGlobalCluster
{
    VQ_DECLARE_CLASS(AStatusBar)
public:
    AStatusBar() = default;
    AStatusBar(AComponent* parent, int16_t id, const AResizeRect& frame) : AGlobalCluster(parent, id, frame)
    {
    }
    ~AStatusBar() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    ANativeHandler* nativeWindowRecord() override;
    void nativeHook() override { fNativeWindow = nullptr; }

private:
    AClusterWindow* fNativeWindow = nullptr;
};

// A plain item: a container or placeholder of templates.
class AStaticItem : public AClusterItem
{
    VQ_DECLARE_CLASS(AStaticItem)
public:
    AStaticItem() = default;
    AStaticItem(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId = 0,
                int16_t helpId = 1, const char* attributes = nullptr)
        : AClusterItem(parent, id, frame, cursorId, helpId, attributes)
    {
    }
    void readFrom(ATemplateStream& stream) override;
};

// A caption drawn by the item itself, word-wrapped when two lines fit, else on one line
// centred in its height.
class AStaticText : public AStaticItem
{
    VQ_DECLARE_CLASS(AStaticText)
public:
    // Own bits: 0x0F alignment (2 centred, else 1 right), 0x20 never native.
    enum : uint16_t { kCentred = 0x2, kRight = 0x1, kNeverNative = 0x20 };

    AStaticText() = default;
    AStaticText(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId, int16_t helpId,
                const char* attributes, const char* caption, uint16_t flags);
    ~AStaticText() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNativeWindow = nullptr; }
    ANativeHandler* nativeWindowRecord() override;
    bool draw(const ARect& rect) override;
    void attributesChanged(void* holder, int32_t changedBits) override;
    void setText(const AString& text) override;
    AString getText() override { return fText; }
    // The size the caption needs: with fitWidth the widest line too.
    APoint measure(const APoint& size, bool fitWidth);
    int16_t getFormat() const { return fFormat; }
    AFont* getFont() const { return fFont; }

protected:
    void applyEnv(ADisplayEnv* env, uint8_t parts);

    AString fText;
    AFont* fFont = nullptr;
    int16_t fFormat = 0;
    ANativeControl* fNativeWindow = nullptr;
};

// A picture, or one cell of a strip, possibly tiled.
class AStaticImage : public AStaticItem
{
    VQ_DECLARE_CLASS(AStaticImage)
public:
    enum : uint16_t { kNativeIcon = 0x20, kOpaquePicture = 0x40, kNativeBitmap = 0x80 };

    AStaticImage() = default;
    AStaticImage(AComponent* parent, int16_t id, const AResizeRect& frame, const char* reference,
                 uint16_t flags);
    ~AStaticImage() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNativeWindow = nullptr; }
    ANativeHandler* nativeWindowRecord() override;
    bool draw(const ARect& rect) override;
    // Shows the picture named "#number" or by name; an empty name removes it.
    void setText(const AString& text) override;
    AString getText() override { return fPictureName; }
    void setPicture(const APictureSpec& spec, int16_t cell);
    void setCell(int16_t cell) { fCell = cell; }
    int16_t getCell() const { return fCell; }
    void setCellLayout(int16_t layout) { fCellLayout = layout; }
    void setTile(int16_t tile) { fTile = tile; }
    APicture* getPicture() const { return fPicture; }

private:
    void releasePicture();

    AString fPictureName;
    APicture* fPicture = nullptr;
    int16_t fCell = 0;
    int16_t fCellLayout = 1;
    int16_t fTile = 0;
    ANativeControl* fNativeWindow = nullptr;
};

// A frame with a caption in its top line.
class AGroupBox : public AStaticItem
{
    VQ_DECLARE_CLASS(AGroupBox)
public:
    AGroupBox() = default;
    AGroupBox(AComponent* parent, int16_t id, const AResizeRect& frame, const char* caption);
    ~AGroupBox() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNativeWindow = nullptr; }
    ANativeHandler* nativeWindowRecord() override;
    bool draw(const ARect& rect) override;
    void attributesChanged(void* holder, int32_t changedBits) override;
    void setText(const AString& text) override;
    AString getText() override { return fText; }

private:
    AString fText;
    AFont* fFont = nullptr;
    ANativeControl* fNativeWindow = nullptr;
};

// A frame rectangle (shape 0), a line along the top (odd shapes) or along the left side.
class AAdornment : public AStaticItem
{
    VQ_DECLARE_CLASS(AAdornment)
public:
    // The bordered shade's caption and border.
    enum : uint16_t { kShadeCaption = 0x8000 };

    AAdornment() = default;
    AAdornment(AComponent* parent, int16_t id, const AResizeRect& frame, uint16_t flags)
        : AStaticItem(parent, id, frame)
    {
        fItemFlags |= flags;
    }
    ~AAdornment() override;
    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNativeWindow = nullptr; }
    ANativeHandler* nativeWindowRecord() override;
    bool draw(const ARect& rect) override;

private:
    ANativeControl* fNativeWindow = nullptr;
};
