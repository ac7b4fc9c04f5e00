// The saved searches: the registry of live search states, the file that holds them after
// their keys, and the "_files" folder that keeps their list files.
#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_support.h"
#include "app/saved_searches_support.h"
#include "app/state_text_support.h"
#include "base/errors/berror.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class SavedSearches : public ::testing::Test
{
protected:
    // The services are installed before the store is made, and TearDown undoes both in the
    // opposite order. The global pointer must be cleared there because app is a member and dies
    // with the fixture.
    void SetUp() override
    {
        setAppServices(&app);
        app.makeStore(folder(), "vqsearch.v13");
    }
    void TearDown() override
    {
        app.dropStore();
        setAppServices(nullptr);
    }
    APath folder() const { return APath(vqtest::windowsPath(dir.path()).c_str()); }
    std::string text() const { return vqtest::TempDir::read(dir.file("vqsearch.v13")); }

    lotest::LoHome lists;
    apptest::StoreApp app;
    vqtest::TempDir dir;
};

// The dots are dropped and "_files" is added, so "a.b.c" gives "abc_files". The folder exists as
// soon as the file object does, before anything is saved.
TEST_F(SavedSearches, FilesFolderIsTheNameWithoutDotsBesideTheFile)
{
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("vqsearchv13_files")));
    for (const auto& [name, folderName] : std::vector<std::pair<const char*, const char*>>{
             {"searches", "searches_files"}, {"a.b.c", "abc_files"}}) {
        AVQSavedSearchesFile other(folder(), name, 0);
        EXPECT_EQ(std::string(other.getFilesFolder().name().text()), folderName);
        EXPECT_TRUE(std::filesystem::is_directory(dir.file(folderName))) << folderName;
    }
}

TEST_F(SavedSearches, StatesAreWrittenByKeyAndReadBackUnderTheirKeys)
{
    // An empty registry still writes its count line.
    app.store->save();
    EXPECT_EQ(text(), "<!--nbSearchState-->0\n");

    // Constructing a state with a key is enough to register it: both are found below without a
    // call to registerSearch. The references taken next are the test's own.
    auto* five = new AVQLoSearchState(5);
    auto* three = new AVQLoSearchState(3);
    ARefCounted::addRef(five);
    ARefCounted::addRef(three);
    three->setQuery("trois");
    ALoBitSet members("2:70:6,60");
    five->setFullList(new ALoResult(members, 1));
    EXPECT_EQ(app.store->findSearch(5), five);
    EXPECT_EQ(app.store->findSearch(4), nullptr);
    EXPECT_EQ(app.store->count(), 2);
    app.store->save();
    const std::string first = text();
    // The states come out in ascending key order, although 5 was created before 3.
    EXPECT_EQ(first.find("<!--nbSearchState-->2\n<!--searchPtrkey-->3\n<!--AVQLoSearchState-->"), 0u);
    EXPECT_LT(first.find("<!--searchPtrkey-->3"), first.find("<!--searchPtrkey-->5"));
    const std::string filesFolder = vqtest::windowsPath(dir.file("vqsearchv13_files"));
    // The full list goes to its own file, whose name starts with "ft", and the text holds just the
    // full path to it.
    EXPECT_NE(first.find("<!--fLoFullPath-->" + filesFolder + "\\ft"), std::string::npos) << first;
    // Saved again, the list keeps its file.
    app.store->save();
    EXPECT_EQ(text(), first);

    // Holders drop them; the registry forgets them; the file brings them back.
    ARefCounted::release(five);
    ARefCounted::release(three);
    EXPECT_EQ(app.store->count(), 0);
    // A key that is not registered, such as 77, is ignored.
    app.store->unregisterSearch(77);
    app.store->load();
    EXPECT_EQ(app.store->fLoading, 0);
    ASSERT_EQ(app.store->count(), 2);
    AVQLoSearchState* back = app.store->findSearch(5);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->getFullList(), nullptr);
    // The members 6 and 60 come from the list file reopened through its path, since the state that
    // held the first list is gone.
    EXPECT_EQ(lotest::walk(*back->getFullList()), (std::vector<int32_t>{6, 60}));
    EXPECT_STREQ(app.store->findSearch(3)->fQuery.text(), "trois");
    EXPECT_EQ(back->fSaved, 1);
}

TEST_F(SavedSearches, AKeyWrittenTwiceKeepsItsFirstStateAndTheStoreReadsOnAndSaves)
{
    // Builds the smallest block that can be read: no form fields, a carried value of 0, the query,
    // an empty index query, no files and no lists.
    auto block = [](const char* query) {
        return std::string("<!--AVQLoSearchState-->\n0\n0\n<!--fQuery-->") + query +
               "\n<!--fIndexQuery-->\n<!--fNetSearch-->\n0\n<!--fLoFull-->0\n<!--fLoIdxVQ-->0\n";
    };
    // The count covers all three blocks, the repeated key included. The second block has to be
    // read to its end although its state is dropped, otherwise the third would start at the wrong
    // line.
    dir.write("vqsearch.v13", "<!--nbSearchState-->3\n<!--searchPtrkey-->9\n" + block("first") +
                                  "<!--searchPtrkey-->9\n" + block("second") + "<!--searchPtrkey-->12\n" +
                                  block("third"));
    app.store->load();
    EXPECT_EQ(app.store->fLoading, 0);
    ASSERT_EQ(app.store->count(), 2);
    ASSERT_NE(app.store->findSearch(9), nullptr);
    EXPECT_STREQ(app.store->findSearch(9)->fQuery.text(), "first");
    ASSERT_NE(app.store->findSearch(12), nullptr);
    EXPECT_STREQ(app.store->findSearch(12)->fQuery.text(), "third");
    // The store is saved again, and its file now names each key once.
    app.store->save();
    // The count is that of the states kept, 2, not the 3 the old file announced.
    const std::string saved = text();
    EXPECT_EQ(saved.find("<!--nbSearchState-->2\n"), 0u) << saved;
    EXPECT_EQ(saved.find("second"), std::string::npos);
    EXPECT_NE(saved.find("third"), std::string::npos);
    // A state registered twice during the run is the registry's own fault.
    AVQLoSearchState* first = app.store->findSearch(9);
    // The file reader tolerates a repeated key, but a direct registration under a key in use
    // raises an assertion, even for the very same state.
    EXPECT_THROW(app.store->registerSearch(9, first), AAssertError);
}

// The keys of the file are the keys an application state read afterwards names.
TEST_F(SavedSearches, ApplicationStatesReadLaterFindTheirSearchesByTheFilesKeys)
{
    auto block = [](const char* query) {
        return std::string("<!--AVQLoSearchState-->\n0\n0\n<!--fQuery-->") + query +
               "\n<!--fIndexQuery-->\n<!--fNetSearch-->\n0\n<!--fLoFull-->0\n<!--fLoIdxVQ-->0\n";
    };
    dir.write("vqsearch.v13", "<!--nbSearchState-->2\n<!--searchPtrkey-->100\n" + block("cent") +
                                  "<!--searchPtrkey-->200\n" + block("deux cents"));
    app.store->load();
    ASSERT_EQ(app.store->count(), 2);
    ASSERT_NE(app.store->findSearch(100), nullptr);
    EXPECT_STREQ(app.store->findSearch(100)->fQuery.text(), "cent");
    // Key 300 is not in the file and must give no state. Key 200 must give the second one, which
    // shows that the lookup goes by key and not by position.
    const struct
    {
        const char* key;
        const char* query; // null: no search state
    } cases[] = {{"300", nullptr}, {"200", "deux cents"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        apptest::StateText text;
        // The lines follow the order in which the state is read, and only the search key changes
        // between the cases. The other linked states are 0, so nothing else has to be registered.
        text.setLines({"<!--AppState-->", "<!--fScreenMode-->1", "<!--fPane-->2", "<!--fTemporaire-->0",
                       "<!--fNew-->1", "<!--fHisto-->0", "<!--fLink-->0", "<!--fDocNo-->-1",
                       "<!--fNbFrame-->0", "<!--fNumFrame-->0", "<!--fSalle-->2", "<!--fTitle-->",
                       "<!--fUserInfo-->0", "<!--fUserTxtInfo-->0",
                       std::string("<!--fSearchState-->") + c.key, "<!--fDocState-->0", "<!--fLeftState-->0",
                       "<!--fRightState-->0", "<!--Fin AppState-->"});
        // Starts with no linked state and a screen mode other than the 1 in the text, so what is
        // checked below comes from the read.
        AppState state(-1, -1, nullptr, nullptr, nullptr, nullptr, -1);
        auto in = text.open("rb");
        state.read(*in);
        EXPECT_EQ(state.getScreenMode(), 1);
        if (!c.query) {
            EXPECT_EQ(state.getSearchState(), nullptr);
            EXPECT_EQ(app.store->count(), 2) << "a key looked up is not added";
            continue;
        }
        ASSERT_NE(state.getSearchState(), nullptr);
        // The application state points at the registered object itself, not at a copy with the
        // same query.
        EXPECT_EQ(state.getSearchState(), app.store->findSearch(200));
        EXPECT_STREQ(state.getSearchState()->fQuery.text(), c.query);
    }
}

TEST_F(SavedSearches, TheStoreEndsTheStatesNobodyHoldsAndLeavesTheOthersToTheirHolders)
{
    // Nobody takes a reference to this state, so the registry holds the one pointer left to it.
    new AVQLoSearchState(1);
    auto* held = new AVQLoSearchState(2);
    ARefCounted::addRef(held);
    // TearDown drops the store once more, so dropping must also work when there is none.
    app.dropStore();
    // The state still held lives on and goes with its last holder.
    EXPECT_EQ(held->fKey, 2);
    // The store is already gone here, so the end of a state must not depend on finding itself in a
    // registry.
    ARefCounted::release(held);
}

} // namespace
