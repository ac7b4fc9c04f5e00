/*
 * Drives the timeline by turning a year, a period button or a scroll into one horizontal position
 * and keeping the view, the button strip and the year field in step with it. refresh() reads the
 * document state, builds the timeline while the view has no renderer, and hands over to
 * gotoYear(); the period buttons go through gotoPeriod() instead, and both end in syncControls().
 * Scrolling comes back through update(), which picks the period under the middle of the view.
 * Years are stored with the scale's fTimeOffset added, and every position depends on the
 * graduation width, so applyStep() recomputes them in order when it changes. The pane owns the
 * scale, which the view's layer and the renderer merely borrow.
 */
#include "panes/chrono/ChronoPane.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fview.h"
#include "panes/chrono/chrono_events.h"
#include "panes/chrono/chrono_frags.h"
#include "panes/chrono/chrono_layer.h"
#include "panes/chrono/chrono_renderer.h"
#include "panes/chrono/chrono_scale.h"
#include "panes/chrono/chrono_view.h"
#include "panes/docks/DockLCRPane.h"

namespace {

const char kChronoPaneUnit[] = "ChronoPane";

constexpr int16_t kHelpStrings = 6007;
// The data set's columns.
enum : int16_t { kEventsColumn = 2, kPictureColumn = 3, kScaleColumn = 5, kBackgroundColumn = 6 };
// The left edges of the nine period buttons in their strip.
constexpr int32_t kButtonEdges[ChronoPane::kPeriodCount] = {0, 277, 540, 809, 1099, 1368, 1620, 1877, 2105};
constexpr int16_t kRepeatDelay = 40;

TheApp* theApp()
{
    return checkAlloc(gTheAppObject, kChronoPaneUnit, __LINE__);
}

// The index is used as a zero-based period, so the button kFirstPeriod + 3 has to arrive as 3. A
// command without an event counts as the first period.
int16_t periodOf(AActionEvent* value)
{
    return value ? value->fIndex : 0;
}

} // namespace

VQ_IMPLEMENT_CLASS(ChronoPane, VQPane, "ChronoPane", 0)

ChronoPane::~ChronoPane()
{
    // detachFromParent() has normally deleted the scale already and left null here, so this
    // matters for a pane destroyed without being detached.
    delete fScale;
    fScale = nullptr;
}

void ChronoPane::attachToParent()
{
    VQPane::attachToParent();
    fFrame1 =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kChronoPaneUnit, __LINE__);
    fDockLCR = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kChronoPaneUnit, __LINE__);
    fDockLCR->fChronoPane = this;
}

JQAccessor* ChronoPane::dataSet()
{
    AVQDataManager* manager = theApp()->getDataManager();
    if (!manager)
        assertFailed(kChronoPaneUnit, __LINE__);
    // A data set that cannot be opened is told by the file it misses.
    return manager->dataSet(kDataSet);
}

// An entry beyond the column's count gives an empty text, so callers can read an entry without
// first testing that it is there.
AString ChronoPane::field(int16_t column, int32_t entry)
{
    JQAccessor* set = dataSet();
    AString text;
    if (entry < set->getDocCount(column))
        set->getDocField(text, column, entry, 0);
    return text;
}

void ChronoPane::attachItems()
{
    VQPane::attachItems();
    fView = checkAlloc(objectCast<AChronoView>(getItem(kTimeline)), kChronoPaneUnit, __LINE__);
    fYearEdit = checkAlloc(objectCast<AEditBox>(getItem(kYearField)), kChronoPaneUnit, __LINE__);
    fYearEdit->setFilter(checkAlloc(new ACaptionControl(fYearEdit), kChronoPaneUnit, __LINE__));
    fView->addDependent(this);

    // The scrollers and the sizer box are not looked up by an id: they are found as ancestors of
    // an item inside them, so moving the first period button or the timeline to another container
    // changes what is found here.
    auto* firstButton = checkAlloc(getItem(kFirstPeriod), kChronoPaneUnit, __LINE__);
    fStripScroller =
        checkAlloc(objectCast<AScroller>(firstButton->findAncestor(AScroller::staticClassInfo())),
                   kChronoPaneUnit, __LINE__);
    fStripBox = checkAlloc(objectCast<ASizerBox>(fStripScroller->findAncestor(ASizerBox::staticClassInfo())),
                           kChronoPaneUnit, __LINE__);
    fViewScroller = checkAlloc(objectCast<AScroller>(fView->findAncestor(AScroller::staticClassInfo())),
                               kChronoPaneUnit, __LINE__);

    for (int16_t id : {kLeftArrow, kRightArrow})
        if (auto* arrow = objectCast<AIconButton>(getItem(id)))
            arrow->setAutoRepeat(kRepeatDelay, kRepeatDelay);

    // Cleared first, so that attaching the items a second time does not double the edges;
    // centerPeriodButton() and periodIndexAt() rely on one edge for each button.
    fButtonEdges.clear();
    for (int32_t edge : kButtonEdges)
        fButtonEdges.append(edge);

    // The picture resolver is built with the first timeline: a damaged data set then leaves
    // the start alone, and choosing the screen says which file is at fault.

    AString step;
    if (gDocBase)
        gDocBase->userString(step, "CHRONO_STEP");
    fStep = atol32(step.text());
    // A stored width the scale cannot use (0 would divide, one above 16 bits turns
    // negative where it is read as 16 bits) gives the default.
    if (!isUsableStep(fStep))
        fStep = kDefaultStep;

    fYearEdit->setText(AString(""));
    fThemeFilterOff = 0;

    setItemHelp(kLeftArrow, kHelpStrings, 51, 0);
    setItemHelp(kRightArrow, kHelpStrings, 50, 0);
    setItemHelp(kSearchButton, kHelpStrings, 52, 0);
    for (int16_t id = kFirstPeriod; id <= kLastPeriod; ++id)
        setItemHelp(id, kHelpStrings, 55, 0);
}

void ChronoPane::detachFromParent()
{
    // The slot is cleared only if it still holds this pane, so another pane that has entered
    // itself meanwhile keeps its place.
    if (fDockLCR && fDockLCR->fChronoPane == this)
        fDockLCR->fChronoPane = nullptr;
    // The renderer and the scale layer borrow the scale, so their pointers are cleared before it
    // is deleted below. This is done ahead of the base class's detaching, while fView can still
    // lead to them.
    if (AChronoHotspotList* events = renderer())
        events->fScale = nullptr;
    if (fView && fView->fScaleLayer)
        fView->fScaleLayer->fScale = nullptr;
    VQPane::detachFromParent();
    // The member is emptied before the reference is dropped, so nothing reached during the release
    // finds the old resolver in the pane.
    ABasePictureResolver* resolver = fPictureResolver;
    fPictureResolver = nullptr;
    ARefCounted::release(resolver);
    delete fScale;
    fScale = nullptr;
}

void ChronoPane::forgetDescendant(AComponent* descendant)
{
    // Once the view is forgotten renderer() returns null, which is how the later steps of a
    // teardown know to leave the events alone.
    if (descendant == fView)
        fView = nullptr;
    if (descendant == fYearEdit)
        fYearEdit = nullptr;
    if (descendant == fStripScroller)
        fStripScroller = nullptr;
    if (descendant == fStripBox)
        fStripBox = nullptr;
    if (descendant == fViewScroller)
        fViewScroller = nullptr;
    VQPane::forgetDescendant(descendant);
}

void ChronoPane::installActions()
{
    VQPane::installActions();
    for (int16_t id : {kLeftArrow, kRightArrow, kUnused, kSearchButton, kTimeline, kTimeline, kYearField})
        addAction(id, this, id, nullptr);
    addActionRange2(kFirstPeriod, this, kFirstPeriod, kLastPeriod, nullptr);
}

AChronoHotspotList* ChronoPane::renderer() const
{
    return fView ? fView->renderer() : nullptr;
}

ACommand* ChronoPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kLeftArrow:
    case kRightArrow:
        // The arrows move the strip of buttons sideways and leave the timeline and the current
        // period where they are.
        fStripScroller->scroll(AScrollSpec{static_cast<int16_t>(command == kLeftArrow ? 0 : 1), 0},
                               AScrollSpec{AScroller::kNoChange, 0});
        return gNoChangeCommand;
    case kUnused:
        return gNoChangeCommand;
    case kSearchButton:
    case kYearField:
        enterYear();
        return gNoChangeCommand;
    // A click reaches this command through runHitCommand() in update(). A document is opened only
    // if the renderer has a link to give up; a click elsewhere changes nothing.
    case kTimeline: {
        AString link;
        if (takeLinkHit(renderer(), &link))
            openEventDocument(link.text());
        return gNoChangeCommand;
    }
    default:
        break;
    }
    if (command >= kFirstPeriod && command <= kLastPeriod) {
        const int16_t period = periodOf(value);
        // A period without its two boundaries has nowhere to go.
        if (hasPeriod(period)) {
            // gotoPeriod() takes its target from fPeriod, so the field is set first.
            fPeriod = period;
            gotoPeriod();
            postChange(0);
        }
        return gNoChangeCommand;
    }
    return VQPane::doMenuCommand(command, value);
}

// Period buttons answer 5 for the current period, 1 for another usable one and 2 for one that
// lacks a boundary. With four boundary years periods 0 to 2 are usable, and the buttons from index
// 3 on are disabled.
int16_t ChronoPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command >= kLeftArrow && command <= kYearField)
        return 1;
    if (command >= kFirstPeriod && command <= kLastPeriod) {
        const int16_t period = periodOf(value);
        if (!hasPeriod(period))
            return 2;
        return period == fPeriod ? 5 : 1;
    }
    return VQPane::commandStatus(command, value);
}

bool ChronoPane::isActive()
{
    ADocState* state = getDocState();
    return state && state->fDocType == 7;
}

// Stores the filter choice alone; refresh() reads it back when the application state has fHisto
// set.
void ChronoPane::saveState(APaneState* state)
{
    if (state)
        state->setUserInfo(kFilterOffInfo, fThemeFilterOff);
}

// The order matters: the scale is parsed before the periods, which need its time offset and its
// positions, and the renderer is complete before a model is given to it. A missing style sheet is
// reported before anything of the old timeline is touched.
void ChronoPane::buildTimeline()
{
    TheApp* app = theApp();
    AStyleSheet* sheet = app->fStyleSheets ? app->fStyleSheets->getStyleSheet(kStyleSheet) : nullptr;
    if (!sheet)
        assertFailed(kChronoPaneUnit, __LINE__);
    JQAccessor* set = dataSet();
    if (!fPictureResolver) {
        fPictureResolver =
            checkAlloc(new ABasePictureResolver(set, kPictureColumn), kChronoPaneUnit, __LINE__);
        // The pane holds its own reference, which detachFromParent() drops, so the resolver
        // outlives the renderer and layer that use it.
        ARefCounted::addRef(fPictureResolver);
    }

    delete fScale;
    fScale = checkAlloc(new AChronoScale, kChronoPaneUnit, __LINE__);
    fScale->fUnitWidth = fStep;
    fScale->parse(field(kScaleColumn, 0).text());
    fBoundaryYears.clear();
    fBoundaryX.clear();
    if (fScale->fCount > 0) {
        loadPeriods(field(kScaleColumn, 1).text());
        computePeriodPositions();
    }

    fView->setScale(fScale);
    fView->fStyleSheet = sheet;
    AChronoScaleLayer* layer = checkAlloc(fView->fScaleLayer, kChronoPaneUnit, __LINE__);
    layer->readBackground(field(kBackgroundColumn, 0).text());
    layer->computePositions();
    layer->fPictureResolver = fPictureResolver;

    ARendererLayer* host = checkAlloc(fView->getRendererLayer(), kChronoPaneUnit, __LINE__);
    auto* events = checkAlloc(new AChronoHotspotList(host), kChronoPaneUnit, __LINE__);
    fView->setRenderer(events);
    events->setStyleSheet(sheet);
    events->setCursorFor(1, 120, 220);
    events->fScale = fScale;
    events->setScroller(fViewScroller);
    events->setPictureResolver(fPictureResolver);
    events->fTrackFlags |= AChronoHotspotList::kDragScroll;

    // Both stay null on the empty path below, and applyStep() tests them before it lays events out
    // again.
    fEventParser = nullptr;
    fModel = nullptr;
    auto* feeder =
        checkAlloc(new ADocFieldFeeder(set, kEventsColumn, ARange{0, 0}), kChronoPaneUnit, __LINE__);
    // A chronology without a scale or without events shows an empty timeline.
    if (fScale->fCount == 0 || feeder->count() == 0) {
        // No parser takes this feeder over, so taking and dropping one reference disposes of it.
        ARefCounted::addRef(feeder);
        ARefCounted::release(feeder);
        events->prepare();
        return;
    }
    // Ownership runs in a chain: the parser is handed the feeder, the model owns the parser and
    // the renderer has the model. The pane keeps plain pointers to the last two for applyStep().
    fEventParser = checkAlloc(new AChronoEventParser(feeder, fScale), kChronoPaneUnit, __LINE__);
    auto* fragments = checkAlloc(new AChronoFragParser('/'), kChronoPaneUnit, __LINE__);
    fModel = checkAlloc(new ADocModel(fEventParser, fragments, nullptr), kChronoPaneUnit, __LINE__);
    events->setModel(fModel);
    events->prepare();
}

// Reads one boundary from each line that is not empty, taking the year from its first
// tab-separated field. With an offset of 5000 a line starting with 1789 is stored as 6789. The
// years stay in the order of the text, and periodIndexAt() needs them ascending. The caller
// empties fBoundaryYears first, as insertion starts at index 0.
void ChronoPane::loadPeriods(const char* text)
{
    if (!fScale)
        assertFailed(kChronoPaneUnit, __LINE__);
    ASplitString lines(text ? text : "", "\n\r", 0, "\n");
    int32_t i = 0;
    for (int16_t n = 0; n < lines.count(); ++n) {
        if (!*lines.item(n))
            continue;
        ASplitString fields(lines.item(n), '\t', 0, "\n");
        // The sum is made in 64 bits and then clamped, so an extreme year cannot overflow when the
        // offset is added.
        fBoundaryYears.insertAt(
            i++, chronoClamp(static_cast<int64_t>(chronoNumber(fields.item(0))) + fScale->fTimeOffset));
    }
}

// Gives fBoundaryX one position for each boundary year, at the same index. It has to run again
// after each change of the graduation width.
void ChronoPane::computePeriodPositions()
{
    if (!fScale)
        assertFailed(kChronoPaneUnit, __LINE__);
    fBoundaryX.clear();
    if (fScale->fCount == 0)
        return;
    for (int32_t i = 0; i < fBoundaryYears.count(); ++i)
        fBoundaryX.append(fScale->timeToPosition(fBoundaryYears[i]));
}

// Finds the last boundary at or left of x by binary search. With boundaries at 0, 100 and 250, x =
// 99 gives 0, x = 100 gives 1 and x = -5 gives -1, which is raised to 0. The result is also held
// below the number of buttons, so it can index fButtonEdges, and is 0 when there are no
// boundaries.
int16_t ChronoPane::periodIndexAt(int32_t x) const
{
    const int32_t* first = fBoundaryX.begin();
    int32_t k = static_cast<int32_t>(std::upper_bound(first, fBoundaryX.end(), x) - first) - 1;
    k = std::min(k, fBoundaryX.count() - 1);
    k = std::min(k, fButtonEdges.count() - 1);
    return static_cast<int16_t>(std::max(k, 0));
}

// Takes the year as the reader writes it, without the scale's offset. An eventMark of -1 is passed
// when no particular event is meant, and a theme of -1 means that no theme is chosen.
void ChronoPane::gotoYear(int32_t year, int32_t eventMark, int16_t theme)
{
    const bool themeChanged = theme != fTheme;
    fTheme = theme;
    // The bottom strip asked for its context button before this refresh took the state's
    // theme: it must ask again, or the button stays as the last theme left it.
    if (themeChanged && fDockLCR && fDockLCR->fDockBottomChronoPane)
        fDockLCR->fDockBottomChronoPane->postChange(0);
    if (AChronoHotspotList* events = renderer()) {
        // With the filter switched off the renderer is given -1, the same value as for no theme,
        // while fTheme keeps the real one for switching back.
        const int32_t filtered = fThemeFilterOff ? -1 : fTheme;
        const bool otherTheme = events->property(AChronoHotspotList::kThemeProperty) != filtered;
        events->setProperty(AChronoHotspotList::kThemeProperty, filtered);
        // The events keep the grey of the theme they were laid out under: laid out again,
        // those of another theme grey out and the chosen theme's come back.
        if (otherTheme)
            events->redraw(6, true);
    }
    const int32_t time = chronoClamp(static_cast<int64_t>(year) + (fScale ? fScale->fTimeOffset : 0));
    fPosition = 0;
    if (fScale && fScale->fCount > 0) {
        // A date beyond the scale's ends is shown at the nearer end.
        const auto [first, last] = fScale->positionRange();
        fPosition = std::clamp(fScale->timeToPosition(time), first, last);
    }
    fEventMark = eventMark;
    // The period comes from the clamped position, so a year beyond the scale selects the period at
    // its nearer end.
    fPeriod = periodIndexAt(fPosition);
    syncControls();
    char text[24];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(year));
    // The field shows the year asked for, even where the timeline stopped at its end. Rewriting it
    // also removes a typed step: 1789:50 becomes 1789.
    fYearEdit->setText(AString(text));
    if (fView->fScaleLayer) {
        fView->fScaleLayer->fMarkerPosition = fPosition;
        fView->fScaleLayer->showMarker();
    }
    postChange(0);
}

void ChronoPane::syncControls()
{
    // While this is set update() ignores what the view reports, so the scrolls made here cannot
    // choose another period.
    fSyncing = 1;
    centerPeriodButton();
    showPosition();
    // The view tells of its scroll once this is over: the pane moved it itself, to a
    // period it has chosen already, and must not take the period again from the view's
    // middle (which differs where the timeline's end holds the view back).
    if (fView)
        fView->cancelChange(0);
    fSyncing = 0;
}

// The last argument is false only during gotoPeriod(), which raises fPeriodJump around its call of
// syncControls().
void ChronoPane::showPosition()
{
    if (renderer())
        fView->selectEvent(fPosition, fEventMark, fPeriodJump == 0);
}

// Scrolls the strip so that the current button sits in its middle. For period 3 the edge is 809
// and the width 1099 - 809 = 290; with 900 visible the target is 809 - (900 - 290) / 2 = 504.
// Period 0 would give a negative target, which becomes 0. The last button has no following edge,
// so its width counts as 0 and its left edge is centred.
void ChronoPane::centerPeriodButton()
{
    if (fPeriod < 0 || fPeriod >= fButtonEdges.count())
        return;
    const int32_t left = fButtonEdges[fPeriod];
    const int32_t width = fPeriod + 1 < fButtonEdges.count() ? fButtonEdges[fPeriod + 1] - left : 0;
    AView* strip = fStripScroller->getView();
    if (!strip)
        return;
    const int32_t visible = strip->getVisibleSize().h;
    const int32_t target = std::max(left - (visible - width) / 2, 0);
    fStripScroller->scroll(AScrollSpec{AScroller::kTo, target}, AScrollSpec{AScroller::kTo, 0});
}

// Moves to the middle of the period in time: boundaries stored as 6789 and 6815 give 6802. fPeriod
// stays as the button set it, and the year field keeps its text.
void ChronoPane::gotoPeriod()
{
    if (!hasPeriod(fPeriod) || !fScale || fScale->fCount == 0)
        return;
    fPeriodJump = 1;
    const int32_t a = fBoundaryYears[fPeriod];
    const int32_t b = fBoundaryYears[fPeriod + 1];
    // The difference is taken in 64 bits, since two boundaries far apart could overflow 32.
    fPosition = fScale->timeToPosition(static_cast<int32_t>(a + (static_cast<int64_t>(b) - a) / 2));
    syncControls();
    fPeriodJump = 0;
}

void ChronoPane::update(AComponent* source, AChangeSet& codes)
{
    APane::update(source, codes);
    runHitCommand(this, fView, kTimeline, source, codes);
    if (!isShown() || fSyncing || !fScale || source != fView)
        return;
    // The middle of the visible part decides the period, so the current button changes when a
    // boundary passes the centre of the view.
    const int32_t x = fView->getOrigin().h + fView->getVisibleSize().h / 2;
    const int16_t k = periodIndexAt(x);
    if (k >= 0 && k < fBoundaryX.count() && k != fPeriod) {
        fPeriod = k;
        // Here the button is brought to the left edge of the strip, not centred as in
        // centerPeriodButton().
        fStripScroller->scroll(AScrollSpec{AScroller::kTo, fButtonEdges[k]}, AScrollSpec{AScroller::kTo, 0});
        postChange(0);
    }
}

// Typing 1789:50 sets the step to 50 and then goes to 1789. A step of 0 or 40000 fails
// isUsableStep() and leaves the width as it was. The theme is kept, but the event mark is dropped.
void ChronoPane::enterYear()
{
    const AString text = fYearEdit->getText();
    const char* colon = std::strchr(text.text(), ':');
    int32_t year = chronoNumber(text.text());
    if (colon) {
        const int32_t step = chronoNumber(colon + 1);
        // A width the scale cannot use is ignored: the year still applies.
        if (isUsableStep(step)) {
            fStep = step;
            // The new width is applied before gotoYear(), which computes its position from the
            // scale.
            applyStep();
        }
    }
    gotoYear(year, -1, fTheme);
}

// Recomputes everything that was placed with the old width, going from the scale to the period
// boundaries, then the scale layer and last the events. Each stage reads positions from the scale,
// so the scale has to be refreshed first.
void ChronoPane::applyStep()
{
    if (!fScale)
        return;
    // The width is stored even for an empty scale, so refresh() finds it equal to fStep and does
    // not call this again each time.
    fScale->fUnitWidth = fStep;
    if (fScale->fCount == 0)
        return;
    fScale->refresh(fStep);
    computePeriodPositions();
    if (AChronoScaleLayer* layer = fView->fScaleLayer) {
        layer->resetLayout();
        layer->computePositions();
    }
    AChronoHotspotList* events = renderer();
    if (events && fModel && fEventParser) {
        // The laid-out events and the model's cache still hold the old positions, so both are
        // emptied before the parser places the events again and the renderer draws them.
        events->reset();
        fModel->flushCache();
        fEventParser->computePositions();
        events->redraw(0, true);
        fView->invalidate();
    }
}

// Reads the year back from the centre of the timeline and goes to it again, so a changed filter
// takes effect without moving to another date. With an offset of 5000 a centre at time 6789 gives
// 1789. The event mark is lost on the way.
void ChronoPane::reapplyPosition()
{
    AChronoHotspotList* events = renderer();
    if (!events || !fScale || fScale->fCount == 0)
        return;
    const int32_t year = fScale->positionToTime(events->centerPosition()) - fScale->fTimeOffset;
    gotoYear(year, -1, fTheme);
    events->redraw(6, true);
}

void ChronoPane::scrollTimeline(const AScrollSpec& horizontal, const AScrollSpec& vertical)
{
    if (fViewScroller)
        fViewScroller->scroll(horizontal, vertical);
}

// Without a theme there is nothing to filter, so the button is hidden as well as disabled.
// Otherwise 5 means that the filter is on and 1 that it is off.
int16_t ChronoPane::themeFilterStatus(ADisplayComponent* item)
{
    if (fTheme == -1) {
        if (item)
            item->setVisible(false);
        return 2;
    }
    if (item)
        item->setVisible(true);
    return fThemeFilterOff == 0 ? 5 : 1;
}

ACommand* ChronoPane::toggleThemeFilter()
{
    fThemeFilterOff = static_cast<int16_t>(fThemeFilterOff == 0 ? 1 : 0);
    // The frame stores only the article panes' places when the reader moves on: the step
    // keeps the choice now, for the way back to it.
    saveState(getDocState());
    reapplyPosition();
    return gNoChangeCommand;
}

// Builds a state for the linked document, whose number is the link's text. The current document's
// type helps to choose the display kind, with 0 standing in when there is no document state, and
// the present screen mode is carried over.
void ChronoPane::openEventDocument(const char* linkText)
{
    const int32_t n = atol32(linkText ? linkText : "");
    AppState* current = getAppState();
    ADocState* docState = getDocState();
    const int16_t kind = docState ? docState->fDocType : 0;
    TheApp* app = theApp();
    AppState* state =
        checkAlloc(fFrame1->buildAppState(1, 0, 0, 1, -1, app->docDisplayKind(n, kind),
                                          current ? current->getScreenMode() : int16_t{kScreenModeRech}),
                   kChronoPaneUnit, __LINE__);
    // The number is set before the state is pushed, so the state on screen already names its
    // document.
    state->setDocNo(n);
    state->fTemporaire = 1;
    pushAppState(state);
    if (fDockLCR && fDockLCR->fDockLeftChronoPane)
        fDockLCR->fDockLeftChronoPane->postChange(0);
}

void ChronoPane::refresh()
{
    AppState* state = getAppState();
    ADocState* docState = getDocState();
    if (!state || !docState)
        return;
    // The timeline is built on the first refresh that finds no renderer. Later ones keep it and
    // replace its positions only when fStep has changed.
    if (!renderer())
        buildTimeline();
    else if (fScale && fStep != fScale->fUnitWidth)
        applyStep();
    // A date of 0 counts as no date. The negated offset is then passed as the year, and gotoYear()
    // adds the offset again, giving time 0: with an offset of 5000 the year is -5000.
    const int32_t year = docState->fDate != 0 ? docState->fDate : -(fScale ? fScale->fTimeOffset : 0);
    const auto eventMark = static_cast<int16_t>(docState->getUserInfo(kEventInfo, 0));
    const auto theme = static_cast<int16_t>(docState->getUserInfo(kThemeInfo, -1));
    // Unless fHisto is set, the pane keeps the filter choice it already has.
    if (state->fHisto)
        fThemeFilterOff = static_cast<int16_t>(docState->getUserInfo(kFilterOffInfo, 0));
    gotoYear(year, eventMark, theme);
}
