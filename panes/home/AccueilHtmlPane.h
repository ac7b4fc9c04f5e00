// The encyclopedia's home page in the middle of the home screen: a page of the rooms' data
// ("ACCUEIL" beside the rooms' base file, named by "SALLE_ACCUEIL") shown in a browser
// view. Its links go to the application's page commands through the browser panes'
// listener. Hidden, it shows the blank page and stops observing the pages' topic.
#pragma once

#include <cstdint>

#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "panes/html/VQHtmlFlashPane.h"

class AMozillaView;

class AccueilHtmlPane : public VQHtmlFlashPane
{
    VQ_DECLARE_CLASS(AccueilHtmlPane)
public:
    enum : int16_t { kBrowserView = 3010 };

    AccueilHtmlPane() = default;
    void* self() override { return this; }

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override { VQHtmlFlashPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    // --- the pane interface ---
    // Loads the home page again on every refresh.
    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override;
    ADisplayComponent* getFlashView() override;

    // The page of that name in the "ACCUEIL" folder beside the rooms' base file; empty for
    // a name that is not a plain file name, which would leave the folder.
    static APath homePagePath(const char* name);

    Frame1* fFrame = nullptr;      // not owned
    AMozillaView* fView = nullptr; // the template's
    AString fPageUrl;              // "" while the blank page or nothing is shown
    AString fBlankPage;
};
