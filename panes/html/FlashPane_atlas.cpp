// The atlas maps in the Flash pane: the list of zoom scales, the zoom and pan that bring a
// chosen place to the view's centre, the zoom steps sent to the movie, the map's page and
// the jumps to a frame of the movie.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/windows/fwinmgr.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/html/FlashPane.h"

namespace {

constexpr int16_t kAtlasMap = 2;
// The place and its zoom in the state: in from the atlas lists, out to the display.
constexpr int32_t kMapWidth = 26;
constexpr int32_t kMapHeight = 27;
constexpr int16_t kPlaceX = 28;
constexpr int16_t kPlaceY = 29;
constexpr int32_t kZoom = 20;
constexpr int32_t kPanX = 21;
constexpr int32_t kPanY = 22;
constexpr int32_t kZoomPosition = 23;
constexpr int32_t kPointerX = 24;
constexpr int32_t kPointerY = 25;
// The scale that a place is shown at: the fifth of the list, the inserted 100 counted.
constexpr int32_t kPlacePosition = 4;

AString atlasScales()
{
    AString value;
    if (gDocBase)
        gDocBase->userString(value, "ATLAS_SCALES");
    return value;
}

AString number(long value)
{
    return AString(value, "%ld");
}

// A position held to what the state's 32 bits take: a damaged row's place far off the map
// (or infinitely) gives the farthest one, never an undefined conversion.
int32_t pixels(double value)
{
    if (!(value > INT32_MIN))
        return value != value ? 0 : INT32_MIN;
    return value < INT32_MAX ? static_cast<int32_t>(value) : INT32_MAX;
}

} // namespace

void FlashPane::computeAtlasScale(AppState* state)
{
    if (!state)
        return;
    const int32_t mapW = state->getUserInfo(kMapWidth);
    const int32_t mapH = state->getUserInfo(kMapHeight);
    const double px = atofC(state->getUserText(kPlaceX).text());
    const double py = atofC(state->getUserText(kPlaceY).text());
    if (mapW <= 0 || mapH <= 0 || !(px > 0) || !(py > 0)) {
        for (int32_t key : {kZoom, kPanX, kPanY, kPointerX, kPointerY})
            state->setUserInfo(key, 0);
        state->setUserInfo(kZoomPosition, -1);
        return;
    }
    const int16_t frame = state->fNumFrame;
    setScales(atlasScales().text(), 100);
    const APoint view = fFlashView->getSize();
    const double sw = view.h, sh = view.v;
    const double kx = sw / mapW, ky = sh / mapH;
    const double k = kx < ky ? kx : ky;
    double x = px * k, y = py * k;
    if (kx > ky)
        x += (sw - mapW * k) / 2;
    else
        y += (sh - mapH * k) / 2;
    // A list shorter than the usual five scales shows the place at its largest.
    const int32_t position = std::min<int32_t>(kPlacePosition, fScales.count() - 1);
    fScales.setCurrent(position);
    const double z = fScales.current();
    const double cx = sw / 2, cy = sh / 2;
    const double dx = x - cx, dy = y - cy;
    const double lx = std::fabs(z * mapW * k / 200 - cx);
    const double ly = std::fabs(z * mapH * k / 200 - cy);
    const double ax = std::min(z * std::fabs(dx) / 100, lx);
    const double ay = std::min(z * std::fabs(dy) / 100, ly);
    const double panX = x > cx ? ax : -ax;
    const double panY = y > cy ? ay : -ay;
    state->fNumFrame = frame;
    state->setUserInfo(kZoom, static_cast<int32_t>(z));
    state->setUserInfo(kPanX, pixels(panX));
    state->setUserInfo(kPanY, pixels(panY));
    state->setUserInfo(kZoomPosition, position);
    state->setUserInfo(kPointerX, pixels(z * dx / 100 - panX + cx));
    state->setUserInfo(kPointerY, pixels(z * dy / 100 - panY + cy));
}

void FlashPane::setScales(const char* list, int16_t defaultScale)
{
    // A scale of 0 or less would divide the zoom script by zero: such entries are left out.
    AString kept("");
    const ASplitString items(list ? list : "", ',');
    for (int16_t i = 0; i < items.count(); ++i) {
        const long value = std::atol(items.item(i));
        if (value <= 0)
            continue;
        if (kept.length() != 0)
            kept += ",";
        kept += number(value);
    }
    if (kept.length() != 0) {
        fScales.setFromText(kept.text(), defaultScale);
    } else {
        fScales.clear();
        fScales.append(defaultScale);
        fScales.setCurrent(0);
    }
    refreshZoomControls();
}

bool FlashPane::canZoom(int16_t direction)
{
    return direction == 1 ? fScales.hasPrevious() : fScales.hasNext();
}

void FlashPane::stepZoom(int16_t direction)
{
    if (fScales.count() == 0 || fScales.step(direction) == 0)
        return;
    sendZoom();
    refreshZoomControls();
}

void FlashPane::setZoomIndex(int16_t position)
{
    if (position < 0 || position >= fScales.count())
        return;
    fScales.setCurrent(position);
    sendZoom();
    refreshZoomControls();
}

void FlashPane::sendZoom()
{
    if (getDocState() && fScales.count() > 0)
        zoomTo(static_cast<int16_t>(fScales.current()), static_cast<int16_t>(fScales.atPrevious()));
}

void FlashPane::zoomTo(int16_t scale, int16_t previous)
{
    if (scale <= 0)
        return;
    const long value = scale == 100 ? 0 : static_cast<long>(previous) * 100 / scale;
    fFlashView->loadUrl("javascript:zoom(" + number(value) + ")");
}

void FlashPane::refreshZoomControls()
{
    ADocState* doc = getDocState();
    if (doc && doc->fDocType == kAtlasMap && fDockLCRPane && fDockLCRPane->fDockBottomAtlasPane)
        fDockLCRPane->fDockBottomAtlasPane->postChange(0);
}

void FlashPane::showAtlasMap(int32_t docNo)
{
    if (docNo < 0)
        return;
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = checkAlloc(app ? app->getDataManager() : nullptr, kFlashPaneUnit, __LINE__);
    AppState* state = fFrame ? fFrame->getAppState() : nullptr;
    ADocState* doc = state ? state->fDocState : nullptr;
    const ADocRecord record = manager->getDocRecord(docNo);
    // Shown from a drawing too: a document without a data set of its own shows nothing.
    JQAccessor* dataSet = record.fLetterBaseCD >= 0 ? manager->getDataSet(record.fLetterBaseCD) : nullptr;
    if (!dataSet) {
        errorStream(1) << "FlashPane: no movie for document " << static_cast<long>(docNo) << "\n";
        return;
    }

    const bool atlas = doc && doc->fDocType == kAtlasMap;
    long zoom = 100, panX = 0, panY = 0, pointerX = 0, pointerY = 0;
    if (atlas) {
        computeAtlasScale(state);
        setScales(atlasScales().text(), 100);
        zoom = static_cast<int16_t>(state->getUserInfo(kZoom));
        if (zoom != 0) {
            const int32_t position = state->getUserInfo(kZoomPosition);
            // A position the list does not hold keeps the inserted 100 current.
            if (position < fScales.count())
                fScales.setCurrent(position > 0 ? position : 0);
            refreshZoomControls();
        } else {
            zoom = 100;
        }
        panX = state->getUserInfo(kPanX);
        panY = state->getUserInfo(kPanY);
        pointerX = state->getUserInfo(kPointerX);
        pointerY = state->getUserInfo(kPointerY);
    }
    fMovieName = "";
    const int32_t frame = state && state->fNbFrame > 0 ? state->fNumFrame : -1;
    discardTempFiles();

    ADataFileSpec file;
    dataSet->getDocFile(file, record.fLetterDoc, record.fNumber, 0);
    // A movie whose data file will not open shows none; the reader goes on.
    if (!dataFileReadableOrTold(file, kFlashPaneUnit, __LINE__)) {
        // The page shown before (the room's) is not left in sight under the map's title.
        restMoviePage(fEmptyPage);
        if (fFrame)
            fFrame->setFlashPrintSource(nullptr, "", 0);
        return;
    }
    fMoviePath = TheApp::copyDataToTempFile(file, ".swf");
    // The copy failed to read the file (told as it failed): no map, as for one unreadable.
    if (fMoviePath.length() == 0) {
        restMoviePage(fEmptyPage);
        if (fFrame)
            fFrame->setFlashPrintSource(nullptr, "", 0);
        return;
    }
    const AString movieUrl = TheApp::makeFileUrl(fMoviePath.text());

    AString script("stop()");
    if (atlas && zoom > 0 && (zoom != 100 || panX != 0 || panY != 0))
        script = "zoompan(" + number(10000 / zoom) + "," + number(panX) + "," + number(panY) + ",0)";
    fPagePath = TheApp::makeFlashMediaPage("HTMLFLASHMEDIA", movieUrl.text(), "", script.text(), "", 0, 0,
                                           frame, "#FFFFFF", "", "", "");
    // A page the disk refused (told as it was refused): no map.
    if (fPagePath.length() == 0) {
        restMoviePage(fEmptyPage);
        if (fFrame)
            fFrame->setFlashPrintSource(nullptr, "", 0);
        return;
    }
    showMoviePage(fPagePath);
    if (fFrame)
        fFrame->setFlashPrintSource(fFlashView, movieUrl.text(), static_cast<int16_t>(frame));
    if (atlas && pointerX > 0 && pointerY > 0 && gApp && gApp->getWindowManager()) {
        const APoint desktop =
            fFlashView->localToGlobal(APoint(static_cast<int32_t>(pointerX), static_cast<int32_t>(pointerY)));
        gApp->getWindowManager()->setCursorPos(desktop);
    }
}

void FlashPane::gotoFrame(int32_t frame)
{
    fFlashView->loadUrl("javascript:gotoframe(" + number(frame) + ")");
    if (fFrame)
        fFrame->setFlashPrintSource(fFlashView, TheApp::makeFileUrl(fMoviePath.text()).text(),
                                    static_cast<int16_t>(frame));
}
