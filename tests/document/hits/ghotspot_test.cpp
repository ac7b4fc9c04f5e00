#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/containers/clist.h"
#include "base/errors/berror.h"
#include "doc_support.h"
#include "document/hits/ghotspot.h"
#include "document/lines/gfrag.h"
#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fview.h"
#include "framework/windows/wxwins.h"
#include "fw_window_support.h"
#include "platform/testing/testing.h"
#include "platform/win32/win32.h"
#include "support/bmp_file.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

constexpr int32_t kHotspotWidth = 200;
constexpr int32_t kHotspotHeight = 150;

// The picture's own line, then: an active zone, one overlapping it, an inactive zone
// (no "#") over a third, and zones of kinds 2 and 1.
const char kMap[] = "0,0,200,150#Image\n"
                    "10,10,40,30#premier\n"
                    "30,20,40,30#second\n"
                    "100,10,20,20\n"
                    "100,10,40,40#cache\n"
                    "10,100,20,20,2#deux\n"
                    "60,100,30,20,3#trois\n";

// A BMP of cells side by side, each of one colour (0xRRGGBB), 24 bits a pixel.
void writeCells(const std::string& path, int32_t cell, const std::vector<uint32_t>& colours)
{
    const std::string b =
        vqtest::bmp24(cell * static_cast<int32_t>(colours.size()), cell,
                      [&](int32_t x, int32_t) { return colours[static_cast<size_t>(x / cell)]; });
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

class HotspotListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, kHotspotWidth, kHotspotHeight);
        item = initObject(new TTextItem(window->view, ARect(0, 0, kHotspotWidth, kHotspotHeight)));
        item->show();
        list = new AHotspotList(item);
        ARefCounted::addRef(list);
        item->renderer = list;
        list->setFrame(ARect(0, 0, kHotspotWidth, kHotspotHeight), false);
        list->setZoneText(kMap);
        list->relayout(0);
        gApp->processPending();
    }
    void TearDown() override
    {
        item->renderer = nullptr;
        ARefCounted::release(list);
        delete window;
    }
    std::string linkAt(int32_t x, int32_t y)
    {
        ALineHit hit = list->hitTest(APoint(x, y));
        if (!hit.fFragment)
            return hit.fPlace == 3 ? "-" : "?";
        AString link;
        hit.fFragment->linkText(link);
        return link.text();
    }
    // A press at one point and a release at another; the current hit's link after it.
    std::string click(const APoint& press, const APoint& release)
    {
        list->clearCurrentHit(nullptr);
        AHitTracker* tracker = list->trackClick(ALocatedPoint(press));
        if (!tracker)
            return "(none)";
        tracker->begin();
        tracker->moveTo(release);
        tracker->end(release);
        delete tracker;
        return list->fCurrentHit ? (list->hitLink().length() ? list->hitLink().text() : "empty") : "(none)";
    }

    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    AHotspotList* list = nullptr;
};

TEST_F(HotspotListTest, ZonesAreCollectedAfterThePicturesOwnLine)
{
    std::vector<ARect> rects;
    std::vector<uint16_t> kinds;
    for (AZoneRun* z = list->zones(); z; z = z->next()) {
        rects.push_back(z->zoneRect());
        kinds.push_back(z->zoneKind());
    }
    ASSERT_EQ(rects.size(), 6u);
    EXPECT_EQ(rects[0].left, 10);
    EXPECT_EQ(rects[0].right, 50);
    EXPECT_EQ(rects[0].bottom, 40);
    EXPECT_EQ(kinds, (std::vector<uint16_t>{3, 3, 0, 3, 2, 1}));
    // A link without its zone has no rectangle to give.
    EXPECT_THROW(AZoneRun(nullptr).zoneRect(), AAssertError);
}

TEST_F(HotspotListTest, TheFirstZoneContainingThePointIsHit)
{
    struct Case
    {
        int32_t x, y;
        const char* link;
    } cases[] = {
        {10, 10, "premier"}, {49, 39, "premier"}, {35, 25, "premier"}, // the first of two wins
        {50, 25, "second"},  {69, 49, "second"},  {70, 25, "-"},       // right and bottom are outside
        {110, 20, "-"},                                                // an inactive zone hides the next
        {130, 40, "cache"},  {5, 5, "-"},         {15, 110, "deux"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkAt(c.x, c.y), c.link) << c.x << "," << c.y;
}

TEST_F(HotspotListTest, EachKindHasItsCursorAndEveryModeItsOwn)
{
    auto cursorAt = [&](int32_t x, int32_t y) {
        return list->cursorFor(list->cursorKind(list->hitTest(APoint(x, y))));
    };
    EXPECT_EQ(cursorAt(20, 20), 128);  // kind 3
    EXPECT_EQ(cursorAt(15, 110), 130); // kind 2
    EXPECT_EQ(cursorAt(70, 110), 129); // kind 1
    EXPECT_EQ(cursorAt(5, 5), item->getCursor(true));
    list->fTrackFlags |= AHotspotList::kPointMode;
    EXPECT_EQ(cursorAt(5, 5), 32515);
    list->fTrackFlags |= AHotspotList::kDragScroll;
    EXPECT_EQ(cursorAt(5, 5), 120);
    EXPECT_EQ(list->cursorFor(static_cast<int32_t>(0x80000001u)), 228); // pressed in a zone
}

TEST_F(HotspotListTest, APressShowsTheZonesPressedCursorUntilTheRelease)
{
    AHitTracker* tracker = list->trackClick(ALocatedPoint(APoint(15, 110)));
    ASSERT_NE(tracker, nullptr);
    tracker->begin();
    EXPECT_EQ(gApp->getCursorId(), 230); // kind 2, pressed
    tracker->moveTo(APoint(90, 90));     // out of the zone
    EXPECT_EQ(gApp->getCursorId(), 130);
    tracker->moveTo(APoint(16, 111));
    EXPECT_EQ(gApp->getCursorId(), 230);
    tracker->end(APoint(16, 111));
    EXPECT_EQ(gApp->getCursorId(), 130);
    delete tracker;
    EXPECT_STREQ(list->hitLink().text(), "deux");
}

TEST_F(HotspotListTest, ClicksOnZonesFollowTheirLinks)
{
    EXPECT_EQ(click(APoint(20, 20), APoint(22, 21)), "premier");
    EXPECT_EQ(click(APoint(70, 110), APoint(70, 110)), "trois");
    // Released outside the zone: nothing.
    EXPECT_EQ(click(APoint(20, 20), APoint(60, 60)), "(none)");
    // On the bare picture a release near the press makes the point the current hit.
    EXPECT_EQ(click(APoint(150, 120), APoint(160, 125)), "empty");
    EXPECT_EQ(click(APoint(150, 120), APoint(180, 120)), "(none)");
    list->setHitMargin(40);
    EXPECT_EQ(click(APoint(150, 120), APoint(180, 120)), "empty");
    // In point mode a press on the bare picture is not tracked.
    list->fTrackFlags |= AHotspotList::kPointMode;
    EXPECT_EQ(click(APoint(150, 120), APoint(150, 120)), "(none)");
    EXPECT_EQ(click(APoint(20, 20), APoint(20, 20)), "premier");
}

TEST_F(HotspotListTest, ShowingAZoneMovesTheMarkerOrThePointer)
{
    list->showItem(0, 0);
    list->showItem(0, -3);
    list->showItem(0, 99);
    EXPECT_EQ(list->fMarkerRect.left, list->fMarkerRect.right);
    // Without a picture there is no marker to place.
    list->placeMarker(APoint(50, 35));
    EXPECT_EQ(list->fMarkerRect.left, list->fMarkerRect.right);
    // Without a picture the mouse pointer goes to the zone's centre.
    list->showItem(0, 2);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    const APoint centre = item->localToWindow(APoint(50, 35));
    EXPECT_EQ(p.x, centre.h);
    EXPECT_EQ(p.y, centre.v);

    vqtest::TempDir dir;
    const std::string bmp = dir.file("marker.bmp");
    writeCells(bmp, 8, {0x0000FF, 0x00FF00});
    APicture picture(APictureSpec(APath(vqtest::windowsPath(bmp).c_str()), ARange{0, 0}, 0, 0x0102));
    list->setPicture(&picture);
    list->showItem(0, 1);
    EXPECT_EQ(list->fMarkerRect.left, 30 - 4);
    EXPECT_EQ(list->fMarkerRect.top, 25 - 4);
    EXPECT_EQ(list->fMarkerRect.right, 30 + 4);
    window->view->invalidate();
    window->update();
    EXPECT_EQ(window->pixel(30, 25), 0x0000FFu); // the first cell
    // The marker blinks as a caret: only once the list is active, each blink to the other cell.
    list->toggleSelection();
    window->update();
    EXPECT_EQ(window->pixel(30, 25), 0x0000FFu);
    list->setActive(true);
    window->update();
    EXPECT_EQ(window->pixel(30, 25), 0x00FF00u);
    list->toggleSelection();
    window->update();
    EXPECT_EQ(window->pixel(30, 25), 0x0000FFu);
    list->clearMarker();
    EXPECT_EQ(list->fMarkerRect.left, list->fMarkerRect.right);
}

// A big picture in a scrolled view: dragging the bare picture moves it with the mouse,
// and showing a zone centres the view on it.
TEST_F(HotspotListTest, DragScrollingAndShowingAZoneMoveTheScroller)
{
    auto* scroller = initObject(new AScroller(window->view, 0, AResizeRect(ARect(0, 0, 100, 80))));
    scroller->show();
    auto* view = initObject(new AView(scroller, 0, AResizeRect(ARect(0, 0, 100, 80))));
    view->show();
    view->setContentSize(APoint(kHotspotWidth, kHotspotHeight));
    scroller->setView(view);
    scroller->refresh();
    list->setScroller(scroller);

    list->showItem(0, 6); // the zone of kind 1, centred at (75, 110)
    EXPECT_EQ(scroller->bar(0).pos, 75 - 50);
    EXPECT_EQ(scroller->bar(1).pos, kHotspotHeight - 80); // held at the end of the range

    list->fTrackFlags |= AHotspotList::kDragScroll;
    scroller->scroll(AScrollSpec{AScroller::kTo, 40}, AScrollSpec{AScroller::kTo, 30});
    // The renderer answers where its view stands, in the scroller's pixels.
    ARange down, across;
    list->scrollPosition(down);
    list->horizontalScrollPosition(across);
    EXPECT_EQ(down.start, 0);
    EXPECT_EQ(down.end, 30);
    EXPECT_EQ(across.start, 0);
    EXPECT_EQ(across.end, 40);
    AHitTracker* tracker = list->trackClick(ALocatedPoint(APoint(150, 60)));
    ASSERT_NE(tracker, nullptr);
    tracker->begin();
    tracker->moveTo(APoint(140, 55));
    EXPECT_EQ(scroller->bar(0).pos, 50);
    EXPECT_EQ(scroller->bar(1).pos, 35);
    tracker->moveTo(APoint(150, 70));
    EXPECT_EQ(scroller->bar(0).pos, 40);
    EXPECT_EQ(scroller->bar(1).pos, 20);
    EXPECT_EQ(tracker->end(APoint(150, 70)), gNoChangeCommand);
    delete tracker;
    EXPECT_EQ(list->fCurrentHit, nullptr); // a drag is no click
    list->setScroller(nullptr);
    list->scrollPosition(down);
    EXPECT_EQ(down.end, 0);
}

TEST_F(HotspotListTest, ThePictureIsOnePageAndOffersNothingToCopy)
{
    // Asked as any renderer is, by the item that prints it.
    ARenderer* renderer = list;
    EXPECT_TRUE(renderer->hasMorePages(0));
    EXPECT_FALSE(renderer->hasMorePages(0));
    EXPECT_TRUE(renderer->hasMorePages(1));
    EXPECT_EQ(list->copyData(1, true), nullptr);
    // Nothing to copy even as a whole text: no format is offered, and the renderer's own
    // copy leaves what another program put on the clipboard.
    EXPECT_FALSE(renderer->hasSelection(true));
    AList formats;
    renderer->listFormats(formats);
    EXPECT_EQ(formats.count(), 0);
    holdClipboardText("tenu");
    EXPECT_EQ(renderer->selectionCommand(ARenderer::kCopySelectionCommand, 1), 0);
    EXPECT_EQ(takeClipboardText(), "tenu");
    // A copy for another device keeps the radius and collects its own zones.
    list->setHitMargin(7);
    ARenderer* copy = list->clone(ARect(0, 0, kHotspotWidth, kHotspotHeight), 1, 1, nullptr);
    ARefCounted::addRef(copy);
    auto* other = static_cast<AHotspotList*>(copy);
    EXPECT_EQ(other->fClickRadius, 7);
    EXPECT_EQ(other->zones(), nullptr);
    other->relayout(0);
    EXPECT_NE(other->zones(), nullptr);
    ARefCounted::release(copy);
}

TEST_F(HotspotListTest, ZoneFramesAreDrawnInTheirKindsColours)
{
    window->view->invalidate();
    window->update();
    EXPECT_EQ(window->pixel(10, 20), 0xFFFFFFu); // frames are off
    list->fSettings |= AHotspotList::kShowZones;
    list->relayout(0);
    window->update();
    const uint32_t frame = window->pixel(10, 20);
    EXPECT_NE(frame, 0xFFFFFFu);
    EXPECT_EQ(window->pixel(11, 20), 0xFFFFFFu); // only the border
    EXPECT_NE(window->pixel(49, 20), 0xFFFFFFu);
    EXPECT_EQ(window->pixel(50, 15), 0xFFFFFFu);
    vqtest::TempDir dir;
    const std::string png = dir.file("zones.png");
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
    if (const char* keep = std::getenv("VQ_KEEP_SNAPSHOTS"))
        std::system(("cp " + png + " " + keep).c_str());
}

TEST_F(HotspotListTest, ANewMapIsCollectedAgain)
{
    list->setZoneText("0,0,10,10#x\n1,1,5,5#seul\n");
    EXPECT_EQ(list->zones(), nullptr);
    list->relayout(0);
    ASSERT_NE(list->zones(), nullptr);
    EXPECT_EQ(list->zones()->next(), nullptr);
    EXPECT_EQ(linkAt(2, 2), "seul");
}

} // namespace
