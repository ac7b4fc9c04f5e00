// The frame's sound player on the sample: the article's sound link plays the sound
// document from its data set, and the next step of the reader stops it.
#include "panes/panes_support.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "framework/movies/umovies.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaWin.h"
#include "platform/user/user.h"

namespace {

// "La Camargue", whose last line links to the blackbird's song; another article.
constexpr int32_t kCamargue = 38;
constexpr int32_t kOtherArticle = 3;
// The song: six notes of 0.3 s, each followed by 0.1 s of silence.
constexpr int32_t kSongLength = 2400;

class FrameSound : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
    }
    // The article on the search screen, in the article pane.
    void show(int32_t doc)
    {
        push(1, 0, 2, true, doc);
        drain();
    }
    // Clicks the article's first link whose text begins with the prefix (and leads to the
    // document of that title), as the view hears a click on it; its link text.
    std::string clickLink(const char* prefix, const char* title = nullptr)
    {
        auto* pane = dock() ? objectCast<DocJqcfPane>(dock()->fDocJqcfPane) : nullptr;
        AAppTextObject* t = pane ? pane->textObject() : nullptr;
        if (!t || !t->model())
            return "";
        const int32_t length = t->model()->modelLength();
        ALineHit hit;
        for (int32_t offset = 0; offset < length; ++offset) {
            t->hitAtOffset(hit, offset, -1);
            if (hit.kind() != 3)
                continue;
            t->setCurrentHit(hit, false);
            const std::string link = t->hitLink().text();
            if (link.rfind(prefix, 0) == 0 &&
                (!title || gProductDataManager->getDocTitle(std::atol(link.c_str() + 2)) == title))
                break;
            hit = ALineHit();
        }
        if (hit.kind() != 3)
            return "";
        const std::string link = t->hitLink().text();
        guarded([&] { t->setCurrentHit(hit, true); });
        return link;
    }
    // Runs the step and lets the application answer; an error the reader would see fails.
    void guarded(const std::function<void()>& step)
    {
        try {
            step();
            drain();
            if (player())
                drainUntilOpened(player());
        } catch (const AError& e) {
            ADD_FAILURE() << e.className() << " " << (e.fFile ? e.fFile : "?") << ":" << e.fLine;
        }
    }
    AMovie* player() const { return frame()->fSoundPlayer; }
    bool playing() const { return player() && player()->isPlaying(); }
};

TEST_F(FrameSound, TheArticlesSoundLinkPlaysTheSongUntilTheReaderMovesOn)
{
    show(kCamargue);
    EXPECT_EQ(player(), nullptr) << "no player before the first sound";
    const std::string link = clickLink("S:");
    ASSERT_EQ(link.rfind("S:", 0), 0u) << "the article holds its sound link";
    const auto sound = atol32(link.c_str() + 2);
    EXPECT_STREQ(gProductDataManager->getDocTitle(sound).text(), "Le chant du merle");

    // The player opened the song from the sound data set, and plays it.
    ASSERT_NE(player(), nullptr);
    ASSERT_NE(player()->getMovie(), nullptr);
    EXPECT_NEAR(player()->getDuration(), kSongLength, 40);
    EXPECT_TRUE(player()->isPlaying());
    EXPECT_EQ(player()->getMovieSize().v, 0) << "a sound has no picture";
    EXPECT_EQ(frame()->getAppState()->fDocNo, kCamargue) << "a sound opens no state";

    // Going to another article stops it; the player stays for the next sound.
    AMovie* kept = player();
    guarded([&] { frame()->openDocument(kOtherArticle, 0); });
    EXPECT_EQ(frame()->getAppState()->fDocNo, kOtherArticle);
    EXPECT_FALSE(playing());
    EXPECT_EQ(player(), kept);

    // Played again, then stopped by a negative number.
    guarded([&] { frame()->showMedia(sound); });
    EXPECT_TRUE(playing());
    guarded([&] { frame()->showMedia(-1); });
    EXPECT_FALSE(playing());
    EXPECT_EQ(frame()->getAppState()->fDocNo, kOtherArticle);
}

// The keyboard's play key pauses the playing song where it is and plays it on from there;
// its stop key stops it back at its start. Without a sound playing or paused, the keys go
// on to the media windows, here none: the frame takes nothing.
TEST_F(FrameSound, TheMediaKeysPauseAndStopTheSong)
{
    show(kCamargue);
    EXPECT_FALSE(frame()->pressMediaKey(VK_MEDIA_PLAY_PAUSE)) << "no sound yet";
    const std::string link = clickLink("S:");
    ASSERT_EQ(link.rfind("S:", 0), 0u);
    ASSERT_TRUE(playing());
    player()->goToTime(1000);
    EXPECT_TRUE(frame()->pressMediaKey(VK_MEDIA_PLAY_PAUSE));
    EXPECT_FALSE(playing()) << "paused";
    const int32_t at = player()->getCurrentTime();
    EXPECT_NEAR(at, 1000, 100);
    EXPECT_TRUE(frame()->pressMediaKey(VK_MEDIA_PLAY_PAUSE));
    EXPECT_TRUE(playing()) << "playing on";
    EXPECT_GE(player()->getCurrentTime(), at) << "from where it was paused";
    EXPECT_TRUE(frame()->pressMediaKey(VK_MEDIA_STOP));
    EXPECT_FALSE(playing());
    EXPECT_LT(player()->getCurrentTime(), 100) << "back at its start";
    EXPECT_FALSE(frame()->pressMediaKey(VK_MEDIA_PLAY_PAUSE)) << "a stopped song is left alone";
    EXPECT_FALSE(frame()->pressMediaKey(VK_MEDIA_NEXT_TRACK));
}

// What is not a sound opens nothing and leaves the reader where he is.
TEST_F(FrameSound, ADocumentThatIsNoSoundPlaysNothing)
{
    show(kCamargue);
    const int16_t states = frame()->getHistoryCount();
    guarded([&] { frame()->showMedia(kOtherArticle); });
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->getMovie(), nullptr);
    EXPECT_FALSE(playing());
    EXPECT_EQ(frame()->getHistoryCount(), states);
    EXPECT_EQ(frame()->getAppState()->fDocNo, kCamargue);
}

// The articles' links to the sample's movies and video open them in a media window, the
// article staying where it is.
TEST_F(FrameSound, TheArticlesMediaLinksOpenTheMediaWindow)
{
    struct Case
    {
        int32_t article;
        const char* title;
        int16_t kind;
    };
    const Case cases[] = {{kCamargue, "Le vol des grues", MediaPane::kKindFlash},
                          {39, "Le phare, de jour et de nuit", MediaPane::kKindFlash},
                          {15,
                           "La fus\xE9"
                           "e Ariane",
                           MediaPane::kKindVideo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        show(c.article);
        const std::string link = clickLink("G:", c.title);
        ASSERT_EQ(link.rfind("G:", 0), 0u) << "the article holds its link";
        const auto doc = atol32(link.c_str() + 2);
        EXPECT_STREQ(gProductDataManager->getDocTitle(doc).text(), c.title);
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isShown());
        EXPECT_EQ(window->fMediaPane->getAppState()->getDocNo(), doc);
        EXPECT_EQ(window->getMediaKind(), c.kind);
        EXPECT_EQ(frame()->getAppState()->fDocNo, c.article);
    }
}

// On a disc installation the sound is copied before it plays. Its data file gone since the
// start (or its rights taken away, or cut short), errors answered as the program answers them: it is named
// once and plays nothing, and the reader goes on; copied, the file layer's error ended the
// reader.
class UnreadableDiscSound : public FrameSound, public ::testing::WithParamInterface<apptest::DataDamage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        fDiscEdition = true;
        FrameSound::SetUp();
    }
};

TEST_P(UnreadableDiscSound, ASoundWhoseDataFileWillNotOpenOrIsCutShortIsNamedOnceAndPlaysNothing)
{
    int32_t sound = -1;
    for (int32_t doc = 0; doc < 400 && sound < 0; ++doc)
        if (std::string(gProductDataManager->getDocTitle(doc).text()) == "Le chant du merle")
            sound = doc;
    ASSERT_GE(sound, 0);
    // Played once from its copy: the disc edition's sound is there.
    guarded([&] { frame()->showMedia(sound); });
    ASSERT_TRUE(playing());
    EXPECT_NE(frame()->fMediaTempCopy.length(), 0u);
    guarded([&] { frame()->showMedia(-1); });

    const std::string name = apptest::damageDataFile(apptest::docDataFile(app, sound, 0), GetParam());
    vqtest::resetDisplayRecords();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        guarded([&] { frame()->showMedia(sound); });
        EXPECT_FALSE(playing());
        EXPECT_EQ(frame()->fMediaTempCopy.length(), 0u);
    }
    EXPECT_EQ(apptest::boxesTellingUnavailable(name), 1u);
    EXPECT_NE(app->fFrame, nullptr);
}

INSTANTIATE_TEST_SUITE_P(DataFile, UnreadableDiscSound,
                         ::testing::Values(apptest::DataDamage::kGone, apptest::DataDamage::kCutShort),
                         apptest::dataDamageName);

} // namespace
