// A saved work's histories on the application started on the sample, with the network flag
// set and the work-names root in the test's folder: a work keeps the saved searches with
// the two histories, and its restore brings back the three whole or none of them.
#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_bits.h"
#include "app/tested_app_support.h"
#include "platform/kernel/paths.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The reader's preference that keeps the histories from one step to the next.
constexpr int32_t kKeepHistory = 1003;

class WorkHistories : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::installSample(home);
        app = apptest::startSample();
        ASSERT_NE(app->fFrame, nullptr);
        ASSERT_NE(app->fSettings, nullptr);
        app->fSettings->set(kKeepHistory, 1);
        const std::string root = home.home() + "/partage";
        fs::create_directories(root + "/lecteur");
        gInstallSettings->fIsNetwork = 1;
        gInstallSettings->fWorkFolder = APath(vqtest::windowsPath(root).c_str());
        ASSERT_EQ(app->selectWorkName(AString("lecteur")), 1);
        work = root + "/lecteur/Mai";
    }
    void TearDown() override { apptest::uninstallSample(app); }

    void drain() { fwtest::drainApp(app); }
    Frame1& frame() { return *app->fFrame; }
    void open(int32_t doc)
    {
        frame().openDocument(doc, 0);
        drain();
    }
    // The current state given a saved search of that word, which found three documents.
    void searchFor(const char* word)
    {
        auto* search = new AVQLoSearchState;
        search->setQuery(word);
        ALoBitSet members("3:50:1,2,49");
        search->setFullList(new ALoResult(members, 1));
        frame().getAppState()->setSearchState(search);
        appServices().saveReaderFiles();
    }
    // The documents of the history, oldest first, and those of the full history.
    std::vector<int32_t> history()
    {
        std::vector<int32_t> docs;
        for (AppState* s = frame().getOldestState(); s; s = s->getNextState())
            docs.push_back(s->fDocNo);
        return docs;
    }
    std::vector<int32_t> fullHistory()
    {
        std::vector<int32_t> docs;
        for (AppState* s = frame().getOldestFullState(); s; s = s->getNextState())
            docs.push_back(s->fDocNo);
        return docs;
    }
    std::string fileName(int16_t kind) { return appServices().readerFilePath(kind).name().text(); }
    int16_t saveWork()
    {
        fs::create_directories(work);
        return frame().saveUserWork(AString("Mai"), AString(""));
    }
    std::vector<std::string> boxes()
    {
        std::vector<std::string> out;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            out.push_back(box.caption + ": " + box.text);
        return out;
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    std::string work;
};

TEST_F(WorkHistories, TheWorkBringsBackItsHistoriesWithTheirSearches)
{
    open(5);
    open(6);
    searchFor("moulin");
    open(7);
    const std::vector<int32_t> saved = history();
    const std::vector<int32_t> savedFull = fullHistory();
    ASSERT_EQ(saveWork(), 1);
    for (int16_t kind : {kReaderSavedSearches, kReaderFullHistory, kReaderHistory})
        EXPECT_TRUE(fs::exists(work + "/" + fileName(kind))) << fileName(kind);

    open(8);
    open(9);
    ASSERT_NE(history(), saved);
    vqtest::resetDisplayRecords();
    ASSERT_EQ(frame().restoreUserWork(AString("Mai")), 1);
    drain();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Attention: Le travail est restaur\xE9."});
    EXPECT_EQ(history(), saved);
    EXPECT_EQ(fullHistory(), savedFull);
    ASSERT_NE(frame().getAppState(), nullptr);
    EXPECT_EQ(frame().getAppState()->fDocNo, 7);
    // The state of document 6 finds its search again in the restored store.
    AppState* withSearch = frame().getOldestState();
    while (withSearch && withSearch->fDocNo != 6)
        withSearch = withSearch->getNextState();
    ASSERT_NE(withSearch, nullptr);
    ASSERT_NE(withSearch->fSearchState, nullptr);
    EXPECT_STREQ(withSearch->fSearchState->fQuery.text(), "moulin");
    ASSERT_NE(withSearch->fSearchState->fLoFull, nullptr);
    EXPECT_EQ(withSearch->fSearchState->fLoFull->fCount, 3);
    EXPECT_EQ(withSearch->fSearchState->fLoFull->contains(49), 1);
    ASSERT_NE(app->fSavedSearches, nullptr);
    EXPECT_NE(app->fSavedSearches->findSearch(withSearch->fSearchState->fKey), nullptr);
    // Back leads through the restored history.
    frame().goBack(1);
    drain();
    EXPECT_EQ(frame().getAppState()->fDocNo, 6);
}

// Without any one of its three files a work leaves the histories as they are; a copy that
// fails leaves them too, read again from the reader's own files.
TEST_F(WorkHistories, TheHistoriesComeBackWholeOrNotAtAll)
{
    open(5);
    open(6);
    ASSERT_EQ(saveWork(), 1);
    struct Case
    {
        const char* name;
        int16_t kind;
        bool asFolder; // the work's copy made a folder, which cannot be copied
        int16_t result;
    };
    const Case cases[] = {
        {"no saved searches", kReaderSavedSearches, false, 1},
        {"no full history", kReaderFullHistory, false, 1},
        {"no history", kReaderHistory, false, 1},
        {"saved searches that cannot be copied", kReaderSavedSearches, true, 0},
        {"history that cannot be copied", kReaderHistory, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(saveWork(), 1);
        const std::string copy = work + "/" + fileName(c.kind);
        fs::remove(copy);
        if (c.asFolder)
            fs::create_directories(copy + "/dedans");
        open(8);
        open(9);
        const std::vector<int32_t> before = history();
        const std::vector<int32_t> beforeFull = fullHistory();
        vqtest::resetDisplayRecords();
        EXPECT_EQ(frame().restoreUserWork(AString("Mai")), c.result);
        drain();
        EXPECT_EQ(history(), before);
        EXPECT_EQ(fullHistory(), beforeFull);
        ASSERT_NE(frame().getAppState(), nullptr);
        EXPECT_EQ(frame().getAppState()->fDocNo, 9);
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        if (c.result)
            EXPECT_EQ(shown[0], "Attention: Le travail est restaur\xE9.");
        else
            EXPECT_EQ(shown[0].rfind("Attention: " + fileName(c.kind) + " : ", 0), 0u) << shown[0];
        // No copy is left beside the reader's files.
        for (int16_t kind : {kReaderSavedSearches, kReaderFullHistory, kReaderHistory}) {
            std::string target;
            ASSERT_TRUE(VqLinuxPathOf(appServices().readerFilePath(kind).text(), &target));
            EXPECT_FALSE(fs::exists(target + ".restore"));
            const fs::path beside(target);
            for (const std::string& name : vqtest::namesIn(beside.parent_path().string()))
                EXPECT_NE(name.rfind(beside.filename().string() + ".", 0), 0u) << name << " left beside";
        }
        fs::remove_all(copy);
    }
}

} // namespace
