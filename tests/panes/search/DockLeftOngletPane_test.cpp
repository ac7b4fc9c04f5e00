// The two-tab left panes' base inside the left dock of the sample's main frame: the tab
// button marked is the pane's tab, and of the two document buttons the one for the
// pane's own kind of document or the one for another stands, neither without a document.
#include <gtest/gtest.h>

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/panes_support.h"
#include "panes/search/DockLeftOngletPane.h"

namespace {

using panestest::SampleAppTest;

constexpr int16_t kChronoDocType = 7;

class TabPane : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        holder =
            initObject(new AStaticItem(dock()->fDockLeftPane, 31000, AResizeRect(ARect(0, 0, 200, 200))));
    }
    void TearDown() override
    {
        if (holder)
            deleteObject(holder);
        SampleAppTest::TearDown();
    }
    // The pane with the buttons it asks for; its items are attached once all are in.
    DockLeftOngletPane* makePane(bool withButtons)
    {
        holder->initObjectBegin();
        auto* pane = initObject(new DockLeftOngletPane(holder, 31001, AResizeRect(ARect(0, 0, 200, 200))));
        if (withButtons) {
            for (int16_t id : {DockLeftOngletPane::kOwnDocButton, DockLeftOngletPane::kOtherDocButton})
                initObject(new AIconButton(pane, id, AResizeRect(ARect(0, 0, 20, 20))));
        }
        pane->fDocType = kChronoDocType;
        holder->initObjectEnd();
        return pane;
    }
    static int16_t status(DockLeftOngletPane* pane, int16_t command, int16_t index)
    {
        AActionEvent event(nullptr, 0, 0, index, 0, 0, 0);
        return pane->commandStatus(command, &event);
    }

    AStaticItem* holder = nullptr;
};

TEST_F(TabPane, TheMarkedTabIsThePanesOwn)
{
    DockLeftOngletPane* pane = makePane(true);
    struct Case
    {
        int16_t tab, index, answer;
    };
    for (const Case c : {Case{0, 0, 5}, Case{0, 1, 1}, Case{1, 0, 1}, Case{1, 1, 5}}) {
        pane->fTab = c.tab;
        EXPECT_EQ(status(pane, DockLeftOngletPane::kTabCommand, c.index), c.answer)
            << c.tab << " " << c.index;
    }
}

TEST_F(TabPane, OneDocumentButtonStandsForTheDocumentShown)
{
    DockLeftOngletPane* pane = makePane(true);
    struct Case
    {
        const char* name;
        bool document;
        int16_t docType;
        bool ownShown, otherShown;
    };
    const Case cases[] = {
        {"the pane's own kind", true, kChronoDocType, true, false},
        {"another kind", true, 0, false, true},
        {"no document state", false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.document)
            push(kScreenModeRech, c.docType, 2, false);
        else
            frame()->pushState(new AppState(kScreenModeAccueil, 1, nullptr, nullptr, nullptr, nullptr, -1), 1,
                               1);
        drain();
        EXPECT_EQ(status(pane, DockLeftOngletPane::kOwnDocButton, 0), c.ownShown ? 1 : 2);
        EXPECT_EQ(status(pane, DockLeftOngletPane::kOtherDocButton, 0), c.otherShown ? 1 : 2);
        EXPECT_EQ(pane->fOwnDocButton->isVisible(), c.ownShown);
        EXPECT_EQ(pane->fOtherDocButton->isVisible(), c.otherShown);
    }
}

TEST_F(TabPane, AMissingDocumentButtonIsRefused)
{
    EXPECT_THROW(makePane(false), AError);
}

} // namespace
