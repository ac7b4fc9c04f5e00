#include "framework/wxwins.h"

#include "framework/fcheck.h"

namespace {
const char kUnit[] = "wxwins";

HWND gMdiClientHandle = nullptr;

bool keyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }
} // namespace

int16_t getModifierKeys()
{
    int16_t keys = 0;
    if (keyDown(VK_LBUTTON))
        keys |= 1;
    if (keyDown(VK_SHIFT))
        keys |= 4;
    if (keyDown(VK_CONTROL))
        keys |= 8;
    if (keyDown(VK_MENU))
        keys |= 32;
    return keys;
}

ANativeHandler::ANativeHandler(AComponent* component) : fComponent(component)
{
    fwCheck(component != nullptr, kUnit, 30);
}

ANativeHandler::~ANativeHandler() = default;

ANativeWindow* ANativeHandler::getNativeWindow() { return nullptr; }

void ANativeHandler::show()
{
    fwCheck(fHandle != nullptr && IsWindow(fHandle), kUnit, 39);
    ShowWindow(fHandle, SW_SHOW);
}

void ANativeHandler::hide()
{
    fwCheck(fHandle != nullptr && IsWindow(fHandle), kUnit, 45);
    ShowWindow(fHandle, SW_HIDE);
}

HWND ANativeHandler::mdiClientHandle() { return gMdiClientHandle; }

void ANativeHandler::setMdiClientHandle(HWND handle) { gMdiClientHandle = handle; }
