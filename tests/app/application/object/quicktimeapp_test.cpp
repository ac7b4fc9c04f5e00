// The application with the movie player: without the player it starts silently unless it
// requires it; with it, the movie toolbox is entered at attach and left at detach; when the
// toolbox cannot be entered the reader is told and the process ends with a failure status.
#include <gtest/gtest.h>

#include "app/application/object/quicktimeapp.h"
#include "framework/movies/umovies.h"
#include "fw_app_support.h"
#include "fw_loop_support.h"
#include "platform/testing/testing.h"

namespace {

class TQuickTimeApp : public AQuickTimeApp
{
public:
    explicit TQuickTimeApp(uint16_t flags, int32_t width = 0)
        : AQuickTimeApp("Lecteur", width, width != 0 ? 580 : 0, flags, 0)
    {
    }
    int16_t handleError(const AError&) override { return 0; }
};

std::vector<int> gExitCodes;

void recordExit(int code)
{
    gExitCodes.push_back(code);
}

class QuickTimeAppTest : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        gExitCodes.clear();
        AQuickTimeApp::sExitProcess = &recordExit;
        initCount = movieInitializeCount();
    }
    void TearDown() override
    {
        fwtest::endApp(qtApp);
        qtApp = nullptr;
        movieWithholdModule(false);
        movieRefuseToolbox(false);
        AppTest::TearDown();
    }
    // True when the start-up check let it go on (it is then attached).
    bool startApp(uint16_t flags, int32_t width = 0)
    {
        qtApp = new TQuickTimeApp(flags, width);
        qtApp->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        if (!qtApp->canStart())
            return false;
        initObject(static_cast<AObject*>(qtApp));
        return true;
    }

    TQuickTimeApp* qtApp = nullptr;
    int32_t initCount = 0;
};

TEST_F(QuickTimeAppTest, WithoutThePlayerTheReaderStartsSilentlyAndMoviesDoNotOpen)
{
    movieWithholdModule(true);
    // The reader's own flags: the player is not required.
    ASSERT_TRUE(startApp(0x184));
    EXPECT_EQ(qtApp->fQuickTimePresent, 0);
    EXPECT_EQ(gMoviesEntered, 0);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    AMovie* movie = initObject(new AMovie(qtApp, 0));
    EXPECT_EQ(movie->open(ADataFileSpec(), APoint(0, 0)), 0x2F81C);
    deleteObject(movie);
    fwtest::endApp(qtApp);
    qtApp = nullptr;
    // Nothing to leave.
    EXPECT_EQ(movieInitializeCount(), initCount);
    EXPECT_TRUE(gExitCodes.empty());
}

TEST_F(QuickTimeAppTest, AnApplicationThatRequiresThePlayerDoesNotStartWithoutIt)
{
    movieWithholdModule(true);
    EXPECT_FALSE(startApp(AQuickTimeApp::kNeedsPlayer));
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_NE(vqtest::shownMessageBoxes()[0].text.find("au moins QuickTime 3.0"), std::string::npos);
    delete qtApp;
    qtApp = nullptr;
}

// The framework's own check comes first: a frame wider than the screen stops the start-up
// before the player is started, and only the framework's message is shown.
TEST_F(QuickTimeAppTest, AFrameworkRefusalStopsTheStartBeforeThePlayer)
{
    EXPECT_FALSE(startApp(0x184 | AQuickTimeApp::kNeedsPlayer, 100000));
    EXPECT_EQ(qtApp->fQuickTimePresent, 0);
    EXPECT_EQ(movieInitializeCount(), initCount) << "the player was started";
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text.find("QuickTime"), std::string::npos);
    EXPECT_EQ(gMoviesEntered, 0);
    delete qtApp;
    qtApp = nullptr;
}

TEST_F(QuickTimeAppTest, WithThePlayerTheToolboxIsEnteredAtAttachAndLeftAtDetach)
{
    ASSERT_TRUE(startApp(0x184));
    EXPECT_EQ(qtApp->fQuickTimePresent, 1);
    EXPECT_EQ(gMoviesEntered, 1);
    EXPECT_EQ(movieInitializeCount(), initCount + 1);
    fwtest::endApp(qtApp);
    qtApp = nullptr;
    EXPECT_EQ(gMoviesEntered, 0);
    EXPECT_EQ(movieInitializeCount(), initCount);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
}

TEST_F(QuickTimeAppTest, AToolboxThatCannotBeEnteredEndsTheProcessWithAFailureStatus)
{
    movieRefuseToolbox(true);
    ASSERT_TRUE(startApp(0x184));
    EXPECT_EQ(gMoviesEntered, 0);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    const auto& box = vqtest::shownMessageBoxes()[0];
    EXPECT_NE(box.text.find("L'initialisation de QuickTime a"), std::string::npos);
    EXPECT_EQ(box.caption, "Lecteur");
    EXPECT_EQ(box.type, 0x30u);
    ASSERT_EQ(gExitCodes.size(), 1u);
    EXPECT_NE(gExitCodes[0], 0);
}

} // namespace
