// The search results' files on the sample, in the program's world: written once the reader
// is idle after a search, and a full disk at that write told in a box, the reader going on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/lists/lo_base.h"
#include "app/tested_app_support.h"
#include "fw_loop_support.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/file_size_limit.h"
#include "support/isolated_home.h"

namespace fs = std::filesystem;

namespace {

class ResultsFilesOnSample : public ::testing::Test
{
public:
    void SetUp() override
    {
        apptest::installSample(home);
        app = apptest::startSample(true);
        ASSERT_NE(app->fFrame, nullptr);
        ALo::rereadTempFolder();
    }
    void TearDown() override { apptest::uninstallSample(app); }

    // The engine's result files in the private folder: its lists and their words.
    std::vector<std::string> resultFiles() const
    {
        char folder[MAX_PATH] = {};
        GetTempPathA(sizeof folder, folder);
        std::string linux;
        std::vector<std::string> names;
        if (!VqLinuxPathOf(folder, &linux))
            return names;
        for (const auto& e : fs::directory_iterator(linux)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("JQ", 0) == 0)
                names.push_back(name);
        }
        return names;
    }
    // The reader's idle turns, the time they take passing.
    void idle()
    {
        for (int turn = 0; turn < 5; ++turn) {
            fwtest::drainApp(app);
            vqtest::runFor(20);
        }
        fwtest::drainApp(app);
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};

TEST_F(ResultsFilesOnSample, AResultIsWrittenOnceTheReaderIsIdle)
{
    apptest::ProgramsEndWatched watched;
    const std::vector<std::string> before = resultFiles();
    AVQLoSearchState* state = app->runSimpleSearch(1, "seine", 0);
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->getFullList(), nullptr);
    EXPECT_GT(state->getFullList()->fCount, 0);
    EXPECT_EQ(resultFiles(), before) << "no file on the way to the list";
    idle();
    const std::vector<std::string> after = resultFiles();
    EXPECT_GT(after.size(), before.size());
    size_t words = 0;
    for (const std::string& name : after)
        words += name.size() > 4 && name.compare(name.size() - 4, 4, ".qsv") == 0;
    EXPECT_GT(words, 0u);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
}

// A full disk at the idle write: one box says which file and why, the reader goes on and
// searches again; the next search's idle turn, with room again, writes the files.
TEST_F(ResultsFilesOnSample, AFullDiskAtTheIdleWriteIsToldOnceAndTheReaderGoesOn)
{
    apptest::ProgramsEndWatched watched;
    vqtest::resetDisplayRecords();
    const std::vector<std::string> before = resultFiles();
    for (const char* word : {"seine", "canal"}) {
        SCOPED_TRACE(word);
        ASSERT_NE(app->runSimpleSearch(1, word, 0), nullptr);
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        idle();
        EXPECT_FALSE(app->isQuitting());
    }
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("le disque est plein"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("/JQ"), std::string::npos) << "the path as the system names it";
    AVQLoSearchState* state = app->runSimpleSearch(1, "bastille", 0);
    ASSERT_NE(state, nullptr);
    EXPECT_GT(state->getFullList()->fCount, 0);
    idle();
    EXPECT_GT(resultFiles().size(), before.size());
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u);
}

} // namespace
