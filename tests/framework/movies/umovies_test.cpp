// The full-screen movie window: a movie shown at twice its size in the middle of a black
// screen, every message of the window handed to the controller before the default
// procedure, the close of the full screen giving the movie back its window and box, and
// no full screen at all when it could have no controller.
#include "fw_app_support.h"

#include <vector>

#include "framework/application/fappli.h"
#include "framework/movies/umovies.h"
#include "framework/windows/wxwins.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;

namespace {

struct Seen
{
    std::vector<MSG> events;
    std::vector<int32_t> activations;
    AMovieFilterProc filter = nullptr;
    AMovie* reference = nullptr;
    bool deleted = false;
};

// Records what it receives; it uses every event.
class TRecordingController : public AMediaController
{
public:
    explicit TRecordingController(Seen* seen) : fSeen(seen) {}
    ~TRecordingController() override { fSeen->deleted = true; }
    int32_t playerEvent(const MSG& event) override
    {
        fSeen->events.push_back(event);
        return 1;
    }
    void activate(int32_t value) override { fSeen->activations.push_back(value); }
    void setActionFilter(AMovieFilterProc filter, AMovie* reference) override
    {
        fSeen->filter = filter;
        fSeen->reference = reference;
    }
    Seen* fSeen;
};

class TMediaMovie : public AMediaMovie
{
public:
    explicit TMediaMovie(Seen* seen) : fSeen(seen) {}
    AMediaController* makeController(const AMovieBox& bounds, uint32_t flags) override
    {
        fBounds = bounds;
        fFlags = flags;
        return fSeen ? new TRecordingController(fSeen) : nullptr;
    }
    Seen* fSeen;
    AMovieBox fBounds;
    uint32_t fFlags = 0;
};

int32_t filterProc(AMediaController*, int16_t, void*, AMovie*)
{
    return 0;
}

class MovieTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        vqtest::setScreenSize(640, 480);
        ASSERT_TRUE(start());
        movie = initObject(new AMovie(app, 0));
        original.top = 10;
        original.left = 20;
        original.bottom = 130;
        original.right = 180;
    }
    void TearDown() override
    {
        deleteObject(movie);
        AppTest::TearDown();
    }
    TMediaMovie* giveMovie(Seen* seen, int32_t w, int32_t h)
    {
        auto* m = new TMediaMovie(seen);
        m->box = original;
        movie->setMovie(m, w, h);
        return m;
    }

    AMovie* movie = nullptr;
    AMovieBox original;
};

AMovieBox box(int16_t top, int16_t left, int16_t bottom, int16_t right)
{
    AMovieBox b;
    b.top = top;
    b.left = left;
    b.bottom = bottom;
    b.right = right;
    return b;
}

TEST_F(MovieTest, TheMovieFillsTheScreenAtTwiceItsSizeAndTheControllerGetsEveryMessage)
{
    Seen seen;
    TMediaMovie* media = giveMovie(&seen, 160, 120);
    AMediaController* controller = enterFullScreen(movie, &filterProc);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(movieFullScreenController(), controller);
    HWND window = movieFullScreenWindow();
    ASSERT_TRUE(IsWindow(window));
    drain();
    // The whole screen, black around the movie.
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    EXPECT_EQ(vqtest::screenPixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(media->port, window);
    EXPECT_EQ(media->box, box(120, 160, 360, 480));
    EXPECT_EQ(media->fBounds, box(0, 0, 480, 640));
    EXPECT_EQ(media->fFlags, 8u);
    EXPECT_EQ(seen.activations, std::vector<int32_t>{0});
    EXPECT_EQ(seen.filter, &filterProc);
    EXPECT_EQ(seen.reference, movie);
    // Every message reaches the controller, then the default procedure: the title is set
    // although the controller used the message.
    seen.events.clear();
    SendMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34));
    SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("film"));
    ASSERT_GE(seen.events.size(), 3u);
    EXPECT_EQ(seen.events[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(seen.events[0].wParam, WPARAM(VK_SPACE));
    EXPECT_EQ(seen.events[0].hwnd, window);
    EXPECT_EQ(seen.events[1].lParam, LPARAM(MAKELPARAM(12, 34)));
    char title[16] = {0};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "film");
    // Escape goes to the controller too: the full screen stays while it has one.
    SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(IsWindow(window));
    // A second movie cannot go full screen meanwhile.
    AMovie* other = initObject(new AMovie(app, 0));
    other->setMovie(new TMediaMovie(&seen), 10, 10);
    EXPECT_EQ(enterFullScreen(other, &filterProc), nullptr);
    deleteObject(other);
    EXPECT_TRUE(IsWindow(window));

    // The movie stops: its filter finds the close request at the next message and ends
    // the full screen, giving the movie back its window and box.
    movie->controllerAction(kMovieActionPlay, nullptr);
    EXPECT_TRUE(movieFullScreenCloseRequested());
    ANativeMessage message{0, 0, WM_NULL, window};
    EXPECT_EQ(movie->filterNativeMessage(&message), 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(seen.deleted);
    EXPECT_EQ(movieFullScreenController(), nullptr);
    EXPECT_EQ(movieFullScreenWindow(), nullptr);
    EXPECT_FALSE(movieFullScreenCloseRequested());
    EXPECT_EQ(media->port, nullptr);
    EXPECT_EQ(media->box, original);
}

TEST_F(MovieTest, AHalfScreenMovieFillsItExactly)
{
    Seen seen;
    TMediaMovie* media = giveMovie(&seen, 320, 240);
    // Called by the window layer's name for it.
    ASSERT_NE(beginMovieFullScreen(movie, &filterProc), nullptr);
    EXPECT_EQ(media->box, box(0, 0, 480, 640));
    seen.events.clear();
    EXPECT_EQ(movieFullScreenWindowProc(movieFullScreenWindow(), WM_KEYDOWN, VK_SPACE, 0), 0);
    ASSERT_EQ(seen.events.size(), 1u);
    EXPECT_EQ(seen.events[0].message, UINT(WM_KEYDOWN));
    leaveFullScreen(movie);
    EXPECT_EQ(movieFullScreenWindow(), nullptr);
}

TEST_F(MovieTest, WithoutAMovieNothingHappens)
{
    EXPECT_EQ(enterFullScreen(nullptr, &filterProc), nullptr);
    EXPECT_EQ(enterFullScreen(movie, &filterProc), nullptr);
    EXPECT_EQ(movieFullScreenWindow(), nullptr);
    // Without a controller a message is answered 0 and nothing is sent anywhere.
    ANativeMessage message{0, 0, WM_NULL, nullptr};
    EXPECT_EQ(movie->filterNativeMessage(&message), 0);
}

TEST_F(MovieTest, MessagesOfAMinimisedWindowReachNoController)
{
    Seen seen;
    TRecordingController controller(&seen);
    HWND hwnd = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    ANativeMessage message{0, 0, WM_PAINT, hwnd};
    EXPECT_EQ(offerNativeMessage(&controller, &message), 1);
    ShowWindow(hwnd, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(offerNativeMessage(&controller, &message), 0);
    EXPECT_EQ(filterMovieControllerMessage(&controller, &message), 0);
    EXPECT_EQ(seen.events.size(), 1u);
    EXPECT_EQ(sendMessageToMovieController(&controller, hwnd, WM_PAINT, 0, 0), 1);
    EXPECT_EQ(seen.events.size(), 2u);
    DestroyWindow(hwnd);
}

// No controller for the full screen: the movie stays where it was, and a later full
// screen can still be had.
TEST_F(MovieTest, WithoutAControllerTheMovieStaysInItsWindow)
{
    TMediaMovie* media = giveMovie(nullptr, 100, 50);
    media->port = reinterpret_cast<HWND>(0x1234);
    media->device = 77;
    EXPECT_EQ(enterFullScreen(movie, &filterProc), nullptr);
    EXPECT_EQ(movieFullScreenWindow(), nullptr);
    EXPECT_EQ(movieFullScreenController(), nullptr);
    EXPECT_EQ(media->box, original);
    EXPECT_EQ(media->port, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(media->device, 77);

    Seen seen;
    giveMovie(&seen, 100, 50);
    EXPECT_NE(enterFullScreen(movie, &filterProc), nullptr);
    leaveFullScreen(movie);
    EXPECT_EQ(movieFullScreenWindow(), nullptr);
}

} // namespace
