// The movie layer as far as the full-screen movie window needs it: a movie object with
// its movie and controller, the full-screen mode that shows one movie at twice its size
// in the middle of a black screen, and the hand-off of native messages to a movie
// controller.
#pragma once

#include <cstdint>

#include "framework/fcompo.h"
#include "platform/win32/win32.h"

class AMovie;
class AMediaController;
struct ANativeMessage;

// A rectangle as the movie library keeps it: top, left, bottom, right.
struct AMovieBox
{
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

inline bool operator==(const AMovieBox& a, const AMovieBox& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// What a controller calls with every action it takes; non-zero when the filter handled it.
using AMovieFilterProc = int32_t (*)(AMediaController* controller, int16_t action, void* parameters,
                                     AMovie* movie);

// A movie controller of the movie library: it takes native messages as player events.
class AMediaController
{
public:
    virtual ~AMediaController() = default;
    // Non-zero when the controller used the event.
    virtual int32_t playerEvent(const MSG& event) = 0;
    virtual void activate(int32_t value) = 0;
    virtual void setActionFilter(AMovieFilterProc filter, AMovie* reference) = 0;
};

// A movie of the movie library: its natural size, the box it is shown in and the window
// and device it draws into. Controllers are made by the library; without one (no library
// on this system) none is made.
class AMediaMovie
{
public:
    virtual ~AMediaMovie() = default;
    virtual AMediaController* makeController(const AMovieBox& bounds, uint32_t flags);

    AMovieBox box;
    HWND port = nullptr;
    intptr_t device = 0;
};

class AMovie : public AComponent
{
    VQ_DECLARE_CLASS(AMovie)
public:
    AMovie() = default;
    AMovie(AComponent* parent, int16_t id) : AComponent(parent, id) {}
    ~AMovie() override;

    // Every native message goes to the full-screen controller while there is one, else to
    // the movie's own; a requested close of the full screen is carried out afterwards.
    int32_t filterNativeMessage(ANativeMessage* message) override;
    void detachFromParent() override;

    // The controller acted; a stop of the full-screen movie asks for the full screen to
    // close.
    virtual int32_t controllerAction(int16_t action);

    // The movie object takes over the movie and its controller.
    void setMovie(AMediaMovie* movie, int32_t width, int32_t height);
    void setController(AMediaController* controller);
    void setFilterProc(AMovieFilterProc filter) { fFilterProc = filter; }
    AMediaMovie* getMovie() const { return fMovie; }
    AMediaController* getController() const { return fController; }
    int32_t getWidth() const { return fWidth; }
    int32_t getHeight() const { return fHeight; }
    AMovieFilterProc getFilterProc() const { return fFilterProc; }

    enum : int16_t { kActionStop = 1 };

private:
    AMediaMovie* fMovie = nullptr;
    AMediaController* fController = nullptr;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    AMovieFilterProc fFilterProc = nullptr;
};

int32_t sendMessageToMovieController(AMediaController* controller, HWND hwnd, UINT message, WPARAM wParam,
                                     LPARAM lParam);
LRESULT CALLBACK movieFullScreenWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int32_t filterMovieControllerMessage(AMediaController* controller, ANativeMessage* message);
// Null without a movie, when the full screen cannot be had, or when no controller could be
// made; in the last case the black window stays until Escape or a click closes it.
AMediaController* beginMovieFullScreen(AMovie* movie, AMovieFilterProc filter);
// Ends the full screen when it shows that movie: the movie gets back its window, device
// and box, and the controller goes.
void endMovieFullScreen(AMovie* movie);

// The full-screen state, for the movie objects and the tests.
AMediaController* movieFullScreenController();
HWND movieFullScreenWindow();
bool movieFullScreenCloseRequested();
