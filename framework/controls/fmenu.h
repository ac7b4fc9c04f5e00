// Menus of windows: a menu bar loads a menu and the list of its pop-up numbers for a
// named owner, keeps the window's system menu, and lets the command layer address every
// item by a signed 16-bit command number. The application's bar also loads the
// accelerator table of the same name.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "framework/commands/fcommand.h"
#include "framework/files/fresourc.h"
#include "platform/win32/win32.h"

class AComponent;
class AMenuBar;

// One item of one menu, made for a single operation; owns nothing. An item without a
// menu is empty: every operation on it does nothing and answers 0.
class AMenuItem
{
public:
    AMenuItem(HMENU menu, int32_t position) : fMenu(menu), fMode(MF_BYPOSITION), fKey(position) {}
    AMenuItem(AMenuBar* owner, HMENU menu, int32_t key, int32_t mode)
        : fOwner(owner), fMenu(menu), fMode(mode), fKey(key)
    {
    }

    bool isValid() const { return fMenu != nullptr; }
    void enable(bool on);
    void check(bool on);
    void setState(int16_t state);
    // 1 enabled, 2 disabled, plus 4 checked; 0 when the menu holds no such item.
    int16_t getState() const;
    void setText(const char* text);
    AString getText() const;
    void setBitmaps(int16_t unchecked, int16_t checked);
    void markChanged();

private:
    AMenuBar* fOwner = nullptr;
    HMENU fMenu;
    int32_t fMode;
    int32_t fKey;
};

class AMenuBar : public AGlobalActionTable
{
public:
    AMenuBar(AComponent* owner, const AResourceName& name);
    ~AMenuBar() override;

    AString getItemText(int16_t command) override;
    void setItemText(int16_t command, const char* text) override;
    void setItemState(int16_t command, int16_t state) override;
    int16_t getItemState(int16_t command) override;
    void enableItem(int16_t command) override;
    void disableItem(int16_t command) override;
    void setDefaultItem(int16_t command) override;
    void checkItem(int16_t command, bool checked) override;
    void redraw() override;
    bool hasItem(int16_t command) override;

    virtual void setItemBitmaps(int16_t command, int16_t unchecked, int16_t checked);
    virtual void load();
    virtual void setAttached(bool on);
    virtual AMenuItem itemFor(int16_t command);
    virtual void updateBarHeight();

    void setWindow(HWND window) { fWindow = window; }
    HWND getWindow() const { return fWindow; }
    HMENU getMenu() const { return fMenu; }
    HMENU getSystemMenu() const { return fSystemMenu; }
    bool isChanged() const { return fChanged != 0; }
    void markChanged() { fChanged = 1; }
    bool isAttached() const { return fAttached != 0; }
    int32_t getBarHeight() const { return fBarHeight; }
    const AResourceName& getName() const { return fName; }
    // The sub-menu registered under the pop-up number; a missing number is entered with null.
    HMENU popupMenu(int32_t number);

protected:
    // Whether the bar names menu resources at all.
    bool hasResources() const;
    // The resource name built from the bar's name and a suffix ("Menu", "Popups", "Accel").
    AResourceName resourceName(const char* suffix) const;

    AComponent* fOwner;
    AResourceName fName;
    ALongMap fPopups;
    int16_t fChanged = 0;
    int32_t fBarHeight = 0;
    int16_t fAttached = 1;
    HWND fWindow = nullptr;
    HMENU fMenu = nullptr;
    HMENU fSystemMenu = nullptr;

private:
    void readPopups();
    static void greyAll(HMENU menu, bool titlesToo);
};

// The application's bar: the same, plus the accelerator table.
class AAppMenuBar : public AMenuBar
{
public:
    AAppMenuBar(AComponent* owner, const AResourceName& name) : AMenuBar(owner, name) {}
    ~AAppMenuBar() override = default;

    void load() override;
    // The pop-up that lists the windows, number 910.
    HMENU windowMenu() { return popupMenu(910); }
};
