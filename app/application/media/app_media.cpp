// Document types and display kinds: the short type of each document from the document
// table, the groups the panes test, the kind of pane that shows a document, and where the
// media of a document lie on the CD edition.
#include "app/application/media/app_media.h"
#include "app/application/object/app.h"
#include "app/application/shared/app_shared_panes.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/frame/frame1.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// The document table and its items read here.
constexpr int16_t kDocTable = 13;
constexpr int16_t kTypeItem = 4;
constexpr int16_t kInfoBaseItem = 8;

bool oneOf(int16_t type, std::initializer_list<int16_t> types)
{
    for (int16_t t : types)
        if (t == type)
            return true;
    return false;
}

// The type groups the panes test.
bool isArticleType(int16_t type)
{
    return oneOf(type, {0, 1, 2, 3, 4, 18, 23, 25, 26, 68});
}
// The media documents' type codes; TheApp::isMediaType is the wider set of the list rows.
bool isMediaType(int16_t type)
{
    return oneOf(type, {5, 6, 7, 8, 9, 10, 11, 15, 16, 70});
}
bool isMapType(int16_t type)
{
    return oneOf(type, {13, 14, 69, 71});
}
bool isNetType(int16_t type)
{
    return type == 19;
}
bool isHtmlAppType(int16_t type)
{
    return oneOf(type, {12, 24});
}

} // namespace

void deleteBaseObjectAndClear(JQAbpBase*& base)
{
    JQAbpBase* doomed = base;
    base = nullptr;
    delete doomed;
}

int16_t TheApp::getDocType(int32_t doc)
{
    if (doc < 0)
        return 0;
    JQAccessor* table = getDataManager()->getDataSet(kDocTable);
    if (!table)
        assertFailed(kAppUnit, 2210);
    // The type is the length of the item's data, not its text.
    ARange bounds{0, 0};
    table->getFieldBounds(bounds, kTypeItem, doc, 0);
    return static_cast<int16_t>(bounds.end - bounds.start);
}

bool TheApp::isArticleDoc(int32_t doc)
{
    return isArticleType(getDocType(doc));
}

bool TheApp::isMediaDocType(int32_t doc)
{
    return ::isMediaType(getDocType(doc));
}

// The media panes' name for the right dock's first-page types.
bool TheApp::isDocType8To11(int32_t doc)
{
    return isRightDockFirstPageDoc(doc);
}

bool TheApp::isMapDoc(int32_t doc)
{
    return isMapType(getDocType(doc));
}

bool TheApp::isNetDoc(int32_t doc)
{
    return isNetType(getDocType(doc));
}

bool TheApp::isHtmlAppDoc(int32_t doc)
{
    return isHtmlAppType(getDocType(doc));
}

int16_t TheApp::isMediaDoc(int32_t doc)
{
    return isMediaDocType(doc) ? 1 : 0;
}

int16_t TheApp::docDisplayKind(int32_t doc, int16_t defaultKind)
{
    return doc < 0 ? defaultKind : displayKindOfType(getDocType(doc), defaultKind);
}

int16_t TheApp::displayKindOfType(int16_t type, int16_t defaultKind)
{
    if (::isMediaType(type))
        return defaultKind;
    if (isArticleType(type))
        return 0;
    if (isMapType(type))
        return 2;
    if (isNetType(type))
        return 8;
    if (isHtmlAppType(type))
        return 1;
    return defaultKind;
}

int16_t TheApp::paneIdForDocType(int16_t kind)
{
    switch (kind) {
    case 0:
        return 1203; // article
    case 1:
    case 8:
        return 3005; // HTML page
    case 2:
    case 3:
        return 3006; // Flash
    case 7:
        return 3007; // chronology
    case 9:
        return 1212; // country statistics
    default:
        return 0;
    }
}

int16_t TheApp::mediaDataSet(int32_t doc)
{
    if (doc < 0)
        return -1;
    JQAccessor* table = getDataManager()->getDataSet(kDocTable);
    if (!table)
        assertFailed(kAppUnit, 2260);
    AString field;
    table->getDocField(field, kInfoBaseItem, doc, 0);
    ASplitString items(field.text(), '\t');
    AString letterBase(items.item(0));
    Pix at = fLetterBasesCD.seek(letterBase);
    return at ? static_cast<int16_t>(fLetterBasesCD.contentsRef(at)) : int16_t(-1);
}

int16_t TheApp::mediaDisc(int32_t doc)
{
    const int16_t dataSet = mediaDataSet(doc);
    return dataSet < 0 ? int16_t(-1) : static_cast<int16_t>(gDataSetTable[dataSet].fDisc);
}

int16_t TheApp::ensureMediaDisc(int32_t doc)
{
    if (!gInstallSettings->fInstallCD)
        return 1;
    const int16_t dataSet = mediaDataSet(doc);
    const int16_t disc = mediaDisc(doc);
    // A document whose letter base is unknown has no data set to wait for.
    if (dataSet < 0)
        return 0;
    // Asked whether or not the data set is open: one opened from a disc taken out since
    // reads through files that are gone, and the request lets it go.
    if (disc != -1 && !hasDisc(disc)) {
        askForDisc(disc, 1);
        while (isDiscRequestOpen())
            processNextEvent();
    } else if (disc != -1 && discSwappedUnseen(disc)) {
        // Another disc in the drive since the sets were read, never seen empty: what they
        // hold is the disc taken out's, read again from the one there now.
        releaseDiscData();
    }
    if (const JQAccessor* set = getDataManager()->getDataSet(dataSet)) {
        // A set with a damaged file shows nothing: the person is told which file, where
        // reading it raised a second box whose Cancel ended the reader. The set stays
        // aside for the session: told once, not at each document opened.
        if (!set->firstBrokenFile())
            return 1;
        getDataManager()->availableOrTold(dataSet, "Ce document", true);
        return 0;
    }
    // The disc there, its files damaged: the person hears why nothing opens (a request
    // given up already said so).
    if (disc == -1 || hasDisc(disc))
        getDataManager()->availableOrTold(dataSet, "Ce document");
    return 0;
}

namespace {

AMediaWindow* mediaWindowAt(const ALongMap& windows, Pix at)
{
    return static_cast<AMediaWindow*>(windows.contents(at));
}

} // namespace

void TheApp::openMediaDoc(int32_t doc, int16_t start, int16_t newWindow)
{
    if (fFrame)
        fFrame->stopMedia();
    else
        closeMediaWindows();
    if (!ensureMediaDisc(doc))
        return;
    fCurrentMediaWindow = nullptr;
    if (!newWindow) {
        for (Pix p = fMediaWindows.first(); p; fMediaWindows.next(p)) {
            AMediaWindow* window = mediaWindowAt(fMediaWindows, p);
            if (!window || window->isLocked())
                continue;
            // The close request takes the window out of the map.
            doCommand(window->makeCloseCommand());
            fCurrentMediaWindow = nullptr;
            break;
        }
    }
    AMediaWindow* window = nullptr;
    try {
        APanesService* panes = panesService();
        window = panes ? panes->makeMediaWindow(fFrame) : nullptr;
        if (!window)
            window = dynamic_cast<AMediaWindow*>(loadComponent(fFrame, "Media", 0));
        checkAlloc(window, kAppUnit, 2230);
        // Numbers follow the order of opening: one above the highest in use.
        int32_t number = 0;
        for (Pix p = fMediaWindows.first(); p; fMediaWindows.next(p))
            number = std::max(number, fMediaWindows.key(p) + 1);
        fCurrentMediaWindow = window;
        fMediaWindows[number] = window;
        window->showDocument(doc, start, 0, 0);
    } catch (const AError&) {
        // A damaged file of the medium's set, met as its window is made or filled: told, the
        // window goes and the reader goes on, where the error went on to a box whose Cancel
        // ended the reader.
        if (!AJQError::sActive || !gErrorMessageForPerson)
            throw;
        const AString told(errorMessage);
        if (window)
            doCommand(window->makeCloseCommand());
        fCurrentMediaWindow = nullptr;
        messageBox(told.text(), getAppTitle().text(), MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    AWindow* shown = window->window();
    if (IsIconic(shown->getHwnd()))
        ShowWindow(shown->getHwnd(), SW_RESTORE);
    shown->bringToFront();
    shown->show();
    window->startPlayback();
}

void TheApp::closeMediaWindows()
{
    for (Pix p = fMediaWindows.first(); p; fMediaWindows.next(p))
        if (AMediaWindow* window = mediaWindowAt(fMediaWindows, p))
            window->stopPlayback();
}

void TheApp::removeMediaWindow(AMediaWindow* window)
{
    Pix found = nullptr;
    for (Pix p = fMediaWindows.first(); p && !found; fMediaWindows.next(p))
        if (mediaWindowAt(fMediaWindows, p) == window)
            found = p;
    if (!found)
        assertFailed(kAppUnit, 2275);
    fMediaWindows.remove(fMediaWindows.key(found));
    fCurrentMediaWindow = nullptr;
}

void TheApp::forgetDescendant(AComponent* descendant)
{
    if (descendant == fDiscRequest) {
        fDiscRequest = nullptr;
    } else if (auto* media = dynamic_cast<AMediaWindow*>(descendant)) {
        for (Pix p = fMediaWindows.first(); p; fMediaWindows.next(p)) {
            if (mediaWindowAt(fMediaWindows, p) == media) {
                fMediaWindows.remove(fMediaWindows.key(p));
                break;
            }
        }
        if (fCurrentMediaWindow == media)
            fCurrentMediaWindow = nullptr;
    }
    AQuickTimeApp::forgetDescendant(descendant);
}

APoint TheApp::getMediaSize(int32_t doc)
{
    AVQDataManager* manager = getDataManager();
    const ADocRecord record = manager->getDocRecord(doc);
    // A document with no media data set, or a data set that records no size, has none.
    if (record.fLetterBase < 0)
        return APoint();
    const int32_t entry = indexOfListName(record.fLetterBase, "DIM");
    if (entry < 0)
        return APoint();
    JQAccessor* dataSet = manager->getDataSet(record.fLetterBase);
    if (!dataSet)
        return APoint();
    AString text;
    dataSet->getDocField(text, static_cast<int16_t>(entry), record.fNumber, 0);
    const ASplitString items(text.text(), ':');
    return APoint(std::atol(items.item(0)), std::atol(items.item(1)));
}

int16_t TheApp::fitScalePercent(const APoint& area, const APoint& media)
{
    if (area.h == media.h && area.v == media.v)
        return 100;
    if (media.h == 0 || media.v == 0)
        return 100;
    const double aspect = double(media.h) / double(media.v);
    const double percent = aspect > 1.0 ? (double(area.h) / double(media.h)) * 100.0
                                        : (double(area.v) / double(media.v)) * 100.0;
    const double whole = std::fabs(std::trunc(percent));
    // A recorded size of a few pixels would give more than the answer holds.
    return whole >= 32767.0 ? int16_t{32767} : static_cast<int16_t>(whole);
}
