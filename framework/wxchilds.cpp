#include "framework/wxchilds.h"

#include "framework/fcompo.h"

namespace {

const char kGrowBoxClass[] = "JQ_GrowBox";

// The class is a superclass of the system scroll bar, registered on first use.
bool ensureGrowBoxClass()
{
    WNDCLASSA existing;
    if (GetClassInfoA(nullptr, kGrowBoxClass, &existing))
        return true;
    WNDCLASSA wc;
    if (!GetClassInfoA(nullptr, "SCROLLBAR", &wc))
        return false;
    wc.style = (wc.style | CS_DBLCLKS) & ~CS_GLOBALCLASS;
    wc.hInstance = nullptr;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kGrowBoxClass;
    return RegisterClassA(&wc) != 0;
}

} // namespace

AGrowBoxWindow::AGrowBoxWindow(AComponent* owner, const char* text, DWORD style, const ARect& frame,
                               int16_t create)
    : ANativeHandler(owner)
{
    if (!create || !ensureGrowBoxClass())
        return;
    AComponent* parent = owner->getParent();
    HWND parentHandle = parent ? parent->findNativeHwnd() : nullptr;
    fHandle = CreateWindowExA(0, kGrowBoxClass, text, style | WS_CHILD, frame.left, frame.top,
                              frame.right - frame.left, frame.bottom - frame.top, parentHandle, nullptr,
                              nullptr, nullptr);
}

AGrowBoxWindow::~AGrowBoxWindow()
{
    if (fHandle && IsWindow(fHandle))
        DestroyWindow(fHandle);
    fHandle = nullptr;
}
