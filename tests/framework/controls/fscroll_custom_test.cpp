// The custom scroll bar: a thumb sized and placed from the range, arrows and page areas
// that scroll their view, a thumb dragged with and without live tracking, paging while
// the track is held, an empty range that hides the thumb, and a bar built from templates
// that its scroller binds before either is laid out.
#include "fw_appwindow_support.h"

#include <functional>
#include <string>

#include "framework/application/fappli.h"
#include "framework/controls/fscroll.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fview.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"
#include "support/resource_script.h"
#include "support/tempdir.h"

using fwtest::WindowAppTest;

namespace {

// A bar whose parts are made while it attaches, as a template would make them.
class TCustomBar : public ACustomScrollBar
{
public:
    TCustomBar(AComponent* parent, const ARect& frame, bool pageAreas, uint16_t arrowStyle)
        : ACustomScrollBar(parent, 40, AResizeRect(frame)), fPageAreas(pageAreas), fArrowStyle(arrowStyle)
    {
    }
    void postAttach() override
    {
        ACustomScrollBar::postAttach();
        // Arrows at both ends of a 232-high bar, the thumb and page areas on the 200-pixel
        // track between them.
        back = initObject(new AIconButton(this, kLineBackId, AResizeRect(ARect(0, 0, 16, 16))));
        back->setStyleBits(fArrowStyle, true);
        forward = initObject(new AIconButton(this, kLineOnId, AResizeRect(ARect(0, 216, 16, 232))));
        track = initObject(new ASizerGroup(this, 0, AResizeRect(ARect(0, 16, 16, 216))));
        if (fPageAreas) {
            pageBack = initObject(new AIconButton(track, kPageBackId, AResizeRect(ARect(0, 0, 16, 4))));
            pageOn = initObject(new AIconButton(track, kPageOnId, AResizeRect(ARect(0, 40, 16, 50))));
        }
        thumb = initObject(new ASliderButton(track, kThumbId, AResizeRect(ARect(0, 0, 16, 10))));
        // Drawn from the image inside it, the thumb stretches with the page.
        initObject(new AStaticImage(thumb, 0, AResizeRect(ARect(0, 0, 16, 10)), "", 0));
    }
    bool fPageAreas;
    uint16_t fArrowStyle;
    AIconButton* back = nullptr;
    AIconButton* forward = nullptr;
    AIconButton* pageBack = nullptr;
    AIconButton* pageOn = nullptr;
    ASliderButton* thumb = nullptr;
    ASizerGroup* track = nullptr;
};

class CustomBarTest : public WindowAppTest
{
protected:
    void SetUp() override
    {
        WindowAppTest::SetUp();
        // With a frame window, whose idle timer runs the component timers.
        ASSERT_TRUE(start("VqBarre", 640, 480, 0));
        openWindow(ARect(40, 40, 400, 340), "Barre");
    }
    // A 250-high view over content 1250 high (range 0..1000, page 250) and its bar.
    void build(bool pageAreas = false, uint16_t arrowStyle = 0)
    {
        bar = initObject(new TCustomBar(window, ARect(200, 0, 216, 232), pageAreas, arrowStyle));
        bar->show();
        for (AIconButton* b :
             {bar->back, bar->forward, bar->pageBack, bar->pageOn, static_cast<AIconButton*>(bar->thumb)})
            if (b)
                b->setState(AClusterItem::kEnabled);
        scroller = initObject(new AScroller(window, 0, AResizeRect(ARect(0, 0, 100, 250)), 0, 40));
        scroller->show();
        view = initObject(new AView(scroller, 0, AResizeRect(ARect(0, 0, 100, 250))));
        view->setContentSize(APoint(100, 1250));
        view->updateScroller();
        view->show();
        drain();
    }
    POINT screenOf(ADisplayComponent* c, int x, int y)
    {
        const APoint offset = c->getWindowOffset();
        return vqtest::screenPoint(c->findNativeHwnd(), x + offset.h, y + offset.v);
    }
    int32_t thumbTop() const { return bar->thumb->getFrame().top; }
    int32_t thumbHeight() const { return bar->thumb->getSize().v; }

    TCustomBar* bar = nullptr;
    AScroller* scroller = nullptr;
    AView* view = nullptr;
};

TEST_F(CustomBarTest, TheThumbIsSizedAndPlacedFromTheRange)
{
    build();
    EXPECT_EQ(bar->fOrientation, 1);
    EXPECT_EQ(bar->getSlider(), bar->thumb);
    EXPECT_EQ(bar->fMax, 1000);
    EXPECT_EQ(bar->fPage, 250);
    EXPECT_EQ(thumbHeight(), 250 * 200 / 1250);
    EXPECT_EQ(thumbTop(), 0);
    struct Case
    {
        int32_t value, top;
    } cases[] = {{500, 500 * 160 / 1000}, {1000, 160}, {1, 0}, {999, 159}, {0, 0}};
    for (const Case& k : cases) {
        scroller->scrollTo(0, k.value);
        EXPECT_EQ(view->getOrigin().v, k.value);
        EXPECT_EQ(bar->fValue, k.value);
        EXPECT_EQ(thumbTop(), k.top) << k.value;
    }
    // A page larger than the content would make the thumb tiny: the minimum size holds.
    view->setContentSize(APoint(100, 250 + 100000));
    view->updateScroller();
    drain();
    EXPECT_EQ(thumbHeight(), 10);
    EXPECT_EQ(bar->getRepeatInterval(), 100);
}

TEST_F(CustomBarTest, AnEmptyRangeHidesTheThumbAndDisablesTheBar)
{
    build(false, AIconButton::kDisabledCell);
    EXPECT_TRUE(bar->disablesWhenEmpty());
    EXPECT_EQ(bar->commandStatus(ACustomScrollBar::kLineOnId, nullptr), 1);
    view->setContentSize(APoint(100, 100));
    view->updateScroller();
    drain();
    EXPECT_EQ(bar->fMin, bar->fMax);
    EXPECT_FALSE(bar->thumb->isShown());
    EXPECT_FALSE(bar->isEnabled());
    for (int16_t id = ACustomScrollBar::kLineBackId; id <= ACustomScrollBar::kPageOnId; ++id)
        EXPECT_EQ(bar->commandStatus(id, nullptr), 2) << id;
    view->setContentSize(APoint(100, 1250));
    view->updateScroller();
    drain();
    EXPECT_TRUE(bar->thumb->isShown());
    EXPECT_TRUE(bar->isEnabled());
}

TEST_F(CustomBarTest, ArrowsScrollByLinesAndRepeatWhileHeld)
{
    build();
    POINT down = screenOf(bar->forward, 8, 8);
    vqtest::click(down.x, down.y);
    drain();
    EXPECT_EQ(view->getOrigin().v, 16);
    EXPECT_EQ(bar->fValue, 16);
    EXPECT_EQ(thumbTop(), 16 * 160 / 1000);
    POINT up = screenOf(bar->back, 8, 8);
    vqtest::click(up.x, up.y);
    drain();
    EXPECT_EQ(view->getOrigin().v, 0);
    // Held: a first repeat after 1000 ms, then one every 100 ms.
    mouseTo(bar->forward, 8, 8);
    vqtest::mouseDown();
    drain();
    wait(999);
    EXPECT_EQ(view->getOrigin().v, 0);
    wait(1 + 300);
    EXPECT_EQ(view->getOrigin().v, 4 * 16);
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(view->getOrigin().v, 4 * 16);
    // The wheel over the bar acts like its arrows.
    mouseTo(bar, 8, 100);
    vqtest::wheel(-WHEEL_DELTA);
    drain();
    EXPECT_EQ(view->getOrigin().v, 4 * 16 + 48);
}

TEST_F(CustomBarTest, DraggingTheThumbScrollsOnReleaseOrLive)
{
    build();
    // Past the end of the track: exactly the maximum, once released.
    mouseTo(bar->thumb, 8, 5);
    vqtest::mouseDown();
    drain();
    mouseTo(bar, 8, 120);
    EXPECT_EQ(view->getOrigin().v, 0);
    mouseTo(bar, 8, 400);
    EXPECT_EQ(thumbTop(), 160);
    EXPECT_EQ(view->getOrigin().v, 0);
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(view->getOrigin().v, 1000);
    EXPECT_EQ(bar->fValue, 1000);
    EXPECT_EQ(thumbTop(), 160);
    // Live: the content follows each move.
    bar->setLiveTracking(true);
    mouseTo(bar->thumb, 8, 5);
    vqtest::mouseDown();
    drain();
    mouseTo(bar, 8, 16 + 80 + 5);
    EXPECT_EQ(thumbTop(), 80);
    EXPECT_EQ(view->getOrigin().v, 500);
    mouseTo(bar, 8, -50);
    EXPECT_EQ(view->getOrigin().v, 0);
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(view->getOrigin().v, 0);
}

TEST_F(CustomBarTest, HoldingTheTrackPagesUntilTheThumbReachesTheMouse)
{
    build();
    // Below the thumb: a page per tick (234 = the page less a line).
    mouseTo(bar, 8, 16 + 150);
    vqtest::mouseDown();
    drain();
    ASSERT_NE(app->getTracker(), nullptr);
    EXPECT_EQ(view->getOrigin().v, 0);
    wait(100);
    EXPECT_EQ(view->getOrigin().v, 234);
    wait(100);
    EXPECT_EQ(view->getOrigin().v, 468);
    wait(100);
    EXPECT_EQ(view->getOrigin().v, 702);
    // The thumb (now at 112..152) lies under the mouse: paging stops.
    EXPECT_EQ(thumbTop(), 702 * 160 / 1000);
    wait(500);
    EXPECT_EQ(view->getOrigin().v, 702);
    vqtest::mouseUp();
    drain();
}

TEST_F(CustomBarTest, PageAreasEndAtTheThumbAndPage)
{
    build(true);
    auto check = [&](const char* label) {
        EXPECT_EQ(bar->pageBack->getFrame().top, 0) << label;
        EXPECT_EQ(bar->pageBack->getFrame().bottom, thumbTop()) << label;
        EXPECT_EQ(bar->pageOn->getFrame().top, thumbTop() + thumbHeight()) << label;
        EXPECT_EQ(bar->pageOn->getFrame().bottom, 200) << label;
    };
    scroller->scrollTo(0, 500);
    check("middle");
    POINT below = screenOf(bar->pageOn, 8, 5);
    vqtest::click(below.x, below.y);
    drain();
    EXPECT_EQ(view->getOrigin().v, 734);
    check("after a page");
    POINT above = screenOf(bar->pageBack, 8, 5);
    vqtest::click(above.x, above.y);
    drain();
    EXPECT_EQ(view->getOrigin().v, 500);
    check("back");
}

// A bar in a template of its own, included beside the scroller that binds it: arrows at
// both ends of the track, the page areas and the thumb (drawn from an image) inside it.
const char kBarScript[] = R"(
template TESTCUSTOMBAR {
    ADisplayComponent {
        id 0
        frame 0 0 16 100
        children {
            ACustomScrollBar {
                id 40 frame -16:0x1020 0:0x1030 0:0x1030 0:0x1030 item 0 1 "" end end end
                long 0 long 0 long 0 short 0 short 0 end
                children {
                    AIconButton { id 890 frame 0 0 16 16 item 0 890 "" end short 0 end end end short 0 end short 0 string "" end }
                    AIconButton { id 891 frame 0 -16:0x1020 16 0:0x1030 item 0 891 "" end short 0 end end end short 0 end short 0 string "" end }
                    ASizerGroup {
                        id 41
                        frame 0 16 16 -16:0x1030
                        end
                        children {
                            AIconButton { id 893 frame 0 0 16 0 item 0 893 "" end short 0 end end end short 0 end short 0 string "" end }
                            AIconButton { id 894 frame 0 10 16 10 item 0 894 "" end short 0 end end end short 0 end short 0 string "" end }
                            ASliderButton {
                                id 892 frame 0 0 16 10 item 0 892 "" end short 0 end end end short 0 end short 0 string "" end short 0 end
                                children { AStaticImage { id 0 frame fill item 0 1 "" end short 0 string "" end } }
                            }
                        }
                    }
                }
            }
        }
    }
}

template TESTCUSTOMBARHOST {
    ADisplayComponent {
        id 1
        frame 0 0 116 232
        children {
            ASizerBox {
                id 2
                frame fill
                end
                short 0
                end
                children {
                    ASizerGroup {
                        id 5
                        frame -16:0x1020 0:0x1030 0:0x1030 0:0x1030
                        end
                        children { ATreeIncluder { id 0 string "*TestCustomBar" end } }
                    }
                    AScroller {
                        id 3
                        frame 0:0x1030 0:0x1030 -16:0x1030 0:0x1030
                        end
                        short 0 short 40 end
                        children { AView { id 4 frame fill item 0 4 "" end short 0 end end } }
                    }
                }
            }
        }
    }
}
)";

class TemplateBarTest : public CustomBarTest
{
protected:
    void SetUp() override
    {
        CustomBarTest::SetUp();
        built = vqtest::compileResourceScript(dir, "bar.vqr", kBarScript);
        ASSERT_EQ(built.exitCode, 0) << built.errors;
        library = LoadLibraryA(("Z:" + built.container).c_str());
        ASSERT_NE(library, nullptr);
        app->setInstanceHandle(library);
    }
    void TearDown() override
    {
        app->setInstanceHandle(nullptr);
        if (library)
            FreeLibrary(library);
        CustomBarTest::TearDown();
    }
    vqtest::TempDir dir;
    vqtest::CompileResult built;
    HMODULE library = nullptr;
};

TEST_F(TemplateBarTest, ABarBoundWhileItsTemplateIsBuiltPlacesItsPartsWhenLaidOut)
{
    AComponent* host = nullptr;
    ASSERT_NO_THROW(host = loadComponent(window, "TestCustomBarHost", 0));
    ASSERT_NE(host, nullptr);
    drain();
    auto* custom = objectCast<ACustomScrollBar>(host->findChild(40, false));
    auto* scroller = objectCast<AScroller>(host->findChild(3, false));
    auto* content = objectCast<AView>(host->findChild(4, false));
    ASSERT_TRUE(custom && scroller && content);
    EXPECT_EQ(scroller->getLink(1), static_cast<AScrollBarLink*>(custom));
    ASSERT_NE(custom->getSlider(), nullptr);
    auto* track = objectCast<ADisplayComponent>(host->findChild(41, false));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getSize().v, 200);

    // Content of 1250 in a view of 232: the thumb fills its share of the 200-pixel track, the
    // page areas end at it, and each follows the scroll.
    content->setContentSize(APoint(100, 1250));
    content->updateScroller();
    drain();
    ASSERT_EQ(custom->fMax, 1250 - 232);
    ADisplayComponent* thumb = custom->getSlider();
    auto* pageBack = objectCast<ADisplayComponent>(host->findChild(893, false));
    auto* pageOn = objectCast<ADisplayComponent>(host->findChild(894, false));
    ASSERT_TRUE(pageBack && pageOn);
    const int32_t length = 232 * 200 / 1250;
    for (const int32_t value : {0, 509, 1250 - 232}) {
        SCOPED_TRACE(value);
        scroller->scrollTo(0, value);
        drain();
        const int32_t top = value * (200 - length) / (1250 - 232);
        EXPECT_EQ(thumb->getFrame().top, top);
        EXPECT_EQ(thumb->getSize().v, length);
        EXPECT_EQ(pageBack->getFrame().top, 0);
        EXPECT_EQ(pageBack->getFrame().bottom, top);
        EXPECT_EQ(pageOn->getFrame().top, top + length);
        EXPECT_EQ(pageOn->getFrame().bottom, 200);
    }
    deleteObject(host);
}

} // namespace
