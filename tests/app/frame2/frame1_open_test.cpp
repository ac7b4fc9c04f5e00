// What the main frame opens: articles and statistics entries as new states or only a new
// position in the document shown, the clearing of the document, the current document's
// record, the left dock's mode and the temporary copy of the sound played.
#include "frame2_support.h"

#include "app/data/records/appdataVQ.h"
#include "base/errors/pathlog.h"
#include "platform/kernel/paths.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using frame2test::FrameFixture;
using frame2test::RecordingPane;

class Opening : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame->fDocPanes[0] = &article;
        frame->fDocPanes[1] = &pxr;
        frame->fDockLCRPane = &lcr;
    }
    void TearDown() override
    {
        if (frame) {
            frame->fDocPanes[0] = nullptr;
            frame->fDocPanes[1] = nullptr;
            frame->fDockLCRPane = nullptr;
        }
        FrameFixture::TearDown();
    }
    RecordingPane article;
    RecordingPane pxr;
    RecordingPane lcr;
};

TEST_F(Opening, AnArticleIsANewStateUnlessItIsShownAlready)
{
    // Without a state the article opens on the search screen.
    frame->openDocument(-1, 0);
    EXPECT_EQ(current(), nullptr);
    frame->openDocument(40, 0);
    AppState* first = current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fDocNo, 40);
    EXPECT_EQ(first->fScreenMode, kScreenModeRech);
    ASSERT_NE(first->fLeftState, nullptr);
    EXPECT_EQ(first->fLeftState->fMode, 1);
    EXPECT_EQ(first->fLeftState->fExpand, 2);
    EXPECT_EQ(first->fSearchState, nullptr);
    EXPECT_EQ(first->fDocState->fDocType, 0);

    // The same article again: no new state, only the position; the article's top and
    // bottom docks follow it each time.
    frame->openDocument(40, 1234);
    EXPECT_EQ(current(), first);
    EXPECT_EQ(article.positions, (std::vector<int32_t>{0, 1234}));
    EXPECT_EQ(lcr.docksRefreshed, (std::vector<int16_t>{0, 0}));

    // The display kind comes from the application, given the current type as default;
    // the screen mode stays that of a state with a left pane.
    first->fScreenMode = kScreenModeSalle;
    services.webDoc = 41;
    frame->openDocument(41, 5);
    EXPECT_EQ(current()->fDocNo, 41);
    EXPECT_EQ(current()->fDocState->fDocType, 8);
    EXPECT_EQ(current()->fScreenMode, kScreenModeSalle);
    EXPECT_EQ(frame->getHistoryCount(), 2);
    // A media document keeps the kind of the document shown.
    services.mediaDoc = 43;
    frame->openDocument(43, 0);
    EXPECT_EQ(current()->fDocNo, 43);
    EXPECT_EQ(current()->fDocState->fDocType, 8);

    // A state without a left pane (home) opens on the search screen.
    frame->doToolCommand(0, 0);
    frame->openDocument(42, 0);
    EXPECT_EQ(current()->fScreenMode, kScreenModeRech);
    EXPECT_TRUE(pxr.positions.empty());
    EXPECT_EQ(lcr.docksRefreshed, std::vector<int16_t>(article.positions.size(), 0));
}

TEST_F(Opening, TheSameNumberAsAStatisticsEntryIsAnotherPage)
{
    frame->openPxrDocument(7, 3);
    AppState* entry = current();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fDocNo, 7);
    EXPECT_EQ(entry->fDocState->fDocType, 9);
    EXPECT_EQ(entry->fLeftState->fMode, 6);
    EXPECT_EQ(entry->fLeftState->fExpand, 2);
    EXPECT_EQ(entry->fSalle, 6);
    EXPECT_EQ(entry->fScreenMode, kScreenModeRech);
    EXPECT_EQ(pxr.positions, (std::vector<int32_t>{3}));
    // The entry shown again: only its position.
    frame->openPxrDocument(7, 9);
    EXPECT_EQ(current(), entry);
    EXPECT_EQ(pxr.positions, (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(lcr.docksRefreshed, (std::vector<int16_t>{1, 1}));
    // As an article, number 7 opens anew.
    frame->openDocument(7, 0);
    ASSERT_NE(current(), entry);
    EXPECT_EQ(current()->fDocNo, 7);
    EXPECT_NE(current()->fDocState->fDocType, 9);
    // And as an entry again, from the article, anew too.
    AppState* asArticle = current();
    frame->openPxrDocument(7, 0);
    EXPECT_NE(current(), asArticle);
    EXPECT_EQ(current()->fDocState->fDocType, 9);

    // A negative entry shows the statistics search form, always as a fresh state.
    AppState* before = current();
    frame->openPxrDocument(-1, 0);
    EXPECT_NE(current(), before);
    EXPECT_EQ(current()->fLeftState->fMode, 6);
    EXPECT_EQ(current()->fDocNo, -1);
    AppState* form = current();
    frame->openPxrDocument(-1, 0);
    EXPECT_NE(current(), form);
}

TEST_F(Opening, ClearingTheDocumentKeepsTheScreen)
{
    // On the home screen: the simple search screen.
    frame->doToolCommand(0, 0);
    frame->clearDocument();
    EXPECT_EQ(current()->fScreenMode, kScreenModeRech);
    EXPECT_EQ(current()->fLeftState->fMode, 1);

    pushSearch(3, 88);
    AppState* shown = current();
    shown->fLeftState->setUserInfo(61, 4);
    shown->fRightState->setUserInfo(62, 5);
    shown->fScreenMode = kScreenModeSalle;
    frame->clearDocument();
    AppState* cleared = current();
    ASSERT_NE(cleared, shown);
    EXPECT_EQ(cleared->fDocNo, -1);
    EXPECT_EQ(cleared->fScreenMode, kScreenModeSalle);
    EXPECT_EQ(cleared->fDocState->fDocType, 1);
    EXPECT_EQ(cleared->fLeftState->fMode, 3);
    EXPECT_EQ(cleared->fLeftState->getUserInfo(61, 0), 4);
    EXPECT_EQ(cleared->fRightState->getUserInfo(62, 0), 5);
}

TEST_F(Opening, TheCurrentRecordIsEmptyWithoutADocument)
{
    // The services know no record: whatever the state, the record is the empty one.
    ADocRecord record(5, 3, 1);
    frame->getCurrentDocRecord(record);
    EXPECT_EQ(record.fKind, ADocRecord().fKind);
    EXPECT_EQ(record.fLetterBase, -1);
    frame->openDocument(12, 0);
    ADocRecord other(5, 3, 1);
    EXPECT_EQ(&frame->getCurrentDocRecord(other), &other);
    EXPECT_EQ(other.fLetterBase, -1);
}

TEST_F(Opening, TheLeftDockModeLivesInTheLeftDock)
{
    EXPECT_EQ(frame->getLeftDockMode(), 0);
    frame->setLeftDockMode(3);
    EXPECT_EQ(frame->getLeftDockMode(), 0);
    RecordingPane dock;
    frame->fLeftDock = &dock;
    frame->setLeftDockMode(3);
    EXPECT_EQ(dock.mode, 3);
    EXPECT_EQ(frame->getLeftDockMode(), 3);
    frame->fLeftDock = nullptr;
}

TEST_F(Opening, TheSoundCopyIsLeftToTheNextStartOnce)
{
    vqtest::TempDir dir;
    std::ofstream(dir.file("sound.db")) << "riff";
    std::string copy;
    ASSERT_TRUE(VqWindowsPathOf(dir.file("sound.db"), &copy));
    std::string gone;
    ASSERT_TRUE(VqWindowsPathOf(dir.file("gone.db"), &gone));
    APathLog* previous = gTempFileLog;
    std::string logFile;
    {
        APathLog log("frame2-paths.txt");
        ASSERT_TRUE(VqLinuxPathOf(log.fLogPath.path().text(), &logFile));
        gTempFileLog = &log;
        // Nothing held: nothing listed.
        frame->releaseMediaTempCopy();
        frame->fMediaTempCopy = copy.c_str();
        frame->releaseMediaTempCopy();
        frame->releaseMediaTempCopy();
        EXPECT_STREQ(frame->fMediaTempCopy.text(), "");
        // A copy gone already is only forgotten.
        frame->fMediaTempCopy = gone.c_str();
        frame->releaseMediaTempCopy();
        EXPECT_STREQ(frame->fMediaTempCopy.text(), "");
        gTempFileLog = previous;
    }
    std::string listed;
    ASSERT_TRUE(VqReadWholeFile(logFile, &listed));
    EXPECT_EQ(listed, copy + "\n");
    // The file itself stays until the next start.
    EXPECT_TRUE(std::ifstream(dir.file("sound.db")).good());
}

// A sound whose disc the reader refused plays nothing and keeps the copy of the last one;
// a negative number only stops what plays.
TEST_F(Opening, ASoundWhoseDiscIsRefusedPlaysNothing)
{
    frame->fMediaTempCopy = "C:\\temp\\previous.db";
    services.discReady = false;
    frame->showMedia(12);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"disc 12"}));
    EXPECT_EQ(frame->fSoundPlayer, nullptr);
    EXPECT_STREQ(frame->fMediaTempCopy.text(), "C:\\temp\\previous.db");
    frame->showMedia(-1);
    EXPECT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(frame->fSoundPlayer, nullptr);
    frame->fMediaTempCopy = "";
}

} // namespace
