// The main frame opened from its template in a started application, with services that
// record what the frame asks of the application, and panes that record what it asks of
// them: the fixture of the frame's openings and tool commands.
#pragma once

#include "fw_app_support.h"

#include <string>
#include <vector>

#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"

namespace frame2test {

// Commands the frame sends out become lines of text in one list, in call order, while its
// questions are answered from public fields a test can set beforehand. The pane double works the
// same way, with a vector for each kind of request it keeps. The fixture installs the services,
// starts the application, then loads and shows the frame, so a test body begins with an open
// frame. Teardown goes backwards: the frame, the application, then the services, which must
// outlast both.
class RecordingServices : public AAppServices
{
public:
    // The media test comes first and wins when both fields hold the same number. With webDoc 12
    // and mediaDoc 15, document 12 gives 8, 15 gives defaultKind and 20 gives 0.
    int16_t docDisplayKind(int32_t doc, int16_t defaultKind) override
    {
        // As the application answers: the default for a media document, else the kind
        // of the document's type.
        if (doc == mediaDoc)
            return defaultKind;
        return doc == webDoc ? int16_t(8) : int16_t(0);
    }
    void openRoomCommand(int16_t room) override { calls.push_back("room " + std::to_string(room)); }
    void openOnlineComplement(int16_t asPage) override
    {
        calls.push_back("complement " + std::to_string(asPage));
    }
    void openWebDirectory() override { calls.push_back("web directory"); }
    void openUrlPane(const char* url, int16_t temporary, int16_t freeNavigation, int16_t leaveRoom) override
    {
        // The three flags are joined without separators: url "u" with 1, 0, 1 is recorded as "url
        // u 101".
        calls.push_back("url " + std::string(url) + " " + std::to_string(temporary) +
                        std::to_string(freeNavigation) + std::to_string(leaveRoom));
    }
    AString getHelpHomeUrl() override { return AString(helpUrl.c_str()); }
    AString getAssistanceUrl() override { return AString(assistUrl.c_str()); }
    AString getUpdateCheckUrl() override { return AString(updateUrl.c_str()); }
    int16_t getConnectionMode() override { return connectionMode; }
    bool isOnlineAccessAvailable() override { return online; }
    bool isNetworkInstall() override { return network; }
    bool hasWorkFolder() override { return workFolder; }
    bool getSelectionFlag() override { return selection; }
    bool hasAtlasLink() override { return atlasLink; }
    bool isAtlasRunning() override { return atlasRunning; }
    void launchAtlas() override { calls.push_back("atlas"); }
    void showNetDialog(int16_t page) override { calls.push_back("net " + std::to_string(page)); }
    bool hasNetDialogPage(int16_t page) override
    {
        // Page 6 exists by default, but not once allNetPages is false.
        return allNetPages || page == 4 || page == 5 || page == 7;
    }
    // Leaves no entry in calls, so a test comparing the whole list will not see it.
    void saveReaderFiles() override {}
    void showRemarksDialog(const char* url, const char* title) override
    {
        calls.push_back("remarks " + std::string(url) + " | " + title);
    }
    void showRemarksForDocument(int32_t doc) override
    {
        calls.push_back("doc remarks " + std::to_string(doc));
    }
    void showNoteWindow(int32_t doc, int16_t kind, int32_t note, VQPane* pane) override
    {
        // The text tells only whether a pane was given, as in "note 12 3 40 pane"; notePane keeps
        // the pointer itself, so a test can check which one.
        calls.push_back("note " + std::to_string(doc) + " " + std::to_string(kind) + " " +
                        std::to_string(note) + (pane ? " pane" : " none"));
        notePane = pane;
    }
    bool ensureMediaDisc(int32_t doc) override
    {
        // Recorded before the answer, so a refused disc leaves an entry too.
        calls.push_back("disc " + std::to_string(doc));
        return discReady;
    }

    // Nothing here empties it: whatever was recorded while SetUp opened the frame is still there
    // when the test body begins.
    std::vector<std::string> calls;
    VQPane* notePane = nullptr;
    int32_t webDoc = -1;
    int32_t mediaDoc = -1;
    std::string helpUrl;
    std::string assistUrl = "http://site.example/assistance";
    std::string updateUrl;
    int16_t connectionMode = 2;
    bool allNetPages = true; // false: the account dialog has only its built pages
    bool online = false;
    bool network = false;
    bool workFolder = false;
    bool selection = false;
    bool atlasLink = false;
    bool atlasRunning = false;
    bool discReady = true;
};

class RecordingPane : public AStatePane
{
public:
    bool isActive() override { return true; }
    // Stays false even after setVisible, which is ignored.
    bool isShown() override { return false; }
    void setVisible(int16_t) override {}
    void refresh() override {}
    void saveState(APaneState*) override {}
    void saveChildStates(APaneState*) override {}
    void redisplay() override {}
    ACommand* findInText(const char* text) override
    {
        searched.push_back(text);
        // The answer is the same whatever the text, so searched is where a test sees the request.
        return gNoChangeCommand;
    }
    void goToPosition(int32_t position) override { positions.push_back(position); }
    void refreshDocumentDocks(int16_t view) override { docksRefreshed.push_back(view); }
    // Answers true even while pageUrl and pageTitle are empty.
    bool getShownPage(AString& url, AString& title) override
    {
        url = pageUrl.c_str();
        title = pageTitle.c_str();
        return true;
    }
    VQPane* getNotePane(int16_t kind) override
    {
        noteKinds.push_back(kind);
        // One pane serves for every kind, null until a test sets it; noteKinds tells which kinds
        // were asked for.
        return notePane;
    }
    int16_t getDockMode() override { return mode; }
    void setDockMode(int16_t m) override { mode = m; }

    std::vector<int32_t> positions;
    std::vector<int16_t> docksRefreshed;
    std::string pageUrl;
    std::string pageTitle;
    std::vector<std::string> searched;
    VQPane* notePane = nullptr;
    std::vector<int16_t> noteKinds;
    int16_t mode = 0;
};

class FrameFixture : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Comes before start() so that requests made during startup already reach the recorder.
        setAppServices(&services);
        // A failed assertion leaves SetUp at once with frame still null, and TearDown runs all the
        // same.
        ASSERT_TRUE(start());
        frame = objectCast<Frame1>(loadComponent(app, "Frame1Fixed", 0));
        ASSERT_NE(frame, nullptr);
        frame->setHistoryLimit(50);
        frame->setFullHistoryLimit(50);
        frame->show();
        drain();
    }
    void TearDown() override
    {
        if (frame) {
            AWindow* window = frame;
            // Cleared before the deletion, so nothing that runs during it can reach a
            // half-destroyed window through the fixture.
            frame = nullptr;
            deleteObject(window);
        }
        AppTest::TearDown();
        // The services are a member of this fixture, so the pointer to them must be withdrawn
        // before the fixture is destroyed.
        setAppServices(nullptr);
    }
    AppState* current() const { return frame->getAppState(); }
    // A state of the search screen in a search mode, showing a document.
    AppState* pushSearch(int16_t mode, int32_t docNo, int16_t docType = 0)
    {
        AppState* s = frame->buildAppState(0, 0, 0, 0, mode, docType, kScreenModeRech);
        // Set before the push, so the state already names its document when the frame receives it.
        s->setDocNo(docNo);
        frame->pushState(s, 1, 1);
        return s;
    }

    RecordingServices services;
    Frame1* frame = nullptr;
};

} // namespace frame2test
