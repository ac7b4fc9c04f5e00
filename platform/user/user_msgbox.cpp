#include "platform/display/display.h"
#include "platform/user/user_internal.h"

using namespace vq::user;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // A box whose owner is gone cannot be shown.
    Window* o = owner ? window(owner) : nullptr;
    if (owner && !o)
        return 0;
    // The owner's window is disabled while the box is up, as for any modal window; the
    // window that had the keys is read first, since disabling its window takes them.
    HWND focus = GetFocus();
    Window* top = o ? topLevelOf(o) : nullptr;
    HWND topHandle = top ? top->handle : nullptr;
    bool disabled = topHandle && !EnableWindow(topHandle, FALSE);
    int answer = VqCurrentDisplay().messageBox(owner, text, caption ? caption : "Erreur", type);
    if (disabled && IsWindow(topHandle))
        EnableWindow(topHandle, TRUE);
    // The box held the keys: once it closes they go back to the window that had them, as
    // the system's box gives them back, not to no window at all.
    if (focus && !GetFocus() && IsWindow(focus) && IsWindowVisible(focus) && IsWindowEnabled(focus))
        SetFocus(focus);
    return answer;
}

BOOL MessageBeep(UINT type)
{
    VqCurrentDisplay().beep(type);
    return TRUE;
}
