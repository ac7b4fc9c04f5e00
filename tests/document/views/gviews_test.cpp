// Renderer views: an article shown in a window through a standard view, its commands,
// its renderer and render item kept by the layer, and the article printed to PDF page by
// page with its page breaks and orientations (read back by poppler).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "base/files/bstream.h"
#include "doc_support.h"
#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/model/goutline.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/printing/fprinting.h"
#include "fw_window_support.h"
#include "lines_support.h"
#include "platform/testing/testing.h"
#include "platform/win32/win32.h"
#include "support/command_output.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

constexpr int32_t kWidth = 360;
constexpr int32_t kHeight = 200;

// Four paragraphs: the second starts a page, the third asks for a landscape page and the
// fourth for a portrait one again.
const char kViewArticle[] = "Le fleuve traverse la plaine et rejoint la mer au couchant.\n"
                            "/.Les villes du littoral vivent du commerce et de la peche.\n"
                            "/~Carte des ports en paysage.\n"
                            "/,Retour au portrait pour la conclusion.\n";

class RendererViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, kWidth, kHeight);
        view = initObject(new AStandardView(window->view, 0, AResizeRect(ARect(0, 0, kWidth, kHeight))));
        layer = view->getRendererLayer();
        ASSERT_NE(layer, nullptr);
        renderer = new ATextList(layer, ARect(0, 0, kWidth, kHeight), nullptr);
        ARefCounted::addRef(renderer); // the test's, beside the layer's
        layer->setRenderer(renderer);
        renderer->setModelFromText(kViewArticle, nullptr);
        view->show();
        gApp->processPending();
    }
    void TearDown() override
    {
        delete window;
        ARefCounted::release(renderer);
    }

    // Puts the real pointer over the character at a text offset.
    void moveMouseTo(int32_t offset)
    {
        const APoint at = renderer->pointOfOffset(offset);
        const APoint origin = layer->getWindowOffset();
        const POINT p =
            vqtest::screenPoint(layer->findNativeHwnd(), origin.h + at.h + 1, origin.v + at.v + 3);
        vqtest::moveMouse(p.x, p.y);
        vqtest::runUntilIdle();
    }

    fwtest::TestWindow* window = nullptr;
    AStandardView* view = nullptr;
    ARendererLayer* layer = nullptr;
    ATextList* renderer = nullptr;
};

TEST_F(RendererViewTest, TheArticleShowsInTheWindow)
{
    window->view->invalidate();
    window->update();
    const std::vector<uint32_t> pixels = window->pixels();
    EXPECT_NE(renderer->state() & ARenderer::kDrawn, 0);
    // Ink on the lines the layout placed, none below the last one.
    const auto& lines = vqtest::wholeLines(renderer);
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines) {
        int32_t ink = 0;
        for (int32_t y = line->fTop; y < line->fTop + line->fHeight && y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                ink += (pixels[static_cast<size_t>(y * kWidth + x)] & 0xFF) < 0x80 ? 1 : 0;
        EXPECT_GT(ink, 20) << "line at " << line->fTop;
    }
    const int32_t bottom = lines.back()->fTop + lines.back()->fHeight;
    for (int32_t y = bottom + 1; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            ASSERT_GT(pixels[static_cast<size_t>(y * kWidth + x)] & 0xFF, 0x80u) << x << "," << y;
    vqtest::TempDir dir;
    const std::string png = dir.file("rview.png");
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
    if (const char* keep = std::getenv("VQ_KEEP_SNAPSHOTS"))
        std::system(("cp " + png + " " + keep).c_str());
}

// A text given a new model is laid out by the paint that shows it, and painted by that
// paint only: the layout asks for its frame to be painted, which the paint covers. Each step
// back or forward, which gives the article and the lists new models, painted them twice.
TEST_F(RendererViewTest, ANewModelIsPaintedOnceByThePaintThatLaysItOut)
{
    window->update();
    for (const char* text : {"Un autre texte, court.\n", kViewArticle}) {
        SCOPED_TRACE(text);
        renderer->setModelFromText(text, nullptr);
        ASSERT_EQ(renderer->state() & ARenderer::kReady, 0) << "laid out by the paint";
        window->update();
        EXPECT_NE(renderer->state() & ARenderer::kReady, 0);
        const RECT pending = window->pendingBox();
        EXPECT_TRUE(pending.right <= pending.left || pending.bottom <= pending.top)
            << "still waiting: " << pending.left << "," << pending.top << " to " << pending.right << ","
            << pending.bottom;
        // What the one paint shows is what a whole repaint shows.
        const std::vector<uint32_t> once = window->pixels();
        window->view->invalidate();
        window->update();
        EXPECT_EQ(window->pixels(), once);
    }
}

// The layout's request covers the text's whole frame. Where a component in front hides part
// of the frame, the paint draws that component and the request there is spent too: left
// pending, every step back or forward painted the panes over a list a second time. A paint
// of part of the frame leaves the rest of what shows asked for.
TEST_F(RendererViewTest, ThePaintThatLaysOutANewModelLeavesOnlyWhatItDidNotDraw)
{
    auto* cover =
        initObject(new ADisplayComponent(window->view, 0, AResizeRect(ARect(0, 120, kWidth, kHeight))));
    cover->setOpaque(true);
    cover->show();
    window->update();
    const struct
    {
        const char* name;
        ARect painted; // what the window is asked to paint after the new model, none: all of it
        bool leftPending;
    } cases[] = {
        {"the whole window", ARect(0, 0, 0, 0), false},
        {"the text's top only", ARect(0, 0, kWidth, 40), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->setModelFromText(c.leftPending ? "Un autre texte, court.\n" : kViewArticle, nullptr);
        ASSERT_EQ(renderer->state() & ARenderer::kReady, 0);
        if (c.painted.right > c.painted.left) {
            window->validateAll();
            window->view->invalidateRect(c.painted);
        }
        window->update();
        const RECT pending = window->pendingBox();
        const bool waiting = pending.right > pending.left && pending.bottom > pending.top;
        EXPECT_EQ(waiting, c.leftPending)
            << pending.left << "," << pending.top << " to " << pending.right << "," << pending.bottom;
        // The rest of the text that shows, below the part painted.
        if (waiting)
            EXPECT_EQ(pending.top, 40);
        window->update();
        const std::vector<uint32_t> shown = window->pixels();
        window->view->invalidate();
        window->update();
        EXPECT_EQ(window->pixels(), shown);
    }
    deleteObject(cover);
}

TEST_F(RendererViewTest, CommandsAnswerForWhatTheTextHas)
{
    AActionEvent event(nullptr, 0, 0, 0, 0, 0, 0);
    // A plain text has no outline and no highlighted hits.
    for (int16_t selector = 0; selector < 4; ++selector) {
        event.fIndex = selector;
        EXPECT_EQ(view->commandStatus(120, &event), 2) << selector;
        EXPECT_EQ(view->commandStatus(121, &event), 2) << selector;
        EXPECT_EQ(view->doMenuCommand(121, &event), gNoChangeCommand);
    }
    EXPECT_EQ(view->commandStatus(35, &event), 1);
    EXPECT_EQ(view->doMenuCommand(35, &event), gNoChangeCommand);
    const ARange all = renderer->model()->getSelectionRange();
    EXPECT_EQ(all.start, 0);
    EXPECT_GT(all.end, 100);
    // The whole text is copied as text and as rich text.
    EXPECT_TRUE(view->canCopy());
    HGLOBAL text = view->exportData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(text))).rfind("Le fleuve", 0), 0u);
    GlobalUnlock(text);
    GlobalFree(text);
    // Printing kind 0 is always offered; other kinds need the layer's render item.
    EXPECT_EQ(view->canPrintFor(nullptr, 0), 1);
    EXPECT_EQ(view->canPrintFor(nullptr, 1), 0);
}

TEST_F(RendererViewTest, KeysActOnThePressAndNotOnTheRelease)
{
    renderer->model()->setSelectionRange(ARange{5, 5}, 0);
    const struct
    {
        int16_t key;
        int16_t down;
        int32_t caret; // where the selection collapses after the event
    } events[] = {{0x27, 1, 6}, {0x27, 0, 6}, {0x27, 1, 7}, {0x25, 0, 7}, {0x25, 1, 6}};
    for (const auto& e : events) {
        AKeyEvent event(e.key, 0, e.down);
        event.fModifiers = 0;
        ACommand* answer = layer->handleKeyEvent(event);
        EXPECT_EQ(answer == gPassThroughCommand, e.down == 0) << e.key << "/" << e.down;
        const ARange selection = renderer->model()->getSelectionRange();
        EXPECT_EQ(selection.start, e.caret) << e.key << "/" << e.down;
        EXPECT_EQ(selection.end, e.caret) << e.key << "/" << e.down;
    }
}

TEST_F(RendererViewTest, TheLayerKeepsItsRendererAndRenderItem)
{
    ARenderItem* item = new ARenderItem;
    layer->setRenderItem(item);
    layer->setRenderer(renderer); // the same renderer: nothing changes
    EXPECT_EQ(layer->renderItem(), item);
    EXPECT_EQ(layer->canPrint(0), 1);
    // Another renderer drops the render item; a default one is made when printing asks.
    layer->setRenderer(nullptr);
    EXPECT_EQ(layer->getRenderer(), nullptr);
    EXPECT_FALSE(layer->hasMorePrintPages());
    EXPECT_EQ(layer->draw(ARect(0, 0, 10, 10)), false);
    ARenderItem* made = layer->renderItem();
    EXPECT_NE(made, nullptr);
    // Export sources are held, and know their layer.
    auto* source = new ARendererExportSource(nullptr, 0);
    layer->setExportSource(source);
    EXPECT_EQ(source->getLayer(), layer);
    EXPECT_EQ(source->getRenderer(), nullptr);
    AExportContext context;
    source->makeContext(context);
    EXPECT_EQ(context.fModel, nullptr);
    layer->setExportSource(nullptr);
}

// Before the view's scroller follows a change, the layer fits its renderer to the view:
// a renderer of fixed size keeps the frame it was given.
TEST_F(RendererViewTest, OnlyARendererOfNoFixedSizeIsFittedToItsViewAtEachScrollerUpdate)
{
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        renderer->fSettings =
            static_cast<uint16_t>(fixed ? renderer->fSettings | 0x400 : renderer->fSettings & ~0x400);
        renderer->setFrame(ARect(0, 0, 100, 50), false);
        view->updateScroller();
        const ARect fitted(0, 0, kWidth, kHeight);
        EXPECT_EQ(renderer->fFrame, fixed ? ARect(0, 0, 100, 50) : fitted);
    }
}

// A text that records what its view passes on of the pointer and the second event kind.
class TWatchedText : public ATextList
{
public:
    using ATextList::ATextList;
    void mouseEntered() override { events += "enter "; }
    void mouseLeft() override { events += "leave "; }
    ACommand* handleEvent2(AKeyEvent& event) override
    {
        events += "event2 ";
        return event.fKey == 'A' ? gNoChangeCommand : gPassThroughCommand;
    }
    std::string events;
};

TEST_F(RendererViewTest, ThePointersComingAndGoingAndTheSecondEventsReachTheRenderer)
{
    auto* watched = new TWatchedText(layer, ARect(0, 0, kWidth, kHeight), nullptr);
    ARefCounted::addRef(watched);
    layer->setRenderer(watched);
    watched->setModelFromText(kViewArticle, nullptr);
    gApp->processPending();
    // The real pointer into the view, then onto another window.
    const POINT inside = vqtest::screenPoint(layer->findNativeHwnd(), 20, 20);
    vqtest::moveMouse(inside.x, inside.y);
    vqtest::runUntilIdle();
    fwtest::TestWindow other(gApp, 80, 80);
    gApp->processPending();
    const POINT elsewhere = vqtest::screenPoint(other.view->findNativeHwnd(), 10, 10);
    vqtest::moveMouse(elsewhere.x, elsewhere.y);
    vqtest::runUntilIdle();
    EXPECT_EQ(watched->events, "enter leave ");
    // The renderer's answer stands; a pass-through goes on to the view's own handling.
    watched->events.clear();
    AKeyEvent handled('A', 0, 1);
    EXPECT_EQ(layer->handleEvent2(handled), gNoChangeCommand);
    AKeyEvent passed('B', 0, 1);
    EXPECT_NE(layer->handleEvent2(passed), gNoChangeCommand);
    EXPECT_EQ(watched->events, "event2 event2 ");
    layer->setRenderer(renderer);
    ARefCounted::release(watched);
}

// A line list selects every row on select all; a plain renderer changes nothing.
TEST(RendererSelection, SelectAllAndMultipleSelectionAreTheRenderersToAnswer)
{
    fwtest::TestWindow window(gApp, kWidth, kHeight);
    auto* list = new ALineList(window.view, ARect(0, 0, kWidth, kHeight), nullptr);
    ARefCounted::addRef(list);
    list->setModelFromLineText("un#1\ndeux#2\ntrois#3\n", nullptr);
    ARenderer* asRenderer = list;
    EXPECT_FALSE(asRenderer->allowsMultipleSelection());
    list->fTrackFlags |= 0x80;
    EXPECT_TRUE(asRenderer->allowsMultipleSelection());
    EXPECT_EQ(asRenderer->selectAll(), gNoChangeCommand);
    int32_t selected = 0;
    for (int32_t key = 0; key < 3; ++key)
        selected += list->model()->isItemSelected(key) ? 1 : 0;
    EXPECT_EQ(selected, 3);
    // Without a model a list allows one row only.
    auto* empty = new ALineList(window.view, ARect(0, 0, kWidth, kHeight), nullptr);
    ARefCounted::addRef(empty);
    empty->fTrackFlags |= 0x80;
    EXPECT_FALSE(static_cast<ARenderer*>(empty)->allowsMultipleSelection());
    ARefCounted::release(empty);
    ARefCounted::release(list);
}

// Answers one tip wherever it is asked.
class TTip : public AHelpProvider
{
public:
    AHelpInfo helpFor(ARenderer*, const ALineHit&) override
    {
        return AHelpInfo(ARect(0, 0, 1, 1), "tip", nullptr, 3);
    }
};

// The layer makes no tip and no repaint area of its own: both are the renderer's.
TEST_F(RendererViewTest, TipsAndTheAreaAScrollUncoversAreTheRenderers)
{
    const APoint onText(20, 8);
    EXPECT_EQ(layer->helpInfo(onText).fValid, 0);
    renderer->setHelpProvider(new TTip);
    const AHelpInfo tip = layer->helpInfo(onText);
    EXPECT_EQ(tip.fValid, 1);
    EXPECT_STREQ(tip.fText.text(), "tip");
    renderer->setHelpProvider(nullptr);

    // A cut bottom line a scroll moved is drawn again; without the cut setting, nothing.
    const uint16_t settings = renderer->fSettings;
    renderer->fDamageRegion = ARegion(ARect(0, 180, kWidth, 196));
    EXPECT_TRUE(layer->scrollRepaintRegion().isEmpty());
    renderer->fSettings = static_cast<uint16_t>(settings | 0x0002);
    EXPECT_EQ(layer->scrollRepaintRegion().getBounds(), ARect(0, 180, kWidth, 196));
    EXPECT_EQ(view->scrollRepaintRegion().getBounds(), ARect(0, 180, kWidth, 196));
    renderer->fSettings = settings;
    layer->setRenderer(nullptr);
    EXPECT_TRUE(layer->scrollRepaintRegion().isEmpty());
    EXPECT_EQ(layer->helpInfo(onText).fValid, 0);
}

// A tip comes from the text under the point first, else from the view's own item help.
TEST_F(RendererViewTest, WhereTheTextHasNoTipTheViewsHelpShows)
{
    auto* cluster = initObject(new AItemCluster(window->view, 30, AResizeRect(ARect(0, 0, kWidth, kHeight))));
    auto* helped = initObject(new AStandardView(cluster, 31, AResizeRect(ARect(0, 0, kWidth, kHeight))));
    ARendererLayer* helpedLayer = helped->getRendererLayer();
    ASSERT_NE(helpedLayer, nullptr);
    auto* text = new ATextList(helpedLayer, ARect(0, 0, kWidth, kHeight), nullptr);
    helpedLayer->setRenderer(text);
    text->setModelFromText(kViewArticle, nullptr);
    cluster->show();
    helped->show();
    gApp->processPending();
    const APoint onText(20, 8);
    EXPECT_EQ(helped->getHelpInfo(onText).fValid, 0);
    helped->setHelp("Aide de la vue", 0);
    AHelpInfo info = helped->getHelpInfo(onText);
    EXPECT_EQ(info.fValid, 1);
    EXPECT_STREQ(info.fText.text(), "Aide de la vue");
    text->setHelpProvider(new TTip);
    info = helped->getHelpInfo(onText);
    EXPECT_STREQ(info.fText.text(), "tip");
    text->setHelpProvider(nullptr);
    deleteObject(cluster);
}

// What the print job does between pages when the next page asks for another orientation:
// the printer's mode turns and the device takes it from the next page on.
void turnPage(APrinterSettings* settings, int16_t orientation)
{
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(settings->fDevMode));
    ASSERT_NE(mode, nullptr);
    mode->dmOrientation = orientation;
    ASSERT_EQ(ResetDCA(settings->fDevice, mode), settings->fDevice);
    GlobalUnlock(settings->fDevMode);
}

// The sheet less a half-inch margin, in the printer's dots.
ARect sheetOf(HDC dc)
{
    const int32_t margin = GetDeviceCaps(dc, LOGPIXELSX) / 2;
    return ARect(margin, margin, GetDeviceCaps(dc, HORZRES) - margin, GetDeviceCaps(dc, VERTRES) - margin);
}

TEST_F(RendererViewTest, PrintedPageByPageWithBreaksAndOrientations)
{
    vqtest::TempDir dir;
    const std::string pdf = dir.file("article.pdf");
    setenv("VQ_PRINTER_PDF", pdf.c_str(), 1);
    setenv("VQ_PRINTER_DPI", "300", 1);
    setenv("VQ_PRINTER_PAPER", "A4", 1);
    APrinterSettings* settings = APrinterSettings::makeDefault();
    ASSERT_NE(settings, nullptr);
    gGraphicSystem->setDefaultPrinter(settings);
    HDC dc = settings->fDevice;

    DOCINFOA info{sizeof(DOCINFOA), "Article", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    EXPECT_EQ(view->layerPrintPageCount(sheetOf(dc)), 0); // not known before printing
    layer->beginPrint(sheetOf(dc));
    std::vector<int16_t> orientations;
    int16_t page = 0;
    for (; view->hasMorePrintPages() && page < 10; ++page) {
        const int16_t asked = view->printPageOrientation(page);
        if (asked != 0 && asked != settings->getOrientation())
            turnPage(settings, asked);
        orientations.push_back(settings->getOrientation());
        ASSERT_GT(StartPage(dc), 0);
        {
            ADisplayLock lock;
            lock.attach(new AGraphicContext(view, dc, kContextPrinter, dc), nullptr, false);
            SetTextAlign(dc, TA_BASELINE);
            view->printPage(sheetOf(dc), page, 1);
        }
        ASSERT_GT(EndPage(dc), 0);
        AGraphicContext::resetSelectionsEverywhere(dc);
    }
    view->endPrint();
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(orientations, (std::vector<int16_t>{1, 1, 2, 1}));

    // Each paragraph on its own page, the third one on a turned sheet.
    const std::string sizes = vqtest::commandOutput("pdfinfo -f 1 -l 9 '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(sizes, std::regex("\nPages: +4\n"))) << sizes;
    const char* expected[4][2] = {
        {"595.27", "841.89"}, {"595.27", "841.89"}, {"841.89", "595.27"}, {"595.27", "841.89"}};
    for (int p = 0; p < 4; ++p) {
        std::smatch m;
        const std::regex size("Page +" + std::to_string(p + 1) + " size: +([0-9.]+) x ([0-9.]+)");
        ASSERT_TRUE(std::regex_search(sizes, m, size)) << sizes;
        EXPECT_EQ(m.str(1).substr(0, 6), expected[p][0]) << "page " << p + 1;
        EXPECT_EQ(m.str(2).substr(0, 6), expected[p][1]) << "page " << p + 1;
    }
    const char* firstWords[4] = {"Le fleuve", "Les villes", "Carte des ports", "Retour au portrait"};
    for (int p = 0; p < 4; ++p) {
        const std::string n = std::to_string(p + 1);
        std::string text = vqtest::commandOutput("pdftotext -f " + n + " -l " + n + " '" + pdf + "' -");
        while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' '))
            text.pop_back();
        EXPECT_EQ(text.rfind(firstWords[p], 0), 0u) << "page " << n << ": " << text;
        for (int q = 0; q < 4; ++q) {
            if (q != p) {
                EXPECT_EQ(text.find(firstWords[q]), std::string::npos) << "page " << n << ": " << text;
            }
        }
    }
    // The pages as pictures: the third lies on its side, and each has ink near its top.
    const std::string prefix = dir.file("p");
    ASSERT_EQ(std::system(("pdftoppm -r 36 -gray '" + pdf + "' '" + prefix + "'").c_str()), 0);
    for (int p = 0; p < 4; ++p) {
        const std::string image = vqtest::TempDir::read(prefix + "-" + std::to_string(p + 1) + ".pgm");
        int w = 0, h = 0, maxValue = 0, used = 0;
        ASSERT_EQ(std::sscanf(image.c_str(), "P5 %d %d %d%n", &w, &h, &maxValue, &used), 3) << p;
        EXPECT_EQ(w > h, p == 2) << "page " << p + 1;
        const size_t start = static_cast<size_t>(used) + 1;
        ASSERT_EQ(image.size(), start + static_cast<size_t>(w * h));
        // The first line lies in the top inch, below the half-inch margin.
        int32_t inkTop = -1;
        for (int y = 0; y < h && inkTop < 0; ++y)
            for (int x = 0; x < w; ++x)
                if (static_cast<unsigned char>(image[start + static_cast<size_t>(y * w + x)]) < 128) {
                    inkTop = y;
                    break;
                }
        EXPECT_GE(inkTop, 18 - 2) << "page " << p + 1;
        EXPECT_LE(inkTop, 36) << "page " << p + 1;
    }

    gGraphicSystem->setDefaultPrinter(nullptr);
    unsetenv("VQ_PRINTER_PDF");
    unsetenv("VQ_PRINTER_DPI");
    unsetenv("VQ_PRINTER_PAPER");
}

TEST_F(RendererViewTest, ALoadedModelCommandFillsTheRendererOnce)
{
    ADocModel* model = makeModel("Un autre texte.\n");
    auto* command = new ALoadModelCmd(renderer, model, 0, -1);
    ARefCounted::release(model); // the command holds its own reference
    command->doIt();
    EXPECT_EQ(renderer->model(), model);
    command->doIt(); // used: nothing more
    EXPECT_EQ(renderer->model(), model);
    delete command;
    ALoadModelCmd empty;
    empty.doIt();
}

TEST_F(RendererViewTest, ScrollMetricsAreTheTextsOnceItIsDrawn)
{
    // Before the text is drawn the layer has no answer and the view's own values hold.
    auto* fresh = new ATextList(layer, ARect(0, 0, kWidth, kHeight), nullptr);
    ARefCounted::addRef(fresh);
    ARefCounted::release(renderer);
    renderer = fresh;
    layer->setRenderer(renderer);
    renderer->setModelFromText(kViewArticle, nullptr);
    EXPECT_EQ(layer->verticalScrollMax(), -1);
    EXPECT_EQ(layer->verticalLineStep(), -1);
    window->view->invalidate();
    window->update();
    ASSERT_NE(renderer->state() & ARenderer::kDrawn, 0);
    const ALineLayout::Bar bar = renderer->scrollBar();
    EXPECT_EQ(view->verticalScrollMax(), bar.max);
    EXPECT_EQ(view->verticalScrollPos(), 0);
    EXPECT_EQ(view->verticalPageSize(), bar.page);
    // The bar counts characters: a line step is the top line's length.
    EXPECT_EQ(view->verticalLineStep(), vqtest::wholeLines(renderer).front()->textLength());
    // The whole text fits: a scroll moves nothing and the view is not asked to.
    int16_t blit = 0;
    int32_t distance = 0;
    EXPECT_FALSE(view->scrollVertically(1, 0, blit, distance));
    EXPECT_EQ(distance, 0);
}

// The article view draws over its parent: the caret is not inverted in place there, the
// view draws the caret's rectangle again, and each tick of its timer shows or hides it.
TEST_F(RendererViewTest, ATransparentViewBlinksTheCaretOfAClickedText)
{
    view->setTransparent(true);
    ASSERT_TRUE(layer->getDisplayFlags() & ADisplayComponent::kTransparent);
    window->view->invalidate();
    window->update();
    view->targetChainChanged(true);
    ASSERT_NE(renderer->state() & ARenderer::kSelectionWanted, 0);
    const APoint at = renderer->pointOfOffset(9);
    renderer->clickAt(APoint(at.h, at.v + 2), false);
    const ARect caret = renderer->caretRect();
    ASSERT_EQ(caret.right, at.h);
    auto ink = [&] {
        window->update();
        return (window->pixel(caret.left, caret.top + 1) & 0xFFFFFF) == 0;
    };
    std::vector<bool> seen;
    for (int tick = 0; tick < 4; ++tick) {
        layer->timerFired(layer->caretTimer(), 0);
        seen.push_back(ink());
    }
    // On and off in turn, whatever the phase the click left.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);
    view->targetChainChanged(false);
    EXPECT_FALSE(ink()) << "a view that is no longer the target shows no caret";
}

TEST_F(RendererViewTest, TheCaretBlinksOnlyWhileTheViewIsTheTarget)
{
    EXPECT_EQ(layer->caretTimer(), 0);
    view->targetChainChanged(true);
    EXPECT_NE(layer->caretTimer(), 0);
    EXPECT_NE(renderer->state() & ARenderer::kActive, 0);
    // Each tick of the view's timer turns the renderer's caret.
    const uint16_t drawn = renderer->state() & ARenderer::kSelectionDrawn;
    EXPECT_EQ(layer->timerFired(layer->caretTimer(), 0), 0);
    EXPECT_NE(renderer->state() & ARenderer::kSelectionDrawn, drawn);
    EXPECT_EQ(layer->timerFired(layer->caretTimer(), 0), 0);
    EXPECT_EQ(renderer->state() & ARenderer::kSelectionDrawn, drawn);
    view->targetChainChanged(false);
    EXPECT_EQ(layer->caretTimer(), 0);
    EXPECT_EQ(renderer->state() & ARenderer::kActive, 0);
    // Without a renderer a running timer goes on until the target changes, doing nothing.
    view->targetChainChanged(true);
    const int16_t timer = layer->caretTimer();
    layer->setRenderer(nullptr);
    EXPECT_EQ(layer->caretTimer(), timer);
    EXPECT_EQ(layer->timerFired(timer, 0), 0);
    view->targetChainChanged(false);
    EXPECT_EQ(layer->caretTimer(), 0);
}

// A 24-bit bitmap file of one colour.
std::string writeBmp(const vqtest::TempDir& dir, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    const int row = (width * 3 + 3) & ~3;
    const uint32_t size = 54 + static_cast<uint32_t>(row * height);
    std::string bytes(size, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + static_cast<size_t>(y * row + x * 3);
            bytes[at] = static_cast<char>(b);
            bytes[at + 1] = static_cast<char>(g);
            bytes[at + 2] = static_cast<char>(r);
        }
    return dir.write("picture.bmp", bytes);
}

// A text in a view inside a scroller: the renderer finds the view's scroller, tells the
// view of its changes, and a redraw after a new text brings the bars up to date.
TEST(RendererScrollView, TheBarsFollowARedrawThroughTheViewsScroller)
{
    fwtest::TestWindow window(gApp, 200, 120);
    const ScrolledView shown = makeScrolledView(window, 200, 120);
    AScroller* scroller = shown.scroller;
    AStandardView* view = shown.view;
    ARendererLayer* layer = shown.layer;
    ASSERT_NE(layer, nullptr);
    auto* renderer = new ATextList(layer, ARect(0, 0, 200, 120), nullptr);
    ARefCounted::addRef(renderer);
    EXPECT_EQ(renderer->fCommandItem, static_cast<ACommandItem*>(view));
    renderer->findScrollView(true);
    EXPECT_EQ(renderer->scrollView(), scroller);
    layer->setRenderer(renderer);
    renderer->setModelFromText("Court.\n", nullptr);
    renderer->prepare();
    EXPECT_EQ(scroller->bar(1).max, 0);

    std::string longer;
    for (int i = 0; i < 40; ++i)
        longer += "Ligne " + std::to_string(i) + "\n";
    renderer->setModelFromText(longer.c_str(), nullptr);
    renderer->prepare();
    ASSERT_NE(renderer->state() & ARenderer::kDrawn, 0);
    EXPECT_GT(view->verticalScrollMax(), 0);
    EXPECT_EQ(scroller->bar(1).max, view->verticalScrollMax());

    // A copy for the screen keeps the scroller; one at device scale has none of its own.
    ARenderer* screen = renderer->makeCopy(ARect(0, 0, 200, 120), false, nullptr);
    ARenderer* device = renderer->makeCopy(ARect(0, 0, 200, 120), true, nullptr);
    ARefCounted::addRef(screen);
    ARefCounted::addRef(device);
    EXPECT_EQ(screen->scrollView(), scroller);
    EXPECT_EQ(device->scrollView(), nullptr);
    ARefCounted::release(screen);
    ARefCounted::release(device);
    layer->setRenderer(nullptr);
    ARefCounted::release(renderer);
}

// A text's owner is the layer, whose answer is the view's switch.
TEST(RendererScrollView, TheTextSelectsAsTheViewsSwitchSays)
{
    fwtest::TestWindow window(gApp, 200, 120);
    const ScrolledView shown = makeScrolledView(window, 200, 120);
    auto* renderer = new ATextList(shown.layer, ARect(0, 0, 200, 120), nullptr);
    ARefCounted::addRef(renderer);
    EXPECT_TRUE(renderer->allowsTextSelection()) << "on from the view's construction";
    shown.view->setAllowsTextSelection(false);
    EXPECT_FALSE(shown.layer->allowsTextSelection());
    EXPECT_FALSE(renderer->allowsTextSelection());
    shown.view->setAllowsTextSelection(true);
    EXPECT_TRUE(renderer->allowsTextSelection());
    // Outside a renderer view a text selects.
    auto* loose = new ATextList(window.view, ARect(0, 0, 200, 120), nullptr);
    ARefCounted::addRef(loose);
    EXPECT_TRUE(loose->allowsTextSelection());
    ARefCounted::release(loose);
    ARefCounted::release(renderer);
}

TEST(HotspotView, ThePictureLiesUnderTheTextAndIsWhatIsCopied)
{
    vqtest::TempDir dir;
    fwtest::TestWindow window(gApp, 200, 120);
    AHotspotView* view = initObject(new AHotspotView(window.view, 0, AResizeRect(ARect(0, 0, 200, 120))));
    ASSERT_NE(view->getBitmapLayer(), nullptr);
    ARendererLayer* layer = view->getRendererLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(view->getLayer(0), view->getBitmapLayer()) << "the picture is beneath";
    EXPECT_EQ(view->getLayer(1), layer) << "the text is over it";
    EXPECT_FALSE(view->canCopy());
    auto* renderer = new ATextList(layer, ARect(0, 0, 200, 120), nullptr);
    layer->setRenderer(renderer);
    renderer->setModelFromText("Zone\n", nullptr);
    view->setPicture(
        APictureSpec(APath(writeBmp(dir, 200, 120, 0xC0, 0x20, 0x20).c_str()), ARange{0, 0}, 0, 1));
    view->show();
    gApp->processPending();
    window.view->invalidate();
    window.update();
    // The picture shows where the text leaves it, and the text is drawn over it.
    EXPECT_EQ(window.pixel(150, 100), 0xC02020u);
    int32_t ink = 0;
    for (const auto& line : vqtest::wholeLines(renderer))
        for (int32_t y = line->fTop; y < line->fTop + line->fHeight; ++y)
            for (int32_t x = 0; x < 60; ++x)
                ink += (window.pixel(x, y) & 0xFF0000) < 0x600000 ? 1 : 0;
    EXPECT_GT(ink, 5);
    // Only the picture is copied, as a device-independent bitmap.
    EXPECT_TRUE(view->canCopy());
    AList formats;
    view->listCopyFormats(formats);
    ASSERT_EQ(formats.count(), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(formats.removeFirst()), static_cast<uintptr_t>(CF_DIB));
    EXPECT_EQ(view->exportData(CF_TEXT), nullptr);
    HGLOBAL dib = view->exportData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    GlobalFree(dib);
    // Written, it is a bitmap file another program reads.
    const APath path(dir.file("copy.bmp").c_str());
    {
        AFileSpec spec(path, 1, nullptr, 0);
        ADataFileSpec data(spec, kWholeFileRange, 0, gNoTextFilter);
        AFile file;
        ASSERT_EQ(file.openDataFile(data, "w+b"), 0);
        view->writeContent(file, 0);
    }
    EXPECT_EQ(
        vqtest::commandOutput("identify -format '%m %w %h' '" + dir.file("copy.bmp") + "'").rfind("BMP", 0),
        0u);
    EXPECT_NE(
        vqtest::commandOutput("identify -format '%m %w %h' '" + dir.file("copy.bmp") + "'").find(" 200 120"),
        std::string::npos);
}

// The reader drags over the text with the mouse, through the window system: the press,
// the moves and the release reach the text object through the view's tracker, and the
// words between the press and the release are selected.
TEST_F(RendererViewTest, AMouseDragThroughTheWindowSelectsTheWordsBetween)
{
    window->update();
    gApp->processPending();
    const std::string text = kViewArticle;
    const int32_t from = static_cast<int32_t>(text.find("fleuve"));
    const int32_t to = static_cast<int32_t>(text.find(" la plaine"));
    moveMouseTo(from);
    vqtest::mouseDown();
    vqtest::runUntilIdle();
    moveMouseTo(from + 3);
    moveMouseTo(to);
    vqtest::mouseUp();
    vqtest::runUntilIdle();
    const ARange selected = renderer->model()->getSelectionRange();
    EXPECT_EQ(renderer->model()->getText(selected).text(), std::string("fleuve traverse"));
    EXPECT_EQ(renderer->fSelectionBackward, 0);
}

// Records what the text's selection menu was given.
class TMenuRecorder : public ASelectionHandler
{
public:
    void showSelectionMenu(APopupMenu* menu, const char* text) override
    {
        ++shown;
        hadMenu = menu != nullptr;
        words = text ? text : "";
    }
    int shown = 0;
    bool hadMenu = false;
    std::string words;
};

// The reader presses the secondary button over the text, through the window system: inside
// the selection the selection's menu comes with the selected words; elsewhere it does not.
TEST_F(RendererViewTest, ASecondaryClickInsideTheSelectionOpensItsMenu)
{
    TMenuRecorder handler;
    renderer->fSelectionMenuHandler = &handler;
    window->update();
    gApp->processPending();
    const std::string text = kViewArticle;
    const int32_t from = static_cast<int32_t>(text.find("fleuve"));
    const int32_t to = static_cast<int32_t>(text.find(" la plaine"));
    struct Case
    {
        const char* word;
        int shown;
    };
    const Case cases[] = {{"verse", 1}, {"plaine", 0}, {"couchant", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        renderer->model()->setSelectionRange(ARange{from, to}, 0);
        handler = TMenuRecorder();
        moveMouseTo(static_cast<int32_t>(text.find(c.word)) + 1);
        vqtest::mouseDown(1);
        vqtest::runUntilIdle();
        vqtest::mouseUp(1);
        vqtest::runUntilIdle();
        EXPECT_EQ(handler.shown, c.shown);
        if (c.shown) {
            EXPECT_TRUE(handler.hadMenu);
            EXPECT_EQ(handler.words, "fleuve traverse");
        }
    }
    renderer->fSelectionMenuHandler = nullptr;
}

std::string clipboardText()
{
    std::string out;
    if (!OpenClipboard(nullptr))
        return out;
    if (HGLOBAL data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data)))
            out.assign(bytes, strnlen(bytes, GlobalSize(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return out;
}

// Edition's copy runs the framework's protocol on the target view: the selection goes to
// the clipboard as text and rich text; a hotspot view puts its picture there, never text.
TEST_F(RendererViewTest, CopyingPutsTheSelectionOnTheClipboard)
{
    const std::string text = kViewArticle;
    const int32_t from = static_cast<int32_t>(text.find("la plaine"));
    renderer->model()->setSelectionRange(ARange{from, from + 9}, 0);
    ASSERT_TRUE(view->canCopy());
    EXPECT_EQ(view->copy(), gNoChangeCommand);
    EXPECT_EQ(clipboardText(), "la plaine");
    OpenClipboard(nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatA("Rich Text Format")));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    CloseClipboard();

    vqtest::TempDir dir;
    auto* hotspot = initObject(new AHotspotView(window->view, 0, AResizeRect(ARect(0, 0, 200, 120))));
    auto* zone = new ATextList(hotspot->getRendererLayer(), ARect(0, 0, 200, 120), nullptr);
    hotspot->getRendererLayer()->setRenderer(zone);
    zone->setModelFromText("Zone\n", nullptr);
    zone->model()->setSelectionRange(ARange{0, 4}, 0);
    hotspot->setPicture(
        APictureSpec(APath(writeBmp(dir, 20, 12, 0xC0, 0x20, 0x20).c_str()), ARange{0, 0}, 0, 1));
    EXPECT_EQ(hotspot->copy(), gNoChangeCommand);
    OpenClipboard(nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EmptyClipboard();
    CloseClipboard();
}

// A model loaded later shows the place it was given: an item inside a closed part of an
// outline is opened, and a place far down is scrolled to.
TEST_F(RendererViewTest, ALoadedModelShowsItsPlaceOpeningWhatHidesIt)
{
    std::string outline;
    for (int i = 0; i < 40; ++i)
        outline += "Ligne de remplissage " + std::to_string(i) + "\n";
    outline += "{cTitre#cache dans le titre\n}apres\nfin du texte\n";
    const auto key = [&](const char* word) { return static_cast<int32_t>(outline.find(word)); };
    struct Case
    {
        const char* word;
        int32_t offset;
    };
    const Case cases[] = {{"cache", -1}, {"fin du", -1}, {"apres", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        auto* reader = new AStringReader(outline.c_str(), static_cast<int32_t>(outline.size()));
        auto* model = new AOutlineModel(new AOutlineParser(reader), new AFragParser('/'), nullptr);
        ARefCounted::addRef(model);
        auto* command = new ALoadModelCmd(renderer, model, key(c.word), c.offset);
        command->doIt();
        delete command;
        window->view->invalidate();
        window->update();
        gApp->processPending();
        EXPECT_TRUE(model->isKeyShown(key(c.word)));
        const int32_t position = model->keyToPosition(key(c.word)) + std::max(c.offset, 0);
        const ARange shown = renderer->visibleRange();
        EXPECT_LE(shown.start, position);
        EXPECT_GT(shown.end, position);
        EXPECT_GT(shown.start, 0) << "scrolled down to it";
        ARefCounted::release(model);
    }
}

} // namespace
