#include "framework/fitems.h"

#include <cstdio>

#include "framework/fappmain.h"
#include "framework/fcheck.h"
#include "framework/fwindow.h"

namespace {
const char kUnit[] = "fitems";
}

VQ_IMPLEMENT_CLASS(AClusterItem, ADisplayComponent, "AClusterItem", 105)
VQ_IMPLEMENT_CLASS(ACommandItem, AClusterItem, "ACommandItem", 138)
VQ_IMPLEMENT_CLASS(AAtomicItem, ACommandItem, "AAtomicItem", 129)
VQ_IMPLEMENT_CLASS(AItemCluster, ACommandItem, "AItemCluster", 106)
VQ_IMPLEMENT_CLASS(ALocalCluster, AItemCluster, "ALocalCluster", 130)
VQ_IMPLEMENT_CLASS(AGlobalCluster, AItemCluster, "AGlobalCluster", 131)
VQ_IMPLEMENT_CLASS(AToolBar, AGlobalCluster, "AToolBar", 132)

ACommand* AClusterItem::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 17:
        return doPrintSetup();
    case 18:
        return doPrint();
    case 19:
        return doPrintPreview();
    case 25:
        return doPrintOptions();
    default:
        return ADisplayComponent::doMenuCommand(command, value);
    }
}

void AClusterItem::setState(uint16_t state)
{
    uint16_t next = static_cast<uint16_t>((fState & 0xFF00) | (state & 0x00FF));
    if (next == fState)
        return;
    fState = next;
    stateChanged(fState);
}

void AClusterItem::stateChanged(uint16_t)
{
    invalidate();
}

bool AClusterItem::canTakeFocus()
{
    return wantsFocus() && ADisplayComponent::canTakeFocus();
}

int32_t ACommandItem::notifyTarget(int16_t argument)
{
    if (!(fState & kEnabled))
        return 0;
    fwCheck(fCluster != nullptr, kUnit, 1310);
    return fCluster->doItemAction(getId(), argument, this);
}

ACommand* ACommandItem::postNotify(int32_t value)
{
    return checkAlloc(new ANotifyCommand(this, value), kUnit, 1320);
}

void AAtomicItem::setItemFlags(uint16_t flags)
{
    uint16_t kept = static_cast<uint16_t>(fItemFlags & ~(kTabStop | kTakesFocus));
    if (flags & kTabStop)
        kept |= kTabStop | kTakesFocus;
    else if (flags & kTakesFocus)
        kept |= kTakesFocus;
    if (flags & kFollowsState)
        kept |= kFollowsState;
    fItemFlags = kept;
}

void AAtomicItem::stateChanged(uint16_t state)
{
    if (fItemFlags & kFollowsState) {
        if (state & kDisabled)
            setEnabled(false);
        else if (state & kEnabled)
            setEnabled(true);
    }
    setChecked((state & kChecked) != 0);
}

void AAtomicItem::setChecked(bool)
{
    invalidate();
}

void AClusterItem::setDefault(bool on)
{
    fState = static_cast<uint16_t>(on ? (fState | kDefault) : (fState & ~kDefault));
}

void AClusterItem::setText(const AString& text)
{
    if (HWND hwnd = getOwnHwnd())
        SetWindowTextA(hwnd, text.text());
}

AString AClusterItem::getText()
{
    HWND hwnd = getOwnHwnd();
    if (!hwnd)
        return AString();
    int length = GetWindowTextLengthA(hwnd);
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, buffer.data(), length + 1);
    return AString(buffer.c_str());
}

AItemCluster::AItemCluster() : fItems(nullptr) {}

AItemCluster::AItemCluster(AComponent* parent, int16_t id, const AResizeRect& frame)
    : ACommandItem(parent, id, frame), fItems(nullptr)
{
}

AItemCluster::~AItemCluster() = default;

void AItemCluster::adoptDescendant(AComponent* descendant)
{
    // Only items whose nearest enclosing cluster is this one register here; nested
    // clusters register their own items.
    int16_t id = descendant->getId();
    if (id > 0 && descendant->isKindOf(AClusterItem::staticClassInfo()) &&
        descendant->findAncestor(AItemCluster::staticClassInfo()) == this) {
        if (fItems.seek(id)) {
            char text[64];
            snprintf(text, sizeof text, "Duplicate ClusterItem ID : %d", id);
            appThrowAssert(text, kUnit, 1533);
        }
        fItems[id] = descendant;
        static_cast<AClusterItem*>(descendant)->setCluster(this);
    }
    ACommandItem::adoptDescendant(descendant);
}

void AItemCluster::forgetDescendant(AComponent* descendant)
{
    int16_t id = descendant->getId();
    if (id > 0) {
        if (Pix p = fItems.seek(id)) {
            if (static_cast<AComponent*>(fItems.contents(p)) == descendant) {
                fItems.remove(id);
                static_cast<AClusterItem*>(descendant)->setCluster(nullptr);
            }
        }
    }
    ACommandItem::forgetDescendant(descendant);
}

AComponent* AItemCluster::findChild(int16_t id, bool local)
{
    if (local)
        return nullptr;
    return ACommandItem::findChild(id, false);
}

AActionTable* AItemCluster::getActionHandler()
{
    return nullptr;
}

AClusterItem* AItemCluster::getItem(int16_t id)
{
    Pix p = id > 0 ? fItems.seek(id) : 0;
    return p ? objectCast<AClusterItem>(static_cast<AComponent*>(fItems.contents(p))) : nullptr;
}

int32_t AItemCluster::doItemAction(int16_t id, int32_t value, AClusterItem* item)
{
    if (!item)
        item = getItem(id);
    AActionTable* table = getActionHandler();
    return table ? table->dispatchCommand(id, value, static_cast<int32_t>(item != nullptr)) : 0;
}

int32_t AItemCluster::performItem(int16_t id, int32_t value, AClusterItem* item)
{
    if (!item)
        item = getItem(id);
    AActionTable* table = getActionHandler();
    if (!table)
        return 0;
    // The table asks the item's state; an enabled item shows its press first.
    if (item && (item->getState() & AClusterItem::kEnabled))
        item->flash();
    return table->pickCommand(id, value, static_cast<int32_t>(item != nullptr));
}

AString AItemCluster::getItemText(int16_t id)
{
    AClusterItem* item = getItem(id);
    return item ? item->getText() : AString();
}

void AItemCluster::setItemText(int16_t id, const char* text)
{
    if (AClusterItem* item = getItem(id))
        item->setText(AString(text ? text : ""));
}

void AItemCluster::setItemState(int16_t id, int16_t state)
{
    if (AClusterItem* item = getItem(id))
        item->setState(static_cast<uint16_t>(state));
}

int16_t AItemCluster::getItemState(int16_t id)
{
    AClusterItem* item = getItem(id);
    return item ? static_cast<int16_t>(item->getState()) : 0;
}

void AItemCluster::flashItem(int16_t id)
{
    if (AClusterItem* item = getItem(id))
        item->flash();
}

AClusterItem* AItemCluster::getDefaultItem()
{
    for (Pix p = fItems.first(); p; fItems.next(p)) {
        auto* item = objectCast<AClusterItem>(static_cast<AComponent*>(fItems.contents(p)));
        if (item && (item->getState() & AClusterItem::kDefault))
            return item;
    }
    return nullptr;
}

void AItemCluster::setDefaultItem(int16_t id)
{
    AClusterItem* item = id ? getItem(id) : nullptr;
    AClusterItem* former = getDefaultItem();
    if (former == item)
        return;
    if (former)
        former->setDefault(false);
    if (item)
        item->setDefault(true);
}

void AItemCluster::setItemChecked(int16_t id, bool checked)
{
    if (AClusterItem* item = getItem(id)) {
        uint16_t state = item->getState();
        item->setState(static_cast<uint16_t>(checked ? (state | AClusterItem::kChecked)
                                                     : (state & ~AClusterItem::kChecked)));
    }
}

namespace {

// A table of either kind working on its cluster's items by id.
template <class Table> class AClusterTable : public Table
{
public:
    explicit AClusterTable(AItemCluster* cluster) : fCluster(cluster) {}

    AString getItemText(int16_t command) override { return fCluster->getItemText(command); }
    void setItemText(int16_t command, const char* text) override { fCluster->setItemText(command, text); }
    void setItemState(int16_t command, int16_t state) override { fCluster->setItemState(command, state); }
    int16_t getItemState(int16_t command) override { return fCluster->getItemState(command); }
    void enableItem(int16_t command) override { fCluster->enableItem(command); }
    void disableItem(int16_t command) override { fCluster->disableItem(command); }
    void setDefaultItem(int16_t command) override { fCluster->setDefaultItem(command); }
    void checkItem(int16_t command, bool checked) override { fCluster->setItemChecked(command, checked); }
    void redraw() override {}
    bool hasItem(int16_t command) override { return fCluster->hasItem(command); }

private:
    AItemCluster* fCluster;
};

} // namespace

class ALocalCluster::Handler : public AClusterTable<ALocalActionTable>
{
    using AClusterTable::AClusterTable;
};

class AGlobalCluster::Handler : public AClusterTable<AGlobalActionTable>
{
    using AClusterTable::AClusterTable;
};

ALocalCluster::ALocalCluster() : fHandler(new Handler(this)) {}

ALocalCluster::ALocalCluster(AComponent* parent, int16_t id, const AResizeRect& frame)
    : AItemCluster(parent, id, frame), fHandler(new Handler(this))
{
}

ALocalCluster::~ALocalCluster()
{
    delete fHandler;
}

void ALocalCluster::readFrom(ATemplateStream& stream)
{
    AItemCluster::readFrom(stream);
    fwCheck(stream.readEndMarker(), kUnit, 1874);
}

AActionTable* ALocalCluster::getActionHandler()
{
    return fHandler;
}

AGlobalCluster::AGlobalCluster() : fHandler(new Handler(this)) {}

AGlobalCluster::AGlobalCluster(AComponent* parent, int16_t id, const AResizeRect& frame)
    : AItemCluster(parent, id, frame), fHandler(new Handler(this))
{
}

AGlobalCluster::~AGlobalCluster()
{
    delete fHandler;
}

void AGlobalCluster::readFrom(ATemplateStream& stream)
{
    AItemCluster::readFrom(stream);
    fwCheck(stream.readEndMarker(), kUnit, 1880);
}

AActionTable* AGlobalCluster::getActionHandler()
{
    return fHandler;
}

AToolBar::AToolBar(AComponent* parent, int16_t id, const AResizeRect& frame, const char* caption,
                   uint16_t flags)
    : AGlobalCluster(parent, id, frame), fCaption(caption ? caption : "")
{
    fItemFlags |= flags;
}

void AToolBar::readFrom(ATemplateStream& stream)
{
    AGlobalCluster::readFrom(stream);
    fCaption = stream.readString();
    if (getFrame().left == 0 && getFrame().top == 0)
        fItemFlags &= static_cast<uint16_t>(~kCaptionPalette);
    fwCheck(stream.readEndMarker(), kUnit, 1907);
}

AComponent* AToolBar::getParent() const
{
    AComponent* parent = fParent;
    if (!parent)
        return nullptr;
    if (auto* window = objectCast<AWindow>(parent))
        return window->getParent();
    if (AWindow* outer = parent->getWindow())
        return outer->getParent();
    return parent;
}
