// The item classes that layout templates place inside item clusters, as far as the
// framework core needs them: the item base (which routes the print commands), the
// command item, the atomic item, and the item cluster with its register of items by id.
#pragma once

#include "base/clongdic.h"
#include "framework/fdisplay.h"
#include "framework/fhelpinfo.h"

class AActionTable;
class AItemCluster;

class AClusterItem : public ADisplayComponent
{
    VQ_DECLARE_CLASS(AClusterItem)
public:
    AClusterItem() = default;
    AClusterItem(AComponent* parent, int16_t id, const AResizeRect& frame)
        : ADisplayComponent(parent, id, frame)
    {
    }

    // Menu commands 17, 18, 19 and 25 are the item's page setup, print, print preview
    // and print options.
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    // Command state: low byte 1 enabled, 2 disabled, 4 checked; 0x100 the default item.
    enum : uint16_t { kEnabled = 0x1, kDisabled = 0x2, kChecked = 0x4, kDefault = 0x100 };
    uint16_t getState() const { return fState; }
    // Replaces the low byte and redraws the item when it changed.
    void setState(uint16_t state);
    virtual void setDefault(bool on);
    // The text of the item's own native window; none without one.
    virtual void setText(const AString& text);
    virtual AString getText();
    // A short visible press; nothing for a plain item.
    virtual void flash() {}
    // The help record of the item at a point of its own; an empty one without help.
    virtual AHelpInfo getHelpInfo(const APoint&) { return AHelpInfo(); }

    uint16_t getItemFlags() const { return fItemFlags; }

    // Item-flag bits of every item.
    enum : uint16_t { kTabStop = 0x1000, kTakesFocus = 0x2000, kGroupStart = 0x4000, kFollowsState = 0x8000 };
    // Shown, effectively enabled and made to take the focus.
    bool canTakeFocus() override;
    // Made to take the focus, whether or not it can now.
    bool wantsFocus() const { return (fItemFlags & kTakesFocus) != 0; }
    // Told after every change of the state word.
    virtual void stateChanged(uint16_t state);

    // The enclosing cluster that registered the item under its id; null while none has.
    AItemCluster* getCluster() const { return fCluster; }
    void setCluster(AItemCluster* cluster) { fCluster = cluster; }

protected:
    uint16_t fState = kDisabled;
    uint16_t fItemFlags = 0;
    AItemCluster* fCluster = nullptr;
};

class ACommandItem : public AClusterItem
{
    VQ_DECLARE_CLASS(ACommandItem)
public:
    ACommandItem() = default;
    ACommandItem(AComponent* parent, int16_t id, const AResizeRect& frame) : AClusterItem(parent, id, frame)
    {
    }
    // Tells the item's target through its cluster; only an enabled item does.
    int32_t notifyTarget(int16_t argument);
    // A command that notifies the target when it is performed, after the current event.
    ACommand* postNotify(int32_t value);
};

class AAtomicItem : public ACommandItem
{
    VQ_DECLARE_CLASS(AAtomicItem)
public:
    AAtomicItem() = default;
    AAtomicItem(AComponent* parent, int16_t id, const AResizeRect& frame) : ACommandItem(parent, id, frame) {}

    // 0x1000 makes a tab stop that takes the focus, 0x2000 alone the focus only; 0x8000 is
    // added, never removed.
    void setItemFlags(uint16_t flags);
    // With 0x8000 the state word drives enabling, then the check mark follows bit 4.
    void stateChanged(uint16_t state) override;
    virtual void setChecked(bool checked);
};

class AItemCluster : public ACommandItem
{
    VQ_DECLARE_CLASS(AItemCluster)
public:
    AItemCluster();
    AItemCluster(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~AItemCluster() override;

    void adoptDescendant(AComponent* descendant) override;
    void forgetDescendant(AComponent* descendant) override;
    AComponent* findChild(int16_t id, bool local) override;
    // The cluster's action table; a plain cluster has none.
    virtual AActionTable* getActionHandler();
    // The command of the item's id, through the table: doItemAction whatever the item's
    // state, performItem only for an enabled item. 0 without a table or binding.
    int32_t doItemAction(int16_t id, int32_t value, AClusterItem* item);
    int32_t performItem(int16_t id, int32_t value, AClusterItem* item);

    // The registered item with that id, or null.
    AClusterItem* getItem(int16_t id);

    // Item operations by id.
    bool hasItem(int16_t id) { return getItem(id) != nullptr; }
    AString getItemText(int16_t id);
    void setItemText(int16_t id, const char* text);
    void setItemState(int16_t id, int16_t state);
    int16_t getItemState(int16_t id);
    void enableItem(int16_t id) { setItemState(id, AClusterItem::kEnabled); }
    void disableItem(int16_t id) { setItemState(id, AClusterItem::kDisabled); }
    void flashItem(int16_t id);
    void setDefaultItem(int16_t id);
    void setItemChecked(int16_t id, bool checked);
    AClusterItem* getDefaultItem();

private:
    ALongMap fItems;
};

// A cluster inside a window: its action table is the window kind, in force from the
// moment its components are attached, and addresses the cluster's items by id.
class ALocalCluster : public AItemCluster
{
    VQ_DECLARE_CLASS(ALocalCluster)
public:
    ALocalCluster();
    ALocalCluster(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~ALocalCluster() override;

    void readFrom(ATemplateStream& stream) override;
    AActionTable* getActionHandler() override;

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

private:
    class Handler;
    Handler* fHandler;
};

// The application's tool bar: a global cluster with a caption, floating or a child of the
// frame.
class AToolBar : public AGlobalCluster
{
    VQ_DECLARE_CLASS(AToolBar)
public:
    // Item-flag bits: a floating palette with a caption, or with a border only.
    enum : uint16_t { kCaptionPalette = 0x1, kBorderPalette = 0x2 };

    AToolBar() { fItemFlags |= kCaptionPalette; }
    AToolBar(AComponent* parent, int16_t id, const AResizeRect& frame, const char* caption, uint16_t flags);

    // The cluster's part, the caption, its end marker; a bar placed at the origin has no
    // caption.
    void readFrom(ATemplateStream& stream) override;
    // Windows are skipped, as for a window.
    AComponent* getParent() const override;

    const AString& getCaption() const { return fCaption; }

private:
    AString fCaption;
};
