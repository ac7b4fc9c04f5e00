// The online-links row of the right dock: its line and the click on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lists/sfeeders_concrete.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_picture.h"
#include "panes/rows/LR_LinkNet.h"
#include "platform/testing/testing.h"
#include "relation_rows_support.h"

namespace {

using OnlineLinksRow = rowstest::RelationRows;

// The online-links row: one line with the base's label, whose link carries the document's
// reference after "@"; only such a link reaches the online check.
TEST_F(OnlineLinksRow, TheOnlineLinksLineCarriesTheReference)
{
    EXPECT_EQ(LR_LinkNet::buildLinkLine("Liens <web> & *co* [x]|y", "ref#1<b>"),
              AString("/!23!/Liens \\<web\\> \\& \\*co\\* \\[x\\]\\|y#@ref#1<b>"));
    auto* row = load<LR_LinkNet>("LR_LINKNET");
    ASSERT_NE(row, nullptr);
    state->fRightState->fNew = 1;
    row->setListText("A12");
    ASSERT_EQ(links(row), std::vector<std::string>{"@A12"});
    // Its header shows its own title picture ("SUR LA TOILE").
    row->refresh();
    AIconButton* header = row->fToggleButton;
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->getPicture(), nullptr);
    EXPECT_TRUE(header->getPicture()->getSpec() ==
                APictureSpec(LR_LinkNet::kHeaderPicture, header->cellLayout(header->getStyle()), false, 0));
    EXPECT_NE(shown(row).find("Sites de la Toile"), std::string::npos) << "the base's label";
    for (const char* none : {"", " "}) {
        row->setListText(none);
        EXPECT_EQ(row->renderer()->model()->modelLength(), 0);
    }
    row->setListText("A12");
    drain();
    const size_t boxes = vqtest::shownMessageBoxes().size();
    clickRow(row, 0);
    EXPECT_EQ(host->fKept, std::vector<LRExtPane*>{row});
    // The sample reader has no online access: the check says so and nothing opens.
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
}

// An empty or blank reference empties the list and leaves the row's place and the state's
// alone, where a reference in a new state writes the place afresh; a line whose link is
// not an online reference is not followed and leaves the other rows' selections.
TEST_F(OnlineLinksRow, NoReferenceTouchesNoPlaceAndOnlyAnOnlineLinkIsFollowed)
{
    auto* row = load<LR_LinkNet>("LR_LINKNET");
    ASSERT_NE(row, nullptr);
    ARightPaneState* right = state->fRightState;
    right->fNew = 1;
    for (const char* none : {"", " "}) {
        SCOPED_TRACE(none);
        right->setUserInfo(2020, 3);
        right->setUserInfo(2021, 4);
        row->fTopPosition = 6;
        row->fSelection = 5;
        row->setListText(none);
        EXPECT_EQ(row->renderer()->model()->modelLength(), 0);
        EXPECT_EQ(right->getUserInfo(2020, 0), 3);
        EXPECT_EQ(right->getUserInfo(2021, 0), 4);
        EXPECT_EQ(row->fTopPosition, 6);
        EXPECT_EQ(row->fSelection, 5);
    }
    row->setListText("A12");
    EXPECT_EQ(right->getUserInfo(2020, 0), -1);
    EXPECT_EQ(right->getUserInfo(2021, 0), -2);

    const size_t boxes = vqtest::shownMessageBoxes().size();
    row->showRows(new ATextFeeder("/!23!/Lien#A12", "\n"), true);
    drain();
    ASSERT_EQ(links(row), std::vector<std::string>{"A12"});
    clickRow(row, 0);
    EXPECT_TRUE(host->fKept.empty());
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes) << "no online check";
}

} // namespace
