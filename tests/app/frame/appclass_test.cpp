// Application states and pane states: built, cloned, chained, deleted, and written to
// and read back from their saved-state text.
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/frame/statefields.h"
#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_support.h"
#include "app/state_text_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::StateText;
using Lines = std::vector<std::string>;

// An application that keeps a registry of search states and records what the states ask
// of it.
class RecordingApp : public AAppServices
{
public:
    // Keyed by fKey with plain pointers, so the registry owns nothing. A second state registered
    // under a key already in use would replace the first entry.
    void registerSearch(AVQLoSearchState* s) override { searches[s->fKey] = s; }
    void unregisterSearch(AVQLoSearchState* s) override { searches.erase(s->fKey); }
    // Looks up with find() rather than operator[], so asking for an unknown key returns null and
    // leaves no empty entry behind. The tests that expect the registry to be empty at the end rely
    // on that.
    AVQLoSearchState* findSearch(int32_t key) override
    {
        auto it = searches.find(key);
        return it == searches.end() ? nullptr : it->second;
    }
    // Keeps the label alone. The state may be in the middle of its deletion, so its pointer is not
    // stored.
    void traceState(const AppState*, const char* label) override { traced.push_back(label); }
    void unlinkFullState(AppState*) override { ++fullUnlinks; }
    void unlinkPartialState(AppState*) override { ++partialUnlinks; }
    void showDockPane(int16_t id) override { shown.push_back(id); }

    std::map<int32_t, AVQLoSearchState*> searches;
    std::vector<std::string> traced;
    std::vector<int16_t> shown;
    int fullUnlinks = 0;
    int partialUnlinks = 0;
};

class AppStates : public ::testing::Test
{
protected:
    // The services are set before a test body builds its first state. States local to the body are
    // gone before TearDown runs, so their unregister, trace and unlink calls still reach app.
    void SetUp() override { setAppServices(&app); }
    void TearDown() override { setAppServices(nullptr); }

    // Starts from -1 and null pointers, so a 0 or a pane state found after read() was put there by
    // the reading, not left over from construction.
    static std::unique_ptr<AppState> blank()
    {
        return std::make_unique<AppState>(-1, -1, nullptr, nullptr, nullptr, nullptr, -1);
    }

    // The state written and read back into a blank state.
    std::unique_ptr<AppState> roundTrip(AppState& state, StateText& file)
    {
        {
            // The inner block closes the written file before it is opened again for reading, so
            // the reader sees the whole text.
            auto out = file.open("w+");
            state.write(*out);
            out->close();
        }
        auto back = blank();
        auto in = file.open("rb");
        back->read(*in);
        in->close();
        return back;
    }

    RecordingApp app;
};

// Lists the key and value pairs in the map's own walking order, so comparing two lists also
// compares order. The walk ends when the Pix becomes null. The contents are integers carried in
// pointers, hence the cast back to intptr_t.
std::vector<std::pair<int32_t, intptr_t>> entriesOf(const ALongMap& map)
{
    std::vector<std::pair<int32_t, intptr_t>> out;
    for (Pix p = map.first(); p; map.next(p))
        out.emplace_back(map.key(p), reinterpret_cast<intptr_t>(map.contents(p)));
    return out;
}

// Here the loop runs over positions from 0 to count() - 1, and indexOfNth turns each position into
// its key. An entry with an empty text is still listed, so losing one in the file shows up as a
// difference.
std::vector<std::pair<int32_t, std::string>> entriesOf(const AStringMap& map)
{
    std::vector<std::pair<int32_t, std::string>> out;
    for (int32_t i = 0; i < map.count(); ++i)
        out.emplace_back(map.indexOfNth(i), map.getNth(i).text());
    return out;
}

void expectSameMaps(const ALongMap& numbers, const ALongMap& numbersBack, const AStringMap& texts,
                    const AStringMap& textsBack)
{
    EXPECT_EQ(entriesOf(numbers), entriesOf(numbersBack));
    EXPECT_EQ(entriesOf(texts), entriesOf(textsBack));
}

// Leaves out fLoFilter: reading back builds new list objects, so the PaneFilters tests compare
// those lists by walking their members.
void expectSamePaneState(const APaneState& a, const APaneState& b)
{
    EXPECT_EQ(a.fPane, b.fPane);
    EXPECT_EQ(a.fMode, b.fMode);
    EXPECT_EQ(a.fSalleType, b.fSalleType);
    EXPECT_EQ(a.fSalleLR, b.fSalleLR);
    EXPECT_EQ(a.fClone, b.fClone);
    EXPECT_EQ(a.fNew, b.fNew);
    EXPECT_EQ(a.fHisto, b.fHisto);
    expectSameMaps(a.fUserInfo, b.fUserInfo, a.fUserTxtInfo, b.fUserTxtInfo);
}

void expectSameState(AppState& a, AppState& b)
{
    EXPECT_EQ(a.fScreenMode, b.fScreenMode);
    EXPECT_EQ(a.fPane, b.fPane);
    EXPECT_EQ(a.fTemporaire, b.fTemporaire);
    EXPECT_EQ(a.fNew, b.fNew);
    EXPECT_EQ(a.fHisto, b.fHisto);
    EXPECT_EQ(a.fLink, b.fLink);
    EXPECT_EQ(a.fDocNo, b.fDocNo);
    EXPECT_EQ(a.fNbFrame, b.fNbFrame);
    EXPECT_EQ(a.fNumFrame, b.fNumFrame);
    EXPECT_EQ(a.fSalle, b.fSalle);
    EXPECT_STREQ(a.fTitle.text(), b.fTitle.text());
    // Compared as pointers: the file holds only a key, and reading must find the very same
    // registered object through findSearch.
    EXPECT_EQ(a.fSearchState, b.fSearchState);
    expectSameMaps(a.fUserInfo, b.fUserInfo, a.fUserTxtInfo, b.fUserTxtInfo);
    // Both sides must agree on which pane states exist before the blocks below dereference b's
    // pointers. A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(a.fDocState != nullptr, b.fDocState != nullptr);
    ASSERT_EQ(a.fLeftState != nullptr, b.fLeftState != nullptr);
    ASSERT_EQ(a.fRightState != nullptr, b.fRightState != nullptr);
    if (a.fDocState) {
        expectSamePaneState(*a.fDocState, *b.fDocState);
        EXPECT_EQ(a.fDocState->fForceDoc, b.fDocState->fForceDoc);
        EXPECT_EQ(a.fDocState->fDocType, b.fDocState->fDocType);
        EXPECT_EQ(a.fDocState->fDate, b.fDocState->fDate);
    }
    if (a.fLeftState) {
        expectSamePaneState(*a.fLeftState, *b.fLeftState);
        EXPECT_EQ(a.fLeftState->fExpand, b.fLeftState->fExpand);
    }
    if (a.fRightState) {
        expectSamePaneState(*a.fRightState, *b.fRightState);
        EXPECT_EQ(a.fRightState->fExpand, b.fRightState->fExpand);
        EXPECT_EQ(a.fRightState->fCadenas, b.fRightState->fCadenas);
        EXPECT_EQ(a.fRightState->fExtDocNo, b.fRightState->fExtDocNo);
    }
}

TEST_F(AppStates, WritesTheSearchScreenExampleLineByLine)
{
    // The pane state is handed to the AppState, which deletes it, so it is created with new and
    // never deleted here.
    auto left = new ALeftPaneState;
    left->setExpand(2);
    // A value of 0 is still an entry: it comes out below as a diclength of 1 with key 900 and val
    // 0.
    left->setUserInfo(kUserInfoToSave, 0);
    AppState state(kScreenModeRech, 2, nullptr, left, nullptr, nullptr, -1);
    state.fSalle = 2;
    state.fNew = 1;
    StateText file;
    roundTrip(state, file);
    // The order of the lines is part of the format. An absent pane state is a single 0 line, while
    // a present one is a 1 followed by all its fields, before the next pane state's line. The left
    // pane's fNew is 1 although the test sets fNew only on the AppState.
    EXPECT_EQ(
        file.lines(),
        (Lines{"<!--AppState-->",     "<!--fScreenMode-->1",  "<!--fPane-->2",        "<!--fTemporaire-->0",
               "<!--fNew-->1",        "<!--fHisto-->0",       "<!--fLink-->0",        "<!--fDocNo-->-1",
               "<!--fNbFrame-->0",    "<!--fNumFrame-->0",    "<!--fSalle-->2",       "<!--fTitle-->",
               "<!--fUserInfo-->0",   "<!--fUserTxtInfo-->0", "<!--fSearchState-->0", "<!--fDocState-->0",
               "<!--fLeftState-->1",  "<!--fPane-->0",        "<!--fMode-->0",        "<!--fSalleType-->0",
               "<!--fSalleLR-->0",    "<!--fClone-->0",       "<!--fNew-->1",         "<!--fHisto-->0",
               "<!--fUserInfo-->1",   "\t<!--fUserInfo-->",   "<!--diclength-->1",    "<!--key-->900",
               "<!--val-->0",         "<!--fUserTxtInfo-->0", "<!--fLoFilter-->0",    "<!--fExpand-->2",
               "<!--fRightState-->0", "<!--Fin AppState-->"}));

    // A page entry's name follows its count as plain lines, its key written one up.
    state.setUserText(FSVal, "Page vue");
    StateText named;
    auto back = roundTrip(state, named);
    const Lines lines = named.lines();
    const auto at = std::find(lines.begin(), lines.end(), "<!--fUserTxtInfo-->1");
    ASSERT_NE(at, lines.end());
    // Five lines are taken so that the last must be the next field's tag, which shows that the
    // entry used exactly one line for its key and one for its name.
    EXPECT_EQ(Lines(at, at + 5),
              (Lines{"<!--fUserTxtInfo-->1", "1", "1174", "Page vue", "<!--fSearchState-->0"}));
    EXPECT_STREQ(back->getUserText(FSVal).text(), "Page vue");
}

TEST_F(AppStates, StatesReadBackFieldByField)
{
    AVQLoSearchState* search = new AVQLoSearchState;
    // The test holds a reference of its own, so the search state outlives the AppState that uses
    // it and each state read back. Without it, the last of them to go would delete the object
    // before the release below.
    ARefCounted::addRef(search);

    std::vector<std::unique_ptr<AppState>> states;
    states.push_back(
        std::make_unique<AppState>(kScreenModeAccueil, 2, nullptr, nullptr, nullptr, nullptr, -1));

    auto doc = new ADocState(3);
    doc->fForceDoc = 1;
    doc->fDocType = 9;
    // Negative and large numbers check that sign and width survive. This date and the user info
    // 123456789 do not fit in 16 bits.
    doc->fDate = -20010911;
    doc->fMode = -4;
    doc->fSalleType = -7;
    doc->fSalleLR = 300;
    doc->setUserInfo(7, 123456789);
    doc->setUserInfo(-2, -1);
    // Key 0 is the lowest one tried. Since text keys are written one up, it stands in the file as
    // 1, and key 41 as 42.
    doc->setUserText(0, "zero");
    // Texts are stored as lines, so a line break or control byte inside one must not end it early.
    // The space after \x01 is needed in the source: without it the e would be read as a further
    // hex digit.
    doc->setUserText(41, "deux\r\nlignes \x01 et \x02");
    auto right = new ARightPaneState(5, 4242);
    right->fCadenas = 1;
    right->setExpand(-1);
    auto left = new ALeftPaneState;
    left->fHisto = 1;
    left->fClone = 1;
    auto full = std::make_unique<AppState>(kScreenModeSalle, 2, doc, left, right, search, 31337);
    full->fSalle = 12;
    full->fTemporaire = 1;
    full->fLink = 1;
    full->fHisto = 1;
    full->fNbFrame = 8;
    full->fNumFrame = -3;
    full->setTitle("Un titre\nsur deux lignes");
    full->setUserInfo(1, 2);
    // Neither the key nor the value fits in 16 bits, so both must be written and read as wider
    // numbers.
    full->setUserInfo(-100000, 70000);
    full->setUserText(1173, "page-entry");
    full->setUserText(2, "");
    states.push_back(std::move(full));

    auto media = std::make_unique<AppState>(kScreenModeMedia, 2, new ADocState, nullptr, nullptr, nullptr, 0);
    // The blanks at both ends belong to the title and must not be trimmed on reading.
    media->setTitle("  blancs  ");
    media->getUserInfo(55); // entered with 0: written and read back
    states.push_back(std::move(media));

    for (auto& state : states) {
        SCOPED_TRACE(state->fScreenMode);
        StateText file;
        auto back = roundTrip(*state, file);
        expectSameState(*state, *back);
    }
    EXPECT_STREQ(states[1]->getUserText(1173).text(), "page-entry");
    // The states drop their references first, so the release that follows gives up the last one.
    // The search state then goes and removes itself from the registry, which the final check sees.
    states.clear();
    ARefCounted::release(search);
    EXPECT_TRUE(app.searches.empty());
}

TEST_F(AppStates, ATitleWithLineBreaksKeepsTheFieldsAfterIt)
{
    // The title is written before the user info and the pane states. If its line breaks split it
    // into extra lines, the values checked below would be lost or misread.
    AppState state(kScreenModeRech, 2, nullptr, nullptr, new ARightPaneState(0, 9), nullptr, 5);
    state.setTitle("a\rb\nc");
    state.setUserInfo(3, 4);
    StateText file;
    auto back = roundTrip(state, file);
    EXPECT_STREQ(back->getTitle().text(), "a\rb\nc");
    EXPECT_EQ(back->getUserInfo(3), 4);
    ASSERT_NE(back->fRightState, nullptr);
    EXPECT_EQ(back->fRightState->fExtDocNo, 9);
}

TEST_F(AppStates, MissingAndDamagedLinesReadAsZero)
{
    struct Case
    {
        const char* name;
        Lines lines;
        int32_t docNo;
        // The marker is -2 because -1 is a value fExtDocNo really takes: a right pane state built
        // without arguments has it.
        int32_t extDocNo; // -2: no right pane state
        int32_t userInfoCount;
    };
    // A length of -1 taken in 16 bits is 65535, so the two bad user-info counts ask for the same
    // impossible number of entries. Reading must stop where the entries stop, which leaves the one
    // pair 4 and 4. Fields whose lines are absent become 0, whatever the constructor had put
    // there.
    const Case cases[] = {
        {"missing fExtDocNo reads 0, not -1",
         {"<!--AppState-->", "<!--fDocNo-->8", "<!--fRightState-->1", "<!--fCadenas-->1",
          "<!--Fin AppState-->"},
         8,
         0,
         0},
        {"tags in any case", {"<!--APPSTATE-->", "<!--FDOCNO-->12", "<!--fuserinfo-->0"}, 12, -2, 0},
        {"a negative user-info count, taken in 16 bits, reads the page's entries and no more",
         {"<!--AppState-->", "<!--fDocNo-->1", "<!--fUserInfo-->1", "\t<!--fUserInfo-->",
          "<!--diclength-->-1", "<!--key-->4", "<!--val-->4", "<!--fUserTxtInfo-->0", "<!--fSearchState-->0"},
         1,
         -2,
         1},
        {"count beyond the stream",
         {"<!--fDocNo-->3", "<!--fUserInfo-->1", "\t<!--fUserInfo-->", "<!--diclength-->65535", "<!--key-->4",
          "<!--val-->4"},
         3,
         -2,
         1},
        {"negative text count",
         {"<!--fDocNo-->2", "<!--fUserInfo-->0", "<!--fUserTxtInfo-->1", "-1"},
         2,
         -2,
         0},
        {"empty stream", {}, 0, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateText file;
        file.setLines(c.lines);
        auto state = blank();
        auto in = file.open("rb");
        state->read(*in);
        EXPECT_EQ(state->fDocNo, c.docNo);
        EXPECT_EQ(state->fUserInfo.count(), c.userInfoCount);
        EXPECT_EQ(state->fUserTxtInfo.count(), 0);
        if (c.extDocNo == -2) {
            EXPECT_EQ(state->fRightState, nullptr);
        } else {
            ASSERT_NE(state->fRightState, nullptr);
            EXPECT_EQ(state->fRightState->fExtDocNo, c.extDocNo);
            // Fixed at 1 because the one case with a right pane state writes that value. A new
            // case with a right pane needs the same line.
            EXPECT_EQ(state->fRightState->fCadenas, 1);
        }
    }
}

TEST_F(AppStates, ResultListFiltersWrittenByAPaneAreStepped)
{
    StateText file;
    // After the count of 2 come two entries of two lines each: 1 with a path, then 3 with an empty
    // path. A reader that takes one line too many or too few would miss the fExpand line behind
    // them. The pane fields that are not listed are simply absent from the text.
    file.setLines({"<!--AppState-->", "<!--fDocNo-->4", "<!--fLeftState-->1", "<!--fPane-->1202",
                   "<!--fMode-->3", "<!--fUserInfo-->0", "<!--fUserTxtInfo-->0", "<!--fLoFilter-->2", "2",
                   "1", "C:\\tmp\\flt1", "3", "", "<!--fExpand-->2", "<!--fRightState-->0",
                   "<!--Fin AppState-->"});
    auto state = blank();
    auto in = file.open("rb");
    state->read(*in);
    ASSERT_NE(state->fLeftState, nullptr);
    EXPECT_EQ(state->fLeftState->fPane, 1202);
    EXPECT_EQ(state->fLeftState->fMode, 3);
    EXPECT_EQ(state->fLeftState->fExpand, 2);
    EXPECT_TRUE(atEndOfFile(*in));
}

// The pane states' result-list filters, kept in list files of the lists' temporary folder.
class PaneFilters : public AppStates
{
protected:
    // As a fixture member it exists before the test body starts and outlasts the states built
    // there, whose list files lie in its folder.
    lotest::LoHome lists;
};

TEST_F(PaneFilters, FiltersAreWrittenToListFilesAndReadBackAsTheStatesOwnCopies)
{
    auto left = new ALeftPaneState;
    // The numbers after the second colon are the members, as the walks further down confirm.
    ALoBitSet first("3:40:1,8,30");
    ALoArray second("2:900:7,812");
    left->setLoFilter(0, &first);
    left->setLoFilter(4, nullptr);
    auto doc = new ADocState(3);
    doc->setLoFilter(2, &second);
    AppState state(kScreenModeRech, 2, doc, left, nullptr, nullptr, -1);
    ASSERT_NE(left->getLoFilter(0), nullptr);
    // The state keeps a copy, so the caller's list, here a local variable, may go without harming
    // the filter.
    EXPECT_NE(left->getLoFilter(0), &first);
    EXPECT_EQ(left->getLoFilter(4), nullptr);
    // An absent key is entered, empty.
    EXPECT_EQ(left->getLoFilter(9), nullptr);
    EXPECT_EQ(left->fLoFilter.count(), 3);
    // The map's keys are one higher than the filter numbers, so filter 9 is removed as 10. That
    // leaves filters 0 and 4 to be written, hence the count of 2 looked for below.
    left->fLoFilter.remove(10);

    StateText file;
    auto back = roundTrip(state, file);
    const Lines lines = file.lines();
    const std::string temp = ALo::tempFolder().text();
    auto at = std::find(lines.begin(), lines.end(), "<!--fLoFilter-->2");
    ASSERT_NE(at, lines.end());
    // Guards the indexing up to at[5].
    ASSERT_LT(at + 5, lines.end());
    EXPECT_EQ(at[1], "2");
    EXPECT_EQ(at[2], "1");
    // rfind with position 0 matches only at the start of the line, so this checks that the path
    // begins with the temporary folder.
    EXPECT_EQ(at[3].rfind(temp, 0), 0u) << at[3];
    EXPECT_NE(at[3].find("\\flt"), std::string::npos) << at[3];
    // Filter 4 is written as key 5. Its null list becomes an empty path, and reads back as null
    // again.
    EXPECT_EQ(at[4], "5");
    EXPECT_EQ(at[5], "");

    ASSERT_NE(back->fLeftState, nullptr);
    ASSERT_NE(back->fDocState, nullptr);
    ALo* firstBack = back->fLeftState->getLoFilter(0);
    ASSERT_NE(firstBack, nullptr);
    EXPECT_EQ(lotest::walk(*firstBack), (std::vector<int32_t>{1, 8, 30}));
    EXPECT_EQ(back->fLeftState->getLoFilter(4), nullptr);
    ASSERT_NE(back->fDocState->getLoFilter(2), nullptr);
    EXPECT_EQ(lotest::walk(*back->fDocState->getLoFilter(2)), (std::vector<int32_t>{7, 812}));
    EXPECT_EQ(back->fDocState->fPane, 3);

    // A clone holds lists of its own with the same members.
    std::unique_ptr<AppState> copy(back->clone());
    ALo* cloned = copy->fLeftState->getLoFilter(0);
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, firstBack);
    EXPECT_EQ(lotest::walk(*cloned), (std::vector<int32_t>{1, 8, 30}));
    // A clone takes over the link to the previous state, and a deleted state deletes the chain
    // behind it. Clearing the link keeps the copy from deleting anything it shares.
    copy->setPrevState(nullptr);
}

TEST_F(PaneFilters, EarlierSavesListFilesGoOnceANewerSaveReplacedTheirFile)
{
    auto left = new ALeftPaneState;
    ALoBitSet members("2:50:3,44");
    left->setLoFilter(1, &members);
    AppState state(kScreenModeRech, 2, nullptr, left, nullptr, nullptr, -1);
    // Saves the same state into the given file and returns the list file paths named in the text.
    // Calling it twice therefore gives two saves of one state.
    auto pathsWritten = [&](StateText& file) {
        auto out = file.open("w+");
        state.write(*out);
        out->close();
        std::vector<std::string> paths;
        for (const std::string& line : file.lines())
            if (line.find("\\flt") != std::string::npos)
                paths.push_back(line);
        return paths;
    };
    auto exists = [](const std::string& path) { return lotest::fileExists(APath(path.c_str())); };
    StateText one, two, three;
    const auto firstSave = pathsWritten(one);
    const auto secondSave = pathsWritten(two);
    ASSERT_EQ(firstSave.size(), 1u);
    ASSERT_EQ(secondSave.size(), 1u);
    // Each save uses new list files, so the text of the earlier save stays readable until the
    // newer one has taken its place.
    EXPECT_NE(firstSave[0], secondSave[0]);
    EXPECT_TRUE(exists(firstSave[0]));
    // Deletes the list files of earlier saves but keeps those of the latest one, which the current
    // saved text still names.
    state.savedFilesReplaced();
    EXPECT_FALSE(exists(firstSave[0]));
    EXPECT_TRUE(exists(secondSave[0]));

    // A state read back owns the files it read once a newer save replaced them.
    auto back = blank();
    {
        auto in = two.open("rb");
        back->read(*in);
    }
    // Runs at once, to give the state read back a save of its own. Only then are the files it was
    // read from out of date, so this must come before savedFilesReplaced().
    const auto thirdSave = [&] {
        auto out = three.open("w+");
        back->write(*out);
        out->close();
        return three.lines();
    }();
    back->savedFilesReplaced();
    EXPECT_FALSE(exists(secondSave[0]));
    // The filter still has its members after the file it was read from is gone.
    EXPECT_EQ(lotest::walk(*back->fLeftState->getLoFilter(1)), (std::vector<int32_t>{3, 44}));
    EXPECT_FALSE(thirdSave.empty());
}

TEST_F(PaneFilters, DamagedFilterCountsReadNoListAndKeepTheFieldsAfterThem)
{
    // A negative count, zero and a word that is no number all mean no entries. The line after the
    // count must then be taken as the next field, which the fExpand check shows.
    for (const char* count : {"-1", "0", "abc"}) {
        SCOPED_TRACE(count);
        StateText file;
        file.setLines({"<!--AppState-->", "<!--fLeftState-->1", "<!--fMode-->3", "<!--fLoFilter-->1", count,
                       "<!--fExpand-->2", "<!--fRightState-->0", "<!--Fin AppState-->"});
        auto state = blank();
        auto in = file.open("rb");
        state->read(*in);
        ASSERT_NE(state->fLeftState, nullptr);
        EXPECT_EQ(state->fLeftState->fLoFilter.count(), 0);
        EXPECT_EQ(state->fLeftState->fExpand, 2);
        EXPECT_TRUE(atEndOfFile(*in));
    }
}

TEST_F(AppStates, SearchStatesAreNamedByKey)
{
    AVQLoSearchState* search = new AVQLoSearchState;
    // An explicit key, 10 above the one the first state was given, keeps the two apart in the
    // registry.
    AVQLoSearchState* other = new AVQLoSearchState(search->fKey + 10);
    EXPECT_GT(search->fKey, 0);
    EXPECT_EQ(app.findSearch(search->fKey), search);
    {
        AppState state(kScreenModeRech, 2, nullptr, nullptr, nullptr, search, -1);
        // A new search state starts with no references, so the AppState's is the first.
        EXPECT_EQ(search->fRefCount, 1);
        // Setting the search state it already has must leave the count at 1. Letting it fall to 0
        // on the way would delete the object.
        state.setSearchState(search);
        EXPECT_EQ(search->fRefCount, 1);
        StateText file;
        auto back = roundTrip(state, file);
        EXPECT_EQ(back->getSearchState(), search);
        // Reading finds the object by key and takes a reference of its own, so state and back now
        // hold one each. Replacing it in back gives that one up again.
        EXPECT_EQ(search->fRefCount, 2);
        back->setSearchState(other);
        EXPECT_EQ(search->fRefCount, 1);
        EXPECT_EQ(other->fRefCount, 1);

        // A key no search state holds gives none.
        StateText unknown;
        unknown.setLines({"<!--fSearchState-->999999"});
        auto none = blank();
        auto in = unknown.open("rb");
        none->read(*in);
        EXPECT_EQ(none->getSearchState(), nullptr);
    }
    EXPECT_TRUE(app.searches.empty());
}

TEST_F(AppStates, ClonesCopyTheScreenAndGiveFreshPaneStates)
{
    auto doc = new ADocState(1);
    doc->setUserInfo(7, 70);
    AppState prev(kScreenModeAccueil, 2, nullptr, nullptr, nullptr, nullptr, -1);
    AppState state(kScreenModeMedia, 2, doc, nullptr, new ARightPaneState(1, 3), nullptr, 11);
    // prev is a local variable, yet a state deletes whatever its previous link leads to. Every
    // state holding this link must have it cleared before it goes, as is done at the end of the
    // test.
    state.setPrevState(&prev);
    state.fNew = 1;
    state.fHisto = 1;
    state.setTitle("t");
    state.setUserText(1173, "entry");

    std::unique_ptr<AppState> copy(state.clone());
    EXPECT_EQ(copy->getPrevState(), &prev);
    // A plain clone starts with fNew and fHisto at 0, although both are 1 on the original. Its
    // pane states are new objects marked with fClone.
    EXPECT_EQ(copy->fNew, 0);
    EXPECT_EQ(copy->fHisto, 0);
    EXPECT_EQ(copy->fIsFullState, 0);
    EXPECT_EQ(copy->fDocNo, 11);
    EXPECT_STREQ(copy->getTitle().text(), "t");
    EXPECT_STREQ(copy->getUserText(1173).text(), "entry");
    ASSERT_NE(copy->fDocState, nullptr);
    EXPECT_NE(copy->fDocState, doc);
    EXPECT_EQ(copy->fDocState->fClone, 1);
    EXPECT_EQ(copy->fDocState->getUserInfo(7, 0), 70);
    EXPECT_EQ(copy->fRightState->fExtDocNo, 3);

    std::unique_ptr<AppState> full(state.cloneFull());
    EXPECT_EQ(full->fIsFullState, 1);
    // Unlike clone(), cloneFull() keeps fHisto and leaves fClone at 0. The document pane's fHisto
    // is 1 as well, although the test set it only on the AppState.
    EXPECT_EQ(full->fHisto, 1);
    EXPECT_EQ(full->fDocState->fIsFullState, 1);
    EXPECT_EQ(full->fDocState->fClone, 0);
    EXPECT_EQ(full->fDocState->fHisto, 1);

    // Twins: setters pass on to the full state.
    state.setFullState(full.get());
    full->setState(&state);
    EXPECT_EQ(doc->fFullState, full->fDocState);
    EXPECT_EQ(full->fDocState->fState, doc);
    state.setUserInfo(5, 6);
    state.setTitle("new");
    state.setUserText(3, "x");
    doc->setUserInfo(8, 9);
    EXPECT_EQ(full->getUserInfo(5), 6);
    EXPECT_STREQ(full->getTitle().text(), "new");
    EXPECT_STREQ(full->getUserText(3).text(), "x");
    EXPECT_EQ(full->fDocState->getUserInfo(8, 0), 9);
    // Passing on goes one way only, from the state to its full twin.
    full->setTitle("only the full one");
    EXPECT_STREQ(state.getTitle().text(), "new");

    // Deleting a twin clears the other's link.
    copy->setPrevState(nullptr);
    full->setPrevState(nullptr);
    copy.reset();
    full.reset();
    EXPECT_EQ(state.fFullState, nullptr);
    EXPECT_EQ(doc->fFullState, nullptr);
    // Two states have been deleted so far, the plain copy and the full one, and each kind reports
    // to its own counter.
    EXPECT_EQ(app.fullUnlinks, 1);
    EXPECT_EQ(app.partialUnlinks, 1);
    state.setPrevState(nullptr);
}

TEST_F(AppStates, DeletingAStateDeletesTheOlderChain)
{
    AppState* oldest = new AppState(0, 2, nullptr, nullptr, nullptr, nullptr, -1);
    AppState* middle = new AppState(1, 2, new ADocState, nullptr, nullptr, nullptr, 1);
    AppState* newest = new AppState(4, 2, nullptr, new ALeftPaneState, nullptr, nullptr, 2);
    // setNew(1) is here so that the checks below can see it undone: linking a newer state clears
    // fNew on the one behind it, including that state's pane states.
    oldest->setNew(1);
    middle->setNew(1);
    middle->setPrevState(oldest);
    oldest->setNextState(middle);
    newest->setPrevState(middle);
    middle->setNextState(newest);
    EXPECT_EQ(oldest->fNew, 0);
    EXPECT_EQ(middle->fNew, 0);
    EXPECT_EQ(middle->fDocState->fNew, 0);

    // The oldest goes alone once its newer neighbour forgets it.
    middle->setPrevState(nullptr);
    delete oldest;
    EXPECT_EQ(app.traced, (std::vector<std::string>{"DELETE:"}));
    middle->setPrevState(new AppState(0, 2, nullptr, nullptr, nullptr, nullptr, -1));
    delete newest; // and the chain behind it; the sanitizer sees nothing left
    // One trace for the oldest deleted alone, then three for newest, middle and the replacement
    // behind them.
    EXPECT_EQ(app.traced.size(), 4u);
}

TEST_F(AppStates, QueriesAndFlags)
{
    struct Case
    {
        int16_t screenMode;
        bool docState;
        int32_t docNo;
        int16_t cadenas; // -1: no right pane state
        int32_t extDocNo;
        bool hasDocument;
        bool locked;
        int32_t effective;
    };
    // The right pane's fExtDocNo decides the effective number even when it is 0 and the pane is
    // not locked: 9 with 0 gives 0. With -1, or without a right pane, the state's own number
    // counts, so 5 with -1 gives 5. Only an fCadenas of 1 locks; 2 does not. A document needs its
    // pane state and screen mode 1 or 6.
    const Case cases[] = {
        {1, true, 0, -1, 0, true, false, 0}, {0, true, 5, -1, 0, false, false, 5},
        {3, true, 5, 1, 0, false, true, 0},  {4, false, 5, 2, -1, false, false, 5},
        {5, true, -1, 1, 7, false, true, 7}, {6, true, 9, 0, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenMode << "/" << c.docNo);
        ARightPaneState* right = nullptr;
        if (c.cadenas >= 0) {
            right = new ARightPaneState(0, c.extDocNo);
            right->fCadenas = c.cadenas;
        }
        AppState state(c.screenMode, 2, c.docState ? new ADocState : nullptr, nullptr, right, nullptr,
                       c.docNo);
        EXPECT_EQ(state.hasDocument(), c.hasDocument);
        EXPECT_EQ(state.isRightPaneLocked(), c.locked);
        EXPECT_EQ(state.getEffectiveDocNo(), c.effective);
    }

    AppState state(1, 2, new ADocState, new ALeftPaneState, nullptr, nullptr, 1);
    EXPECT_TRUE(state.isPermanent());
    state.fTemporaire = 1;
    EXPECT_FALSE(state.isPermanent());
    // Reading with one argument enters a missing key with 0, so the count grows to 1. The form
    // with a default, used on the document pane just below, returns the default and enters
    // nothing.
    EXPECT_EQ(state.getUserInfo(12), 0);
    EXPECT_EQ(state.fUserInfo.count(), 1);
    EXPECT_EQ(state.fDocState->getUserInfo(12, -1), -1);
    EXPECT_EQ(state.fDocState->fUserInfo.count(), 0);
    state.setHisto(1);
    state.setClone(1);
    EXPECT_EQ(state.fLeftState->fHisto, 1);
    EXPECT_EQ(state.fDocState->fClone, 1);
    // Resets the flags of the pane states only; the AppState's own fHisto stays 1.
    state.clearPaneStates();
    EXPECT_EQ(state.fHisto, 1);
    EXPECT_EQ(state.fLeftState->fHisto + state.fLeftState->fClone + state.fLeftState->fNew, 0);

    // A full state leaves the fNew of the state it points back to.
    AppState older(0, 2, nullptr, nullptr, nullptr, nullptr, -1);
    older.setNew(1);
    AppState fullState(0, 2, nullptr, nullptr, nullptr, nullptr, -1);
    fullState.fIsFullState = 1;
    fullState.setPrevState(&older);
    EXPECT_EQ(older.fNew, 1);
    fullState.setPrevState(nullptr);
}

TEST_F(AppStates, PaneStatesCarryAndShow)
{
    ADocState from(1);
    from.setUserInfo(7, 99);
    ADocState to(2);
    ADocState toFull(2);
    // Linked by hand, to show that copyUserInfo7 also reaches the target's full twin.
    to.fFullState = &toFull;
    from.copyUserInfo7(&to);
    EXPECT_EQ(to.getUserInfo(7, 0), 99);
    EXPECT_EQ(toFull.getUserInfo(7, 0), 99);
    ADocState empty(1);
    // The source has no entry 7, so the read enters one with 0 and that 0 replaces the 99. Asking
    // with a default of -1 tells a stored 0 from a missing entry.
    empty.copyUserInfo7(&to);
    EXPECT_EQ(to.getUserInfo(7, -1), 0);
    EXPECT_EQ(empty.fUserInfo.count(), 1);

    ALeftPaneState left;
    left.setExpand(2);
    left.fMode = 4;
    AExpandState target(1);
    // Set to 0 first, because an AExpandState built with a number can start at 2, as the check on
    // AExpandState(4) shows. The 2 found afterwards then comes from left.
    target.setExpand(0);
    left.copyExpandAndModeTo(&target);
    EXPECT_EQ(target.fExpand, 2);
    EXPECT_EQ(target.fMode, 4);

    ARightPaneState right(1, 77);
    right.setExpand(3);
    ARightPaneState other;
    right.copyTo(&other);
    EXPECT_EQ(other.fExpand, 3);
    EXPECT_EQ(other.fExtDocNo, 77);
    EXPECT_EQ(ARightPaneState().fExtDocNo, -1);
    EXPECT_EQ(AExpandState().fExpand, 0);
    EXPECT_EQ(AExpandState(4).fExpand, 2);

    ADocState doc;
    doc.fClone = doc.fNew = doc.fHisto = 1;
    doc.showPanes();
    left.showPanes();
    right.showPanes();
    target.fNew = 1;
    target.showPanes();
    // The ids of all four calls are compared as one sequence, so the order of the calls matters as
    // well as the order within each.
    EXPECT_EQ(app.shown, (std::vector<int16_t>{1206, 1203, 1208, 1204, 1202, 1205}));
    EXPECT_EQ(doc.fClone + doc.fNew + doc.fHisto, 0);
    // The plain AExpandState keeps its fNew when shown, while the document pane state clears its
    // three flags.
    EXPECT_EQ(target.fNew, 1);
}

// Uses no fixture: the names are looked up without any application services being set.
TEST(AppStateNames, ScreenModesRoomsAndSearchModes)
{
    EXPECT_STREQ(screenModeName(0), "kScreenModeAccueil");
    EXPECT_STREQ(screenModeName(2), "");
    EXPECT_STREQ(screenModeName(6), "kScreenModeEphemeride");
    // The first number is the screen mode and selects the set of names, so 1 gives a room in mode
    // 4 but nothing in mode 5. In mode 1 the names are search modes, of which 6 has one and 7 does
    // not.
    EXPECT_STREQ(salleName(4, 1), "kSalleArt");
    EXPECT_STREQ(salleName(3, 12), "kSalleThemes");
    EXPECT_STREQ(salleName(1, 6), "kRechModePxr");
    EXPECT_STREQ(salleName(1, 7), "");
    EXPECT_STREQ(salleName(5, 1), "");
}

} // namespace
