// The atlas lists' brace strip, built from its template inside the sample's main frame:
// its point stays in the middle of the strip at every width, cut to the strip when the
// strip is narrower, and the halves rounded toward zero take a pixel off its odd height.
#include <gtest/gtest.h>

#include <functional>

#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/components/fitems.h"
#include "panes/leftdocks/AccoladeResize.h"
#include "panes/panes_support.h"

namespace {

using panestest::SampleAppTest;

class AtlasBrace : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        holder = initObject(new AStaticItem(frame(), 31000, AResizeRect(ARect(0, 0, 220, 15))));
        auto* root = objectCast<ADisplayComponent>(loadComponent(holder, "ACCOLADEATLAS", 0));
        ASSERT_NE(root, nullptr);
        brace = panestest::findBelow<AccoladeResize>(holder);
        ASSERT_NE(brace, nullptr);
        ASSERT_NE(brace->fPoint, nullptr);
        // A pane is shown by the panel that holds it, once the panel is shown.
        holder->setVisible(true);
        root->setVisible(true);
        brace->setVisible(1);
        drain();
    }
    void TearDown() override
    {
        if (holder)
            deleteObject(holder);
        SampleAppTest::TearDown();
    }

    AStaticItem* holder = nullptr;
    AccoladeResize* brace = nullptr;
};

TEST_F(AtlasBrace, ThePointStaysCentredAndIsCutToANarrowerStrip)
{
    ASSERT_TRUE(brace->isVisible());
    ADisplayComponent* strip = brace->fPoint->getDisplayParent();
    ASSERT_NE(strip, nullptr);
    struct Case
    {
        int32_t width, left, right;
    };
    // The narrow strip comes last: the point keeps the size it was cut to.
    for (const Case& c : {Case{220, 100, 120}, Case{300, 140, 160}, Case{220, 100, 120}, Case{12, 0, 12}}) {
        SCOPED_TRACE(c.width);
        holder->setResizeFrame(AResizeRect(ARect(0, 0, c.width, 15)), true);
        drain();
        const ARect in = strip->getBoundsInWindow();
        const ARect at = brace->fPoint->getBoundsInWindow();
        ASSERT_EQ(in.right - in.left, c.width);
        EXPECT_EQ(at.left - in.left, c.left);
        EXPECT_EQ(at.right - in.left, c.right);
        EXPECT_EQ(at.bottom - at.top, 14) << "the 15-pixel point loses a pixel";
        EXPECT_EQ(at.top - in.top, 0);
    }
}

// A strip lacking its point, or standing in no item of a panel, cannot attach: the error
// names the unit and the place of the check that failed.
TEST_F(AtlasBrace, AStripMissingAPartIsToldAtItsOwnCheck)
{
    // The fixture's strip goes first: its items' numbers are the template's.
    deleteObject(holder);
    holder = initObject(new AStaticItem(frame(), 31000, AResizeRect(ARect(0, 0, 220, 15))));
    auto* bare = initObject(new ADisplayComponent(frame(), 31001, AResizeRect(ARect(0, 0, 220, 15))));
    const struct
    {
        const char* name;
        std::function<void()> build;
        int32_t line;
    } cases[] = {
        {"no point",
         [this] { initObject(new AccoladeResize(holder, 31002, AResizeRect(ARect(0, 0, 220, 15)))); }, 63},
        {"outside a panel's item", [bare] { loadComponent(bare, "ACCOLADEATLAS", 0); }, 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.build();
            ADD_FAILURE() << "attached";
        } catch (const AMemError& e) {
            EXPECT_STREQ(e.fFile, "AccoladeResize");
            EXPECT_EQ(e.fLine, c.line);
        }
    }
    deleteObject(bare);
}

} // namespace
