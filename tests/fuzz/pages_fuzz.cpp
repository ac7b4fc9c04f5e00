// Article markup printed page by page: whatever the text, the page size and the part
// printed, every page breaks further on in the text than the page before it, so that the
// run ends; and a second layout of the same text breaks its pages at the same places.
#include <cstdlib>
#include <vector>

#include "document/lines/glines.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/windows/fwindow.h"
#include "fuzz_support.h"

namespace {

// A window of the headless display, to measure the text with.
ADisplayComponent* owner()
{
    static ADisplayComponent* window = initObject(new AWindow(gApp, 0, AResizeRect(ARect(0, 0, 400, 400)),
                                                              "Pages", "", AWindow::kPopup, 0, 0, 0, 0, 0));
    return window;
}

} // namespace

VQ_FUZZ_HARNESS(pages)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::Bytes in(data, size);
    const int32_t width = 8 + in.u8() * 3;
    // Pages of no height, and pages lower than a line, which then spreads over several.
    int32_t height = static_cast<int32_t>(in.u16() % 1200) - 8;
    if (height > 0 && height < 8)
        height = 8;
    const uint8_t selection = in.u8();
    const uint16_t from = in.u16();
    const uint16_t to = in.u16();
    std::string text = in.restText();
    if (text.size() > 1000)
        text.resize(1000);
    // The breaks of one print run, from a layout of its own.
    const auto breaks = [&] {
        std::vector<ARange> found;
        auto* layout = new ATextList(owner(), ARect(0, 0, width, height), nullptr);
        ARefCounted::addRef(layout);
        vqfuzz::guarded([&] {
            AMeasureDisplayLock lock(owner());
            layout->setModelFromText(text.c_str(), nullptr);
            const int16_t only = selection & 1;
            if (only)
                layout->model()->setSelectionRange(ARange{from % 4000, to % 4000}, 0);
            const ARect page(0, 0, width, height);
            // Each page shows at least a line, or a band of eight rows of one, so a run
            // has far fewer pages than page numbers.
            for (int32_t p = 0; layout->hasMorePages(only); ++p) {
                if (p >= 0x7FFF)
                    std::abort(); // the print run does not end
                const ARange before = layout->pageBreak();
                layout->nextPageOrientation(static_cast<int16_t>(p), static_cast<int16_t>(p - 1));
                layout->setPage(page, static_cast<int16_t>(p), 0, only, static_cast<int16_t>(p - 1));
                const ARange after = layout->pageBreak();
                if (after.start < before.start || (after.start == before.start && after.end <= before.end))
                    std::abort(); // a page that does not move on through the text
                found.push_back(after);
            }
        });
        ARefCounted::release(layout);
        return found;
    };
    const std::vector<ARange> first = breaks();
    const std::vector<ARange> second = breaks();
    if (first.size() != second.size())
        std::abort(); // the second layout cut the text into another number of pages
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i].start != second[i].start || first[i].end != second[i].end)
            std::abort(); // the second layout broke a page elsewhere
    return 0;
}
