// The small browser window's pane: a browser view with a button bar above it (back,
// forward, history, stop, reload, the address and a progress bar) and a status line below
// it, built from layout templates. It shows the view's status, progress and address and
// turns its buttons into the view's navigation commands.
#pragma once

#include <cstdint>

#include "browser/jqMozillaEvents.h"
#include "framework/components/fitems.h"

class AEditBox;
class AMozillaView;
class AProgressBar;
class AStaticText;

class ABrowserPane : public ALocalCluster
{
    VQ_DECLARE_CLASS(ABrowserPane)
public:
    // Item numbers of the pane's templates.
    enum : int16_t {
        kLoadCommand = 8002,
        kAddressEdit = 8003,
        kBackButton = 8004,
        kForwardButton = 8005,
        kStopButton = 8007,
        kReloadButton = 8008,
        kViewItem = 8025,
        kPageAction = 8027,
        kPrintCommand = 8051,
        kHistoryButton = 8052,
        kStatusText = 8053,
        kProgressBar = 8054,
        kFindEdit = 8055,
        kAddressText = 8056,
    };
    // The address the address items show until the first page comes.
    static const char kHomeAddress[];

    ABrowserPane() = default;
    void* self() override { return this; }

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;

    AMozillaView* getView() const { return fView; }

    AMozillaView* fView = nullptr;
    AEditBox* fAddressEdit = nullptr;
    AStaticText* fAddressText = nullptr;
    AStaticText* fStatusText = nullptr;
    AProgressBar* fProgressBar = nullptr;
    AEditBox* fFindEdit = nullptr;

private:
    void loadShownAddress();
};

// The pane's listener on its view: status, progress and address go to the pane's items.
class ABrowserPaneHandler : public AMozillaHandler
{
public:
    explicit ABrowserPaneHandler(ABrowserPane* pane) : fPane(pane) {}
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    ABrowserPane* fPane;
};
