// The headless display's browser view: it loads files itself and reports their loads as
// the engine does, keeps a page history, finds in the page's text and copies its
// selection to the clipboard, and records every call it is given. Tests post reports
// through it into the client, as the engine would, to drive the view's owner.
#pragma once

#include <deque>
#include <functional>
#include <set>

#include "platform/browser/browser_view.h"

class VqRecordingBrowserView : public VqBrowserView
{
public:
    VqRecordingBrowserView(HWND parent, const RECT& rect, VqBrowserClient* client);

    // The view made last, and every live one.
    static VqRecordingBrowserView* last();
    static const std::vector<VqRecordingBrowserView*>& live();
    // The next views are made without these faces (a test's engine).
    static void withoutFaces(std::set<VqBrowserFace> faces);

    // Posts a report: it reaches the client when pending events are processed.
    void post(std::function<void(VqBrowserClient&)> report);
    // Delivers one at once.
    void deliver(const std::function<void(VqBrowserClient&)>& report);
    // The shown page navigates by itself (a link followed, a frame's load): the view's policy
    // decides with the page's origin; a frame's load leaves the page as it is. The decision.
    // A frame's navigation is judged by the frame's own address when it is given, else by
    // the shown page's.
    VqBrowserDecision pageNavigates(const std::string& url, bool mainFrame = true,
                                    const std::string& frameAddress = "");
    // The page's input, as the engine hands it on: a press and a key to the listeners
    // registered on the view's event receiver, a right click to the client's context menu
    // listener; false when no listener heard it.
    bool pageMouseDown(int32_t x, int32_t y);
    bool pageKeyUp(uint32_t keyCode, uint32_t charCode);
    bool pageContextMenu(int32_t x, int32_t y);
    size_t pendingCount() const { return fPending.size(); }
    VqBrowserClient* client() const { return fClient; }
    HWND parent() const { return fParent; }
    const RECT& rect() const { return fRect; }
    bool destroyed() const { return fDestroyed; }

    // What the view was asked, one line a call ("load URL", "stop", "back", ...).
    std::vector<std::string> fCalls;
    // Print, page set-up and preview answer this code; a failing print starts no job.
    int32_t fPrintResult = 0;
    // The status a started job ends with (a printer's file that could not be written).
    int32_t fPrintEndStatus = 0;
    // A job's end reaches its listener in this many waits of the event loop for outside
    // events, each of which the job ends with a message; 0: within the print call.
    int32_t fPrintTurns = 1;
    // Runs while a print waits for the engine, as the events a real wait lets through, just
    // before the job ends.
    std::function<void()> fWhilePrinting;
    // The reader's choice in the page set-up dialog; without one the settings stay.
    std::function<void(nsIPrintSettings&)> fPageSetupChoice;
    // Whether a print job runs, and whether the page's print preview is shown.
    bool printing() const { return fJob.listener != nullptr; }
    bool previewing() const { return fPreview; }
    // Loads answer this code instead of loading (0: they load).
    int32_t fLoadResult = 0;
    // The shown page's text (its body, tags left out) and the selection in it.
    std::u16string fText;
    size_t fSelStart = 0, fSelEnd = 0;
    // The page's content window: without it, the selection cannot be asked.
    bool fHasContentWindow = true;

    bool hasFace(VqBrowserFace face) const override { return fFaces.count(face) != 0; }
    int32_t SetPositionAndSize(int32_t x, int32_t y, int32_t width, int32_t height, bool) override;
    int32_t SetVisibility(bool visible) override;
    bool visibility() const override { return fVisible; }
    void coverUntilRedrawn() override { fCalls.push_back("cover"); }
    void runOnceShownPagesDrawn(const std::string& script) override { fCalls.push_back("drawn " + script); }
    int32_t Destroy() override;
    void processPendingEvents() override;

    int32_t loadUri(const std::u16string& uri) override;
    int32_t Print(nsIPrintSettings* settings, nsIWebProgressListener* listener) override;
    int32_t showPageSetup(nsIPrintSettings* settings) override;
    int32_t PrintPreview(nsIPrintSettings* settings) override;
    int32_t ExitPrintPreview() override;
    int32_t GetDoingPrintPreview(bool* doing) override;
    bool documentData(std::string* data) override;
    int32_t SaveDocument(nsISupports* document, nsIFile* file, nsIFile* dataPath, const char* contentType,
                         uint32_t encodingFlags, uint32_t wrapColumn) override;
    int32_t Stop(uint32_t) override;
    int32_t Reload(uint32_t) override;
    bool currentUri(std::string* uri) const override;
    bool canGoBack() const override { return fIndex > 0; }
    bool canGoForward() const override { return fIndex + 1 < static_cast<int32_t>(fHistory.size()); }
    int32_t GoBack() override;
    int32_t GoForward() override;
    int32_t historyCount() const override { return static_cast<int32_t>(fHistory.size()); }
    int32_t historyIndex() const override { return fIndex; }
    std::u16string historyTitle(int32_t index) const override;
    int32_t GotoIndex(int32_t index) override;

    bool findNext(const std::u16string& text, bool matchCase, bool entireWord, bool wrap,
                  bool backwards) override;
    bool selection(std::u16string* text) override;
    bool canCopySelection() override { return fSelEnd > fSelStart; }
    bool canCutSelection() override { return false; } // a shown page is not edited
    bool canPaste() override { return false; }
    int32_t CopySelection() override;
    int32_t CutSelection() override { return record("cut"); }
    int32_t Paste() override { return record("paste"); }
    int32_t SelectAll() override;
    int32_t Activate() override { return record("activate"); }
    int32_t Deactivate() override { return record("deactivate"); }
    int32_t SizeToContent() override { return record("sizetocontent"); }

protected:
    ~VqRecordingBrowserView() override;

private:
    struct Entry
    {
        std::string url;
        std::u16string title;
    };
    // Reads the page and posts the reports of its load; with `record`, a new history entry.
    void startLoad(const std::string& url, bool record);
    // The print job: its listener (one reference), the turns left and the wake-up it waits
    // on in the event loop.
    struct Job
    {
        nsIWebProgressListener* listener = nullptr;
        int32_t turns = 0;
        int pipe[2] = {-1, -1};
        int source = 0;
    };
    static void onJobTurn(void* view);
    // Ends the job: fWhilePrinting runs, then the listener hears the stop.
    void endJob(int32_t status);
    std::string printLine(const char* verb, nsIPrintSettings* settings);
    // A call that is only recorded.
    int32_t record(const char* call)
    {
        fCalls.push_back(call);
        return kVqBrowserOk;
    }

    HWND fParent;
    RECT fRect;
    bool fVisible = true;
    bool fDestroyed = false;
    bool fPreview = false;
    Job fJob;
    std::set<VqBrowserFace> fFaces;
    std::deque<std::function<void(VqBrowserClient&)>> fPending;
    std::vector<Entry> fHistory;
    int32_t fIndex = -1;
    // The bytes of the shown page's file, when it was found.
    std::string fDocument;
    bool fHasDocument = false;
};
