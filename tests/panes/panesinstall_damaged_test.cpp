// The screens the panes install, over a base with one of the files they read damaged (the
// A-to-Z's titles, the chronology's words, the atlas's places, the stored lists of a
// search's results), the reader answering errors as the program does: it starts, the
// screens open and a search shows without what the file held, and the person is told once
// which file is at fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/net_access_support.h"
#include "base/errors/berror.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lexicon/DockLeftRechAZPane.h"
#include "panes/lexicon/LR_RechAZ.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"
#include "support/failing_disk.h"
#include "tools/samplebase/samplebase.h"

namespace {

struct ScreensDamage
{
    const char* file; // in the base's data folder
    apptest::Damage how;
};

class DamagedBaseScreensTest : public panestest::SampleAppTest,
                               public ::testing::WithParamInterface<ScreensDamage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
        fDamaged = home.home() + "/installation/data/" + GetParam().file;
        apptest::damageFile(fDamaged, GetParam().how);
        vqtest::resetDisplayRecords();
    }
    std::string fDamaged;
};

TEST_P(DamagedBaseScreensTest, TheScreensOpenAndTheFileIsNamedOnce)
{
    const int16_t kSearchGroup = 1, kSimple = 1, kAToZ = 3, kChrono = 5;
    ASSERT_TRUE(start());
    for (int16_t screen : {kAToZ, kChrono, kAToZ, kChrono, kSimple}) {
        frame()->doToolCommand(kSearchGroup, screen);
        drain();
        ASSERT_NE(frame()->getAppState(), nullptr);
        EXPECT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeRech) << screen;
    }
    // A search, as the home screen's field or another program hands one over.
    app->searchAndShow(1, "suez", 0);
    drain();
    ASSERT_NE(frame()->getAppState(), nullptr);
    EXPECT_NE(frame()->getAppState()->getSearchState(), nullptr);
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(apptest::boxesNaming(fDamaged, "Une partie de Vastoria n'est pas disponible"), 1u)
        << "the file named once, not at each paint of its list";
}

// The A-to-Z's keyed index cut short: its list still shows, and letters typed into its field,
// which look their key up in the index, name the damaged file once, where the look-up's
// error ended in no box at all and the letters brought nothing.
class DamagedAToZIndexTest : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
        fDamaged = home.home() + "/installation/index/idxaz.abp";
        apptest::damageFile(fDamaged, apptest::Damage::kCut);
        vqtest::resetDisplayRecords();
    }
    // The A-to-Z screen opened from the search tool; its list, or null.
    LR_RechAZ* openAToZ()
    {
        if (!start())
            return nullptr;
        frame()->doToolCommand(1, 3);
        drain();
        auto* pane = panestest::findBelow<DockLeftRechAZPane>(dock());
        LR_RechAZ* list = pane ? pane->fListPane : nullptr;
        return list && list->fEntryField ? list : nullptr;
    }
    std::string fDamaged;
};

TEST_F(DamagedAToZIndexTest, TypedLettersNameTheDamagedIndexOnce)
{
    LR_RechAZ* list = openAToZ();
    ASSERT_NE(list, nullptr);
    for (const char* typed : {"mol", "cha"}) {
        SCOPED_TRACE(typed);
        typeIntoField(list->fEntryField, typed);
        // Once told, the letters typed stay in the field.
        if (std::string(typed) == "cha")
            EXPECT_STREQ(list->fEntryField->getText().text(), typed);
    }
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(apptest::boxesNaming(fDamaged, "Une partie de Vastoria n'est pas disponible"), 1u);
}

// The box that names the damaged index comes up on the first letter typed; once it is gone
// that letter stays in the field, caret after it, and the next letter goes after it rather
// than in its place.
TEST_F(DamagedAToZIndexTest, TheLetterTypedBeforeTheBoxStaysOnceItGoes)
{
    LR_RechAZ* list = openAToZ();
    ASSERT_NE(list, nullptr);
    typeIntoField(list->fEntryField, "");
    vqtest::typeText("m");
    drain();
    ASSERT_EQ(apptest::boxesNaming(fDamaged, "Une partie de Vastoria n'est pas disponible"), 1u);
    vqtest::typeText("o");
    drain();
    EXPECT_STREQ(list->fEntryField->getText().text(), "mo");
}

// A file the searches read damaged: the simple search run twice (and a search that the home
// screen's field hands over) names it once, never saying that no document holds the words,
// and the reader runs on.
class DamagedSearchFileTest : public panestest::SampleAppTest
{
protected:
    void searchAndExpectTheFileNamedOnce(bool handedOver)
    {
        for (int round = 0; round < 2; ++round) {
            app->runSimpleSearch(0, "vapeur", 1);
            drain();
        }
        if (handedOver) {
            app->searchAndShow(1, "suez", 0);
            drain();
        }
        EXPECT_FALSE(app->isQuitting());
        EXPECT_EQ(apptest::boxesNaming(fDamaged, "Une partie de Vastoria n'est pas disponible"), 1u);
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            EXPECT_EQ(box.text.find("Aucun document"), std::string::npos) << box.text;
    }
    std::string fDamaged;
};

// The full-text index cut short: a word whose key or occurrences lay on what was lost is not
// a word no document holds. The person is told which file, once, not "no document".
class DamagedTextIndexTest : public DamagedSearchFileTest
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
        fDamaged = home.home() + "/installation/index/texte.abp";
        std::string text = apptest::readText(fDamaged);
        ASSERT_GT(text.size(), 29000u);
        apptest::writeText(fDamaged, text.substr(0, 29000));
        vqtest::resetDisplayRecords();
    }
};

TEST_F(DamagedTextIndexTest, ASearchNamesTheDamagedIndexNotNoDocument)
{
    ASSERT_TRUE(start());
    searchAndExpectTheFileNamedOnce(false);
}

// The full-text index failing to read once the reader runs (its reads answer EIO): the
// search's error named another file, one an older error had named. The box names the index.
class TextIndexFailingToReadTest : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
    }
};

TEST_F(TextIndexFailingToReadTest, ASearchNamesTheIndexThatFailed)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_TRUE(start());
    vqtest::resetDisplayRecords();
    const std::string index = home.home() + "/installation/index/texte.abp";
    vqtest::failReadsFromNow(home.home() + "/installation/index", "texte.abp");
    // An error the search raises reaches the event loop, which shows it as the loop does.
    try {
        app->runSimpleSearch(0, "vapeur", 1);
        drain();
    } catch (const AError& error) {
        app->showError(error, MB_RETRYCANCEL);
    }
    const std::vector<vqtest::ShownMessageBox>& boxes = vqtest::shownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    for (const vqtest::ShownMessageBox& box : boxes) {
        EXPECT_NE(box.text.find(index), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find(".hdg"), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find("erreur interne"), std::string::npos) << box.text;
    }
}

// The search's key filter damaged (bytes turned over, cut inside a rule, every byte zero,
// emptied): a search names it once, as the damaged indexes are named, where each search
// raised an error no box told; emptied, it was read as a table that changes nothing, and
// every search found nothing, untold.
class DamagedKeyFilterTest : public DamagedSearchFileTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
        fDamaged = home.home() + "/installation/res/cles.flt";
        std::string text = apptest::readText(fDamaged);
        ASSERT_FALSE(text.empty());
        const std::string how = GetParam();
        if (how == "overwritten")
            apptest::damageFile(fDamaged, apptest::Damage::kGarbage);
        else if (how == "cut")
            apptest::writeText(fDamaged, text.substr(0, text.find("0xC1") + 3));
        else if (how == "emptied")
            apptest::writeText(fDamaged, "");
        else
            apptest::writeText(fDamaged, std::string(text.size(), '\0'));
        vqtest::resetDisplayRecords();
    }
};

TEST_P(DamagedKeyFilterTest, ASearchNamesTheFilterOnce)
{
    ASSERT_TRUE(start());
    searchAndExpectTheFileNamedOnce(true);
}

// Working online, the online base's search stopped on the same filter before asking the
// service: the file was named, then a box said that the network had failed.
TEST_P(DamagedKeyFilterTest, WorkingOnlineTheSearchNamesTheFilterNotTheNetwork)
{
    apptest::FakeNetAccess online;
    setNetAccess(&online);
    const bool started = start();
    if (started)
        searchAndExpectTheFileNamedOnce(true);
    setNetAccess(nullptr);
    ASSERT_TRUE(started);
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        EXPECT_EQ(box.text.find("connexion r\xE9seau"), std::string::npos) << box.text;
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedKeyFilterTest,
                         ::testing::Values("overwritten", "cut", "zeroed", "emptied"));

// The thesaurus every form's search opens, emptied or zeroed (no first page to read): each
// search raised to the event loop's box "Recommencer / Annuler", and "Annuler" ended the
// reader. A search names it once and the reader runs on.
class DamagedThesaurusTest : public DamagedSearchFileTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
        fDamaged = home.home() + "/installation/res/thesaurus.abp";
        const std::string text = apptest::readText(fDamaged);
        ASSERT_FALSE(text.empty());
        apptest::writeText(fDamaged, std::string(GetParam()) == "emptied" ? std::string()
                                                                          : std::string(text.size(), '\0'));
        vqtest::resetDisplayRecords();
    }
};

TEST_P(DamagedThesaurusTest, ASearchNamesTheThesaurusOnce)
{
    ASSERT_TRUE(start());
    searchAndExpectTheFileNamedOnce(true);
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedThesaurusTest, ::testing::Values("zeroed", "emptied"));

// The search's stop list missing: a search names it once, where each search raised an error
// that named another file.
class MissingStopListTest : public DamagedSearchFileTest
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
        fDamaged = home.home() + "/installation/res/vides.stp";
        ASSERT_TRUE(std::filesystem::remove(fDamaged));
        vqtest::resetDisplayRecords();
    }
};

TEST_F(MissingStopListTest, ASearchNamesTheStopListOnce)
{
    ASSERT_TRUE(start());
    searchAndExpectTheFileNamedOnce(true);
}

// A line of the document table whose entry number lies past the 32-bit range (the table's
// other lines whole): read wrapped, 4294967296 + n named entry n of its base, another
// document. The line is damage: the table is named once, the document has no record, and
// the reader goes on with the other documents.
class DocumentNumberPastTheRangeTest : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
        const std::string stem = home.home() + "/installation/data/hdfiles_hdginfo";
        const std::string table = apptest::readText(stem + ".fmt");
        // Each line begins with its sixteen room flags and ends with a TAB.
        std::vector<std::string> lines;
        std::vector<size_t> starts;
        const std::regex start("[0-9]{16}\t");
        for (auto m = std::sregex_iterator(table.begin(), table.end(), start); m != std::sregex_iterator();
             ++m) {
            if (!lines.empty())
                lines.back().resize(static_cast<size_t>(m->position()) - starts.back());
            starts.push_back(static_cast<size_t>(m->position()));
            lines.push_back(table.substr(static_cast<size_t>(m->position())));
        }
        ASSERT_GT(lines.size(), 2u);
        std::string joined;
        for (const std::string& line : lines)
            joined += line;
        ASSERT_EQ(joined, table) << "the table is its lines";
        // A map's line of a number above 0, as the one before it holds.
        for (size_t n = 1; n < lines.size() && fDoc < 0; ++n) {
            const std::vector<std::string> fields = split(lines[n]);
            if (fields.size() > 5 && fields[5] == "CARTES:0" && fields[2] != "0" &&
                split(lines[n - 1])[5] == "CARTES:0")
                fDoc = static_cast<int32_t>(n);
        }
        ASSERT_GE(fDoc, 1);
        std::vector<std::string> fields = split(lines[static_cast<size_t>(fDoc)]);
        fWrappedTo = std::stoi(fields[2]);
        fields[2] = std::to_string(4294967296LL + fWrappedTo);
        std::string line;
        for (const std::string& field : fields)
            line += field + "\t";
        lines[static_cast<size_t>(fDoc)] = line;
        ASSERT_EQ(samplebase::writeDataFile(stem + ".fmt", stem + ".of7", lines), "");
        vqtest::resetDisplayRecords();
    }
    static std::vector<std::string> split(const std::string& line)
    {
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t tab = line.find('\t'); tab != std::string::npos;
             from = tab + 1, tab = line.find('\t', from))
            fields.push_back(line.substr(from, tab - from));
        return fields;
    }
    int32_t fDoc = -1;
    int32_t fWrappedTo = -1;
};

TEST_F(DocumentNumberPastTheRangeTest, TheLineIsNamedOnceAndReadsAsNoDocument)
{
    ASSERT_TRUE(start());
    AVQDataManager* manager = app->getDataManager();
    const ADocRecord before = manager->getDocRecord(fDoc - 1);
    EXPECT_GE(before.fLetterBase, 0) << "the line before reads";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const ADocRecord record = manager->getDocRecord(fDoc);
        EXPECT_NE(record.fNumber, fWrappedTo) << "read as another document";
        EXPECT_EQ(record.fLetterBase, -1);
        EXPECT_EQ(record.fKind, -1);
    }
    EXPECT_EQ(apptest::boxesNaming("hdfiles_hdginfo.fmt", "Une partie de Vastoria n'est pas disponible"), 1u);
    EXPECT_EQ(manager->getDocRecord(fDoc - 1).fNumber, before.fNumber);
    EXPECT_FALSE(app->isQuitting());
    EXPECT_NE(app->fFrame, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedBaseScreensTest,
                         ::testing::Values(ScreensDamage{"idxaz.hd7", apptest::Damage::kEmptied},
                                           ScreensDamage{"idxaz.hd7", apptest::Damage::kCut},
                                           ScreensDamage{"idxaz.hdg", apptest::Damage::kEmptied},
                                           ScreensDamage{"idxaz.hdg", apptest::Damage::kCut},
                                           ScreensDamage{"chrmots.hdg", apptest::Damage::kEmptied},
                                           ScreensDamage{"chrmots.hdg", apptest::Damage::kCut},
                                           ScreensDamage{"chrmots.hd7", apptest::Damage::kEmptied},
                                           ScreensDamage{"topo.hd7", apptest::Damage::kEmptied},
                                           ScreensDamage{"topo.hd7", apptest::Damage::kCut},
                                           ScreensDamage{"liens.of7", apptest::Damage::kEmptied},
                                           ScreensDamage{"liens.of7", apptest::Damage::kCut},
                                           ScreensDamage{"liens.of7", apptest::Damage::kGarbage}));

} // namespace
