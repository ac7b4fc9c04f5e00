// The printer: a vector device whose pages are drawn on Cairo's PDF surface, in printer
// dots scaled to the page's points. A job writes a private file beside the output and
// renames it over the output when the job ends, so that an aborted or failed job never
// leaves half a document where the last good one was.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/gdi/gdi_dc.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/kernel/paths.h"

namespace vq::gdi {
namespace {

const char kPrinterName[] = "Vastoria PDF";

struct Paper
{
    double widthMm, heightMm;
};

struct Printer : VectorDevice
{
    Printer()
    {
        dpi = 300;
        if (const char* v = std::getenv("VQ_PRINTER_DPI"); v && *v) {
            long d = std::strtol(v, nullptr, 10);
            if (d >= 72 && d <= 1200)
                dpi = int(d);
        }
        paper = Paper{210, 297};
        if (const char* v = std::getenv("VQ_PRINTER_PAPER"); v && strcasecmp(v, "Letter") == 0)
            paper = Paper{215.9, 279.4};
        setLandscape(false);
    }
    // The sheet as the next page takes it: landscape turns it.
    void setLandscape(bool on)
    {
        landscape = on;
        const double w = on ? paper.heightMm : paper.widthMm;
        const double h = on ? paper.widthMm : paper.heightMm;
        width = int(std::lround(w / 25.4 * dpi));
        height = int(std::lround(h / 25.4 * dpi));
    }
    double sheetWidthMm() const { return landscape ? paper.heightMm : paper.widthMm; }
    double sheetHeightMm() const { return landscape ? paper.widthMm : paper.heightMm; }
    ~Printer() override { abort(); }

    cairo_surface_t* surface() override { return inPage ? pdf : nullptr; }
    RECT bounds() const override { return RECT{0, 0, width, height}; }
    int caps(int index) const override
    {
        switch (index) {
        case DRIVERVERSION:
            return 0x4000;
        case TECHNOLOGY:
            return DT_RASPRINTER;
        case HORZSIZE:
            return int(std::lround(sheetWidthMm()));
        case VERTSIZE:
            return int(std::lround(sheetHeightMm()));
        case HORZRES:
        case PHYSICALWIDTH:
            return width;
        case VERTRES:
        case PHYSICALHEIGHT:
            return height;
        case BITSPIXEL:
        case COLORRES:
            return 24;
        case PLANES:
            return 1;
        case NUMBRUSHES:
        case NUMPENS:
        case NUMCOLORS:
            return -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        case ASPECTX:
        case ASPECTY:
            return dpi;
        case ASPECTXY:
            return int(std::lround(dpi * std::sqrt(2.0)));
        case LOGPIXELSX:
        case LOGPIXELSY:
            return dpi;
        default:
            return 0; // no palette, no offset: the whole sheet is printable
        }
    }

    void abort()
    {
        if (pdf) {
            cairo_surface_finish(pdf);
            cairo_surface_destroy(pdf);
            pdf = nullptr;
        }
        part.reset();
        inPage = false;
    }

    int dpi;
    Paper paper;
    bool landscape = false;
    int width, height; // dots
    cairo_surface_t* pdf = nullptr;
    // The job's file beside the output, put in its place when the job ends.
    std::unique_ptr<VqFileReplacement> part;
    // A write of the job's file that the disk refused: the job failed, whatever the
    // surface says.
    bool writeRefused = false;
    std::string chosenOutput; // the print dialog's file, when one was chosen
    bool inPage = false;
    int job = 0;
    ABORTPROC abortProc = nullptr;
};

int gNextJob = 1;

Printer* printerOf(HDC h, DC** out = nullptr)
{
    DC* dc = findDC(h);
    if (!dc || dc->type != DC::Type::Vector)
        return nullptr;
    if (out)
        *out = dc;
    return dynamic_cast<Printer*>(dc->vector.get());
}

std::string defaultOutput()
{
    if (const char* v = std::getenv("VQ_PRINTER_PDF"); v && *v)
        return v;
    std::string folder = VqPrivateFolder();
    return folder.empty() ? std::string() : folder + "/Vastoria.pdf";
}

} // namespace
} // namespace vq::gdi

using namespace vq::gdi;

const char* VqDefaultPrinterName()
{
    return kPrinterName;
}

bool VqPrinterInstalled()
{
    const char* v = std::getenv("VQ_PRINTER_PDF");
    return v && *v;
}

namespace {

bool wantsLandscape(const void* mode)
{
    const auto* m = static_cast<const DEVMODEA*>(mode);
    return m && m->dmOrientation == DMORIENT_LANDSCAPE;
}

} // namespace

HDC CreateDCA(LPCSTR, LPCSTR device, LPCSTR, const void* mode)
{
    if (device && *device && strcasecmp(device, kPrinterName) != 0)
        return nullptr;
    auto dc = std::make_shared<DC>(DC::Type::Vector);
    auto printer = std::make_shared<Printer>();
    if (const auto* m = static_cast<const DEVMODEA*>(mode); m && (m->dmFields & DM_PAPERSIZE)) {
        if (m->dmPaperSize == DMPAPER_A4)
            printer->paper = Paper{210, 297};
        else if (m->dmPaperSize == DMPAPER_LETTER)
            printer->paper = Paper{215.9, 279.4};
    }
    printer->setLandscape(wantsLandscape(mode));
    dc->vector = printer;
    return registerDC(std::move(dc));
}

HDC ResetDCA(HDC h, const DEVMODEA* mode)
{
    Printer* p = printerOf(h);
    if (!p || p->inPage)
        return nullptr;
    if (mode)
        p->setLandscape(wantsLandscape(mode));
    return h;
}

bool VqDefaultPrinterBlocks(HGLOBAL* modeOut, HGLOBAL* namesOut)
{
    const Printer defaults;
    HGLOBAL mode = GlobalAlloc(GHND, sizeof(DEVMODEA));
    const size_t nameLength = std::strlen(kPrinterName) + 1;
    const char driver[] = "winspool";
    const char port[] = "PDF:";
    const size_t namesSize = sizeof(DEVNAMES) + sizeof driver + nameLength + sizeof port;
    HGLOBAL names = GlobalAlloc(GHND, namesSize);
    auto* m = mode ? static_cast<DEVMODEA*>(GlobalLock(mode)) : nullptr;
    auto* n = names ? static_cast<char*>(GlobalLock(names)) : nullptr;
    if (!m || !n) {
        if (m)
            GlobalUnlock(mode);
        if (n)
            GlobalUnlock(names);
        GlobalFree(mode);
        GlobalFree(names);
        return false;
    }
    std::memcpy(m->dmDeviceName, kPrinterName, std::min(nameLength, sizeof m->dmDeviceName - 1));
    m->dmSpecVersion = 0x0401;
    m->dmSize = sizeof(DEVMODEA);
    m->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
    m->dmOrientation = DMORIENT_PORTRAIT;
    m->dmPaperSize = defaults.paper.widthMm > 211 ? DMPAPER_LETTER : DMPAPER_A4;
    m->dmCopies = 1;
    m->dmLogPixels = static_cast<WORD>(defaults.dpi);
    DEVNAMES header{};
    size_t at = sizeof(DEVNAMES);
    header.wDriverOffset = static_cast<WORD>(at);
    std::memcpy(n + at, driver, sizeof driver);
    at += sizeof driver;
    header.wDeviceOffset = static_cast<WORD>(at);
    std::memcpy(n + at, kPrinterName, nameLength);
    at += nameLength;
    header.wOutputOffset = static_cast<WORD>(at);
    std::memcpy(n + at, port, sizeof port);
    header.wDefault = 1;
    std::memcpy(n, &header, sizeof header);
    GlobalUnlock(mode);
    GlobalUnlock(names);
    *modeOut = mode;
    *namesOut = names;
    return true;
}

bool VqSetPrinterOutput(HDC h, const std::string& linuxPath)
{
    Printer* p = printerOf(h);
    if (!p)
        return false;
    p->chosenOutput = linuxPath;
    return true;
}

namespace {

cairo_status_t writeJobFile(void* printer, const unsigned char* data, unsigned int length)
{
    auto* p = static_cast<Printer*>(printer);
    if (!p->part || !p->part->write(std::string(reinterpret_cast<const char*>(data), length))) {
        p->writeRefused = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

int StartDocA(HDC h, const DOCINFOA* info)
{
    Printer* p = printerOf(h);
    if (!p || p->pdf)
        return SP_ERROR;
    std::string output;
    if (info && info->lpszOutput && *info->lpszOutput) {
        if (!VqLinuxPathOf(info->lpszOutput, &output))
            return SP_ERROR;
    } else {
        output = p->chosenOutput.empty() ? defaultOutput() : p->chosenOutput;
    }
    if (output.empty())
        return SP_ERROR;
    // A document the person chose gets a new file's usual mode, and an existing one keeps
    // its own; only the private folder's are the owner's alone.
    const std::string privateFolder = VqPrivateFolder();
    auto part = std::make_unique<VqFileReplacement>(
        output, VqIsInsideFolder(output, privateFolder) ? 0600 : kVqModeOfCreatedFile);
    if (!part->ready())
        return SP_ERROR;
    // The surface writes through the job's own file: opened again by its name, the disk's
    // refusal of the last bytes went unseen, and an empty file replaced the last print.
    p->part = std::move(part);
    p->writeRefused = false;
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(writeJobFile, p, p->sheetWidthMm() / 25.4 * 72,
                                                               p->sheetHeightMm() / 25.4 * 72);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        p->part.reset();
        return SP_ERROR;
    }
    cairo_surface_set_device_scale(pdf, 72.0 / p->dpi, 72.0 / p->dpi);
    // The title is the system's Windows-1252 text: given as it is, an accented one fails
    // the surface, and with it every page of the job.
    if (info && info->lpszDocName)
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE,
                                       VqCp1252ToUtf8(info->lpszDocName).c_str());
    p->pdf = pdf;
    p->job = gNextJob++;
    return p->job;
}

int StartPage(HDC h)
{
    Printer* p = printerOf(h);
    if (!p || !p->pdf || p->inPage)
        return SP_ERROR;
    // Each page takes the sheet as it is now: a landscape page is a turned sheet.
    cairo_pdf_surface_set_size(p->pdf, p->sheetWidthMm() / 25.4 * 72, p->sheetHeightMm() / 25.4 * 72);
    p->inPage = true;
    return 1;
}

int EndPage(HDC h)
{
    DC* dc = nullptr;
    Printer* p = printerOf(h, &dc);
    if (!p || !p->pdf || !p->inPage)
        return SP_ERROR;
    cairo_surface_show_page(p->pdf);
    p->inPage = false;
    // A new page starts with the device's own pen, brush and font.
    selectDefaults(*dc);
    if (p->abortProc && !p->abortProc(h, 0)) {
        p->abort();
        return SP_APPABORT;
    }
    return cairo_surface_status(p->pdf) == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}

int EndDoc(HDC h)
{
    Printer* p = printerOf(h);
    if (!p || !p->pdf)
        return SP_ERROR;
    if (p->inPage) {
        cairo_surface_show_page(p->pdf);
        p->inPage = false;
    }
    cairo_surface_finish(p->pdf);
    bool ok = cairo_surface_status(p->pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(p->pdf);
    p->pdf = nullptr;
    ok = ok && !p->writeRefused && p->part->commit();
    p->part.reset();
    return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC h)
{
    Printer* p = printerOf(h);
    if (!p)
        return SP_ERROR;
    p->abort();
    return 1;
}

int SetAbortProc(HDC h, ABORTPROC proc)
{
    Printer* p = printerOf(h);
    if (!p)
        return SP_ERROR;
    p->abortProc = proc;
    return 1;
}
