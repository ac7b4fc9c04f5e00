#include "document/lines/grun.h"

#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/gbuild.h"
#include "document/lines/gsegment.h"
#include "document/model/gstyles.h"
#include "document/views/grender.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/win32/win32.h"

namespace {

// The context being drawn or measured with; the bottom of the stack (kind 0) is none.
AGraphicContext* currentContext()
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    return context && context->getKind() != 0 ? context : nullptr;
}

} // namespace

ARunMetrics::ARunMetrics(const AFontMetrics& font, int32_t textWidth, int32_t textHeight, int32_t left)
    : width(textWidth), height(textHeight), ascent(font.ascent + font.leading), x(left)
{
    // The leading above the text must not come out of its descent: the box reaches the
    // font's full descent below the baseline.
    height = std::max(height, ascent + font.descent);
}

void holdSegment(ASegment* segment, ASegmentHold hold)
{
    if (!segment)
        return;
    if (hold == kRetain)
        ASegment::retain(segment);
    else
        ASegment::release(segment);
}

// ----------------------------------------------------------------------- contexts

ARunContext::ARunContext(ARenderer* owner)
    : fOwner(owner), fContext(currentContext()), fPrinting(0), fScaled(0)
{
    if (fContext) {
        fPrinting = (fContext->getKind() & 0x0102) != 0;
        // A preview lays its page out in the printer's units, as the printer does, and
        // scales only what it draws: a length scaled for its own resolution here put the
        // rows and columns of a table off by a pixel each, adding up down the page.
        fScaled = fContext->coordinatesScaled() && !(fContext->getKind() & kContextPreview);
    }
}

ARunDrawContext::ARunDrawContext(ARenderer* owner, const ARect& update)
    : ARunContext(owner), fUpdateRect(update)
{
    if (!owner || !fContext)
        assertFailed(kGdatarunUnit, 378);
    fAscent = owner->fMinAscent;
    fDescent = owner->fMinDescent;
    int device = 1;
    int logical = 1;
    if (fScaled && fContext->getVerticalScaling(device, logical) && device != logical && logical != 0) {
        fAscent = mulDivRound(fAscent, device, logical);
        fDescent = mulDivRound(fDescent, device, logical);
    }
    fSelectionTextColor = owner->fSelectedTextColor;
    fDrawSelection = !fPrinting && !(owner->fSettings & 0x0004);
    fMarkHighlighted = (owner->fSettings & 0x0200) != 0;
    fPressing = (owner->fTrackFlags & 0x8000) != 0;
    if (fPressing && owner->fPressedTextColor != 0xFE000000) {
        fSelectionTextColor = owner->fPressedTextColor;
        fDrawSelection = 0;
    }
    if (fPrinting || !owner->marksSelectedText()) {
        fSelectionTextColor = 0xFF000000;
        return;
    }
    if (fSelectionTextColor == 0xFD000000)
        fSelectionTextColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
    else if (fSelectionTextColor == 0xFE000000)
        fSelectionTextColor = 0xFF000000;
    else if (fSelectionTextColor & 0x80000000u)
        fSelectionTextColor = 0;
}

ARunDrawContext::~ARunDrawContext()
{
    holdSegment(fSegment, kRelease);
}

void ARunDrawContext::setLine(const APoint& origin, ASegment* segment, int32_t ascent, int32_t descent)
{
    fOrigin = origin;
    fAscent = ascent;
    fDescent = descent;
    if (segment == fSegment)
        return;
    holdSegment(fSegment, kRelease);
    fSegment = segment;
    holdSegment(segment, kRetain);
    if (segment) {
        if (!fOwner->fModel)
            assertFailed(kGdatarunUnit, 457);
        ARange selection{0, 0};
        fOwner->fModel->segmentSelection(selection, segment);
        fSelectionStart = selection.start;
        fSelectionEnd = selection.end;
    }
}

ARange ARunDrawContext::selectedSpan(const ADataRun& run, int32_t length) const
{
    const int32_t start = std::max(fSelectionStart - run.fFirstIndex, 0);
    const int32_t end = std::min(length, fSelectionEnd - run.fFirstIndex);
    return ARange{start, end};
}

// ----------------------------------------------------------------------- ADataRun

ADataRun::ADataRun(const ARange& indexes) : fFirstIndex(indexes.start), fEndIndex(indexes.end) {}

ADataRun::ADataRun(ADataRun& source, int16_t offset) : fFirstIndex(0), fEndIndex(0)
{
    if (source.fSubstituteText && (offset < 1 || offset > source.fEndIndex - source.fFirstIndex - 1))
        offset = 1;
    fNext = source.fNext;
    source.fNext = this;
    fFirstIndex = source.fFirstIndex + offset;
    fEndIndex = source.fEndIndex;
    source.fEndIndex = fFirstIndex;
    fMetrics = source.fMetrics;
    fBackColor = source.fBackColor;
    fSubstituteText = source.fSubstituteText;
}

ADataRun::~ADataRun()
{
    // A line of many runs: unlink the chain in a loop, not by recursion.
    ADataRun* run = fNext;
    fNext = nullptr;
    while (run) {
        ADataRun* next = run->fNext;
        run->fNext = nullptr;
        delete run;
        run = next;
    }
}

void ADataRun::drawBackground(ARunDrawContext& context)
{
    if (fBackColor & 0x80000000u)
        return;
    // On paper the text prints black unless the renderer keeps its colours: a hit's marking
    // would print as a black box hiding its word, so a hit prints as plain text.
    if (context.fPrinting && context.fOwner && !(context.fOwner->fSettings & 0x8000) &&
        context.fOwner->fSelectedBackStyle > 0) {
        AFragment* marked = fragment();
        if (marked && (marked->fFlags & 0x0001))
            return;
    }
    ARect box(fMetrics.x, -context.fAscent, fMetrics.x + fMetrics.width, context.fDescent);
    box.offsetBy(context.fOrigin);
    context.fContext->fillRect(box, fBackColor);
}

void ADataRun::place(ALineBuilder& builder)
{
    fMetrics.x = builder.fX;
}

int32_t ADataRun::indexAtX(int32_t offset, int16_t* leading)
{
    if (2 * offset <= fMetrics.width) {
        if (leading)
            *leading = 1;
        return fFirstIndex;
    }
    if (leading) {
        *leading = 0;
        return fEndIndex;
    }
    return fFirstIndex;
}

int32_t ADataRun::xOfIndex(int32_t index)
{
    return index < fEndIndex ? 0 : fMetrics.width;
}
