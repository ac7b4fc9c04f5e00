// The PDF printer as the default printer of a test, and reading back what it wrote: the
// words of each page with their boxes (pdftotext), the page sizes (pdfinfo) and the rows
// of a page drawn as grey levels (pdftoppm).
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "framework/drawing/fgrdisp.h"
#include "framework/printing/fprinting.h"
#include "print/fprinter.h"
#include "support/command_output.h"
#include "support/tempdir.h"

namespace printtest {

// Printing installed, with the PDF printer writing the file at 150 dots per inch on A4 as
// the default printer; answers its settings (none when it could not be made).
inline APrinterSettings* usePdfPrinter(const std::string& pdf)
{
    setenv("VQ_PRINTER_PDF", pdf.c_str(), 1);
    setenv("VQ_PRINTER_DPI", "150", 1);
    setenv("VQ_PRINTER_PAPER", "A4", 1);
    gOutputMode = 1;
    APrintingInstall();
    APrinterSettings* settings = APrinterSettings::makeDefault();
    gGraphicSystem->setDefaultPrinter(settings);
    return settings;
}

// Also after a start that failed before the graphic system was made: the fixture's
// TearDown then reports that failure instead of ending the run.
inline void dropPdfPrinter()
{
    if (gGraphicSystem)
        gGraphicSystem->setDefaultPrinter(nullptr);
    gPrintServices = nullptr;
    gOutputMode = 0;
    unsetenv("VQ_PRINTER_PDF");
    unsetenv("VQ_PRINTER_DPI");
    unsetenv("VQ_PRINTER_PAPER");
}

// Windows-1252 text without the 0x80-0x9F range (the Latin-1 half), as UTF-8: what
// pdftotext and the plain-text export write.
inline std::string utf8Of(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A word of a page, its box in points from the page's top-left.
struct Word
{
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// The words of each page of a PDF, in reading order.
inline std::vector<std::vector<Word>> pagesOf(const std::string& pdf)
{
    const std::string html = vqtest::commandOutput("pdftotext -bbox '" + pdf + "' -");
    std::vector<std::vector<Word>> pages;
    const std::regex token("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                           "yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), token), end; it != end; ++it) {
        if (it->str(0) == "<page ")
            pages.emplace_back();
        else if (!pages.empty())
            pages.back().push_back({it->str(5), std::stod(it->str(1)), std::stod(it->str(2)),
                                    std::stod(it->str(3)), std::stod(it->str(4))});
    }
    return pages;
}

// Page sizes in points as pdfinfo gives them, "WxH" rounded.
inline std::vector<std::string> sizesOf(const std::string& pdf)
{
    const std::string info = vqtest::commandOutput("pdfinfo -f 1 -l 99 '" + pdf + "'");
    std::vector<std::string> sizes;
    const std::regex size("Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+)");
    for (std::sregex_iterator it(info.begin(), info.end(), size), end; it != end; ++it)
        sizes.push_back(std::to_string(std::lround(std::stod(it->str(1)))) + "x" +
                        std::to_string(std::lround(std::stod(it->str(2)))));
    return sizes;
}

// A page of a PDF as pdftoppm draws it in grey, one byte a pixel, at 72 dpi (a pixel a
// point) unless told; empty when it cannot be drawn.
struct GreyPage
{
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    bool dark(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)] < 128; }
};
inline GreyPage greyPageOf(const std::string& pdf, int page, const vqtest::TempDir& dir, int dpi = 72)
{
    const std::string prefix = dir.file("grey");
    const std::string n = std::to_string(page);
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile -f " + n + " -l " +
                                n + " '" + pdf + "' '" + prefix + "'";
    GreyPage out;
    if (std::system(command.c_str()) != 0)
        return out;
    const std::string image = vqtest::TempDir::read(prefix + ".pgm");
    int w = 0, h = 0, maxValue = 0, used = 0;
    if (std::sscanf(image.c_str(), "P5 %d %d %d%n", &w, &h, &maxValue, &used) != 3 ||
        image.size() < static_cast<size_t>(used + 1) + static_cast<size_t>(w) * h)
        return out;
    const auto* px = reinterpret_cast<const unsigned char*>(image.data() + used + 1);
    out.width = w;
    out.height = h;
    out.pixels.assign(px, px + static_cast<size_t>(w) * h);
    return out;
}

// The first row (in points, from the top) of the page's upper quarter that is dark across
// more than half its width: a rule; -1 when there is none.
inline int ruleRowOf(const std::string& pdf, int page, const vqtest::TempDir& dir)
{
    const GreyPage grey = greyPageOf(pdf, page, dir);
    for (int y = 0; y < grey.height / 4; ++y) {
        int dark = 0;
        for (int x = 0; x < grey.width; ++x)
            dark += grey.dark(x, y);
        if (dark > grey.width / 2)
            return y;
    }
    return -1;
}

} // namespace printtest
