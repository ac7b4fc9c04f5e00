// The saved search state: its block written and read back, the search-form table, and
// the files named by a state text accepted only when they are this program's own.
#include "app/application/online/app_search_online.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appservices.h"
#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "app/lists/lo_support.h"
#include "app/state_text_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::StateText;
using Lines = std::vector<std::string>;

// An application whose temporary folder is a scratch folder, with a registry.
class TempApp : public AAppServices
{
public:
    APath getTempFolder() override { return APath(vqtest::windowsPath(temp.path()).c_str()); }
    // Keeps a plain pointer without a reference. A state must therefore take itself out when it
    // ends, or the map would point at freed memory.
    void registerSearch(AVQLoSearchState* s) override { searches[s->fKey] = s; }
    void unregisterSearch(AVQLoSearchState* s) override { searches.erase(s->fKey); }
    // An unknown key gives null and leaves the map as it was, which operator[] would not.
    AVQLoSearchState* findSearch(int32_t key) override
    {
        auto it = searches.find(key);
        return it == searches.end() ? nullptr : it->second;
    }

    vqtest::TempDir temp;
    std::map<int32_t, AVQLoSearchState*> searches;
};

class SearchStates : public ::testing::Test
{
protected:
    void SetUp() override { setAppServices(&app); }
    void TearDown() override { setAppServices(nullptr); }

    APath winPath(const std::string& linuxPath) const
    {
        return APath(vqtest::windowsPath(linuxPath).c_str());
    }

    // The text is closed before a test looks at its lines, so that everything written has reached
    // it.
    void writeState(AVQLoSearchState& state, const APath& folder)
    {
        auto out = text.open("w+");
        state.write(*out, folder, 1);
        out->close();
    }

    // A new state read from the text; the test releases it.
    AVQLoSearchState* readState(int16_t copyFlag, const APath& folder)
    {
        // The block itself holds no key, so the state keeps the 1000 given here. It starts without
        // a reference: a caller ends it by taking one and releasing it.
        AVQLoSearchState* state = new AVQLoSearchState(1000);
        auto in = text.open("rb");
        state->read(*in, copyFlag, folder);
        in->close();
        return state;
    }

    lotest::LoHome lists;
    TempApp app;
    vqtest::TempDir saved;
    StateText text;
};

// A list file of the kind the block opens for it, written by the lists themselves.
void writeListFile(const std::string& linuxPath, uint16_t kind)
{
    // Every list file holds the members 2, 5 and 17, which the tests look for after reopening one.
    ALoArray members("3:20:2,5,17");
    std::unique_ptr<ALo> list;
    // The class decides the kind stored in the file: a full list is reopened as kLoResult and an
    // index list as kLoFile.
    if (kind == kLoResult)
        list = std::make_unique<ALoResult>(members, 1);
    else
        list = std::make_unique<ALoFile>(members, 1);
    list->writeTo(APath(vqtest::windowsPath(linuxPath).c_str()), 1);
}

std::vector<std::string> filesOf(const vqtest::TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted to let two listings be
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SearchStates, KeysAreFreshPositiveAndRegistered)
{
    AVQLoSearchState a;
    // Takes the very key a plain counter would hand out next, so c shows that a fresh key skips
    // those in use.
    AVQLoSearchState b(a.fKey + 1);
    AVQLoSearchState c;
    EXPECT_GT(a.fKey, 0);
    EXPECT_NE(c.fKey, a.fKey);
    EXPECT_NE(c.fKey, b.fKey);
    // The constructor registers the state, whether its key was given or drawn.
    EXPECT_EQ(app.searches.size(), 3u);
}

TEST_F(SearchStates, TheBlockReadsBackFieldByField)
{
    app.temp.write("extra1.htm", "one");
    {
        // The inner scope ends the state before the checks, because its end is what removes its
        // files from the temporary folder.
        AVQLoSearchState state;
        state.set(3, "mot simple");
        // Set after field 3 but written before it: entries are sorted by key, and a negative field
        // number gives a negative key.
        state.set(-2, "négatif");
        state.set(11, "");
        state.fCarried = 7;
        state.setQuery("chat ET chien");
        state.fIndexQuery = "chat*";
        state.fFileList.add("extra1.htm", -1);
        writeState(state, winPath(saved.path()));
        EXPECT_EQ(state.fSaved, 1);
    }
    // After the count 3 come the pairs of key and text, each key being the field number times
    // 65536: -2 gives -131072, 3 gives 196608 and 11 gives 720896. The empty field 11 keeps its
    // entry. The carried 7 follows, and under fNetSearch stand the number of files, then the key
    // and name of each.
    EXPECT_EQ(text.lines(),
              (Lines{"<!--AVQLoSearchState-->", "3", "-131072", "négatif", "196608", "mot simple", "720896",
                     "", "7", "<!--fQuery-->chat ET chien", "<!--fIndexQuery-->chat*", "<!--fNetSearch-->",
                     "1", "0", "extra1.htm", "<!--fLoFull-->0", "<!--fLoIdxVQ-->0"}));
    // The search's own files went with it, after a copy into the saved folder.
    EXPECT_FALSE(access(app.temp.file("extra1.htm").c_str(), F_OK) == 0);
    EXPECT_EQ(vqtest::TempDir::read(saved.file("extra1.htm")), "one");

    // With a copy flag of 0 the state counts as saved at once. Its files are copied back into the
    // temporary folder, where the running program uses them.
    AVQLoSearchState* back = readState(0, winPath(saved.path()));
    EXPECT_STREQ(back->get(3).text(), "mot simple");
    EXPECT_STREQ(back->get(-2).text(), "négatif");
    EXPECT_STREQ(back->get(11).text(), "");
    // Field 4 was never set, and it reads the same as field 11, which was set to an empty text.
    EXPECT_STREQ(back->get(4).text(), "");
    EXPECT_EQ(back->fCarried, 7);
    EXPECT_STREQ(back->fQuery.text(), "chat ET chien");
    EXPECT_STREQ(back->fIndexQuery.text(), "chat*");
    EXPECT_STREQ(back->fFileList.get(0).text(), "extra1.htm");
    EXPECT_EQ(back->fSaved, 1);
    EXPECT_TRUE(back->fLoFullPath.isEmpty());
    EXPECT_EQ(vqtest::TempDir::read(app.temp.file("extra1.htm")), "one");
    // The release brings the count back to zero, which ends the state, removes its temporary file
    // and takes it out of the registry.
    ARefCounted::addRef(back);
    ARefCounted::release(back);
    EXPECT_FALSE(access(app.temp.file("extra1.htm").c_str(), F_OK) == 0);
    EXPECT_TRUE(app.searches.empty());
}

// A path is kept when its file lies directly in the temporary folder or in the folder given to the
// read, and its name starts with "ft" for the full list or "vq" for the index. A refused path
// leaves both the path and the list empty, and the read goes on.
TEST_F(SearchStates, ListFilesAreAcceptedOnlyWhenTheyAreThisProgramsOwn)
{
    writeListFile(app.temp.file("ft123.tmp"), kLoResult);
    writeListFile(app.temp.file("vq77.tmp"), kLoFile);
    writeListFile(app.temp.file("other.tmp"), kLoResult);
    writeListFile(saved.file("ft9.tmp"), kLoResult);
    vqtest::TempDir elsewhere;
    writeListFile(elsewhere.file("ft1.tmp"), kLoResult);
    // The link has a proper name in a proper folder, but its target lies elsewhere. Comparing the
    // text of the path alone would accept it.
    ASSERT_EQ(symlink(elsewhere.file("ft1.tmp").c_str(), app.temp.file("ftlink.tmp").c_str()), 0);
    // The folder has to exist so that the path climbing through it can be followed by the file
    // system.
    mkdir(app.temp.file("sub").c_str(), 0700);

    const std::string temp = vqtest::windowsPath(app.temp.path());
    struct Case
    {
        const char* name;
        std::string full;
        std::string index;
        bool fullKept;
        bool indexKept;
    };
    // "VQ77.tmp" names the file vq77.tmp, so neither the prefix nor the lookup depends on case. In
    // the wrong prefix case the index names ft123.tmp, a good file that is refused because its
    // prefix belongs to the full list.
    const Case cases[] = {
        {"both in the temporary folder", temp + "\\ft123.tmp", temp + "\\VQ77.tmp", true, true},
        {"in the caller's folder", vqtest::windowsPath(saved.file("ft9.tmp")), "", true, false},
        {"another folder", vqtest::windowsPath(elsewhere.file("ft1.tmp")), "", false, false},
        {"wrong prefix", temp + "\\other.tmp", temp + "\\ft123.tmp", false, false},
        {"climbing out", temp + "\\..\\ft123.tmp", temp + "\\sub\\..\\..\\ft1.tmp", false, false},
        {"through a link", temp + "\\ftlink.tmp", "", false, false},
        {"a relative name", "ft123.tmp", "", false, false},
        {"longer than a path may be", temp + "\\ft" + std::string(300, 'x') + ".tmp", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines{"<!--AVQLoSearchState-->", "0", "0", "<!--fQuery-->q", "<!--fIndexQuery-->",
                    "<!--fNetSearch-->",       "0"};
        // A 1 here announces a path line, while a 0 is followed directly by the next marker. The
        // two must agree or the lines after them are misread.
        lines.push_back("<!--fLoFull-->1");
        lines.push_back("<!--fLoFullPath-->" + c.full);
        if (!c.index.empty()) {
            lines.push_back("<!--fLoIdxVQ-->1");
            lines.push_back("<!--fLoIdxVQPath-->" + c.index);
        } else {
            lines.push_back("<!--fLoIdxVQ-->0");
        }
        text.setLines(lines);
        AVQLoSearchState* state = readState(0, winPath(saved.path()));
        EXPECT_EQ(!state->fLoFullPath.isEmpty(), c.fullKept);
        EXPECT_EQ(!state->fLoIdxVQPath.isEmpty(), c.indexKept);
        EXPECT_EQ(state->getFullList() != nullptr, c.fullKept);
        EXPECT_EQ(state->getIndexList() != nullptr, c.indexKept);
        if (c.fullKept) {
            EXPECT_STREQ(state->fLoFullPath.text(), c.full.c_str());
            EXPECT_EQ(state->getFullList()->fKind, kLoResult);
            // The members prove that the file was really opened, not just that its path was
            // accepted.
            EXPECT_EQ(lotest::walk(*state->getFullList()), (std::vector<int32_t>{2, 5, 17}));
        }
        if (c.indexKept) {
            EXPECT_EQ(state->getIndexList()->fKind, kLoFile);
            EXPECT_EQ(lotest::walk(*state->getIndexList()), (std::vector<int32_t>{2, 5, 17}));
        }
        ARefCounted::addRef(state);
        ARefCounted::release(state);
    }
}

// A copy flag of 1 makes the state independent of the file it was read from: the list is copied
// under a new "ft" name into the folder given to the read, and the state then counts as unsaved.
TEST_F(SearchStates, ListFilesAreCopiedOnRequestAndWrittenBack)
{
    writeListFile(app.temp.file("ft5.tmp"), kLoResult);
    const std::string temp = vqtest::windowsPath(app.temp.path());
    text.setLines({"<!--AVQLoSearchState-->", "0", "0", "<!--fQuery-->", "<!--fIndexQuery-->",
                   "<!--fNetSearch-->", "0", "<!--fLoFull-->1", "<!--fLoFullPath-->" + temp + "\\ft5.tmp",
                   "<!--fLoIdxVQ-->0"});
    AVQLoSearchState* state = readState(1, winPath(saved.path()));
    ARefCounted::addRef(state);
    EXPECT_EQ(state->fSaved, 0);
    const std::string copy = state->fLoFullPath.text();
    EXPECT_NE(copy, temp + "\\ft5.tmp");
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix.
    EXPECT_EQ(copy.rfind(vqtest::windowsPath(saved.path()) + "\\ft", 0), 0u) << copy;

    // Written again, the state names the same file and makes none.
    writeState(*state, winPath(saved.path()));
    const Lines lines = text.lines();
    ASSERT_GE(lines.size(), 2u);
    // The block ends with the full list's flag, its path and the index flag, so the lines are
    // counted from the end, whatever comes before.
    EXPECT_EQ(lines[lines.size() - 3], "<!--fLoFull-->1");
    EXPECT_EQ(lines[lines.size() - 2], "<!--fLoFullPath-->" + copy);
    ARefCounted::release(state);
}

TEST_F(SearchStates, ListsAreWrittenOnceIntoTheFolderAndReopenedWithTheirKinds)
{
    lotest::EnginePackage engine(1000);
    // Each pair is a document and its weight, so the third document, 640, has the weight 77 that
    // is looked for after reopening.
    lotest::EngineResult hits({{3, 40}, {12, 9}, {640, 77}}, 1000);
    AVQLoSearchState* state = new AVQLoSearchState;
    ARefCounted::addRef(state);
    state->setFullList(new ALoResult(hits, 1));
    ALoArray index("2:30:4,29");
    index.fQuery = "chat*";
    state->setIndexList(new ALoFile(index, 1));
    const APath folder = winPath(saved.path());
    writeState(*state, folder);

    const Lines lines = text.lines();
    ASSERT_GE(lines.size(), 4u);
    // With both lists present the block ends in flag, path, flag, path: the full list's path is
    // third from the end and the index list's is last.
    const std::string fullLine = lines[lines.size() - 3], indexLine = lines[lines.size() - 1];
    EXPECT_EQ(lines[lines.size() - 4], "<!--fLoFull-->1");
    EXPECT_EQ(lines[lines.size() - 2], "<!--fLoIdxVQ-->1");
    const std::string prefix = vqtest::windowsPath(saved.path()) + "\\";
    EXPECT_EQ(fullLine.rfind("<!--fLoFullPath-->" + prefix + "ft", 0), 0u) << fullLine;
    EXPECT_EQ(indexLine.rfind("<!--fLoIdxVQPath-->" + prefix + "vq", 0), 0u) << indexLine;
    const std::vector<std::string> files = filesOf(saved);
    EXPECT_EQ(files.size(), 2u);

    // Written again, nothing new is made; a new list held gets a new file.
    writeState(*state, folder);
    EXPECT_EQ(text.lines()[lines.size() - 3], fullLine);
    EXPECT_EQ(filesOf(saved), files);
    // Replacing the list must also forget the path of the old one, or the next write would name a
    // file with the wrong members.
    ALoArray other("1:9:9");
    state->setIndexList(new ALoFile(other, 1));
    writeState(*state, folder);
    EXPECT_EQ(text.lines()[lines.size() - 3], fullLine);
    EXPECT_NE(text.lines()[lines.size() - 1], indexLine);
    // The old index file is left in the folder, which makes three files: one for the full list and
    // two for the index.
    EXPECT_EQ(filesOf(saved).size(), 3u);
    ARefCounted::release(state);

    // Reuses the two path lines as they were written, with empty queries, so what is checked below
    // about the lists can come from their files alone.
    text.setLines({"<!--AVQLoSearchState-->", "0", "0", "<!--fQuery-->", "<!--fIndexQuery-->",
                   "<!--fNetSearch-->", "0", "<!--fLoFull-->1", fullLine, "<!--fLoIdxVQ-->1", indexLine});
    AVQLoSearchState* back = readState(0, folder);
    ARefCounted::addRef(back);
    ASSERT_NE(back->getFullList(), nullptr);
    ASSERT_NE(back->getIndexList(), nullptr);
    ALo& full = *back->getFullList();
    EXPECT_EQ(full.fKind, kLoResult);
    EXPECT_EQ(lotest::walk(full), (std::vector<int32_t>{3, 12, 640}));
    // The weight is asked by position in the list and not by document: position 2 is document 640.
    EXPECT_EQ(full.weightAt(2), 77);
    EXPECT_EQ(full.weightScale(), 7);
    EXPECT_EQ(back->getIndexList()->fKind, kLoFile);
    EXPECT_EQ(lotest::walk(*back->getIndexList()), (std::vector<int32_t>{4, 29}));
    // The list files keep the query's words, not its text.
    EXPECT_STREQ(back->getQueriesText().text(), "autre\nmot");
    ARefCounted::release(back);
}

// The query is that of the full list as soon as there is one, and the index list is asked only in
// its absence. The words of both are joined, one to a line.
TEST_F(SearchStates, TheQueryAndTheQueriesTextComeFromTheLists)
{
    struct Side
    {
        bool present;
        const char* query;
        std::vector<const char*> words;
    };
    struct Case
    {
        const char* name;
        Side full, index;
        const char* query;
        const char* text;
    };
    // The words "c" and "a" come out as "a", "c": each list sorts its own. The index list's "b"
    // still follows them, so the two lists are not merged into one order.
    const Case cases[] = {
        {"no list", {false, "", {}}, {false, "", {}}, "", ""},
        {"the full list's query even when empty", {true, "", {}}, {true, "idx", {"b"}}, "", "b"},
        {"both lists' words, full first", {true, "q", {"c", "a"}}, {true, "i", {"b"}}, "q", "a\nc\nb"},
        {"only an index list", {false, "", {}}, {true, "idx", {"x", "y"}}, "idx", "x\ny"},
        {"two lists without words", {true, "q", {}}, {true, "i", {}}, "q", ""},
    };
    // The state takes over the list it is given, so nothing here deletes it. Null stands for an
    // absent list and is accepted by both setters.
    auto listOf = [](const Side& side) -> ALo* {
        if (!side.present)
            return nullptr;
        ALo* list = new ALoArray("1:5:5");
        list->fQuery = side.query;
        for (const char* word : side.words)
            list->fWords.addKey(word);
        return list;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AVQLoSearchState* state = new AVQLoSearchState;
        ARefCounted::addRef(state);
        state->setFullList(listOf(c.full));
        state->setIndexList(listOf(c.index));
        EXPECT_STREQ(state->getQuery().text(), c.query);
        EXPECT_STREQ(state->getQueriesText().text(), c.text);
        ARefCounted::release(state);
    }
}

TEST_F(SearchStates, FileListsHoldPlainNamesOnly)
{
    app.temp.write("keep.htm", "k");
    vqtest::TempDir outside;
    outside.write("victim.txt", "v");
    // Dropping the first three characters removes the drive and its backslash, so that the rest
    // can follow "..\\" as a relative path.
    const std::string up = "..\\" + vqtest::windowsPath(outside.path()).substr(3) + "\\victim.txt";
    // A count of 4, then a key and a name for each file. The full path, the climbing path and ".."
    // are dropped, but their lines are still read.
    text.setLines(
        {"4", "0", "keep.htm", "1", vqtest::windowsPath(outside.file("victim.txt")), "2", up, "3", ".."});
    AVQFileList list;
    {
        auto in = text.open("rb");
        list.read(*in);
    }
    EXPECT_EQ(list.count(), 1);
    EXPECT_STREQ(list.get(0).text(), "keep.htm");
    // Deletes each listed name inside the folder given. Had a path been kept in the list, the file
    // outside would go too.
    list.deleteFiles(app.getTempFolder());
    EXPECT_FALSE(access(app.temp.file("keep.htm").c_str(), F_OK) == 0);
    EXPECT_EQ(vqtest::TempDir::read(outside.file("victim.txt")), "v");

    EXPECT_TRUE(isPlainFileName("a.b"));
    EXPECT_TRUE(isPlainFileName(std::string(255, 'n').c_str())) << "the longest name a file system holds";
    // Refused are an empty name, the two dot names, either kind of slash, a drive colon, and a
    // name one character over the limit of 255.
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "a\\b", "a/b", "C:x", "\\x", std::string(256, 'n')})
        EXPECT_FALSE(isPlainFileName(bad.c_str())) << bad.size() << " " << bad.substr(0, 8);
}

// The online result file of a search travels with it: named in its file list beside other
// files, saved into the folder with the state, back in the temporary folder when the state
// is read again, and gone with the last state that held it.
TEST_F(SearchStates, TheOnlineResultFileTravelsWithItsSearch)
{
    AVQLoSearchState* state = new AVQLoSearchState(1200);
    ARefCounted::addRef(state);
    // A search whose file list is empty has no online result, and the answer is an empty name.
    EXPECT_STREQ(netResultsName(*state).text(), "");
    app.temp.write("notes.htm", "n");
    app.temp.write("enligne1200.net", "1:En ligne:1\nTitre\t7\t1\t\n");
    state->fFileList.add("notes.htm", -1);
    state->fFileList.add("enligne1200.net", -1);
    // The name has no dot, so it must not pass for a ".net" file. It also names no file on disk,
    // which the write below has to bear.
    state->fFileList.add("net", -1);
    // The answer is the name without its extension, and the other files of the list are passed
    // over.
    EXPECT_STREQ(netResultsName(*state).text(), "enligne1200");

    writeState(*state, winPath(saved.path()));
    EXPECT_EQ(vqtest::TempDir::read(saved.file("enligne1200.net")), "1:En ligne:1\nTitre\t7\t1\t\n");
    ARefCounted::release(state);
    EXPECT_NE(access(app.temp.file("enligne1200.net").c_str(), F_OK), 0) << "the state took its file along";

    AVQLoSearchState* again = readState(1, winPath(saved.path()));
    ARefCounted::addRef(again);
    // This state has the key 1000, yet the name still says 1200: it comes from the file list and
    // not from the state's key.
    EXPECT_STREQ(netResultsName(*again).text(), "enligne1200");
    EXPECT_EQ(vqtest::TempDir::read(app.temp.file("enligne1200.net")), "1:En ligne:1\nTitre\t7\t1\t\n");
    ARefCounted::release(again);
    EXPECT_NE(access(app.temp.file("enligne1200.net").c_str(), F_OK), 0);
}

// The key is the field number times 65536, so 3 gives 196608 and -1 gives -65536. Setting a field
// again replaces its text.
TEST(LongStringTable, FieldsAreKeyedByTheirNumberInTheUpperHalf)
{
    ALongStringTable* table = new ALongStringTable;
    ARefCounted::addRef(table);
    table->set(3, "a");
    table->set(3, "b");
    EXPECT_EQ(ALongStringTable::keyOf(3), 196608);
    EXPECT_EQ(ALongStringTable::keyOf(-1), -65536);
    EXPECT_STREQ(table->get(3).text(), "b");
    EXPECT_STREQ(table->get(5).text(), "");
    // Field 3 was set twice and field 5 merely asked for, so one entry remains: a lookup adds
    // nothing.
    EXPECT_EQ(table->fEntries.count(), 1);

    StateText file;
    // Two entries follow the count, for fields 3 and 5 (327680 is 5 times 65536), and the last
    // line is the carried value. Reading into a table that already holds field 3 replaces its
    // text.
    file.setLines({"2", "196608", "replaced", "327680", "five", "4"});
    auto in = file.open("rb");
    table->readFrom(*in);
    EXPECT_STREQ(table->get(3).text(), "replaced");
    EXPECT_STREQ(table->get(5).text(), "five");
    EXPECT_EQ(table->fCarried, 4);

    StateText damaged;
    // A negative count reads no entry, so the "x" that follows does not reach field 3 and the
    // table keeps what it had.
    damaged.setLines({"-1", "196608", "x"});
    auto d = damaged.open("rb");
    table->readFrom(*d);
    EXPECT_STREQ(table->get(3).text(), "replaced");
    ARefCounted::release(table);
}

} // namespace
