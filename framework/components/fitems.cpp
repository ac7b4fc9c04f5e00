#include "framework/components/fitems.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"
#include "framework/application/fcheck.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/printing/fprinting.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxchilds.h"
#include "framework/windows/wxframes.h"

namespace {
const char kFitemsUnit[] = "fitems";
}

VQ_IMPLEMENT_CLASS(AClusterItem, ADisplayComponent, "AClusterItem", 105)
VQ_IMPLEMENT_CLASS(ACommandItem, AClusterItem, "ACommandItem", 138)
VQ_IMPLEMENT_CLASS(AAtomicItem, ACommandItem, "AAtomicItem", 129)
VQ_IMPLEMENT_CLASS(AItemCluster, ACommandItem, "AItemCluster", 106)
VQ_IMPLEMENT_CLASS(ALocalCluster, AItemCluster, "ALocalCluster", 130)
VQ_IMPLEMENT_CLASS(AGlobalCluster, AItemCluster, "AGlobalCluster", 131)
VQ_IMPLEMENT_CLASS(AToolBar, AGlobalCluster, "AToolBar", 132)
VQ_IMPLEMENT_CLASS(AStatusBar, AGlobalCluster, "AStatusBar", 133)
VQ_IMPLEMENT_CLASS(AStaticItem, AClusterItem, "AStaticItem", 139)
VQ_IMPLEMENT_CLASS(AStaticText, AStaticItem, "AStaticText", 120)
VQ_IMPLEMENT_CLASS(AStaticImage, AStaticItem, "AStaticImage", 134)
VQ_IMPLEMENT_CLASS(AGroupBox, AStaticItem, "AGroupBox", 122)
VQ_IMPLEMENT_CLASS(AAdornment, AStaticItem, "AAdornment", 136)

namespace {

// The value of a property: from just after its name to the next "#" or the end.
bool findProperty(const std::string& text, const char* name, std::string* value)
{
    size_t at = text.find(name);
    if (at == std::string::npos)
        return false;
    if (value) {
        size_t start = at + std::strlen(name);
        size_t end = text.find('#', start);
        *value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return true;
}

// The leading decimal digits of a text (none: 0), held within 32 bits.
int32_t leadingNumber(const char* p, const char** end)
{
    int64_t n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < 0x7FFFFFFF)
            n = n * 10 + (*p - '0');
        ++p;
    }
    if (end)
        *end = p;
    return static_cast<int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n);
}

} // namespace

AClusterItem::AClusterItem(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId,
                           int16_t helpId, const char* attributes)
    : ADisplayComponent(parent, id, frame), fCursorId(cursorId), fHelpId(helpId)
{
    setAttributes(attributes);
}

AClusterItem::~AClusterItem()
{
    // An item that never attached still holds the environment of its attributes.
    delete fEnv;
}

void AClusterItem::readFrom(ATemplateStream& stream)
{
    ADisplayComponent::readFrom(stream);
    fCursorId = stream.readShort();
    fHelpId = stream.readShort();
    AString attributes = stream.readString();
    setAttributes(attributes.text());
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1230);
}

void AClusterItem::setAttributes(const char* attributes)
{
    if (!attributes || !*attributes)
        return;
    const std::string text(attributes);
    if (findProperty(text, "#group", nullptr))
        fItemFlags |= kGroupStart;
    std::string value;
    if (findProperty(text, "#env:", &value)) {
        auto number = static_cast<int16_t>(leadingNumber(value.c_str(), nullptr));
        clearEnv();
        fEnv = checkAlloc(new ADisplayEnv(AResourceName(number)), kFitemsUnit, 1290);
    }
    AFont* font = nullptr;
    COLORREF background = ADisplayEnv::kInherit;
    int count = 0;
    if (findProperty(text, "#font:", &value)) {
        font = checkAlloc(new AFont(AFontSpec(value.c_str())), kFitemsUnit, 1296);
        ++count;
    }
    if (findProperty(text, "#background:", &value)) {
        const char* p = value.c_str();
        int32_t red = leadingNumber(p, &p);
        if (*p != ',') {
            delete font;
            appThrowAssert("", kFitemsUnit, 1302);
        }
        int32_t green = leadingNumber(p + 1, &p);
        if (*p != ',') {
            delete font;
            appThrowAssert("", kFitemsUnit, 1305);
        }
        int32_t blue = leadingNumber(p + 1, &p);
        background = 0x02000000u + (static_cast<COLORREF>(blue & 0xFF) << 16) +
                     (static_cast<COLORREF>(green & 0xFF) << 8) + static_cast<COLORREF>(red & 0xFF);
        ++count;
    }
    if (count) {
        if (fEnv) {
            // What the environment resource sets wins over the properties.
            ADisplayEnv extra(font, ADisplayEnv::kInherit, background, 0);
            fEnv->copyParts(extra,
                            static_cast<uint8_t>(fEnv->unsetParts() & ~extra.unsetParts() &
                                                 (ADisplayEnv::kFontPart | ADisplayEnv::kBackColorPart)));
        } else {
            fEnv = checkAlloc(new ADisplayEnv(font, ADisplayEnv::kInherit, background, 0), kFitemsUnit, 1318);
        }
    }
}

void AClusterItem::setEnv(const ADisplayEnv& env)
{
    clearEnv();
    fEnv = checkAlloc(new ADisplayEnv(env), kFitemsUnit, 1340);
    fEnv->attach(this, true);
}

void AClusterItem::clearEnv()
{
    if (!fEnv)
        return;
    ADisplayEnv* env = fEnv;
    fEnv = nullptr;
    env->owner = nullptr;
    delete env;
}

ADisplayEnv* AClusterItem::getDisplayEnv()
{
    return fEnv ? fEnv : ADisplayComponent::getDisplayEnv();
}

void AClusterItem::attributesChanged(void* holder, int32_t changedBits)
{
    ADisplayComponent::attributesChanged(holder, changedBits);
    if (holder && (changedBits & ADisplayEnv::kFontPart))
        setWindowFont(nullptr);
}

void AClusterItem::setWindowFont(ADisplayEnv* env)
{
    if (!env)
        env = getDisplayEnv();
    HWND hwnd = getOwnHwnd();
    if (hwnd && env && env->font)
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(env->font->getHFont()), 0);
}

int16_t AClusterItem::getEnvAlignment(ADisplayEnv* env)
{
    return env ? static_cast<int16_t>(env->envFlags) : 0;
}

int16_t AClusterItem::setCursor(int16_t id)
{
    int16_t previous = fCursorId;
    if (id == previous)
        return previous;
    fCursorId = id;
    ADisplayComponent* holder = gApp ? gApp->getHoverComponent() : nullptr;
    if (holder && (holder == this || holder->hasAncestor(this)))
        gApp->setCursor(holder->getMouseOverCursor(holder->hasFlag(kEnabled)));
    return previous;
}

int16_t AClusterItem::getCursor(bool active)
{
    return resolveCursor(active, fCursorId);
}

void AClusterItem::attachToParent()
{
    ADisplayComponent::attachToParent();
    // The environment of the attributes takes what it leaves unset from the parent's.
    if (fEnv && fEnv->owner != this)
        fEnv->attach(this, false);
}

void AClusterItem::attachItems()
{
    ADisplayComponent::attachItems();
    setState(fState, true);
}

void AClusterItem::postAttach()
{
    ADisplayComponent::postAttach();
    setWindowFont(nullptr);
}

void AClusterItem::detachFromParent()
{
    fCluster = nullptr;
    // A detached item keeps nothing of its template's style nor of its state.
    fState = kDisabled;
    fItemFlags = 0;
    clearEnv();
    ADisplayComponent::detachFromParent();
}

int32_t AClusterItem::getHelpId()
{
    if (fHelpId == 0)
        return getId();
    if (fHelpId == 1)
        return classInfo()->fClassId;
    return fHelpId;
}

AHelpInfo AClusterItem::getHelpInfo(const APoint& point)
{
    return fCluster ? fCluster->getItemHelpInfo(point, this) : AHelpInfo();
}

void AClusterItem::setHelp(const char* text, int16_t kind)
{
    if (fCluster)
        fCluster->setItemHelp(text, this, kind);
}

AString AClusterItem::getHelp()
{
    return fCluster ? fCluster->getItemHelp(this) : AString();
}

AClusterItem* AClusterItem::firstFocusItem()
{
    return canTakeFocus() ? this : nullptr;
}

AClusterItem* AClusterItem::findFocusItem(AFocusSearch& search)
{
    if (!search.fPassed) {
        search.visit(this);
        return nullptr;
    }
    return firstFocusItem();
}

AFocusSearch::AFocusSearch(AComponent* reference, uint16_t mode)
    : fReference(reference), fReferenceIsItem(reference && objectCast<AClusterItem>(reference) ? 1 : 0),
      fForward((mode & 1) ? 0 : 1), fPassed((mode & 2) ? 1 : 0), fAcceptAny((mode & 4) ? 1 : 0)
{
}

void AFocusSearch::visit(AClusterItem* item)
{
    if (fReference == item || (!fReferenceIsItem && fReference && fReference->hasAncestor(item)))
        fPassed = 1;
}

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

int16_t AClusterItem::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 17:
    case 18:
    case 25:
        return canPrint() && !isPrintJobRunning() ? 1 : 2;
    case 19:
        // Previews need scaled output.
        return canPrint() && gOutputMode != 0 && !isPrintJobRunning() ? 1 : 2;
    default:
        return ADisplayComponent::commandStatus(command, value);
    }
}

void AClusterItem::installActions()
{
    ADisplayComponent::installActions();
    if (!canPrint())
        return;
    addAction(17, this, 20, nullptr);
    addAction(18, this, 21, nullptr);
    addAction(19, this, 23, nullptr);
    addAction(25, this, 24, nullptr);
}

void AClusterItem::setState(uint16_t state, bool force)
{
    auto next = static_cast<uint16_t>((fState & 0xFF00) | state);
    if (next == fState && !force)
        return;
    fState = next;
    stateChanged(fState);
}

void AClusterItem::enable(bool on)
{
    setState(
        static_cast<uint16_t>(on ? ((fState & ~kDisabled) | kEnabled) : ((fState & ~kEnabled) | kDisabled)));
}

void AClusterItem::stateChanged(uint16_t state)
{
    if (fItemFlags & kFollowsState) {
        if (state & kDisabled)
            setEnabled(false);
        else if (state & kEnabled)
            setEnabled(true);
    }
    invalidate();
}

bool AClusterItem::canTakeFocus()
{
    return wantsFocus() && ADisplayComponent::canTakeFocus();
}

bool AClusterItem::canBeTarget()
{
    return wantsFocus() && ADisplayComponent::canBeTarget();
}

int32_t ACommandItem::notifyTarget(int16_t argument)
{
    if (!(fState & kEnabled))
        return 0;
    fwCheck(fCluster != nullptr, kFitemsUnit, 1310);
    return fCluster->doItemAction(getId(), argument, this);
}

void ACommandItem::readFrom(ATemplateStream& stream)
{
    AClusterItem::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1240);
}

ACommand* ACommandItem::handleKeyEvent(AKeyEvent& event)
{
    if (!event.fDown || (event.fKey != VK_RETURN && event.fKey != 0) || !(fState & kEnabled))
        return AClusterItem::handleKeyEvent(event);
    AItemCluster* cluster = getItemClusterChecked();
    if (!cluster || cluster->activateDefaultItem(1) == 0)
        notifyTarget(1);
    return gNoChangeCommand;
}

ACommand* ACommandItem::makeNotifyCommand(int16_t argument)
{
    return checkAlloc(initObject(new ANotifyCommand(this, argument)), kFitemsUnit, 1320);
}

int32_t ACommandItem::sendNotify(int16_t argument)
{
    return doCommand(makeNotifyCommand(argument));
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

void AAtomicItem::readFrom(ATemplateStream& stream)
{
    ACommandItem::readFrom(stream);
    setItemFlags(stream.readUShort());
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1450);
}

void AAtomicItem::stateChanged(uint16_t state)
{
    AClusterItem::stateChanged(state);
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
    AString text(buffer.c_str());
    // The text may be a password: the copy made on the way goes zeroed.
    volatile char* p = buffer.data();
    for (size_t i = 0; i < buffer.size(); ++i)
        p[i] = 0;
    return text;
}

AItemCluster::AItemCluster() : fItems(nullptr) {}

AItemCluster::AItemCluster(AComponent* parent, int16_t id, const AResizeRect& frame)
    : ACommandItem(parent, id, frame), fItems(nullptr)
{
}

AItemCluster::AItemCluster(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId,
                           int16_t helpId, const char* attributes)
    : ACommandItem(parent, id, frame, cursorId, helpId, attributes), fItems(nullptr)
{
}

AItemCluster::~AItemCluster() = default;

void AItemCluster::readFrom(ATemplateStream& stream)
{
    ACommandItem::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1735);
}

void AItemCluster::setActive(bool active)
{
    ACommandItem::setActive(active);
    if (active)
        postChange(1);
}

void AItemCluster::attachToParent()
{
    ACommandItem::attachToParent();
    if (gApp && (gApp->getAppFlags() & 0x100))
        loadHelpTexts();
}

void AItemCluster::loadHelpTexts()
{
    int32_t number = getHelpId();
    if (number < 1000 || number > 0x7FFF ||
        !AResourceSpec(RT_STRINGLIST, static_cast<int16_t>(number)).exists())
        return;
    AStringList list(static_cast<int16_t>(number));
    int32_t count = list.getCount();
    for (int32_t i = 0; i < count; ++i) {
        AString entry = list.getString(i);
        const char* text = entry.text();
        const char* mark = text ? std::strchr(text, '#') : nullptr;
        if (!mark)
            continue;
        int32_t key = leadingNumber(text, nullptr);
        fHelpTexts[key] = AItemHelp{AString(mark + 1), 0};
    }
}

void AItemCluster::detachFromParent()
{
    fHelpTexts.clear();
    fwCheck(fItems.first() == 0 && fItemList.isEmpty(), kFitemsUnit, 1760);
    ACommandItem::detachFromParent();
}

void AItemCluster::adoptDescendant(AComponent* descendant)
{
    fwCheck(descendant != nullptr, kFitemsUnit, 1810);
    // Only items whose nearest enclosing cluster is this one register here; nested
    // clusters register their own items.
    int16_t id = descendant->getId();
    if (id > 0 && descendant->isKindOf(AClusterItem::staticClassInfo()) &&
        descendant->findAncestor(AItemCluster::staticClassInfo()) == this) {
        if (fItems.seek(id)) {
            char text[64];
            snprintf(text, sizeof text, "Duplicate ClusterItem ID : %d", id);
            appThrowAssert(text, kFitemsUnit, 1533);
        }
        fItems[id] = descendant;
        static_cast<AClusterItem*>(descendant)->setCluster(this);
        fItemList.append(descendant);
        fTabStopCount = -1;
    }
    ACommandItem::adoptDescendant(descendant);
}

void AItemCluster::forgetDescendant(AComponent* descendant)
{
    fwCheck(descendant != nullptr, kFitemsUnit, 1820);
    int16_t id = descendant->getId();
    if (id > 0 && objectCast<AClusterItem>(descendant)) {
        if (Pix p = fItems.seek(id)) {
            if (static_cast<AComponent*>(fItems.contents(p)) == descendant) {
                fItems.remove(id);
                static_cast<AClusterItem*>(descendant)->setCluster(nullptr);
                fItemList.remove(descendant);
                fTabStopCount = -1;
            }
        }
        if (descendant == fDefaultItem)
            fDefaultItem = nullptr;
    }
    ACommandItem::forgetDescendant(descendant);
}

AComponent* AItemCluster::findChild(int16_t id, bool local)
{
    if (local)
        return nullptr;
    return ACommandItem::findChild(id, false);
}

ACommand* AItemCluster::handleKeyEvent(AKeyEvent& event)
{
    // Return is the cluster's: its default item, or one further out, takes it, and it goes
    // no further even when none is enabled.
    if (event.fDown && (event.fKey == VK_RETURN || event.fKey == 0)) {
        activateDefaultItem(1);
        return gNoChangeCommand;
    }
    return ACommandItem::handleKeyEvent(event);
}

AActionTable* AItemCluster::getActionHandler()
{
    return nullptr;
}

AClusterItem* AItemCluster::getItem(int16_t id, int16_t mustExist)
{
    Pix p = id > 0 ? fItems.seek(id) : 0;
    AClusterItem* item = p ? objectCast<AClusterItem>(static_cast<AComponent*>(fItems.contents(p))) : nullptr;
    if (!item && mustExist) {
        char text[48];
        snprintf(text, sizeof text, "invalid id %d", id);
        appThrowAssert(text, kFitemsUnit, 1795);
    }
    return item;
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

int32_t AItemCluster::activateDefaultItem(int32_t value)
{
    if (fDefaultItem && (fDefaultItem->getState() & AClusterItem::kEnabled)) {
        fwCheck(getActionHandler() != nullptr, kFitemsUnit, 1800);
        if (int32_t done = performItem(fDefaultItem->getId(), value, fDefaultItem))
            return done;
    }
    AItemCluster* outer = getItemClusterChecked();
    return outer ? outer->activateDefaultItem(value) : 0;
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

void AItemCluster::enableItem(int16_t id)
{
    if (AClusterItem* item = getItem(id))
        item->enable(true);
}

void AItemCluster::disableItem(int16_t id)
{
    if (AClusterItem* item = getItem(id))
        item->enable(false);
}

void AItemCluster::flashItem(int16_t id)
{
    if (AClusterItem* item = getItem(id))
        item->flash();
}

void AItemCluster::setDefaultItem(int16_t id)
{
    AClusterItem* item = id ? getItem(id, 1) : nullptr;
    if (item == fDefaultItem)
        return;
    if (fDefaultItem)
        fDefaultItem->setDefault(false);
    fDefaultItem = item;
    if (item)
        item->setDefault(true);
}

void AItemCluster::setItemChecked(int16_t id, bool checked)
{
    if (AClusterItem* item = getItem(id)) {
        uint16_t state = item->getState();
        setItemState(id, static_cast<int16_t>(checked ? (state | AClusterItem::kChecked)
                                                      : (state & ~AClusterItem::kChecked)));
    }
}

AClusterItem* AItemCluster::findFocusItem(AFocusSearch& search)
{
    AComponentListIterator it(fItemList);
    AComponent* c = search.fForward ? it.first() : it.last();
    for (; it.isValid(); c = search.fForward ? it.next() : it.previous()) {
        fwCheck(c != nullptr, kFitemsUnit, 1830);
        AClusterItem* answer = static_cast<AClusterItem*>(c)->findFocusItem(search);
        if (!answer)
            continue;
        if (answer->getItemFlags() & kTabStop)
            return answer;
        if (search.fAcceptAny && search.fPassed && !search.fFound)
            search.fFound = answer;
    }
    if (search.fFound)
        return search.fFound;
    if (search.fReference == this)
        search.fPassed = 1;
    return nullptr;
}

AClusterItem* AItemCluster::nextFocusItem(AComponent* from, bool forward, bool wrap)
{
    if (!from) {
        AFocusSearch search(this, static_cast<uint16_t>((forward ? 0 : 1) | 2));
        return findFocusItem(search);
    }
    AFocusSearch search(from, forward ? 0 : 1);
    AClusterItem* found = findFocusItem(search);
    if (!found && wrap)
        found = nextFocusItem(nullptr, forward, false);
    return found;
}

AClusterItem* AItemCluster::firstFocusItem()
{
    if (AClusterItem* item = firstTabStop())
        return item;
    AFocusSearch search(nullptr, 2 | 4);
    if (AClusterItem* item = findFocusItem(search))
        return item;
    return AClusterItem::canTakeFocus() ? this : nullptr;
}

int16_t AItemCluster::countTabStops()
{
    if (fTabStopCount != -1)
        return fTabStopCount;
    int16_t count = 0;
    AComponentListIterator it(fItemList);
    for (AComponent* c = it.first(); it.isValid(); c = it.next())
        if (static_cast<AClusterItem*>(c)->getItemFlags() & kTabStop)
            ++count;
    fTabStopCount = count;
    return count;
}

AClusterItem* AItemCluster::findMnemonicItem(int16_t key)
{
    if (key <= 0 || key > 0xFF || !std::isalnum(key))
        return nullptr;
    const int wanted = std::tolower(key);
    AComponentListIterator it(fItemList);
    for (AComponent* c = it.first(); it.isValid(); c = it.next()) {
        auto* item = static_cast<AClusterItem*>(c);
        if (!item->isShown())
            continue;
        AString text = item->getText();
        for (const char* p = text.text(); p && *p && p[1]; ++p) {
            if (*p != '&')
                continue;
            if (p[1] == '&') {
                ++p;
                continue;
            }
            if (std::tolower(static_cast<unsigned char>(p[1])) == wanted)
                return item;
            break;
        }
    }
    return nullptr;
}

AHelpInfo AItemCluster::getItemHelpInfo(const APoint& point, AClusterItem* item)
{
    if (!item)
        return AHelpInfo();
    auto entry = fHelpTexts.find(item->getHelpId());
    if (entry == fHelpTexts.end())
        return AHelpInfo();
    ARect area =
        entry->second.fKind == 0 ? item->getLocalBounds() : ARect(point.h, point.v, point.h, point.v);
    return AHelpInfo(area, entry->second.fText.text(), item, 0);
}

void AItemCluster::setItemHelp(const char* text, AClusterItem* item, int16_t kind)
{
    if (!item)
        return;
    int32_t key = item->getHelpId();
    fHelpTexts.erase(key);
    if (text && *text)
        fHelpTexts[key] = AItemHelp{AString(text), kind};
}

void AItemCluster::setItemHelpById(int16_t id, const char* text)
{
    setItemHelp(text, getItem(id), 0);
}

AString AItemCluster::getItemHelp(AClusterItem* item)
{
    if (!item)
        return AString();
    auto entry = fHelpTexts.find(item->getHelpId());
    return entry == fHelpTexts.end() ? AString() : entry->second.fText;
}

AString AItemCluster::getItemHelpById(int16_t id)
{
    return getItemHelp(getItem(id));
}

// A table of either kind working on its owner's items by id. It has the linkage of the
// clusters' handlers that derive from it.
template <class Table> class AClusterTable : public Table
{
public:
    explicit AClusterTable(AItemOwner* owner) : fCluster(owner) {}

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
    AItemOwner* fCluster;
};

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

ALocalCluster::ALocalCluster(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId,
                             int16_t helpId, const char* attributes)
    : AItemCluster(parent, id, frame, cursorId, helpId, attributes), fHandler(new Handler(this))
{
}

ALocalCluster::~ALocalCluster()
{
    delete fHandler;
}

void ALocalCluster::readFrom(ATemplateStream& stream)
{
    AItemCluster::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1874);
}

AActionTable* ALocalCluster::getActionHandler()
{
    return fHandler;
}

ALocalActionTable* ALocalCluster::localTable()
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
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1880);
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
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1907);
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

// ---------------------------------------------------------------------------
// Static items

namespace {

AGraphicContext* drawingContext(int32_t line)
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    fwCheck(context != nullptr && context->getOutputDevice() != nullptr, kFitemsUnit, line);
    return context;
}

// The font of drawn captions: the environment's, else the application's default one.
AFont* captionFont(ADisplayEnv* env, int32_t line)
{
    AFont* font = env && env->font ? env->font : (gApp ? gApp->getDefaultFont() : nullptr);
    fwCheck(font != nullptr, kFitemsUnit, line);
    return font;
}

// A local rectangle in the context's device coordinates.
RECT deviceRect(AGraphicContext* context, const ARect& r)
{
    APoint o = context->getOwner() ? context->getOwner()->getWindowOffset() : APoint(0, 0);
    return RECT{r.left + o.h, r.top + o.v, r.right + o.h, r.bottom + o.v};
}

bool nativeStatics()
{
    return gApp && (gApp->getAppFlags() & 0x0010);
}

} // namespace

void AStaticItem::readFrom(ATemplateStream& stream)
{
    AClusterItem::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1480);
}

AStaticText::AStaticText(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t cursorId,
                         int16_t helpId, const char* attributes, const char* caption, uint16_t flags)
    : AStaticItem(parent, id, frame, cursorId, helpId, attributes), fText(caption ? caption : "")
{
    fItemFlags |= flags;
}

AStaticText::~AStaticText()
{
    fwCheck(fNativeWindow == nullptr, kFitemsUnit, 1520);
}

void AStaticText::readFrom(ATemplateStream& stream)
{
    AStaticItem::readFrom(stream);
    fText = stream.readString();
    fItemFlags |= stream.readUShort();
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1490);
}

void AStaticText::attachToParent()
{
    AStaticItem::attachToParent();
    if (!(fItemFlags & kNeverNative) && nativeStatics()) {
        DWORD style = (fItemFlags & kCentred) ? SS_CENTER : (fItemFlags & kRight) ? SS_RIGHT : 0;
        if (fItemFlags & kGroupStart)
            style |= WS_GROUP;
        fNativeWindow = checkAlloc(static_cast<ANativeControl*>(new ANativeStaticText(
                                       this, fText.text(), style, getPlacementFrame(), true)),
                                   kFitemsUnit, 1500);
        checkAlloc(static_cast<void*>(fNativeWindow->getHandle()), kFitemsUnit, 1501);
        return;
    }
    applyEnv(getDisplayEnv(), 0xFF);
}

void AStaticText::detachFromParent()
{
    delete fNativeWindow;
    fNativeWindow = nullptr;
    AStaticItem::detachFromParent();
}

ANativeHandler* AStaticText::nativeWindowRecord()
{
    return fNativeWindow;
}

void AStaticText::applyEnv(ADisplayEnv* env, uint8_t parts)
{
    if (fNativeWindow)
        return;
    if (parts & ADisplayEnv::kFlagsPart) {
        int16_t alignment = static_cast<int16_t>(fItemFlags & 0x0F);
        if (alignment == 0 && env)
            alignment = getEnvAlignment(env);
        fFormat = static_cast<int16_t>(DT_VCENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
        if (alignment & kCentred)
            fFormat |= DT_CENTER;
        else if (alignment & kRight)
            fFormat |= DT_RIGHT;
    }
    if (parts & ADisplayEnv::kFontPart)
        fFont = captionFont(env, 1530);
}

void AStaticText::attributesChanged(void* holder, int32_t changedBits)
{
    AStaticItem::attributesChanged(holder, changedBits);
    applyEnv(getDisplayEnv(), static_cast<uint8_t>(changedBits));
}

void AStaticText::setText(const AString& text)
{
    fText = text;
    if (fNativeWindow)
        AStaticItem::setText(text);
    else
        invalidate();
}

bool AStaticText::draw(const ARect&)
{
    if (fNativeWindow || !fFont)
        return false;
    AGraphicContext* context = drawingContext(1540);
    HDC dc = context->getOutputDevice();
    RECT r = deviceRect(context, getLocalBounds());
    context->useFont(fFont);
    AFontMetrics metrics = (*fFont)->getMetrics();
    const int32_t h = metrics.ascent + metrics.descent + metrics.leading;
    const int32_t height = r.bottom - r.top;
    UINT format = static_cast<uint16_t>(fFormat);
    if (2 * h > height) {
        // Less than two lines fit: one line, centred in the height, clipped when it overflows.
        format |= DT_SINGLELINE | DT_VCENTER;
        if (h > height)
            format &= ~static_cast<UINT>(DT_NOCLIP);
        r.top += (height - h) / 2;
        r.bottom -= (height - h) / 2;
    }
    UINT align = SetTextAlign(dc, 0);
    DrawTextA(dc, fText.text(), -1, &r, format);
    SetTextAlign(dc, align);
    return true;
}

APoint AStaticText::measure(const APoint& size, bool fitWidth)
{
    fwCheck(fFont != nullptr, kFitemsUnit, 1550);
    AMeasureDisplayLock lock(this);
    APoint result = size;
    if (fitWidth) {
        result.h = 5;
        const char* p = fText.text();
        while (p && *p) {
            size_t n = std::strcspn(p, "\r\n");
            if (n) {
                ATextExtent extent = (*fFont)->measureText(p, static_cast<int32_t>(n));
                if (extent.width + 5 > result.h)
                    result.h = extent.width + 5;
            }
            p += n;
            p += std::strspn(p, "\r\n");
        }
    }
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    fwCheck(context != nullptr && context->getReferenceDevice() != nullptr, kFitemsUnit, 1560);
    context->useFont(fFont);
    RECT r{0, 0, result.h, result.v};
    result.v = DrawTextA(context->getReferenceDevice(), fText.text(), -1, &r,
                         static_cast<uint16_t>(fFormat) | DT_CALCRECT);
    return result;
}

AStaticImage::AStaticImage(AComponent* parent, int16_t id, const AResizeRect& frame, const char* reference,
                           uint16_t flags)
    : AStaticItem(parent, id, frame), fPictureName(reference ? reference : "")
{
    fItemFlags |= flags;
}

AStaticImage::~AStaticImage()
{
    fwCheck(fNativeWindow == nullptr && fPicture == nullptr, kFitemsUnit, 1600);
}

void AStaticImage::readFrom(ATemplateStream& stream)
{
    AStaticItem::readFrom(stream);
    fItemFlags |= stream.readUShort();
    fPictureName = stream.readString();
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1610);
}

void AStaticImage::attachToParent()
{
    AStaticItem::attachToParent();
    const DWORD style = (fItemFlags & kGroupStart) ? WS_GROUP : 0;
    if (fItemFlags & kNativeBitmap) {
        fNativeWindow = checkAlloc(static_cast<ANativeControl*>(new ANativeStaticBitmap(
                                       this, "", style | 0x8000, getPlacementFrame(), true)),
                                   kFitemsUnit, 1620);
    } else if (fItemFlags & kNativeIcon) {
        fNativeWindow =
            checkAlloc(static_cast<ANativeControl*>(new ANativeStaticIcon(
                           this, fPictureName.text(), style | SS_ICON, getPlacementFrame(), true)),
                       kFitemsUnit, 1620);
    } else {
        setText(fPictureName);
        return;
    }
    checkAlloc(static_cast<void*>(fNativeWindow->getHandle()), kFitemsUnit, 1621);
}

void AStaticImage::detachFromParent()
{
    delete fNativeWindow;
    fNativeWindow = nullptr;
    releasePicture();
    AStaticItem::detachFromParent();
}

ANativeHandler* AStaticImage::nativeWindowRecord()
{
    return fNativeWindow;
}

void AStaticImage::releasePicture()
{
    APicture* picture = fPicture;
    fPicture = nullptr;
    delete picture;
}

void AStaticImage::setPicture(const APictureSpec& spec, int16_t cell)
{
    releasePicture();
    fPicture = checkAlloc(new APicture(spec), kFitemsUnit, 1630);
    fCell = cell;
    invalidate();
}

void AStaticImage::setText(const AString& text)
{
    fPictureName = text;
    if (fNativeWindow) {
        AStaticItem::setText(text);
        return;
    }
    if (fItemFlags & kNativeBitmap)
        return;
    const char* name = fPictureName.text();
    setOpaque(false);
    if (!name || !*name) {
        releasePicture();
        setOpaque(true);
        invalidate();
        return;
    }
    if (fItemFlags & kOpaquePicture)
        setOpaque(true);
    if (name[0] == '#')
        setPicture(
            APictureSpec(static_cast<int16_t>(leadingNumber(name + 1, nullptr)), fCellLayout, false, 0), 0);
    else
        setPicture(APictureSpec(name, fCellLayout, 0), 0);
}

bool AStaticImage::draw(const ARect& rect)
{
    if (!fPicture)
        return false;
    APoint cell = (*fPicture)->getCellSize();
    if (!fTile || cell.h <= 0 || cell.v <= 0) {
        APoint origin = getOrigin();
        (*fPicture)->drawCell(ARect(origin.h, origin.v, origin.h + cell.h, origin.v + cell.v), nullptr, fCell,
                              0);
        return true;
    }
    // Tiles sit on multiples of the cell size.
    (*fPicture)->drawTiles(rect, cell, fCell, 0);
    return true;
}

AGroupBox::AGroupBox(AComponent* parent, int16_t id, const AResizeRect& frame, const char* caption)
    : AStaticItem(parent, id, frame), fText(caption ? caption : "")
{
}

AGroupBox::~AGroupBox()
{
    fwCheck(fNativeWindow == nullptr, kFitemsUnit, 1650);
}

void AGroupBox::readFrom(ATemplateStream& stream)
{
    AStaticItem::readFrom(stream);
    fText = stream.readString();
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1660);
}

void AGroupBox::attachToParent()
{
    AStaticItem::attachToParent();
    if (nativeStatics()) {
        DWORD style = (fItemFlags & kGroupStart) ? WS_GROUP : 0;
        fNativeWindow = checkAlloc(static_cast<ANativeControl*>(new ANativeGroupBox(
                                       this, fText.text(), style, getPlacementFrame(), true)),
                                   kFitemsUnit, 1670);
        checkAlloc(static_cast<void*>(fNativeWindow->getHandle()), kFitemsUnit, 1671);
        return;
    }
    fFont = captionFont(getDisplayEnv(), 1672);
}

void AGroupBox::detachFromParent()
{
    delete fNativeWindow;
    fNativeWindow = nullptr;
    AStaticItem::detachFromParent();
}

ANativeHandler* AGroupBox::nativeWindowRecord()
{
    return fNativeWindow;
}

void AGroupBox::attributesChanged(void* holder, int32_t changedBits)
{
    AStaticItem::attributesChanged(holder, changedBits);
    if (!fNativeWindow && (changedBits & ADisplayEnv::kFontPart))
        fFont = captionFont(getDisplayEnv(), 1680);
}

void AGroupBox::setText(const AString& text)
{
    fText = text;
    if (fNativeWindow)
        AStaticItem::setText(text);
    else
        invalidate();
}

bool AGroupBox::draw(const ARect&)
{
    if (fNativeWindow)
        return false;
    fwCheck(fFont != nullptr, kFitemsUnit, 1690);
    AGraphicContext* context = drawingContext(1691);
    ARect r = getLocalBounds();
    const int32_t left = r.left + 1, top = r.top + 1, right = r.right - 1, bottom = r.bottom - 1;
    context->useFont(fFont);
    ATextExtent caption = (*fFont)->measureText(fText.text(), fText.length());
    const int32_t a = caption.metrics.ascent;
    const int32_t y = top + a / 2;
    context->drawLine(APoint(left, y), APoint(left + 16, y));
    context->drawLine(APoint(left + 24 + caption.width, y), APoint(right, y));
    context->drawLine(APoint(right, y), APoint(right, bottom));
    context->drawLine(APoint(right, bottom), APoint(left, bottom));
    context->drawLine(APoint(left, bottom), APoint(left, y));
    (*fFont)->drawString(APoint(left + 20, y + a / 2), fText.text(), fText.length(), ADisplayEnv::kInherit);
    return true;
}

void AAdornment::readFrom(ATemplateStream& stream)
{
    AStaticItem::readFrom(stream);
    fItemFlags |= stream.readUShort();
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1700);
}

AAdornment::~AAdornment()
{
    fwCheck(fNativeWindow == nullptr, kFitemsUnit, 1705);
}

void AAdornment::attachToParent()
{
    AStaticItem::attachToParent();
    if (!appWantsBorderedControls())
        return;
    DWORD style = ((fItemFlags & kGroupStart) ? WS_GROUP : 0) | (fItemFlags & 0x0F);
    if (fItemFlags & kShadeCaption)
        style |= 0x00C00000;
    fNativeWindow = checkAlloc(
        static_cast<ANativeControl*>(new ANativeBorShade(this, "", style, getPlacementFrame(), true)),
        kFitemsUnit, 1720);
    checkAlloc(static_cast<void*>(fNativeWindow->getHandle()), kFitemsUnit, 1721);
}

void AAdornment::detachFromParent()
{
    delete fNativeWindow;
    fNativeWindow = nullptr;
    AStaticItem::detachFromParent();
}

ANativeHandler* AAdornment::nativeWindowRecord()
{
    return fNativeWindow;
}

bool AAdornment::draw(const ARect&)
{
    // The shade control draws the bordered form.
    if (appWantsBorderedControls())
        return false;
    AGraphicContext* context = drawingContext(1710);
    ARect r = getLocalBounds();
    uint16_t shape = fItemFlags & 0x0F;
    if (shape == 0)
        context->frameRect(r, 1);
    else if (shape & 0x1)
        context->drawLine(APoint(r.left, r.top), APoint(r.right, r.top));
    else
        context->drawLine(APoint(r.left, r.top), APoint(r.left, r.bottom));
    return true;
}

// ---------------------------------------------------------------------------
// Tool bar and status bar

AToolBar::~AToolBar()
{
    fwCheck(fNativeWindow == nullptr, kFitemsUnit, 1930);
}

void AToolBar::attachToParent()
{
    fwCheck(gApp != nullptr, kFitemsUnit, 1935);
    if (!fParent)
        setParentLink(gApp);
    AGlobalCluster::attachToParent();
    ARect frame = getFrame();
    DWORD style = WS_CLIPSIBLINGS;
    if (fItemFlags & kBorderPalette)
        style |= WS_POPUP | WS_CLIPCHILDREN | WS_BORDER;
    else if (fItemFlags & kCaptionPalette)
        style |= WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
    else {
        style |= WS_CHILD | WS_CLIPCHILDREN;
        frame = ARect(0, 0, frame.right - frame.left, frame.bottom - frame.top);
    }
    // A child bar inside a window lives in that window; any other bar is a window of its own.
    HWND parentWindow = (style & WS_CHILD) && fParent ? fParent->findNativeHwnd() : nullptr;
    // Without a window to live in, a child bar is a borderless window of its own; inside one
    // it shows with it.
    if ((style & WS_CHILD) && !parentWindow)
        style = (style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP;
    else if (style & WS_CHILD)
        style |= WS_VISIBLE;
    fNativeWindow =
        checkAlloc(new AClusterWindow(this, fCaption.text(), style, frame, 1,
                                      !(fItemFlags & kBorderPalette) && !parentWindow, parentWindow),
                   kFitemsUnit, 1950);
    checkAlloc(static_cast<void*>(fNativeWindow->getHandle()), kFitemsUnit, 1951);
    fNativeWindow->setNativeFrame(frame);
}

void AToolBar::detachFromParent()
{
    delete fNativeWindow;
    fNativeWindow = nullptr;
    AGlobalCluster::detachFromParent();
}

ANativeHandler* AToolBar::nativeWindowRecord()
{
    return fNativeWindow;
}

void AToolBar::enableNative(bool)
{
    if (fItemFlags & kCaptionPalette)
        return;
    if (fNativeWindow && fNativeWindow->getHandle())
        EnableWindow(fNativeWindow->getHandle(), TRUE);
}

ACommand* AToolBar::close()
{
    hide();
    if (gApp && !gApp->keepsBar(this))
        return checkAlloc(initObject(new ADeleteComponentCmd(this)), kFitemsUnit, 1960);
    if (gApp)
        gApp->postChange(6);
    return gNoChangeCommand;
}

AStatusBar::~AStatusBar()
{
    fwCheck(fNativeWindow == nullptr, kFitemsUnit, 1965);
}

void AStatusBar::readFrom(ATemplateStream& stream)
{
    AGlobalCluster::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFitemsUnit, 1970);
}

void AStatusBar::attachToParent()
{
    fwCheck(gApp != nullptr, kFitemsUnit, 1975);
    if (!fParent)
        setParentLink(gApp);
    AGlobalCluster::attachToParent();
    // Inside a window the bar is a child of it; elsewhere a window of its own.
    HWND parentWindow = fParent && fParent != gApp ? fParent->findNativeHwnd() : nullptr;
    fNativeWindow = checkAlloc(new AClusterWindow(this, nullptr, parentWindow ? WS_CHILD | WS_VISIBLE : 0,
                                                  getFrame(), 1, !parentWindow, parentWindow),
                               kFitemsUnit, 1980);
    checkAlloc(static_cast<void*>(fNativeWindow->getHandle()), kFitemsUnit, 1981);
}

void AStatusBar::detachFromParent()
{
    delete fNativeWindow;
    fNativeWindow = nullptr;
    AGlobalCluster::detachFromParent();
}

ANativeHandler* AStatusBar::nativeWindowRecord()
{
    return fNativeWindow;
}

// ---------------------------------------------------------------------------
// Global clusters

void AGlobalCluster::setClusterEnabled(bool on)
{
    if (hasFlag(kActive) == on)
        return;
    setActiveTree(on);
    setEnabled(on);
    if (gApp)
        gApp->postChange(6);
}

ACommand* AGlobalCluster::close()
{
    hide();
    return checkAlloc(initObject(new ADeleteComponentCmd(this)), kFitemsUnit, 1890);
}

void ALocalCluster::setNativeVisible(bool show)
{
    AItemCluster::setNativeVisible(show);
    if (!show || objectCast<AWindow>(this) || !gApp)
        return;
    if (AWindow* window = getWindowChecked())
        window->syncTarget();
}

void ALocalCluster::attachToParent()
{
    AItemCluster::attachToParent();
    if ((!fEnv || fEnv->backColor == ADisplayEnv::kInherit) && !objectCast<AWindow>(this))
        setOpaque(false);
}
