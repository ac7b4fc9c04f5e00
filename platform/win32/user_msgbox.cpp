/*
 * Passes message boxes and beeps to the current display; MessageBeep answers TRUE in every case.
 */
#include "platform/display/display.h"
#include "platform/win32/user.h"

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return VqCurrentDisplay().messageBox(owner, text, caption ? caption : "Erreur", type);
}

BOOL MessageBeep(UINT type)
{
    VqCurrentDisplay().beep(type);
    return TRUE;
}
