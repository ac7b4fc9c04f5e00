/*
 * Shows one movie at a time in a topmost window that covers the screen and passes native messages
 * to movie controllers. beginMovieFullScreen saves the movie's port, device and box in the
 * process-wide gFullScreen, points the movie at the new window and asks it for a temporary
 * controller; tearDown puts the saved values back and deletes that controller and the window. A
 * stop action only sets closeRequested in that state, and AMovie::filterNativeMessage acts on it
 * once the controller has returned. A movie must leave the full screen before its AMediaMovie is
 * deleted, because the teardown writes into it.
 */
#include "framework/umovies.h"

#include "framework/fcheck.h"
#include "framework/wxwins.h"
#include "platform/gdi/gdi.h"

VQ_IMPLEMENT_CLASS(AMovie, AComponent, "AMovie", 651)

namespace {

const char kUnit[] = "umovies";
const char kFullScreenClass[] = "VqMovieFullScreen";

// One movie at a time can be full screen: the state is the process's.
struct FullScreenState
{
    AMediaController* controller = nullptr;
    HWND window = nullptr;
    AMovie* movie = nullptr;
    // What the full screen replaced, given back at its end.
    AMovieBox savedBox;
    HWND savedPort = nullptr;
    intptr_t savedDevice = 0;
    int16_t closeRequested = 0;
};

FullScreenState gFullScreen;

bool registerFullScreenClass()
{
    // Only a success is remembered, so a failed registration is tried again at the next full
    // screen.
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = movieFullScreenWindowProc;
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

// The full screen ends: the movie draws where it drew before and the window goes.
void tearDown()
{
    // The state is copied and cleared first because DestroyWindow sends messages to
    // movieFullScreenWindowProc while it runs. With the controller and window already null there,
    // those messages go to DefWindowProcA instead of reaching a deleted controller or starting a
    // second teardown.
    FullScreenState state = gFullScreen;
    gFullScreen = FullScreenState();
    if (state.movie)
        if (AMediaMovie* movie = state.movie->getMovie()) {
            movie->port = state.savedPort;
            movie->device = state.savedDevice;
            movie->box = state.savedBox;
        }
    // This is the controller made for the full screen; the movie object's own fController is left
    // alone.
    delete state.controller;
    if (state.window && IsWindow(state.window))
        DestroyWindow(state.window);
}

} // namespace

AMediaController* AMediaMovie::makeController(const AMovieBox&, uint32_t)
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// Message hand-off

int32_t sendMessageToMovieController(AMediaController* controller, HWND hwnd, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    if (!controller)
        return 0;
    MSG event{};
    event.hwnd = hwnd;
    event.message = message;
    event.wParam = wParam;
    event.lParam = lParam;
    // The message parameters carry no time or screen position, so both are taken from the last
    // message the thread fetched from its queue.
    event.time = static_cast<DWORD>(GetMessageTime());
    const DWORD pos = GetMessagePos();
    event.pt.x = static_cast<LONG>(LOWORD(pos));
    event.pt.y = static_cast<LONG>(HIWORD(pos));
    return controller->playerEvent(event);
}

LRESULT CALLBACK movieFullScreenWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The controller's answer is dropped and the default handling still follows, so the window
    // behaves normally whatever the controller did with the event.
    if (gFullScreen.controller) {
        sendMessageToMovieController(gFullScreen.controller, hwnd, message, wParam, lParam);
    } else if (hwnd == gFullScreen.window &&
               ((message == WM_KEYDOWN && wParam == VK_ESCAPE) || message == WM_LBUTTONDOWN)) {
        // Without a controller nothing would ever end the full screen: the reader's
        // Escape or click does.
        tearDown();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int32_t filterMovieControllerMessage(AMediaController* controller, ANativeMessage* message)
{
    fwCheck(message != nullptr, kUnit, 300);
    // A minimised window's messages are kept from the controller and reported as not used.
    if (IsIconic(message->hwnd))
        return 0;
    return sendMessageToMovieController(controller, message->hwnd, message->message, message->wParam,
                                        message->lParam);
}

AMediaController* beginMovieFullScreen(AMovie* object, AMovieFilterProc filter)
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
    gFullScreen.window = window;
    gFullScreen.movie = object;
    // The saved values must be taken before port, device and box are overwritten below, or the
    // movie could not return to its old place.
    gFullScreen.savedBox = movie->box;
    gFullScreen.savedPort = movie->port;
    gFullScreen.savedDevice = movie->device;
    movie->port = window;
    movie->device = reinterpret_cast<intptr_t>(window);
    // Twice the natural size, in the middle of the screen.
    const AMovieBox port = portBox(window);
    const int32_t w = object->getWidth(), h = object->getHeight();
    AMovieBox box;
    // Half the port less the natural size gives the left edge of a box twice as wide. In a 1920 by
    // 1080 port a 320 by 240 movie gets left 960 - 320 = 640, right 1280, top 540 - 240 = 300 and
    // bottom 780. A movie larger than half the port gets edges outside it.
    box.left = static_cast<int16_t>(port.left + (port.right - port.left) / 2 - w);
    box.right = static_cast<int16_t>(box.left + 2 * w);
    box.top = static_cast<int16_t>(port.top + (port.bottom - port.top) / 2 - h);
    box.bottom = static_cast<int16_t>(box.top + 2 * h);
    movie->box = box;
    // No visible controller bar.
    AMediaController* controller = movie->makeController(port, 8);
    gFullScreen.controller = controller;
    if (controller) {
        controller->activate(0);
        controller->setActionFilter(filter, object);
    }
    gFullScreen.closeRequested = 0;
    return controller;
}

void endMovieFullScreen(AMovie* movie)
{
    // A call for a movie that is not the one shown does nothing, so every movie object can call
    // this freely when it is detached, destroyed or given another movie.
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

// ---------------------------------------------------------------------------
// AMovie

AMovie::~AMovie()
{
    // Comes before the deletes because tearDown reaches the movie through getMovie() to restore
    // its port, device and box.
    endMovieFullScreen(this);
    delete fController;
    delete fMovie;
}

void AMovie::detachFromParent()
{
    endMovieFullScreen(this);
    AComponent::detachFromParent();
}

void AMovie::setMovie(AMediaMovie* movie, int32_t width, int32_t height)
{
    // The full screen's saved values belong to the old movie, so they are given back to it before
    // it is deleted.
    endMovieFullScreen(this);
    delete fMovie;
    fMovie = movie;
    fWidth = width;
    fHeight = height;
}

void AMovie::setController(AMediaController* controller)
{
    delete fController;
    fController = controller;
}

int32_t AMovie::filterNativeMessage(ANativeMessage* message)
{
    int32_t answer = 0;
    if (gFullScreen.controller)
        answer = filterMovieControllerMessage(gFullScreen.controller, message);
    else if (fController)
        answer = filterMovieControllerMessage(fController, message);
    // Checked after the message has been handled, when the controller is no longer running and can
    // be deleted. For a movie other than the one shown the call changes nothing and the request
    // stays set.
    if (gFullScreen.closeRequested)
        endMovieFullScreen(this);
    return answer;
}

int32_t AMovie::controllerAction(int16_t action)
{
    // Only a flag is set, since ending the full screen here would delete the controller that may
    // still be reporting this action.
    if (action == kActionStop && gFullScreen.controller && gFullScreen.movie == this)
        gFullScreen.closeRequested = 1;
    return 0;
}
