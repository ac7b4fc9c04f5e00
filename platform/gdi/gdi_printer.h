// Printers: a device context whose pages go to a PDF file. There is one printer, named
// "Vastoria PDF"; its output file, resolution and paper come from the environment:
// VQ_PRINTER_PDF (the file; without it the system reports no default printer, and a job
// that names no file writes "Vastoria.pdf" in the private folder), VQ_PRINTER_DPI
// (72 to 1200, default 300) and VQ_PRINTER_PAPER ("A4", the default, or "Letter").
#pragma once

#include "platform/win32/windef.h"

#define DT_RASPRINTER 2
#define SP_ERROR (-1)
#define SP_APPABORT (-2)

typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

struct DOCINFOA
{
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput; // a file that takes this document's pages instead of the printer's
    LPCSTR lpszDatatype;
    DWORD fwType;
};

// The part of a printer's mode the printer reads: its orientation.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9

struct DEVMODEA
{
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};

// Offsets, in characters from the block's start, of the driver, device and port names.
struct DEVNAMES
{
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};

// The printer's context. A null or "Vastoria PDF" device names the printer; of the mode
// only the orientation is read (landscape turns the sheet). Null for any other device.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* mode);
// Between pages of a job: the pages from the next one on take the mode's orientation.
HDC ResetDCA(HDC dc, const DEVMODEA* mode);
// The printer's name, as CreateDCA takes it.
const char* VqDefaultPrinterName();
// Whether the system has a default printer: only while an output file is set (until the
// print dialogs let the user choose one).
bool VqPrinterInstalled();

// A print job answers a positive job number, or SP_ERROR; pages go to the file only when
// the job ends (EndDoc), all at once; AbortDoc leaves the file as it was.
int StartDocA(HDC dc, const DOCINFOA* info);
int StartPage(HDC dc);
// Ends the page; the abort procedure, when one is set, is asked whether to go on, and a
// refusal aborts the job (SP_APPABORT).
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

// The common print dialog's record. Only the default printer can be asked for
// (PD_RETURNDEFAULT); no dialog is shown on this system, so any other request is a cancel.
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_RETURNDEFAULT 0x00000400

struct PRINTDLGA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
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

// With PD_RETURNDEFAULT: fresh movable DEVMODE and DEVNAMES blocks of the default printer
// (and its context with PD_RETURNDC); false when the system has no printer, or when the
// record already holds a block.
BOOL PrintDlgA(LPPRINTDLGA record);
