#include "framework/controls/fmenu.h"

#include <cstring>

#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"

namespace {
const char kFmenuUnit[] = "fmenu";
constexpr int16_t kCloseCommand = -4000;
} // namespace

// ---------------------------------------------------------------------------
// AMenuItem

void AMenuItem::markChanged()
{
    if (fOwner)
        fOwner->markChanged();
}

void AMenuItem::enable(bool on)
{
    if (!fMenu)
        return;
    EnableMenuItem(fMenu, static_cast<UINT>(fKey), fMode | (on ? MF_ENABLED : MF_GRAYED));
    markChanged();
}

void AMenuItem::check(bool on)
{
    if (!fMenu)
        return;
    CheckMenuItem(fMenu, static_cast<UINT>(fKey), fMode | (on ? MF_CHECKED : MF_UNCHECKED));
    markChanged();
}

void AMenuItem::setState(int16_t state)
{
    if (!fMenu)
        return;
    CheckMenuItem(fMenu, static_cast<UINT>(fKey), fMode | ((state & 4) ? MF_CHECKED : MF_UNCHECKED));
    EnableMenuItem(fMenu, static_cast<UINT>(fKey), fMode | ((state & 1) ? MF_ENABLED : MF_GRAYED));
    markChanged();
}

int16_t AMenuItem::getState() const
{
    if (!fMenu)
        return 0;
    UINT flags = GetMenuState(fMenu, static_cast<UINT>(fKey), fMode);
    if (flags == static_cast<UINT>(-1)) {
        // A system menu without Close still lets the window be closed.
        return (fMode == MF_BYCOMMAND && static_cast<int16_t>(fKey) == kCloseCommand) ? 1 : 0;
    }
    int16_t state = (flags & (MF_GRAYED | MF_DISABLED)) ? 2 : 1;
    if (flags & MF_CHECKED)
        state |= 4;
    return state;
}

void AMenuItem::setText(const char* text)
{
    if (!fMenu)
        return;
    UINT_PTR id = fMode == MF_BYPOSITION ? GetMenuItemID(fMenu, fKey)
                                         : static_cast<UINT_PTR>(static_cast<uint16_t>(fKey));
    fwCheck(ModifyMenuA(fMenu, static_cast<UINT>(fKey), fMode | MF_STRING, id, text) != FALSE, kFmenuUnit,
            326);
    markChanged();
}

AString AMenuItem::getText() const
{
    if (!fMenu)
        return AString("");
    char buffer[256] = {};
    GetMenuStringA(fMenu, static_cast<UINT>(fKey), buffer, sizeof buffer, fMode);
    return AString(buffer);
}

void AMenuItem::setBitmaps(int16_t unchecked, int16_t checked)
{
    if (!fMenu)
        return;
    if (checked < 0)
        checked = unchecked;
    // Large check marks take the second, larger set of bitmaps.
    if (HIWORD(GetMenuCheckMarkDimensions()) >= 32) {
        if (unchecked > 0)
            unchecked = static_cast<int16_t>(unchecked + 256);
        if (checked > 0)
            checked = static_cast<int16_t>(checked + 256);
    }
    HBITMAP off = unchecked && gApp ? gApp->getBitmap(unchecked) : nullptr;
    HBITMAP on = checked && gApp ? gApp->getBitmap(checked) : nullptr;
    SetMenuItemBitmaps(fMenu, static_cast<UINT>(fKey), fMode, off, on);
}

// ---------------------------------------------------------------------------
// AMenuBar

AMenuBar::AMenuBar(AComponent* owner, const AResourceName& name)
    : fOwner(owner), fName(name), fPopups(nullptr)
{
    updateBarHeight();
}

AMenuBar::~AMenuBar()
{
    if (fWindow) {
        fwCheck(IsWindow(fWindow) != FALSE, kFmenuUnit, 470);
        if (fSystemMenu)
            GetSystemMenu(fWindow, TRUE);
        if (fAttached)
            SetMenu(fWindow, nullptr);
    }
    if (fMenu)
        DestroyMenu(fMenu);
    fMenu = nullptr;
    fSystemMenu = nullptr;
}

HMENU AMenuBar::popupMenu(int32_t number)
{
    return static_cast<HMENU>(fPopups[number]);
}

bool AMenuBar::hasResources() const
{
    return fName.byNumber() || fName.name().length() > 0;
}

AResourceName AMenuBar::resourceName(const char* suffix) const
{
    if (fName.byNumber())
        return AResourceName(fName.number(), fName.module());
    AString text(fName.name());
    text += suffix;
    return AResourceName(text.text(), fName.module());
}

AMenuItem AMenuBar::itemFor(int16_t command)
{
    if (fPopups.seek(command)) {
        fwCheck(fMenu != nullptr, kFmenuUnit, 712);
        HMENU sub = static_cast<HMENU>(fPopups[command]);
        int count = GetMenuItemCount(fMenu);
        for (int p = 0; p < count; ++p)
            if (GetMenuItemID(fMenu, p) == static_cast<UINT>(-1) && GetSubMenu(fMenu, p) == sub)
                return AMenuItem(this, fMenu, p, MF_BYPOSITION);
        return AMenuItem(nullptr, 0);
    }
    if (command > 0) {
        fwCheck(fMenu != nullptr, kFmenuUnit, 719);
        return AMenuItem(this, fMenu, command, MF_BYCOMMAND);
    }
    if (fSystemMenu)
        return AMenuItem(this, fSystemMenu, command, MF_BYCOMMAND);
    return AMenuItem(nullptr, 0);
}

AString AMenuBar::getItemText(int16_t command)
{
    return itemFor(command).getText();
}
void AMenuBar::setItemText(int16_t command, const char* text)
{
    itemFor(command).setText(text);
}
void AMenuBar::setItemState(int16_t command, int16_t state)
{
    itemFor(command).setState(state);
}
int16_t AMenuBar::getItemState(int16_t command)
{
    return itemFor(command).getState();
}
void AMenuBar::enableItem(int16_t command)
{
    itemFor(command).enable(true);
}
void AMenuBar::disableItem(int16_t command)
{
    itemFor(command).enable(false);
}
void AMenuBar::setDefaultItem(int16_t) {}
void AMenuBar::checkItem(int16_t command, bool checked)
{
    itemFor(command).check(checked);
}
bool AMenuBar::hasItem(int16_t command)
{
    return getItemState(command) != 0;
}

void AMenuBar::setItemBitmaps(int16_t command, int16_t unchecked, int16_t checked)
{
    itemFor(command).setBitmaps(unchecked, checked);
}

void AMenuBar::redraw()
{
    fwCheck(fWindow != nullptr && IsWindow(fWindow), kFmenuUnit, 787);
    if (fAttached)
        DrawMenuBar(fWindow);
    fChanged = 0;
}

void AMenuBar::setAttached(bool on)
{
    if (on == (fAttached != 0))
        return;
    fAttached = on ? 1 : 0;
    if (fWindow) {
        fwCheck(IsWindow(fWindow) != FALSE, kFmenuUnit, 612);
        SetMenu(fWindow, on ? fMenu : nullptr);
    }
}

void AMenuBar::updateBarHeight()
{
    fBarHeight = GetSystemMetrics(SM_CYMENU);
}

void AMenuBar::load()
{
    if (fSystemMenu)
        return;
    fwCheck(fOwner != nullptr, kFmenuUnit, 583);
    fwCheck(fWindow != nullptr && IsWindow(fWindow), kFmenuUnit, 584);
    if (hasResources()) {
        AResourceName menuName = resourceName("Menu");
        AResourceModule module(menuName);
        fMenu = checkAlloc(LoadMenuA(module.getModule(), menuName.argument()), kFmenuUnit, 595);
        readPopups();
        if (fAttached)
            SetMenu(fWindow, fMenu);
        // Nothing is enabled until the command layer enables it.
        greyAll(fMenu, false);
    }
    fSystemMenu = GetSystemMenu(fWindow, FALSE);
}

void AMenuBar::readPopups()
{
    fwCheck(fMenu != nullptr, kFmenuUnit, 547);
    AResource resource(MAKEINTRESOURCEA(256), resourceName("Popups"));
    AResourceStream stream(resource);
    fwCheck(fMenu != nullptr, kFmenuUnit, 549);
    const uint8_t* data = stream.data();
    int32_t numbers = stream.size() / 2;
    int32_t count = GetMenuItemCount(fMenu);
    int32_t p = 0;
    int32_t read = 0;
    int16_t last = -1;
    while (read < numbers) {
        last = static_cast<int16_t>(data[2 * read] | (data[2 * read + 1] << 8));
        ++read;
        if (last == 0 || p >= count)
            break;
        if (last != -1) {
            HMENU sub = GetSubMenu(fMenu, p);
            fwCheck(sub != nullptr, kFmenuUnit, 556);
            fPopups[last] = sub;
        }
        ++p;
    }
    fwCheck(last == 0 && p == count, kFmenuUnit, 561);
}

void AMenuBar::greyAll(HMENU menu, bool titlesToo)
{
    int count = GetMenuItemCount(menu);
    for (int p = 0; p < count; ++p) {
        HMENU sub = GetSubMenu(menu, p);
        if (sub)
            greyAll(sub, false);
        if (!sub || titlesToo) {
            EnableMenuItem(menu, p, MF_BYPOSITION | MF_GRAYED);
            CheckMenuItem(menu, p, MF_BYPOSITION | MF_UNCHECKED);
        }
    }
}

// ---------------------------------------------------------------------------
// AAppMenuBar

void AAppMenuBar::load()
{
    if (fSystemMenu)
        return;
    AMenuBar::load();
    fwCheck(gApp != nullptr, kFmenuUnit, 1268);
    gApp->loadAccelerators(fOwner, resourceName("Accel"));
}
