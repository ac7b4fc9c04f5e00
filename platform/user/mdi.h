// The multiple-document interface: the system class "MDICLIENT" that holds the document
// windows of a frame, and the default procedures of the frame and of the documents.
#pragma once

#include "platform/user/user.h"

#define MDIS_ALLCHILDSTYLES 0x0001u

#define MDITILE_VERTICAL 0x0000u
#define MDITILE_HORIZONTAL 0x0001u
#define MDITILE_SKIPDISABLED 0x0002u
#define MDITILE_ZORDER 0x0004u

// The creation parameter of an "MDICLIENT" window: the frame's window menu (the document
// list is kept at its end) and the id of the first document window; the others follow.
struct CLIENTCREATESTRUCT
{
    HANDLE hWindowMenu;
    UINT idFirstChild;
};

// WM_MDICREATE's lParam. CW_USEDEFAULT places and sizes the window in cascade. The new
// window's WM_NCCREATE and WM_CREATE carry a pointer to this record as their creation
// parameter.
struct MDICREATESTRUCTA
{
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
};

// The frame passes what it does not handle itself: the default sizes the client to the
// whole client area, gives it the focus and activates documents chosen from the window menu.
LRESULT DefFrameProcA(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam);
// A document window passes what it does not handle itself: activation, closing (which
// destroys it through the client), the next-window commands and the maximised state.
LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active document, Ctrl+F6 and Ctrl+Tab go to the next one (with Shift
// the previous one); answers whether the message was such a key.
BOOL TranslateMDISysAccel(HWND client, LPMSG msg);
