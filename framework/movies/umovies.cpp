/*
 * Connects a movie object to the platform's media player: opening, placing, playing, seeking, time
 * and frame conversion, message hand-off and one process-wide full screen. An AMovie gets its
 * controller when it is attached while the movie toolbox is entered; open then goes through
 * startOpen, and takeMovie hands the result to that controller, at once or later from a timer.
 * Actions of the controller come back through movieActionFilter to controllerAction, which asks
 * the handlers first. While an open is under way, play and goToTime only note what was asked, and
 * pollOpening carries it out. The full screen borrows the movie's port, device and box in
 * gFullScreen, so it must end before that movie is deleted or replaced.
 */
#include "framework/movies/umovies.h"

#include <map>

#include "base/files/jqfile.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/windows/wxwins.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/paths.h"
#include "platform/movie/movie_atoms.h"

VQ_IMPLEMENT_CLASS(AMovie, AComponent, "AMovie", 651)

int16_t gMoviesEntered = 0;

namespace {

const char kFullScreenClass[] = "VqMovieFullScreen";

// One movie at a time can be full screen: the state is the process's.
struct FullScreenState
{
    // Owned: tearDown deletes it. It stays null while the window is being created and set up.
    AMediaController* controller = nullptr;
    // A non-null window is what marks the full screen as taken, and it is set before the
    // controller is.
    HWND window = nullptr;
    // Not owned. AMovie calls leaveFullScreen before it deletes its player movie, so tearDown can
    // still write the saved values back.
    AMovie* movie = nullptr;
    // What the full screen replaced, given back at its end.
    AMovieBox savedBox;
    HWND savedPort = nullptr;
    intptr_t savedDevice = 0;
    // Only a request: the message handling ends the full screen once the controller has returned
    // from its call.
    int16_t closeRequested = 0;
};

FullScreenState gFullScreen;

// Registers the black window class at the first use; a failed registration is not remembered as
// done, so the next call tries again.
bool registerFullScreenClass()
{
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = fullScreenWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kFullScreenClass;
    registered = RegisterClassA(&wc) != 0;
    return registered;
}

AMovieBox portBox(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    AMovieBox box;
    box.top = static_cast<int16_t>(r.top);
    box.left = static_cast<int16_t>(r.left);
    box.bottom = static_cast<int16_t>(r.bottom);
    box.right = static_cast<int16_t>(r.right);
    return box;
}

// Player boxes have 16-bit sides, so the rectangle's coordinates must fit in that range.
AMovieBox toBox(const ARect& r)
{
    AMovieBox box;
    box.top = static_cast<int16_t>(r.top);
    box.left = static_cast<int16_t>(r.left);
    box.bottom = static_cast<int16_t>(r.bottom);
    box.right = static_cast<int16_t>(r.right);
    return box;
}

// The full screen ends: the movie draws where it drew before and the window goes.
void tearDown()
{
    // The global state is emptied before anything is destroyed: messages sent by DestroyWindow
    // then find no controller in fullScreenWndProc, and a nested leaveFullScreen sees nothing to
    // end.
    FullScreenState state = gFullScreen;
    gFullScreen = FullScreenState();
    if (state.movie)
        if (AMediaMovie* movie = state.movie->getMovie()) {
            movie->port = state.savedPort;
            movie->device = state.savedDevice;
            movie->box = state.savedBox;
        }
    // The movie is taken out of the controller before the controller is deleted; the movie itself
    // stays with its AMovie.
    if (state.controller)
        state.controller->removeMovie();
    delete state.controller;
    if (state.window && IsWindow(state.window)) {
        movieDissociateWindow(state.window);
        DestroyWindow(state.window);
    }
}

// The 16.16 rate of a rate in thousandths.
int32_t fixedRate(int32_t thousandths)
{
    // 1000 gives 65536 (normal speed), 500 gives 32768, -1000 gives -65536. The product is formed
    // in 64 bits because it passes the 32-bit range from 32768 thousandths on.
    return static_cast<int32_t>(static_cast<int64_t>(thousandths) * 65536 / 1000);
}

// Some actions take a plain number in the pointer argument itself, such as a rate or an on/off
// value; others take the address of a record.
void* asParameter(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// Shared by all handlers, so a key identifies one handler in the set of whichever movie it joins.
int32_t gNextHandlerKey = 1;

// The movies whose open is under way, by their timer.
std::map<UINT_PTR, AMovie*>& openingMovies()
{
    static std::map<UINT_PTR, AMovie*> movies;
    return movies;
}

constexpr UINT kOpeningPollMillis = 50;

// Timers without a window give their callback nothing but the id, so the map leads back to the
// movie. A WM_TIMER already queued can still arrive after KillTimer; its id is then no longer in
// the map and it is ignored.
void CALLBACK pollOpeningMovie(HWND, UINT, UINT_PTR timer, DWORD)
{
    const auto found = openingMovies().find(timer);
    if (found != openingMovies().end())
        found->second->pollOpening();
}

// Starts the open and waits a moment for it: a movie that is there at once opens as it
// always did; kMovieOpening leaves the open under way in `opening`.
int16_t startOpen(const std::string& linuxPath, uint64_t begin, uint64_t end, AMediaMovie** movie,
                  AMovieOpening** opening)
{
    *movie = nullptr;
    *opening = nullptr;
    AMovieOpening* started = nullptr;
    // On an error here there is no open to delete, and both results stay null.
    const int16_t error = movieStartOpen(linuxPath, begin, end, &started);
    if (error != kMovieNoErr)
        return error;
    // Blocks the caller for at most the grace time. With kMovieOpening the caller owns the open
    // and must delete it; with another answer it is finished and deleted here.
    const int16_t answer = started->wait(AMovie::kOpenGraceMillis, movie);
    if (answer == kMovieOpening)
        *opening = started;
    else
        delete started;
    return answer;
}

} // namespace

// ---------------------------------------------------------------------------
// Message hand-off and full screen

int32_t offerNativeMessage(AMediaController* controller, HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam)
{
    if (!controller)
        return 0;
    // A window procedure gets only four of the fields of a MSG, so the time and the pointer
    // position are fetched from the message the thread is handling.
    MSG event{};
    event.hwnd = hwnd;
    event.message = message;
    event.wParam = wParam;
    event.lParam = lParam;
    event.time = static_cast<DWORD>(GetMessageTime());
    const DWORD pos = GetMessagePos();
    event.pt.x = static_cast<LONG>(LOWORD(pos));
    event.pt.y = static_cast<LONG>(HIWORD(pos));
    return controller->playerEvent(event);
}

LRESULT CALLBACK fullScreenWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The controller's answer is not used: the default procedure gets each message as well. During
    // CreateWindowExA the controller is still null and messages go only there.
    if (gFullScreen.controller)
        offerNativeMessage(gFullScreen.controller, hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int32_t offerNativeMessage(AMediaController* controller, ANativeMessage* message)
{
    fwCheck(message != nullptr, kUmoviesUnit, 300);
    if (IsIconic(message->hwnd))
        return 0;
    return offerNativeMessage(controller, message->hwnd, message->message, message->wParam, message->lParam);
}

// Moves the movie to a topmost window covering the screen and gives it a second controller,
// leaving the AMovie's own one in place. What it replaces is saved in gFullScreen first, so
// tearDown can undo a setup that stopped halfway.
AMediaController* enterFullScreen(AMovie* object, AMovieFilterProc filter)
{
    if (!object || !object->getMovie())
        return nullptr;
    // One full screen at a time.
    if (gFullScreen.window)
        return nullptr;
    AMediaMovie* movie = object->getMovie();
    if (!registerFullScreenClass())
        return nullptr;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, kFullScreenClass, "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                  height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return nullptr;
    UpdateWindow(window);
    movieAssociateWindow(window, 0);
    gFullScreen.window = window;
    gFullScreen.movie = object;
    // Must be saved before the port, device and box are overwritten below.
    gFullScreen.savedBox = movie->box;
    gFullScreen.savedPort = movie->port;
    gFullScreen.savedDevice = movie->device;
    movie->port = window;
    movie->device = reinterpret_cast<intptr_t>(window);
    // Twice the natural size, in the middle of the screen.
    const AMovieBox port = portBox(window);
    const int32_t w = object->getWidth(), h = object->getHeight();
    AMovieBox box;
    // On a 1920 by 1080 screen a 320 by 240 movie gets left 960 - 320 = 640, right 1280, top 540 -
    // 240 = 300 and bottom 780. A movie larger than half the screen reaches past its edges.
    box.left = static_cast<int16_t>(port.left + (port.right - port.left) / 2 - w);
    box.right = static_cast<int16_t>(box.left + 2 * w);
    box.top = static_cast<int16_t>(port.top + (port.bottom - port.top) / 2 - h);
    box.bottom = static_cast<int16_t>(box.top + 2 * h);
    movie->box = box;
    // No visible controller bar.
    AMediaController* controller = movie->makeController(port, 8);
    if (!controller) {
        // Nothing could play or end it: the movie goes back to its own window.
        tearDown();
        return nullptr;
    }
    // From here on the window procedure offers its messages to this controller.
    gFullScreen.controller = controller;
    controller->setMovie(movie, window, box.left, box.top);
    // Set again so that the centred double-size box holds whatever setMovie did to it.
    movie->box = box;
    controller->setAttached(false);
    controller->activate(0);
    controller->setActionFilter(filter, object);
    // Drops a request raised while the controller was being set up; otherwise the next message
    // would end the full screen.
    gFullScreen.closeRequested = 0;
    return controller;
}

// Does nothing unless this very movie is the one shown, so a movie object may call it at any time
// without ending another's full screen.
void leaveFullScreen(AMovie* movie)
{
    if (!gFullScreen.window || gFullScreen.movie != movie)
        return;
    tearDown();
}

AMediaController* movieFullScreenController()
{
    return gFullScreen.controller;
}

HWND movieFullScreenWindow()
{
    return gFullScreen.window;
}

bool movieFullScreenCloseRequested()
{
    return gFullScreen.closeRequested != 0;
}

void requestMovieFullScreenExit()
{
    gFullScreen.closeRequested = 1;
}

// Any non-zero answer of controllerAction becomes 1, which tells the controller that the action is
// consumed.
int32_t movieActionFilter(AMediaController*, int16_t action, void* parameter, AMovie* reference)
{
    if (!reference)
        return 0;
    return reference->controllerAction(action, parameter) != 0;
}

// ---------------------------------------------------------------------------
// Action handlers

AMovieActionHandler::AMovieActionHandler() : fKey(gNextHandlerKey++)
{
    // The first reference is the creator's; addHandler takes a further one for each movie the
    // handler joins.
    fRefCount = 1;
}

void AMovieActionHandler::notifyViewer(AComponent* component)
{
    fwCheck(component != nullptr, kUmoviesUnit, 601);
    AComponent* viewer = component->findAncestor(AMovieViewer::staticClassInfo());
    (viewer ? viewer : component)->postChange(20);
}

// ---------------------------------------------------------------------------
// AMovie

AMovie::~AMovie()
{
    // Comes first because tearDown reaches the player movie through this object and writes to it.
    leaveFullScreen(this);
    // Only a controller opens movies; one given without (the full screen's) is just deleted.
    if (fController)
        close();
    // Needed also without a controller, when close was skipped: the timer map must not keep a
    // pointer to this object.
    endOpening();
    removeAllHandlers();
    delete fController;
    delete fMovie;
}

HWND AMovie::nativeWindow()
{
    return findNativeHwnd();
}

void AMovie::attachToParent()
{
    AComponent::attachToParent();
    // Without the toolbox no controller is made, and open then answers kNotReady.
    if (!gMoviesEntered)
        return;
    HWND window = nativeWindow();
    fwCheck(window != nullptr, kUmoviesUnit, 723);
    movieAssociateWindow(window, 1);
    // A controller is made once, over an empty movie; the movies opened later are given to it.
    AMovieBox empty;
    AMediaMovie* blank = movieNewEmpty();
    fController = blank->makeController(empty, 8);
    fwCheck(fController != nullptr, kUmoviesUnit, 764);
    fController->removeMovie();
    delete blank;
    measureBar();
    // Kept in the object too, because play passes it on to the full-screen controller.
    fFilterProc = movieActionFilter;
    fController->setActionFilter(fFilterProc, this);
}

void AMovie::detachFromParent()
{
    leaveFullScreen(this);
    // close takes the movie out of the controller and checks that there is one, so it must run
    // before the controller is deleted.
    if (fController)
        close();
    delete fController;
    fController = nullptr;
    fFilterProc = nullptr;
    if (HWND window = nativeWindow())
        movieDissociateWindow(window);
    setAppStateFlag(false);
    removeAllHandlers();
    AComponent::detachFromParent();
}

// Closes the current movie, then opens either a whole file or a byte range of one. A range keeps
// its data file locked for as long as the movie or its pending open lives; fFromRange records that
// a lock is owed back.
int32_t AMovie::open(const ADataFileSpec& spec, const APoint& windowPoint)
{
    // Closing forgets whether the last movie had a sample table; a choice made for the
    // movie about to open (the viewer's flag 4) must outlive it.
    const int16_t noSampleTable = fMovie ? 0 : fNoSampleTable;
    close();
    fNoSampleTable = noSampleTable;
    if (!fController)
        return kNotReady;
    ADataFileSpec copy(spec);
    int16_t error = kMovieNoErr;
    AMediaMovie* movie = nullptr;
    AMovieOpening* opening = nullptr;
    std::string linuxPath;
    // Equal bounds stand for the whole file, not for an empty range.
    if (copy.fBegin == copy.fEnd) {
        // The whole file: the player opens it itself, so the file layer gives up a handle.
        JQF_FreeHandle(copy.fFileSpec.fContext, 1);
        const char* path = copy.fFileSpec.fPath.fPath;
        if (!path || !VqLinuxPathOf(path, &linuxPath))
            error = kMovieFileNotFound;
        else
            error = startOpen(linuxPath, 0, 0, &movie, &opening);
        fFromRange = false;
    } else {
        if (!copy.fOpenFile) {
            AFile file(copy, "rb");
            copy = ADataFileSpec(file, ARange{copy.fBegin, copy.fEnd}, copy.fTemporary, copy.textFilter());
        }
        fwCheck(copy.fOpenFile != nullptr, kUmoviesUnit, 1002);
        // The file opened here, or one whose handle went back to the file layer's pool, is
        // closed by now: the lock opens it again. A data file that will not open again (its
        // rights taken away, the file gone since) is a movie that cannot be opened.
        if (JQF_Lock(copy.fOpenFile) != 0) {
            fMovie = nullptr;
            return 0x20000 + static_cast<uint16_t>(kMovieFileNotFound);
        }
        // The lock has succeeded by now, so it is given back before the check reports the missing
        // handle.
        if (copy.fOpenFile->fHandle < 0) {
            JQF_Unlock(copy.fOpenFile);
            fwCheck(false, kUmoviesUnit, 1007);
        }
        const char* path = copy.fOpenFile->fSpec.fPath.fPath;
        if (!path || !VqLinuxPathOf(path, &linuxPath))
            error = kMovieFileNotFound;
        else
            error = startOpen(linuxPath, uint64_t(copy.fBegin), uint64_t(copy.fEnd), &movie, &opening);
        // A failed open gives the lock back at once; a pending one keeps it, and pollOpening or
        // close releases it.
        if (error != kMovieNoErr && error != kMovieOpening)
            JQF_Unlock(copy.fOpenFile);
        fFromRange = error == kMovieNoErr || error == kMovieOpening;
    }
    if (error == kMovieOpening) {
        // The file keeps the open waiting: the window goes on, and the movie is looked for
        // at the loop's turns until it comes or the player gives it up.
        fOpening = opening;
        fOpeningPoint = windowPoint;
        // Stored already now, since the lock is released through this spec if the open fails or is
        // given up.
        fFileSpec = copy;
        fOpeningTimer = SetTimer(nullptr, 0, kOpeningPollMillis, pollOpeningMovie);
        openingMovies()[fOpeningTimer] = this;
        return 0x20000;
    }
    if (error != kMovieNoErr || !movie) {
        fMovie = nullptr;
        // The cast to 16 bits keeps a negative error out of the upper half: -2020 becomes 0xF81C
        // and the answer 0x2F81C, where adding it with its sign would give 0x1F81C.
        return 0x20000 + static_cast<uint16_t>(error);
    }
    fFileSpec = copy;
    takeMovie(movie, windowPoint);
    return 0x20000;
}

// Takes ownership of the movie. It needs a controller, and both ways of opening, at once or
// delayed, end here.
void AMovie::takeMovie(AMediaMovie* movie, const APoint& windowPoint)
{
    fMovie = movie;
    fWidth = movie->box.right - movie->box.left;
    fHeight = movie->box.bottom - movie->box.top;
    // A movie without a picture still needs a width for its controller bar. Its height stays 0,
    // which setFrame uses to recognise it.
    if (fWidth == 0)
        fWidth = 320;
    fController->setMovie(movie, nativeWindow(), static_cast<int16_t>(windowPoint.h),
                          static_cast<int16_t>(windowPoint.v));
    // Null when the movie has no video track; the frame conversions then answer 0.
    fVideoTrack = movie->getTrackOfType(1, movieFourCC("vide"));
    fVideoMedia = fVideoTrack;
    // In units of the movie's time scale, not milliseconds; getDuration converts it.
    fDuration = movie->getDuration();
    if (gApp)
        gApp->registerNativeWindow(this);
}

// Called at each timer turn and returns without waiting while the file is still holding the movie
// back. Its end, good or bad, is announced with kOpenedChange.
void AMovie::pollOpening()
{
    if (!fOpening)
        return;
    AMediaMovie* movie = nullptr;
    const int16_t answer = fOpening->wait(0, &movie);
    if (answer == kMovieOpening)
        return;
    // Copied out because endOpening clears the wishes. It has to run before they are carried out:
    // with fOpening still set, goToTime and play would only note them again.
    const APoint point = fOpeningPoint;
    const bool play = fPlayWanted, move = fMoveWanted;
    const int32_t from = fWantedFrom, to = fWantedTo, time = fWantedTime;
    const int16_t rate = fWantedRate;
    endOpening();
    if (answer == kMovieNoErr && movie) {
        takeMovie(movie, point);
        if (auto* viewer = objectCast<AMovieViewer>(getParent()))
            viewer->movieOpened();
        // What was asked while the file kept the movie away.
        if (move)
            goToTime(time);
        if (play) {
            // After the seek, so that a play from kCurrent starts at the place asked for.
            this->play(from, to, rate);
            idle();
        }
    } else {
        // As a movie that cannot be opened: nothing to show.
        delete movie;
        if (fFromRange && fFileSpec.fOpenFile)
            JQF_Unlock(fFileSpec.fOpenFile);
        fFromRange = false;
        fFileSpec = ADataFileSpec();
    }
    if (gApp)
        postChange(kOpenedChange);
}

// Stops the timer and removes its map entry before the open is deleted. Calling it with no open
// under way is harmless, as both close and the destructor do.
void AMovie::endOpening()
{
    if (fOpeningTimer) {
        KillTimer(nullptr, fOpeningTimer);
        openingMovies().erase(fOpeningTimer);
        fOpeningTimer = 0;
    }
    delete fOpening;
    fOpening = nullptr;
    fPlayWanted = false;
    fMoveWanted = false;
}

// Brings the object back to having no movie but keeps the controller for the next one. May be
// called when nothing is open.
void AMovie::close()
{
    // An open under way is given up; its movie, should it come, is let go.
    const bool wasOpening = fOpening != nullptr;
    endOpening();
    if (gApp)
        gApp->unregisterNativeWindow(this);
    // Also resets fNoSampleTable, which is why open saves that flag around its call of close.
    releaseSampleTable();
    fVideoTrack = nullptr;
    fVideoMedia = nullptr;
    fDuration = 0;
    fLastFrame = -1;
    // The lock is released while fFileSpec still names the file; the spec is cleared only further
    // down.
    if (fFromRange && fFileSpec.fOpenFile)
        JQF_Unlock(fFileSpec.fOpenFile);
    fFromRange = false;
    if (wasOpening)
        fFileSpec = ADataFileSpec();
    if (fMovie) {
        // The full screen's controller still holds the movie, so it has to go before the movie is
        // deleted.
        leaveFullScreen(this);
        fwCheck(fController != nullptr, kUmoviesUnit, 931);
        fController->removeMovie();
        delete fMovie;
        fMovie = nullptr;
        fFileSpec = ADataFileSpec();
    }
}

// With the bar attached the controller places picture and bar together. A movie of height 0 is all
// bar, so it just gets the bounds.
void AMovie::setFrame(const ARect& rect)
{
    if (!fMovie)
        return;
    const AMovieBox box = toBox(rect);
    if (fController && fController->isAttached()) {
        if (fHeight != 0)
            fController->positionMovieAndBar(box, 2);
        else
            fController->setBounds(box);
    } else {
        fMovie->box = box;
        if (fController)
            fController->setBounds(box);
    }
}

// With an attached bar of 18 a 320 by 240 movie answers 320 by 258.
APoint AMovie::getNaturalSize()
{
    APoint size(fWidth, fHeight);
    if (fController && fController->isAttached())
        size.v += fBarHeight;
    return size;
}

void AMovie::draw(const ARect&, bool idleToo)
{
    if (!fController)
        return;
    fController->draw(nativeWindow());
    if (idleToo)
        fController->idle();
}

void AMovie::idle()
{
    if (fController)
        fController->idle();
}

// Plays everything from the current place, or a segment by making it the controller's selection.
// During an open only the last call is kept, and pollOpening repeats it.
void AMovie::play(int32_t from, int32_t to, int16_t rate)
{
    if (fOpening) {
        fPlayWanted = true;
        fWantedFrom = from;
        fWantedTo = to;
        fWantedRate = rate;
        return;
    }
    if (!fController || !fMovie)
        return;
    AMediaController* controller = fController;
    // When the full screen cannot be had, the movie plays in its own window with its own
    // controller.
    if (fFullScreen)
        if (AMediaController* full = enterFullScreen(this, fFilterProc))
            controller = full;
    const int32_t fixed = fixedRate(rate);
    // Rewinding and then playing from kCurrent lets play(0, kEnd) take the branch without a
    // selection. With another end, the start is read back from the movie after the seek.
    if (from == 0) {
        goToTime(0);
        from = kCurrent;
    }
    if (from == kCurrent && to == kEnd) {
        fKeepSelectionOnce = 0;
        controller->doAction(kMovieActionSetPlaySelection, asParameter(0));
        fMovie->preroll(toMovieTime(kCurrent, nullptr), fixed);
    } else {
        // controllerAction switches selection play off at each play action; this flag makes it
        // spare the one sent below, which would otherwise run past the segment's end.
        fKeepSelectionOnce = 1;
        AMovieTimeRecord start, end;
        toMovieTime(from, &start);
        toMovieTime(to, &end);
        AMovieTimeRecord length = end;
        // The controller wants a length, not an end. At a scale of 600, 2000 to 5000 ms gives a
        // start of 1200, an end of 3000 and a length of 1800.
        length.value = end.value - start.value;
        controller->doAction(kMovieActionSetSelectionBegin, &start);
        controller->doAction(kMovieActionSetSelectionDuration, &length);
        controller->doAction(kMovieActionSetPlaySelection, asParameter(1));
        fMovie->preroll(static_cast<int32_t>(start.value), fixed);
    }
    fMovie->setActive(true);
    controller->doAction(kMovieActionPlay, asParameter(fixed));
}

void AMovie::goToTime(int32_t position)
{
    if (fOpening) {
        fMoveWanted = true;
        fWantedTime = position;
        return;
    }
    if (!fController || !fMovie)
        return;
    AMovieTimeRecord record;
    toMovieTime(position, &record);
    fController->doAction(kMovieActionGoToTime, &record);
}

// Also withdraws a play noted during an open, so the movie does not start by itself when it comes;
// a noted move stays.
void AMovie::stop()
{
    fPlayWanted = false;
    if (fController)
        fController->doAction(kMovieActionPlay, asParameter(0));
    fPausedRate = 0;
}

void AMovie::resume()
{
    if (fPausedRate != 0) {
        if (fController)
            fController->doAction(kMovieActionPlay, asParameter(fPausedRate));
        fPausedRate = 0;
    }
}

bool AMovie::isPlaying()
{
    // A movie asked to play while it opens plays once it comes: a stop must still reach it.
    if (fOpening)
        return fPlayWanted;
    if (!fController)
        return false;
    // Backward play has a negative rate and counts as playing too.
    int32_t rate = 0;
    fController->doAction(kMovieActionGetPlayRate, &rate);
    return rate != 0;
}

// Returns the position in the movie's own units and, when a record is given, fills it with value,
// scale and time base. Without a movie the record is left untouched, so callers check for one
// first.
int32_t AMovie::toMovieTime(int32_t position, AMovieTimeRecord* record)
{
    if (!fMovie)
        return 0;
    if (position == kCurrent)
        return fMovie->getTime(record);
    if (position == kEnd) {
        if (record) {
            record->value = fDuration;
            record->scale = fMovie->getTimeScale();
            record->base = fMovie->getTimeBase();
        }
        return fDuration;
    }
    AMovieTimeRecord local;
    AMovieTimeRecord& r = record ? *record : local;
    const int32_t scale = fMovie->getTimeScale();
    // 1500 ms at a scale of 600 gives 900. Fractions are dropped, so 1 ms gives 0.
    r.value = static_cast<int64_t>(position) * scale / 1000;
    r.scale = scale;
    r.base = fMovie->getTimeBase();
    return static_cast<int32_t>(r.value);
}

int32_t AMovie::getCurrentTime()
{
    if (!fMovie)
        return 0;
    AMovieTimeRecord record;
    toMovieTime(kCurrent, &record);
    // 900 units at a scale of 600 give 1500 ms; a scale of 0 or less answers 0 instead of
    // dividing.
    return record.scale > 0 ? static_cast<int32_t>(record.value * 1000 / record.scale) : 0;
}

int32_t AMovie::getDuration()
{
    if (!fMovie)
        return 0;
    AMovieTimeRecord record;
    toMovieTime(kEnd, &record);
    return record.scale > 0 ? static_cast<int32_t>(record.value * 1000 / record.scale) : 0;
}

// Takes a time in movie units, not milliseconds, and answers a frame number counted from 0. It
// uses the sample table when there is one and asks the player otherwise.
int32_t AMovie::frameAtTime(int32_t movieTime)
{
    if (!fMovie || !fVideoTrack)
        return 0;
    if (movieTime == kCurrent)
        movieTime = fMovie->getTime(nullptr);
    else if (movieTime == kEnd)
        movieTime = fDuration;
    // The end time lies just past the last frame, so it is pulled back by one unit to fall inside
    // it.
    if (movieTime >= fDuration)
        movieTime = fDuration - 1;
    const int32_t mediaTime = fVideoTrack->trackTimeToMediaTime(movieTime);
    ensureSampleTable();
    if (!fSampleTable) {
        fwCheck(fVideoMedia != nullptr, kUmoviesUnit, 1658);
        const int32_t sample = fVideoMedia->mediaTimeToSampleNum(mediaTime);
        // The player counts samples from 1 and frames here count from 0; a 0 from the player also
        // ends up as frame 0.
        return sample != 0 ? sample - 1 : 0;
    }
    return JQ_TimeToSample(fSampleTable, mediaTime);
}

// Answers in movie units. Numbers past the last frame are taken as the last one, whose number is
// worked out once and kept until close.
int32_t AMovie::timeOfFrame(int32_t frame)
{
    if (!fMovie || !fVideoTrack)
        return 0;
    if (frame == kCurrent)
        return fMovie->getTime(nullptr);
    if (frame == kEnd)
        return fDuration;
    ensureSampleTable();
    if (fLastFrame == -1)
        fLastFrame = frameAtTime(fDuration);
    if (frame > fLastFrame)
        frame = fLastFrame;
    int32_t mediaTime = 0;
    if (!fSampleTable) {
        fwCheck(fVideoMedia != nullptr, kUmoviesUnit, 1699);
        mediaTime = fVideoMedia->sampleNumToMediaTime(frame + 1);
    } else {
        mediaTime = JQ_SampleToTime(fSampleTable, frame);
    }
    const int32_t mediaScale = fVideoMedia->getMediaTimeScale();
    if (mediaScale <= 0)
        return 0;
    // From the track's scale to the movie's: 3003 at 30000 per second becomes 60 at 600 per
    // second. The product is formed in 64 bits, as it can pass 32.
    return static_cast<int32_t>(static_cast<int64_t>(mediaTime) * fMovie->getTimeScale() / mediaScale);
}

// Tries to read the table once per movie. A failure sets fNoSampleTable, so later conversions go
// to the player without reading the file again.
void AMovie::ensureSampleTable()
{
    if (!fSampleTable && !fNoSampleTable)
        loadSampleTable();
    if (!fSampleTable)
        fNoSampleTable = 1;
}

void AMovie::loadSampleTable()
{
    if (!fMovie || !fVideoTrack || fSampleTable)
        return;
    const int32_t count = fMovie->getTrackCount();
    // The reader wants the track's number in the file, counted from 1, so the video track is
    // looked up by its pointer.
    for (int32_t i = 1; i <= count; ++i)
        if (fMovie->getTrack(i) == fVideoTrack) {
            fSampleTable = JQ_ReadTimeTable(fFileSpec, i);
            return;
        }
}

void AMovie::releaseSampleTable()
{
    fSampleTable = JQ_FreeTimeTable(fSampleTable);
    fNoSampleTable = 0;
}

void AMovie::addHandler(AMovieActionHandler* handler)
{
    // A handler already in the set is left alone and gets no second reference, so one
    // removeHandler always matches.
    if (!handler || fHandlers.seek(handler->fKey))
        return;
    ARefCounted::addRef(handler);
    fHandlers[handler->fKey] = handler;
}

void AMovie::removeHandler(AMovieActionHandler* handler)
{
    if (!handler || !fHandlers.seek(handler->fKey))
        return;
    // Removed first: the release may delete the handler, and its key is read from it.
    fHandlers.remove(handler->fKey);
    ARefCounted::release(handler);
}

void AMovie::removeAllHandlers()
{
    // Starts from the first entry again at each turn, so no position in the map is kept across a
    // removal or a release.
    while (Pix p = fHandlers.first()) {
        auto* handler = static_cast<AMovieActionHandler*>(fHandlers.contents(p));
        fHandlers.remove(fHandlers.key(p));
        if (handler)
            ARefCounted::release(handler);
    }
}

// Stops at the first enabled handler that handles the action; those after it do not see it.
bool AMovie::dispatchAction(int16_t action, void* parameter)
{
    for (Pix p = fHandlers.first(); p; fHandlers.next(p)) {
        auto* handler = static_cast<AMovieActionHandler*>(fHandlers.contents(p));
        fwCheck(handler != nullptr, kUmoviesUnit, 1112);
        if (handler->fEnabled && handler->handleAction(this, action, parameter))
            return true;
    }
    return false;
}

// The steps for a play action below run even when a handler consumed it; the answer only tells the
// controller whether to go on.
int32_t AMovie::controllerAction(int16_t action, void* parameter)
{
    int32_t answer = 0;
    if (fHandlers.count() != 0)
        answer = dispatchAction(action, parameter) ? 1 : 0;
    if (action == kMovieActionPlay) {
        const int32_t rate = static_cast<int32_t>(reinterpret_cast<intptr_t>(parameter));
        if (fKeepSelectionOnce)
            fKeepSelectionOnce = 0;
        else if (fController)
            fController->doAction(kMovieActionSetPlaySelection, asParameter(0));
        // A rate of 0 means the movie stopped. The full screen is not ended here, because this
        // runs inside a call of the very controller that tearDown deletes.
        if (rate == 0 && gFullScreen.controller)
            gFullScreen.closeRequested = 1;
        setAppStateFlag(rate != 0);
    }
    return answer;
}

bool AMovie::handleNativeEvent(ANativeMessage* message)
{
    if (!fController)
        return false;
    int32_t answer = 0;
    // While a full screen is up its controller gets the messages, whichever movie object received
    // them.
    if (gFullScreen.controller)
        answer = offerNativeMessage(gFullScreen.controller, message);
    else
        answer = offerNativeMessage(fController, message);
    // By now the controller has returned and can be deleted. If another movie owns the full
    // screen, the call does nothing and the request stays for that one.
    if (gFullScreen.closeRequested)
        leaveFullScreen(this);
    return answer != 0;
}

int32_t AMovie::filterNativeMessage(ANativeMessage* message)
{
    // The full screen takes the messages even of a movie object that has no controller of
    // its own.
    if (!fController && gFullScreen.controller && gFullScreen.movie == this) {
        const int32_t answer = offerNativeMessage(gFullScreen.controller, message);
        if (gFullScreen.closeRequested)
            leaveFullScreen(this);
        return answer;
    }
    return handleNativeEvent(message) ? 1 : 0;
}

// Takes ownership and deletes the movie held before, so the one passed in must be a different one.
void AMovie::setMovie(AMediaMovie* movie, int32_t width, int32_t height)
{
    leaveFullScreen(this);
    delete fMovie;
    fMovie = movie;
    fWidth = width;
    fHeight = height;
}

void AMovie::measureBar()
{
    // A bar measured outside what any controller draws is taken at its usual height.
    const AMovieBox bounds = fController->getBounds();
    fBarHeight = bounds.bottom - bounds.top;
    // An empty controller may report a height of 0, which gives 18; heights from 15 to 20 are
    // taken as measured.
    if (fBarHeight < 15 || fBarHeight > 20)
        fBarHeight = 18;
}

// Takes ownership of the new controller; the one held before is deleted first.
void AMovie::setController(AMediaController* controller)
{
    delete fController;
    fController = controller;
}
