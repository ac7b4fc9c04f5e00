// The Flash document pane: the rooms' movies in wrapper pages written from page templates,
// and the atlas maps with their zoom steps, pan, pointer and frame jumps. Its listener
// (shared with the HTML panes) turns what a page sends into commands for the application.
#pragma once

#include <cstdint>

#include "app/data/records/mediaidlist.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "browser/appmoz.h"
#include "browser/jqMozillaEvents.h"
#include "panes/bottom/atlasmapcontrol.h"
#include "panes/html/VQHtmlFlashPane.h"

// The unit its sources' errors name.
inline constexpr char kFlashPaneUnit[] = "FlashPane";

class AppState;
class DockLCRPane;

class FlashPane : public VQFlashPane, public AAtlasMapControl
{
    VQ_DECLARE_CLASS(FlashPane)
public:
    enum : int16_t { kPaneId = 3006, kViewItem = 3060 };
    // The name under which the engine serves the rooms' folder to the room pages.
    static const char kRoomsMount[];

    FlashPane() = default;
    ~FlashPane() override = default;
    void* self() override { return this; }

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    bool sizeChanged(const APoint& size) override;
    // A map put off by the display cycle, or the movie left when the pane is shown again
    // for the state it left, is shown at the first drawing after it.
    bool draw(const ARect& area) override;
    void setNativeVisible(bool show) override;

    // --- the pane interface ---
    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override;

    // --- room pages ---
    // The movie, a name under the folder of the base file, in a page of the template key.
    void buildFlashPage(const char* movieName, const APath& baseFile, const char* templateKey);
    // The movie's size for the view: the design size scaled to fit in it.
    static APoint fitMovieSize(const APoint& view, int16_t width, int16_t height);
    // The page and movie copy shown last, and the page left, go to the temporary-file log.
    void discardTempFiles();
    // The pane is hidden: its movie's page rests, kept for the next movie or shown again.
    void leaveMovie();

    // --- atlas maps: scale, zoom and display ---
    void computeAtlasScale(AppState* state) override;
    void setScales(const char* list, int16_t defaultScale);
    bool canZoom(int16_t direction) override;
    void stepZoom(int16_t direction) override;
    void setZoomIndex(int16_t position) override;
    int16_t getZoomIndex() override { return static_cast<int16_t>(fScales.fCurrent); }
    void sendZoom();
    void zoomTo(int16_t scale, int16_t previous);
    void refreshZoomControls();
    void showAtlasMap(int32_t docNo) override;
    void gotoFrame(int32_t frame) override;

    DockLCRPane* fDockLCRPane = nullptr; // not owned
    int16_t fAtlasMapPending = 0;
    AString fMoviePath;
    AString fPagePath;
    AString fRestedPage; // the page left when the pane was hidden, until a new one is shown
    const AppState* fRestedState = nullptr; // the state it was left in, only compared
    AString fEmptyPage;
    AString fMovieName;
    AMediaIdList fScales;
};

// The listener of the browser panes' views: framechange redraws, other notifications of
// the view's own page become commands, the end of a load redraws.
class AHtmlFlashPaneListener : public AMozillaHandler
{
public:
    explicit AHtmlFlashPaneListener(VQHtmlFlashPane* pane) : fPane(pane) {}
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    VQHtmlFlashPane* fPane; // not owned
};

// A page's notification carried to the application's page commands, with the origin of
// the page that sent it.
class AHtmlFlashPaneCmd : public AMozillaFlashCmd
{
    VQ_DECLARE_CLASS(AHtmlFlashPaneCmd)
public:
    AHtmlFlashPaneCmd() = default;
    AHtmlFlashPaneCmd(AComponent* target, const AString& text, AHtmlFlashPaneListener* listener,
                      const AString& origin)
        : AMozillaFlashCmd(target, text, listener), fOrigin(origin)
    {
    }
    void* self() override { return this; }
    void doIt() override;

    AString fOrigin;
};

// Sends the pane's movie to a frame.
class APostFrameCmd : public ACommand
{
    VQ_DECLARE_CLASS(APostFrameCmd)
public:
    APostFrameCmd() : ACommand(nullptr, 0, 1) {}
    APostFrameCmd(FlashPane* pane, int16_t frame) : ACommand(pane, 0, 1), fFrameNumber(frame), fPane(pane) {}
    void* self() override { return this; }
    void doIt() override;

    int16_t fFrameNumber = 0;
    FlashPane* fPane = nullptr; // not owned
};
