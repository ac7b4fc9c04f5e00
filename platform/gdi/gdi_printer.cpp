// The printer: a vector device whose pages are drawn on Cairo's PDF surface, in printer
// dots scaled to the page's points. A job writes a private file beside the output and
// renames it over the output when the job ends, so that an aborted or failed job never
// leaves half a document where the last good one was.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include <cstring>
#include <string>

#include "platform/gdi/gdi_dc.h"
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
        width = int(std::lround(paper.widthMm / 25.4 * dpi));
        height = int(std::lround(paper.heightMm / 25.4 * dpi));
    }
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
            return int(std::lround(paper.widthMm));
        case VERTSIZE:
            return int(std::lround(paper.heightMm));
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
        if (!partPath.empty())
            ::unlink(partPath.c_str());
        partPath.clear();
        inPage = false;
    }

    int dpi;
    Paper paper;
    int width, height; // dots
    cairo_surface_t* pdf = nullptr;
    std::string partPath, outputPath;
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

bool syncFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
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

HDC CreateDCA(LPCSTR, LPCSTR device, LPCSTR, const void*)
{
    if (device && *device && strcasecmp(device, kPrinterName) != 0)
        return nullptr;
    auto dc = std::make_shared<DC>(DC::Type::Vector);
    dc->vector = std::make_shared<Printer>();
    return registerDC(std::move(dc));
}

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
        output = defaultOutput();
    }
    if (output.empty())
        return SP_ERROR;
    std::string part = output + ".part-XXXXXX";
    int fd = ::mkstemp(part.data());
    if (fd < 0)
        return SP_ERROR;
    ::close(fd);
    cairo_surface_t* pdf =
        cairo_pdf_surface_create(part.c_str(), p->paper.widthMm / 25.4 * 72, p->paper.heightMm / 25.4 * 72);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        ::unlink(part.c_str());
        return SP_ERROR;
    }
    cairo_surface_set_device_scale(pdf, 72.0 / p->dpi, 72.0 / p->dpi);
    if (info && info->lpszDocName)
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, info->lpszDocName);
    p->pdf = pdf;
    p->partPath = part;
    p->outputPath = output;
    p->job = gNextJob++;
    return p->job;
}

int StartPage(HDC h)
{
    Printer* p = printerOf(h);
    if (!p || !p->pdf || p->inPage)
        return SP_ERROR;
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
    ok = ok && syncFile(p->partPath) && std::rename(p->partPath.c_str(), p->outputPath.c_str()) == 0;
    if (!ok)
        ::unlink(p->partPath.c_str());
    p->partPath.clear();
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
