#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/gbuild.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"

namespace {

// The box of a picture that has no size to show (it cannot be read): drawn as a block.
constexpr int32_t kEmptyWidth = 14;
constexpr int32_t kEmptyHeight = 11;

// A picture's cell size; none when it cannot be read.
APoint cellSizeOf(APictureObject* picture)
{
    try {
        return picture->fPicture.body()->getCellSize();
    } catch (const AError&) {
        return APoint(0, 0);
    }
}

// The height the text above takes on the page it ends on, the pages cut as the printer
// cuts them: a line that passes a page's foot starts the next page, unless it is alone.
int32_t heightOnLastPage(const ALineArray& lines, int32_t pageHeight)
{
    if (lines.empty())
        return 0;
    int32_t pageTop = lines.front()->fTop;
    for (const ALineRef& line : lines)
        if (line->fTop > pageTop && line->fTop + line->fHeight - pageTop > pageHeight)
            pageTop = line->fTop;
    return lines.back()->fTop + lines.back()->fHeight - pageTop;
}

} // namespace

APictureRun::APictureRun(AFragment* fragment)
    : ADataRun(fragment ? ARange{fragment->fStart, fragment->fEnd} : ARange{0, 0}), fFragment(fragment)
{
    if (!fragment)
        assertFailed(kGdatarunUnit, 1295);
    holdSegment(fragment->fSegment, kRetain);
}

APictureRun::~APictureRun()
{
    holdSegment(fFragment->fSegment, kRelease);
    fFragment = nullptr;
    ARefCounted::release(fPicture);
}

void APictureRun::fitSize(APoint& out, const APoint& size, const APoint& box)
{
    out = size;
    // A picture without a size keeps it: there is no ratio to scale by.
    if (size.h <= 0 || size.v <= 0)
        return;
    const int64_t rx = static_cast<int64_t>(box.h) * 128 / size.h;
    const int64_t ry = static_cast<int64_t>(box.v) * 128 / size.v;
    const int64_t r = std::min(rx, ry);
    out.h = static_cast<int32_t>(size.h * r / 128);
    out.v = static_cast<int32_t>(size.v * r / 128);
}

void APictureRun::measure(ALineBuilder& builder)
{
    if (fPicture)
        assertFailed(kGdatarunUnit, 1327);
    ARenderer* renderer = builder.fOwner;
    if (!renderer)
        assertFailed(kGdatarunUnit, 1329);
    auto* fragment = dynamic_cast<APictureFragment*>(fFragment);
    int32_t number = fragment ? fragment->fPicture : 0;
    const uint16_t flags = fragment ? fragment->fPictureFlags : 0;
    AStyleSheet* sheet = renderer->fStyleSheet;
    if (number == -2) {
        number = sheet ? (dynamic_cast<ALineList*>(renderer) ? sheet->fListMarker : sheet->fOtherMarker) : 4;
        if (number == -1)
            number = 4;
    }
    if (number == -1) {
        // The reference is the text the picture code names. Without a resolver the text
        // names nothing: the picture is missing, as one the resolver cannot find.
        APictureSpec spec;
        if (renderer->fPictureResolver) {
            AString reference;
            fFragment->displayText(reference);
            renderer->fPictureResolver->resolve(reinterpret_cast<intptr_t>(reference.text()), spec);
        }
        fPicture = checkAlloc(new APictureObject(spec), kGdatarunUnit, 1350);
    } else {
        fPicture = sheet ? sheet->getBitmap(number) : nullptr;
    }
    // A picture code the style sheet does not hold comes from the article's text: it shows
    // as a missing picture rather than stopping the reader.
    if (!fPicture)
        fPicture = checkAlloc(new APictureObject(APictureSpec()), kGdatarunUnit, 1355);
    ARefCounted::addRef(fPicture);
    APoint size = cellSizeOf(fPicture);
    if (size.h <= 0 || size.v <= 0)
        size = APoint(kEmptyWidth, kEmptyHeight);
    if (renderer->fFitPictures) {
        APoint fitted;
        fitSize(fitted, size,
                APoint(renderer->fFrame.right - renderer->fFrame.left,
                       renderer->fFrame.bottom - renderer->fFrame.top));
        if (fitted.h <= size.h && fitted.v <= size.v)
            size = fitted;
    }
    if (builder.fPrinting) {
        int32_t height = renderer->fFrame.bottom - renderer->fFrame.top;
        const int32_t width = renderer->layoutWidth();
        // A picture that takes the rest of the page gets what the text above leaves on its
        // page; with too little left it starts the next page and has all of it.
        if ((flags & 0x4000) && builder.fLines) {
            const int32_t rest = height - heightOnLastPage(*builder.fLines, height);
            if (rest >= height / 4)
                height = rest;
        }
        if (size.v > height || size.h > width) {
            const int32_t rh = mulDivRound(1000, height, size.v);
            const int32_t rw = mulDivRound(1000, width, size.h);
            if (rh > rw) {
                size.v = mulDivRound(size.v, width, size.h);
                size.h = width;
            } else {
                size.h = mulDivRound(size.h, height, size.v);
                size.v = height;
            }
        }
    }
    int32_t ascent;
    if (flags & 0x0010)
        ascent = size.v / 2;
    else if (flags & 0x0040)
        ascent = 0;
    else if (flags & 0x0020)
        ascent = size.v;
    else
        ascent = 3 * size.v / 4;
    fMetrics = ARunMetrics(size, builder.fX, ascent);
}

void APictureRun::draw(ARunDrawContext& context)
{
    ARect rect(context.fOrigin.h + fMetrics.x, context.fOrigin.v + fMetrics.y - fMetrics.ascent, 0, 0);
    rect.right = rect.left + fMetrics.width;
    rect.bottom = rect.top + fMetrics.height;
    auto* fragment = dynamic_cast<APictureFragment*>(fFragment);
    const uint16_t flags = fragment ? fragment->fPictureFlags : 0;
    int32_t dy = 0;
    if (flags & 0x0040)
        dy = std::max(context.fDescent - (fMetrics.height - fMetrics.ascent) - 2, 0);
    else if (flags & 0x0020)
        dy = std::min(fMetrics.ascent - context.fAscent + 2, 0);
    rect.top += dy;
    rect.bottom += dy;
    ARenderer* renderer = context.fOwner;
    const bool segmentHighlighted = context.fSegment && (context.fSegment->fFlags & 0x0002);
    const bool fragmentHighlighted = (fFragment->fFlags & 0x0002) != 0;
    const int16_t chosen = renderer->fCellChooser ? renderer->fCellChooser->cellFor(fFragment) : -1;
    const int16_t first = chosen == -1 ? 0 : chosen;
    int16_t mode = context.fPrinting ? 2 : renderer->fPictureMode;
    if (!fPicture)
        assertFailed(kGdatarunUnit, 1447);
    _APicture* picture = fPicture->fPicture.body();
    const APoint cell = cellSizeOf(fPicture);
    if (cell.h <= 0 || cell.v <= 0) {
        // Nothing to draw of it: a block keeps its place visible.
        context.fContext->fillRect(ARect(rect.left + 2, rect.top + 1, rect.right - 2, rect.bottom),
                                   0x00808080);
        return;
    }
    if (context.fMarkHighlighted && ((renderer->fSettings & 0x0001) || renderer->fOverlay)) {
        if (segmentHighlighted)
            mode = 1;
        picture->drawCell(rect, nullptr, first, mode);
        return;
    }
    int16_t index = first;
    if (chosen == -1) {
        const int32_t cells = picture->spec.rows() * picture->spec.columns();
        if (segmentHighlighted && cells >= 4)
            index = static_cast<int16_t>(fragmentHighlighted ? cells - 1 : cells - 2);
        else
            index = fragmentHighlighted && cells > 1 ? 1 : 0;
    }
    if (context.fDrawSelection && context.fSelectionEnd >= fFirstIndex &&
        context.fSelectionStart <= fEndIndex)
        mode = 1;
    picture->drawCell(rect, nullptr, index, mode);
}
