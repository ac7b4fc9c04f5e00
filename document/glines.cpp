#include "document/glines.h"

#include <algorithm>
#include <map>

#include "base/berror.h"

#include "document/gstyles.h"
#include "framework/fcommand.h"
#include "framework/fdisplay.h"
#include "framework/fdraw.h"
#include "framework/fdraw_picture.h"
#include "framework/fgrdisp.h"
#include "framework/fscroll.h"
#include "platform/win32/win32.h"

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
    fReuse = fFromModel;
    fDirty = true;
    invalidate();
}

void ALineLayout::update(ANotifier* notifier, int32_t code, intptr_t origin)
{
    fFromModel = true;
    ARenderer::update(notifier, code, origin);
    fFromModel = false;
}

const std::vector<std::unique_ptr<ALine>>& ALineLayout::lines()
{
    ensureLaidOut();
    return fLines;
}

void ALineLayout::ensureLaidOut()
{
    // A frame of another size needs other breaks.
    if (!fDirty && fLaidOutSize.h == fFrame.right - fFrame.left && fLaidOutSize.v == frameHeight())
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
    const APoint size(fFrame.right - fFrame.left, frameHeight());
    const bool sameSize = size.h == fLaidOutSize.h && size.v == fLaidOutSize.v;
    fLaidOutSize = size;
    // The scroll anchor: the offset at the frame top and how far into its line the top
    // lies, kept across a new width or a change of the model's text.
    int32_t anchor = -1;
    int32_t into = 0;
    if (!fLines.empty() && fScrollTop > 0) {
        const ALine& top = *fLines[static_cast<size_t>(lineIndexAtYLaidOut(fScrollTop))];
        anchor = lineStartOffset(top);
        into = fScrollTop - (top.fTop - fFrame.top);
    }
    // After a change reported by the model, the lines of a segment it still holds as it
    // was are kept: only what the change dropped is broken again.
    std::map<ASegment*, std::vector<std::unique_ptr<ALine>>> kept;
    if (fReuse && fModel && sameSize)
        for (auto& line : fLines) {
            ASegment* segment = line->fSegment->get();
            if (segment->fModel == fModel)
                kept[segment].push_back(std::move(line));
        }
    fReuse = false;
    fLines.clear();
    fSegmentsBroken = 0;
    if (!fModel)
        return;
    const int32_t length = fModel->sourceLength();
    int32_t key = 0;
    int32_t y = fFrame.top;
    while (key < length) {
        ASegment* found = fModel->segmentAt(key, true);
        if (!found || found->fEnd <= key)
            break;
        auto reused = kept.find(found);
        if (reused != kept.end() && !reused->second.empty()) {
            const int32_t dy = y - reused->second.front()->fTop;
            for (auto& line : reused->second) {
                line->fTop += dy;
                y = line->fTop + line->fHeight;
                fLines.push_back(std::move(line));
            }
            key = found->fEnd;
            continue;
        }
        auto holder = std::make_shared<ASegmentRef>(found);
        y = breakLines(fLines, holder->get(), holder, y);
        key = holder->get()->fEnd;
    }
    if (anchor >= 0 && !fLines.empty()) {
        const ALine& top = *fLines[static_cast<size_t>(lineIndexOfOffsetLaidOut(anchor))];
        fScrollTop = top.fTop - fFrame.top + std::min(into, top.fHeight - 1);
    }
    // Keep the scroll inside the new text.
    fScrollTop = std::clamp(fScrollTop, 0, std::max(textHeight() - frameHeight(), 0));
    pushBar();
}

namespace {

// A picture's size; none when it cannot be read (it shows as the default box).
APoint pictureSize(APictureObject* picture)
{
    if (!picture)
        return APoint(0, 0);
    try {
        return picture->fPicture.body()->getCellSize();
    } catch (const AError&) {
        return APoint(0, 0);
    }
}

bool breakChar(unsigned char c)
{
    return c == '-' || c == 0xAD;
}

// The count of characters of text that fit in width (at least one).
int32_t fitCount(_AFont* font, const char* text, int32_t count, int32_t width)
{
    int32_t lo = 1;
    int32_t hi = count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (font->measureWidth(text, mid, nullptr) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace

int32_t ALineLayout::breakLines(std::vector<std::unique_ptr<ALine>>& out, ASegment* segment,
                                const std::shared_ptr<ASegmentRef>& holder, int32_t top)
{
    ++fSegmentsBroken;
    AStyleSheet* sheet = fStyleSheet;
    const int32_t left = fFrame.left + fMargin + lineLeft();
    const int32_t width = std::max(fFrame.right - fMargin - left, 1);
    const char* text = segment->fText.text();
    const int32_t textLength = segment->textLength();
    ATextStyle style = fTextStyle;
    ALine* line = nullptr;
    int32_t x = 0;          // relative to the line's left
    int32_t descent = 0;    // the deepest run's below the baseline
    int32_t columnEnd = -1; // a truncating column's right edge, after a tab
    bool columnFull = false;
    int32_t tabIndex = -1; // the stop of the line's last tab
    int32_t lastEnd = -1;  // where the segment's last finished line ended
    size_t pendingTab = 0; // a right or centre tab's run index, when a kind is pending
    int32_t pendingStop = 0;
    int16_t pendingKind = 0;
    int32_t y = top;

    auto finish = [&](bool paragraphEnd) {
        if (!line)
            return;
        const bool justify = (style.fFlags & 0xD) == 0x8;
        const int32_t free = paragraphEnd && justify ? 0 : width - x;
        finishLine(*line, y, free, style, descent);
        lastEnd = line->fEndIndex;
        // One block of the exact size per line: growing blocks left behind would
        // fragment the heap.
        line->fRuns.shrink_to_fit();
        y = line->fTop + line->fHeight;
        line = nullptr;
    };
    auto start = [&](int32_t index) {
        finish(false);
        // Lines of a segment follow each other: a line starts where the one before it
        // ended, markup between them included.
        if (lastEnd >= 0)
            index = lastEnd;
        out.push_back(std::make_unique<ALine>());
        line = out.back().get();
        line->fFirstKey = segment->fStart;
        line->fEndKey = segment->fEnd;
        line->fModelStart = segment->fModelStart;
        line->fStartIndex = index;
        line->fEndIndex = index;
        line->fLeft = left;
        line->fSegment = holder;
        line->fRuns.reserve(64);
        x = 0;
        descent = 0;
        columnEnd = -1;
        columnFull = false;
        tabIndex = -1;
        pendingKind = 0;
        pendingTab = 0;
    };
    // The right or centre tab the runs after it adjust (its index on the line).
    auto pullBack = [&]() {
        ADataRun* tab = line->fRuns[pendingTab].run.get();
        ADataRun* last = line->fRuns.back().run.get();
        if (tab == last || tab->fWidth <= 0)
            return;
        int32_t amount = pendingKind == 4
                             ? last->fWidth
                             : ((last->fLeft + last->fWidth + tab->fLeft + tab->fWidth) >> 1) - pendingStop;
        amount = std::min(amount, tab->fWidth);
        if (amount <= 0)
            return;
        tab->fWidth -= amount;
        for (size_t i = pendingTab + 1; i < line->fRuns.size(); ++i)
            line->fRuns[i].run->fLeft -= amount;
        x -= amount;
    };
    auto place = [&](ADataRun* run, AFontObject* font, uint32_t color, int32_t runWidth, int32_t ascent,
                     int32_t below) -> ALine::Placed& {
        run->fLeft = x;
        run->fWidth = runWidth;
        x += runWidth;
        line->fAscent = std::max(line->fAscent, ascent);
        descent = std::max(descent, below);
        line->fEndIndex = std::max(line->fEndIndex, run->fEnd);
        line->fRuns.push_back(ALine::Placed{std::unique_ptr<ADataRun>(run), font, color});
        if (pendingKind)
            pullBack();
        return line->fRuns.back();
    };
    const bool wrapOff = (style.fFlags & 0x200) != 0;

    start(0);
    for (AFragment* f = segment->fragment(); f; f = f->fNext) {
        if (auto* paragraph = dynamic_cast<AParagraphFragment*>(f)) {
            if (f != segment->fFragment || !line->fRuns.empty()) {
                finish(true);
                start(std::min(paragraph->fStart, textLength));
            } else {
                line->fStartIndex = line->fEndIndex = std::min(paragraph->fStart, textLength);
            }
            style = paragraph->fTextStyle;
            style.mergeFrom(fTextStyle);
            continue;
        }
        const uint32_t color = f->linkKind()     ? sheet->getColor(1)
                               : fBaseColor >= 0 ? sheet->getColor(fBaseColor)
                                                 : sheet->getColor(0);
        const bool wrap = !wrapOff && !(style.fFlags & 0x200);
        if (auto* t = dynamic_cast<ATextFragment*>(f)) {
            AFontObject* font =
                sheet->getFont(t->fStyle == 0 && fBaseStyle >= 0 ? fBaseStyle : t->fStyle, t->fSubStyle);
            _AFont* body = font->fFont.body();
            const AFontMetrics m = body->getMetrics();
            ADataRun* previous = nullptr;
            while (ADataRun* run = f->nextRun(previous, true)) {
                previous = run;
                int32_t runWidth = 0;
                if (run->fKind == ADataRun::kTab) {
                    ATabStops* stops = sheet->getTabStops(t->fStyle);
                    // Truncating stops are taken in turn, one column per tab; others
                    // by position.
                    const int32_t index = stops->nextStopIndex(x, tabIndex);
                    tabIndex = index;
                    const int32_t stop = stops->stopAt(index).fPosition;
                    runWidth = std::max(stop - x, 1);
                    columnFull = false;
                    columnEnd = -1;
                    if (stops->truncate() && index + 1 < stops->count())
                        columnEnd = stops->stopAt(index + 1).fPosition;
                    place(run, font, color, runWidth, m.ascent, m.descent);
                    // Right and centre stops pull the text after them back to the stop.
                    const int16_t kind = stops->stopAt(index).fAlignment;
                    pendingKind = !stops->truncate() && (kind == 4 || kind == 1) ? kind : 0;
                    pendingTab = line->fRuns.size() - 1;
                    pendingStop = stop;
                    continue;
                }
                if (columnFull) {
                    // The rest of a cut column is not shown.
                    place(run, font, color, 0, m.ascent, m.descent);
                    continue;
                }
                if (run->fKind == ADataRun::kDoubleByte)
                    runWidth = run->fEnd - run->fStart > 1
                                   ? body->measureWidth(text + run->fStart + 1, 1, nullptr)
                                   : 0;
                else
                    runWidth = body->measureWidth(text + run->fStart, run->fEnd - run->fStart, nullptr);
                if (columnEnd >= 0 && x + runWidth > columnEnd && run->fKind == ADataRun::kText) {
                    // An over-long column: as much as fits before an ellipsis.
                    const int32_t dots = body->measureWidth("\x85", 1, nullptr);
                    const int32_t room = columnEnd - x - dots;
                    const int32_t n =
                        room > 0 ? fitCount(body, text + run->fStart, run->fEnd - run->fStart, room) : 0;
                    const int32_t kept =
                        n > 0 && body->measureWidth(text + run->fStart, n, nullptr) <= room ? n : 0;
                    auto* rest = new ADataRun(ADataRun::kText, f, run->fStart + kept, run->fEnd);
                    run->fEnd = run->fStart + kept;
                    const int32_t shown =
                        (kept ? body->measureWidth(text + run->fStart, kept, nullptr) : 0) + dots;
                    place(run, font, color, shown, m.ascent, m.descent).ellipsis = true;
                    place(rest, font, color, 0, m.ascent, m.descent);
                    previous = rest;
                    columnFull = true;
                    continue;
                }
                // Wrapping: a blank may hang past the edge; a word that does not fit
                // breaks after a hyphen, else goes to the next line, else (alone on
                // its line) is cut at the character under the edge.
                while (wrap && run->fKind != ADataRun::kSpace && x + runWidth > width) {
                    int32_t cut = -1;
                    if (run->fKind == ADataRun::kText) {
                        for (int32_t i = run->fEnd - 2; i >= run->fStart; --i)
                            if (breakChar(static_cast<unsigned char>(text[i])) &&
                                x + body->measureWidth(text + run->fStart, i + 1 - run->fStart, nullptr) <=
                                    width) {
                                cut = i + 1;
                                break;
                            }
                        if (cut < 0 && line->fRuns.empty() && run->fEnd - run->fStart > 1)
                            cut = run->fStart +
                                  fitCount(body, text + run->fStart, run->fEnd - run->fStart, width - x);
                    }
                    if (cut > run->fStart && cut < run->fEnd) {
                        auto* rest = new ADataRun(ADataRun::kText, f, cut, run->fEnd);
                        run->fEnd = cut;
                        place(run, font, color,
                              body->measureWidth(text + run->fStart, cut - run->fStart, nullptr), m.ascent,
                              m.descent);
                        start(cut);
                        run = rest;
                        previous = rest;
                        runWidth = body->measureWidth(text + run->fStart, run->fEnd - run->fStart, nullptr);
                        continue;
                    }
                    if (line->fRuns.empty())
                        break; // alone and unbreakable: it overflows
                    start(run->fStart);
                }
                place(run, font, color, runWidth, m.ascent, m.descent);
            }
        } else if (ADataRun* run = f->isObject() ? f->nextRun(nullptr, true) : f->makeRun()) {
            if (run->tableInterface()) {
                // A table measures itself; its baseline lies inside it.
                ARunContext context = runContext();
                context.fX = x;
                run->measure(context);
                if (wrap && !line->fRuns.empty() && x + run->fWidth > width)
                    start(run->fStart);
                place(run, nullptr, color, run->fWidth, run->fAscent, run->fHeight - run->fAscent);
                continue;
            }
            int32_t w = kObjectWidth;
            int32_t h = kObjectAscent;
            APictureObject* picture = nullptr;
            if (auto* p = dynamic_cast<APictureFragment*>(f); p && !dynamic_cast<ANoteFragment*>(f)) {
                picture = sheet->getBitmap(p->fPicture);
                const APoint size = pictureSize(picture);
                if (size.h > 0 && size.v > 0) {
                    // Fitted to the layout width and the frame height, keeping its shape;
                    // a picture with no size stays as the default box.
                    w = size.h;
                    h = size.v;
                    const int32_t maxHeight = std::max(frameHeight() - 2, 1);
                    if (w > width) {
                        h = std::max(mulDivRound(h, width, w), 1);
                        w = width;
                    }
                    if (h > maxHeight) {
                        w = std::max(mulDivRound(w, maxHeight, h), 1);
                        h = maxHeight;
                    }
                } else {
                    picture = nullptr;
                }
            }
            if (wrap && !line->fRuns.empty() && x + w > width)
                start(run->fStart);
            ALine::Placed& placed = place(run, nullptr, color, w, h, picture ? 0 : 2);
            placed.picture = picture;
            placed.height = h;
        }
    }
    finish(true);
    // The last line ends with the segment.
    if (!out.empty() && out.back()->fSegment == holder)
        out.back()->fEndIndex = textLength;
    return y;
}

void ALineLayout::finishLine(ALine& line, int32_t top, int32_t free, const ATextStyle& style, int32_t descent)
{
    int32_t ascent = std::max(line.fAscent, fMinAscent);
    descent = std::max(descent, fMinDescent);
    if (line.fRuns.empty() && line.fAscent == 0) {
        const AFontMetrics m = fStyleSheet->getFont(0, 0)->fFont.body()->getMetrics();
        ascent = std::max<int32_t>(m.ascent + m.leading, fMinAscent);
        descent = std::max<int32_t>(m.descent, fMinDescent);
    }
    int32_t shift = 0;
    bool justify = false;
    if (free > 0 && !(fState & 0x40)) {
        if (style.fFlags & 0x1)
            shift = free / 2;
        else if (style.fFlags & 0x4)
            shift = free;
        else if (style.fFlags & 0x8)
            justify = true;
    }
    if (justify) {
        // The blanks share the free space; a trailing blank takes none.
        size_t last = line.fRuns.size();
        while (last > 0 && line.fRuns[last - 1].run->fKind == ADataRun::kSpace)
            --last;
        int32_t total = 0;
        for (size_t i = 0; i < last; ++i)
            total += line.fRuns[i].run->fKind == ADataRun::kSpace ? 1 : 0;
        int32_t sum = 0;
        int32_t given = 0;
        for (size_t i = 0; i < line.fRuns.size(); ++i) {
            ADataRun* run = line.fRuns[i].run.get();
            run->fLeft += given;
            if (total > 0 && i < last && run->fKind == ADataRun::kSpace) {
                ++sum;
                const int32_t due = static_cast<int32_t>(static_cast<int64_t>(sum) * free / total);
                run->fWidth += due - given;
                given = due;
            }
        }
    }
    int32_t right = 0;
    for (ALine::Placed& placed : line.fRuns) {
        placed.run->fLeft += shift + line.fLeft;
        right = placed.run->fLeft + placed.run->fWidth;
    }
    line.fTop = top;
    line.fAscent = ascent;
    line.fHeight = ascent + descent;
    line.fRight = line.fRuns.empty() ? line.fLeft : right;
}

void ALineLayout::drawLines(int32_t shiftY, int32_t fromY, int32_t toY)
{
    AGraphicContext* context = current();
    if (!context)
        return;
    // From the line at the top of the band: lines are sorted by y.
    const int32_t first = std::max(lineIndexAtYLaidOut(fromY - shiftY - fFrame.top), 0);
    for (size_t i = static_cast<size_t>(first); i < fLines.size(); ++i) {
        const ALine* line = fLines[i].get();
        const int32_t top = line->fTop + shiftY;
        if (top >= toY)
            break;
        if (top + line->fHeight <= fromY)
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
            if (run->tableInterface()) {
                ARunContext runs = runContext();
                runs.fLine = line;
                runs.fUpdate = ARect(fFrame.left, fromY, fFrame.right, toY);
                run->tableInterface()->moveTo(APoint(run->fLeft - run->fOffsetX, baseline), runs);
                run->drawBackground(runs);
                run->drawText(runs);
                continue;
            }
            switch (run->fKind) {
            case ADataRun::kText:
            case ADataRun::kSpace: {
                if (run->fWidth == 0)
                    break; // the hidden rest of a cut column
                _AFont* font = placed.font->fFont.body();
                font->drawString(APoint(run->fLeft, baseline), text + run->fStart, run->fEnd - run->fStart,
                                 placed.color);
                if (placed.ellipsis)
                    font->drawString(
                        APoint(run->fLeft + run->fWidth - font->measureWidth("\x85", 1, nullptr), baseline),
                        "\x85", 1, placed.color);
                break;
            }
            case ADataRun::kDoubleByte:
                if (run->fEnd - run->fStart > 1)
                    placed.font->fFont.body()->drawString(APoint(run->fLeft, baseline),
                                                          text + run->fStart + 1, 1, placed.color);
                break;
            case ADataRun::kObject:
            case ADataRun::kZone: {
                if (placed.picture) {
                    placed.picture->fPicture.body()->drawCell(
                        ARect(run->fLeft, baseline - placed.height, run->fLeft + run->fWidth, baseline),
                        nullptr, 0, 0);
                    break;
                }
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
        ADataRun* run = placed.run.get();
        const int32_t a = std::max(from, run->fStart);
        const int32_t b = std::min(to, run->fEnd);
        if (a >= b)
            continue;
        if (ATableInterface* table = run->tableInterface()) {
            // In a table only the selected part of each cell's text shows selected.
            ARunContext context = runContext();
            table->drawSelection(context, ARange{a, b});
            continue;
        }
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
    drawLines(-fScrollTop, rect.top, rect.bottom);
    if (current())
        drawOverlay(-fScrollTop);
}

ARunContext ALineLayout::runContext()
{
    ARunContext context;
    context.fText = this;
    context.fContext = current();
    context.fPrinting = context.fContext && context.fContext->isPrintingContext() ? 1 : 0;
    context.fScaled = context.fPrinting;
    context.fUpdate = fFrame;
    return context;
}

void ALineLayout::placeRun(const ALine& line, ADataRun& run, ARunContext& context)
{
    if (ATableInterface* table = run.tableInterface()) {
        context.fLine = &line;
        table->moveTo(APoint(run.fLeft - run.fOffsetX, line.fTop - fScrollTop + line.fAscent), context);
    }
}

ALineHit ALineLayout::hitTest(const APoint& at)
{
    ensureLaidOut();
    const APoint point(at.h, at.v + fScrollTop);
    for (const auto& line : fLines) {
        if (point.v < line->fTop || point.v >= line->fTop + line->fHeight)
            continue;
        for (const ALine::Placed& placed : line->fRuns) {
            ADataRun* run = placed.run.get();
            if (point.h < run->fLeft || point.h >= run->fLeft + run->fWidth)
                continue;
            if (ATableInterface* table = run->tableInterface()) {
                // Inside a table: the hit of the cell text under the point.
                ARunContext context = runContext();
                placeRun(*line, *run, context);
                ALineHit hit = table->hitTest(at);
                if (hit.fRenderer)
                    return hit;
            }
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

// ----------------------------------------------------------------------- lookup

int32_t ALineLayout::textHeight() const
{
    return fLines.empty() ? 0 : fLines.back()->fTop + fLines.back()->fHeight - fFrame.top;
}

int32_t ALineLayout::lineIndexAtY(int32_t y)
{
    ensureLaidOut();
    return lineIndexAtYLaidOut(y);
}

int32_t ALineLayout::lineIndexAtYLaidOut(int32_t y) const
{
    if (fLines.empty())
        return -1;
    y += fFrame.top;
    // The last line whose top is at or above y.
    auto it = std::upper_bound(fLines.begin(), fLines.end(), y,
                               [](int32_t v, const std::unique_ptr<ALine>& line) { return v < line->fTop; });
    return it == fLines.begin() ? 0 : static_cast<int32_t>(it - fLines.begin()) - 1;
}

int32_t ALineLayout::offsetAtY(int32_t y)
{
    const int32_t index = lineIndexAtY(y);
    return index < 0 ? 0 : lineStartOffset(*fLines[static_cast<size_t>(index)]);
}

int32_t ALineLayout::lineIndexOfOffset(int32_t offset)
{
    ensureLaidOut();
    return lineIndexOfOffsetLaidOut(offset);
}

int32_t ALineLayout::lineIndexOfOffsetLaidOut(int32_t offset) const
{
    if (fLines.empty())
        return -1;
    // The first line that ends after the offset; the last line for the end of the text.
    auto it = std::upper_bound(
        fLines.begin(), fLines.end(), offset,
        [](int32_t v, const std::unique_ptr<ALine>& line) { return v < lineEndOffset(*line); });
    if (it == fLines.end())
        return static_cast<int32_t>(fLines.size()) - 1;
    return static_cast<int32_t>(it - fLines.begin());
}

namespace {

// The x of a text index on a placed line.
int32_t xOfIndex(const ALine& line, int32_t index)
{
    const char* text = line.fSegment->get()->fText.text();
    int32_t x = line.fRuns.empty() ? line.fLeft : line.fRuns.front().run->fLeft;
    for (const ALine::Placed& placed : line.fRuns) {
        const ADataRun* run = placed.run.get();
        if (index < run->fStart)
            return run->fLeft;
        if (index < run->fEnd) {
            if (run->fKind == ADataRun::kText && placed.font)
                return run->fLeft + placed.font->fFont.body()->measureWidth(text + run->fStart,
                                                                            index - run->fStart, nullptr);
            return run->fLeft;
        }
        x = run->fLeft + run->fWidth;
    }
    return x;
}

// The index nearest an x on a line (a character's right half counts for the next).
int32_t indexOfX(const ALine& line, int32_t x)
{
    const char* text = line.fSegment->get()->fText.text();
    for (const ALine::Placed& placed : line.fRuns) {
        const ADataRun* run = placed.run.get();
        if (x >= run->fLeft + run->fWidth)
            continue;
        if (run->fKind != ADataRun::kText || !placed.font || run->fWidth == 0)
            return x < run->fLeft + run->fWidth / 2 || run->fEnd > line.fEndIndex ? run->fStart : run->fEnd;
        _AFont* font = placed.font->fFont.body();
        int32_t before = run->fLeft;
        for (int32_t i = run->fStart; i < run->fEnd; ++i) {
            const int32_t after =
                run->fLeft + font->measureWidth(text + run->fStart, i + 1 - run->fStart, nullptr);
            if (x < (before + after) / 2)
                return i;
            before = after;
        }
        return run->fEnd;
    }
    // Past the last run: the line's end, before a trailing blank that wraps.
    int32_t end = line.fEndIndex;
    if (!line.fRuns.empty() && line.fRuns.back().run->fKind == ADataRun::kSpace)
        end = std::min(end, line.fRuns.back().run->fStart);
    return end;
}

} // namespace

std::vector<ARect> ALineLayout::rangeRects(const ARange& offsets)
{
    std::vector<ARect> rects;
    if (offsets.start >= offsets.end)
        return rects;
    ensureLaidOut();
    AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
    const int32_t first = lineIndexOfOffset(offsets.start);
    for (size_t i = first < 0 ? fLines.size() : static_cast<size_t>(first); i < fLines.size(); ++i) {
        const ALine& line = *fLines[i];
        const int32_t start = lineStartOffset(line);
        if (start >= offsets.end)
            break;
        const int32_t a = std::max(offsets.start, start) - line.fModelStart;
        const int32_t b = std::min(offsets.end, lineEndOffset(line)) - line.fModelStart;
        const int32_t left = xOfIndex(line, a);
        const int32_t right = b >= line.fEndIndex ? std::max(line.fRight, left) : xOfIndex(line, b);
        rects.emplace_back(left, line.fTop - fScrollTop, right, line.fTop + line.fHeight - fScrollTop);
    }
    delete lock;
    return rects;
}

int32_t ALineLayout::offsetAtPoint(const APoint& point)
{
    ensureLaidOut();
    const int32_t index = lineIndexAtY(point.v + fScrollTop - fFrame.top);
    if (index < 0)
        return 0;
    AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
    const ALine& line = *fLines[static_cast<size_t>(index)];
    int32_t result = line.fModelStart + indexOfX(line, point.h);
    // Over a table: the offset of the cell text under the point.
    for (const ALine::Placed& placed : line.fRuns) {
        ADataRun* run = placed.run.get();
        ATableInterface* table = run->tableInterface();
        if (!table || point.h < run->fLeft || point.h >= run->fLeft + run->fWidth)
            continue;
        ARunContext context = runContext();
        placeRun(line, *run, context);
        const int32_t inside = table->indexAt(point);
        if (inside >= 0)
            result = line.fModelStart + inside;
    }
    delete lock;
    return result;
}

APoint ALineLayout::pointOfOffset(int32_t offset)
{
    const int32_t index = lineIndexOfOffset(offset);
    if (index < 0)
        return APoint(fFrame.left + fMargin, fFrame.top);
    AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
    const ALine& line = *fLines[static_cast<size_t>(index)];
    const int32_t x = xOfIndex(line, std::clamp(offset - line.fModelStart, line.fStartIndex, line.fEndIndex));
    delete lock;
    return APoint(x, line.fTop - fScrollTop);
}

int32_t ALineLayout::moveOffset(int32_t offset, int32_t lines)
{
    const int32_t index = lineIndexOfOffset(offset);
    if (index < 0)
        return offset;
    const int32_t target = std::clamp(index + lines, 0, static_cast<int32_t>(fLines.size()) - 1);
    if (target == index)
        return lines < 0 ? lineStartOffset(*fLines[static_cast<size_t>(index)])
                         : lineEndOffset(*fLines[static_cast<size_t>(index)]);
    const APoint at = pointOfOffset(offset);
    const ALine& line = *fLines[static_cast<size_t>(target)];
    return offsetAtPoint(APoint(at.h, line.fTop - fScrollTop));
}

// ----------------------------------------------------------------------- scrolling

int32_t ALineLayout::topOffset()
{
    return offsetAtY(fScrollTop);
}

ARange ALineLayout::visibleRange()
{
    ensureLaidOut();
    if (fLines.empty())
        return ARange{0, 0};
    const int32_t first = lineIndexAtY(fScrollTop);
    int32_t last = lineIndexAtY(fScrollTop + frameHeight() - 1);
    // Only whole lines count at the bottom.
    const ALine& bottom = *fLines[static_cast<size_t>(last)];
    if (last > first && bottom.fTop + bottom.fHeight - fFrame.top > fScrollTop + frameHeight())
        --last;
    return ARange{lineStartOffset(*fLines[static_cast<size_t>(first)]),
                  lineEndOffset(*fLines[static_cast<size_t>(last)])};
}

ALineLayout::Bar ALineLayout::scrollBar()
{
    ensureLaidOut();
    Bar bar;
    if (fLines.empty())
        return bar;
    const ARange shown = visibleRange();
    bar.max = lineEndOffset(*fLines.back());
    bar.page = shown.end - shown.start;
    bar.pos = shown.start;
    return bar;
}

void ALineLayout::pushBar()
{
    if (!fScroller || !AScroller::sSetBar)
        return;
    const Bar bar = scrollBar();
    AScroller::Bar state;
    state.max = bar.max;
    state.page = bar.page;
    state.pos = bar.pos;
    AScroller::sSetBar(fScroller, 1, state);
}

int32_t ALineLayout::scroll(int16_t code, int32_t value)
{
    ensureLaidOut();
    if (fLines.empty())
        return 0;
    const int32_t limit = std::max(textHeight() - frameHeight(), 0);
    const int32_t top = lineIndexAtY(fScrollTop);
    const ALine& topLine = *fLines[static_cast<size_t>(top)];
    const int32_t topY = topLine.fTop - fFrame.top;
    int32_t target = fScrollTop;
    switch (code) {
    case 0: // a line up: the line above the top one, or the top line's own start
        target = topY < fScrollTop ? topY
                                   : (top > 0 ? fLines[static_cast<size_t>(top) - 1]->fTop - fFrame.top : 0);
        break;
    case 1:
        target = topY + topLine.fHeight;
        break;
    case 2: // a page less one line, so that a line stays in view
    case 3: {
        const int32_t step = std::max(frameHeight() - topLine.fHeight, topLine.fHeight);
        target = fScrollTop + (code == 2 ? -step : step);
        // Pages start at a line top.
        const int32_t at = lineIndexAtY(std::max(target, 0));
        if (code == 3 && target < limit)
            target = fLines[static_cast<size_t>(at)]->fTop - fFrame.top;
        break;
    }
    case 4: { // to a text offset, as the bar counts
        const int32_t index = lineIndexOfOffset(value);
        target = fLines[static_cast<size_t>(index)]->fTop - fFrame.top;
        break;
    }
    case 6:
        target = 0;
        break;
    case 7:
        target = limit;
        break;
    case 2000:
        target = fScrollTop + value;
        break;
    default:
        return 0;
    }
    target = std::clamp(target, 0, limit);
    const int32_t moved = target - fScrollTop;
    if (moved != 0) {
        fScrollTop = target;
        invalidate();
        pushBar();
    }
    return moved;
}

void ALineLayout::revealRange(const ARange& offsets, int16_t flags)
{
    const std::vector<ARect> rects =
        rangeRects(ARange{offsets.start, std::max(offsets.end, offsets.start + 1)});
    if (rects.empty())
        return;
    // In laid-out coordinates.
    const int32_t top = rects.front().top + fScrollTop - fFrame.top;
    const int32_t bottom = rects.back().bottom + fScrollTop - fFrame.top;
    const int32_t height = frameHeight();
    const bool shown = top >= fScrollTop && bottom <= fScrollTop + height;
    if ((flags & 0x80) && !(flags & 0x8000) && shown)
        return;
    int32_t target = fScrollTop;
    if (flags & 0x10)
        target = (top + bottom) / 2 - height / 2;
    else if (flags & 0x20)
        target = top;
    else if (flags & 0x40)
        target = bottom - height;
    else if (top < fScrollTop)
        target = top; // as little as possible
    else if (bottom > fScrollTop + height)
        target = std::min(bottom - height, top);
    scroll(2000, target - fScrollTop);
}

// ----------------------------------------------------------------------- relayout

bool ALineLayout::relayoutSegment(int32_t key)
{
    if (fDirty || !fModel)
        return false;
    ASegment* found = fModel->segmentAt(key, true);
    if (!found)
        return false;
    auto holder = std::make_shared<ASegmentRef>(found);
    ASegment* segment = holder->get();
    // The old lines of the segment (by its start key), replaced in place.
    size_t first = 0;
    while (first < fLines.size() && fLines[first]->fFirstKey < segment->fStart)
        ++first;
    size_t last = first;
    while (last < fLines.size() && fLines[last]->fFirstKey == segment->fStart)
        ++last;
    if (first == last && first < fLines.size())
        return false;
    const int32_t top = first < fLines.size()
                            ? fLines[first]->fTop
                            : (fLines.empty() ? fFrame.top : fLines.back()->fTop + fLines.back()->fHeight);
    const int32_t oldBottom = first < last ? fLines[last - 1]->fTop + fLines[last - 1]->fHeight : top;
    std::vector<std::unique_ptr<ALine>> made;
    AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
    const int32_t bottom = breakLines(made, segment, holder, top);
    delete lock;
    fLines.erase(fLines.begin() + static_cast<ptrdiff_t>(first),
                 fLines.begin() + static_cast<ptrdiff_t>(last));
    fLines.insert(fLines.begin() + static_cast<ptrdiff_t>(first), std::make_move_iterator(made.begin()),
                  std::make_move_iterator(made.end()));
    const int32_t dy = bottom - oldBottom;
    for (size_t i = first + made.size(); i < fLines.size(); ++i)
        fLines[i]->fTop += dy;
    invalidate();
    return true;
}

// ----------------------------------------------------------------------- text object

void ATextList::clickAt(const APoint& point, bool extend)
{
    const int32_t offset = offsetAtPoint(point);
    if (!extend)
        fAnchor = offset;
    fCaret = offset;
    fCaretSince = GetTickCount();
    if (fModel)
        fModel->setSelectionRange(ARange{std::min(fAnchor, offset), std::max(fAnchor, offset)},
                                  reinterpret_cast<intptr_t>(this));
    invalidate();
}

int16_t ATextList::hitPlace(AFragment* fragment, int16_t kind)
{
    if (!fragment || kind == 0)
        return 4;
    if (fragment->fLinkKind & 0x7000)
        return 5;
    if (fragment->linkKind() != 0 &&
        ((fTrackFlags & 0x10) || !(fTrackFlags & 0x1) || (kind & 0x8) || !(fragment->fLinkKind & 0x8000)))
        return 1;
    if ((fTrackFlags & 0x1) && (kind & 0x1))
        return 2;
    return (fTrackFlags & 0x2) ? 0 : 4;
}

ACommand* ATextList::selectAll()
{
    if (fModel) {
        fAnchor = 0;
        fCaret = fModel->modelLength();
        fModel->setSelectionRange(ARange{0, fCaret}, 0);
        invalidate();
    }
    return gNoChangeCommand;
}

std::vector<ARect> ATextList::selectionRects()
{
    if (!fModel)
        return {};
    return rangeRects(fModel->getSelectionRange());
}

bool ATextList::caretShown()
{
    if (fModel) {
        const ARange selected = fModel->getSelectionRange();
        if (selected.start != selected.end)
            return false;
    }
    return ((GetTickCount() - fCaretSince) / kBlinkTime) % 2 == 0;
}

ARect ATextList::caretRect()
{
    const APoint at = pointOfOffset(fCaret);
    const int32_t index = lineIndexOfOffset(fCaret);
    // Inside a table: where the caret stands in its cell.
    if (index >= 0) {
        const ALine& line = *lines()[static_cast<size_t>(index)];
        const int32_t caret = fCaret - line.fModelStart;
        for (const ALine::Placed& placed : line.fRuns) {
            ADataRun* run = placed.run.get();
            ATableInterface* table = run->tableInterface();
            if (!table || caret <= run->fStart || caret >= run->fEnd)
                continue;
            ARunContext context = runContext();
            placeRun(line, *run, context);
            const ARect rect = table->positionRect(0, ADocPosition(fCaret));
            if (rect.bottom > rect.top)
                return rect;
        }
    }
    const int32_t height = index < 0 ? 12 : lines()[static_cast<size_t>(index)]->fHeight;
    return ARect(at.h, at.v, at.h + 1, at.v + height);
}

void ATextList::drawOverlay(int32_t)
{
    if (caretShown())
        current()->invertRect(caretRect());
}
