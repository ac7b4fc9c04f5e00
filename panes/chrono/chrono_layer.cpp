/*
 * Draws the strip behind the timeline: background pictures above an axis, dated graduations with
 * their labels below it, and a marker. A description is read into parallel arrays of times,
 * pictures, levels and alignments, whose times the scale turns into positions. Drawing lays out
 * picture slices around the visible part and keeps them in a cache, so scrolling adds just what is
 * missing. The scale must be set before a description is read, and positions computed after that
 * and again when the scale changes; resetting the layout then drops slices made from old
 * positions.
 */
#include "panes/chrono/chrono_layer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/model/gstyles.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "panes/chrono/chrono_owner.h"
#include "panes/chrono/chrono_scale.h"

namespace {

// Pictures are placed this far beyond each side of the visible part.
constexpr int32_t kPictureReach = 300;
// Drawn graduations stand more than this apart.
constexpr int32_t kGraduationGap = 70;
constexpr int32_t kStripHeight = 300;

template <class T> T* allocEntries(int32_t n)
{
    return checkAlloc(static_cast<T*>(memAllocArray(static_cast<size_t>(n), sizeof(T))), kChronoUnit,
                      __LINE__);
}

// Takes the pointer by reference and clears it before freeing, so the member never points at freed
// memory.
template <class T> void freeArray(T*& array)
{
    T* old = array;
    array = nullptr;
    memFree(old);
}

} // namespace

VQ_IMPLEMENT_CLASS(AChronoScaleLayer, AViewLayer, "AChronoScaleLayer", 150)

AChronoScaleLayer::~AChronoScaleLayer()
{
    freeEntries();
    fSlices.clear();
}

void AChronoScaleLayer::freeEntries()
{
    freeArray(fEntryTimes);
    freeArray(fEntryPictures);
    freeArray(fEntryLevels);
    freeArray(fEntryAlignments);
}

// The layout is reset before the base class detaches, because updateSize asks for the owner view.
void AChronoScaleLayer::detachFromParent()
{
    resetLayout();
    AViewLayer::detachFromParent();
}

// Null when there is no owner view or it is not an AChronoOwner. draw treats that as a failed
// check, while markerRect goes on without a sheet.
AStyleSheet* AChronoScaleLayer::styleSheet()
{
    auto* view = dynamic_cast<AChronoOwner*>(getOwnerView());
    return view ? view->chronoStyleSheet() : nullptr;
}

void AChronoScaleLayer::setScale(AChronoScale* scale)
{
    fScale = scale;
    updateSize();
}

// A missing or empty scale gives a content size of zero. Otherwise the width is the span of the
// scale's positions: a range from 0 to 2400 gives 2400 by 300.
void AChronoScaleLayer::updateSize()
{
    APoint extent(0, 0);
    if (fScale && fScale->fCount > 0) {
        const auto range = fScale->positionRange();
        extent = APoint(range.second - range.first, kStripHeight);
    }
    if (getOwnerView())
        setContentSize(extent);
    viewChanged();
    invalidate();
}

void AChronoScaleLayer::viewChanged()
{
    if (fScale)
        invalidate();
}

// Drops the slices so that the next draw lays them out again. The entry positions stay as they
// are, so after a change of scale computePositions has to run as well.
void AChronoScaleLayer::resetLayout()
{
    if (!fScale)
        return;
    fSlices.clear();
    updateSize();
}

// Reads one entry per line as time, picture, level and alignment, separated by commas. With a time
// offset of 4000, "1850,12,1,0" becomes time 5850, picture 12, level 1, alignment 0. The old
// arrays are freed first, so a call replaces the description entirely.
void AChronoScaleLayer::readBackground(const char* text)
{
    if (!fScale)
        assertFailed(kChronoUnit, __LINE__);
    freeEntries();
    ASplitString lines(text ? text : "", "\r\n", 0, "\n");
    const int32_t n = lines.count();
    // Sized for all lines, blank ones included; the extra element keeps the request above zero for
    // an empty description.
    fEntryTimes = allocEntries<int32_t>(n + 1);
    fEntryPictures = allocEntries<int16_t>(n + 1);
    fEntryLevels = allocEntries<uint16_t>(n + 1);
    fEntryAlignments = allocEntries<uint16_t>(n + 1);
    int16_t k = 0;
    // i counts lines and k the entries kept, so blank lines leave no gap in the arrays.
    for (int16_t i = 0; i < n; ++i) {
        const char* line = lines.item(i);
        if (!*line)
            continue;
        ASplitString fields(line, ',', 0, "\n");
        fEntryTimes[k] =
            chronoClamp(static_cast<int64_t>(chronoNumber(fields.item(0))) + fScale->fTimeOffset);
        fEntryPictures[k] = static_cast<int16_t>(std::atol(fields.item(1)));
        fEntryLevels[k] = static_cast<uint16_t>(std::atol(fields.item(2)));
        fEntryAlignments[k] = static_cast<uint16_t>(std::atol(fields.item(3)));
        ++k;
    }
    // fEntryPositions still describes the previous entries until computePositions runs.
    // placeEntries indexes these arrays by the number of positions, so the two calls belong
    // together.
    fEntryCount = k;
}

void AChronoScaleLayer::computePositions()
{
    if (!fScale)
        assertFailed(kChronoUnit, __LINE__);
    fEntryPositions.clear();
    if (fScale->fCount == 0)
        return;
    // The entries stand in the strip's order: one that a damaged description or scale puts
    // before the entry ahead of it stands at that entry's place, so that lookups stay ordered.
    for (int16_t i = 0; i < fEntryCount; ++i) {
        const int32_t position = fScale->timeToPosition(fEntryTimes[i]);
        // Positions of 100, 80 and 150 are stored as 100, 100 and 150. placeEntries relies on this
        // order for its binary search.
        fEntryPositions.insertAt(i, i > 0 ? std::max(position, fEntryPositions[i - 1]) : position);
    }
}

void AChronoScaleLayer::showMarker()
{
    fMarkerShown = 1;
    invalidate();
}

// The rectangle is centred on fMarkerPosition and stands on the axis: a cell 20 wide and 30 high
// at position 500 with the axis at 250 gives 490, 220, 510, 250. Without a picture the rectangle
// is empty.
ARect AChronoScaleLayer::markerRect()
{
    AMeasureDisplayLock lock(this);
    const APoint visible = getVisibleSize();
    const int32_t axis = getOrigin().v + visible.v - fBandHeight;
    AStyleSheet* sheet = styleSheet();
    APictureObject* marker = sheet ? sheet->getBitmap(8) : nullptr;
    const APoint cell = marker ? chronoCellSize(marker) : APoint(0, 0);
    const int32_t left = fMarkerPosition - cell.h / 2;
    return ARect(left, axis - cell.v, left + cell.h, axis);
}

// Paints from back to front: background colour, pictures, the band under the axis, graduations,
// then the marker on top. Filling the background later would wipe out the pictures.
bool AChronoScaleLayer::draw(const ARect&)
{
    if (!fScale || fScale->fCount == 0)
        return true;
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    if (!context)
        return true;
    const APoint origin = getOrigin();
    const APoint size = getVisibleSize();
    const ARect visible(origin.h, origin.v, origin.h + size.h, origin.v + size.v);
    AStyleSheet* sheet = styleSheet();
    if (!sheet)
        assertFailed(kChronoUnit, __LINE__);
    const int32_t axis = visible.bottom - fBandHeight;
    context->drawLine(APoint(visible.left, axis), APoint(visible.right, axis));
    const ARect background(visible.left, visible.top, visible.right, axis);
    context->fillRect(background, sheet->getColor(2));
    drawBackground(background);
    // Starts one pixel below and to the right, so the axis line is not painted over.
    context->fillRect(ARect(visible.left + 1, axis + 1, visible.right, visible.bottom), sheet->getColor(5));
    drawGraduations(visible, axis, sheet);
    if (fMarkerShown) {
        if (APictureObject* marker = sheet->getBitmap(10))
            if (chronoCellSize(marker).h > 0)
                marker->fPicture.body()->drawCell(markerRect(), nullptr, 0, 1);
    }
    return true;
}

void AChronoScaleLayer::drawGraduations(const ARect& visible, int32_t axis, AStyleSheet* sheet)
{
    AGraphicContext* context = gGraphicSystem->currentContext();
    AFontObject* font = sheet->getFont(1, 0);
    const int32_t u = static_cast<int16_t>(fScale->fUnitWidth);
    // A width the pane would refuse draws no graduations rather than looping for ever.
    if (u <= 0 || !font)
        return;
    const int32_t x0 = std::max(visible.left - 20, 0);
    // Rounds down to a multiple of the unit width, so graduations keep to the same grid when the
    // view scrolls. With the left edge at 250 and a unit of 40, x0 is 230 and x starts at 200.
    int32_t x = x0 - x0 % u;
    const int32_t width = getContentSize().h;
    if (context->getStoredForeground() != sheet->getColor(1))
        context->setForeColor(sheet->getColor(1));
    int32_t acc = 0;
    // Runs one unit past the right edge, so that a centred label whose graduation is just outside
    // can still show its left half.
    while (x <= visible.right + u) {
        const AString text = fScale->formatTime(fScale->positionToTime(x));
        int32_t offset = 0;
        if (x != 0) {
            const int32_t tw = font->fFont->measureText(text.text(), text.length()).width;
            // Labels are centred on their line, except at the strip's end, where the text is moved
            // fully to the left to stay inside: a width of 30 gives -30 there and -15 elsewhere.
            offset = x == width ? -tw : -(tw / 2);
        }
        // acc is the distance since the last drawn line. With a unit of 40 it reaches 80 at every
        // second step, so lines stand 80 apart.
        if (acc > kGraduationGap) {
            context->drawLine(APoint(x, axis), APoint(x, 0));
            font->fFont->drawText(APoint(x + offset, axis + 10), text.text(), text.length());
            acc = 0;
        }
        x += u;
        acc += u;
    }
}

void AChronoScaleLayer::drawBackground(const ARect& area)
{
    layoutBackground(area);
    fSlices.forEachRunIn(area, nullptr);
}

// Brings the slice cache up to date for the area, and has to run before the cached runs are drawn.
void AChronoScaleLayer::layoutBackground(const ARect& area)
{
    // A false result means the cache has nothing to lay out for this area.
    if (!fSlices.setWindow(area, 0))
        return;
    // A damaged scale whose positions make no range has no background to lay out.
    const int64_t span = static_cast<int64_t>(fScale->positionRange().second) - fScale->positionRange().first;
    // The limit lets the span fit 32 bits, which placeEntries counts on when it subtracts the same
    // positions without widening.
    if (span <= 0 || span > INT32_MAX - kPictureReach)
        return;
    const int32_t width = static_cast<int32_t>(span);
    // Computed in 64 bits so that adding the reach cannot overflow, then cut to the strip: an area
    // from 1000 to 1800 on a strip 2000 wide asks for 700 to 2000.
    const ARange wanted{static_cast<int32_t>(std::max<int64_t>(0, int64_t(area.left) - kPictureReach)),
                        static_cast<int32_t>(std::min<int64_t>(int64_t(area.right) + kPictureReach, width))};
    AChronoSliceCache spare;
    const ARange missing = fSlices.trim(wanted, spare);
    if (missing.end - missing.start > 0)
        placeEntries(area, missing);
    // What trim put into spare goes back after the newly placed slices.
    fSlices.appendAll(spare);
}

// Appends a slice for each entry whose stretch touches the missing range. A stretch runs from the
// entry's position to the next one's, and the last reaches the end of the strip.
void AChronoScaleLayer::placeEntries(const ARect& area, const ARange& missing)
{
    // Without entries there is nothing to place.
    if (fEntryPositions.count() == 0)
        return;
    const int32_t height = area.bottom - area.top;
    const int32_t q = height / 4;
    const int32_t y0 = area.top + 10;
    const int32_t width = fScale->positionRange().second - fScale->positionRange().first;
    const int32_t* first = fEntryPositions.begin();
    const int32_t* last = fEntryPositions.end();
    // Finds the last entry at or before the start of the range, since its stretch reaches into it.
    // With positions 0, 400 and 900 and a start of 500, upper_bound gives index 2 and i becomes 1.
    // A start ahead of the first entry gives -1, raised to 0 below.
    int32_t i = static_cast<int32_t>(std::upper_bound(first, last, missing.start) - first) - 1;
    i = std::max(i, 0);
    int32_t x = fEntryPositions[i];
    if (x >= missing.end)
        return;
    AStyleSheet* sheet = styleSheet();
    for (;;) {
        const int16_t key = fEntryPictures[i];
        const uint16_t level = fEntryLevels[i];
        const uint16_t alignment = fEntryAlignments[i];
        APictureObject* picture = nullptr;
        if (fPictureResolver) {
            char text[16];
            std::snprintf(text, sizeof text, "%ld", static_cast<long>(key));
            // The resolver receives the text's address as a number, so the string has to live
            // until the call returns.
            AString reference(text);
            APictureSpec spec;
            fPictureResolver->resolve(reinterpret_cast<intptr_t>(reference.text()), spec);
            picture = checkAlloc(new APictureObject(spec), kChronoUnit, __LINE__);
            ARefCounted::addRef(picture);
        } else {
            picture = sheet ? sheet->getBitmap(key) : nullptr;
            if (!picture)
                assertFailed(kChronoUnit, __LINE__);
            // Balances the release at the end of the loop body, which is the same for a resolved
            // picture and for the sheet's own.
            ARefCounted::addRef(picture);
        }
        const APoint cell = chronoCellSize(picture);
        int32_t py;
        // The level picks the line the picture is centred on, one, two or three quarters down.
        // With the area's top at 0 and a height of 240, q is 60 and the centres are 70, 130 and
        // 190. At level 2 a cell 120 high would start at 130 and end at 250, so it is moved up to
        // 120.
        if (level == 2) {
            py = y0 + 3 * q - cell.v / 2;
            if (py + cell.v > height)
                py = height - cell.v;
        } else if (level == 1) {
            py = y0 + 2 * q - cell.v / 2;
        } else {
            py = std::max(y0 + q - cell.v / 2, 0);
        }
        // Alignment 0 ends the picture at the entry's position, 1 centres it there, and other
        // values start it there: for x 400 and a width of 100, px is 300, 350 or 400.
        const int32_t px = alignment == 0 ? x - cell.h : alignment == 1 ? x - cell.h / 2 : x;
        ++i;
        const bool last = i >= fEntryPositions.count();
        const int32_t next = last ? width : fEntryPositions[i];
        auto* run = checkAlloc(new AChronoPictureRun(picture, APoint(px, py)), kChronoUnit, __LINE__);
        fSlices.append(checkAlloc(new AChronoSlice(ARange{x, next}, run), kChronoUnit, __LINE__));
        // Gives up the loop's own hold now that the run has been built with the picture.
        ARefCounted::release(picture);
        if (last)
            return;
        x = next;
        if (x >= missing.end)
            return;
    }
}
