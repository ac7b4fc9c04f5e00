/*
 * Implements the framework's window component: its native frame and menu bar, placement, closing,
 * keyboard focus and standard commands. attachToParent completes the style word, has
 * createNativeWindow turn it into Win32 styles and a frame, stores the resulting position and
 * registers the window; detachFromParent undoes this. fStyle is shared by these steps and changes
 * on the way, so later tests such as isManaged see the final flags. fCurrentItem remembers which
 * descendant has the focus: activateWindow saves it when the window loses activation and restores
 * it when activation comes back, and the Tab handling moves on from it.
 */
#include "framework/windows/fwindow.h"

#include <algorithm>
#include <cstdio>

#include "base/files/bstream.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fresize.h"
#include "framework/controls/fmenu.h"
#include "framework/files/ffilemgr.h"
#include "framework/files/fresourc.h"
#include "framework/windows/fwinmgr.h"
#include "framework/windows/wxframes.h"

VQ_IMPLEMENT_CLASS(AWindow, ALocalCluster, "AWindow", 104)

namespace {

const char kFwindowUnit[] = "fwindow";

// Untitled windows are numbered across the process.
int16_t gUntitledWindows = 0;

// The text that untitled windows' titles start with: entry 0 of string list 129.
AString untitledPrefix()
{
    // The resource is looked up before the list is made, so a missing or empty list leads to the
    // built-in text below.
    if (AResourceSpec(RT_STRINGLIST, 129).exists()) {
        AStringList list(129);
        if (list.getCount() > 0)
            return list.getString(0);
    }
    return AString("Sans Titre");
}

// The system's default position, for a template coordinate of -32768.
const int32_t kDefaultPosition = INT32_MIN;

// A damaged record's size is held to what the default position can carry: a reversed
// edge gives an empty window, not an edge that wraps round.
int32_t sizeAtDefault(int32_t low, int32_t high)
{
    // The difference is taken in 64 bits so that it cannot overflow. Edges -32768 and -32368 give
    // 400, and a right edge below the left one gives 0.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(high) - low, 0, kFarthestPixel));
}

} // namespace

AWindow::AWindow(AComponent* parent, int16_t id, const AResizeRect& frame, const char* title,
                 const char* menuName, uint16_t style, int16_t iconId, int32_t refWidth, int32_t refHeight,
                 int32_t maxWidth, int32_t maxHeight)
    : ALocalCluster(parent, id, frame), fTitle(title ? title : ""), fMenuName(menuName ? menuName : ""),
      fStyle(style), fIconId(iconId), fPlacementLimits{refWidth, refHeight, maxWidth, maxHeight}
{
    fItemFlags |= kTakesFocus;
}

void AWindow::readFrom(ATemplateStream& stream)
{
    ALocalCluster::readFrom(stream);
    fTitle = stream.readString();
    fMenuName = stream.readString();
    fStyle = stream.readUShort();
    fIconId = stream.readShort();
    // The four limits follow as shorts in the order of fPlacementLimits: reference width and
    // height, then greatest width and height.
    for (int32_t& limit : fPlacementLimits)
        limit = stream.readShort();
    // The default position is translated only for a window without a resize record.
    if (!getResizeRecord()) {
        ARect frame = getFrame();
        bool changed = false;
        if (frame.left == -32768) {
            frame.left = kDefaultPosition;
            // The right edge moves with the left one so that the frame keeps its width: a template
            // with left -32768 and right -32368 becomes INT32_MIN and INT32_MIN + 400.
            frame.right = kDefaultPosition + sizeAtDefault(-32768, frame.right);
            changed = true;
        }
        if (frame.top == -32768) {
            frame.top = kDefaultPosition;
            frame.bottom = kDefaultPosition + sizeAtDefault(-32768, frame.bottom);
            changed = true;
        }
        if (changed)
            setResizeFrame(AResizeRect(frame), false);
    }
    fwCheck(stream.readEndMarker(), kFwindowUnit, 155);
}

AComponent* AWindow::getParent() const
{
    AComponent* parent = fParent;
    if (!parent)
        return nullptr;
    // A parent that lies in another window is passed over and that window's own parent is asked in
    // turn, so the answer is a component outside any window, or null.
    if (AWindow* outer = parent->getWindow())
        return outer->getParent();
    return parent;
}

uint16_t AWindow::normalizeStyle(uint16_t style)
{
    // Each test sees the word as changed by the ones before it.
    if (style & kStartMinimised)
        style |= kMinimiseBox;
    if (style & kStartMaximised)
        style |= kSizing;
    // The order lets one flag pull in others: kStartMaximised sets kSizing, which sets
    // kMinimiseBox and kSystemMenu, which set kCaption. Moving a test above the one that feeds it
    // would break the chain.
    if (style & kNativeBit2)
        style |= kModal;
    if (style & kSizing)
        style |= kMinimiseBox | kSystemMenu;
    if (style & kClosable)
        style |= kSystemMenu;
    if (style & kSystemMenu)
        style |= kCaption;
    if (style & kMinimiseBox)
        style |= kCaption;
    return style;
}

int16_t AWindow::untitledCount()
{
    return gUntitledWindows;
}

void AWindow::attachToParent()
{
    fwCheck(gApp != nullptr, kFwindowUnit, 288);
    // A window without a parent is hung under the application, and this must happen before the
    // base class attaches it.
    if (!fParent)
        setParentLink(gApp);
    ALocalCluster::attachToParent();
    fStyle = normalizeStyle(fStyle);
    // A window made for the application's frame size fills its parent.
    if (!(fStyle & kModal) && (fPlacementLimits[0] != 0 || fPlacementLimits[1] != 0) &&
        fPlacementLimits[0] == gApp->getFrameWidth() && fPlacementLimits[1] == gApp->getFrameHeight()) {
        fStyle |= kFillParent;
        fStyle &= static_cast<uint16_t>(~kSystemMenu);
    }
    // The title is settled before createNativeWindow, which passes it to the frame. The style has
    // been normalised by now, so a window that got its caption only through kSizing or kClosable
    // is numbered too.
    if (fTitle.length() == 0 && (fStyle & kCaption)) {
        ++gUntitledWindows;
        // Eight characters are enough for any int16_t: at most a sign, five digits and the closing
        // zero.
        char number[8];
        std::snprintf(number, sizeof number, "%d", gUntitledWindows);
        AString title = untitledPrefix();
        title += number;
        fTitle = title;
    }
    fNativeWindow = createNativeWindow();
    // The position the native window really got replaces the requested one, so the test for 0, 0
    // below sees the actual place.
    storeFrame(getNativeFrame());
    gApp->getWindowManager()->registerWindow(this);
    if (fStyle & kFillParent)
        fillParent();
    else if (getFrame().left == 0 && getFrame().top == 0)
        center(false, nullptr);
}

void AWindow::fillParent()
{
    ARect bounds = getContainerBounds();
    int32_t width = bounds.right - bounds.left;
    int32_t height = bounds.bottom - bounds.top;
    // A limit of 0 means no cap in that direction.
    if (fPlacementLimits[2] != 0 && width > fPlacementLimits[2])
        width = fPlacementLimits[2];
    if (fPlacementLimits[3] != 0 && height > fPlacementLimits[3])
        height = fPlacementLimits[3];
    // Centred: the spare room halved toward zero goes before the window. The size stays
    // the capped one even when the spare room is odd.
    int32_t left = bounds.left + (bounds.right - bounds.left - width) / 2;
    // For example, a height of 601 capped at 400 leaves 201 spare: 100 goes above and 101 below.
    int32_t top = bounds.top + (bounds.bottom - bounds.top - height) / 2;
    ARect frame(left, top, left + width, top + height);
    frame.moveInside(bounds);
    setFrame(frame, false);
}

ANativeWindow* AWindow::createNativeWindow()
{
    // Filling the parent drops every other flag, kModal and kCaption among them, so such a window
    // always becomes an MDI child without a caption.
    if (fStyle & kFillParent)
        fStyle = kFillParent | kNoBorder;
    DWORD style = WS_CLIPCHILDREN;
    int32_t extraWidth = 0;
    int32_t extraHeight = 0;
    if (fStyle & kStartMinimised)
        style |= WS_MINIMIZE;
    else if (fStyle & kStartMaximised)
        style |= WS_MAXIMIZE;
    if (fStyle & kNativeBit2)
        style |= 0x2;
    if (fStyle & kSizing) {
        style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
        // The extra sizes add up what the sizing frame and caption take. With a 4 pixel sizing
        // frame, a 19 pixel caption and a 1 pixel border, the extra width is 8 and the extra
        // height 8 + 20 = 28.
        extraWidth += 2 * GetSystemMetrics(SM_CXFRAME);
        extraHeight += 2 * GetSystemMetrics(SM_CYFRAME);
    }
    if (fStyle & kSystemMenu)
        style |= WS_SYSMENU;
    if (fStyle & kMinimiseBox)
        style |= WS_MINIMIZEBOX;
    if (fStyle & kCaption) {
        style |= WS_CAPTION;
        extraHeight += GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER);
        if (fStyle & kCaptionBit80)
            style |= 0x80;
    } else if (fStyle & kCaptionBit80) {
        style |= WS_DLGFRAME;
    }
    // WS_CAPTION already contains WS_BORDER, so kNoBorder makes a difference only without a
    // caption.
    if (!(fStyle & kNoBorder))
        style |= WS_BORDER;
    if (!(fStyle & (kFillParent | kCaption))) {
        style |= WS_POPUP;
        // The popup choice is recorded in fStyle because the choice of frame class below and
        // isManaged both read it.
        fStyle |= kPopup;
    }
    fFrameExtraWidth = extraWidth;
    fFrameExtraHeight = extraHeight;

    ARect rect = getFrame();
    AFrameHandler* frame;
    ANativeWindow* native;
    if (fStyle & (kModal | kPopup)) {
        auto* top =
            checkAlloc(new ATopFrameWindow(this, fTitle.text(), style, rect, 0, 1), kFwindowUnit, 258);
        frame = top;
        native = top;
    } else {
        auto* child =
            checkAlloc(new AMdiChildFrameWindow(this, fTitle.text(), style, rect, 0, 1), kFwindowUnit, 260);
        frame = child;
        native = child;
    }
    // Set before the menu bar is made, since that is given this window and may ask it for its
    // native window; the caller assigns the same value again.
    fNativeWindow = native;
    fwCheck(frame->getHandle() != nullptr, kFwindowUnit, 262);
    frame->setNativeFrame(rect);

    fMenuBar = checkAlloc(new AMenuBar(this, AResourceName(fMenuName.text())), kFwindowUnit, 265);
    // The menu bar needs the frame's handle before it loads.
    fMenuBar->setWindow(frame->getHandle());
    fMenuBar->load();

    // The window's own icon goes first, then the application's; failing both, the fallback number
    // is kept in fIconId as if the window had asked for it.
    if (fStyle & kMinimiseBox) {
        HICON icon;
        if (fIconId != 0) {
            icon = gApp->getIcon(fIconId);
        } else if (gApp->getAppIcon()) {
            icon = gApp->getAppIcon();
        } else {
            fIconId = static_cast<int16_t>(32512);
            icon = gApp->getIcon(fIconId);
        }
        frame->setClassIcon(icon);
    }
    return native;
}

void AWindow::destroyNativeWindow()
{
    // A menu bar that outlives the window must not reach for it.
    if (fMenuBar)
        fMenuBar->setWindow(nullptr);
    // The field is cleared before the delete, so that anything called back while the native window
    // goes finds none instead of one half destroyed.
    ANativeWindow* native = fNativeWindow;
    fNativeWindow = nullptr;
    delete native;
}

void AWindow::detachFromParent()
{
    // The menu bar goes first, and with fMenuBar null destroyNativeWindow has no bar to unhook.
    delete fMenuBar;
    fMenuBar = nullptr;
    if (fNativeWindow)
        destroyNativeWindow();
    fCurrentItem = nullptr;
    if (gApp)
        gApp->getWindowManager()->unregisterWindow(this);
    ALocalCluster::detachFromParent();
}

void AWindow::willBeRemoved()
{
    hide();
    ALocalCluster::willBeRemoved();
}

AFrameHandler* AWindow::getFrameHandler() const
{
    // Null also when the native window's handler is not one of the framework's frames; callers
    // then fall back to plain Win32 calls.
    return fNativeWindow ? dynamic_cast<AFrameHandler*>(fNativeWindow->getHandler()) : nullptr;
}

ANativeHandler* AWindow::nativeWindowRecord()
{
    return fNativeWindow ? fNativeWindow->getHandler() : nullptr;
}

// A window whose native window is not one of the framework's frames is shown and hidden
// plainly.
void AWindow::showNative()
{
    fwCheck(fNativeWindow != nullptr, kFwindowUnit, 659);
    if (AFrameHandler* frame = getFrameHandler())
        frame->showFrame(true);
    else
        fNativeWindow->handler()->show();
}

void AWindow::hideNative()
{
    fwCheck(fNativeWindow != nullptr, kFwindowUnit, 671);
    if (AFrameHandler* frame = getFrameHandler())
        frame->hideFrame();
    else
        fNativeWindow->handler()->hide();
}

// Showing here does not ask for activation: a plain window gets SW_SHOWNOACTIVATE, and a frame
// gets false where showNative passes true.
void AWindow::setNativeVisible(bool show)
{
    fwCheck(fNativeWindow != nullptr, kFwindowUnit, 682);
    AFrameHandler* frame = getFrameHandler();
    if (!show)
        hideNative();
    else if (frame)
        frame->showFrame(false);
    else
        ShowWindow(fNativeWindow->getHandle(), SW_SHOWNOACTIVATE);
}

void AWindow::enableNative(bool) {}

void AWindow::eraseBackground(const ARect& rect)
{
    if (!(fStyle & kNoErase))
        ALocalCluster::eraseBackground(rect);
}

void AWindow::bringToFront()
{
    // A hidden window is shown instead of raised.
    if (hasFlag(kShown)) {
        fwCheck(fNativeWindow != nullptr, kFwindowUnit, 702);
        if (AFrameHandler* frame = getFrameHandler())
            frame->activateFrame();
        else
            BringWindowToTop(fNativeWindow->getHandle());
    } else {
        show();
    }
}

void AWindow::keepKeys()
{
    if (isShown())
        if (HWND own = getHwnd())
            SetForegroundWindow(own);
}

void AWindow::setOwnerWindow(AWindow* owner)
{
    HWND own = findNativeHwnd();
    HWND other = owner ? owner->findNativeHwnd() : nullptr;
    // Ownership holds between top-level windows, so both handles are raised to their root first.
    // If both share one root nothing is done, as a window cannot own itself; a null owner clears
    // the link.
    own = own ? GetAncestor(own, GA_ROOT) : nullptr;
    other = other ? GetAncestor(other, GA_ROOT) : nullptr;
    if (own && own != other)
        SetWindowLongPtrA(own, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(other));
}

bool AWindow::isIconic()
{
    fwCheck(fNativeWindow != nullptr, kFwindowUnit, 444);
    return IsIconic(fNativeWindow->getHandle()) != 0;
}

COLORREF AWindow::getBackgroundColor()
{
    return GetSysColor(COLOR_WINDOW);
}

void AWindow::getProductName(AString& text)
{
    text = fProductName;
}

void AWindow::setText(const AString& text)
{
    fTitle = text;
    ALocalCluster::setText(fTitle);
}

void AWindow::setTitleFromPath(const char* path)
{
    // A null or empty path leaves the title as it is.
    if (!path || !*path)
        return;
    setText(APath(path).name());
}

void AWindow::setPlacementLimits(int32_t refWidth, int32_t refHeight, int32_t maxWidth, int32_t maxHeight)
{
    fPlacementLimits[0] = refWidth;
    fPlacementLimits[1] = refHeight;
    fPlacementLimits[2] = maxWidth;
    fPlacementLimits[3] = maxHeight;
}

void AWindow::setSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    fMinWidth = minWidth;
    fMinHeight = minHeight;
    // These are the same two slots that setPlacementLimits fills, so the later call decides how
    // far fillParent may grow the window.
    fPlacementLimits[2] = maxWidth;
    fPlacementLimits[3] = maxHeight;
}

ACommand* AWindow::tryClose()
{
    // A refusal returns the same command as closing a window that is only hidden, so the result
    // does not tell the two apart.
    return canClose(1) ? close() : gNoChangeCommand;
}

bool AWindow::canClose(int16_t mayRefuse)
{
    // The window's file menu handler knows whether its document may be dropped.
    AComponent* found = findDescendantOfClass(AFileMenuHandler::staticClassInfo(), nullptr);
    if (auto* handler = found ? objectCast<AFileMenuHandler>(found) : nullptr)
        return handler->canClose(mayRefuse) != 0;
    return true;
}

ACommand* AWindow::close()
{
    hide();
    if (!isDeleteOnClose())
        return gNoChangeCommand;
    // The window is not deleted here: the command returned does it when it is carried out, so the
    // caller may still be running inside this window.
    return checkAlloc(initObject(new ADeleteComponentCmd(this)), kFwindowUnit, 798);
}

bool AWindow::isManaged() const
{
    if (fAlwaysManaged)
        return true;
    // kPopup can be added while the native window is made, so the answer may change when the
    // window is attached.
    return (fStyle & (kModal | kPopup)) == 0;
}

void AWindow::setCurrentItem(AComponent* item)
{
    // The item must be the window itself, lie below it, or be null.
    fwCheck(item == nullptr || item == this || item->hasAncestor(this), kFwindowUnit, 579);
    fCurrentItem = item;
}

void AWindow::forgetDescendant(AComponent* descendant)
{
    // Keeps fCurrentItem from pointing at a component that is leaving the tree.
    if (descendant == fCurrentItem)
        fCurrentItem = nullptr;
    ALocalCluster::forgetDescendant(descendant);
}

namespace {

void collectCandidates(AComponent* component, std::vector<AComponent*>& list, bool top)
{
    // A nested window ends the walk with its whole subtree; the window the walk starts from is
    // neither stopped at nor listed. Parents come before their children in the list.
    if (!top && objectCast<AWindow>(component))
        return;
    if (!top && component->canBeTarget())
        list.push_back(component);
    AComponentList children;
    component->collectChildren(AComponent::staticClassInfo(), children, false);
    AComponentListIterator it(children);
    for (AComponent* child = it.first(); it.isValid(); child = it.next())
        collectCandidates(child, list, false);
}

} // namespace

bool AWindow::hasFocusItems()
{
    AClusterItem* first = firstFocusItem();
    // The window is a cluster item too, so finding only itself counts as having none.
    return first && first != this;
}

void AWindow::focusStep(int32_t step)
{
    if (hasFocusItems()) {
        // The items in the cluster's order; Tab stops at the last one.
        AComponent* from = fCurrentItem == this ? nullptr : fCurrentItem;
        AClusterItem* next =
            step > 0 ? nextFocusItemWrapped(from, false) : previousFocusItemWrapped(from, false);
        if (next && next != fCurrentItem)
            next->becomeTarget(true);
        return;
    }
    // A window without items: the target candidates in tree order, nested windows left out.
    std::vector<AComponent*> items;
    collectCandidates(this, items, true);
    auto count = static_cast<int32_t>(items.size());
    // With no current item the start lies just outside the list. Among three candidates a step of
    // 1 then goes to 0 and a step of -1 to 2, while a step of 1 from index 2 gives 3 and does
    // nothing.
    int32_t at = step > 0 ? -1 : count;
    for (int32_t i = 0; i < count; ++i)
        if (items[i] == fCurrentItem)
            at = i;
    int32_t next = at + step;
    if (next >= 0 && next < count)
        items[next]->becomeTarget(true);
}

void AWindow::focusNextItem()
{
    focusStep(1);
}

void AWindow::focusPreviousItem()
{
    focusStep(-1);
}

AComponent* AWindow::getPreferredItem()
{
    if (hasFocusItems())
        return firstFocusItem();
    std::vector<AComponent*> items;
    collectCandidates(this, items, true);
    // The window itself stands in when there is no candidate, so the result is never null.
    return items.empty() ? this : items.front();
}

AComponent* AWindow::findTargetCandidate()
{
    AComponent* preferred = getPreferredItem();
    // Unlike getPreferredItem, this gives null when only the window is left and it cannot be a
    // target.
    return preferred != this || canBeTarget() ? preferred : nullptr;
}

void AWindow::restoreTarget(bool on)
{
    if (on) {
        // An item already chosen inside the window is kept; only an empty choice or the window
        // itself is replaced by the preferred item.
        if (fCurrentItem == nullptr || fCurrentItem == this) {
            fCurrentItem = getPreferredItem();
            fwCheck(fCurrentItem != nullptr, kFwindowUnit, 594);
            fCurrentItem->becomeTarget(true);
        }
    } else if (fCurrentItem == this) {
        fCurrentItem = nullptr;
    }
}

void AWindow::syncTarget()
{
    fwCheck(gApp != nullptr, kFwindowUnit, 585);
    restoreTarget(gApp->getActiveWindow() == this);
}

void AWindow::activateWindow(bool on)
{
    fwCheck(gApp != nullptr, kFwindowUnit, 522);
    // Nothing happens when the window already has the state asked for, so repeated calls do not
    // disturb the target.
    if (on == (gApp->getActiveWindow() == this))
        return;
    gApp->setActiveWindow(on ? this : nullptr);
    if (on) {
        setActive(true);
        if (fCurrentItem) {
            // The remembered item may no longer accept the focus; it is then forgotten so that
            // restoreTarget picks a new one.
            if (fCurrentItem->becomeTarget(false) != 1) {
                fCurrentItem = nullptr;
                restoreTarget(true);
            }
        } else {
            restoreTarget(true);
        }
        if (fAlwaysManaged)
            if (HWND hwnd = getOwnHwnd())
                BringWindowToTop(hwnd);
        return;
    }
    AComponent* target = gApp->getTarget();
    if (target != gApp) {
        // The target is remembered for the next activation only if it belongs to this window. When
        // the application itself is the target, the earlier choice stays.
        fCurrentItem = (target == this || (target && target->hasAncestor(this))) ? target : nullptr;
        gApp->setTarget(nullptr, false);
    }
    setActive(false);
}

ACommand* AWindow::handleKeyEvent(AKeyEvent& event)
{
    if (event.fDown == 0)
        return ALocalCluster::handleKeyEvent(event);
    switch (event.fKey) {
    case VK_TAB:
        if (event.modifiers() & 0x20)
            return ALocalCluster::handleKeyEvent(event);
        // Modifier bit 0x4 turns Tab backwards; with bit 0x20 Tab is left to the base class above.
        if (event.modifiers() & 0x4)
            focusPreviousItem();
        else
            focusNextItem();
        return gNoChangeCommand;
    case VK_ESCAPE:
        break;
    case 46:
        // With modifier bit 0x8 this key picks the cancel item as Escape does, but it never closes
        // the window through the test further down.
        if (!(event.modifiers() & 0x8))
            return ALocalCluster::handleKeyEvent(event);
        break;
    default:
        if ((event.modifiers() & 0x20) && pickMnemonic(event.fKey))
            return gNoChangeCommand;
        return ALocalCluster::handleKeyEvent(event);
    }
    // Escape picks the window's cancel item the way a click on it would; a window of its
    // own with a close box and no cancel item closes as its close box would.
    if (performItem(IDCANCEL, 0, nullptr) != 0)
        return gNoChangeCommand;
    // A cancel item that exists but did not act keeps the window open, as closing would go round
    // it.
    if (event.fKey == VK_ESCAPE && (fStyle & kModal) && isClosable() && !hasItem(IDCANCEL))
        return doMenuCommand(7, nullptr);
    return ALocalCluster::handleKeyEvent(event);
}

bool AWindow::pickMnemonic(int16_t key)
{
    AClusterItem* item = findMnemonicItem(key);
    if (!item)
        return false;
    // A button is pressed, a field takes the focus, a caption gives it to the field after it.
    if (item->isNativeControl() && !item->wantsFocus()) {
        performItem(item->getId(), 1, item);
        return true;
    }
    // When no field follows a caption the focus stays put, yet the key still counts as used.
    AClusterItem* target = item->canTakeFocus() ? item : nextFocusItemWrapped(item, false);
    if (target)
        target->becomeTarget(true);
    return true;
}

void AWindow::installActions()
{
    ALocalCluster::installActions();
    // The menu bar is made in createNativeWindow, so these four actions exist only if that has run
    // first.
    if (fMenuBar) {
        addAction(2, this, static_cast<int16_t>(SC_MOUSEMENU), fMenuBar);
        addAction(2, this, static_cast<int16_t>(SC_KEYMENU), fMenuBar);
        addAction(2, this, static_cast<int16_t>(SC_NEXTWINDOW), fMenuBar);
        addAction(7, this, static_cast<int16_t>(SC_CLOSE), fMenuBar);
    }
    // The first argument is the command number that doMenuCommand and commandStatus switch on, so
    // the three must be kept in step.
    addAction(7, this, 13, nullptr);
    addAction(22, this, 934, nullptr);
    addAction(9, this, IDCANCEL, getActionHandler());
    addAction(10, this, IDOK, getActionHandler());
}

ACommand* AWindow::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 7:
    // Cancel closes the window by the same route as the close box.
    case 9:
        return closeAction();
    case 10:
        return okAction();
    case 22:
        fwCheck(gApp != nullptr, kFwindowUnit, 522);
        return gApp->showHelpContext(getId(), 0);
    default:
        return ALocalCluster::doMenuCommand(command, value);
    }
}

int16_t AWindow::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 7:
        // Answers 1 for a command that can be used and 2 for one that cannot. Cancel and OK below
        // are always usable, even in a window that is not closable.
        return isClosable() ? 1 : 2;
    case 9:
    case 10:
        return 1;
    case 22:
        // A missing application only turns help off here, while carrying out the command checks
        // for it.
        return gApp && gApp->hasHelpFile() ? 1 : 2;
    default:
        return ALocalCluster::commandStatus(command, value);
    }
}
