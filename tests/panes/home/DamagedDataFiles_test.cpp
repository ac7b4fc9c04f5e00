// The whole reader on the sample with one data file damaged beside its intact offsets (cut
// to half, emptied, overwritten), answering errors as the program does: the start reaches
// its home screen, the screens a person opens show without what the file held, the file is
// named once, and the reader runs on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame/frame1.h"
#include "app/tested_app_support.h"
#include "panes/home/DockTopAccueilPane.h"
#include "panes/stats/DockLeftRechPXRPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"

namespace {

using apptest::Damage;

constexpr int16_t kSearchGroup = 1, kSimple = 1, kAdvanced = 2, kAtoZ = 3, kChrono = 5, kCountry = 6;
constexpr int32_t kAlesiaArticle = 0, kSuezArticle = 3;

class DamagedDataFileTest : public panestest::SampleAppTest
{
protected:
    void SetUp() override { fProgramsWorld = true; }
    void TearDown() override {}

    // The sample installed afresh with the file damaged, and the reader started on it.
    void startDamaged(const std::string& file, Damage how)
    {
        SampleAppTest::SetUp();
        // A fixed day: the home screen's event of 31 December reads a record from the half of
        // the documents' records that a cut file loses, so that the cut is met at the home screen
        // whatever the day the test runs.
        setenv("VQ_TODAY", "31-12-26", 1);
        fData = home.home() + "/installation/data/" + file;
        apptest::damageFile(fData, how);
        vqtest::resetDisplayRecords();
        ASSERT_TRUE(start());
    }
    // The screens the person opens: a search from the home screen's box and its article,
    // the search forms, the A-to-Z, the chronology, the statistics by country, and the
    // simple search again. The search modes shown after each, the reader still running.
    std::vector<int16_t> openTheScreens()
    {
        std::vector<int16_t> shown;
        auto* top = panestest::findBelow<DockTopAccueilPane>(frame());
        if (!top) {
            ADD_FAILURE() << "no home screen";
            return shown;
        }
        top->fEditBox->setText(AString("suez"));
        top->doMenuCommand(DockTopLeftRechPane::kSearchButton, nullptr);
        drain();
        push(kScreenModeRech, 0, 1, true, kSuezArticle);
        for (int16_t screen : {kSimple, kAdvanced, kAtoZ, kChrono, kCountry, kSimple}) {
            frame()->doToolCommand(kSearchGroup, screen);
            drain();
            const AppState* state = frame()->getAppState();
            shown.push_back(state && state->getLeftState() ? state->getLeftState()->fMode : int16_t(0));
        }
        EXPECT_FALSE(app->isQuitting());
        return shown;
    }
    // How many boxes named the damaged file, each saying that what it names is unavailable.
    size_t boxesNamingTheFile(const char* unavailable = "Une partie de Vastoria")
    {
        size_t naming = 0;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
            EXPECT_NE(box.text.find(" n'est pas disponible : le fichier"), std::string::npos) << box.text;
            naming += box.text.find(fData) != std::string::npos &&
                      box.text.find(std::string(unavailable) + " n'est pas disponible") != std::string::npos;
        }
        return naming;
    }
    // The reader ended and its installation gone, for the next case's.
    void endReader()
    {
        SampleAppTest::TearDown();
        unsetenv("VQ_TODAY");
        fWatched.reset();
        for (const std::string& folder :
             {home.home() + "/installation", home.configFolder(), home.home() + "/data"})
            std::filesystem::remove_all(folder);
    }

    std::string fData;
};

// A file the start or the screens read, whose damage would otherwise raise to the event
// loop's box: the reader shows each screen and says once which file is at fault. Emptied,
// every text read from it is missing, and told; cut, what the screens read may lie in the
// half left, and an overwritten file of plain texts reads as noise: either may go untold.
TEST_F(DamagedDataFileTest, EachScreenShowsWithoutWhatTheFileHeld)
{
    const char* files[] = {"glb_titthm.fmt", "glb_themes.fmt", "glb_hdgvect.fmt",
                           "com_avsrc.fmt",  "liens.fmt",      "pxr_ann.fmt",
                           "pxr_pays.fmt",   "pxr_pops.fmt",   "text_doc.fmt"};
    const std::vector<int16_t> everyScreen = {kSimple, kAdvanced, kAtoZ, kChrono, kCountry, kSimple};
    for (const char* file : files)
        for (Damage how : {Damage::kCut, Damage::kEmptied, Damage::kGarbage}) {
            SCOPED_TRACE(std::string(file) + " " + apptest::damageName(how));
            startDamaged(file, how);
            if (!HasFatalFailure()) {
                EXPECT_EQ(openTheScreens(), everyScreen);
                const size_t naming = boxesNamingTheFile();
                EXPECT_LE(naming, 1u) << "the file named once";
                if (how == Damage::kEmptied)
                    EXPECT_EQ(naming, 1u) << "the damage told";
            }
            endReader();
        }
}

// The documents' records damaged, their data file or their offsets: the reader starts, its home screen
// without the day's event's caption, a search and its article leave it running, and the A-to-Z, which lists
// every document by its record, is set aside with a box naming the file; the other screens
// open.
TEST_F(DamagedDataFileTest, DamagedRecordsSetTheAToZAside)
{
    const std::vector<int16_t> withoutTheAToZ = {kSimple, kAdvanced, kAdvanced, kChrono, kCountry, kSimple};
    for (const char* file : {"hdfiles_hdginfo.fmt", "hdfiles_hdginfo.of7"})
        for (Damage how : {Damage::kCut, Damage::kEmptied, Damage::kGarbage}) {
            SCOPED_TRACE(std::string(file) + " " + apptest::damageName(how));
            startDamaged(file, how);
            if (!HasFatalFailure()) {
                EXPECT_EQ(openTheScreens(), withoutTheAToZ);
                EXPECT_EQ(boxesNamingTheFile(), 1u) << "the damage told once";
                EXPECT_EQ(boxesNamingTheFile("L'index de A \xE0 Z"), 1u);
            }
            endReader();
        }
}

// The pictures' offsets damaged: the data set opens without its pictures, an article whose
// strip shows pictures opens without them, and the statistics of a country with them.
TEST_F(DamagedDataFileTest, AnArticleOfADamagedPictureSetShowsWithoutItsPictures)
{
    for (Damage how : {Damage::kCut, Damage::kEmptied, Damage::kGarbage}) {
        SCOPED_TRACE(apptest::damageName(how));
        startDamaged("glb_docvig.of7", how);
        if (!HasFatalFailure()) {
            push(kScreenModeRech, 0, 1, true, kAlesiaArticle);
            const AppState* state = frame()->getAppState();
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->getDocNo(), kAlesiaArticle);
            EXPECT_FALSE(app->isQuitting());
            EXPECT_LE(boxesNamingTheFile(), 1u) << "the file named once";
        }
        endReader();
    }
}

// The country statistics' texts damaged beside their intact offsets: a search by a country's
// name opens its first entry, shown without the text the file lost, the file named once; the
// reader runs on to the other screens.
TEST_F(DamagedDataFileTest, ACountrysEntryOfADamagedTextFileShowsWithoutItsText)
{
    for (Damage how : {Damage::kCut, Damage::kEmptied, Damage::kGarbage}) {
        SCOPED_TRACE(apptest::damageName(how));
        startDamaged("pxr_doc.fmt", how);
        if (!HasFatalFailure()) {
            frame()->doToolCommand(kSearchGroup, kCountry);
            drain();
            auto* form = panestest::findBelow<DockLeftRechPXRPane>(frame());
            ASSERT_NE(form, nullptr);
            form->fSearchEdit->setText(AString("France"));
            const AppState* before = frame()->getAppState();
            form->search(1);
            drain();
            EXPECT_NE(frame()->getAppState(), before) << "the search shows its entries";
            EXPECT_FALSE(app->isQuitting());
            const size_t naming = boxesNamingTheFile();
            EXPECT_LE(naming, 1u) << "the file named once";
            if (how == Damage::kEmptied)
                EXPECT_EQ(naming, 1u) << "the damage told";
            frame()->doToolCommand(kSearchGroup, kSimple);
            drain();
            EXPECT_FALSE(app->isQuitting());
        }
        endReader();
    }
}

// The articles' extensions (their lists of linked documents, of online links, of rooms)
// damaged so that no list reads as one, each ':' of the file made a ';': an article and a
// country's entry show without those lists, the file named once, and the reader runs on.
TEST_F(DamagedDataFileTest, ListsOfADamagedExtensionFileShowAsNone)
{
    SampleAppTest::SetUp();
    setenv("VQ_TODAY", "31-12-26", 1);
    fData = home.home() + "/installation/data/text_ext.fmt";
    std::string bytes;
    {
        std::ifstream in(fData, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(bytes.find(':'), std::string::npos);
    std::replace(bytes.begin(), bytes.end(), ':', ';');
    std::ofstream(fData, std::ios::binary | std::ios::trunc) << bytes;
    vqtest::resetDisplayRecords();
    ASSERT_TRUE(start());
    for (int32_t doc : {kSuezArticle, kAlesiaArticle}) {
        push(kScreenModeRech, 0, 1, true, doc);
        ASSERT_NE(frame()->getAppState(), nullptr);
        EXPECT_EQ(frame()->getAppState()->getDocNo(), doc);
    }
    frame()->doToolCommand(kSearchGroup, kCountry);
    drain();
    auto* form = panestest::findBelow<DockLeftRechPXRPane>(frame());
    ASSERT_NE(form, nullptr);
    form->fSearchEdit->setText(AString("France"));
    form->search(1);
    drain();
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(boxesNamingTheFile(), 1u) << "the damage told once";
    endReader();
}

} // namespace
