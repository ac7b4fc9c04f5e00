// The article's own rows of the right dock on the sample: the media strip pages through the
// first article's pictures and leads into the text, an article without a strip shows no
// count and no picture, and the picture's zones come back after a document without a strip;
// the summary hands its list to the article pane once per document.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/data/records/appclassVQ_frise.h"
#include "app/data/records/appdataVQ.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghotspot.h"
#include "document/model/gmodel.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fbmview.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/relation_rows_support.h"
#include "panes/rows/LR_Frise.h"
#include "panes/rows/LR_Sommaire.h"
#include "panes/rows/rowlinks.h"

namespace {

using rowstest::RelationRows;

// These checks call the row's static text helpers and need no window or sample. The tests after
// them use a fixture that finds a suitable article in the sample, loads one row by its template
// name and then drives it with setDocument, refresh and menu commands. The order matters there:
// setDocument chooses the article, and the checks on count, picture and buttons come after the
// refresh that follows it.
TEST(ArticleRowTexts, CountLineAndLinkPositions)
{
    const struct
    {
        int32_t count;
        // Zero and a negative count both give an empty line, and only 1 takes the singular.
        const char* text;
    } counts[] = {{-1, ""}, {0, ""}, {1, "1 media"}, {2, "2 medias"}, {12, "12 medias"}};
    for (const auto& c : counts)
        EXPECT_STREQ(LR_Frise::countText(c.count).text(), c.text) << c.count;

    const struct
    {
        const char* link;
        // A position is read only after a leading '>' and stops at the first character that is no
        // digit, so ">1234:G:5678:0" gives 1234 and "Image" gives 0. Null, empty and a lone '>'
        // give 0 as well.
        int32_t position;
    } links[] = {{">1234:G:5678:0", 1234},
                 {">250:G:9:0", 250},
                 {"Image", 0},
                 {"", 0},
                 {nullptr, 0},
                 {">", 0},
                 // Digits past the largest position are not read.
                 {">99999999999999999999:G:1:0", 999999999}};
    for (const auto& l : links)
        EXPECT_EQ(LR_Frise::linkPosition(l.link), l.position) << (l.link ? l.link : "(null)");
    EXPECT_EQ(leadingDigits("1234"), 1234);
    EXPECT_EQ(leadingDigits("12ab"), 12);
    EXPECT_EQ(leadingDigits("-5"), 0);
    // Read in full, this number would overflow 32 bits. The check fixes only the upper bound, not
    // how many digits are kept.
    EXPECT_LE(leadingDigits("2147483647999"), INT32_MAX);
}

// Finds documents by their content rather than by fixed numbers, and reaches into the row for what
// has no direct accessor.
class ArticleRows : public RelationRows
{
protected:
    // The document of the first article whose media strip is not empty, and one without.
    int32_t articleDocument(bool withStrip)
    {
        AVQDataManager* manager = app->getDataManager();
        JQAccessor* glb = manager->getDataSet(1);
        for (int32_t doc = 0; doc < 60; ++doc) {
            const ADocRecord record = manager->getDocRecord(doc);
            // Other kinds of document are passed over, and so is a negative fNumber, because that
            // number selects the record read from the data set below.
            if (record.fKind != 0 || record.fNumber < 0)
                continue;
            // Declared inside the loop so that each document starts from an empty text and cannot
            // inherit the strip of the one before.
            AString strip;
            glb->getDocField(strip, LR_Frise::kStripItem, record.fNumber, 0);
            if ((strip.length() > 0) == withStrip)
                return doc;
        }
        return -1;
    }
    // Null when the row's list view is not a hotspot view.
    ABitmapLayer* pictureLayer(LR_Frise* strip)
    {
        auto* view = objectCast<AHotspotView>(strip->fListView);
        return view ? view->getBitmapLayer() : nullptr;
    }
    // Gives 0 for a missing renderer, a missing model and an empty model alike, so 0 means only
    // that there are no zones to show.
    int32_t zoneLength(LR_Frise* strip)
    {
        ADocModel* model = strip->renderer() ? strip->renderer()->model() : nullptr;
        return model ? model->modelLength() : 0;
    }
    DocJqcfPane* article() { return objectCast<DocJqcfPane>(dock()->fDocJqcfPane); }
};

TEST_F(ArticleRows, StripPagesThroughThePicturesWithoutWrapping)
{
    const int32_t doc = articleDocument(true);
    ASSERT_GE(doc, 0);
    auto* strip = load<LR_Frise>("LR_FRISE");
    ASSERT_NE(strip, nullptr);
    // Before any document: no strip, both buttons off, a refresh does nothing.
    EXPECT_EQ(strip->commandStatus(LR_Frise::kPrevious, nullptr), 2);
    EXPECT_EQ(strip->commandStatus(LR_Frise::kNext, nullptr), 2);
    // Gives -1 when the button or its picture is missing, which keeps the comparisons below free
    // of null checks.
    auto headerPicture = [strip] {
        const AIconButton* header = strip->fToggleButton;
        return header && header->getPicture() ? header->getPicture()->getSpec().resourceName.number() : -1;
    };
    // Taken before the refresh, so the test compares with whatever picture the template gave the
    // header.
    const int32_t templatePicture = headerPicture();
    strip->refresh();
    EXPECT_GT(zoneLength(strip), 0) << "the picture's zones";
    EXPECT_EQ(headerPicture(), templatePicture) << "no strip: the refresh does nothing";

    strip->setDocument(doc);
    strip->refresh();
    drain();
    EXPECT_STREQ(strip->fCountText->getText().text(), "3 medias");
    EXPECT_EQ(headerPicture(), LR_Frise::kHeaderPicture);
    EXPECT_EQ(LR_Frise::kHeaderPicture, 1508);
    // The sample's strip: pictures 0, 1 and 2 at 0, 120 and 400.
    const struct
    {
        // The last two columns are command states: 2 is a button that is off, 1 one that can be
        // used. On picture 0 only next works, on picture 1 both do, on picture 2 only previous.
        int32_t picture, position;
        int16_t previous, next;
    } steps[] = {{0, 0, 2, 1}, {1, 120, 1, 1}, {2, 400, 1, 2}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.picture);
        EXPECT_EQ(strip->fPictureDoc, s.picture);
        EXPECT_EQ(strip->fArticlePos, s.position);
        EXPECT_EQ(strip->commandStatus(LR_Frise::kPrevious, nullptr), s.previous);
        EXPECT_EQ(strip->commandStatus(LR_Frise::kNext, nullptr), s.next);
        ASSERT_NE(pictureLayer(strip), nullptr);
        EXPECT_TRUE(pictureLayer(strip)->hasPicture());
        // Sent after the last row too, where next is off: that third command must leave picture 2
        // in place.
        strip->doMenuCommand(LR_Frise::kNext, nullptr);
    }
    // The last picture stays: no wrap.
    EXPECT_EQ(strip->fPictureDoc, 2);
    snapshot("article_strip");
}

// The strip's arrows: each button shows its own picture, whose faces are exactly the
// button's size (a larger picture is drawn cut), and stands where the strip's right edge
// puts it, whatever the strip's width.
TEST_F(ArticleRows, StripArrowsAreWholeAndFollowTheRightEdge)
{
    auto* strip = load<LR_Frise>("LR_FRISE");
    ASSERT_NE(strip, nullptr);
    const struct
    {
        // fromRight is the distance from the strip's right edge to the button's left edge. At
        // width 203 the buttons start at 203 - 199 = 4 and 203 - 167 = 36; at width 260 they start
        // at 61 and 93.
        int16_t id, picture, fromRight;
    } buttons[] = {{LR_Frise::kPrevious, 1437, 199}, {LR_Frise::kNext, 1438, 167}};
    for (const int32_t width : {203, 260}) {
        host->setSize(APoint(width, 400), false);
        drain();
        const ARect stripBox = strip->getBoundsInWindow();
        ASSERT_EQ(stripBox.right - stripBox.left, width);
        for (const auto& b : buttons) {
            SCOPED_TRACE(std::to_string(b.id) + " at width " + std::to_string(width));
            auto* button = objectCast<AIconButton>(strip->getItem(b.id));
            ASSERT_NE(button, nullptr);
            ASSERT_NE(button->getPicture(), nullptr);
            EXPECT_EQ(button->getPicture()->getSpec().resourceName.number(), b.picture);
            EXPECT_EQ(panestest::faceMisfit(button), "");
            BITMAP bits{};
            ASSERT_TRUE(GetObjectA(button->getPicture()->getBitmap(false), sizeof bits, &bits));
            // The low byte of the layout is the number of faces side by side in the bitmap. With
            // four of them, a button 17 wide needs a bitmap of 4 * 17 = 68 columns.
            const int32_t columns = button->cellLayout(button->getStyle()) & 0xFF;
            const APoint size = button->getVisibleSize();
            EXPECT_EQ(bits.bmWidth, columns * size.h);
            EXPECT_EQ(bits.bmHeight, size.v);
            EXPECT_EQ(size.h, 17);
            EXPECT_EQ(size.v, 15);
            EXPECT_EQ(button->getBoundsInWindow().left - stripBox.left, width - b.fromRight);
        }
    }
}

TEST_F(ArticleRows, StripClickUnfoldsTheArticle)
{
    const int32_t doc = articleDocument(true);
    ASSERT_GE(doc, 0);
    push(1, 0, 0, true, doc);
    auto* strip = load<LR_Frise>("LR_FRISE");
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(article(), nullptr);
    strip->setDocument(doc);
    strip->refresh();
    // The command toggles, so it is sent only when the media are shown; otherwise it would open
    // them and spoil the starting point.
    if (article()->isMediaShown())
        article()->toggleMedia();
    ASSERT_FALSE(article()->isMediaShown());
    strip->doMenuCommand(LR_Frise::kListView, nullptr);
    drain();
    EXPECT_TRUE(article()->isMediaShown()) << "folded sections open before the scroll";
}

TEST_F(ArticleRows, ArticleWithoutStripShowsNoCountNoPictureAndZonesComeBack)
{
    const int32_t with = articleDocument(true), without = articleDocument(false);
    ASSERT_GE(with, 0);
    ASSERT_GE(without, 0);
    auto* strip = load<LR_Frise>("LR_FRISE");
    ASSERT_NE(strip, nullptr);
    strip->setDocument(with);
    strip->refresh();
    // Without a picture here, the later check that none is shown would prove nothing.
    ASSERT_TRUE(pictureLayer(strip)->hasPicture());

    strip->setDocument(without);
    strip->refresh();
    EXPECT_STREQ(strip->fCountText->getText().text(), "") << "not \"1 media\"";
    EXPECT_FALSE(pictureLayer(strip)->hasPicture()) << "not picture 0";
    EXPECT_EQ(strip->commandStatus(LR_Frise::kPrevious, nullptr), 2);
    EXPECT_EQ(strip->commandStatus(LR_Frise::kNext, nullptr), 2);

    // No document: only the zones go; the next strip has them again.
    const int32_t zones = zoneLength(strip);
    // No refresh follows: setDocument(-1) must empty the zones and the count by itself.
    strip->setDocument(-1);
    EXPECT_EQ(zoneLength(strip), 0);
    EXPECT_STREQ(strip->fCountText->getText().text(), "");
    strip->setDocument(with);
    strip->refresh();
    EXPECT_EQ(zoneLength(strip), zones);
    EXPECT_STREQ(strip->fCountText->getText().text(), "3 medias");
}

TEST_F(ArticleRows, StripCarriesItsStateValue)
{
    auto* strip = load<LR_Frise>("LR_FRISE");
    ASSERT_NE(strip, nullptr);
    strip->setDocument(articleDocument(true));
    ARightPaneState* right = state->fRightState;
    ASSERT_NE(right, nullptr);
    // The value is stored after setDocument, with the state marked as coming from the history, so
    // it is the refresh that has to bring 7 into the row.
    right->fHisto = 1;
    right->setUserInfo(LR_Frise::kStateKey, 7);
    strip->refresh();
    // A fresh state, so a 7 found in it can only have been written by saveState.
    ARightPaneState saved(0, -1);
    strip->saveState(&saved);
    EXPECT_EQ(saved.getUserInfo(LR_Frise::kStateKey, 0), 7);
    strip->resetState(1);
    strip->saveState(&saved);
    // The default of 99 tells a stored 0 from a missing value.
    EXPECT_EQ(saved.getUserInfo(LR_Frise::kStateKey, 99), 0);
    strip->forgetSelection(&saved);
    // forgetSelection writes -1 straight into the state it is given, with no saveState after it.
    EXPECT_EQ(saved.getUserInfo(LR_Frise::kStateKey, 0), -1);
}

TEST_F(ArticleRows, SummaryIsTheArticlesListOncePerDocument)
{
    const int32_t doc = articleDocument(true);
    ASSERT_GE(doc, 0);
    AppState* shown = push(1, 0, 0, true, doc);
    auto* summary = load<LR_Sommaire>("LR_SOMMAIRE");
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(article(), nullptr);
    // The article pane keeps the list as its summary only for a document that has one.
    const bool hasSummary = app->getDataManager()->getDocRecord(doc).fRoomFlags.has(9) != 0;

    // Set before setDocument, which must use the mark up and leave 0 behind.
    shown->setUserInfo(LR_Sommaire::kPositionedInfo, 1);
    summary->setDocument(doc);
    EXPECT_EQ(shown->getUserInfo(LR_Sommaire::kPositionedInfo), 0) << "one shot";
    EXPECT_EQ(article()->fSummaryView, hasSummary ? summary->fListView : nullptr);
    ASSERT_NE(summary->renderer(), nullptr) << "a fresh list for the document";

    summary->setDocument(-1);
    EXPECT_EQ(article()->fSummaryView, nullptr);
    ADocModel* model = summary->renderer()->model();
    // A missing model and an empty one both count as an empty list.
    EXPECT_TRUE(!model || model->modelLength() == 0);
    // Nothing is checked afterwards; the call only has to get through with no document set.
    summary->refresh();
}

} // namespace
