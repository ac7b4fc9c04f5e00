// The media windows of the application started on the sample: a picture document opens in
// a window of the template "Media" whose viewer pane keeps its own state and shows the
// picture in its image pane, fitted to the view; the tool bar follows the document's
// type; the application keeps one window per opening unless the reader locked it.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "app/application/app.h"
#include "app/data/appdataVQ.h"
#include "app/frame/appclass.h"
#include "base/berror.h"
#include "document/gviews.h"
#include "framework/fbmview.h"
#include "framework/fcommand.h"
#include "framework/fcontrol.h"
#include "framework/fitems.h"
#include "panes/media/MediaImagePane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaWin.h"
#include "panes_support.h"

namespace {

using panestest::SampleAppTest;

class MediaTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        // The sample's pictures are documents of record kind 1.
        for (int32_t doc = 0; doc < 80 && picture < 0; ++doc)
            if (app->getDataManager()->getDocRecord(doc).fKind == 1)
                picture = doc;
        ASSERT_GE(picture, 0) << "the sample has pictures";
    }
    std::vector<MediaWin*> windows() const
    {
        std::vector<MediaWin*> out;
        for (Pix p = app->fMediaWindows.first(); p; app->fMediaWindows.next(p))
            out.push_back(
                dynamic_cast<MediaWin*>(static_cast<AMediaWindow*>(app->fMediaWindows.contents(p))));
        return out;
    }
    MediaWin* open(int32_t doc)
    {
        try {
            app->openMediaDoc(doc, 0, 0);
        } catch (const AError& e) {
            ADD_FAILURE() << "error " << (e.fFile ? e.fFile : "?") << ":" << e.fLine << " "
                          << typeid(e).name();
        }
        drain();
        return dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
    }
    // The first document of the sample of that type, -1 when there is none.
    int32_t docOfType(int16_t type) const
    {
        for (int32_t doc = 0; doc < 80; ++doc)
            if (app->getDocType(doc) == type)
                return doc;
        return -1;
    }

    int32_t picture = -1;
};

TEST_F(MediaTest, APictureOpensInTheImagePaneOfANewMediaWindow)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShown());
    MediaPane* pane = window->fMediaPane;
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fMediaWin, window);
    EXPECT_EQ(pane->fMainFrame, frame());

    // The pane's own state, not the frame's.
    AppState* state = pane->getAppState();
    ASSERT_NE(state, nullptr);
    EXPECT_NE(state, frame()->getAppState());
    EXPECT_EQ(state->getScreenMode(), kScreenModeMedia);
    EXPECT_EQ(state->getDocNo(), picture);
    ASSERT_NE(state->getDocState(), nullptr);
    EXPECT_EQ(state->getDocState()->fDocType, MediaPane::kKindImage);
    ASSERT_NE(state->getRightState(), nullptr);
    EXPECT_EQ(state->getRightState()->fPane, 6005);
    EXPECT_EQ(window->getMediaKind(), MediaPane::kKindImage);

    // The image pane is active, shows the picture of the document and told the viewer its
    // view.
    MediaImagePane* image = pane->fImagePane;
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isActive());
    EXPECT_TRUE(image->isVisible());
    ASSERT_NE(image->fView, nullptr);
    EXPECT_EQ(pane->fImageView, image->fView);
    ABitmapLayer* layer = image->fView->getBitmapLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->hasPicture());
    EXPECT_TRUE(layer->isFitToView());
    EXPECT_GT(layer->getPictureWidth(), 0);
    snapshot("media_picture");
}
} // namespace
