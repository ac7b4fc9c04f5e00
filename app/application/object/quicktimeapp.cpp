/*
 * Ties the movie player's life to the framework application's start, attach and detach steps. The
 * start-up check leaves its result in fQuickTimePresent, and the other two steps act on it, so
 * canStart must run first: until then the flag is 0 and they do the base class's work alone.
 */
#include "app/application/object/quicktimeapp.h"

#include <cstdlib>

#include "base/errors/berror.h"
#include "framework/files/fresourc.h"
#include "framework/movies/umovies.h"
#include "platform/movie/movie.h"

VQ_IMPLEMENT_CLASS(AQuickTimeApp, AApp, "AQuickTimeApp", 650)

namespace {

void exitProcess(int code)
{
    std::exit(code);
}

} // namespace

AQuickTimeApp::ExitProc AQuickTimeApp::sExitProcess = &exitProcess;

AQuickTimeApp::AQuickTimeApp() : AApp(nullptr, 0, 0, 0, nullptr) {}

AQuickTimeApp::AQuickTimeApp(const char* name, int32_t width, int32_t height, uint16_t flags, int16_t)
    : AApp(name, width, height, flags, nullptr)
{
}

int16_t AQuickTimeApp::canStart()
{
    if (!AApp::canStart())
        return 0;
    fQuickTimePresent = movieInitialize(0) == kMovieNoErr ? 1 : 0;
    // A missing player refuses the start only when the flags hold kNeedsPlayer; otherwise the
    // answer is still 1.
    if ((getAppFlags() & kNeedsPlayer) && !fQuickTimePresent) {
        AString text;
        getResourceString(text, 128, 6);
        messageBox(text.text(), nullptr, 0);
        return 0;
    }
    return 1;
}

void AQuickTimeApp::attachToParent()
{
    AApp::attachToParent();
    if (!fQuickTimePresent)
        return;
    if (movieEnterToolbox() == kMovieNoErr) {
        gMoviesEntered = 1;
        return;
    }
    AString text;
    getResourceString(text, 128, 9);
    AString caption = getAppNameCopy();
    messageBox(text.text(), caption.text(), 0x30);
    // The program cannot go on, and says so to whoever started it.
    sExitProcess(kErrorExitCode);
}

void AQuickTimeApp::detachFromParent()
{
    // Undone in the reverse order of the start: toolbox, player, then the framework's own part.
    if (fQuickTimePresent) {
        gMoviesEntered = 0;
        movieExitToolbox();
        movieTerminate();
    }
    AApp::detachFromParent();
}
