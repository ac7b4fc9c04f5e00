// The system's open, save and print dialogs. The display runs them: the real one shows
// GTK's file chooser and print dialog, the headless one answers what the test interface
// queued.
#pragma once

#include "platform/win32/windef.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // pairs of label and pattern, each ended by a zero; a zero ends the list
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // from 1
    LPSTR lpstrFile;    // the initial name in, the chosen path out
    DWORD nMaxFile;
    LPSTR lpstrFileTitle; // the chosen name without its folder, when given
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle; // null: the system's own
    DWORD Flags;
    WORD nFileOffset;    // where the name begins in lpstrFile
    WORD nFileExtension; // where the extension begins (0 when there is none)
    LPCSTR lpstrDefExt;  // added to a name given without an extension
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000

// CommDlgExtendedError: 0 after a cancel.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003

// The print dialog's record. The one printer is the PDF printer of platform/gdi/gdi_printer.h.
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400

struct PRINTDLGA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;  // movable DEVMODEA block: the dialog opens on it and writes the choice back
    HGLOBAL hDevNames; // movable DEVNAMES block
    HDC hDC;           // out, with PD_RETURNDC or PD_RETURNIC
    DWORD Flags;
    WORD nFromPage; // pages from 1
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    void* lpfnPrintHook;
    void* lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
using LPPRINTDLGA = PRINTDLGA*;

#define PDERR_INITFAILURE 0x1006
#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_RETDEFFAILURE 0x100C

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
// With PD_RETURNDEFAULT no dialog is shown: fresh DEVMODE and DEVNAMES blocks of the
// default printer (the record must hold none). Otherwise the print dialog, or with
// PD_PRINTSETUP the printer's set-up, opens on the record; false when the user cancels
// (CommDlgExtendedError 0, the record untouched) or when the system has no printer.
BOOL PrintDlgA(LPPRINTDLGA record);
DWORD CommDlgExtendedError();
