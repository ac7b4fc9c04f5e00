// The application's requests and the reader's files on the started sample: the way home,
// a search shown from outside the search forms, the reader's files kept for their owner,
// and the description copy removed at shutdown unless the installation is a network one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/appclass.h"
#include "app/frame/appclass_files.h"
#include "app/frame/frame1.h"
#include "app/frame2/frame2_support.h"
#include "app/tested_app_support.h"
#include "platform/kernel/paths.h"

namespace fs = std::filesystem;

namespace {

class ReaderRequests : public ::testing::Test
{
public:
    void SetUp() override
    {
        apptest::installSample(home);
        app = apptest::startSample();
        ASSERT_NE(app->fFrame, nullptr);
    }
    void TearDown() override { apptest::uninstallSample(app); }

    // A search-screen state over document 42, of type 8, becomes the current one.
    void showDocumentOfType8()
    {
        auto* doc = new ADocState(1);
        doc->fDocType = 8;
        auto* state = new AppState(kScreenModeRech, 2, doc, new ALeftPaneState, nullptr, nullptr, 42);
        state->setNew(1);
        app->fFrame->pushState(state, 1, 1);
        fwtest::drainApp(app);
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};

TEST_F(ReaderRequests, HomeIsPushedOnlyAwayFromTheHomeScreen)
{
    struct Case
    {
        const char* what;
        bool away; // a search-screen state is shown first
        int16_t pushed;
    };
    for (const Case& c : {Case{"on the home screen", false, 0}, Case{"on the search screen", true, 1}}) {
        SCOPED_TRACE(c.what);
        if (c.away)
            showDocumentOfType8();
        const int16_t before = app->fFrame->getHistoryCount();
        app->goHome();
        fwtest::drainApp(app);
        EXPECT_EQ(app->fFrame->getHistoryCount() - before, c.pushed);
        AppState* shown = app->fFrame->getAppState();
        EXPECT_EQ(shown->getScreenMode(), kScreenModeAccueil);
        EXPECT_EQ(shown->getDocNo(), -1);
    }
}

// A search shown from outside the search forms is one new state of the search screen: the
// document shown carries over only beside a left dock in mode 0, and its text joins the
// recent requests, the oldest going once the list is full.
TEST_F(ReaderRequests, AShownSearchKeepsTheDocumentOnlyBesideALeftDockInModeZero)
{
    // A left dock that only keeps its mode.
    frame2test::RecordingPane dock;
    Frame1* frame = app->fFrame;
    AStatePane* const ownDock = frame->fLeftDock;
    frame->fLeftDock = &dock;
    ASSERT_NE(app->fSearchRequests, nullptr);
    const struct
    {
        int16_t dockMode;
        int16_t docType; // of the shown state's document
    } cases[] = {{0, 8}, {2, 1}, {0, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dockMode);
        showDocumentOfType8();
        frame->setLeftDockMode(c.dockMode);
        const int16_t before = frame->getHistoryCount();
        auto* search = new AVQLoSearchState;
        app->showSearchResult(search, "phare");
        fwtest::drainApp(app);
        EXPECT_EQ(frame->getHistoryCount() - before, 1);
        AppState* shown = frame->getAppState();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getScreenMode(), 1);
        EXPECT_EQ(shown->getSearchState(), search);
        ASSERT_NE(shown->fLeftState, nullptr);
        EXPECT_EQ(shown->fLeftState->fMode, 1);
        ASSERT_NE(shown->getDocState(), nullptr);
        EXPECT_EQ(shown->getDocState()->fDocType, c.docType);
    }
    frame->fLeftDock = ownDock;
    const int32_t capacity = app->fSearchRequests->fCapacity;
    ASSERT_GT(capacity, 0);
    EXPECT_EQ(app->fSearchRequests->count(), std::min<int32_t>(3, capacity));
    for (int32_t i = 0; i < capacity; ++i)
        app->showSearchResult(new AVQLoSearchState, ("texte " + std::to_string(i)).c_str());
    fwtest::drainApp(app);
    ASSERT_EQ(app->fSearchRequests->count(), capacity);
    EXPECT_STREQ(app->fSearchRequests->get(0).text(), "texte 0") << "the three oldest are gone";
    EXPECT_STREQ(app->fSearchRequests->get(static_cast<int16_t>(capacity - 1)).text(),
                 ("texte " + std::to_string(capacity - 1)).c_str());
}

// Written for their owner alone, whatever the process's file-creation mask lets through.
TEST_F(ReaderRequests, ReadersFilesAreTheOwnersAlone)
{
    app->fSettings->set(1003, 1);
    showDocumentOfType8();
    const mode_t mask = umask(022);
    app->saveUserFiles();
    umask(mask);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(home.home() + "/data/VastoriaV13"))
        if (entry.is_regular_file() && entry.path().filename().string().find(".v13") != std::string::npos)
            files.push_back(entry.path().string());
    EXPECT_GE(files.size(), 5u);
    for (const std::string& file : files) {
        struct stat st
        {
        };
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
}

TEST_F(ReaderRequests, DescriptionCopyStaysOnANetworkInstallation)
{
    std::string copy;
    ASSERT_TRUE(VqLinuxPathOf(gInstallSettings->getUserFile("vq.sgm").text(), &copy));
    ASSERT_TRUE(fs::exists(copy));
    for (const bool network : {true, false}) {
        SCOPED_TRACE(network);
        gInstallSettings->fIsNetwork = network ? 1 : 0;
        app->removeDescriptionCopy();
        EXPECT_EQ(fs::exists(copy), network);
    }
}

} // namespace
