// The movie layer: a movie object that owns one player movie and its controller, plays all of
// it or a segment at a rate, moves, reports times in milliseconds and converts them to frames
// of its video track; the viewer item that shows a movie in a template window and the item
// that shows its controller bar; and the full-screen mode that shows one movie at twice its
// size in the middle of a black screen.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"
#include "base/core/bref.h"
#include "base/files/bstream.h"
#include "framework/components/fitems.h"
#include "framework/movies/jqmovie.h"
#include "platform/movie/movie.h"
#include "platform/win32/win32.h"

// The unit its sources' errors name.
inline constexpr char kUmoviesUnit[] = "umovies";

class AMovie;
struct ANativeMessage;

// Set while the movie toolbox is entered; movies make their controller only then.
extern int16_t gMoviesEntered;

// Sees every action of the controllers of the movies it was added to.
class AMovieActionHandler : public ARefCounted
{
public:
    AMovieActionHandler();
    // Posts change 20 on the nearest movie viewer above the component, else on it.
    virtual void notifyViewer(AComponent* component);
    // True when it handled the action: the controller then leaves it.
    virtual bool handleAction(AMovie* movie, int16_t action, void* parameter) = 0;

    int16_t fEnabled = 1;
    // The handler's key in a movie's handler set.
    const int32_t fKey;
};

class AMovie : public AComponent
{
    VQ_DECLARE_CLASS(AMovie)
public:
    AMovie() = default;
    AMovie(AComponent* parent, int16_t id) : AComponent(parent, id) {}
    ~AMovie() override;

    // Positions and times are milliseconds; these stand for the current position and the end.
    static constexpr int32_t kCurrent = -1;
    static constexpr int32_t kEnd = -2;
    // The answer of open when the movie toolbox is not there (low 16 bits -2020).
    static constexpr int32_t kNotReady = 0x2F81C;

    void attachToParent() override;
    void detachFromParent() override;
    // The framework's hand-off of the native window's messages.
    int32_t filterNativeMessage(ANativeMessage* message) override;
    bool handleNativeEvent(ANativeMessage* message);
    // Non-zero when the action is consumed.
    virtual int32_t controllerAction(int16_t action, void* parameter);

    // 0x20000 plus the player's result: the low 16 bits are 0 on success. A file that does
    // not open at once goes on opening away from the window (isOpening): what is asked of the
    // movie meanwhile is done once it comes, and the change kOpenedChange tells its end,
    // with or without a movie.
    int32_t open(const ADataFileSpec& spec, const APoint& windowPoint);
    void close();
    bool isOpening() const { return fOpening != nullptr; }
    static constexpr int32_t kOpenedChange = 22;
    // How long an open waits for its movie before going on without it.
    static constexpr int32_t kOpenGraceMillis = 250;
    // An open under way looks for its movie: the event loop's timer calls it.
    void pollOpening();
    void setFrame(const ARect& rect);
    APoint getMovieSize() const { return APoint(fWidth, fHeight); }
    APoint getNaturalSize();
    void draw(const ARect& rect, bool idleToo);
    void idle();
    // Gives the playback its first turn after play; idle time keeps it going.
    void start() { idle(); }
    void setFullScreen(int16_t on) { fFullScreen = on; }

    // Rate in thousandths of normal speed.
    void play(int32_t from, int32_t to, int16_t rate);
    void goToTime(int32_t position);
    void stop();
    bool isPlaying();
    bool isPaused() const { return fPausedRate != 0; }
    void resume();
    int32_t getCurrentTime();
    int32_t getDuration();
    int32_t toMovieTime(int32_t position, AMovieTimeRecord* record);
    int32_t getPosition(int32_t position) { return frameAtTime(toMovieTime(position, nullptr)); }
    int32_t frameAtTime(int32_t movieTime);
    int32_t timeOfFrame(int32_t frame);
    void setNoSampleTable(int16_t on) { fNoSampleTable = on; }

    // Takes one reference to the handler.
    void addHandler(AMovieActionHandler* handler);
    void removeHandler(AMovieActionHandler* handler);
    void removeAllHandlers();
    bool dispatchAction(int16_t action, void* parameter);

    void ensureSampleTable();
    void loadSampleTable();
    void releaseSampleTable();

    // For the full screen and the tests: the movie object takes over a movie or a controller.
    void setMovie(AMediaMovie* movie, int32_t width, int32_t height);
    void setController(AMediaController* controller);
    // The bar's height, read from the controller's bounds.
    void measureBar();
    void setFilterProc(AMovieFilterProc filter) { fFilterProc = filter; }
    AMediaMovie* getMovie() const { return fMovie; }
    AMediaController* getController() const { return fController; }
    int32_t getWidth() const { return fWidth; }
    int32_t getHeight() const { return fHeight; }
    int32_t getBarHeight() const { return fBarHeight; }
    AMovieFilterProc getFilterProc() const { return fFilterProc; }
    JQ_TimeTable getSampleTable() const { return fSampleTable; }
    const ADataFileSpec& getFileSpec() const { return fFileSpec; }

private:
    HWND nativeWindow();
    // The steps of an open once the player's movie is there.
    void takeMovie(AMediaMovie* movie, const APoint& windowPoint);
    void endOpening();

    ALongMap fHandlers;
    ADataFileSpec fFileSpec;
    bool fFromRange = false;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    AMovieFilterProc fFilterProc = nullptr;
    AMediaMovie* fMovie = nullptr;
    AMediaController* fController = nullptr;
    JQ_TimeTable fSampleTable = nullptr;
    AMediaTrack* fVideoTrack = nullptr;
    AMediaTrack* fVideoMedia = nullptr;
    int32_t fPausedRate = 0;
    int32_t fDuration = 0;
    int32_t fLastFrame = -1;
    int16_t fNoSampleTable = 0;
    int16_t fKeepSelectionOnce = 0;
    int32_t fBarHeight = 18;
    int16_t fFullScreen = 0;
    // An open under way, with its timer, its place and what was asked meanwhile.
    AMovieOpening* fOpening = nullptr;
    UINT_PTR fOpeningTimer = 0;
    APoint fOpeningPoint;
    bool fPlayWanted = false;
    int32_t fWantedFrom = 0;
    int32_t fWantedTo = 0;
    int16_t fWantedRate = 0;
    bool fMoveWanted = false;
    int32_t fWantedTime = 0;
};

// The movie's action filter: answers the movie's controllerAction.
int32_t movieActionFilter(AMediaController* controller, int16_t action, void* parameter, AMovie* reference);

// Full screen.
int32_t offerNativeMessage(AMediaController* controller, HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam);
// False at once for a minimised window.
int32_t offerNativeMessage(AMediaController* controller, ANativeMessage* message);
LRESULT CALLBACK fullScreenWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Null without a movie, when the full screen cannot be had, or when no controller could be
// made; the movie then stays in its own window, its box as it was.
AMediaController* enterFullScreen(AMovie* movie, AMovieFilterProc filter);
// The window layer calls the same routines by these names.
inline int32_t sendMessageToMovieController(AMediaController* controller, HWND hwnd, UINT message,
                                            WPARAM wParam, LPARAM lParam)
{
    return offerNativeMessage(controller, hwnd, message, wParam, lParam);
}
inline int32_t filterMovieControllerMessage(AMediaController* controller, ANativeMessage* message)
{
    return offerNativeMessage(controller, message);
}
inline LRESULT CALLBACK movieFullScreenWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return fullScreenWndProc(hwnd, message, wParam, lParam);
}
inline AMediaController* beginMovieFullScreen(AMovie* movie, AMovieFilterProc filter)
{
    return enterFullScreen(movie, filter);
}
// Ends the full screen when it shows that movie: the movie gets back its window, device
// and box, and the controller goes.
void leaveFullScreen(AMovie* movie);

// The full-screen state, for the movie objects and the tests.
AMediaController* movieFullScreenController();
HWND movieFullScreenWindow();
bool movieFullScreenCloseRequested();
void requestMovieFullScreenExit();

class AMovieController;

// A template item that owns a movie, draws it at its bounds and starts and stops it with
// the mouse; the controller bar shows under the picture or in a separate item.
class AMovieViewer : public AAtomicItem
{
    VQ_DECLARE_CLASS(AMovieViewer)
public:
    AMovieViewer() = default;
    AMovieViewer(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t mode, int16_t flags)
        : AAtomicItem(parent, id, frame), fControllerMode(mode), fViewerFlags(flags)
    {
    }

    enum : int16_t { kRedrawOnHide = 1, kFitWindow = 2, kNoSampleTable = 4, kControllerFlag8 = 8 };

    void readFrom(ATemplateStream& stream) override;
    void targetChainChanged(bool on) override;
    void attachToParent() override;
    void attachItems() override;
    void postAttach() override;
    void detachFromParent() override;
    void forgetDescendant(AComponent* descendant) override;
    void setNativeVisible(bool show) override;
    bool draw(const ARect& rect) override;
    ACommand* handleMouseDown(ALocatedPoint& event) override;
    ACommand* handleMouseClicks(ALocatedPoint& event, int16_t count) override;
    void enableNative(bool enabled) override;
    void syncNativeWindow() override;
    virtual void closeMovie();

    int32_t open(const ADataFileSpec& spec);
    // The viewer's steps once its movie has opened (at once, or later for an open under way).
    void movieOpened();
    void fitMovie();
    void fitWindowToMovie();
    bool hasBar() const { return fControllerMode == 1 || fControllerMode == 2; }
    bool hasGrowBox() const { return fControllerMode == 2; }
    // Tells the controller how far its grow box may resize the movie (done after attach).
    void setGrowBoxBounds();
    bool isInBar(const APoint& point);
    APoint getPictureSize();
    void linkController(AMovieController* item);

    AMovie* getMovie() const { return fMovie; }
    int16_t getControllerMode() const { return fControllerMode; }
    int16_t getViewerFlags() const { return fViewerFlags; }
    AMovieController* getControllerItem() const { return fControllerItem; }

protected:
    AMovie* fMovie = nullptr;
    AMovieController* fControllerItem = nullptr;
    int16_t fControllerMode = 0;
    int16_t fViewerFlags = 0;
};

// A template item that shows the controller bar of a linked viewer.
class AMovieController : public AAtomicItem
{
    VQ_DECLARE_CLASS(AMovieController)
public:
    AMovieController() = default;
    AMovieController(AComponent* parent, int16_t id, const AResizeRect& frame)
        : AAtomicItem(parent, id, frame)
    {
    }

    void readFrom(ATemplateStream& stream) override;
    void targetChainChanged(bool on) override;
    void attachToParent() override;
    void detachFromParent() override;
    void setNativeVisible(bool show) override;
    bool draw(const ARect& rect) override;
    void enableNative(bool enabled) override;
    void syncNativeWindow() override;

    void setViewer(AMovieViewer* viewer) { fViewer = viewer; }
    AMovieViewer* getViewer() const { return fViewer; }

private:
    AMediaController* controller() const;
    AMovieViewer* fViewer = nullptr;
};

class AMovideoViewer;

// Follows the play position of a movie for a viewer with hot spots.
class AMoviePositionWatcher : public AMovieActionHandler
{
public:
    explicit AMoviePositionWatcher(AMovideoViewer* target) : fTarget(target) {}
    bool handleAction(AMovie* movie, int16_t action, void* parameter) override;

    AMovideoViewer* fTarget; // not owned
    int32_t fLastPosition = 0;
};

// A movie viewer with a map of clickable zones over the video that change with the play
// position: its own cursor over them, and its target told when one is clicked. The map is
// the pair of hotspot files beside the movie (".hsd" data, ".hsi" index).
class AMovideoViewer : public AMovieViewer
{
    VQ_DECLARE_CLASS(AMovideoViewer)
public:
    AMovideoViewer() { JQ_InitHotspotFiles(&fHotspotMap); }
    AMovideoViewer(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t mode, int16_t flags)
        : AMovieViewer(parent, id, frame, mode, flags)
    {
        JQ_InitHotspotFiles(&fHotspotMap);
    }
    ~AMovideoViewer() override;

    void attachToParent() override;
    // The watcher joins the movie's handlers once the movie exists.
    void postAttach() override;
    void detachFromParent() override;
    ACommand* handleMouseMove(ALocatedPoint& event) override;
    ACommand* handleMouseUp(ALocatedPoint& event) override;
    virtual void updateCursor(const ALocatedPoint& point, int32_t position);

    int32_t hitTest(const APoint& point, int32_t position);
    int32_t hitTestAt(const APoint& point, int32_t milliseconds);
    void setCursors(int16_t over, int16_t elsewhere);
    bool refreshHotspot(int32_t position);
    // The map of the movie's file: its data and index files of the same name beside it,
    // the slot period at their start. False (no map) when either is missing.
    bool loadHotspotMap(const ADataFileSpec& movie);
    void releaseHotspotMap();
    bool isMapLoaded() const { return fHotspotMap.fData && fHotspotMap.fIndex; }

    JQ_HotspotFiles fHotspotMap;
    ALocatedPoint fPointer;
    AMoviePositionWatcher* fWatcher = nullptr;
    int32_t fClickTime = 0;
    int32_t fHitIndex = -1;
    int16_t fHotCursor = -2;
    int16_t fOtherCursor = -3;
};
