// The application started on the sample with every layer installed and the PDF printer as
// its printer, for the tests that print what the reader shows and read the file back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/windows/fwindow.h"
#include "fw_loop_support.h"
#include "main/vqentry.h"
#include "online/netaccess.h"
#include "platform/testing/testing.h"
#include "print/fpreview.h"
#include "print/pdf_support.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace maintest {

// The preview's page (its buffer, a pixel a point) in grey, one byte a pixel; empty when it
// cannot be read.
inline printtest::GreyPage previewGrey(APreviewBuffer& buffer)
{
    printtest::GreyPage grey;
    // The bitmap is read apart from the device that draws into it.
    HGDIOBJ held = SelectObject(buffer.fMemoryDC, buffer.fOldBitmap);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = buffer.fWidth;
    info.bmiHeader.biHeight = -buffer.fHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> bits(static_cast<size_t>(buffer.fWidth) * static_cast<size_t>(buffer.fHeight));
    const bool read = GetDIBits(buffer.fMemoryDC, buffer.fBitmap, 0, static_cast<UINT>(buffer.fHeight),
                                bits.data(), &info, DIB_RGB_COLORS) == buffer.fHeight;
    SelectObject(buffer.fMemoryDC, held);
    if (!read)
        return grey;
    grey.width = buffer.fWidth;
    grey.height = buffer.fHeight;
    for (const uint32_t p : bits)
        grey.pixels.push_back(
            static_cast<unsigned char>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3));
    return grey;
}

class PrintedSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installLayerHooks();
        apptest::installSample(home);
        beforeStart();
        if (fProgramsWorld)
            fWatched = std::make_unique<apptest::ProgramsEndWatched>();
        app = apptest::startSample(fProgramsWorld);
        ASSERT_NE(app->fFrame, nullptr) << "the reader started on the sample";
        ASSERT_NE(printtest::usePdfPrinter(pdf), nullptr);
    }
    void TearDown() override
    {
        printtest::dropPdfPrinter();
        apptest::uninstallSample(app);
        setNetAccess(nullptr);
        setOnlineService(nullptr);
    }
    // What a test does to the installed sample before the reader starts on it.
    virtual void beforeStart() {}
    void drain() { fwtest::drainApp(app); }
    // Runs a command as the dispatch does, reporting an error where it was raised.
    void run(const std::function<ACommand*()>& command)
    {
        try {
            AComponent::doCommand(command());
            drain();
        } catch (const AError& e) {
            ADD_FAILURE() << "error " << (e.fFile ? e.fFile : "?") << ":" << e.fLine;
        }
    }

    // Clicks the middle of a component, as the reader does.
    void clickCentre(ADisplayComponent* item)
    {
        const APoint at = item->getWindowOffset();
        const ARect& r = item->getFrame();
        POINT s = vqtest::screenPoint(item->findNativeHwnd(), at.h + (r.right - r.left) / 2,
                                      at.v + (r.bottom - r.top) / 2);
        vqtest::click(s.x, s.y);
        drain();
    }
    // Clicks the middle of a dialog's item.
    void clickItem(AWindow* dialog, int16_t id)
    {
        auto* item = objectCast<ADisplayComponent>(dialog->getItem(id, 1));
        ASSERT_NE(item, nullptr);
        clickCentre(item);
    }

    // The article's view, once the article screen shows the document.
    ARendererView* showArticle(int32_t doc)
    {
        auto* state = new AppState(1, 2, new ADocState(0), new ALeftPaneState(), new ARightPaneState(0, -1),
                                   nullptr, -1);
        state->setDocNo(doc);
        run([&] {
            app->fFrame->pushState(state, 1, 1);
            return gNoChangeCommand;
        });
        return objectCast<ARendererView>(app->fFrame->getPrintTarget());
    }

    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    const std::string pdf = dir.file("printed.pdf");
    TheApp* app = nullptr;
    // Set by a fixture of fault paths before the start: the program's own answer to errors,
    // and an end of the process told as the test's failure until the fixture goes.
    bool fProgramsWorld = false;
    std::unique_ptr<apptest::ProgramsEndWatched> fWatched;
};

} // namespace maintest
