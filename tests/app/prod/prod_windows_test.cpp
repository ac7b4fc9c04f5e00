// The two classes that layout templates may name: the phonetic window, made by name from
// a template that gives its two views, with its commands' states and answers; and the
// media view, which prints its first layer alone, hidden or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/windows/appclassVQ_windows.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "framework/components/flayers.h"
#include "fw_app_support.h"
#include "prod_support.h"
#include "support/resource_script.h"

namespace {

// A template of the window with its text view, and its list view when asked.
std::string windowTemplate(const char* name, bool withList)
{
    std::string views =
        "AStandardView { id 6901 frame 16 35 240 55 item 0 6901 \"\" end short 0x2000 end end }\n";
    if (withList)
        views += "AStandardView { id 6902 frame 16 61 240 230 item 0 6902 \"\" end short 0x2000 end end }\n";
    return std::string("template ") + name +
           " {\nPhonetiseurWin {\nid 0\nframe 0 0 259 276\nitem 0 1 \"\" end end end\n"
           "window \"Phonetiseur\" \"\" 5 0 0 0 0 0\nchildren {\n" +
           views + "}\n}\n}\n";
}

class PhonetiseurWindow : public prodtest::SampleTest
{
protected:
    void SetUp() override
    {
        start();
        if (HasFatalFailure())
            return;
        AProductClassesInstall();
        const vqtest::CompileResult built = vqtest::compileResourceScript(
            home.dir(), "phon.vqr",
            windowTemplate("PhonetiseurTest", true) + windowTemplate("PhonetiseurWithoutList", false));
        ASSERT_EQ(built.exitCode, 0) << built.errors;
        library = LoadLibraryA(("Z:" + built.container).c_str());
        ASSERT_NE(library, nullptr);
        ownResources = app->getInstanceHandle();
        app->setInstanceHandle(library);
    }
    void TearDown() override
    {
        if (window)
            deleteObject(window);
        if (library) {
            app->setInstanceHandle(ownResources);
            FreeLibrary(library);
        }
        SampleTest::TearDown();
    }

    HMODULE library = nullptr;
    HMODULE ownResources = nullptr;
    AWindow* window = nullptr;
};

TEST_F(PhonetiseurWindow, IsMadeByNameWithItsTwoViewsPrepared)
{
    // The list sheet's text colour is not white, so that the window's own white shows.
    AStyleSheet* listSheet = app->fStyleSheets->getStyleSheet(3);
    ASSERT_NE(listSheet, nullptr);
    listSheet->setColor(8, 0x00336699);
    window = objectCast<AWindow>(loadComponent(app, "PhonetiseurTest", 0));
    auto* phon = objectCast<PhonetiseurWin>(window);
    ASSERT_NE(phon, nullptr);
    ASSERT_NE(phon->fText, nullptr);
    ASSERT_NE(phon->fList, nullptr);
    EXPECT_EQ(phon->fText->getId(), 6901);
    EXPECT_EQ(phon->fList->getId(), 6902);
    EXPECT_TRUE(phon->fText->hasFlag(ADisplayComponent::kTransparent));
    auto* list = dynamic_cast<ALineList*>(phon->fList->getRendererLayer()->getRenderer());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->fColors[0] & 0xFFFFFF, 0xFFFFFFu);
    ARenderer* text = phon->fText->getRendererLayer()->getRenderer();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fSettings & 0x4048, 0x4040);

    const struct
    {
        int16_t command;
        int16_t status;
        bool answered;
    } cases[] = {{6902, 1, false}, {6903, 1, true}, {6904, 1, true}, {6701, -1, true}};
    for (const auto& c : cases) {
        if (c.status >= 0) {
            EXPECT_EQ(phon->commandStatus(c.command, nullptr), c.status) << c.command;
        }
        EXPECT_EQ(phon->doMenuCommand(c.command, nullptr) == gNoChangeCommand, c.answered) << c.command;
    }
}

TEST_F(PhonetiseurWindow, ATemplateWithoutTheListViewIsRefused)
{
    EXPECT_THROW(loadComponent(app, "PhonetiseurWithoutList", 0), AMemError);
}

// A layer that writes down the pages it is asked to print.
class TPrintedLayer : public AViewLayer
{
public:
    TPrintedLayer(AComponent* parent, int16_t id, std::vector<int>& printed)
        : AViewLayer(parent, id, AResizeRect(ARect(0, 0, 100, 100))), fPrinted(printed)
    {
    }
    void printPage(const ARect&, int16_t page, int16_t) override { fPrinted.push_back(getId() * 100 + page); }
    std::vector<int>& fPrinted;
};

// Views need a started application.
class MediaView : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
    }
};

void removeLayers(ALayerView* view)
{
    while (view->layerCount() > 0) {
        AViewLayer* own = view->getLayer(0);
        deleteObject(own);
    }
}

TEST_F(MediaView, PrintsItsFirstLayerAloneHiddenOrNot)
{
    for (bool media : {true, false}) {
        std::vector<int> printed;
        AHotspotView* view = media ? new AMediaView(nullptr, 1, AResizeRect(ARect(0, 0, 100, 100)))
                                   : new AHotspotView(nullptr, 1, AResizeRect(ARect(0, 0, 100, 100)));
        initObject(static_cast<AObject*>(view));
        // The recording layers in place of those the view made for itself.
        removeLayers(view);
        initObject(static_cast<AObject*>(new TPrintedLayer(view, 1, printed)));
        initObject(static_cast<AObject*>(new TPrintedLayer(view, 2, printed)));
        ASSERT_EQ(view->layerCount(), 2);
        ASSERT_EQ(view->getLayer(0)->getId(), 1);
        ASSERT_EQ(view->getLayer(1)->getId(), 2);
        view->printPage(ARect(0, 0, 100, 100), 3, 1);
        // The first layer hidden for printing.
        view->setLayerNoPrint(0, 1);
        view->printPage(ARect(0, 0, 100, 100), 4, 1);
        // The parent prints every layer not hidden for printing.
        const std::vector<int> expected =
            media ? std::vector<int>{103, 104} : std::vector<int>{103, 203, 204};
        EXPECT_EQ(printed, expected) << media;
        deleteObject(view);
    }
    // Without layers there is nothing to print.
    AMediaView* empty = initObject(new AMediaView(nullptr, 1, AResizeRect(ARect(0, 0, 100, 100))));
    removeLayers(empty);
    EXPECT_EQ(empty->layerCount(), 0);
    EXPECT_NO_THROW(empty->printPage(ARect(0, 0, 100, 100), 1, 1));
    deleteObject(empty);
}

} // namespace
