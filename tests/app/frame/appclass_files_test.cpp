// The history and full-history files: the main frame's chains written as counted state
// texts and read back into a new frame, and the searches they name found again through
// the saved searches read before them.
#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appclass_files.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1_history.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_support.h"
#include "app/saved_searches_support.h"
#include "app/state_text_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The file's lines without their LF.
Lines linesOf(const std::string& path)
{
    Lines out;
    std::string line;
    for (char c : vqtest::TempDir::read(path)) {
        if (c == '\n') {
            // The LF itself ends a line and isn't kept, so two LFs in a row give an empty entry.
            out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Text after the last LF still counts as a line, while a file that ends in LF adds no empty
    // one: "<!--nbState-->0\n" gives exactly one entry.
    if (!line.empty())
        out.push_back(line);
    return out;
}

// A frame that can be instantiated without a screen: showing the current state does nothing, so
// pushing and loading states only change the chains the tests look at.
class QuietFrame : public AFrameHistory
{
public:
    void showCurrentState() override {}
};

// An application with one frame and a store of searches, as the reader has after start-up.
class HistoryApp : public apptest::StoreApp
{
public:
    // Unlinking is passed on to the frame under test; with no frame set the call does nothing.
    void unlinkFullState(AppState* s) override
    {
        if (frame)
            frame->unlinkFullState(s);
    }
    void unlinkPartialState(AppState* s) override
    {
        if (frame)
            frame->unlinkPartialState(s);
    }

    // Not owned: the fixture's unique_ptr holds the frame, and useFrame points this at each new
    // one.
    AFrameHistory* frame = nullptr;
};

class HistoryFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The services are set before the first frame is made and cleared last in TearDown, so the
        // application can be reached for the whole life of a frame.
        setAppServices(&app);
        useFrame(std::make_unique<QuietFrame>());
    }
    void TearDown() override
    {
        // Taken down in the reverse of the set-up. The frame goes before the store, because its
        // states can hold searches, and before the services, because unlinking a state goes
        // through the application.
        setMainHistory(nullptr);
        frame.reset();
        app.dropStore();
        setAppServices(nullptr);
    }

    void useFrame(std::unique_ptr<QuietFrame> next)
    {
        // The assignment destroys the previous frame, so state pointers taken from it must not be
        // used after this call. The application and the main history are then moved to the new
        // frame, which is where the history files read from and load into.
        frame = std::move(next);
        // Both limits are well above the two or three states most tests push, so nothing is
        // trimmed unless a test lowers a limit itself.
        frame->setHistoryLimit(20);
        frame->setFullHistoryLimit(20);
        app.frame = frame.get();
        setMainHistory(frame.get());
    }
    // Called only by the test that needs searches. The file name is fixed, so a second call in the
    // same test opens what the first store saved.
    void makeStore() { app.makeStore(folder(), "vqsearch.v13"); }
    APath folder() const { return APath(vqtest::windowsPath(dir.path()).c_str()); }

    // A state of the screen mode, with a document state of the type.
    static AppState* stateOf(int16_t screenMode, int32_t docNo, int16_t docType)
    {
        // A negative type means no document state at all, as for the home screen, rather than a
        // document state with an odd type.
        ADocState* doc = docType >= 0 ? new ADocState(1) : nullptr;
        if (doc)
            doc->fDocType = docType;
        auto* state = new AppState(screenMode, 2, doc, new ALeftPaneState, nullptr, nullptr, docNo);
        state->setNew(1);
        return state;
    }

    // Follows the next links from the oldest state, so the result also proves the order of the
    // chain. A null start gives an empty vector, which is how an empty chain compares equal to {}.
    static std::vector<int32_t> docsOf(AppState* oldest)
    {
        std::vector<int32_t> docs;
        for (AppState* s = oldest; s; s = s->getNextState())
            docs.push_back(s->getDocNo());
        return docs;
    }

    // Members are destroyed in reverse order, so the home of the lists outlives the application,
    // the folder and the frame.
    lotest::LoHome lists;
    HistoryApp app;
    vqtest::TempDir dir;
    std::unique_ptr<QuietFrame> frame;
};

TEST_F(HistoryFiles, BothChainsAreWrittenAndReadBackIntoANewFrame)
{
    frame->pushState(stateOf(kScreenModeRech, 11, 0), 0, 1);
    frame->pushState(stateOf(kScreenModeSalle, 22, 8), 0, 1);
    frame->pushState(stateOf(kScreenModeAccueil, -1, -1), 0, 1);
    AVQHistoryFile history(folder(), "histo.v13", "ValidHistoQuit", 0);
    AVQFullHistoryFile full(folder(), "fullhisto.v13", "ValidFullHistoQuit", 0);
    // Nothing has been saved or loaded yet, so these answers come from the main frame's chain and
    // not from a file.
    EXPECT_EQ(history.countStates(), 3);
    EXPECT_TRUE(history.refersToDocument(22));
    // State 11 is in the chain and has a document number, yet it isn't reported: it differs from
    // state 22 in both screen mode and document type. The home state's -1 doesn't count as a
    // document either.
    EXPECT_FALSE(history.refersToDocument(11));
    EXPECT_FALSE(history.refersToDocument(-1));
    history.save();
    full.save();

    const Lines lines = linesOf(dir.file("histo.v13"));
    ASSERT_FALSE(lines.empty());
    // The count includes the home state. The history therefore writes all three states, and leaves
    // the home one out only when reading back.
    EXPECT_EQ(lines[0], "<!--nbState-->3");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<!--AppState-->"), 3);

    // Both files must be written before this, since they take their states from the main frame.
    // The new one starts empty, so whatever it holds later came from the files.
    useFrame(std::make_unique<QuietFrame>());
    AVQHistoryFile historyBack(folder(), "histo.v13", "ValidHistoQuit", 0);
    AVQFullHistoryFile fullBack(folder(), "fullhisto.v13", "ValidFullHistoQuit", 0);
    historyBack.load();
    fullBack.load();
    EXPECT_EQ(historyBack.fLoading, 0);
    // The home screen last in the history is not restored; the full history keeps it.
    EXPECT_EQ(docsOf(frame->getOldestState()), (std::vector<int32_t>{11, 22}));
    EXPECT_EQ(frame->getHistoryCount(), 2);
    EXPECT_EQ(docsOf(frame->getOldestFullState()), (std::vector<int32_t>{11, 22, -1}));
    EXPECT_EQ(frame->getFullHistoryCount(), 3);
    // With the home state left out, the newest restored state, document 22, becomes the current
    // one.
    EXPECT_EQ(frame->getAppState()->getScreenMode(), kScreenModeSalle);
    EXPECT_TRUE(historyBack.refersToDocument(22));
    EXPECT_TRUE(fullBack.refersToDocument(22));
}

TEST_F(HistoryFiles, EmptyAndDamagedCountsReadNoState)
{
    AVQHistoryFile history(folder(), "histo.v13", "ValidHistoQuit", 0);
    history.save();
    EXPECT_EQ(linesOf(dir.file("histo.v13")), (Lines{"<!--nbState-->0"}));
    // A plain zero, a count that wraps to zero and a text with no count line must all end alike:
    // no state added and the loading flag back at 0.
    for (const std::string text : {"<!--nbState-->0\n", "<!--nbState-->65536\n", "nothing\n"}) {
        SCOPED_TRACE(text);
        dir.write("histo.v13", text);
        history.load();
        EXPECT_EQ(frame->getHistoryCount(), 0);
        EXPECT_EQ(history.fLoading, 0);
    }
    // Without a frame nothing is written over the file.
    setMainHistory(nullptr);
    // A text that a save would not produce, so any write would show.
    dir.write("histo.v13", "kept\n");
    history.save();
    EXPECT_EQ(vqtest::TempDir::read(dir.file("histo.v13")), "kept\n");
}

// The count is 16 bits wide, unsigned: 65536 reads as 0 even with states after it, and -1
// as 65535, which the states the file holds end first.
TEST_F(HistoryFiles, TheCountIsReadAsSixteenBitsUnsigned)
{
    frame->pushState(stateOf(kScreenModeRech, 11, 0), 0, 1);
    frame->pushState(stateOf(kScreenModeSalle, 22, 8), 0, 1);
    AVQFullHistoryFile full(folder(), "fullhisto.v13", "ValidFullHistoQuit", 0);
    full.save();
    std::string text = vqtest::TempDir::read(dir.file("fullhisto.v13"));
    // The count has to be the whole first line, because the next step cuts at the first LF and
    // puts another count in front of the untouched states.
    ASSERT_EQ(text.rfind("<!--nbState-->2\n", 0), 0u);
    const std::string states = text.substr(text.find('\n') + 1);
    const struct
    {
        const char* count;
        // 65537 is 65536 + 1 and reads as 1, so it gives the same single state as "1". That state
        // is 11 because the file holds the oldest first.
        std::vector<int32_t> docs;
    } cases[] = {{"65536", {}}, {"65537", {11}}, {"-1", {11, 22}}, {"1", {11}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // A fresh frame for each case, or the states of the case before would be counted too.
        useFrame(std::make_unique<QuietFrame>());
        dir.write("fullhisto.v13", std::string("<!--nbState-->") + c.count + "\n" + states);
        AVQFullHistoryFile back(folder(), "fullhisto.v13", "ValidFullHistoQuit", 0);
        back.load();
        EXPECT_EQ(docsOf(frame->getOldestFullState()), c.docs);
    }
}

TEST_F(HistoryFiles, TheListFilesOfEarlierSavesGoOnceTheFileIsReplaced)
{
    AppState* state = stateOf(kScreenModeRech, 5, 0);
    ALoBitSet members("2:90:4,80");
    state->getLeftState()->setLoFilter(0, &members);
    frame->pushState(state, 0, 0);
    AVQHistoryFile history(folder(), "histo.v13", "ValidHistoQuit", 0);
    auto listPath = [&] {
        for (const std::string& line : linesOf(dir.file("histo.v13")))
            if (line.find("\\flt") != std::string::npos)
                return line;
        return std::string();
    };
    // The state doesn't change between the two saves, yet each writes its list under a new name.
    // The first name must be taken before the second save replaces the file that holds it.
    history.save();
    const std::string first = listPath();
    history.save();
    const std::string second = listPath();
    ASSERT_FALSE(first.empty());
    // Were the names equal, the two checks below would contradict each other.
    ASSERT_NE(first, second);
    EXPECT_FALSE(lotest::fileExists(APath(first.c_str())));
    EXPECT_TRUE(lotest::fileExists(APath(second.c_str())));

    useFrame(std::make_unique<QuietFrame>());
    AVQHistoryFile back(folder(), "histo.v13", "ValidHistoQuit", 0);
    back.load();
    ASSERT_NE(frame->getAppState(), nullptr);
    ALo* filter = frame->getAppState()->getLeftState()->getLoFilter(0);
    ASSERT_NE(filter, nullptr);
    // The members 4 and 80 can only come from the second list file, since this frame was filled by
    // load alone.
    EXPECT_EQ(lotest::walk(*filter), (std::vector<int32_t>{4, 80}));
}

TEST_F(HistoryFiles, ATrimmedStatesListFilesGoOnceBothFilesNoLongerNameThem)
{
    // Only the history's limit is lowered, to need few pushes; the full history keeps its limit of
    // 20.
    frame->setHistoryLimit(AFrameHistory::kMinHistoryLimit);
    AppState* oldest = stateOf(kScreenModeRech, 5, 0);
    ALoBitSet members("2:90:4,80");
    oldest->getLeftState()->setLoFilter(0, &members);
    frame->pushState(oldest, 0, 0);
    AVQHistoryFile history(folder(), "histo.v13", "ValidHistoQuit", 0);
    AVQFullHistoryFile full(folder(), "fullhisto.v13", "ValidFullHistoQuit", 0);
    // The list file the history file names last.
    auto listFileNamed = [&] {
        std::string named;
        for (const std::string& line : linesOf(dir.file("histo.v13")))
            if (line.find("\\flt") != std::string::npos)
                named = line;
        return named;
    };
    history.save();
    full.save();
    const std::string listFile = listFileNamed();
    ASSERT_FALSE(listFile.empty());
    const APath saved(listFile.c_str());

    // The limit keeps limit - 1 states: the state with the list is trimmed by the last push.
    const size_t retiredBefore = retiredListFileCount();
    // The minimum is 5, as the count of 4 below shows: documents 101 to 104 are pushed, the fourth
    // push makes five states with document 5, and that oldest one is dropped.
    for (int16_t i = 1; i < AFrameHistory::kMinHistoryLimit; ++i)
        frame->pushState(stateOf(kScreenModeSalle, 100 + i, 8), 0, 0);
    ASSERT_EQ(frame->getHistoryCount(), AFrameHistory::kMinHistoryLimit - 1);
    EXPECT_EQ(frame->getOldestState()->getDocNo(), 101);
    // Trimming only puts the list file on a waiting list. The count is compared with its earlier
    // value, so entries left by other tests don't matter.
    EXPECT_EQ(retiredListFileCount(), retiredBefore + 1);
    // The history file on disk still names it, and so may the full history until it is
    // written again.
    EXPECT_TRUE(lotest::fileExists(saved));
    // Saving one of the two files isn't enough; the list file goes, and leaves the waiting list,
    // with the second save.
    history.save();
    EXPECT_TRUE(lotest::fileExists(saved));
    full.save();
    EXPECT_FALSE(lotest::fileExists(saved));
    EXPECT_EQ(retiredListFileCount(), retiredBefore);
    EXPECT_EQ(linesOf(dir.file("histo.v13"))[0], "<!--nbState-->4");

    // States that go without a write after them (the frame closing at the end of the run)
    // leave the files the last write named.
    AppState* kept = stateOf(kScreenModeRech, 6, 0);
    kept->getLeftState()->setLoFilter(0, &members);
    frame->pushState(kept, 0, 0);
    history.save();
    const std::string keptFile = listFileNamed();
    ASSERT_FALSE(keptFile.empty());
    // Destroying the frame must not delete this list file, because the history file on disk still
    // names it and the next run would read it.
    frame.reset();
    setMainHistory(nullptr);
    EXPECT_TRUE(lotest::fileExists(APath(keptFile.c_str())));
}

TEST_F(HistoryFiles, StatesFindTheirSearchesInTheStoreReadBeforeThem)
{
    // No line here adds the search to the store by hand, so the store has to exist before the
    // search is made and handed over with its state.
    makeStore();
    AVQLoSearchState* search = new AVQLoSearchState(200);
    search->setQuery("chat");
    ALoBitSet members("3:50:1,2,49");
    search->setFullList(new ALoResult(members, 1));
    AppState* state = stateOf(kScreenModeRech, -1, -1);
    state->setSearchState(search);
    frame->pushState(state, 0, 1);
    AVQHistoryFile history(folder(), "histo.v13", "ValidHistoQuit", 0);
    // Both files are needed: the store's for the search itself, the history's for the state that
    // names it.
    app.store->save();
    history.save();

    // A new run: the store first, then the history.
    useFrame(std::make_unique<QuietFrame>());
    makeStore();
    // Reading the history first would leave the state looking for search 200 in an empty store.
    app.store->load();
    AVQHistoryFile back(folder(), "histo.v13", "ValidHistoQuit", 0);
    back.load();
    ASSERT_NE(frame->getAppState(), nullptr);
    AVQLoSearchState* found = frame->getAppState()->getSearchState();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->fKey, 200);
    EXPECT_STREQ(found->fQuery.text(), "chat");
    ASSERT_NE(found->getFullList(), nullptr);
    EXPECT_EQ(lotest::walk(*found->getFullList()), (std::vector<int32_t>{1, 2, 49}));
}

} // namespace
