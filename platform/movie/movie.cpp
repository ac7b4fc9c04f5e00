// The player's set-up, its empty movie and its controllers. The movies themselves are
// played by the player module, loaded with the first movie opened: a program that shows
// none maps no GStreamer.
#include "platform/movie/movie_player.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"

namespace {

// Calls of movieInitialize not yet matched by movieTerminate. movieEnterToolbox refuses while it
// is 0.
int32_t gInitCount = 0;
bool gWithheld = false;
// Set between entering and leaving the toolbox; opening a file and making a controller both need
// it.
bool gEntered = false;
bool gToolboxRefused = false;
std::set<HWND> gAssociated;

// playerEvent takes a timer message as its own only with this id and its own window.
constexpr UINT_PTR kIdleTimer = 0x4D56;
// At 40 ms a playing movie is polled at most 25 times a second.
constexpr UINT kIdleMillis = 40;

// The module, started once; null when it is absent or cannot play.
const VqPlayerModule* playerModule()
{
    // The static is set once, even when two threads arrive together: the later one waits for the
    // first. A failure is kept as well, so an absent module is not looked for again.
    static const VqPlayerModule* module = [] {
        using Entry = const VqPlayerModule* (*)();
        auto entry =
            reinterpret_cast<Entry>(VqPlatformModuleEntry(kVqPlayerModuleFile, kVqPlayerModuleEntry));
        const VqPlayerModule* m = entry ? entry() : nullptr;
        return m && m->start() ? m : nullptr;
    }();
    return module;
}

// A controller: the picture in the movie box, under it a bar when attached.
class APlayerController : public AMediaController
{
public:
    APlayerController(AMediaMovie* movie, const AMovieBox& bounds, uint32_t flags)
        : fMovie(movie), fBounds(bounds)
    {
        // Bit 8 starts the controller hidden. It stays attached all the same, so its bounds still
        // count the bar.
        fVisible = (flags & 8) == 0;
    }
    // Without this the window would go on getting timer messages after the controller is gone.
    ~APlayerController() override { stopTimer(); }

    // Answers 1 for a message it has used up and 0 for one the caller should handle.
    int32_t playerEvent(const MSG& event) override
    {
        if (event.message == WM_TIMER && event.wParam == kIdleTimer && event.hwnd == fWindow) {
            doAction(kMovieActionIdle, nullptr);
            return 1;
        }
        if (fAttached && fVisible && event.hwnd == fWindow && event.message == WM_LBUTTONDOWN) {
            // The button is the square at the bar's left end, as wide as the bar is high. Were the
            // bar 16 high, in bounds with left 10 and bottom 200 it would take x 10 to 25 and y
            // 184 to 199.
            const int x = GET_X_LPARAM(event.lParam), y = GET_Y_LPARAM(event.lParam);
            if (x >= fBounds.left && x < fBounds.left + kMovieBarHeight &&
                y >= fBounds.bottom - kMovieBarHeight && y < fBounds.bottom) {
                togglePlay();
                return 1;
            }
        }
        if (fKeysEnabled && event.hwnd == fWindow && event.message == WM_KEYDOWN &&
            event.wParam == VK_SPACE) {
            togglePlay();
            return 1;
        }
        return 0;
    }
    void activate(int32_t value) override { fActive = value != 0; }
    void setActionFilter(AMovieFilterProc filter, AMovie* reference) override
    {
        fFilter = filter;
        fReference = reference;
    }
    // Moves the movie to x, y at its present size and derives the bounds from it. A box is written
    // top, left, bottom, right: 320 by 240 at x 10, y 20 becomes 20, 10, 260, 330, and an attached
    // bar then lowers only the bounds' bottom.
    void setMovie(AMediaMovie* movie, HWND window, int16_t x, int16_t y) override
    {
        fMovie = movie;
        fWindow = window;
        if (movie) {
            const int16_t w = int16_t(movie->box.right - movie->box.left);
            const int16_t h = int16_t(movie->box.bottom - movie->box.top);
            movie->box = AMovieBox{y, x, int16_t(y + h), int16_t(x + w)};
            movie->port = window;
            fBounds = movie->box;
            if (fAttached)
                fBounds.bottom = int16_t(fBounds.bottom + kMovieBarHeight);
        }
    }
    AMediaMovie* getMovie(int32_t index) override { return index == 0 ? fMovie : nullptr; }
    void removeMovie() override
    {
        // The movie is let go but not deleted; the timer stops first.
        stopTimer();
        fMovie = nullptr;
    }
    int32_t doAction(int16_t action, void* parameters) override;
    void setAttached(bool attached) override
    {
        // A repeated call must change nothing, or the bar's height would be added or taken off
        // twice.
        if (attached == fAttached)
            return;
        fAttached = attached;
        fBounds.bottom = int16_t(fBounds.bottom + (attached ? kMovieBarHeight : -kMovieBarHeight));
    }
    bool isAttached() override { return fAttached; }
    void setVisible(bool visible) override { fVisible = visible; }
    bool isVisible() override { return fVisible; }
    AMovieBox getBounds() override
    {
        // A new controller over an empty movie measures its bar.
        if (!fMovie || (fBounds.bottom == fBounds.top && fAttached)) {
            AMovieBox b = fBounds;
            b.bottom = int16_t(b.top + kMovieBarHeight);
            return b;
        }
        return fBounds;
    }
    void setBounds(const AMovieBox& bounds) override
    {
        // The bounds take in the bar and the movie's box does not. Were the bar 16 high, bounds
        // from 0 to 256 would leave the picture 0 to 240; bounds from 0 to 10 would give -6, so
        // the bottom is held at the top.
        fBounds = bounds;
        if (fMovie) {
            fMovie->box = bounds;
            if (fAttached)
                fMovie->box.bottom = int16_t(std::max<int>(bounds.top, bounds.bottom - kMovieBarHeight));
        }
    }
    void draw(HWND window) override { paint(window, false); }
    void activateIn(HWND, bool active) override { fActive = active; }
    void idle() override { doAction(kMovieActionIdle, nullptr); }
    void positionMovieAndBar(const AMovieBox& bounds, int32_t) override { setBounds(bounds); }

private:
    // Null for no movie and for one that is not an APlayerMovie; playing, seeking and painting
    // then do nothing.
    APlayerMovie* player() const { return dynamic_cast<APlayerMovie*>(fMovie); }
    // Rates are 16.16 fixed point, so 0x10000 is normal speed. Going through doAction lets the
    // filter see clicks and the space key too.
    void togglePlay() { doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(fRate ? 0 : 0x10000))); }
    void startTimer()
    {
        // With no window there is no timer, and the picture advances only when the owner calls
        // idle or sends the idle action. A running timer is left alone.
        if (fWindow && !fTimer)
            fTimer = SetTimer(fWindow, kIdleTimer, kIdleMillis, nullptr) != 0;
    }
    void stopTimer()
    {
        // The window may have been destroyed already, and its timers with it.
        if (fTimer && fWindow && IsWindow(fWindow))
            KillTimer(fWindow, kIdleTimer);
        fTimer = false;
    }
    void paint(HWND window, bool onlyNew);

    AMediaMovie* fMovie;
    HWND fWindow = nullptr;
    AMovieBox fBounds;
    AMovieFilterProc fFilter = nullptr;
    AMovie* fReference = nullptr;
    bool fActive = false;
    bool fVisible = true;
    bool fAttached = true;
    bool fKeysEnabled = false;
    bool fPlaySelection = false;
    bool fTimer = false;
    // The rate last set by the play action, in 16.16 fixed point; 0 means stopped.
    int32_t fRate = 0;
    int32_t fControllerFlags = 0;
    AMovieBox fGrowBounds;
    AMovieTimeRecord fSelectionBegin;
    AMovieTimeRecord fSelectionLength;
};

int64_t toNs(const AMovieTimeRecord& record)
{
    // A record never filled in may have scale 0, which must not reach the division. Value 1200 at
    // scale 600 gives two seconds.
    return record.scale > 0 ? record.value * kMovieNsPerSecond / record.scale : 0;
}

// The one path for clicks, keys, timer ticks and the owner's calls. The filter is asked first, and
// a non-zero answer from it ends the action here with 1; otherwise the answer is 0, also for an
// unknown action.
int32_t APlayerController::doAction(int16_t action, void* parameters)
{
    if (fFilter && fFilter(this, action, parameters, fReference) != 0)
        return 1;
    APlayerMovie* movie = player();
    // Some actions carry a number in the pointer itself, others point to a record. Only the latter
    // may be dereferenced.
    const intptr_t value = reinterpret_cast<intptr_t>(parameters);
    switch (action) {
    case kMovieActionIdle:
        // pollEnded stands before the rate test, so it is asked on each idle, also while stopped.
        // The stop goes through doAction again, so the filter hears of it.
        if (movie && movie->pollEnded() && fRate != 0) {
            // The end (of the movie or of the selection) stops the controller as a stop would.
            doAction(kMovieActionPlay, nullptr);
        }
        // The picture moves on whether or not the bar shows: an invisible controller only
        // hides its bar.
        if (fWindow)
            paint(fWindow, true);
        return 0;
    case kMovieActionPlay: {
        const int32_t rate = int32_t(value);
        if (!movie)
            return 0;
        if (rate == 0) {
            movie->pause();
            stopTimer();
        } else {
            // 0x8000 gives 0.5, and a negative rate plays backwards.
            const double r = rate / 65536.0;
            int64_t from = movie->positionNs();
            // -1 stands for no stopping point of its own.
            int64_t stop = -1;
            if (fPlaySelection) {
                const int64_t begin = toNs(fSelectionBegin);
                const int64_t end = begin + toNs(fSelectionLength);
                // With a selection from 2 s lasting 3 s and the movie at 1 s, playing forwards
                // starts at 2 s and stops at 5 s; playing backwards stops at 2 s.
                from = std::clamp(from, begin, end);
                stop = r > 0 ? end : begin;
            } else if (r > 0 && from >= movie->durationNs()) {
                // Playing forwards from the end would show nothing, so it begins again at the
                // start.
                from = 0;
            }
            // Backwards without a selection, the start of the movie is the stopping point.
            if (r < 0 && stop < 0)
                stop = 0;
            movie->play(r, from, stop);
            startTimer();
        }
        fRate = rate;
        return 0;
    }
    case kMovieActionGoToTime:
        if (movie && parameters) {
            const AMovieTimeRecord& t = *static_cast<const AMovieTimeRecord*>(parameters);
            // fRate is 0 while stopped, so 1.0 is passed in its place.
            movie->seekTo(toNs(t), fRate ? fRate / 65536.0 : 1.0, -1);
        }
        return 0;
    case kMovieActionSetGrowBoxBounds:
        if (parameters)
            fGrowBounds = *static_cast<const AMovieBox*>(parameters);
        return 0;
    case kMovieActionSetSelectionBegin:
        if (parameters)
            fSelectionBegin = *static_cast<const AMovieTimeRecord*>(parameters);
        return 0;
    case kMovieActionSetSelectionDuration:
        if (parameters)
            fSelectionLength = *static_cast<const AMovieTimeRecord*>(parameters);
        return 0;
    case kMovieActionSetKeysEnabled:
        fKeysEnabled = value != 0;
        return 0;
    case kMovieActionSetPlaySelection:
        fPlaySelection = value != 0;
        return 0;
    case kMovieActionSetFlags:
        fControllerFlags = int32_t(value);
        return 0;
    case kMovieActionGetFlags:
        if (parameters)
            *static_cast<int32_t*>(parameters) = fControllerFlags;
        return 0;
    case kMovieActionGetPlayRate:
        if (parameters)
            *static_cast<int32_t*>(parameters) = fRate;
        return 0;
    default:
        return 0;
    }
}

// With onlyNew, as on idle, nothing is drawn unless a new picture has come. Without it the bar is
// drawn even when there is no picture.
void APlayerController::paint(HWND window, bool onlyNew)
{
    APlayerMovie* movie = player();
    if (!window || !movie)
        return;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    // The frame is asked for before the device context, so an idle tick with nothing new costs no
    // GetDC.
    const bool frame = movie->takeFrame(&pixels, &w, &h, onlyNew);
    if (!frame && onlyNew)
        return;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    const AMovieBox& b = movie->box;
    if (frame && w > 0 && h > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height means that the rows run from top to bottom; a positive one would show
        // the picture upside down.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The frame is scaled to the movie's box, which leaves out the bar.
        StretchDIBits(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, 0, 0, w, h, pixels.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    if (fAttached && fVisible) {
        // A RECT runs left, top, right, bottom, unlike the movie's box.
        RECT bar{fBounds.left, fBounds.bottom - kMovieBarHeight, fBounds.right, fBounds.bottom};
        HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
        FillRect(dc, &bar, brush);
        DeleteObject(brush);
    }
    ReleaseDC(window, dc);
}

} // namespace

AMediaController* APlayerMovie::makeController(const AMovieBox& bounds, uint32_t flags)
{
    // An empty movie can be made without the toolbox, but its controller cannot.
    if (!gEntered)
        return nullptr;
    return new APlayerController(this, bounds, flags);
}

AMediaController* AMediaMovie::makeController(const AMovieBox&, uint32_t)
{
    // A kind of movie that does not override this has no controller, so callers must expect null.
    return nullptr;
}

int32_t AMediaMovie::getTime(AMovieTimeRecord* record)
{
    if (record) {
        record->value = 0;
        record->scale = getTimeScale();
        record->base = getTimeBase();
    }
    return 0;
}

// Only the first call looks for the module's file; later ones just count. A failure leaves the
// count as it was, so it needs no movieTerminate.
int16_t movieInitialize(int32_t)
{
    if (gWithheld)
        return kMovieNoModule;
    // The module is only looked for here; it is started with the first movie.
    if (gInitCount == 0 && VqPlatformModulePath(kVqPlayerModuleFile).empty())
        return kMovieNoModule;
    ++gInitCount;
    return kMovieNoErr;
}

void movieTerminate()
{
    // The module is not let go: GStreamer cannot start again in the same process.
    if (gInitCount > 0)
        --gInitCount;
}

int16_t movieEnterToolbox()
{
    if (gInitCount == 0 || gToolboxRefused)
        return kMovieNotInitialised;
    gEntered = true;
    return kMovieNoErr;
}

void movieExitToolbox()
{
    gEntered = false;
}

void movieWithholdModule(bool withheld)
{
    // Makes movieInitialize answer as though the module were absent. Counts already taken stay.
    gWithheld = withheld;
}

void movieRefuseToolbox(bool refused)
{
    // Refuses later entries only; a toolbox already entered stays entered.
    gToolboxRefused = refused;
}

int32_t movieInitializeCount()
{
    return gInitCount;
}

void movieHoldReads(bool held, const std::string& linuxPath)
{
    // This starts the module if nothing has done so yet.
    if (const VqPlayerModule* module = playerModule())
        module->holdReads(held, linuxPath);
}

bool movieSoundOutputAnswers(int32_t waitMillis)
{
    // Answers true when there is nothing to wait for; false means no answer in time, and a later
    // call may fare better.
    if (gWithheld)
        return true;
    // The player is started away from the caller too: starting GStreamer reads its plug-ins'
    // registry, which a first run builds.
    static const std::shared_future<const VqPlayerModule*> started = [] {
        std::promise<const VqPlayerModule*> starting;
        std::shared_future<const VqPlayerModule*> answer = starting.get_future().share();
        // The thread is detached and the future comes from a promise, so giving up at the deadline
        // does not wait for the start to finish. Later calls wait on this same start.
        std::thread([starting = std::move(starting)]() mutable {
            starting.set_value(playerModule());
        }).detach();
        return answer;
    }();
    // One deadline covers both waits: of 500 ms, a start that takes 300 leaves the module 200.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMillis, 0));
    if (started.wait_until(deadline) != std::future_status::ready)
        return false;
    // Without a player nothing can be told: the engine keeps its own way.
    const VqPlayerModule* module = started.get();
    if (!module)
        return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return module->soundOutputAnswers(int32_t(std::max<int64_t>(left.count(), 0)));
}

void movieAssociateWindow(HWND window, int32_t)
{
    // A set holds a window once, so one dissociation undoes repeated associations.
    if (window)
        gAssociated.insert(window);
}

void movieDissociateWindow(HWND window)
{
    gAssociated.erase(window);
}

bool movieWindowAssociated(HWND window)
{
    return gAssociated.count(window) != 0;
}

int16_t movieStartOpen(const std::string& linuxPath, uint64_t begin, uint64_t end, AMovieOpening** opening)
{
    *opening = nullptr;
    if (!gEntered)
        return kMovieNotInitialised;
    // The first call to get this far may have to load and start the module.
    const VqPlayerModule* module = playerModule();
    if (!module)
        return kMovieNoModule;
    *opening = module->startOpen(linuxPath, begin, end);
    return kMovieNoErr;
}

int16_t movieNewFromFile(const std::string& linuxPath, uint64_t begin, uint64_t end, AMediaMovie** movie)
{
    *movie = nullptr;
    AMovieOpening* opening = nullptr;
    const int16_t started = movieStartOpen(linuxPath, begin, end, &opening);
    // A failed start leaves opening null, so there is nothing to delete.
    if (started != kMovieNoErr)
        return started;
    const int16_t answer = opening->wait(-1, movie);
    // The opening belongs to the caller of movieStartOpen, here this function, and is no longer
    // needed once wait has answered.
    delete opening;
    return answer;
}

AMediaMovie* movieNewEmpty()
{
    // Needs neither the module nor the toolbox; the caller owns the movie.
    return new APlayerMovie;
}
