// The movie player module, "QuickTime.qts" to the program: built in and served over
// GStreamer. It offers the player's set-up, its movies with their time base and tracks, and
// movie controllers that take native messages as player events, draw the movie into its
// window and call an action filter with every action they take. A test can withhold the
// module: then it does not initialise, as on a machine where it is not installed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/win32.h"

class AMovie;
class AMediaController;

// A rectangle as the player keeps it: top, left, bottom, right.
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

// A time: a value in units of `scale` per second, on a movie's time base.
struct AMovieTimeRecord
{
    int64_t value = 0;
    int32_t scale = 0;
    const void* base = nullptr;
};

// What a controller calls with every action it takes, with the reference value it was given;
// non-zero when the filter consumed the action.
using AMovieFilterProc = int32_t (*)(AMediaController* controller, int16_t action, void* parameters,
                                     AMovie* reference);

// Player results.
enum : int16_t {
    kMovieNoErr = 0,
    kMovieFileNotFound = -43,
    kMovieBadFile = -2048,
    kMovieNotInitialised = -2020,
    kMovieNoModule = -2093,
};

// Controller actions.
enum : int16_t {
    kMovieActionIdle = 1,
    kMovieActionPlay = 8,
    kMovieActionGoToTime = 12,
    kMovieActionSetGrowBoxBounds = 25,
    kMovieActionSetSelectionBegin = 29,
    kMovieActionSetSelectionDuration = 30,
    kMovieActionSetKeysEnabled = 32,
    kMovieActionSetPlaySelection = 34,
    kMovieActionSetFlags = 38,
    kMovieActionGetFlags = 39,
    kMovieActionGetPlayRate = 42,
};

// Set-up. Initialisation calls nest; the module is let go at the last termination.
int16_t movieInitialize(int32_t flags);
void movieTerminate();
int16_t movieEnterToolbox();
void movieExitToolbox();
// For tests: as if the module were not installed (initialisation answers kMovieNoModule).
void movieWithholdModule(bool withheld);
// For tests: the movie toolbox refuses to be entered.
void movieRefuseToolbox(bool refused);
int32_t movieInitializeCount();
// For tests: while held, the reads of the movies' files wait, as on a network file system
// gone away (the player is started for it); those of the one file named, when one is.
void movieHoldReads(bool held, const std::string& linuxPath = std::string());

// Whether the system's sound output answers, as the player finds it for its movies: the
// search runs away from the caller, which waits for it at most that long (and never past
// the player's own wait); false while it goes on, and without an output. A page's sound is
// left to the engine only where it answers: a sound server that takes the connection and
// never answers holds whoever opens an output for half a minute.
bool movieSoundOutputAnswers(int32_t waitMillis);

// Windows: the player draws into a native window it was told about.
void movieAssociateWindow(HWND window, int32_t flags);
void movieDissociateWindow(HWND window);
bool movieWindowAssociated(HWND window);

class AMediaTrack;

// A movie: its natural box, the window and device it draws into. The base class is the
// empty movie, without media; the player's own movies come from movieNewFromFile.
class AMediaMovie
{
public:
    virtual ~AMediaMovie() = default;
    // Null when no controller can be made (the base class makes none).
    virtual AMediaController* makeController(const AMovieBox& bounds, uint32_t flags);

    virtual void setActive(bool) {}
    // Makes the movie ready to play at a time (movie time scale) and a 16.16 rate.
    virtual void preroll(int32_t, int32_t) {}
    // The current time; into the record too when one is given.
    virtual int32_t getTime(AMovieTimeRecord* record);
    virtual int32_t getDuration() { return 0; }
    virtual int32_t getTimeScale() { return 600; }
    const void* getTimeBase() const { return this; }
    virtual int32_t getTrackCount() { return 0; }
    // 1-based; null when there is none.
    virtual AMediaTrack* getTrack(int32_t) { return nullptr; }
    // The index-th enabled track of that type ("vide", "soun").
    virtual AMediaTrack* getTrackOfType(int32_t, uint32_t) { return nullptr; }

    AMovieBox box;
    HWND port = nullptr;
    intptr_t device = 0;
};

// A track and its media (one object: every track here has its own media).
class AMediaTrack
{
public:
    virtual ~AMediaTrack() = default;
    virtual int32_t getMediaTimeScale() = 0;
    virtual int32_t trackTimeToMediaTime(int32_t trackTime) = 0;
    // 1-based sample numbers.
    virtual int32_t mediaTimeToSampleNum(int32_t mediaTime) = 0;
    virtual int32_t sampleNumToMediaTime(int32_t sample) = 0;
};

// A movie controller: it takes native messages as player events and carries out actions.
class AMediaController
{
public:
    virtual ~AMediaController() = default;
    // Non-zero when the controller used the event.
    virtual int32_t playerEvent(const MSG& event) = 0;
    virtual void activate(int32_t value) = 0;
    virtual void setActionFilter(AMovieFilterProc filter, AMovie* reference) = 0;

    virtual void setMovie(AMediaMovie*, HWND, int16_t, int16_t) {}
    virtual AMediaMovie* getMovie(int32_t) { return nullptr; }
    virtual void removeMovie() {}
    // The action's answer; the filter sees the action first.
    virtual int32_t doAction(int16_t, void*) { return 0; }
    virtual void setAttached(bool) {}
    virtual bool isAttached() { return false; }
    virtual void setVisible(bool) {}
    virtual bool isVisible() { return false; }
    virtual AMovieBox getBounds() { return AMovieBox(); }
    virtual void setBounds(const AMovieBox&) {}
    virtual void draw(HWND) {}
    virtual void activateIn(HWND, bool) {}
    virtual void idle() {}
    // Places movie and bar in the box; flag 2 scales the movie to fit above the bar.
    virtual void positionMovieAndBar(const AMovieBox&, int32_t) {}
};

// The player's movies, from a whole file or from the byte range [begin, end) of a data
// file (end 0: to its end); Linux paths. The answer is a player result.
int16_t movieNewFromFile(const std::string& linuxPath, uint64_t begin, uint64_t end, AMediaMovie** movie);

// The answer of an open still under way (no player result is positive).
constexpr int16_t kMovieOpening = 1;

// A movie being opened on a thread of its own: its file is read and its player made ready
// there, so that a file that does not answer (a network file system gone away) holds that
// thread alone. An open the player does not finish within its wait fails as a movie that
// cannot be read. Deleting the opening gives it up, and the movie with it.
class AMovieOpening
{
public:
    virtual ~AMovieOpening() = default;
    // Waits at most that long (negative: until it ends): kMovieOpening while under way, else
    // the open's result, the movie handed over with kMovieNoErr (once).
    virtual int16_t wait(int32_t millis, AMediaMovie** movie) = 0;
};

// Starts opening a movie as movieNewFromFile would: kMovieNoErr with the opening set, or the
// reason none could start.
int16_t movieStartOpen(const std::string& linuxPath, uint64_t begin, uint64_t end, AMovieOpening** opening);
AMediaMovie* movieNewEmpty();

// Height of the controller bar the player draws.
constexpr int16_t kMovieBarHeight = 16;
