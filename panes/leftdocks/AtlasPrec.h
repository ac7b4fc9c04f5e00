// The small map at the top of the atlas dock: the preview movie of the map on screen,
// shown in a browser view from a page written for it, and a button back to the world map.
// A click on a zone of the preview sends the zone's link as a page notification; the pane
// opens the document that the atlas table names for the zone and the map, in a new state.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "browser/appmoz.h"
#include "browser/jqMozillaEvents.h"
#include "panes/lists/sections/layout.h"

class AMozillaView;
class DockLeftAtlasPane;
class Frame1;

class AtlasPrec : public AClientPane
{
    VQ_DECLARE_CLASS(AtlasPrec)
public:
    enum : int16_t { kWorldMapButton = 2706, kBrowserView = 2730 };
    static constexpr int32_t kExpandedLength = 180;
    // The preview movie's field of a map's entry.
    static constexpr int16_t kPreviewField = 5;
    static constexpr int16_t kAtlasLinkKind = 5;

    AtlasPrec() = default;

    void attachToParent() override;
    void attachItems() override;
    // The temporary files go to the path log.
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;

    // A new preview of the map the left state records, each time.
    void refresh() override;
    bool isActive() override;
    // The view listens to page notifications only while the pane is shown.
    void setVisible(int16_t visible) override;

    void loadPreview(int32_t docNo);
    void releaseFiles();
    // A click on zone id of the preview of the map on screen.
    void openAtlasLink(int32_t id);
    // Whether the view shows the page this pane wrote for it: only that page may command it.
    bool showsOwnPage();

    Frame1* fMainFrame = nullptr;            // not owned
    DockLeftAtlasPane* fAtlasDock = nullptr; // not owned
    AMozillaView* fBrowserView = nullptr;    // the template's
    AString fPagePath;
    AString fMoviePath;
};

// The pane's listener on its view: a notification of the pane's own page, sent while the
// view is shown, becomes a command to the pane.
class AAtlasPrecListener : public AMozillaHandler
{
public:
    explicit AAtlasPrecListener(AtlasPrec* pane) : fPane(pane) {}
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    AtlasPrec* fPane; // not owned
};

// One notification text carried to the pane; the listener that made it is the data word.
class AAtlasPrecCmd : public AMozillaFlashCmd
{
    VQ_DECLARE_CLASS(AAtlasPrecCmd)
public:
    AAtlasPrecCmd() = default;
    AAtlasPrecCmd(AComponent* target, const AString& text, AAtlasPrecListener* listener)
        : AMozillaFlashCmd(target, text, listener)
    {
    }
    void* self() override { return this; }
    // An atlas link opens its zone's document; other links do nothing.
    void doIt() override;
};
