// The movie viewer with hot spots and the watcher that follows its movie's play position.
#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/movies/umovies.h"

namespace {

constexpr int16_t kActionIdle = 1;
constexpr int16_t kActionPlay = 8;
// The mouse-tracking flag of an item.
constexpr uint16_t kTracksMouse = 0x80;

// A hotspot file beside the movie, or null.
AFile* openBeside(const APath& movie, const char* extension)
{
    APath path(movie);
    path.setExtension(extension, 0);
    if (!path.exists() || path.isDirectory())
        return nullptr;
    try {
        return new AFile(AFileSpec(path, 1, nullptr, 0), "rb");
    } catch (const AError&) {
        return nullptr;
    }
}

} // namespace

bool AMoviePositionWatcher::handleAction(AMovie* movie, int16_t action, void* parameter)
{
    if (!movie)
        return false;
    if (action == kActionPlay) {
        // The action is seen before the player takes it: the rate asked says whether the
        // movie is about to play, not the rate it plays at now.
        const int32_t rate = static_cast<int32_t>(reinterpret_cast<intptr_t>(parameter));
        fLastPosition = rate != 0 ? movie->getPosition(AMovie::kCurrent) : 0;
    } else if (action == kActionIdle && fLastPosition != 0 && fTarget) {
        const int32_t position = movie->getPosition(AMovie::kCurrent);
        if (position != fLastPosition) {
            fLastPosition = position;
            fTarget->refreshHotspot(position);
        }
    }
    // The player performs every action.
    return false;
}

AMovideoViewer::~AMovideoViewer()
{
    releaseHotspotMap();
    if (fWatcher)
        ARefCounted::release(fWatcher);
}

void AMovideoViewer::attachToParent()
{
    AMovieViewer::attachToParent();
    // A viewer attached again keeps its watcher.
    // A handler is made holding its maker's reference.
    if (!fWatcher)
        fWatcher = checkAlloc(new AMoviePositionWatcher(this), kUmoviesUnit, 2362);
    setCursors(-2, -3);
}

void AMovideoViewer::postAttach()
{
    AMovieViewer::postAttach();
    if (fWatcher && fMovie)
        fMovie->addHandler(fWatcher);
}

void AMovideoViewer::detachFromParent()
{
    if (fWatcher && fMovie)
        fMovie->removeHandler(fWatcher);
    releaseHotspotMap();
    fHitIndex = -1;
    checkMouseOver();
    if (fWatcher) {
        fWatcher->fTarget = nullptr;
        ARefCounted::release(fWatcher);
        fWatcher = nullptr;
    }
    AMovieViewer::detachFromParent();
}

bool AMovideoViewer::loadHotspotMap(const ADataFileSpec& movie)
{
    releaseHotspotMap();
    // A movie stored inside a larger file has no files of its own beside it.
    if (movie.fEnd != movie.fBegin)
        return false;
    const APath path(movie.fFileSpec.fPath.fPath);
    fHotspotMap.fData = openBeside(path, ".hsd");
    fHotspotMap.fIndex = fHotspotMap.fData ? openBeside(path, ".hsi") : nullptr;
    fHotspotMap.fBase = 2;
    if (!isMapLoaded())
        releaseHotspotMap();
    return isMapLoaded();
}

void AMovideoViewer::releaseHotspotMap()
{
    JQ_ReleaseHotspotFiles(&fHotspotMap);
}

int32_t AMovideoViewer::hitTest(const APoint& point, int32_t position)
{
    const APoint picture = getPictureSize();
    return JQ_FindHotspot(&fHotspotMap, picture.h, picture.v, position, point.h, point.v);
}

int32_t AMovideoViewer::hitTestAt(const APoint& point, int32_t milliseconds)
{
    const int32_t position = fMovie ? fMovie->getPosition(milliseconds) : 0;
    return hitTest(point, position);
}

void AMovideoViewer::setCursors(int16_t over, int16_t elsewhere)
{
    fHotCursor = over;
    fOtherCursor = elsewhere;
}

bool AMovideoViewer::refreshHotspot(int32_t position)
{
    if (!gApp || gApp->getHoverComponent() != this || fHotCursor == -1 || !isMapLoaded())
        return false;
    updateCursor(fPointer, position);
    return true;
}

void AMovideoViewer::updateCursor(const ALocatedPoint& point, int32_t position)
{
    int16_t cursor;
    if (isInBar(point.point()))
        cursor = getCursor(hasFlag(kTracksMouse));
    else
        cursor = hitTest(point.point(), position) > 0 ? fHotCursor : fOtherCursor;
    if (gApp)
        gApp->setCursor(cursor);
}

ACommand* AMovideoViewer::handleMouseMove(ALocatedPoint& event)
{
    fPointer = event;
    if (isMapLoaded()) {
        const int32_t position = fMovie ? fMovie->getPosition(AMovie::kCurrent) : 0;
        if (refreshHotspot(position))
            return gPassThroughCommand2;
    }
    return AMovieViewer::handleMouseMove(event);
}

ACommand* AMovideoViewer::handleMouseUp(ALocatedPoint& event)
{
    if (isMapLoaded() && !isInBar(event.point())) {
        fClickTime = fMovie ? fMovie->getCurrentTime() : 0;
        fHitIndex = hitTestAt(event.point(), fClickTime);
        if (fHitIndex > 0)
            notifyTarget(1);
        return gNoChangeCommand;
    }
    return AMovieViewer::handleMouseUp(event);
}
