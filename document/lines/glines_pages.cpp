// Printing a line layout page after page: each page starts at the break the page before
// it left, takes the lines that fit, and keeps together the paragraphs that ask for a new
// page or another orientation.
#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/glines.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/printing/fprinting.h"

namespace {

bool drawing()
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    return context && context->getKind() != 0;
}

constexpr uint16_t kPageCutLastLine = 0x0002;
constexpr uint16_t kNewPage = 0x1000;
constexpr uint16_t kPortrait = 0x2000;
constexpr uint16_t kLandscape = 0x4000;

// The page word of the paragraph a line lies in.
uint16_t pageFlagsOf(const ALine& line)
{
    uint16_t flags = 0;
    for (AFragment* f = line.segment()->fragment(); f; f = f->fNext) {
        auto* paragraph = dynamic_cast<AParagraphFragment*>(f);
        if (!paragraph)
            continue;
        if (paragraph->fStart > line.fStartIndex && f != line.segment()->fragment())
            break;
        flags = paragraph->fTextStyle.fFlags;
    }
    return flags & (kNewPage | kPortrait | kLandscape);
}

// The selection's offsets in order, inside the text.
ARange selectionIn(ADocModel* model)
{
    const ARange r = model->getSelectionRange();
    const int32_t length = model->modelLength();
    const int32_t a = std::clamp(std::min(r.start, r.end), 0, length);
    const int32_t b = std::clamp(std::max(r.start, r.end), 0, length);
    return ARange{a, b};
}

// The orientation a paragraph asks for: 2 landscape, 1 portrait, 0 none.
uint8_t askedOrientation(uint16_t flags)
{
    return (flags & kLandscape) ? 2 : (flags & kPortrait) ? 1 : 0;
}

// Whether a page's break lies past its start: further in the text, or further down the
// same line.
bool movesOn(const ARange& next, const ARange& start)
{
    return next.start > start.start || (next.start == start.start && next.end > start.end);
}

} // namespace

bool ALineLayout::hasMorePages(int16_t selectionOnly)
{
    if (!fModel)
        return false;
    int32_t end = selectionOnly ? selectionIn(fModel).end : fModel->modelLength();
    // What follows the text's last line (a closing line end) gives no page.
    if (!fLines.empty() && !fDirty) {
        ASegmentRef after(segmentAfter(fLines.back()->segment()));
        if (!after.get())
            end = std::min(end, lineEndOffset(*fLines.back()));
    }
    return fPageBreak.start < end;
}

void ALineLayout::setPage(const ARect& rect, int16_t page, int16_t draw, int16_t selectionOnly,
                          int16_t previousPage)
{
    if (page != previousPage) {
        if (page != previousPage + 1)
            assertFailed("glines", 1121);
        ARange start = fPageBreak;
        int32_t endOffset = -1;
        if (rect.left != fFrame.left || rect.top != fFrame.top || rect.right != fFrame.right ||
            rect.bottom != fFrame.bottom) {
            fLines.removeAll();
            fDirty = true;
            setFrame(rect, false);
        }
        if (selectionOnly) {
            if (!fModel)
                assertFailed("glines", 1134);
            const ARange selection = selectionIn(fModel);
            // The first page of the run starts at the selection; a later one that finds
            // the break still at the text's start must not go back to it.
            if (page == 0 && start.start == 0 && start.end == 0)
                start = ARange{selection.start, 0};
            endOffset = selection.end;
        }
        // The layout wrapper's state bits around the page layout.
        fState |= 0x1;
        ARange next;
        fPageBreak = layoutPage(next, start, endOffset);
        fState |= 0x2;
    }
    if (draw && drawing() && fPageEnd > fPageFirst) {
        AClipper clip{ARegion(rect)};
        // Lines are laid out from the frame's top; the page's first line comes to the
        // rectangle's top, a cut last line stays for the next page.
        const int32_t shift = rect.top - fFrame.top - fPageTop;
        const int32_t to =
            fPageEnd < fLines.size() ? fFrame.top + fLines[fPageEnd]->fTop + shift : rect.bottom;
        drawLines(shift, ARect(rect.left, rect.top, rect.right, std::min(to, rect.bottom)));
    }
}

ARange ALineLayout::layoutPage(ARange& next, const ARange& start, int32_t endOffset)
{
    next = start;
    fPageFirst = fPageEnd = 0;
    if (!fModel)
        return next;
    // The page's lines: from its start into the frame, and the paragraph after them, which
    // tells the orientation the next page asks for.
    ensureLaidOut();
    computeLayoutWidth();
    {
        ALayoutMeasureLock lock(fComponent);
        layoutFromAnchor(fLines, start, 1, 0, 0);
        // A frame of no height takes no line: the start's paragraph still goes on the page.
        if (fLines.empty()) {
            ASegmentRef first(segmentAt(fModel->positionToKey(start.start), true));
            int32_t bottom = 0;
            if (first.get())
                layoutSegment(fLines, first.get(), 0, bottom);
        }
        if (!fLines.empty())
            appendFollowing(fLines, fLines.back()->segment(), fLines.bottom(), fLines.bottom() + 1);
    }
    const int32_t height = frameHeight();
    if (fLines.empty() || start.start >= lineEndOffset(*fLines.back())) {
        // Nothing to lay out: the rest of the text gives no page.
        next = ARange{fModel->modelLength(), 0};
        return next;
    }
    const size_t first = static_cast<size_t>(std::max(lineIndexOfOffsetLaidOut(start.start), 0));
    fPageFirst = first;
    fPageTop = fLines[first]->fTop + std::max(start.end, 0);
    // The lines whose top lies on the page.
    size_t end = first;
    while (end < fLines.size() && fLines[end]->fTop - fPageTop < height)
        ++end;
    end = std::max(end, first + 1);
    // The paragraph that holds the end offset is printed whole, nothing after it.
    if (endOffset >= 0 && endOffset <= lineEndOffset(*fLines[end - 1]) - 1) {
        size_t cut = first;
        while (cut < end && lineEndOffset(*fLines[cut]) <= endOffset)
            ++cut;
        while (cut < end && fLines[cut]->segment()->fModelStart < endOffset)
            ++cut;
        end = std::max(cut, first + 1);
    }
    // A paragraph that wants a new page or another orientation starts the next page.
    const APrinterSettings* printer = fComponent ? fComponent->getPrinterRecord() : nullptr;
    const uint8_t current = printer ? static_cast<uint8_t>(printer->getOrientation()) : 1;
    const ASegment* firstSegment = fLines[first]->segment();
    for (size_t i = first + 1; i < end; ++i) {
        if (fLines[i]->segment() == firstSegment)
            continue;
        const uint16_t flags = pageFlagsOf(*fLines[i]);
        const uint8_t wanted = askedOrientation(flags) ? askedOrientation(flags) : current;
        if (wanted != current || (flags & kNewPage)) {
            end = i;
            break;
        }
    }
    fPageEnd = end;
    // The bottom line decides where the next page starts.
    const ALine& bottom = *fLines[end - 1];
    const int32_t top = bottom.fTop - fPageTop;
    if (top + bottom.fHeight <= height) {
        next = ARange{lineEndOffset(bottom), 0};
        fSettings &= ~kPageCutLastLine;
    } else if (bottom.fHeight <= height && end - 1 > first) {
        next = ARange{lineStartOffset(bottom), 0};
        fSettings |= kPageCutLastLine;
        fPageEnd = end - 1;
    } else {
        // Taller than the page (or alone on it): the next page goes on inside it.
        next = ARange{lineStartOffset(bottom), height - top};
        fSettings &= ~kPageCutLastLine;
    }
    // A page that adds nothing, or whose break falls back before its start (a page of no
    // height that starts inside a line), would come back for ever: its first line goes on
    // it alone, and the next page starts further on.
    if (!movesOn(next, start)) {
        const ALine& line = *fLines[first];
        const int32_t lineStart = lineStartOffset(line);
        next = height > 0 && lineStart == start.start ? ARange{lineStart, std::max(start.end, 0) + height}
                                                      : ARange{lineEndOffset(line), 0};
        if (next.end >= line.fHeight)
            next = ARange{lineEndOffset(line), 0};
        if (!movesOn(next, start))
            next = ARange{start.start + 1, 0};
        fPageEnd = first + 1;
        fSettings &= ~kPageCutLastLine;
    }
    frameMoved();
    return next;
}

uint8_t ALineLayout::nextPageOrientation(int16_t page, int16_t previousPage)
{
    if (page != previousPage + 1)
        assertFailed("glines", 1243);
    if (!fModel || fPageBreak.end != 0 || fPageEnd == 0 || fPageEnd > fLines.size())
        return 0;
    // The last line laid out for the page, a cut one included.
    const size_t last = (fSettings & kPageCutLastLine) ? fPageEnd : fPageEnd - 1;
    if (last >= fLines.size() || fPageBreak.start != lineEndOffset(*fLines[last]))
        return 0;
    // The next page must begin a paragraph: one going on inside this one asks for nothing.
    if (last + 1 >= fLines.size() || fLines[last + 1]->segment() == fLines[last]->segment())
        return 0;
    return askedOrientation(pageFlagsOf(*fLines[last + 1]));
}
