// A printable component of a few pages for the printing tests: each page shows
// "Contenu-n"; one page may ask for landscape; a hook runs while a page is drawn.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/components/fitems.h"
#include "framework/drawing/fdraw.h"

namespace printtest {

// A component of a few pages, each showing "Contenu-n"; one page may ask for landscape.
class TPages : public AClusterItem
{
public:
    TPages(AComponent* parent, int16_t pages) : AClusterItem(parent, 0, AResizeRect(ARect(0, 0, 100, 100)))
    {
        fPages = pages;
        fItemFlags |= kPrintable;
    }
    int16_t countPrintPages(const ARect&) override { return fCountKnown ? fPages : 0; }
    bool hasMorePrintPages() override { return fNext < fPages; }
    void beginPrintDocument(const ARect& body) override
    {
        fNext = 0;
        fSkipped.clear();
        fBody = body;
        ++fBegun;
    }
    void printingCancelled() override { ++fCancelledCalls; }
    int16_t getPageOrientation(int16_t page) override { return page == fLandscapeAt ? 2 : 1; }
    void printPage(const ARect& rect, int16_t page, int16_t draw) override
    {
        fNext = static_cast<int16_t>(page + 1);
        if (!draw) {
            fSkipped.push_back(page);
            return;
        }
        if (fOnPage)
            fOnPage(page);
        AFont font(AFontSpec("Times", 12, 0, 0));
        const std::string text = "Contenu-" + std::to_string(page + 1);
        font->drawText(APoint(rect.left + 40, rect.top + 40), text.c_str(),
                       static_cast<int32_t>(text.size()));
    }
    void getPrintHeader(AString& text) override { text = fHeader.c_str(); }
    void getPrintTitle(AString& text) override { text = fTitle.c_str(); }
    void getPrintFooter(AString& text) override { text = fFooter.c_str(); }
    void getPageNumberFormat(AString& text) override
    {
        if (fFormat)
            text = fFormat;
        else
            AClusterItem::getPageNumberFormat(text);
    }

    int16_t fPages;
    int16_t fNext = 0;
    int16_t fCountKnown = 1;
    int16_t fLandscapeAt = -1;
    int16_t fBegun = 0;
    int16_t fCancelledCalls = 0;
    ARect fBody;
    std::string fHeader = "Histoire de la Nouvelle-France";
    std::string fTitle = "Essai";
    std::string fFooter;
    // Null: the page-number format the component would give.
    const char* fFormat = nullptr;
    std::function<void(int16_t)> fOnPage;
    // The pages laid out without being drawn, in their order.
    std::vector<int16_t> fSkipped;
};

} // namespace printtest
