// The timeline view on its own in a test window: the two layers it makes, the renderer it
// holds a reference to, the blink's countdown, and the checks of a view that lost its scale
// layer or was given no renderer.
#include "panes/chrono/chrono_view.h"

#include "base/errors/berror.h"
#include "document/views/gviews.h"
#include "framework/components/fresize.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "panes/chrono/chrono_layer.h"
#include "panes/chrono/chrono_renderer.h"
#include "panes/chrono/chrono_scale.h"

#include <memory>
#include <vector>

namespace {

class ChronoView : public fwtest::FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        window = std::make_unique<fwtest::TestWindow>(app, 400, 300);
        view = initObject(new AChronoView(window->view, 1, AResizeRect(ARect(0, 0, 400, 300))));
    }
    void TearDown() override
    {
        if (view) {
            view->setRenderer(nullptr);
            deleteObject(view);
        }
        window.reset();
        FrameworkTest::TearDown();
    }
    std::vector<AComponent*> children()
    {
        std::vector<AComponent*> out;
        AComponentListIterator it(view->children());
        for (AComponent* c = it.first(); it.isValid(); c = it.next())
            out.push_back(c);
        return out;
    }

    std::unique_ptr<fwtest::TestWindow> window;
    AChronoView* view = nullptr;
};

TEST_F(ChronoView, AttachingMakesTheScaleLayerFirstAndTheRendererLayerSecond)
{
    ASSERT_NE(view->fScaleLayer, nullptr);
    ASSERT_NE(view->getRendererLayer(), nullptr);
    const std::vector<AComponent*> layers = children();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], static_cast<AComponent*>(view->fScaleLayer));
    EXPECT_EQ(layers[1], static_cast<AComponent*>(view->getRendererLayer()));
    EXPECT_EQ(view->fBlinkTimer, 0);
    EXPECT_EQ(view->fRenderer, nullptr);
    EXPECT_EQ(view->renderer(), nullptr);
}

// The view holds one reference and the layer its own; the same renderer again changes
// nothing, none drops both holds.
TEST_F(ChronoView, TheRendererIsHeldOnceByTheViewAndOnceByItsLayer)
{
    auto* events = new AChronoHotspotList(view->getRendererLayer());
    ARefCounted::addRef(events);
    view->setRenderer(events);
    EXPECT_EQ(view->fRenderer, events);
    EXPECT_EQ(view->renderer(), events);
    EXPECT_EQ(events->fRefCount, 3);
    view->setRenderer(events);
    EXPECT_EQ(events->fRefCount, 3);
    view->setRenderer(nullptr);
    EXPECT_EQ(view->fRenderer, nullptr);
    EXPECT_EQ(view->renderer(), nullptr);
    EXPECT_EQ(events->fRefCount, 1);
    ARefCounted::release(events);
}

// Showing the view changes nothing; without a renderer the blink still counts down and
// wraps, and hiding or resizing has nothing to clear.
TEST_F(ChronoView, WithoutARendererTheBlinkCountsDownAndWraps)
{
    view->fBlinkTimer = 77;
    view->fBlinkCount = 2;
    EXPECT_EQ(view->timerFired(77, 0), 0);
    EXPECT_EQ(view->fBlinkCount, 1);
    EXPECT_EQ(view->timerFired(77, 0), 0);
    EXPECT_EQ(view->fBlinkCount, 199);
    view->setNativeVisible(true);
    view->setNativeVisible(false);
    view->sizeChanged(APoint(300, 300));
    EXPECT_EQ(view->fBlinkTimer, 77);
    EXPECT_EQ(view->fBlinkCount, 199);
    view->fBlinkTimer = 0;
}

TEST_F(ChronoView, ASelectionWithoutRendererAndAScaleWithoutLayerAreFaults)
{
    AChronoScale scale;
    EXPECT_THROW(view->selectEvent(0, 0, true), AAssertError);
    EXPECT_EQ(view->fBlinkTimer, 0);
    // The scale layer destroyed before the view is forgotten by it.
    deleteObject(view->fScaleLayer);
    EXPECT_EQ(view->fScaleLayer, nullptr);
    EXPECT_EQ(children().size(), 1u);
    EXPECT_THROW(view->setScale(&scale), AAssertError);
}

} // namespace
