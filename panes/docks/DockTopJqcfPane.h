// The header above an article or a media document shown as the current document: its
// title, and "Par " with its authors, each a link to the author window; a button opens a
// pop-down box at the top right of the document area listing the same authors.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/base/VQPane.h"

class APopDownController;
class ARendererView;
class DockLCRPane;
class DockTopJqcfPane;

// The authors' pop-down box: it lives in the dock frame and may outlive the header that
// drives it, so its link to the controller is cleared when the controller goes.
class APopDownCluster : public APane
{
    VQ_DECLARE_CLASS(APopDownCluster)
public:
    enum : int16_t { kClusterId = 1271, kList = 1091, kCloseButton = 1270 };

    ~APopDownCluster() override;
    void attachToParent() override { APane::attachToParent(); }
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A click on a row is the list's action.
    void update(AComponent* source, AChangeSet& codes) override;
    // Shown, the box is the framework's current pop-up; hidden, its controller hears of it.
    void setNativeVisible(bool show) override;

    void setController(APopDownController* controller) { fController = controller; }
    // One row per line of the markup.
    using APane::setText;
    void setText(const char* text);
    ARendererView* getView() const { return fListView; }

    ARendererView* fListView = nullptr;
    APopDownController* fController = nullptr; // not owned
};

// Ties the header to the box and remembers whether the box is open.
class APopDownController
{
public:
    APopDownController(DockTopJqcfPane* pane, APopDownCluster* cluster);
    virtual ~APopDownController();

    virtual void open(AActionEvent* value);
    // An origin names the box itself, already hiding.
    virtual void close(const char* origin);
    virtual void stateChanged() {}
    // A click in the box's list: an author's row opens the author window.
    virtual void handleClick(int16_t command, AActionEvent* value);

    bool isOpen() const { return fOpen != 0; }
    void setText(const char* text) { fText = text ? text : ""; }

    DockTopJqcfPane* fPane = nullptr;    // not owned
    APopDownCluster* fCluster = nullptr; // not owned
    int16_t fOpen = 0;
    AString fText;
};

class DockTopJqcfPane : public VQPane
{
    VQ_DECLARE_CLASS(DockTopJqcfPane)
public:
    enum : int16_t { kPaneId = 3102, kTitleView = 3012, kAuthorsView = 3013, kPopDownButton = 3014 };

    ~DockTopJqcfPane() override;
    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A click on the author line is its action.
    void update(AComponent* source, AChangeSet& codes) override;

    // --- the pane interface ---
    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }

    // From the authors field (one "name TAB number" per line): the author line's markup
    // and the pop-down's rows.
    void buildAuthorTexts(const char* authors);
    // The author window for the number that leads a link.
    void openAuthor(const AString& link);

    Frame1* fMainFrame = nullptr;      // not owned
    DockLCRPane* fDockFrame = nullptr; // not owned
    ARendererView* fTitleView = nullptr;
    ARendererView* fAuthorsView = nullptr;
    APopDownController* fPopDown = nullptr; // owned
    AString fAuthorsMarkup;
    AString fPopDownMarkup;
};
