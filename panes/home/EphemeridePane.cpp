/*
 * Fills a home-screen box with one event of today's day and month, and turns clicks on it into new
 * application states. refresh turns the date into a day index, has selectNextEvent move the main
 * frame's event index on, and feeds date, text, picture and caption from the four numbers an
 * AFieldList holds for that event. Commands arrive through doMenuCommand and look the event up
 * again from the frame's index and the day index kept in the state, so refresh must have stored
 * the day before they run. An unreadable data set or a missing event leaves the date alone.
 */
#include "panes/home/EphemeridePane.h"

#include <cstdlib>
#include <utility>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fields.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghotspot.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_picture.h"

namespace {

const char kEphemeridePaneUnit[] = "EphemeridePane";

constexpr int16_t kEventHelpStrings = 6007;
// The style sheet of the box's texts.
constexpr int32_t kEventTextSheet = 12;
// The pictures of the events: field 9 of data set 1.
constexpr int16_t kPictureDataSet = 1;
constexpr int16_t kPictureField = 9;
// A warning with its OK alone.
constexpr int32_t kPictureUnavailableBox = 0x30;
// The text renderers' second flag word: the texts are laid out at once; the caption
// has no text cursor.
constexpr uint16_t kTextFlag = 0x0040;
constexpr uint16_t kCaptionFlag = 0x4000;

// Every point of a picture up to 512 by 768 lies in both zones, of hit kind 3.
const char kZoneMap[] = "0,0,512,768#First\n0,0,512,768#Reference\n";

// The accented letters are single Latin-1 bytes. The last month uses the octal escape \351 because
// a hex escape would swallow the "c" after it as one more digit.
const char* const kMonths[12] = {"janvier", "f\xE9vrier", "mars",      "avril",   "mai",      "juin",
                                 "juillet", "ao\xFBt",    "septembre", "octobre", "novembre", "d\351cembre"};

TheApp* theApp()
{
    return checkAlloc(gTheAppObject, kEphemeridePaneUnit, __LINE__);
}

} // namespace

VQ_IMPLEMENT_CLASS(EphemeridePane, VQPane, "EphemeridePane", 0)

void EphemeridePane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kEphemeridePaneUnit,
                            __LINE__);
}

void EphemeridePane::attachItems()
{
    VQPane::attachItems();
    TheApp* app = theApp();
    fDateText = checkAlloc(objectCast<AStaticText>(getItem(kDateText)), kEphemeridePaneUnit, __LINE__);

    fTextView = checkAlloc(objectCast<ARendererView>(getItem(kTextView)), kEphemeridePaneUnit, __LINE__);
    fTextView->addDependent(this);
    fTextView->setTransparent(true);
    AAppTextObject* text = app->createTextObject(fTextView, nullptr, kEventTextSheet);
    text->fSettings |= kTextFlag;

    fPictureView = checkAlloc(objectCast<AHotspotView>(getItem(kPictureView)), kEphemeridePaneUnit, __LINE__);
    // Clicks on the picture reach update through this registration; the caption view needs the
    // same one below.
    fPictureView->addDependent(this);
    AHotspotList* zones = app->createHotspotObject(fPictureView);
    zones->fTrackFlags |= AHotspotList::kDragScroll;
    zones->setZoneText(kZoneMap);
    // The zones are there to catch clicks, so their display is switched off once the map is set.
    zones->fSettings &= static_cast<uint16_t>(~AHotspotList::kShowZones);

    fCaptionView =
        checkAlloc(objectCast<ARendererView>(getItem(kCaptionView)), kEphemeridePaneUnit, __LINE__);
    fCaptionView->addDependent(this);
    fCaptionView->setTransparent(true);
    AAppTextObject* caption = app->createTextObject(fCaptionView, nullptr, kEventTextSheet);
    caption->fSettings |= kTextFlag | kCaptionFlag;

    setItemHelp(kPreviousButton, kEventHelpStrings, 47, 0);
    setItemHelp(kNextButton, kEventHelpStrings, 48, 0);
    setItemHelp(kRelatedButton, kEventHelpStrings, 60, 0);
}

void EphemeridePane::installActions()
{
    VQPane::installActions();
    // Each item's number doubles as its command number, which is why doMenuCommand and
    // commandStatus can switch on the item ids.
    for (int16_t id : {kRelatedButton, kPreviousButton, kNextButton, kPictureView, kCaptionView})
        addAction(id, this, id, nullptr);
}

void EphemeridePane::update(AComponent* source, AChangeSet& codes)
{
    APane::update(source, codes);
    // A hit in either view comes back as a command bearing that view's own id, and doMenuCommand
    // then collects the link that was hit.
    runHitCommand(this, fPictureView, kPictureView, source, codes);
    runHitCommand(this, fCaptionView, kCaptionView, source, codes);
}

bool EphemeridePane::isActive()
{
    AppState* state = getAppState();
    return state && state->getScreenMode() == kScreenModeAccueil;
}

// ---- showing the day's event ------------------------------------------------------------

bool EphemeridePane::eventsReadable(bool tell)
{
    AVQDataManager* manager = theApp()->getDataManager();
    if (!manager)
        return false;
    // Commands ask quietly. Only refresh passes true, so a message can come up while the box is
    // being filled but not while a button's status is asked for.
    if (!tell)
        return manager->missingDataFile(kDataSet) == nullptr;
    return manager->availableOrTold(kDataSet,
                                    "L'\xE9ph\xE9m\xE9"
                                    "ride du jour",
                                    true);
}

bool EphemeridePane::hasEvent(const AFieldList& list, int16_t event)
{
    // The range test comes first, so the list is asked only about an index it has: with three
    // events, index 3 already fails.
    return event >= 0 && event < list.fCount && list.getDocumentList(event).length() > 0;
}

void EphemeridePane::refresh()
{
    AppState* state = getAppState();
    if (!state)
        return;
    // "DD-MM-YY": the day and the month.
    const AString today = theApp()->getDateText();
    // atoi stops at the first dash, so "14-07-89" gives day 14, and the text after that dash gives
    // month 7. Without a dash the month is 0 and the check below rejects it.
    const int16_t day = static_cast<int16_t>(std::atoi(today.text()));
    const char* dash = std::strchr(today.text(), '-');
    const int16_t month = static_cast<int16_t>(dash ? std::atoi(dash + 1) : 0);
    // Everything below relies on these ranges: kMonths is indexed with month - 1, and the day
    // index assumes 31 slots a month. A date outside them leaves the box as it was.
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return;
    // 14 July gives 6 * 31 + 13 = 199; the last slot, 31 December, is 371.
    const int16_t dayIndex = dayIndexOf(day, month);
    if (!eventsReadable(true)) {
        // A count of 0 keeps canShowNext false, so the next arrow is off while no event can be
        // read.
        state->setUserInfo(kEphemerideCountInfo, 0);
        showDateAlone(day, month);
        return;
    }
    // This call changes the frame's index, so every refresh that gets here shows another event
    // when the day has several. Both arrows are built on that.
    const int16_t event = selectNextEvent(dayIndex);

    // The list is built for the index just chosen, so its item parts are this event's numbers:
    // year, text, linked document and picture, in that order.
    AFieldList list(kDataSet, 0, dayIndex, event);
    // The day must be in the state before the caption is made, since makeEventCaption reads it
    // back from there.
    state->setUserInfo(kEphemerideDayInfo, dayIndex);
    state->setUserInfo(kEphemerideCountInfo, list.fCount);

    if (!hasEvent(list, event)) {
        // No event, or one of too few numbers: the date alone.
        showDateAlone(day, month);
        return;
    }
    // makeDateTitle counts months from 0, hence the minus one: day 14, month 7 and year 1789 give
    // "14 juillet 1789".
    fDateText->setText(
        makeDateTitle(day, static_cast<int16_t>(month - 1), static_cast<int16_t>(list.fItemPart0)));

    AVQDataManager* manager = checkAlloc(theApp()->getDataManager(), kEphemeridePaneUnit, __LINE__);
    if (ARenderer* text = viewRenderer(fTextView)) {
        JQAccessor* events = manager->getDataSet(kDataSet);
        if (events) {
            ADataFileSpec spec;
            // The event's second number is the document number of its text in field 1 of the same
            // data set.
            events->getDocFile(spec, 1, static_cast<int16_t>(list.fItemPart1), 0);
            // A texts' file that will not open (its rights taken away) or is cut short: the
            // event without its text, told once; read, the file layer's error ended the reader.
            if (dataFileReadableOrTold(spec, kEphemeridePaneUnit, __LINE__)) {
                text->setModelFromStream(spec, nullptr);
                text->setFragmentMaker('#');
            } else {
                // An empty model takes the place of the previous event's text, which would
                // otherwise stay beside the new date.
                text->setModelFromText("", nullptr);
            }
        } else {
            text->setModelFromText("", nullptr);
        }
    }
    showEventPicture(list.fItemPart3);
    if (ARenderer* caption = viewRenderer(fCaptionView))
        caption->setModelFromText(makeEventCaption().text(), nullptr);
    postChange(0);
}

void EphemeridePane::showDateAlone(int16_t day, int16_t month)
{
    // Here the month counts from 1, unlike in makeDateTitle, and there is no year because the year
    // belongs to an event.
    AString title(static_cast<long>(day), "%ld");
    title.append(" ");
    title.append(kMonths[month - 1]);
    fDateText->setText(title);
    clearEvent();
    postChange(0);
}

void EphemeridePane::clearEvent()
{
    for (ARendererView* view : {fTextView, fCaptionView})
        if (ARenderer* r = viewRenderer(view)) {
            r->setModelFromText("", nullptr);
        }
    if (fPictureView && fPictureView->getBitmapLayer())
        fPictureView->getBitmapLayer()->clearPicture();
}

int16_t EphemeridePane::selectNextEvent(int16_t dayIndex)
{
    // A negative index means the next event to show is the first. The previous arrow relies on it
    // too: from event 1 it sets 1 - 2 = -1 and lands here.
    if (fMainFrame->fEphemerideEvent < 0) {
        fMainFrame->fEphemerideEvent = 0;
        return 0;
    }
    // This list is needed for its count only. With three events the index runs 0, 1, 2 and back to
    // 0. An index left over from a longer day also falls back to 0, as does any index on a day
    // without events.
    AFieldList list(kDataSet, 0, dayIndex, fMainFrame->fEphemerideEvent);
    if (fMainFrame->fEphemerideEvent < list.fCount - 1)
        ++fMainFrame->fEphemerideEvent;
    else
        fMainFrame->fEphemerideEvent = 0;
    return fMainFrame->fEphemerideEvent;
}

AString EphemeridePane::makeDateTitle(int16_t day, int16_t monthIndex, int16_t year)
{
    AString title(static_cast<long>(day), "%ld");
    title.append(" ");
    // An index outside the twelve months leaves the name blank instead of reading past the table.
    title.append(monthIndex >= 0 && monthIndex < 12 ? kMonths[monthIndex] : "");
    title.append(" ");
    title.append(AString(static_cast<long>(year), "%ld").text());
    return title;
}

void EphemeridePane::showEventPicture(int32_t pictureDocument)
{
    AVQDataManager* manager = checkAlloc(theApp()->getDataManager(), kEphemeridePaneUnit, __LINE__);
    JQAccessor* pictures = manager->getDataSet(kPictureDataSet);
    ABitmapLayer* layer = fPictureView ? fPictureView->getBitmapLayer() : nullptr;
    // A damaged pictures' file leaves the event without its picture.
    if (!pictures || !layer || pictureDocument < 0 || pictures->brokenFile(kPictureField)) {
        // The layer still holds the picture of the event shown before, so it is emptied even
        // though there is nothing to put in its place.
        if (layer)
            layer->clearPicture();
        return;
    }
    ADataFileSpec file;
    pictures->getDocFile(file, kPictureField, pictureDocument, 0);
    APictureSpec spec(file, 0, 1);
    spec.setJpeg(true);
    layer->setFitToView(true, true);
    // Opening the picture may throw. Only a local error with a message meant for the reader is
    // absorbed here; anything else goes on to the caller.
    try {
        fPictureView->setPicture(spec);
    } catch (const AError& thrown) {
        // A damaged pictures' file: the event without its picture, told once.
        if (!ALocalError::sActive || !hasMessageForPerson(thrown))
            throw;
        layer->clearPicture();
        // The exchange sets the flag while testing it, so the message box appears once in the life
        // of this pane, however many pictures fail.
        if (!std::exchange(fPictureTold, true) && gApp)
            gApp->messageBox(errorMessage, gApp->getAppTitle().text(), kPictureUnavailableBox);
    }
}

AString EphemeridePane::makeEventCaption()
{
    AppState* state = getAppState();
    const int32_t dayIndex = state ? state->getUserInfo(kEphemerideDayInfo) : -1;
    const int16_t event = fMainFrame->fEphemerideEvent;
    AFieldList list(kDataSet, 0, dayIndex, event);
    const int32_t doc = list.fItemPart2;
    TheApp* app = theApp();
    // The icon's number is the document's type plus 4: type 1 shows icon 5.
    const long icon = static_cast<long>(app->getDocType(doc)) + 4;
    AVQDataManager* manager = checkAlloc(app->getDataManager(), kEphemeridePaneUnit, __LINE__);
    const AString title = manager->getDocTitle(doc);
    // Icon and title carry the same link, day index and event index joined by a colon, such as
    // "199:2".
    AString link(static_cast<long>(dayIndex), "%ld");
    link.append(":");
    link.append(AString(static_cast<long>(event), "%ld").text());

    // For icon 5, title T and link 199:2 the text becomes "/|{@R!5!/@#199:2}", a line break, then
    // "/|{rT#199:2}". Each pair of braces holds what is shown, then "#" and its link.
    AString caption("/|{@R!");
    caption.append(AString(icon, "%ld").text());
    caption.append("!/@#");
    caption.append(link.text());
    caption.append("}\n/|{r");
    caption.append(title.text());
    caption.append("#");
    caption.append(link.text());
    caption.append("}");
    return caption;
}

// ---- commands ---------------------------------------------------------------------------

bool EphemeridePane::canShowPrevious()
{
    return getAppState() && fMainFrame && fMainFrame->fEphemerideEvent > 0;
}

bool EphemeridePane::canShowNext()
{
    AppState* state = getAppState();
    // With a count of 3 the arrow works at indexes 0 and 1 and is off at 2, although a plain
    // refresh would wrap to the first event.
    return state && fMainFrame && fMainFrame->fEphemerideEvent < state->getUserInfo(kEphemerideCountInfo) - 1;
}

int16_t EphemeridePane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kRelatedButton:
    case kPictureView:
    case kCaptionView:
        // Status 1 is given when the command can run and 2 when it cannot.
        return eventsReadable() ? 1 : 2;
    case kPreviousButton:
        return canShowPrevious() ? 1 : 2;
    case kNextButton:
        return canShowNext() ? 1 : 2;
    default:
        return VQPane::commandStatus(command, value);
    }
}

AppState* EphemeridePane::newEphemerideState(int16_t docKind)
{
    AppState* current = getAppState();
    AppState* state = checkAlloc(fMainFrame->buildAppState(0, 0, 0, 0, -1, docKind, kScreenModeEphemeride),
                                 kEphemeridePaneUnit, __LINE__);
    // The new state must carry the day, because the on-this-day list finds its event from this
    // value and the frame's index. Without a current state the day falls back to 0.
    state->setUserInfo(kEphemerideDayInfo, current ? current->getUserInfo(kEphemerideDayInfo) : 0);
    if (ALeftPaneState* left = state->getLeftState())
        left->setExpand(2);
    return state;
}

ACommand* EphemeridePane::doMenuCommand(int16_t command, AActionEvent* value)
{
    // These three commands read the event's data, so they are dropped when it cannot be read, even
    // if the status was asked for earlier.
    const bool event = command == kRelatedButton || command == kPictureView || command == kCaptionView;
    if (event && !eventsReadable())
        return gNoChangeCommand;
    switch (command) {
    case kPreviousButton:
        // From event 3 the index drops to 1 and the refresh raises it to 2; from event 1 it drops
        // to -1 and the refresh makes it 0.
        if (canShowPrevious()) {
            // The refresh moves one on again.
            fMainFrame->fEphemerideEvent = static_cast<int16_t>(fMainFrame->fEphemerideEvent - 2);
            refresh();
        }
        return gNoChangeCommand;
    case kNextButton:
        // The refresh does the stepping itself, so the index is not touched here.
        if (canShowNext())
            refresh();
        return gNoChangeCommand;
    case kPictureView:
    case kCaptionView: {
        ARenderer* r =
            viewRenderer(command == kPictureView ? static_cast<ARendererView*>(fPictureView) : fCaptionView);
        // Only the fact that a link was hit matters. Its text is not used, since openEventDocument
        // finds the event by itself.
        AString link;
        if (getAppState() && takeLinkHit(r, &link))
            openEventDocument();
        return gNoChangeCommand;
    }
    case kRelatedButton: {
        AppState* current = getAppState();
        if (!current)
            return gNoChangeCommand;
        AppState* state = newEphemerideState(0);
        const int16_t event = fMainFrame->fEphemerideEvent;
        AFieldList list(kDataSet, 0, current->getUserInfo(kEphemerideDayInfo), event);
        // This takes the first document of the event's list, where a click on the picture or
        // caption takes the linked one. Without an event the state is still pushed, with document
        // -1.
        state->setDocNo(hasEvent(list, event) ? list.firstListDocument(event) : -1);
        pushAppState(state);
        return gNoChangeCommand;
    }
    default:
        return VQPane::doMenuCommand(command, value);
    }
}

void EphemeridePane::openEventDocument()
{
    AppState* current = getAppState();
    if (!current)
        return;
    const int16_t event = fMainFrame->fEphemerideEvent;
    AFieldList list(kDataSet, 0, current->getUserInfo(kEphemerideDayInfo), event);
    const int32_t doc = hasEvent(list, event) ? list.fItemPart2 : -1;
    TheApp* app = theApp();
    // A media document opens directly and leaves the application state as it is; other documents
    // get a new on-this-day state.
    if (doc >= 0 && app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 0);
        return;
    }
    ADocState* docState = getDocState();
    const int16_t kind = app->docDisplayKind(doc, docState ? docState->fDocType : 2);
    AppState* state = newEphemerideState(kind);
    state->setDocNo(doc);
    pushAppState(state);
}
