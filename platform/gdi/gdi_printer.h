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

// The printer's context. A null or "Vastoria PDF" device names the printer; the driver
// and the mode are not read. Null for any other device.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* mode);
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
