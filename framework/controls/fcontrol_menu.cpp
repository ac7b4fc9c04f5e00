#include <cstring>

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/windows/fwinmgr.h"
#include "framework/windows/wxframes.h"

VQ_IMPLEMENT_CLASS(APopupMenu, AComponent, "APopupMenu", 330)
VQ_IMPLEMENT_CLASS(APopupButton, AIconButton, "APopupButton", 342)

// ---------------------------------------------------------------------------
// AMenuList

AMenuList::AMenuList(uint16_t flags) : fFlags(flags)
{
    fMenu = checkAlloc(CreatePopupMenu(), kFcontrolUnit, 4400);
    const int bar = GetSystemMetrics(SM_CYMENU);
    fItemsPerColumn = bar != 0 ? GetSystemMetrics(SM_CYSCREEN) / bar : 0;
}

AMenuList::~AMenuList()
{
    delete fCommandWindow;
    fCommandWindow = nullptr;
    if (fMenu)
        DestroyMenu(fMenu);
}

void AMenuList::select(int16_t position)
{
    if (position >= 0 && position < count())
        fCurrent = position;
}

int16_t AMenuList::count()
{
    return fMenu ? static_cast<int16_t>(GetMenuItemCount(fMenu)) : 0;
}

int16_t AMenuList::selectedIndex()
{
    return fCurrent;
}

int16_t AMenuList::find(const char* text, int16_t after, bool exact)
{
    if (!fMenu || !text)
        return -1;
    const size_t length = std::strlen(text);
    const int16_t n = count();
    for (int16_t i = static_cast<int16_t>(after + 1 < 0 ? 0 : after + 1); i < n; ++i) {
        AString item = itemText(i);
        const char* s = item.text() ? item.text() : "";
        if (exact ? std::strcmp(s, text) == 0 : std::strncmp(s, text, length) == 0)
            return i;
    }
    return -1;
}

AString AMenuList::itemText(int16_t position)
{
    if (!fMenu)
        return AString();
    char buffer[256] = {};
    if (GetMenuStringA(fMenu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION) <= 0)
        return AString();
    return AString(buffer);
}

int16_t AMenuList::insertItem(const char* text, int16_t position)
{
    fwCheck(fMenu != nullptr, kFcontrolUnit, 4440);
    UINT flags = MF_STRING;
    UINT_PTR id = 0;
    if (!text || !*text) {
        flags = MF_SEPARATOR;
        text = nullptr;
    } else {
        id = static_cast<UINT_PTR>(fNextCommandId++);
        if (fNextCommandId >= 0x7FFF)
            fNextCommandId = 1;
    }
    if (position == -1) {
        const int16_t n = count();
        // A long menu opens a new column rather than growing past the screen.
        if (n > 0 && fItemsPerColumn != 0 && n % fItemsPerColumn == 0)
            flags |= MF_MENUBARBREAK;
        AppendMenuA(fMenu, flags, id, text);
        return static_cast<int16_t>(count() - 1);
    }
    InsertMenuA(fMenu, static_cast<UINT>(position), flags | MF_BYPOSITION, id, text);
    return position;
}

int16_t AMenuList::appendItem(const char* text)
{
    return insertItem(text, -1);
}

int16_t AMenuList::removeItem(int16_t position)
{
    if (position < 0 || position >= count())
        return -1;
    RemoveMenu(fMenu, static_cast<UINT>(position), MF_BYPOSITION);
    const int16_t n = count();
    if (fCurrent >= n)
        fCurrent = 0;
    return n;
}

void AMenuList::removeAll()
{
    for (int16_t i = static_cast<int16_t>(count() - 1); i >= 0; --i)
        AMenuList::removeItem(i);
    fCurrent = 0;
}

void AMenuList::setDisplayEnv(ADisplayEnv* env)
{
    fDisplayEnv = env;
}

int16_t AMenuList::popUpAtMouse(bool check)
{
    AApp* app = getApplication();
    fwCheck(app != nullptr, kFcontrolUnit, 4480);
    return popUp(app->getWindowManager()->getCursorPos(), check);
}

int16_t AMenuList::popUp(const APoint& point, bool check)
{
    fwCheck(fMenu != nullptr, kFcontrolUnit, 4490);
    APoint screen = point;
    if (AApp* app = getApplication()) {
        const APoint origin = app->getWindowManager()->desktopOrigin();
        screen = APoint(point.h + origin.h, point.v + origin.v);
    }
    if (check)
        checkItem(fCurrent, true);
    APopupOwnerWindow* owner = getCommandWindow();
    fChosen = -1;
    UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN;
    if (fFlags & (kTopRight | kBottomRight))
        flags |= TPM_RIGHTALIGN;
    if (fFlags & kRightButton)
        flags |= TPM_RIGHTBUTTON;
    HWND hwnd = owner->getHandle();
    if (TrackPopupMenu(fMenu, flags, screen.h, screen.v, 0, hwnd, nullptr)) {
        // The choice arrives as a command posted to the owner window.
        MSG msg;
        while (fChosen == -1 && PeekMessageA(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (check)
        checkItem(fCurrent, false);
    if (fChosen >= 0)
        fCurrent = static_cast<int16_t>(fChosen);
    return static_cast<int16_t>(fChosen);
}

int16_t AMenuList::popUpAt(const ARect& rect)
{
    APoint point;
    if (fFlags & kTopLeft)
        point = APoint(rect.left, rect.top);
    else if (fFlags & kBottomLeft)
        point = APoint(rect.left, rect.bottom);
    else if (fFlags & kTopRight)
        point = APoint(rect.right, rect.top);
    else if (fFlags & kBottomRight)
        point = APoint(rect.right, rect.bottom);
    else
        return popUpAtMouse((fFlags & kCheckCurrent) != 0);
    return popUp(point, (fFlags & kCheckCurrent) != 0);
}

APopupOwnerWindow* AMenuList::getCommandWindow()
{
    if (!fCommandWindow) {
        fCommandWindow = checkAlloc(new APopupOwnerWindow(getApplication(), this, 0, ARect(0, 0, 0, 0), 1),
                                    kFcontrolUnit, 4540);
        checkAlloc(static_cast<void*>(fCommandWindow->getHandle()), kFcontrolUnit, 4541);
    }
    return fCommandWindow;
}

void AMenuList::commandReceived(int32_t commandId)
{
    const int16_t n = count();
    for (int16_t i = 0; i < n; ++i)
        if (static_cast<int32_t>(GetMenuItemID(fMenu, i)) == commandId) {
            fChosen = i;
            return;
        }
}

void AMenuList::enableItem(int16_t position, bool enable)
{
    if (position < 0 || position >= count())
        return;
    EnableMenuItem(fMenu, static_cast<UINT>(position), MF_BYPOSITION | (enable ? 0 : MF_GRAYED));
}

void AMenuList::checkItem(int16_t position, bool check)
{
    if (position < 0 || position >= count())
        return;
    CheckMenuItem(fMenu, static_cast<UINT>(position), MF_BYPOSITION | (check ? MF_CHECKED : 0));
}

// ---------------------------------------------------------------------------
// AMenuItemList

AMenuItemList::AMenuItemList(int16_t stringListId, uint16_t flags) : AMenuList(flags)
{
    fStringListId = stringListId;
}

int16_t AMenuItemList::removeItem(int16_t position)
{
    const int16_t n = AMenuList::removeItem(position);
    if (n >= 0)
        AItemList::removeItem(position);
    return n;
}

void AMenuItemList::removeAll()
{
    AMenuList::removeAll();
    AItemList::removeAll();
}

// ---------------------------------------------------------------------------
// APopupMenu

APopupMenu::APopupMenu() : AMenuItemList(0, 0) {}

APopupMenu::APopupMenu(AComponent* owner, int16_t id, int16_t stringListId, uint16_t flags)
    : AComponent(owner, id), AMenuItemList(stringListId, flags)
{
}

APopupMenu::~APopupMenu() = default;

AApp* APopupMenu::getApplication()
{
    return gApp;
}

void APopupMenu::attachToParent()
{
    fwCheck(gApp != nullptr, kFcontrolUnit, 4600);
    if (!getParent())
        setParent(gApp);
    AComponent::attachToParent();
    fillFromStringList();
}

void APopupMenu::detachFromParent()
{
    removeAll();
    AComponent::detachFromParent();
}

// ---------------------------------------------------------------------------
// APopupButton

APopupButton::APopupButton() : AMenuItemList(0, 0) {}

APopupButton::APopupButton(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t stringListId,
                           uint16_t flags, const char* pictureName)
    : AIconButton(parent, id, frame, pictureName), AMenuItemList(stringListId, flags)
{
}

APopupButton::~APopupButton() = default;

AApp* APopupButton::getApplication()
{
    return gApp;
}

void APopupButton::readFrom(ATemplateStream& stream)
{
    AIconButton::readFrom(stream);
    fStringListId = stream.readShort();
    AMenuList::fFlags = stream.readUShort();
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 4650);
}

void APopupButton::attachToParent()
{
    AIconButton::attachToParent();
    fillFromStringList();
}

void APopupButton::detachFromParent()
{
    removeAll();
    AIconButton::detachFromParent();
}

ACommand* APopupButton::doMouseDown(ALocatedPoint& event)
{
    if (AMenuList::count() == 0)
        return AIconButton::doMouseDown(event);
    setHilite(true);
    ARect bounds = localToWindowRect(getLocalBounds());
    HWND hwnd = findNativeHwnd();
    if (hwnd && gApp) {
        const APoint client = gApp->getWindowManager()->clientToDesktop(hwnd);
        bounds = ARect(bounds.left + client.h, bounds.top + client.v, bounds.right + client.h,
                       bounds.bottom + client.v);
    }
    const int16_t chosen = popUpAt(bounds);
    setHilite(false);
    if (chosen >= 0)
        notifyTarget(1);
    return gNoChangeCommand;
}
