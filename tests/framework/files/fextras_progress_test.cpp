// The progress bar: the filled edge follows the value out of the maximum, and each new
// value repaints at once only the strip between the old and the new edge.
#include "fw_support.h"
#include "fw_window_support.h"

#include "framework/drawing/fgrdisp.h"
#include "framework/files/fextras.h"

using namespace fwtest;

namespace {

// Records the areas it is asked to paint.
class TProgress : public AProgressBar
{
public:
    TProgress(AComponent* owner, const ARect& frame) : AProgressBar(owner, 0, AResizeRect(frame)) {}
    bool draw(const ARect& area) override
    {
        fAreas.push_back(area);
        return AProgressBar::draw(area);
    }
    std::vector<ARect> fAreas;
};

class ProgressTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        window = new TestWindow(app, 220, 40);
        bar = initObject(new TProgress(window->view, ARect(0, 0, 200, 20)));
        bar->show();
        app->processPending();
        window->update();
        bar->fAreas.clear();
    }
    void TearDown() override
    {
        delete window;
        FrameworkTest::TearDown();
    }
    TestWindow* window = nullptr;
    TProgress* bar = nullptr;
};

TEST_F(ProgressTest, EachValueRepaintsOnlyTheStripThatChanged)
{
    bar->setMaximum(3);
    struct Step
    {
        int32_t value;
        int32_t edge;
        int32_t from, to; // the strip repainted
    } steps[] = {{1, 66, 0, 66}, {2, 133, 66, 133}, {3, 200, 133, 200}, {1, 66, 66, 200}};
    for (const Step& k : steps) {
        bar->fAreas.clear();
        bar->setValue(k.value);
        EXPECT_EQ(bar->filledEdge(), k.edge);
        ASSERT_EQ(bar->fAreas.size(), 1u) << k.value;
        EXPECT_EQ(bar->fAreas[0].left, k.from);
        EXPECT_EQ(bar->fAreas[0].right, k.to);
        EXPECT_FALSE(window->isPending(k.from, 10)); // drawn at once, not deferred
    }
    // The fill is grey up to the edge, the rest the view's background, inside a frame.
    const uint32_t grey = 0x808080;
    EXPECT_EQ(window->pixel(30, 10), grey);
    EXPECT_EQ(window->pixel(65, 10), grey);
    EXPECT_NE(window->pixel(66, 10), grey);
    EXPECT_NE(window->pixel(150, 10), grey);
    EXPECT_EQ(window->pixel(150, 0), 0x000000u);
    EXPECT_EQ(window->pixel(199, 10), 0x000000u);
}

TEST_F(ProgressTest, ValuesAreHeldAtTheMaximumAndOnlyANewValueRecomputes)
{
    bar->setMaximum(100);
    bar->setValue(500);
    EXPECT_EQ(bar->getValue(), 100);
    EXPECT_EQ(bar->filledEdge(), 200);
    bar->fAreas.clear();
    bar->setValue(100);
    EXPECT_TRUE(bar->fAreas.empty());
    bar->setValue(50);
    EXPECT_EQ(bar->filledEdge(), 100);
    // A new maximum changes nothing until a different value comes.
    bar->setMaximum(200);
    bar->fAreas.clear();
    bar->setValue(50);
    EXPECT_TRUE(bar->fAreas.empty());
    EXPECT_EQ(bar->filledEdge(), 100);
    bar->setValue(150);
    EXPECT_EQ(bar->filledEdge(), 150);
}

TEST_F(ProgressTest, ABarWithoutAMaximumRefusesAValue)
{
    EXPECT_NE(assertionOf([&] { bar->setValue(1); }).find("fextras"), std::string::npos);
    // Never given a value: an empty fill in its frame.
    window->update();
    EXPECT_NE(window->pixel(30, 10), 0x808080u);
    EXPECT_EQ(window->pixel(0, 10), 0x000000u);
}

} // namespace
