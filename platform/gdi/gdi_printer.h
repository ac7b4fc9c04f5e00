// Printers: a device context whose pages go to a PDF file. There is one printer, named
// "Vastoria PDF"; its output file, resolution and paper come from the environment:
// VQ_PRINTER_PDF (the file; without it the system reports no default printer unless the
// display's print dialog names the file, and a job that names no file writes "Vastoria.pdf"
// in the private folder), VQ_PRINTER_DPI
// (72 to 1200, default 300) and VQ_PRINTER_PAPER ("A4", the default, or "Letter").
#pragma once

#include "platform/win32/windef.h"

#include <string>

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

// The part of a printer's mode the printer reads: its orientation and its paper (A4 or
// Letter); the print dialog also keeps the copies there.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_COPIES 0x00000100
#define DM_COLLATE 0x00008000
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1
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
// only the orientation (landscape turns the sheet) and the paper are read. Null for any
// other device.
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

// The default printer's mode and names as fresh movable blocks, which the print dialogs
// start from (the record and PrintDlgA are in platform/user/commdlg.h); false when the
// memory cannot be had.
bool VqDefaultPrinterBlocks(HGLOBAL* mode, HGLOBAL* names);
// The Linux file that the printer's jobs write when their document names none (the file
// chosen in the print dialog); an empty path goes back to the default. False for a
// context that is not the printer's.
bool VqSetPrinterOutput(HDC dc, const std::string& linuxPath);
