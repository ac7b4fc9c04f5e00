#include "panes/media/MediaVideoPane.h"

#include <algorithm>
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "framework/commands/fcommand.h"
#include "framework/movies/umovies.h"
#include "panes/media/MediaPane.h"

namespace {

const char kMediaVideoPaneUnit[] = "MediaVideoPane";

// Where a movie stands, as the player's buttons see it: away from its start (stop and
// rewind), before its end (fast forward).
int16_t placeOf(AMovie* movie)
{
    if (!movie->getMovie())
        return 0;
    const int32_t now = movie->getCurrentTime();
    return static_cast<int16_t>((now != 0 ? 1 : 0) | (now < movie->getDuration() ? 2 : 0));
}

// Playing moves a movie off its start without a change of its play state: the controller's
// idle turns tell the movie's dependents when its place changes, so that the buttons that
// depend on it are asked again.
class APlaceWatcher : public AMovieActionHandler
{
public:
    bool handleAction(AMovie* movie, int16_t action, void*) override
    {
        if (action == kMovieActionPlay) {
            // The buttons are asked at the play state's change, after the controller acts,
            // and the play may move the movie first (a damaged movie starts over): the next
            // idle turn asks them again wherever it stands then.
            fSeen = kAskAgain;
        } else if (action == kMovieActionIdle) {
            const int16_t place = placeOf(movie);
            if (fSeen >= 0 && place != fSeen)
                movie->postChange(MediaVideoPane::kPlaceChange);
            fSeen = place;
        }
        return false;
    }

private:
    static constexpr int16_t kAskAgain = 4; // no place of a movie
    int16_t fSeen = -1;
};

} // namespace

VQ_IMPLEMENT_CLASS(MediaVideoPane, VQPane, "MediaVideoPane", 0)

void MediaVideoPane::attachToParent()
{
    VQPane::attachToParent();
    fMediaPane = checkAlloc(objectCast<MediaPane>(findAncestor(MediaPane::staticClassInfo())),
                            kMediaVideoPaneUnit, __LINE__);
    fMediaPane->fVideoPane = this;
}

void MediaVideoPane::attachItems()
{
    VQPane::attachItems();
    fViewer = checkAlloc(objectCast<AMovieViewer>(getItem(kViewer)), kMediaVideoPaneUnit, __LINE__);
    if (AMovie* m = fViewer->getMovie()) {
        m->addDependent(this);
        m->setFullScreen(0);
        auto* watcher = checkAlloc(new APlaceWatcher(), kMediaVideoPaneUnit, __LINE__);
        m->addHandler(watcher);
        ARefCounted::release(watcher);
    }
}

AMovie* MediaVideoPane::movie() const
{
    return fViewer ? fViewer->getMovie() : nullptr;
}

void MediaVideoPane::update(AComponent* source, AChangeSet& codes)
{
    VQPane::update(source, codes);
    // Change 16: the movie started or stopped playing.
    if (!fViewer || source != fViewer->getMovie())
        return;
    // A movie whose file kept it away comes (or fails) after the pane was shown: its step and
    // its place are those of a movie opened at once, and the buttons are asked again.
    if (hasChangeCode(codes, AMovie::kOpenedChange)) {
        fStepTime = movie()->getDuration() / 10;
        if (isVisible())
            layoutViewer();
    }
    if (hasChangeCode(codes, 16) || hasChangeCode(codes, kPlaceChange) ||
        hasChangeCode(codes, AMovie::kOpenedChange))
        fMediaPane->postChange(0);
}

bool MediaVideoPane::sizeChanged(const APoint& size)
{
    if (isVisible() && movie() && movie()->getMovie())
        layoutViewer();
    return VQPane::sizeChanged(size);
}

ACommand* MediaVideoPane::handleMouseDown(ALocatedPoint& event)
{
    if (!fViewer)
        assertFailed(kMediaVideoPaneUnit, __LINE__);
    if (AMovie* m = movie())
        m->stop();
    fMediaPane->postChange(0);
    return VQPane::handleMouseDown(event);
}

AppState* MediaVideoPane::getAppState()
{
    if (!fMediaPane)
        assertFailed(kMediaVideoPaneUnit, __LINE__);
    return fMediaPane->getAppState();
}

bool MediaVideoPane::isActive()
{
    AppState* state = getAppState();
    ADocState* docState = state ? state->getDocState() : nullptr;
    return docState && docState->fDocType == MediaPane::kKindVideo && fMediaPane->fDirectorMode == 0;
}

void MediaVideoPane::refresh()
{
    VQPane::refresh();
    AppState* state = getAppState();
    const int32_t doc = state ? state->getDocNo() : -1;
    if (doc >= 0)
        showVideo(doc);
    layoutViewer();
}

bool MediaVideoPane::isPlainFileName(const AString& name)
{
    const char* text = name.text();
    if (!::isPlainFileName(text))
        return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 0x20 || *p == 0x7F)
            return false;
    return true;
}

void MediaVideoPane::showVideo(int32_t doc)
{
    AVQDataManager* manager = gTheAppObject->getDataManager();
    const ADocRecord record = manager->getDocRecord(doc);
    // A record that could not be read (told as it was read) has no data set, nor any names.
    const bool unread = record.fLetterBase < 0;
    const int16_t vid =
        unread ? int16_t(-1)
               : static_cast<int16_t>(gTheAppObject->indexOfListName(record.fLetterBase, "VIDNAME"));
    const int16_t dcr =
        unread ? int16_t(-1)
               : static_cast<int16_t>(gTheAppObject->indexOfListName(record.fLetterBase, "DCRNAME"));
    fMediaPane->fMpgPath = APath();
    fMediaPane->fDcrPath = APath();
    // A data set without video names has no video to show.
    if (vid < 0) {
        if (AMovie* m = movie())
            m->close();
        fStepTime = 0;
        return;
    }
    JQAccessor* dataSet = checkAlloc(manager->getDataSet(record.fLetterBase), kMediaVideoPaneUnit, __LINE__);
    APath base;
    dataSet->getBaseFileSpec(base, vid, 0);
    const APath folder = base.parent(1, nullptr);
    AString name;
    dataSet->getDocField(name, vid, record.fNumber, 0);
    // The names come from the data: a name that would leave the data folders gives no video.
    if (isPlainFileName(name)) {
        APath path(APath(folder, "VIDEOS"), name.text());
        if (!path.exists())
            path.setExtension("mp4", 0);
        fMediaPane->fMpgPath = path;
        ADataFileSpec spec(AFileSpec(path, 1, nullptr, 0), ARange{0, 0}, 0, gNoTextFilter);
        fViewer->open(spec);
    } else if (AMovie* m = movie()) {
        m->close();
    }
    if (dcr >= 0) {
        AString dcrName;
        dataSet->getDocField(dcrName, dcr, record.fNumber, 0);
        if (dcrName.length() != 0 && isPlainFileName(dcrName))
            fMediaPane->fDcrPath = APath(APath(folder, "DCR"), dcrName.text());
    }
    fStepTime = movie() ? movie()->getDuration() / 10 : 0;
}

void MediaVideoPane::layoutViewer()
{
    const APoint natural = movie() ? movie()->getMovieSize() : APoint(0, 0);
    const int32_t w = natural.h, h = natural.v;
    if (w <= 0 || h <= 0)
        return;
    auto* sizer = checkAlloc(objectCast<ASizerBox>(fViewer->findAncestor(ASizerBox::staticClassInfo())),
                             kMediaVideoPaneUnit, __LINE__);
    const APoint box = sizer->getSize();
    const int32_t s = std::min(box.h * 128 / w, box.v * 128 / h);
    placeViewer(fViewer, APoint(w * s / 128, h * s / 128));
}

void MediaVideoPane::placeViewer(ADisplayComponent* component, APoint size)
{
    if (size.h == 0 && size.v == 0)
        size = component->getSize();
    ADisplayComponent* parent = component->getDisplayParent();
    if (!parent)
        assertFailed(kMediaVideoPaneUnit, __LINE__);
    const APoint room = parent->getSize();
    const int32_t hw = std::min(size.h, room.h) / 2;
    const int32_t hh = std::min(size.v, room.v) / 2;
    // Offsets from the middle of the parent, so that the viewer stays centred.
    const uint16_t kFromMiddle = 0x1040;
    const int16_t kReference = 0x1000;
    const AResizeRect frame(
        AResizeCoord(-hw, kFromMiddle, kReference), AResizeCoord(-hh, kFromMiddle, kReference),
        AResizeCoord(hw, kFromMiddle, kReference), AResizeCoord(hh, kFromMiddle, kReference));
    component->setResizeFrame(frame, true);
}

ACommand* MediaVideoPane::play()
{
    if (AMovie* m = movie())
        if (!m->isPlaying())
            m->play(AMovie::kCurrent, AMovie::kEnd, 1000);
    return gNoChangeCommand;
}

ACommand* MediaVideoPane::pause()
{
    if (AMovie* m = movie())
        if (m->isPlaying())
            m->stop();
    return gNoChangeCommand;
}

ACommand* MediaVideoPane::stop()
{
    if (AMovie* m = movie()) {
        m->stop();
        m->goToTime(0);
    }
    return gNoChangeCommand;
}

ACommand* MediaVideoPane::rewind()
{
    if (AMovie* m = movie()) {
        m->stop();
        int32_t t = m->getCurrentTime() - fStepTime;
        if (t <= 0)
            t = 0;
        m->goToTime(t);
        m->play(AMovie::kCurrent, AMovie::kEnd, 1000);
    }
    return gNoChangeCommand;
}

ACommand* MediaVideoPane::fastForward()
{
    if (AMovie* m = movie()) {
        m->stop();
        int32_t t = m->getCurrentTime() + fStepTime;
        const int32_t duration = m->getDuration();
        if (t >= duration)
            t = duration - 1;
        m->goToTime(t);
        m->play(AMovie::kCurrent, AMovie::kEnd, 1000);
    }
    return gNoChangeCommand;
}

bool MediaVideoPane::canPlay()
{
    return movie() && movie()->getMovie() && !movie()->isPlaying();
}

bool MediaVideoPane::isPlaying()
{
    return movie() && movie()->isPlaying();
}

bool MediaVideoPane::canRewind()
{
    return movie() && movie()->getMovie() && movie()->getCurrentTime() != 0;
}

bool MediaVideoPane::canFastForward()
{
    return movie() && movie()->getMovie() && movie()->getCurrentTime() < movie()->getDuration();
}
