// The whole reader on the sample while one of its data files starts failing to read in the
// middle of a session (a damaged sector, a disc or a share gone away: its reads answer EIO),
// answering errors as the program does: what a person opens goes on opening, nothing shows
// another document's data in the place of what the file held, the file is named once, and
// once the disk answers again the reader reads it as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_base.h"
#include "app/lists/lo_file.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "document/views/glist.h"
#include "framework/drawing/fbmview.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/home/AccueilPane.h"
#include "panes/leftdocks/DockLeftAtlasAllMap.h"
#include "panes/leftdocks/DockLeftAtlasPane.h"
#include "panes/media/MediaImagePane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaWin.h"
#include "panes/rows/LR_AtlasAllMap.h"
#include "panes_support.h"
#include "platform/testing/testing.h"
#include "support/failing_disk.h"
#include "support/persons_rights.h"

// Named apart: the unity build joins this file to others with constants of these names.
namespace failingdata {

constexpr int16_t kSearchGroup = 1, kSimple = 1, kAdvanced = 2, kAtoZ = 3, kChrono = 5, kCountry = 6;
constexpr int32_t kAlesiaArticle = 0, kSuezArticle = 3;

constexpr const char* kToldOnce = "Une partie de Vastoria n'est pas disponible";

struct FailingFile
{
    const char* folder; // of the installation
    const char* name;
    // What the box says: the reader's box that names the file once, or the message the
    // dictionary's library gives at each word looked up, which names no file.
    const char* told = kToldOnce;
    bool atEachRequest = false;
    // Started as the disc edition: pictures and movies are read from their copies in the
    // temporary folder, which the copy makes.
    bool disc = false;
    // Failing from the start on, before the session first shows what the file holds.
    bool beforeFirstShowing = false;
    // The pictures' base, set aside once its offsets failed, stays so for the session.
    bool setAsideForTheSession = false;
};

std::string caseName(const ::testing::TestParamInfo<FailingFile>& info)
{
    std::string name = std::string(info.param.disc ? "disc_" : "") +
                       (info.param.beforeFirstShowing ? "first_" : "") + info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class FailingDataFileTest : public panestest::SampleAppTest, public ::testing::WithParamInterface<FailingFile>
{
protected:
    void SetUp() override
    {
        if (!vqtest::underFailingDisk())
            return;
        fProgramsWorld = true;
        fDiscEdition = GetParam().disc;
        SampleAppTest::SetUp();
        setenv("VQ_TODAY", "14-07-26", 1);
    }
    void TearDown() override
    {
        if (!vqtest::underFailingDisk())
            return;
        vqtest::stopFailingReads();
        SampleAppTest::TearDown();
        unsetenv("VQ_TODAY");
    }
    // The first documents of each media kind the sample holds (pictures, maps, sounds...).
    std::vector<int32_t> mediaDocuments() const
    {
        std::vector<int32_t> docs;
        std::vector<int16_t> kinds;
        // The table's end raises.
        try {
            for (int32_t doc = 0; doc < 400; ++doc) {
                const int16_t kind = app->getDataManager()->getDocRecord(doc).fKind;
                // A medium of a disc not in the drive asks for it and waits for the person.
                const int16_t disc = GetParam().disc ? app->mediaDisc(doc) : int16_t(-1);
                if (disc > 0 && !app->hasDisc(disc))
                    continue;
                if (kind > 0 && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
                    kinds.push_back(kind);
                    docs.push_back(doc);
                }
            }
        } catch (const AError&) {
        }
        return docs;
    }
    // What a person does in a session: two articles (one with a strip of figures), each
    // kind of media document in the media window and its picture zoomed, a search and its
    // results, the search screens (the A-to-Z, the chronology, the statistics), the
    // dictionary and the home screen with the day's events.
    void session()
    {
        act([&] { push(kScreenModeRech, 0, 1, true, kAlesiaArticle); });
        act([&] { push(kScreenModeRech, 0, 1, true, kSuezArticle); });
        for (int32_t doc : fMedia) {
            act([&] { app->openMediaDoc(doc, 0, 0); });
            if (auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow))
                if (MediaPane* pane = window->fMediaPane)
                    act([&] { pane->doMenuCommand(MediaPane::kZoomIn, nullptr); });
        }
        act([&] { app->searchAndShow(1, "suez", 0); });
        for (int16_t screen : {kSimple, kAdvanced, kAtoZ, kChrono, kCountry, kSimple})
            act([&] { frame()->doToolCommand(kSearchGroup, screen); });
        act([&] { frame()->showDictionary("fleuve"); });
        act([&] {
            auto* state = new AppState(kScreenModeAccueil, 1, nullptr, nullptr, nullptr, nullptr, -1);
            state->setNew(1);
            frame()->pushState(state, 1, 1);
        });
        if (auto* home = objectCast<AccueilPane>(frame()->findChild(Frame1::kHomePane, false)))
            act([&] { home->refresh(); });
    }
    // The first picture of the session opened in the media window shows.
    void expectAPictureShows()
    {
        const auto picture = std::find_if(fMedia.begin(), fMedia.end(), [&](int32_t doc) {
            return app->getDataManager()->getDocRecord(doc).fKind == 1;
        });
        ASSERT_NE(picture, fMedia.end());
        act([&] { app->openMediaDoc(*picture, 0, 0); });
        ABitmapLayer* layer = mediaPicture();
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->hasPicture());
    }
    // The picture layer of the media window's picture pane, null without one.
    ABitmapLayer* mediaPicture() const
    {
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        if (!window || !window->fMediaPane || !window->fMediaPane->fImagePane)
            return nullptr;
        return window->fMediaPane->fImagePane->fView->getBitmapLayer();
    }

    std::vector<int32_t> fMedia;
};

TEST_P(FailingDataFileTest, TheFileIsNamedOnceAndTheReaderGoesOn)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    const FailingFile& f = GetParam();
    const std::string folder = home.home() + "/installation/" + f.folder;
    const std::string file = folder + "/" + f.name;
    ASSERT_TRUE(start());
    fMedia = mediaDocuments();
    ASSERT_FALSE(fMedia.empty());
    if (!f.beforeFirstShowing)
        session();
    ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    vqtest::failReadsFromNow(folder, f.name);
    session();
    session();
    vqtest::stopFailingReads();
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_FALSE(fLoopEnded) << told();
    const std::string failing = told();
    size_t telling = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        telling += box.text.find(f.told) != std::string::npos;
        // A screen that cannot open without the file (the A-to-Z without the records) says
        // so at each request, naming the file too.
        if (!f.atEachRequest)
            EXPECT_NE(box.text.find(file), std::string::npos) << "another file named: " << box.text;
    }
    if (f.atEachRequest)
        EXPECT_GE(telling, 1u) << failing;
    else
        EXPECT_EQ(telling, 1u) << failing;
    EXPECT_EQ(failing.find("erreur interne"), std::string::npos) << failing;
    vqtest::resetDisplayRecords();
    session();
    EXPECT_FALSE(app->isQuitting());
    // Not told again (the A-to-Z, set aside once the records failed, stays so).
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        EXPECT_EQ(box.text.find(f.told), std::string::npos) << box.text;
    // A picture read again shows, unless its base was set aside: then none shows, and
    // nothing is told again.
    if (!f.setAsideForTheSession) {
        expectAPictureShows();
        return;
    }
    act([&] { app->openMediaDoc(fMedia.front(), 0, 0); });
    ABitmapLayer* layer = mediaPicture();
    EXPECT_TRUE(!layer || !layer->hasPicture());
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
}

// The files the session reads again once the reader runs (the others it holds from the
// first reading).
INSTANTIATE_TEST_SUITE_P(
    EachFile, FailingDataFileTest,
    ::testing::Values(FailingFile{"data", "images.fmt"}, FailingFile{"data", "glb_docvig.fmt"},
                      FailingFile{"data", "cartes_doc.fmt"}, FailingFile{"data", "ephemeride_base.fmt"},
                      FailingFile{"data", "ephemeride_hdg.fmt"}, FailingFile{"data", "hdfiles_hdginfo.fmt"},
                      FailingFile{"data", "liens.fmt"},
                      FailingFile{"dico", "dictionnaire.txt",
                                  "Dictionnaire : erreur d'entree-sortie lors de la lecture", true},
                      FailingFile{"data", "images.fmt", kToldOnce, false, true},
                      FailingFile{"data", "cartes_doc.fmt", kToldOnce, false, true}),
    caseName);

// The files the session reads first when it shows what they hold (the atlas's places, the
// media and sounds, the statistics, the chronology's events), failing from the start on.
// A base whose offsets could not be read gave a media window no file: it named "?" and
// ended the reader (the atlas's maps, the movies), or read nothing as a picture, an internal
// error at each showing.
INSTANTIATE_TEST_SUITE_P(
    BeforeTheirFirstShowing, FailingDataFileTest,
    ::testing::Values(FailingFile{"data", "cartes_doc.of7", kToldOnce, false, false, true},
                      FailingFile{"data", "media_doc.of7", kToldOnce, false, false, true},
                      FailingFile{"data", "images.of7", kToldOnce, false, false, true, true},
                      // The disc edition's media window asks for the set before it opens a
                      // document: told as the document's, once, not at each one opened.
                      FailingFile{"data", "images.of7", "Ce document n'est pas disponible", false, true, true,
                                  true},
                      FailingFile{"data", "cartes_title.fmt", kToldOnce, false, false, true},
                      FailingFile{"data", "sons_doc.of7", kToldOnce, false, false, true},
                      FailingFile{"data", "sons_title.fmt", kToldOnce, false, false, true},
                      FailingFile{"data", "pxr_hdg.hdg", kToldOnce, false, false, true},
                      FailingFile{"data", "chrevt.fmt", kToldOnce, false, false, true}),
    caseName);

// The atlas's data files failing to read in the middle of a session that goes through the
// atlas: the world map, both tabs of its places, a place chosen and its map shown, then the
// search screen. The reader goes on; a box, if the session reads the file again, names it,
// once; once the disk answers again the atlas opens on the world map.
class FailingAtlasFileTest : public FailingDataFileTest
{
protected:
    DockLeftAtlasPane* atlas() const
    {
        return dock() ? objectCast<DockLeftAtlasPane>(
                            dock()->findDescendantOfClass(DockLeftAtlasPane::staticClassInfo(), nullptr))
                      : nullptr;
    }
    void atlasSession()
    {
        act([&] {
            if (AppState* state = app->openFSCommand(ALink("PLANISPHERE", "sm", "", "", ""), 3, -1))
                frame()->pushState(state, 1, 1);
        });
        if (DockLeftAtlasPane* pane = atlas()) {
            for (int16_t tab : {1, 0}) {
                AActionEvent event(nullptr, 0, DockLeftAtlasPane::kAllMapsTab, tab, 0, 0, 0);
                act([&] { pane->doMenuCommand(DockLeftAtlasPane::kTabCommand, &event); });
            }
            auto* all = objectCast<DockLeftAtlasAllMap>(pane->getItem(2601));
            auto* places = all ? objectCast<LR_AtlasAllMap>(all->getItem(2711)) : nullptr;
            if (auto* lines = places ? dynamic_cast<ALineList*>(places->renderer()) : nullptr) {
                // Rome, a place of another map than the world's.
                const ARect box = lines->itemRect(7);
                act([&] { lines->mouseClicked(APoint(box.left + 12, (box.top + box.bottom) / 2), 1); });
                fReachedAMap = frame()->getAppState()->getDocNo() == AFSEntry("sm=PLANISPHERE").fParam1 + 1;
            }
        }
        act([&] { frame()->doToolCommand(kSearchGroup, kSimple); });
    }
    // The last session showed the chosen place's map.
    bool fReachedAMap = false;
};

TEST_P(FailingAtlasFileTest, TheAtlasGoesOnAndNamesTheFileOnce)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    const std::string folder = home.home() + "/installation/" + GetParam().folder;
    const std::string file = folder + "/" + GetParam().name;
    ASSERT_TRUE(start());
    atlasSession();
    ASSERT_TRUE(fReachedAMap);
    ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    vqtest::failReadsFromNow(folder, GetParam().name);
    atlasSession();
    atlasSession();
    vqtest::stopFailingReads();
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_FALSE(fLoopEnded) << told();
    EXPECT_EQ(told().find("erreur interne"), std::string::npos) << told();
    size_t telling = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        telling += box.text.find(kToldOnce) != std::string::npos;
        EXPECT_NE(box.text.find(file), std::string::npos) << "another file named: " << box.text;
    }
    EXPECT_LE(telling, 1u) << told();
    vqtest::resetDisplayRecords();
    atlasSession();
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(told().find("erreur interne"), std::string::npos) << told();
    act([&] {
        if (AppState* state = app->openFSCommand(ALink("PLANISPHERE", "sm", "", "", ""), 3, -1))
            frame()->pushState(state, 1, 1);
    });
    EXPECT_NE(atlas(), nullptr);
    EXPECT_EQ(frame()->getAppState()->getDocNo(), AFSEntry("sm=PLANISPHERE").fParam1);
}

INSTANTIATE_TEST_SUITE_P(
    AtlasFiles, FailingAtlasFileTest,
    ::testing::Values(FailingFile{"data", "cartes_fs.fmt"}, FailingFile{"data", "cartes_doc.fmt"},
                      FailingFile{"data", "cartes_par.fmt"}, FailingFile{"data", "cartes_title.fmt"},
                      FailingFile{"data", "cartes_vecteur.fmt"}, FailingFile{"data", "cartes_preview.fmt"},
                      FailingFile{"data", "cartes_ext.fmt"}, FailingFile{"data", "topo.hdg"},
                      FailingFile{"data", "geolinkabp.hdg"}),
    caseName);

// The disc edition's copies of its media in the temporary folder failing to read once the
// session has made them (the folder's disk failing): each picture opened again shows none
// rather than the last one, the failing copy is named, and the reader goes on; once the disk
// answers again a picture shows. The picture's name was read from a copy of its spec gone
// at once: a use of freed memory as the failure was told.
class FailingMediaCopyTest : public FailingDataFileTest
{
};

TEST_P(FailingMediaCopyTest, AMediumWhoseCopyCannotBeReadShowsNoOther)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_TRUE(start());
    fMedia = mediaDocuments();
    ASSERT_FALSE(fMedia.empty());
    session();
    ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    vqtest::failReadsFromNow(home.privateFolder(), GetParam().name);
    for (int32_t doc : fMedia) {
        SCOPED_TRACE(doc);
        act([&] { app->openMediaDoc(doc, 0, 0); });
        if (app->getDataManager()->getDocRecord(doc).fKind == 1)
            if (ABitmapLayer* layer = mediaPicture())
                EXPECT_FALSE(layer->hasPicture()) << "a picture shown from a copy that cannot be read";
    }
    session();
    vqtest::stopFailingReads();
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_FALSE(fLoopEnded) << told();
    EXPECT_EQ(told().find("erreur interne"), std::string::npos) << told();
    EXPECT_NE(told().find(".img"), std::string::npos) << told();
    vqtest::resetDisplayRecords();
    expectAPictureShows();
}

INSTANTIATE_TEST_SUITE_P(DiscCopies, FailingMediaCopyTest,
                         ::testing::Values(FailingFile{"", "*", kToldOnce, false, true}), caseName);

// The temporary folder's disk filling up as the media of a session are copied there (its
// writes refused from an offset on, so that a copy is cut part way): each media document
// opened meanwhile is told once, in the reader's words, shows nothing, and leaves no cut
// copy; the reader goes on and shows them once there is room again. A cut copy's error went
// to the program's hook, which named a data file as damaged (the last one an error had
// named) and ended the reader.
class FullTemporaryFolderTest : public FailingDataFileTest
{
protected:
    // The regular files under the folder, by path, with their sizes.
    static std::map<std::string, off_t> filesUnder(const std::string& folder)
    {
        std::map<std::string, off_t> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
            if (entry.is_regular_file(error))
                files[entry.path().string()] = static_cast<off_t>(entry.file_size(error));
        return files;
    }
    // The reader started and an article shown, nothing told.
    void showAnArticle()
    {
        ASSERT_TRUE(start());
        act([&] { push(kScreenModeRech, 0, 1, true, kAlesiaArticle); });
        ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    }
    // The folder's disk full from now on for the files of the case's name, from that offset.
    void fillTheDisk(const std::string& folder, const char* from) const
    {
        setenv("VQ_ENOSPC_FROM", from, 1);
        setenv("VQ_ENOSPC_CALLS", "write,flush", 1);
        setenv("VQ_ENOSPC_ERROR", "ENOSPC", 1);
        setenv("VQ_ENOSPC_AT", "1", 1);
        setenv("VQ_ENOSPC_FULL", "1", 1);
        setenv("VQ_ENOSPC_NAME", GetParam().name, 1);
        setenv("VQ_ENOSPC_ROOT", folder.c_str(), 1);
    }
};

TEST_P(FullTemporaryFolderTest, EachMediumIsToldOnceAndLeavesNoCutCopy)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_TRUE(start());
    fMedia = mediaDocuments();
    ASSERT_FALSE(fMedia.empty());
    const auto openAll = [&] {
        for (int32_t doc : fMedia)
            act([&] { app->openMediaDoc(doc, 0, 0); });
    };
    openAll();
    ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    const std::string temp = home.privateFolder();
    const std::map<std::string, off_t> before = filesUnder(temp);
    // Past the copy's first piece, so that a copy is cut short rather than left empty; a
    // page, smaller, fails at its first write.
    const bool everyFile = std::string(GetParam().name) == "*";
    fillTheDisk(temp, everyFile ? "5000" : "0");
    size_t refused = 0;
    for (int32_t doc : fMedia) {
        SCOPED_TRACE(doc);
        const size_t shown = vqtest::shownMessageBoxes().size();
        act([&] { app->openMediaDoc(doc, 0, 0); });
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_LE(boxes.size(), shown + 1) << told();
        if (boxes.size() == shown + 1) {
            EXPECT_NE(boxes.back().text.find("dossier temporaire : le disque est plein"), std::string::npos)
                << boxes.back().text;
            ++refused;
            // Nothing of it shows: a picture cut short is no picture.
            if (ABitmapLayer* layer = mediaPicture())
                EXPECT_FALSE(layer->hasPicture());
        }
    }
    unsetenv("VQ_ENOSPC_ROOT");
    unsetenv("VQ_ENOSPC_FROM");
    EXPECT_GE(refused, 1u) << "a medium is copied in every edition";
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_FALSE(fLoopEnded) << told();
    EXPECT_EQ(told().find("erreur interne"), std::string::npos) << told();
    // No cut copy stays: what is new in the folder holds less than a copy's first piece
    // (the reserved names are empty; the log's lines go on).
    for (const auto& [path, size] : filesUnder(temp))
        if (everyFile && !before.count(path))
            EXPECT_LT(size, 4048) << path;
    vqtest::resetDisplayRecords();
    openAll();
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    expectAPictureShows();
}

// The media's copies and any file there, or only the pages the movies are shown in.
INSTANTIATE_TEST_SUITE_P(Editions, FullTemporaryFolderTest,
                         ::testing::Values(FailingFile{"", "*"}, FailingFile{"", "*", kToldOnce, false, true},
                                           FailingFile{"", "*.html"},
                                           FailingFile{"", "*.html", kToldOnce, false, true}),
                         caseName);

// A search with the temporary folder's disk full: its result list cannot be written there.
// The person is told once, in the reader's words, that the search could not write its
// results and why; the reader goes on, no cut list file stays, and the next search works
// once there is room. The list's header, refused unseen when its file was closed, was read
// back as no list at all: an internal error.
class FullTemporaryFolderSearchTest : public FullTemporaryFolderTest
{
protected:
    // The documents the search screen's state lists, -1 without a search shown.
    int32_t shownHits() const
    {
        const AppState* state = frame() ? frame()->getAppState() : nullptr;
        const AVQLoSearchState* search = state ? state->getSearchState() : nullptr;
        if (!search)
            return -1;
        const ALo* full = search->getFullList();
        const ALo* index = search->getIndexList();
        return (full ? full->fCount : 0) + (index ? index->fCount : 0);
    }
    // The reader started and a search for "suez" shown, nothing told.
    void showASearch()
    {
        ASSERT_TRUE(start());
        act([&] { app->searchAndShow(1, "suez", 0); });
        ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
        ASSERT_GT(shownHits(), 0);
    }
    // One box since `shown` boxes, saying that the search's results could not be written.
    void expectOneRefusalToldSince(size_t shown) const
    {
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), shown + 1) << told();
        EXPECT_NE(boxes.back().text.find("recherche"), std::string::npos) << told();
        EXPECT_NE(boxes.back().text.find("le disque est plein"), std::string::npos) << told();
    }
    // The disk has room again: the reader went on, and no list file of the refused
    // requests stays in the folder, cut short or empty.
    void giveTheDiskBack(const std::string& temp, const std::map<std::string, off_t>& before)
    {
        unsetenv("VQ_ENOSPC_ROOT");
        unsetenv("VQ_ENOSPC_FROM");
        EXPECT_FALSE(app->isQuitting()) << told();
        EXPECT_FALSE(fLoopEnded) << told();
        EXPECT_EQ(told().find("erreur interne"), std::string::npos) << told();
        for (const auto& [path, size] : filesUnder(temp))
            EXPECT_FALSE(!before.count(path) &&
                         std::filesystem::path(path).filename().string().rfind("lo", 0) == 0)
                << path << " " << size;
        vqtest::resetDisplayRecords();
    }
};

TEST_P(FullTemporaryFolderSearchTest, TheSearchIsToldOnceAndLeavesNoCutList)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(showASearch());
    const std::string temp = home.privateFolder();
    const std::map<std::string, off_t> before = filesUnder(temp);
    // Each search is told once; the list shown stays the last one written. The disk is full
    // from the list's start (its header refused), then past its header (its pages refused).
    struct Run
    {
        const char* word;
        const char* fullFrom;
    };
    for (const Run& run : {Run{"bastille", "0"}, Run{"suez", "31"}}) {
        SCOPED_TRACE(run.fullFrom);
        fillTheDisk(temp, run.fullFrom);
        const size_t shown = vqtest::shownMessageBoxes().size();
        act([&] { app->searchAndShow(1, run.word, 0); });
        expectOneRefusalToldSince(shown);
        EXPECT_GT(shownHits(), 0);
    }
    giveTheDiskBack(temp, before);
    act([&] { app->searchAndShow(1, "bastille", 0); });
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    EXPECT_GT(shownHits(), 0);
}

// The session's first search on that full disk: once the reader is idle, the result files the
// engine held for it are written, and fail on the same disk. A second box said that the
// result (never shown) stays in the reader, named one of the engine's files, and took the keys
// typed next. The disk is told once, by the search.
TEST_P(FullTemporaryFolderSearchTest, TheIdleWriteAfterARefusedSearchTellsNoMore)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_TRUE(start());
    const std::string temp = home.privateFolder();
    const std::map<std::string, off_t> before = filesUnder(temp);
    fillTheDisk(temp, "0");
    act([&] { app->searchAndShow(1, "suez", 0); });
    act([&] { vqtest::runFor(50); });
    expectOneRefusalToldSince(0);
    giveTheDiskBack(temp, before);
    act([&] { app->searchAndShow(1, "suez", 0); });
    act([&] { vqtest::runFor(50); });
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    EXPECT_GT(shownHits(), 0);
}

// The recent searches saved with no room for their lists: told once in the reader's words,
// the searches saved without them and no cut list left, where the lists' error lost the
// whole file of the searches.
TEST_P(FullTemporaryFolderSearchTest, TheSearchesSavedWithoutRoomForTheirListsKeepTheRest)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(showASearch());
    ASSERT_NE(app->fSavedSearches, nullptr);
    const std::string temp = home.privateFolder();
    const std::map<std::string, off_t> before = filesUnder(home.home());
    // The searches' lists go beside their file, in a folder of their own.
    fillTheDisk(temp, "0");
    setenv("VQ_ENOSPC_NAME", "[fv][tq]*.TMP", 1);
    setenv("VQ_ENOSPC_ROOT", home.home().c_str(), 1);
    bool saved = false;
    act([&] { saved = app->fSavedSearches->saveOrTell(); });
    EXPECT_TRUE(saved) << told();
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << told();
    EXPECT_NE(boxes[0].text.find("enregistrer une liste de documents : le disque est plein"),
              std::string::npos)
        << told();
    unsetenv("VQ_ENOSPC_ROOT");
    for (const auto& [path, size] : filesUnder(home.home())) {
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_FALSE(!before.count(path) && (name.rfind("ft", 0) == 0 || name.rfind("vq", 0) == 0) &&
                     name.find(".TMP") != std::string::npos)
            << path << " " << size;
    }
    vqtest::resetDisplayRecords();
    act([&] { saved = app->fSavedSearches->saveOrTell(); });
    EXPECT_TRUE(saved) << told();
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_FALSE(fLoopEnded) << told();
}

// The words that narrow a list make a list file of their own: refused, each word typed is
// told and narrows to nothing, where the file layer's error went to the program's hook.
TEST_P(FullTemporaryFolderSearchTest, TheFilterWordsAreToldAtEachRefusalAndLeaveNoCutList)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_TRUE(start());
    ALoFile* found = nullptr;
    act([&] { found = app->searchFilterWords("bast"); });
    ASSERT_NE(found, nullptr) << told();
    delete found;
    ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    const std::string temp = home.privateFolder();
    const std::map<std::string, off_t> before = filesUnder(temp);
    for (const char* fullFrom : {"0", "31"}) {
        SCOPED_TRACE(fullFrom);
        fillTheDisk(temp, fullFrom);
        const size_t shown = vqtest::shownMessageBoxes().size();
        act([&] { found = app->searchFilterWords("bast"); });
        EXPECT_EQ(found, nullptr);
        delete found;
        expectOneRefusalToldSince(shown);
    }
    giveTheDiskBack(temp, before);
    act([&] { found = app->searchFilterWords("bast"); });
    EXPECT_NE(found, nullptr) << told();
    delete found;
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
}

// An article whose stored text the engine decodes into a copy of the temporary folder, the
// copy refused as it is written or as its last block reaches the disk at its close: told
// once, in the reader's words, and nothing of the copy stays. A write refused named the
// article's data file as damaged; a close refused went unseen, and the copy cut short was
// taken as whole.
class FullTemporaryFolderCopyTest : public FullTemporaryFolderTest
{
};

TEST_P(FullTemporaryFolderCopyTest, TheDocumentsCopyCutShortIsToldAndLeavesNoFile)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(showAnArticle());
    const std::string temp = home.privateFolder();
    const std::map<std::string, off_t> before = filesUnder(temp);
    for (const char* calls : {"write,flush", "close"}) {
        SCOPED_TRACE(calls);
        fillTheDisk(temp, "0");
        setenv("VQ_ENOSPC_CALLS", calls, 1);
        const size_t shown = vqtest::shownMessageBoxes().size();
        act([&] { push(kScreenModeRech, 0, 1, true, kSuezArticle); });
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), shown + 1) << told();
        EXPECT_NE(boxes.back().text.find("dossier temporaire : le disque est plein"), std::string::npos)
            << told();
        unsetenv("VQ_ENOSPC_ROOT");
        act([&] { push(kScreenModeRech, 0, 1, true, kAlesiaArticle); });
    }
    unsetenv("VQ_ENOSPC_FROM");
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_FALSE(fLoopEnded) << told();
    EXPECT_EQ(told().find("erreur interne"), std::string::npos) << told();
    EXPECT_EQ(told().find("endommag"), std::string::npos) << told();
    // The article shown holds its copy, whole, as before: no other stays.
    const auto copies = [&](const std::map<std::string, off_t>& files) {
        std::vector<off_t> sizes;
        for (const auto& [path, size] : files)
            if (std::filesystem::path(path).filename().string().rfind("jqd", 0) == 0)
                sizes.push_back(size);
        return sizes;
    };
    EXPECT_EQ(copies(filesUnder(temp)), copies(before));
    vqtest::resetDisplayRecords();
    act([&] { push(kScreenModeRech, 0, 1, true, kSuezArticle); });
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
}

// A search's list files whose reads fail once the searches are shown (a damaged sector of
// the temporary folder's disk): the person goes back to a search, searches again and narrows
// a list. The reader goes on, tells the failure in its words, and shows no list of another
// search as the one asked for; once the disk answers again, the searches list their
// documents as before. A list whose header could not be read was taken for a list that does
// not hold together: an internal error that ended the reader.
class FailingListFileTest : public FullTemporaryFolderSearchTest
{
protected:
    // The query of the search the screen shows, "" without one.
    std::string shownQuery() const
    {
        const AppState* state = frame() ? frame()->getAppState() : nullptr;
        const AVQLoSearchState* search = state ? state->getSearchState() : nullptr;
        return search ? search->getQuery().text() : "";
    }
};

TEST_P(FailingListFileTest, ASearchWhoseListCannotBeReadShowsNoOtherList)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_TRUE(start());
    act([&] { app->searchAndShow(1, "canal", 0); });
    const int32_t canal = shownHits();
    act([&] { app->searchAndShow(1, "suez", 0); });
    const int32_t suez = shownHits();
    ASSERT_GT(canal, 0);
    ASSERT_GT(suez, 0);
    ASSERT_NE(canal, suez);
    ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    vqtest::failReadsFromNow(home.privateFolder(), GetParam().name);
    act([&] { push(kScreenModeRech, 0, 1, true, kAlesiaArticle); });
    act([&] { frame()->doMenuCommand(Frame1::kBackButton, nullptr); });
    act([&] { app->searchAndShow(1, "canal", 0); });
    // Its own list, or the screen left as it was; never the other search's under its words.
    EXPECT_TRUE(shownQuery() != "canal" || shownHits() == canal) << shownQuery() << " " << shownHits();
    ALoFile* found = nullptr;
    act([&] { found = app->searchFilterWords("can"); });
    delete found;
    vqtest::stopFailingReads();
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_FALSE(fLoopEnded) << told();
    EXPECT_EQ(told().find("erreur interne"), std::string::npos) << told();
    // A read the disk fails is told as one, not as a write that failed.
    EXPECT_NE(told().find("lire les r\xE9sultats de la recherche dans son dossier temporaire : le disque a "
                          "renvoy\xE9 une erreur de lecture."),
              std::string::npos)
        << told();
    EXPECT_EQ(told().find("\xE9"
                          "crire"),
              std::string::npos)
        << told();
    vqtest::resetDisplayRecords();
    act([&] { app->searchAndShow(1, "suez", 0); });
    EXPECT_EQ(shownHits(), suez) << told();
    act([&] { app->searchAndShow(1, "canal", 0); });
    EXPECT_EQ(shownHits(), canal) << told();
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
}

// The temporary folder made read-only while the reader runs (as a person, without root's
// rights): a search, whose list goes there, and an article, whose text is copied there, are
// each told as that folder's refusal in the reader's words, where the search named "tmp.lo"
// and the article its data file as files of the encyclopedia missing or damaged; once the
// folder is writable again, both show with nothing told.
TEST_P(FullTemporaryFolderSearchTest, AFolderMadeReadOnlyIsToldAsItsOwnAndTheReaderGoesOn)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(showAnArticle());
    const std::filesystem::path temp = home.privateFolder();
    namespace fs = std::filesystem;
    fs::permissions(temp, fs::perms::owner_write, fs::perm_options::remove);
    {
        const vqtest::PersonsRights person;
        act([&] { app->searchAndShow(1, "bastille", 0); });
        act([&] { push(kScreenModeRech, 0, 1, true, kSuezArticle); });
    }
    fs::permissions(temp, fs::perms::owner_write, fs::perm_options::add);
    const char refused[] = "dans son dossier temporaire : le dossier n'est pas accessible en \xE9"
                           "criture";
    size_t search = 0, article = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        EXPECT_NE(box.text.find(refused), std::string::npos) << told();
        search += box.text.find("les r\xE9sultats de la recherche") != std::string::npos;
        article += box.text.find("copier ce document") != std::string::npos;
    }
    EXPECT_EQ(search, 1u) << told();
    EXPECT_GE(article, 1u) << told();
    EXPECT_EQ(told().find("endommag"), std::string::npos) << told();
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_FALSE(fLoopEnded) << told();
    vqtest::resetDisplayRecords();
    act([&] { app->searchAndShow(1, "bastille", 0); });
    EXPECT_GT(shownHits(), 0) << told();
    act([&] { push(kScreenModeRech, 0, 1, true, kSuezArticle); });
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
}

INSTANTIATE_TEST_SUITE_P(ResultLists, FailingListFileTest, ::testing::Values(FailingFile{"", "lo*"}),
                         caseName);

// The engine's copies, in either edition.
INSTANTIATE_TEST_SUITE_P(EngineCopies, FullTemporaryFolderCopyTest,
                         ::testing::Values(FailingFile{"", "jqd*"},
                                           FailingFile{"", "jqd*", kToldOnce, false, true}),
                         caseName);

// The result lists' own files, or any file of the folder.
INSTANTIATE_TEST_SUITE_P(ResultLists, FullTemporaryFolderSearchTest,
                         ::testing::Values(FailingFile{"", "lo*"}, FailingFile{"", "*"}), caseName);

} // namespace failingdata
