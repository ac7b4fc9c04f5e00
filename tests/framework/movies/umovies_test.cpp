// The full-screen movie window: a movie shown at twice its size in the middle of a black
// screen, every message of the window handed to the controller before the default
// procedure, the close of the full screen giving the movie back its window and box, and
// no full screen at all when it could have no controller; the walk of the action handlers.
#include "fw_app_support.h"

#include <string>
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

// A controller whose bar is of a given height.
class TBarController : public TRecordingController
{
public:
    TBarController(Seen* seen, int16_t height) : TRecordingController(seen), fHeight(height) {}
    AMovieBox getBounds() override { return box(100, 0, static_cast<int16_t>(100 + fHeight), 320); }
    int16_t fHeight;
};

// The bar keeps the height measured from 15 to 20 pixels; any other counts as 18.
TEST_F(MovieTest, ABarOutsideFifteenToTwentyPixelsCountsAsEighteen)
{
    const int16_t cases[][2] = {{0, 18}, {14, 18}, {15, 15}, {16, 16}, {20, 20}, {21, 18}, {-3, 18}};
    Seen seen;
    for (const auto& c : cases) {
        movie->setController(new TBarController(&seen, c[0]));
        movie->measureBar();
        EXPECT_EQ(movie->getBarHeight(), c[1]) << "measured " << c[0];
    }
    movie->setController(nullptr);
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

// A controller that writes down each action it is asked for, with its rate or time value,
// and how it is asked to place the movie.
class TActionController : public TRecordingController
{
public:
    using TRecordingController::TRecordingController;
    int32_t doAction(int16_t action, void* parameter) override
    {
        std::string value;
        if (action == kMovieActionSetSelectionBegin || action == kMovieActionSetSelectionDuration ||
            action == kMovieActionGoToTime)
            value = std::to_string(static_cast<AMovieTimeRecord*>(parameter)->value);
        else
            value = std::to_string(reinterpret_cast<intptr_t>(parameter));
        fActions.push_back(std::to_string(action) + ":" + value);
        return 0;
    }
    bool isAttached() override { return fAttached; }
    void setBounds(const AMovieBox&) override { fActions.push_back("bounds"); }
    void positionMovieAndBar(const AMovieBox&, int32_t flags) override
    {
        fActions.push_back("position:" + std::to_string(flags));
    }
    std::vector<std::string> fActions;
    bool fAttached = false;
};

class TPrerollMovie : public TMediaMovie
{
public:
    explicit TPrerollMovie(std::vector<std::string>* actions) : TMediaMovie(nullptr), fActions(actions) {}
    void preroll(int32_t time, int32_t rate) override
    {
        fActions->push_back("preroll:" + std::to_string(time) + ":" + std::to_string(rate));
    }
    std::vector<std::string>* fActions;
};

// What a play asks of its controller: a rate in thousandths as a 16.16 rate with its sign;
// from the start, a move to 0 first; to the end, the play-selection mode off; a segment, its
// start and length in the movie's time (600 a second) with the mode on, which the segment's
// own start leaves and the next play or stop turns off. A movie with no picture is placed by
// the controller's bounds, one with a picture with its bar under it.
TEST_F(MovieTest, PlayAsksTheControllerForTheSegmentAndTheRate)
{
    Seen seen;
    auto* controller = new TActionController(&seen);
    movie->setController(controller);
    movie->setMovie(new TPrerollMovie(&controller->fActions), 160, 120);
    struct Case
    {
        int32_t from, to;
        int16_t rate;
        std::vector<std::string> actions;
    };
    const Case cases[] = {
        {0, AMovie::kEnd, 1000, {"12:0", "34:0", "preroll:0:65536", "8:65536"}},
        {AMovie::kCurrent, AMovie::kEnd, 500, {"34:0", "preroll:0:32768", "8:32768"}},
        {AMovie::kCurrent, AMovie::kEnd, -1000, {"34:0", "preroll:0:-65536", "8:-65536"}},
        {AMovie::kCurrent, AMovie::kEnd, -1500, {"34:0", "preroll:0:-98304", "8:-98304"}},
        {2000, 5000, 1000, {"29:1200", "30:1800", "34:1", "preroll:1200:65536", "8:65536"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to) + " " + std::to_string(c.rate));
        controller->fActions.clear();
        movie->play(c.from, c.to, c.rate);
        EXPECT_EQ(controller->fActions, c.actions);
    }
    // The segment's start keeps the mode and marks the movie playing; its stop ends both.
    controller->fActions.clear();
    EXPECT_EQ(movie->controllerAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(65536))), 0);
    EXPECT_TRUE(controller->fActions.empty());
    EXPECT_NE(movie->getFlags() & AComponent::kAppState, 0);
    movie->controllerAction(kMovieActionPlay, nullptr);
    EXPECT_EQ(controller->fActions, std::vector<std::string>{"34:0"});
    EXPECT_EQ(movie->getFlags() & AComponent::kAppState, 0);

    const ARect frame(10, 20, 170, 156);
    for (bool attached : {true, false})
        for (int32_t height : {120, 0}) {
            SCOPED_TRACE(std::to_string(attached) + " " + std::to_string(height));
            controller->fAttached = attached;
            auto* placed = new TPrerollMovie(&controller->fActions);
            movie->setMovie(placed, 160, height);
            controller->fActions.clear();
            movie->setFrame(frame);
            if (attached) {
                EXPECT_EQ(controller->fActions,
                          std::vector<std::string>{height != 0 ? "position:2" : "bounds"});
            } else {
                EXPECT_EQ(placed->box, box(20, 10, 156, 170));
            }
            EXPECT_EQ(movie->getNaturalSize(), APoint(160, height + (attached ? movie->getBarHeight() : 0)));
        }
    movie->setMovie(nullptr, 0, 0);
    movie->setController(nullptr);
    EXPECT_TRUE(seen.deleted);
}

} // namespace

namespace {

// Answers as told and notes that it was asked.
class TAnsweringHandler : public AMovieActionHandler
{
public:
    TAnsweringHandler(char name, bool answer, std::string* asked, int* destroyed)
        : fName(name), fAnswer(answer), fAsked(asked), fDestroyed(destroyed)
    {
    }
    ~TAnsweringHandler() override { ++*fDestroyed; }
    bool handleAction(AMovie*, int16_t, void*) override
    {
        *fAsked += fName;
        return fAnswer;
    }
    char fName;
    bool fAnswer;
    std::string* fAsked;
    int* fDestroyed;
};

} // namespace

// The handlers are asked in the order they were made, whatever the order they were added
// in; a disabled one is passed over and the first that takes the action ends the walk,
// which then consumes the controller's action.
TEST_F(MovieTest, TheFirstEnabledHandlerThatTakesAnActionEndsTheWalk)
{
    std::string asked;
    int destroyed = 0;
    auto* a = new TAnsweringHandler('a', false, &asked, &destroyed);
    auto* b = new TAnsweringHandler('b', true, &asked, &destroyed);
    auto* c = new TAnsweringHandler('c', true, &asked, &destroyed);
    EXPECT_FALSE(movie->dispatchAction(5, nullptr)) << "no handler";
    EXPECT_EQ(movie->controllerAction(5, nullptr), 0);
    for (AMovieActionHandler* handler : {c, a, b}) {
        movie->addHandler(handler);
        ARefCounted::release(handler);
    }
    struct Case
    {
        int16_t bEnabled, cEnabled;
        bool taken;
        const char* asked;
    };
    const Case cases[] = {{1, 1, true, "ab"}, {0, 1, true, "ac"}, {0, 0, false, "a"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asked);
        b->fEnabled = k.bEnabled;
        c->fEnabled = k.cEnabled;
        asked.clear();
        EXPECT_EQ(movie->dispatchAction(5, nullptr), k.taken);
        EXPECT_EQ(asked, k.asked);
        asked.clear();
        EXPECT_EQ(movie->controllerAction(5, nullptr), k.taken ? 1 : 0);
        EXPECT_EQ(asked, k.asked);
    }
    // The set held the only references: each handler goes once.
    movie->removeAllHandlers();
    EXPECT_EQ(destroyed, 3);
    EXPECT_FALSE(movie->dispatchAction(5, nullptr));
}
