#include "document/views/glist.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/errors/berror.h"
#include "base/strings/bstring.h"
#include "document/lines/gfrag.h"
#include "document/model/gmodel.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/windows/wxwins.h"

namespace {

constexpr int16_t kUp = 0x26, kDown = 0x28, kLeft = 0x25;
constexpr int16_t kShift = 0x04;

AGraphicContext* drawingContext()
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    return context && context->getKind() != 0 ? context : nullptr;
}

} // namespace

ALineList::ALineList(ADisplayComponent* component) : ALineLayout(component, 0)
{
    initList();
}

ALineList::ALineList(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing)
    : ALineLayout(component, frame, enclosing)
{
    initList();
}

ALineList::ALineList(const ALineList& source, const ARect& frame, int32_t device, int32_t logical,
                     ARenderer* enclosing)
    : ALineLayout(source, frame, device, logical, enclosing)
{
    // The separator insets are the creator's: a copy draws its separators across the row.
    fArrowsOpen = source.fArrowsOpen;
}

ALineList::~ALineList()
{
    delete fRowLink;
}

void ALineList::initList()
{
    setFlagBits(fTextStyle.fFlags, 0x200, 1);
    fSettings |= 0x0001 | 0x0020 | 0x0200;
}

ARenderer* ALineList::clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing)
{
    return checkAlloc(new ALineList(*this, frame, device, logical, enclosing), "glist", 855);
}

void ALineList::setRowLink(ARowLink* link)
{
    if (link == fRowLink)
        return;
    delete fRowLink;
    fRowLink = link;
}

void ALineList::setModel(ADocModel* model)
{
    ALineLayout::setModel(model);
    // A single-selection list always has a current row.
    if (fModel && !(fTrackFlags & kMultipleSelection) && fModel->firstSelectedItem() == -1)
        setKey(0, true);
}

bool ALineList::allowsMultipleSelection() const
{
    return fModel && (fTrackFlags & kMultipleSelection);
}

bool ALineList::rowsFollowPress() const
{
    return (fTrackFlags & kRowsFollowPress) != 0;
}

bool ALineList::isLaidOut(int32_t key)
{
    const auto& all = laidOutLines();
    if (all.empty())
        return false;
    return all.front()->segment()->fStart <= key && key < all.back()->segment()->fEnd;
}

void ALineList::setKey(int32_t key, bool on)
{
    if (fModel->isItemSelected(key) != on)
        fModel->setItemsSelected(ARange{key, key + 1}, on, reinterpret_cast<intptr_t>(this));
}

ARect ALineList::itemRect(int32_t key)
{
    return rowRectIn(laidOutLines(), key);
}

ARect ALineList::rowRectIn(const ALineArray& all, int32_t key)
{
    ARect result(0, 0, 0, 0);
    bool any = false;
    // The lines are in key order: find the row's first line by halving.
    const ALineRef* it = all.begin() + all.lowerBound(0, all.count(), key, [](const ALine& line, int32_t k) {
        return line.segment()->fEnd <= k;
    });
    for (; it != all.end() && (*it)->segment()->fStart == key; ++it) {
        const ALine& line = **it;
        // Where the row shows now, in the component: lines stand at the frame's left and
        // top and move up as the list scrolls.
        const int32_t top = fFrame.top + line.fTop;
        const ARect r(line.fLeft, top, line.fLeft + layoutWidth(), top + line.fHeight);
        if (any)
            result.unite(r);
        else
            result = r;
        any = true;
    }
    return result;
}

ARegion ALineList::selectionRegion()
{
    ARegion region;
    if (!fModel)
        return region;
    // The selected rows laid out: a long list is not laid out whole for its frame.
    const ALineArray& shown = laidOutLines();
    for (const auto& line : shown)
        if (line->segment()->fStart < line->segment()->fEnd &&
            fModel->isItemSelected(line->segment()->fStart))
            region.uniteWith(ARegion(rowRectIn(shown, line->segment()->fStart)));
    return region;
}

void ALineList::selectItem(int32_t key, int16_t modifiers, uint16_t flags, int32_t anchor)
{
    if (!fModel)
        return;
    if (isGuarded(key))
        return;
    const bool keep = (flags & kKeepOthers) || ((modifiers & kShift) && (fTrackFlags & kMultipleSelection));
    const int64_t changesBefore = fModel->contentChanges();
    ARegion region;
    bool wasSelected = false;
    // Collect first, deselect after: the selected ranges must not change under the walk.
    std::vector<ARange> others;
    if (!keep) {
        const int32_t count = fModel->selectedItemCount();
        for (int32_t i = 0; i < count; ++i) {
            const ARange r = fModel->selectedItemAt(i);
            if (r.start <= key && key < r.end) {
                wasSelected = true;
                if (r.start < key)
                    others.push_back(ARange{r.start, key});
                if (key + 1 < r.end)
                    others.push_back(ARange{key + 1, r.end});
            } else {
                others.push_back(r);
            }
        }
        // Only the rows laid out are on screen: laying out the whole list here would read
        // every row of a long one.
        const ALineArray& shown = laidOutLines();
        for (const auto& line : shown)
            for (const ARange& r : others)
                if (r.start <= line->segment()->fStart && line->segment()->fStart < r.end &&
                    line->segment()->fStart < line->segment()->fEnd)
                    region.uniteWith(ARegion(rowRectIn(shown, line->segment()->fStart)));
        for (const ARange& r : others)
            fModel->setItemsSelected(r, false, reinterpret_cast<intptr_t>(this));
        if (!others.empty() && (flags & kNotify))
            postChange(2);
    } else {
        wasSelected = fModel->isItemSelected(key);
    }
    if (!(wasSelected && !keep)) {
        region.uniteWith(ARegion(rowRectIn(laidOutLines(), key)));
        bool state;
        if (!keep || anchor < 0)
            state = !wasSelected;
        else if (anchor != key)
            state = fModel->isItemSelected(anchor);
        else if (flags & kAnchorToggles)
            state = !wasSelected;
        else
            state = wasSelected;
        setKey(key, state);
    }
    if ((!(wasSelected && !keep) || anchor >= 0) && (flags & kNotify))
        postChange(2);
    // Rows above the last page changed only their look: the last page stays as found.
    int32_t lastChanged = key + 1;
    for (const ARange& r : others)
        lastChanged = std::max(lastChanged, r.end);
    fLastPageUnchanged = fModel->keyToPosition(lastChanged) <= fMaxAnchor.start;
    if (fLastPageUnchanged)
        lastPageKeptSince(changesBefore);
    selectionChanged(region);
    fLastPageUnchanged = false;
}

bool ALineList::isGuarded(int32_t key)
{
    return fOutlineGuard && fModel->itemAt(key + 1);
}

void ALineList::selectionChanged(const ARegion& region)
{
    // A list placed before its first drawing has laid out its lines for the selection: when
    // the rows it changed lie above the last page, they are broken again where they stand, as
    // on screen, so that the drawing keeps the lines rather than laying out the window and
    // finding its last page again.
    if (!(fState & kReady) && fLastPageUnchanged && fModel && laidOutForFrame() && !fLines.empty()) {
        ALayoutMeasureLock lock(fComponent);
        layoutWindow(6);
    }
    redraw(6, true);
    // Painted through the window, which clears the rows first: drawn straight over
    // themselves, an unfilled row's text thickened at each change of the selection.
    if (fComponent && !region.isEmpty())
        fComponent->invalidateArea(region);
}

int32_t ALineList::selectOnly(int32_t key)
{
    selectItem(key, 0, kNotify, -1);
    return 1;
}

void ALineList::showLines(int32_t first, int32_t offset)
{
    selectOnly(first + offset);
    scrollToOffset(first < 0 ? 0 : first);
}

ACommand* ALineList::selectAll()
{
    if (fModel)
        fModel->setItemsSelected(ARange{0, fModel->sourceLength()}, true, 0);
    return gNoChangeCommand;
}

AFragment* ALineList::rowFragment(ASegmentRef& row, int32_t key, uint16_t kind)
{
    row.reset(fModel->segmentAt(key, true));
    if (!row.get() || row.get()->start() != key)
        return nullptr;
    for (AFragment* f = row.get()->fragment(); f; f = f->fNext)
        if (f->linkKind() == kind)
            return f;
    return nullptr;
}

ACommand* ALineList::activateFragment(AFragment* fragment, int32_t index)
{
    const ALineHit hit(this, APoint(0, 0), fragment, index, nullptr, APoint(0, 0));
    return activateHit(hit);
}

ACommand* ALineList::arrowKeyStart(int32_t& current)
{
    if (!fModel)
        return gPassThroughCommand;
    current = firstSelectedItem();
    if (current >= 0)
        return nullptr;
    // With no current row an arrow key only selects the first.
    selectOnly(0);
    return fArrowsOpen ? activateSelection() : gNoChangeCommand;
}

void ALineList::revealRow(int32_t key, bool wholeWidth)
{
    // The row's own rectangle: the region of its first position is empty when the row
    // starts with a picture, and the list then never scrolled to a row past the frame.
    ARect row = itemRect(key);
    if (row.top < row.bottom && (fState & kDrawn)) {
        if (wholeWidth && fComponent) {
            const ARect bounds = fComponent->getLocalBounds();
            row.left = bounds.left;
            row.right = bounds.right;
        }
        revealRect(row, 0x80);
        return;
    }
    const int32_t position = fModel->keyToPosition(key);
    revealRange(ARange{position, position + 1}, 0x80);
}

ACommand* ALineList::handleArrowKey(int16_t key, int16_t)
{
    int32_t current = -1;
    if (ACommand* answer = arrowKeyStart(current))
        return answer;
    const int32_t position = fModel->keyToPosition(current);
    // The current row is brought into view first: at the first or last row the key moves
    // nothing, and a row cut by the frame's edge is then shown whole.
    revealRow(current, true);
    if (key == kUp || key == kDown) {
        // From the row's start, line by line: a row of several lines is left from its
        // first or last line.
        ALineHit hit;
        hitAtOffset(hit, position, -1);
        for (int32_t guard = 0; hit.fFragment && guard < 100000; ++guard) {
            ADocPosition at = hit.docPosition();
            at.resolveIn(fModel);
            ALineHit next;
            if (key == kUp)
                hitOnLineAbove(next, at, 0);
            else
                hitOnLineBelow(next, at, 0);
            if (!next.fFragment || !next.fFragment->fSegment)
                return gNoChangeCommand; // the first or the last row stays selected
            const int32_t to = next.segmentStart();
            if (to == current && next.fIndex != hit.fIndex) {
                hit = next;
                continue;
            }
            revealRow(to);
            selectOnly(to);
            return fArrowsOpen && to != current ? activateSelection() : gNoChangeCommand;
        }
        return gNoChangeCommand;
    }
    ASegmentRef row;
    AFragment* marker = rowFragment(row, current, key == kLeft ? 2 : 1);
    if (!marker)
        return gNoChangeCommand;
    return activateFragment(marker, marker->fStart);
}

ACommand* ALineList::contextClick(const ALocatedPoint& event)
{
    if (!fSelectionMenuHandler || !fModel)
        return ALineLayout::contextClick(event);
    const ALineHit hit = hitTest(event.point());
    const int32_t at = hit.fFragment ? hit.docPosition().fPosition : -1;
    const ARange selected = fModel->getSelectionRange();
    // The selection's own ends count as outside.
    if (at <= selected.start || at >= selected.end)
        return ALineLayout::contextClick(event);
    auto* menu = static_cast<APopupMenu*>(
        checkAlloc(initObject(new APopupMenu(fComponent, 0, 0, AMenuList::kRightButton)), "glist", 297));
    const AString text = fModel->getText(selected);
    fSelectionMenuHandler->showSelectionMenu(menu, text.text());
    menu->destroy();
    return gNoChangeCommand;
}

ACommand* ALineList::activateSelection()
{
    if (!fModel)
        return gNoChangeCommand;
    const int32_t current = firstSelectedItem();
    if (current < 0)
        return gNoChangeCommand;
    // A current row scrolled away (by the bar, PageDown or End) is shown again and opened
    // all the same: its link is read from its own segment, not from the lines laid out.
    if (!isLaidOut(current))
        revealRow(current);
    ASegmentRef row;
    AFragment* link = rowFragment(row, current, 3);
    return activateFragment(link, link ? link->fStart : -1);
}

// ----------------------------------------------------------------------- tracking

void ALineList::trackBegin(AHitTracker& tracker)
{
    const ALineHit& press = tracker.fStartHit;
    if (press.fPlace == 5) {
        beginNoteDrag(press, tracker.fPressModifiers);
        return;
    }
    if (rowsFollowPress()) {
        if (press.fFragment) {
            const int32_t s = press.segmentStart();
            selectItem(s, tracker.fPressModifiers, kAnchorToggles, s);
        }
        return;
    }
    ARenderer::trackBegin(tracker);
}

void ALineList::trackMove(AHitTracker& tracker)
{
    if (tracker.fStartHit.fPlace == 5) {
        showNoteDragCursor(0);
        return;
    }
    if (rowsFollowPress()) {
        if (!tracker.fMoved)
            return;
        const ALineHit hit = hitTest(tracker.fMouse);
        if (hit.fFragment && tracker.fStartHit.fFragment)
            selectItem(hit.segmentStart(), tracker.fPressModifiers, 0, tracker.fStartHit.segmentStart());
        return;
    }
    ARenderer::trackMove(tracker);
}

ACommand* ALineList::trackEnd(AHitTracker& tracker)
{
    if (tracker.fStartHit.fPlace == 5) {
        endNoteDrag(hitTest(tracker.fMouse));
        return gNoChangeCommand;
    }
    if (!rowsFollowPress())
        return ARenderer::trackEnd(tracker);
    const ALineHit hit = hitTest(tracker.fMouse);
    const ALineHit& press = tracker.fStartHit;
    if (!hit.fFragment || !press.fFragment)
        return gNoChangeCommand;
    selectItem(hit.segmentStart(), tracker.fPressModifiers, kNotify, press.segmentStart());
    if (fTrackFlags & kActivateOnRelease)
        return activateHit(hit);
    ASegment* a = press.fFragment->fSegment;
    ASegment* b = hit.fFragment->fSegment;
    if (a && b && a->start() == b->start() && a->fEnd == b->fEnd)
        return activateHit(hit);
    return gNoChangeCommand;
}

void ALineList::trackEnter(AHitTracker& tracker)
{
    if (tracker.fStartHit.fFragment) {
        const int32_t s = tracker.fStartHit.segmentStart();
        tracker.fHotRegion.setRect(itemRect(s));
        selectItem(s, 0, 0, -1);
    }
    trackFeedback(tracker, true);
}

void ALineList::trackFeedback(AHitTracker& tracker, bool inside)
{
    AFragment* f = tracker.fStartHit.fFragment;
    if (!f || !f->fSegment || !fModel)
        return;
    const int32_t s = f->fSegment->start();
    if (fModel->isItemSelected(s) != inside)
        selectItem(s, 0, kKeepOthers, -1);
}

void ALineList::trackLeave(AHitTracker& tracker, bool)
{
    trackFeedback(tracker, true);
    postChange(2);
}

int16_t ALineList::hitCode(AFragment* fragment, ADataRun* run, int32_t index)
{
    if (fragment && fragment->linkKind() != 0)
        return 1;
    return ARenderer::hitCode(fragment, run, index);
}

// ----------------------------------------------------------------------- drawing

namespace {

// Brightness of a colour 0x00BBGGRR on a 0 to 255 scale, as the eye weighs the primaries.
int32_t brightness(uint32_t colour)
{
    const auto r = static_cast<int32_t>(colour & 0xFF), g = static_cast<int32_t>((colour >> 8) & 0xFF),
               b = static_cast<int32_t>((colour >> 16) & 0xFF);
    return (299 * r + 587 * g + 114 * b) / 1000;
}

} // namespace

uint32_t ALineList::selectedRowColor(AGraphicContext& context, const ALine& line)
{
    if (fColors[2] == 0xFD000000)
        return context.getStoredBackground();
    // While the list is active a row's own text turns to the highlight text colour. On a
    // list colour for the row too close to it to be read (one made for the rows' own dark
    // text), it goes on the highlight colour, as the system draws a selection. A row of
    // table cells keeps its text's colours, and the list's colour with them.
    constexpr int32_t kReadableDifference = 125;
    if (fSelectedTextColor == 0xFD000000 && !line.fHasEmbedded && marksSelectedText() &&
        std::abs(brightness(fColors[2]) - brightness(context.getHighlightText())) < kReadableDifference)
        return context.getHighlight();
    return fColors[2];
}

void ALineList::drawLineBackground(const ALine& line)
{
    AGraphicContext* context = drawingContext();
    if (!context)
        return;
    const int32_t left = line.fLeft;
    const int32_t top = fFrame.top + line.fTop + drawShift();
    const int32_t right = layoutWidth() + line.fLeft;
    // The spacing under the line parts the rows: no fill and no separator in it.
    const int32_t bottom = top + line.fHeight - fLineSpacing;
    const ARect rect(left, top, right, bottom);
    const bool selected = fModel && line.segment()->fStart < line.segment()->fEnd &&
                          fModel->isItemSelected(line.segment()->fStart);
    // A row picture stands at its own size from the row's top left, in place of a fill.
    auto drawPicture = [&](APictureObject* picture) {
        try {
            _APicture* body = picture->fPicture.body();
            const APoint size = body->getCellSize();
            body->drawCell(ARect(left, top, left + size.h, top + size.v), nullptr, 0, 0);
        } catch (const AError&) {
            // An unreadable picture draws nothing.
        }
    };
    if (selected) {
        if (fBackground)
            drawPicture(fBackground);
        else if (fSettings & 0x0001)
            context->fillRect(rect, selectedRowColor(*context, line));
    } else if (fRowPicture) {
        drawPicture(fRowPicture);
    } else if ((fSettings & 0x0001) && line.fBackColor != 0xFF000000) {
        context->fillRect(rect, line.fBackColor);
    }
    if (fColors[3] != 0xFF000000) {
        const COLORREF before = context->setForeColor(fColors[3]);
        context->drawLine(APoint(left + fSeparatorInsets[1], bottom - 1),
                          APoint(right - fSeparatorInsets[0], bottom - 1));
        context->setForeColor(before);
    }
}
