#include "document/glines.h"

#include <algorithm>

#include "document/gstyles.h"
#include "framework/fdisplay.h"
#include "framework/fdraw.h"
#include "framework/fgrdisp.h"

namespace {

constexpr int32_t kObjectWidth = 14;
constexpr int32_t kObjectAscent = 11;
constexpr uint32_t kHighlightColor = 0x0000FFFF; // yellow

// The context being drawn or measured with; the bottom of the stack (kind 0) is none.
AGraphicContext* current()
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    return context && context->getKind() != 0 ? context : nullptr;
}

} // namespace

ALineLayout::ALineLayout(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing)
    : ARenderer(component, frame, enclosing)
{
}

ALineLayout::ALineLayout(const ALineLayout& source, const ARect& frame, int32_t device, int32_t logical,
                         ARenderer* enclosing)
    : ARenderer(source, frame, device, logical, enclosing), fMargin(source.fMargin)
{
}

ARenderer* ALineLayout::clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing)
{
    return new ALineLayout(*this, frame, device, logical, enclosing);
}

ARenderer* ATextList::clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing)
{
    return new ATextList(*this, frame, device, logical, enclosing);
}

void ALineLayout::setModel(ADocModel* model)
{
    // The lines hold the old model's segments: they go with it.
    fLines.clear();
    fDirty = true;
    ARenderer::setModel(model);
}

void ALineLayout::relayout(int32_t)
{
    fDirty = true;
    invalidate();
}

const std::vector<std::unique_ptr<ALine>>& ALineLayout::lines()
{
    ensureLaidOut();
    return fLines;
}

void ALineLayout::ensureLaidOut()
{
    if (!fDirty)
        return;
    if (current()) {
        layoutAll();
    } else {
        // Measuring needs a context: the component's window gives one.
        AWindowDisplayLock lock(fComponent, nullptr);
        layoutAll();
    }
}

void ALineLayout::layoutAll()
{
    fDirty = false;
    fLines.clear();
    if (!fModel)
        return;
    AStyleSheet* sheet = fStyleSheet;
    const int32_t left = fFrame.left + fMargin + lineLeft();
    const int32_t right = std::max(fFrame.right - fMargin, left + 1);
    int32_t y = fFrame.top;
    const int32_t length = fModel->sourceLength();
    int32_t key = 0;
    while (key < length) {
        ASegment* found = fModel->segmentAt(key, true);
        if (!found || found->fEnd <= key)
            break;
        auto holder = std::make_shared<ASegmentRef>(found);
        ASegment* segment = holder->get();
        ALine* line = nullptr;
        int32_t x = left;
        int32_t descent = 0;
        auto finish = [&]() {
            if (!line)
                return;
            if (line->fAscent == 0 && line->fHeight == 0) {
                const AFontMetrics m = sheet->getFont(0, 0)->fFont.body()->getMetrics();
                line->fAscent = m.ascent;
                descent = m.descent;
            }
            line->fAscent = std::max(line->fAscent, fMinAscent);
            line->fHeight = line->fAscent + std::max(descent, fMinDescent);
            line->fRight = x;
            y += line->fHeight;
            line = nullptr;
        };
        auto start = [&]() {
            finish();
            fLines.push_back(std::make_unique<ALine>());
            line = fLines.back().get();
            line->fFirstKey = segment->fStart;
            line->fEndKey = segment->fEnd;
            line->fLeft = left;
            line->fTop = y;
            line->fSegment = holder;
            x = left;
            descent = 0;
        };
        auto place = [&](ADataRun* run, AFontObject* font, uint32_t color, int32_t width, int32_t ascent,
                         int32_t below) {
            if (line->fRuns.size() > 0 && x + width > right && run->fKind != ADataRun::kSpace)
                start();
            run->fLeft = x;
            run->fWidth = width;
            x += width;
            line->fAscent = std::max(line->fAscent, ascent);
            descent = std::max(descent, below);
            line->fRuns.push_back(ALine::Placed{std::unique_ptr<ADataRun>(run), font, color});
        };
        start();
        const char* text = segment->fText.text();
        for (AFragment* f = segment->fragment(); f; f = f->fNext) {
            if (dynamic_cast<AParagraphFragment*>(f)) {
                if (f != segment->fFragment)
                    start();
                continue;
            }
            const uint32_t color = f->linkKind() ? sheet->getColor(1) : sheet->getColor(0);
            if (auto* t = dynamic_cast<ATextFragment*>(f)) {
                AFontObject* font = sheet->getFont(t->fStyle, t->fSubStyle);
                _AFont* body = font->fFont.body();
                const AFontMetrics m = body->getMetrics();
                ADataRun* previous = nullptr;
                while (ADataRun* run = f->nextRun(previous, true)) {
                    int32_t width = 0;
                    switch (run->fKind) {
                    case ADataRun::kTab: {
                        ATabStops* stops = sheet->getTabStops(t->fStyle);
                        const int32_t at = x - left;
                        const int32_t stop = stops->stopAt(stops->nextStopIndex(at, -1)).fPosition;
                        width = std::max(stop - at, 1);
                        break;
                    }
                    case ADataRun::kDoubleByte:
                        width = run->fEnd - run->fStart > 1
                                    ? body->measureWidth(text + run->fStart + 1, 1, nullptr)
                                    : 0;
                        break;
                    default:
                        width = body->measureWidth(text + run->fStart, run->fEnd - run->fStart, nullptr);
                        break;
                    }
                    place(run, font, color, width, m.ascent, m.descent);
                    previous = run;
                }
            } else if (f->isObject()) {
                if (ADataRun* run = f->nextRun(nullptr, true))
                    place(run, nullptr, color, kObjectWidth, kObjectAscent, 2);
            } else if (ADataRun* run = f->makeRun()) {
                place(run, nullptr, color, kObjectWidth, kObjectAscent, 2);
            }
        }
        finish();
        key = segment->fEnd;
    }
}

void ALineLayout::drawLines(int32_t shiftY, int32_t fromY, int32_t toY)
{
    AGraphicContext* context = current();
    if (!context)
        return;
    for (const auto& line : fLines) {
        const int32_t top = line->fTop + shiftY;
        if (top + line->fHeight <= fromY || top >= toY)
            continue;
        drawLineBackground(*line);
        const char* text = line->fSegment->get()->fText.text();
        const int32_t baseline = top + line->fAscent;
        for (const ALine::Placed& placed : line->fRuns) {
            ADataRun* run = placed.run.get();
            AFragment* f = run->fFragment;
            const ARect box(run->fLeft, top, run->fLeft + run->fWidth, top + line->fHeight);
            if (f && (f->fFlags & 0x1))
                context->fillRect(box, kHighlightColor);
            switch (run->fKind) {
            case ADataRun::kText:
            case ADataRun::kSpace:
                placed.font->fFont.body()->drawString(APoint(run->fLeft, baseline), text + run->fStart,
                                                      run->fEnd - run->fStart, placed.color);
                break;
            case ADataRun::kDoubleByte:
                if (run->fEnd - run->fStart > 1)
                    placed.font->fFont.body()->drawString(APoint(run->fLeft, baseline),
                                                          text + run->fStart + 1, 1, placed.color);
                break;
            case ADataRun::kObject:
            case ADataRun::kZone: {
                const ARect frame(run->fLeft + 2, baseline - kObjectAscent + 1, run->fLeft + run->fWidth - 2,
                                  baseline);
                context->fillRect(frame, f && f->linkKind() ? placed.color : 0x00808080);
                break;
            }
            default:
                break;
            }
        }
        if ((fState & kHighlightDrawn) && fModel)
            drawLineSelection(*line, top);
    }
}

void ALineLayout::drawLineSelection(const ALine& line, int32_t top)
{
    ASegment* segment = line.fSegment->get();
    if (segment->fModel != fModel)
        return; // a segment dropped by a change: the next layout brings the new one
    ARange selected;
    fModel->segmentSelection(selected, segment);
    const int32_t length = segment->textLength();
    const int32_t from = std::max(selected.start, 0);
    const int32_t to = std::min(selected.end, length);
    if (from >= to)
        return;
    const char* text = segment->fText.text();
    for (const ALine::Placed& placed : line.fRuns) {
        const ADataRun* run = placed.run.get();
        const int32_t a = std::max(from, run->fStart);
        const int32_t b = std::min(to, run->fEnd);
        if (a >= b)
            continue;
        int32_t left = run->fLeft;
        int32_t right = run->fLeft + run->fWidth;
        if (run->fKind == ADataRun::kText && placed.font) {
            _AFont* font = placed.font->fFont.body();
            left += font->measureWidth(text + run->fStart, a - run->fStart, nullptr);
            right = run->fLeft + font->measureWidth(text + run->fStart, b - run->fStart, nullptr);
        }
        current()->invertRect(ARect(left, top, right, top + line.fHeight));
    }
}

void ALineLayout::drawSelection(bool)
{
    // The selection is drawn with the text: showing or hiding it draws the text again.
    invalidate();
}

void ALineLayout::paint(const ARect& rect)
{
    ensureLaidOut();
    drawLines(0, rect.top, rect.bottom);
}

ALineHit ALineLayout::hitTest(const APoint& point)
{
    ensureLaidOut();
    for (const auto& line : fLines) {
        if (point.v < line->fTop || point.v >= line->fTop + line->fHeight)
            continue;
        for (const ALine::Placed& placed : line->fRuns) {
            ADataRun* run = placed.run.get();
            if (point.h < run->fLeft || point.h >= run->fLeft + run->fWidth)
                continue;
            int32_t index = run->fStart;
            if (run->fKind == ADataRun::kText && placed.font) {
                // The character under the point: the first whose right edge passes it,
                // found by halving (widths grow with the count).
                AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
                const char* text = line->fSegment->get()->fText.text() + run->fStart;
                int32_t lo = 1;
                int32_t hi = run->fEnd - run->fStart;
                while (lo < hi) {
                    const int32_t mid = lo + (hi - lo) / 2;
                    if (run->fLeft + placed.font->fFont.body()->measureWidth(text, mid, nullptr) > point.h)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                index = run->fStart + lo - 1;
                delete lock;
            }
            return ALineHit(this, point, run->fFragment, index, run, point);
        }
        break;
    }
    return ALineHit(this, point, nullptr, 0, nullptr, point);
}

int16_t ALineLayout::hitPlace(AFragment* fragment, int16_t code)
{
    if (!fragment || code == 0)
        return 4;
    if (fragment->fLinkKind & 0x7000)
        return 5;
    if (fragment->linkKind() != 0)
        return 1;
    return (fTrackFlags & 0x2) ? 0 : 4;
}

void ALineLayout::trackFeedback(AHitTracker& tracker, bool inside)
{
    if (!inside || !tracker.fHotRegion.isEmpty() || !tracker.fStartHit.fRun)
        return;
    // A release counts as a click over the line piece that was pressed.
    for (const auto& line : fLines)
        for (const ALine::Placed& placed : line->fRuns)
            if (placed.run.get() == tracker.fStartHit.fRun)
                tracker.fHotRegion.setRect(ARect(placed.run->fLeft, line->fTop,
                                                 placed.run->fLeft + placed.run->fWidth,
                                                 line->fTop + line->fHeight));
}

int32_t ALineLayout::contentWidth()
{
    ensureLaidOut();
    int32_t widest = 0;
    for (const auto& line : fLines)
        widest = std::max(widest, line->fRight - line->fLeft);
    return (fFrame.right - fFrame.left) + widest - layoutWidth();
}

int32_t ALineLayout::contentHeight()
{
    ensureLaidOut();
    if (fLines.empty())
        return 0;
    return fLines.back()->fTop + fLines.back()->fHeight - fLines.front()->fTop;
}

void ALineLayout::layoutRange(ARange& out, const ARange& range, int32_t)
{
    fDirty = true;
    ensureLaidOut();
    out = range;
}

std::vector<int32_t> ALineLayout::pageTops(int32_t height)
{
    ensureLaidOut();
    std::vector<int32_t> tops;
    for (const auto& line : fLines) {
        if (tops.empty() || (line->fTop + line->fHeight - tops.back() > height && line->fTop > tops.back()))
            tops.push_back(line->fTop);
    }
    return tops;
}

int32_t ALineLayout::pageCount(int16_t)
{
    return static_cast<int32_t>(pageTops(fFrame.bottom - fFrame.top).size());
}

void ALineLayout::paintPage(const ARect& rect, int32_t page, int16_t paint, int16_t, int16_t)
{
    const std::vector<int32_t> tops = pageTops(rect.bottom - rect.top);
    if (!paint || page < 0 || page >= static_cast<int32_t>(tops.size()))
        return;
    const int32_t from = tops[static_cast<size_t>(page)];
    const int32_t to =
        page + 1 < static_cast<int32_t>(tops.size()) ? tops[static_cast<size_t>(page) + 1] : INT32_MAX;
    const int32_t shift = rect.top - from;
    drawLines(shift, from + shift, to == INT32_MAX ? INT32_MAX : to + shift);
}

bool ALineLayout::hasPage(int32_t page, int16_t)
{
    return page >= 0 && page < pageCount(0);
}
