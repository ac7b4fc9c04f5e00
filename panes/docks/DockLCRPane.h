// The pane that fills the main window's client area: the left, top, right and bottom
// docks around the centre with the three document panes, and the sizer between the left
// dock and the centre. It keeps the centre at least 340 pixels wide, follows the left
// dock's width mode with its decorations, is the directory in which the dock and document
// panes enter themselves, and opens documents by number.
#pragma once

#include <cstdint>

#include "framework/controls/fsizbut.h"
#include "panes/base/VQPane.h"

class AStaticItem;
class DockLeftPane;
class DockTopPane;

// Shows the top dock's corner piece while it is wider than 10 pixels after a sizer move.
class ADockCornerWatcher : public ASizerNodeListener
{
public:
    explicit ADockCornerWatcher(ADisplayComponent* watched) : fWatched(watched) {}
    void nodeMoved(ASizerNode* node) override;

    ADisplayComponent* fWatched; // not owned
};

class DockLCRPane : public VQPane
{
    VQ_DECLARE_CLASS(DockLCRPane)
public:
    enum : int16_t {
        kSizer = 1013,
        kLeftRegion = 1022,
        kArticleRegion = 1023,
        kBrowserRegion = 1024,
        kRightRegion = 1025,
        kTopRegion = 1026,
        kBottomRegion = 1027,
        kCentre = 2000,
        kTabStrip = 2001
    };
    // The width the centre keeps whatever the docks around it do.
    static constexpr int32_t kMinCentreWidth = 340;

    ~DockLCRPane() override;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A sizer move (change 101) reaches the left dock's width mode.
    void update(AComponent* source, AChangeSet& codes) override;

    void refresh() override;
    void setVisible(int16_t visible) override;
    bool isActive() override;
    void refreshDocumentDocks(int16_t view) override;
    bool getShownPage(AString& url, AString& title) override;
    VQPane* getNotePane(int16_t kind) override;

    void openDocument(int32_t doc);
    void openTextDocument(int32_t doc);
    void showRightDock(int16_t show);
    void resetSizer();
    void setSizerPosition(int32_t x, int16_t force);
    void resyncSizer() override;
    void updateDecor();
    int32_t displayChanged(int32_t depth) override;
    // Lays out at once the frames changed since the last layout.
    void layoutRegions();

    // The directory: each pane enters itself when it attaches.
    VQPane* fDockTopPane = nullptr;
    VQPane* fDockTopAtlasPane = nullptr;
    VQPane* fDockTopFlashPane = nullptr;
    VQPane* fDockTopHtmlPane = nullptr;
    VQPane* fDockTopHtmlNetPane = nullptr;
    VQPane* fDockTopJqcfPane = nullptr;
    VQPane* fDockTopPxrPane = nullptr;
    VQPane* fDockTopChronoPane = nullptr;
    VQPane* fDockTopLeftImgPane = nullptr;
    VQPane* fDockBottomPane = nullptr;
    VQPane* fDockBottomAtlasPane = nullptr;
    VQPane* fDockBottomFlashPane = nullptr;
    VQPane* fDockBottomHtmlPane = nullptr;
    VQPane* fDockBottomHtmlNetPane = nullptr;
    VQPane* fDockBottomJqcfPane = nullptr;
    VQPane* fDockBottomChronoPane = nullptr;
    VQPane* fDockBottomPxrPane = nullptr;
    DockLeftPane* fDockLeftPane = nullptr;
    VQPane* fDockLeftChronoPane = nullptr;
    VQPane* fDockLeftClassifPane = nullptr;
    VQPane* fDockLeftSallePane = nullptr;
    VQPane* fDockLeftSalleTMCPane = nullptr;
    VQPane* fDockRightPane = nullptr;
    VQPane* fDocJqcfPane = nullptr;
    VQPane* fChronoPane = nullptr;
    VQPane* fFlashPane = nullptr;
    VQPane* fAtlasPrec = nullptr;
    VQPane* fHtmlPane = nullptr;
    VQPane* fHtmlNetPane = nullptr;
    VQPane* fDocPxrPane = nullptr;
    VQPane* fDockLeftRechSIPane = nullptr;

    AStaticItem* fTabStrip = nullptr;
    AStaticItem* fTabStripShown = nullptr;
    Frame1* fOwnerFrame = nullptr;
    ASizerButton* fSizer = nullptr;
    int32_t fSizerHomeX = 0;
    ADockCornerWatcher* fCornerWatcher = nullptr; // owned

private:
    template <class T> T* fetchItem(int16_t id, int32_t line);
    // The top dock's corner piece, or null before the top dock has entered itself.
    AStaticItem* cornerPiece() const;
    void openDocumentAs(int32_t doc, bool fromText);
    // Beside the shown right dock, the left dock gives up width so that the centre keeps
    // its minimum.
    void keepCentreWidth();
};
