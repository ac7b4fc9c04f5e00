// The slots of a table run: each lays its cell's text (or picture) out in the cell, places
// it once the table is measured, and draws the cell's background, rules and text.
#include <algorithm>

#include "base/errors/berror.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab_run.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"

namespace {

// A table colour as drawn: a literal keeps its low 24 bits, a number is looked up in the
// style sheet, 0 takes the default.
uint32_t resolveColor(int32_t value, uint32_t fallback, AStyleSheet* sheet)
{
    const auto bits = static_cast<uint32_t>(value);
    if (bits & 0xFF000000u)
        return bits & 0x00FFFFFFu;
    if (bits == 0 || !sheet)
        return fallback;
    return sheet->getColor(value) & 0x00FFFFFFu;
}

int32_t clampLength(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kMaxTableLength));
}

APoint pictureCellSize(APictureObject* picture)
{
    try {
        return picture->fPicture.body()->getCellSize();
    } catch (const AError&) {
        return APoint(0, 0);
    }
}

} // namespace

ATableCell::ATableCell(ADisplayComponent* component, const ARect& frame, ARenderer* parent)
    : ATextList(component, frame, parent)
{
}

ATableSlot::ATableSlot(ATableRun* run, ATableCellSpec* cell) : fRun(run), fCell(cell), fSpanOrigin(this)
{
    if (!run || !cell)
        assertFailed("jqtab", 1414);
    if (cell->fWidthSpec < 0)
        fWidth = clampLength(-static_cast<int64_t>(cell->fWidthSpec));
}

ATableSlot::~ATableSlot()
{
    if (fText) {
        ATableCell* text = fText;
        fText = nullptr;
        ARefCounted::release(text);
    }
    if (fPicture) {
        APictureObject* picture = fPicture;
        fPicture = nullptr;
        ARefCounted::release(picture);
    }
}

ATableCell* ATableSlot::createText(ARunContext& context, const ARect& frame)
{
    auto* parent = dynamic_cast<ALineLayout*>(context.fOwner);
    if (!parent)
        assertFailed("jqtab", 1572);
    ADisplayComponent* component = parent->fComponent;
    if (!component)
        assertFailed("jqtab", 1574);
    auto* text = checkAlloc(new ("jqtab", 1575) ATableCell(component, frame, parent), "jqtab", 1576);
    text->setMargin(0);
    text->inheritFromEnclosing();
    if (fCell->fTitle) {
        text->fBaseColor = 0;
        text->fBaseStyle = 1;
    }
    AStyleSheet* sheet = text->styleSheet();
    fBackColor = resolveColor(fCell->fBackColor, 0xFFFFFF, sheet);
    fTextColor = resolveColor(fCell->fTextColor, 0, sheet);
    fBorderColor = resolveColor(fCell->fBorderColor, 0, sheet);
    text->setModel(fCell->fModel);
    return text;
}

APoint ATableSlot::toDevice(const APoint& point, ARunContext& context) const
{
    if (!context.fScaled && !context.fPrinting)
        return point;
    if (!context.fContext)
        assertFailed("jqtab", 1622);
    if (context.fScaled)
        return context.fContext->scalePoint(point);
    int device = 1;
    int logical = 1;
    APoint out = point;
    if (context.fContext->getScaling(device, logical) && logical != 0)
        out.h = mulDivRound(point.h, device, logical);
    if (context.fContext->getVerticalScaling(device, logical) && logical != 0)
        out.v = mulDivRound(point.v, device, logical);
    return out;
}

APoint ATableSlot::padding(ARunContext& context) const
{
    const ARange given = fRun->fTable->cellPadding();
    return toDevice(
        APoint(std::clamp(given.start, 0, kMaxTableLength), std::clamp(given.end, 0, kMaxTableLength)),
        context);
}

ARect ATableSlot::textRect(ARunContext& context) const
{
    const APoint pad = padding(context);
    return ARect(fX + pad.h, fY + pad.v, fX + fWidth - pad.h, fY + fHeight - pad.v);
}

void ATableSlot::measure(ARunContext& context)
{
    if (fText)
        assertFailed("jqtab", 1431);
    int32_t width = fWidth != 0 ? fWidth : kUnlimitedCell;
    const int32_t spec = fCell->fHeightSpec;
    // MulDiv's rounding: the nearest unit, halves up (both numbers are positive here).
    int32_t height = spec > 0   ? clampLength((static_cast<int64_t>(width) * spec + 50) / 100)
                     : spec < 0 ? clampLength(-static_cast<int64_t>(spec))
                                : kUnlimitedCell;
    ARect frame(0, 0, width, height);
    ATableCell* text = createText(context, frame);
    ARefCounted::addRef(text);
    fText = text;

    bool picture = false;
    if (fCell->fPicture.length() > 0) {
        if (fPicture)
            assertFailed("jqtab", 1455);
        APictureObject* found = nullptr;
        if (!fCell->fPictureByName) {
            found = text->styleSheet()->getBitmap(fCell->pictureNumber());
            ARefCounted::addRef(found);
        } else if (text->fPictureResolver) {
            APictureSpec spec;
            const AString name = fCell->picture();
            text->fPictureResolver->resolve(reinterpret_cast<intptr_t>(name.text()), spec);
            found = checkAlloc(new APictureObject(spec), "jqtab", 1464);
            ARefCounted::addRef(found);
        }
        // A picture that cannot be found or read leaves the cell a text cell: a damaged
        // article still shows.
        const APoint size = found ? pictureCellSize(found) : APoint(0, 0);
        if (size.h > 0 && size.v > 0) {
            fPicture = found;
            picture = true;
            if (fCell->fStretch && size.h > width) {
                height = static_cast<int32_t>(static_cast<int64_t>(width) *
                                              ((static_cast<int64_t>(size.v) * 128) / size.h) / 128);
            } else {
                width = size.h;
                height = size.v;
            }
            frame = ARect(0, 0, width, height);
        } else {
            ARefCounted::release(found);
        }
    }
    // A cell of a given height shrinks the pictures of its text to its frame.
    if (spec > 0)
        text->fFitPictures = 1;
    const APoint pad = padding(context);
    if (width != kUnlimitedCell) {
        frame.left += pad.h;
        frame.top += pad.v;
        frame.right -= pad.h;
        frame.bottom -= pad.v;
    }
    text->setFrame(frame, false);
    text->fState |= 0x40;
    text->prepare();

    if (picture || spec > 0) {
        fWidth = frame.right - frame.left;
        fHeight = frame.bottom - frame.top;
    } else {
        // A cell without text, or one that could not be measured, takes no width of its
        // own: never the whole unlimited frame.
        int32_t natural = fCell->fModel ? text->getContentWidth() : 0;
        if (natural >= kUnlimitedCell || natural < 0)
            natural = 0;
        int32_t laid = fCell->fModel ? text->getContentHeight() : 0;
        if (laid >= kUnlimitedCell || laid < 0)
            laid = 0;
        fWidth = width == kUnlimitedCell ? natural : width;
        fHeight = height == kUnlimitedCell ? laid : height;
        if (width == kUnlimitedCell)
            fWidth += 2 * pad.h;
        fHeight += 2 * pad.v;
    }
}

void ATableSlot::place(ARunContext& context)
{
    if (!fText)
        return;
    const ARect rect = textRect(context);
    if (fCell->fColSpan > 0 || fCell->fRowSpan > 0) {
        // A spanning cell's final size is not the one it was measured in: laid out again.
        fText->fState &= static_cast<uint16_t>(~0x40);
        fText->setFrame(rect, false);
        fText->relayout(7);
        return;
    }
    // Only moved: its lines were broken in the width it gets (a column is at least as wide
    // as each of its cells), and take their alignment in it.
    fText->fFrame = rect;
    fText->relayout(200);
}

void ATableSlot::repositionText(ARunContext& context)
{
    if (!fText)
        return;
    ARect rect = textRect(context);
    if (fCell->fVAlign == 1 || fCell->fVAlign == 2) {
        const int32_t free = (rect.bottom - rect.top) - (fCell->fModel ? fText->getContentHeight() : 0);
        if (free > 0)
            rect.top += fCell->fVAlign == 2 ? free : free / 2;
    }
    fText->setFrame(rect, false);
}

void ATableSlot::drawBackground(ARunContext& context)
{
    AGraphicContext* gc = context.fContext;
    if (!gc)
        return;
    const ARect rect = bounds();
    if (fPicture) {
        try {
            fPicture->fPicture.body()->drawCell(rect, nullptr, 0, kDrawOpaque);
        } catch (const AError&) {
        }
        return;
    }
    const uint16_t borders = fCell->fBorders;
    const int32_t bw = std::clamp(fCell->fBorderWidth, 0, 64);
    const int32_t f = std::max<int32_t>(fRun->fTable->fFrameKind, 0);
    ARect inner = rect;
    if (borders & 8)
        inner.right -= f + 1;
    if (borders & 4)
        inner.bottom -= f + 1;
    if (fBackColor != 0xFFFFFF && inner.right > inner.left && inner.bottom > inner.top)
        gc->fillRect(inner, fBackColor);
    gc->setForeColor(fBorderColor);
    if (bw <= 0)
        return;
    if (borders & 1)
        gc->fillRect(ARect(rect.left, rect.top, rect.right, rect.top + bw), fBorderColor);
    if (borders & 2)
        gc->fillRect(ARect(rect.left, rect.top, rect.left + bw, rect.bottom), fBorderColor);
    if (borders & 4)
        gc->fillRect(ARect(rect.left, rect.bottom, rect.right, rect.bottom + bw), fBorderColor);
    if (borders & 8)
        gc->fillRect(ARect(rect.right, rect.top, rect.right + bw, rect.bottom), fBorderColor);
}

void ATableSlot::drawText(ARunDrawContext& context)
{
    if (!fText)
        assertFailed("jqtab", 1769);
    // The cell, not its text frame: a capital's accent rises above the first line's ascent
    // into the padding, and the frame would cut it off ("Egypte" for the accented name).
    ARect clip = fText->fFrame;
    clip.unite(bounds());
    clip.intersect(context.fUpdateRect);
    if (clip.right - clip.left == 0 && clip.bottom - clip.top == 0)
        return;
    if (!context.fContext || !fCell->fModel)
        return;
    // Within the area being painted: a clip of several bands (a scroll's uncovered strip
    // and its seams) would otherwise let the text draw over the pixels between them.
    AClipper clipper{context.fContext->clipWithin(clip)};
    context.fContext->setForeColor(fTextColor);
    fText->paint(clip);
}
