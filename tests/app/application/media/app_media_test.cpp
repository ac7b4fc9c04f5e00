// The application's media windows on the started sample: a media document opens in the
// first window the reader has not kept or in a new one, numbered in the order of opening;
// the playback of every window stops before, and a window that closes or goes away leaves
// the map. The windows are made by the panes' service; here they are recording doubles
// over windows of the "About" template.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/application/media/app_media.h"
#include "app/application/object/app.h"
#include "app/application/shared/app_shared_panes.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/aboutdlg.h"
#include "app/frame/frame1.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "framework/commands/fcommand.h"
#include "fw_loop_support.h"

namespace {

using Log = std::vector<std::string>;

class RecordedMedia : public AMediaWindow
{
public:
    RecordedMedia(int id, AWindow* window, Log& log) : fId(id), fWindow(window), fLog(log) {}

    bool isLocked() override { return fKept; }
    ACommand* makeCloseCommand() override
    {
        record("close");
        gTheAppObject->removeMediaWindow(this);
        return gNoChangeCommand;
    }
    void showDocument(int32_t document, int16_t start, int16_t, int16_t) override
    {
        record("show " + std::to_string(document) + "/" + std::to_string(start));
    }
    void stopPlayback() override { record("stop"); }
    void startPlayback() override { record("resume"); }
    int16_t getMediaKind() override { return 4; }
    bool pressMediaKey(int16_t) override { return false; }
    AWindow* window() override { return fWindow; }

    void record(const std::string& what) { fLog.push_back(std::to_string(fId) + " " + what); }

    int fId;
    AWindow* fWindow;
    Log& fLog;
    bool fKept = false;
};

// A media window that is a component itself, as the panes' windows are.
class MediaComponent : public AComponent, public RecordedMedia
{
public:
    MediaComponent(AWindow* window, Log& log) : RecordedMedia(99, window, log) {}
    void* self() override { return this; }
};

class MediaPanes : public APanesService
{
public:
    // The label tables are never read here: tokens stand for them.
    AStyledTreeLabels* makeThemeLabels(const AString&) override
    {
        return reinterpret_cast<AStyledTreeLabels*>(&fLabels);
    }
    AThemeListSource* makeThemeHeadingLabels() override
    {
        return reinterpret_cast<AThemeListSource*>(&fHeadings);
    }
    AAtlasLink* makeAtlasLink(const AString&, const AString&, const AString&) override { return nullptr; }
    void deleteThemeLabels(AStyledTreeLabels*) override {}
    void deleteThemeHeadingLabels(AThemeListSource*) override {}
    void deleteAtlasLink(AAtlasLink*) override {}
    // The panes build theirs under the main frame; these plain windows go under the
    // application, whose item numbers they do not share.
    AMediaWindow* makeMediaWindow(AComponent*) override
    {
        auto* window = objectCast<AboutDlg>(loadComponent(gTheAppObject, "About", 0));
        made.push_back(std::make_unique<RecordedMedia>(int(made.size()), window, log));
        return made.back().get();
    }

    Log log;
    std::vector<std::unique_ptr<RecordedMedia>> made;
    int fLabels = 0, fHeadings = 0;
};

class MediaWindows : public ::testing::Test
{
public:
    void SetUp() override
    {
        apptest::installSample(home);
        setPanesService(&panes);
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
        ASSERT_NE(app->fFrame, nullptr);
    }
    void TearDown() override
    {
        apptest::uninstallSample(app);
        setPanesService(nullptr);
    }

    // The window numbers in the map, and the maker's index of the window under each.
    std::vector<std::pair<int32_t, int>> windows() const
    {
        std::vector<std::pair<int32_t, int>> out;
        for (Pix p = app->fMediaWindows.first(); p; app->fMediaWindows.next(p))
            out.push_back(
                {app->fMediaWindows.key(p),
                 static_cast<RecordedMedia*>(static_cast<AMediaWindow*>(app->fMediaWindows.contents(p)))
                     ->fId});
        return out;
    }
    RecordedMedia* made(size_t i) { return panes.made.at(i).get(); }

    vqtest::IsolatedHome home;
    MediaPanes panes;
    TheApp* app = nullptr;
};

using Windows = std::vector<std::pair<int32_t, int>>;

TEST_F(MediaWindows, ADocumentTakesTheFirstWindowNotKeptOrANewOne)
{
    app->openMediaDoc(12, 0, 0);
    EXPECT_EQ(windows(), (Windows{{0, 0}}));
    EXPECT_EQ(app->fCurrentMediaWindow, made(0));
    EXPECT_EQ(panes.log, (Log{"0 show 12/0", "0 resume"}));
    EXPECT_TRUE(made(0)->window()->isShown());

    // The window not kept is closed and a new one takes its place.
    panes.log.clear();
    app->openMediaDoc(13, 5, 0);
    EXPECT_EQ(windows(), (Windows{{0, 1}}));
    EXPECT_EQ(panes.log, (Log{"0 stop", "0 close", "1 show 13/5", "1 resume"}));

    // A kept window stays, and the document opens beside it.
    made(1)->fKept = true;
    panes.log.clear();
    app->openMediaDoc(14, 0, 0);
    EXPECT_EQ(windows(), (Windows{{0, 1}, {1, 2}}));
    EXPECT_EQ(panes.log, (Log{"1 stop", "2 show 14/0", "2 resume"}));
    EXPECT_EQ(app->fCurrentMediaWindow, made(2));

    // With the new-window switch every window stays; numbers follow the order of opening.
    panes.log.clear();
    app->openMediaDoc(15, 0, 1);
    EXPECT_EQ(windows(), (Windows{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(panes.log, (Log{"1 stop", "2 stop", "3 show 15/0", "3 resume"}));

    // Closing the first and opening in a new window gives the next number.
    made(1)->makeCloseCommand();
    EXPECT_EQ(app->fCurrentMediaWindow, nullptr);
    app->openMediaDoc(16, 0, 1);
    EXPECT_EQ(windows(), (Windows{{1, 2}, {2, 3}, {3, 4}}));
    made(2)->makeCloseCommand();
    EXPECT_EQ(windows(), (Windows{{2, 3}, {3, 4}}));
}

// Two locked windows: the older closed by hand, the next document opens in a third window
// numbered after the younger, which stays; three unlocked openings leave one window.
TEST_F(MediaWindows, LockedWindowsStayAndEveryWindowCanStillClose)
{
    app->openMediaDoc(12, 0, 0);
    made(0)->fKept = true;
    app->openMediaDoc(13, 0, 0);
    made(1)->fKept = true;
    EXPECT_EQ(windows(), (Windows{{0, 0}, {1, 1}}));
    made(0)->makeCloseCommand();
    EXPECT_EQ(windows(), (Windows{{1, 1}}));
    panes.log.clear();
    app->openMediaDoc(14, 0, 0);
    EXPECT_EQ(windows(), (Windows{{1, 1}, {2, 2}}));
    EXPECT_EQ(panes.log, (Log{"1 stop", "2 show 14/0", "2 resume"}));
    made(1)->makeCloseCommand();
    EXPECT_EQ(windows(), (Windows{{2, 2}}));

    for (int32_t doc : {15, 16, 17})
        app->openMediaDoc(doc, 0, 0);
    EXPECT_EQ(windows(), (Windows{{0, 5}}))
        << "each opening closes the window before; an empty map numbers from 0";
}

TEST_F(MediaWindows, StoppingLeavesTheWindowsOpenAndStrangersAreRefused)
{
    app->openMediaDoc(12, 0, 1);
    app->openMediaDoc(13, 0, 1);
    panes.log.clear();
    // The frame's own stop reaches every media window.
    app->fFrame->stopMedia();
    EXPECT_EQ(panes.log, (Log{"0 stop", "1 stop"}));
    EXPECT_EQ(windows(), (Windows{{0, 0}, {1, 1}}));
    EXPECT_TRUE(made(0)->window()->isShown());

    Log log;
    RecordedMedia stranger(7, nullptr, log);
    EXPECT_THROW(app->removeMediaWindow(&stranger), AAssertError);
    EXPECT_EQ(windows().size(), 2u);
}

TEST_F(MediaWindows, AWindowThatGoesAwayLeavesTheMap)
{
    Log log;
    auto* gone = initObject(new MediaComponent(nullptr, log));
    app->fMediaWindows[4] = static_cast<AMediaWindow*>(gone);
    app->openMediaDoc(12, 0, 1);
    EXPECT_EQ(windows(), (Windows{{4, 99}, {5, 0}}));
    app->fCurrentMediaWindow = gone;
    app->forgetDescendant(gone);
    EXPECT_EQ(windows(), (Windows{{5, 0}}));
    EXPECT_EQ(app->fCurrentMediaWindow, nullptr);
    deleteObject(gone);

    // Other components change nothing.
    AComponent* other = initObject(new AComponent(nullptr, 1));
    app->forgetDescendant(other);
    deleteObject(other);
    EXPECT_EQ(windows(), (Windows{{5, 0}}));
}

// The application's close forgets the media windows without closing them (the frame owns
// them), then closes as a component does: what follows the application hears change 9.
TEST_F(MediaWindows, TheApplicationsCloseForgetsTheWindowsWithoutClosingThem)
{
    class Follower : public AComponent
    {
    public:
        Follower() : AComponent(nullptr, 1) {}
        void update(AComponent* source, AChangeSet& codes) override
        {
            removed = removed || hasChangeCode(codes, 9);
            AComponent::update(source, codes);
        }
        bool removed = false;
    };
    app->openMediaDoc(12, 0, 1);
    app->openMediaDoc(13, 0, 1);
    ASSERT_EQ(windows().size(), 2u);
    auto* follower = initObject(new Follower());
    app->addDependent(follower);
    panes.log.clear();

    app->close();
    app->processChanges();
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(panes.log, Log{}) << "a window was stopped or closed";
    EXPECT_TRUE(made(0)->window()->isShown());
    EXPECT_TRUE(made(1)->window()->isShown());
    EXPECT_TRUE(follower->removed);
    app->removeDependent(follower);
    deleteObject(follower);
}

// The zoom at which the media's longer side fills the same side of the area: the quotient
// first, truncated; a square uses the height; no size gives 100; no more than a short holds.
TEST(FitScalePercent, FitsTheLongerSide)
{
    struct Case
    {
        APoint area, media;
        int16_t percent;
    };
    const Case cases[] = {
        {{400, 300}, {400, 300}, 100},
        {{400, 300}, {800, 600}, 50},
        {{400, 300}, {300, 600}, 50},
        {{500, 500}, {300, 300}, 166},
        {{640, 480}, {0, 480}, 100},
        {{0, 0}, {320, 240}, 0},
        {{800, 200}, {400, 300}, 200},
        {{-400, 300}, {800, 600}, 50},
        // A one-pixel record in a large area keeps to the answer's range.
        {{500, 400}, {1, 1}, 32767},
        {{300, 327}, {1, 1}, 32700},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TheApp::fitScalePercent(c.area, c.media), c.percent)
            << c.area.h << "x" << c.area.v << " for " << c.media.h << ":" << c.media.v;
}

// Every document of the sample reads as what its data set holds: an article opens in
// the article pane, a picture, sound, movie or video in a media window, a map in the
// Flash pane.
TEST_F(MediaWindows, TheSamplesDocumentsReadAsWhatTheirDataSetHolds)
{
    AVQDataManager* manager = app->getDataManager();
    JQAccessor* table = manager->getDataSet(13);
    ASSERT_NE(table, nullptr);
    std::map<std::string, int> seen;
    for (int32_t doc = 0; doc < table->getDocCount(0); ++doc)
        try {
            const ADocRecord record = manager->getDocRecord(doc);
            const std::string set = manager->getEntryName(record.fLetterBase).text();
            SCOPED_TRACE(testing::Message() << "document " << doc << " of " << set);
            std::string what = "article";
            if (set == "FIG" || set == "SONS" || set == "MEDIA" || set == "VIDEOS") {
                what = "media";
            } else if (set == "CARTES") {
                what = "map";
            } else {
                ASSERT_EQ(set, "TEXT");
            }
            ++seen[what];
            EXPECT_EQ(app->isMediaDoc(doc), what == "media" ? 1 : 0);
            EXPECT_EQ(app->isArticleDoc(doc), what == "article");
            EXPECT_EQ(app->isMapDoc(doc), what == "map");
            EXPECT_EQ(app->docDisplayKind(doc, 5), what == "article" ? 0 : what == "map" ? 2 : 5);
        } catch (const AError& e) {
            ADD_FAILURE() << "document " << doc << ": " << e.className() << " " << (e.fFile ? e.fFile : "?")
                          << ":" << e.fLine;
        }
    EXPECT_GT(seen["article"], 40);
    EXPECT_GE(seen["map"], 3);
    EXPECT_GE(seen["media"], 5);
}

// The sample's pictures record their size as "width:height", both read.
TEST_F(MediaWindows, TheMediaSizeReadsTheDimEntry)
{
    int32_t picture = -1;
    for (int32_t doc = 0; doc < 80 && picture < 0; ++doc)
        if (app->getDataManager()->getDocRecord(doc).fKind == 1)
            picture = doc;
    ASSERT_GE(picture, 0);
    const APoint size = app->getMediaSize(picture);
    EXPECT_EQ(size.h, 160);
    EXPECT_EQ(size.v, 200);
}

// A document whose data set records no size, or with no data set at all, has the size
// {0, 0}; before, the entry index -1 failed the accessor's assertion.
TEST_F(MediaWindows, NoDimEntryOrNoDataSetGivesNoSize)
{
    int32_t withoutDim = -1;
    for (int32_t doc = 0; doc < 200 && withoutDim < 0; ++doc) {
        const ADocRecord record = app->getDataManager()->getDocRecord(doc);
        if (record.fLetterBase >= 0 && app->indexOfListName(record.fLetterBase, "DIM") < 0)
            withoutDim = doc;
    }
    ASSERT_GE(withoutDim, 0) << "the sample has a data set without a DIM entry";
    for (int32_t doc : {withoutDim, -1}) {
        const APoint size = app->getMediaSize(doc);
        EXPECT_EQ(size.h, 0) << doc;
        EXPECT_EQ(size.v, 0) << doc;
    }
}

} // namespace
