#include "document/glines.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/berror.h"

#include "document/gfrag.h"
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
    fLines.removeAll();
    fKept.clear();
    fLastPage.clear();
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

namespace {

// Measuring needs a context: the component's window gives one when none is current.
class MeasureLock
{
public:
    explicit MeasureLock(ADisplayComponent* component)
        : fLock(current() ? nullptr : new AWindowDisplayLock(component, nullptr))
    {
    }
    ~MeasureLock() { delete fLock; }
    MeasureLock(const MeasureLock&) = delete;
    MeasureLock& operator=(const MeasureLock&) = delete;

private:
    AWindowDisplayLock* fLock;
};

} // namespace

const ALineArray& ALineLayout::lines()
{
    ensureLaidOut();
    layoutWhole();
    return fLines;
}

const ALineArray& ALineLayout::laidOutLines()
{
    ensureLaidOut();
    return fLines;
}

bool ALineLayout::isFullyLaidOut()
{
    ensureLaidOut();
    return fLines.empty() || (fLines.front()->segment()->fStart <= 0 && !segmentAfter(*fLines.back()));
}

void ALineLayout::ensureLaidOut()
{
    // A frame of another size needs other breaks.
    if (!fDirty && fLaidOutSize.h == fFrame.right - fFrame.left && fLaidOutSize.v == frameHeight())
        return;
    MeasureLock lock(fComponent);
    layoutWindow();
}

void ALineLayout::layoutWhole()
{
    if (fLines.empty())
        return;
    MeasureLock lock(fComponent);
    while (extendDownward() > 0) {
    }
    while (extendUpward() > 0) {
    }
}

int32_t ALineLayout::bandTop() const
{
    return fLines.empty() ? 0 : fLines.front()->fTop - fFrame.top;
}

int32_t ALineLayout::bandBottom() const
{
    if (fLines.empty())
        return 0;
    if (!isTiled())
        return fLines.back()->fTop + fLines.back()->fHeight - fFrame.top;
    int32_t bottom = INT32_MIN;
    for (const auto& line : fLines)
        bottom = std::max(bottom, line->fTop + line->fHeight);
    return bottom - fFrame.top;
}

void ALineLayout::offsetAll(int32_t dy)
{
    if (dy == 0)
        return;
    for (auto& line : fLines)
        line->fTop += dy;
    fScrollTop += dy;
    fShifted += dy;
}

ASegment* ALineLayout::segmentAfter(const ALine& line)
{
    ASegment* segment = line.segment();
    if (!fModel || segment->fModel != fModel)
        return nullptr;
    return nextSegment(segment);
}

int32_t ALineLayout::placeSegment(ALineArray& out, ASegment* segment, int32_t top)
{
    std::map<ASegment*, ALineArray>* from = &fKept;
    auto reused = fKept.find(segment);
    if (reused == fKept.end()) {
        // Lines broken for the last page's anchor count as broken here.
        from = &fLastPage;
        reused = fLastPage.find(segment);
        if (reused != fLastPage.end())
            ++fSegmentsBroken;
    }
    if (reused != from->end()) {
        ALineArray kept = std::move(reused->second);
        from->erase(reused);
        if (!kept.empty()) {
            const int32_t dy = top - kept.front()->fTop;
            int32_t bottom = top;
            for (ALineRef& line : kept) {
                line->fTop += dy;
                bottom = std::max(bottom, line->bottom());
                out.append(line.get());
            }
            return bottom;
        }
    }
    ASegmentRef holder(segment);
    return breakLines(out, segment, top);
}

int32_t ALineLayout::extendDownward()
{
    if (!fModel || fLines.empty())
        return 0;
    ASegment* next = segmentAfter(*fLines.back());
    // Segments follow each other: one that does not lie further on ends the walk.
    if (!next || next->fStart <= fLines.back()->segment()->fStart)
        return 0;
    MeasureLock lock(fComponent);
    const size_t before = fLines.size();
    placeSegment(fLines, next, bandBottom() + fFrame.top);
    return static_cast<int32_t>(fLines.size() - before);
}

int32_t ALineLayout::extendUpward()
{
    if (!fModel || fLines.empty() || fLines.front()->segment()->fStart <= 0)
        return 0;
    ASegment* previous = segmentAt(fLines.front()->segment()->fStart - 1, true);
    if (!previous || previous->fStart >= fLines.front()->segment()->fStart)
        return 0;
    MeasureLock lock(fComponent);
    ALineArray made;
    const int32_t bottom = placeSegment(made, previous, 0);
    if (made.empty())
        return 0;
    // The new lines end where the first old one begins.
    made.offsetAll(fLines.front()->fTop - bottom);
    const int32_t added = made.count();
    for (int32_t i = 0; i < added; ++i)
        fLines.insert(i, made[static_cast<size_t>(i)].get());
    // With the text's first segment laid out, tops count from the text's top again.
    if (fLines.front()->segment()->fStart <= 0)
        offsetAll(fFrame.top - fLines.front()->fTop);
    return added;
}

void ALineLayout::coverFrame()
{
    if (fLines.empty()) {
        fScrollTop = 0;
        return;
    }
    const int32_t height = frameHeight();
    while (fScrollTop + height > bandBottom() && extendDownward() > 0) {
    }
    // Past the text's end: its last line at the frame bottom, or at the top when the
    // last line may scroll up there.
    if ((fSettings & 0x0800) && !segmentAfter(*fLines.back()))
        fScrollTop = std::min(fScrollTop, fLines.back()->fTop - fFrame.top);
    else if (fScrollTop + height > bandBottom())
        fScrollTop = bandBottom() - height;
    while (fScrollTop < bandTop() && extendUpward() > 0) {
    }
    if (fScrollTop < bandTop())
        fScrollTop = bandTop();
    settleAnchor();
}

void ALineLayout::layoutAt(int32_t offset)
{
    fLines.removeAll();
    fScrollTop = 0;
    if (!fModel)
        return;
    ASegment* segment = nullptr;
    if (offset >= 0) {
        segment = segmentAt(fModel->positionToKey(offset), true);
        if (!segment)
            offset = -1;
    }
    if (offset < 0) {
        const int32_t length = fModel->sourceLength();
        segment = length > 0 ? segmentAt(length - 1, true) : nullptr;
        if (!segment)
            segment = segmentAt(0, true);
    }
    if (!segment)
        return;
    placeSegment(fLines, segment, fFrame.top);
    if (fLines.empty())
        return;
    if (fLines.front()->segment()->fStart <= 0)
        offsetAll(fFrame.top - fLines.front()->fTop);
    if (offset < 0)
        fScrollTop = bandBottom() - frameHeight();
    else
        fScrollTop = fLines[static_cast<size_t>(lineIndexOfOffsetLaidOut(offset))]->fTop - fFrame.top;
    coverFrame();
}

void ALineLayout::layoutWindow()
{
    fDirty = false;
    const APoint size(fFrame.right - fFrame.left, frameHeight());
    const bool sameSize = size.h == fLaidOutSize.h && size.v == fLaidOutSize.v;
    fLaidOutSize = size;
    // The scroll anchor: the offset at the frame top and how far into its line the top
    // lies, kept across a new size or a change of the model's text.
    int32_t anchorKey = -1;
    int32_t anchor = 0;
    int32_t into = 0;
    if (!fLines.empty() && !(fState & kViewScrolling)) {
        const ALine& top = *fLines[static_cast<size_t>(lineIndexAtYLaidOut(fScrollTop))];
        anchorKey = top.segment()->fStart;
        anchor = lineStartOffset(top);
        into = std::max(fScrollTop - (top.fTop - fFrame.top), 0);
    }
    // After a change reported by the model, the lines of a segment it still holds as it
    // was are kept: only what the change dropped is broken again.
    std::map<ASegment*, ALineArray> kept;
    if (fReuse && fModel && sameSize && !neverReuseLines()) {
        kept = std::move(fKept);
        for (ALineRef& line : fLines) {
            ASegment* segment = line->segment();
            if (segment->fModel == fModel)
                kept[segment].append(line.get());
        }
        for (auto it = kept.begin(); it != kept.end();)
            it = it->first->fModel == fModel ? std::next(it) : kept.erase(it);
    }
    fKept = std::move(kept);
    fLastPage.clear();
    fReuse = false;
    fLines.removeAll();
    fSegmentsBroken = 0;
    fScrollTop = 0;
    if (!fModel) {
        fKept.clear();
        fLastPage.clear();
        return;
    }
    if (!(fState & kViewScrolling)) {
        // The last page bounds scrolling; the bar's page is its length. Its lines are
        // kept for the layout below.
        fMaxAnchor = maxAnchor();
        fLastPageLength = std::max(fModel->modelLength() - fMaxAnchor.start, 0);
    }
    ASegment* segment = segmentAt(anchorKey > 0 ? anchorKey : 0, true);
    if (!segment && anchorKey > 0) {
        // The text got shorter than the anchor: its end.
        layoutAt(-1);
    } else if (segment) {
        placeSegment(fLines, segment, fFrame.top);
        if (!fLines.empty()) {
            if (fLines.front()->segment()->fStart <= 0)
                offsetAll(fFrame.top - fLines.front()->fTop);
            if (anchorKey >= 0) {
                const ALine& top = *fLines[static_cast<size_t>(lineIndexOfOffsetLaidOut(anchor))];
                fScrollTop = top.fTop - fFrame.top + std::min(into, std::max(top.fHeight - 1, 0));
            } else {
                fScrollTop = bandTop();
            }
        }
        coverFrame();
    }
    // In a view that scrolls the renderer itself, the whole text is laid out.
    if (fState & kViewScrolling) {
        layoutWhole();
        fScrollTop = 0;
        fMaxAnchor = fAnchor = ARange{0, 0};
    } else if (fModel) {
        settleAnchor();
    } else {
        fMaxAnchor = fAnchor = ARange{0, 0};
    }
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

constexpr unsigned char kSoftHyphen = 0xAD;

// The width of a text whose soft hyphens take no room; one that ends a broken line shows
// as a hyphen.
int32_t textWidth(_AFont* font, const char* text, int32_t count, bool hyphenShown = false)
{
    if (count <= 0)
        return 0;
    if (!std::memchr(text, kSoftHyphen, static_cast<size_t>(count)))
        return font->measureWidth(text, count, nullptr);
    int32_t width = 0;
    int32_t from = 0;
    for (int32_t i = 0; i < count; ++i)
        if (static_cast<unsigned char>(text[i]) == kSoftHyphen) {
            if (i > from)
                width += font->measureWidth(text + from, i - from, nullptr);
            from = i + 1;
        }
    if (count > from)
        width += font->measureWidth(text + from, count - from, nullptr);
    if (hyphenShown && static_cast<unsigned char>(text[count - 1]) == kSoftHyphen)
        width += font->measureWidth("-", 1, nullptr);
    return width;
}

// Draws a text as textWidth measures it.
void drawText(_AFont* font, APoint at, const char* text, int32_t count, uint32_t color, bool hyphenShown)
{
    if (count <= 0)
        return;
    if (!std::memchr(text, kSoftHyphen, static_cast<size_t>(count))) {
        font->drawString(at, text, count, color);
        return;
    }
    int32_t from = 0;
    for (int32_t i = 0; i <= count; ++i) {
        if (i < count && static_cast<unsigned char>(text[i]) != kSoftHyphen)
            continue;
        if (i > from) {
            font->drawString(at, text + from, i - from, color);
            at.h += font->measureWidth(text + from, i - from, nullptr);
        }
        from = i + 1;
    }
    if (hyphenShown && static_cast<unsigned char>(text[count - 1]) == kSoftHyphen)
        font->drawString(at, "-", 1, color);
}

// The count of characters of text that fit in width (at least one).
int32_t fitCount(_AFont* font, const char* text, int32_t count, int32_t width)
{
    int32_t lo = 1;
    int32_t hi = count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (textWidth(font, text, mid) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace

namespace {

// Holds one reference to a style record for a scope.
class AStyleHold
{
public:
    AStyleHold() = default;
    ~AStyleHold() { reset(nullptr); }
    AStyleHold(const AStyleHold&) = delete;
    AStyleHold& operator=(const AStyleHold&) = delete;
    void reset(AFragmentStyle* style)
    {
        ARefCounted::addRef(style);
        ARefCounted::release(fStyle);
        fStyle = style;
    }
    AFragmentStyle* get() const { return fStyle; }

private:
    AFragmentStyle* fStyle = nullptr;
};

} // namespace

int32_t ALineLayout::breakLines(ALineArray& out, ASegment* segment, int32_t top)
{
    ++fSegmentsBroken;
    blockLookup(segment->fModelStart);
    AStyleSheet* sheet = fStyleSheet;
    const int32_t left = fFrame.left + fMargin + lineLeft();
    const int32_t width = std::max(lineWidth(), 1);
    const char* text = segment->fText.text();
    const int32_t textLength = segment->textLength();
    ATextStyle style = fTextStyle;
    ALine* line = nullptr;
    int32_t x = 0;          // relative to the line's left
    int32_t descent = 0;    // the deepest run's below the baseline
    int32_t columnEnd = -1; // a truncating column's right edge, after a tab
    int16_t columnKind = 0; // and how its text aligns to it
    size_t columnFirst = 0; // the column's first run on the line
    bool columnFull = false;
    int32_t tabIndex = -1; // the stop of the line's last tab
    int32_t lastEnd = -1;  // where the segment's last finished line ended
    size_t pendingTab = 0; // a right or centre tab's run index, when a kind is pending
    int32_t pendingStop = 0;
    int16_t pendingKind = 0;
    int32_t y = top;
    // The style record of the paragraph the lines are in, shared by its lines.
    AFragment* styleFragment = segment->fragment();
    AStyleHold lineStyle;
    // Positions of the segment's indexes: its ends are its own.
    auto positionOf = [&](int32_t index) {
        if (index <= 0)
            return segment->fStart;
        if (index >= textLength)
            return segment->fEnd;
        return segment->fModel ? std::clamp(segment->sourceOffset(index), segment->fStart, segment->fEnd)
                               : segment->fStart + index;
    };

    // A column of a truncating tab set whose text fits before its stop: a right stop ends
    // the text there, a centre stop centres it on the stop.
    auto alignColumn = [&](int32_t stop, int16_t kind) {
        if (columnFull || x > stop || (kind != 4 && kind != 1))
            return;
        const int32_t shift = kind == 4 ? stop - x : (stop - x) / 2;
        for (size_t i = columnFirst; i < line->fRuns.size(); ++i)
            line->fRuns[i].run->fLeft += shift;
        x += shift;
    };
    auto finish = [&](bool paragraphEnd) {
        if (!line)
            return;
        if (columnEnd >= 0)
            alignColumn(columnEnd, columnKind);
        const bool justify = (style.fFlags & 0xD) == 0x8;
        const int32_t free = paragraphEnd && justify ? 0 : width - x;
        finishLine(*line, y, free, style, descent);
        line->setEnd(positionOf(line->fEndIndex), line->fEndIndex);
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
        if (!lineStyle.get())
            lineStyle.reset(new AFragmentStyle(style, styleFragment));
        line = new ALine(lineStyle.get(), segment, positionOf(index), index);
        out.append(line);
        line->fLeft = left;
        line->fRuns.reserve(64);
        x = 0;
        descent = 0;
        columnEnd = -1;
        columnKind = 0;
        columnFirst = 0;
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
            const bool fresh = f != segment->fFragment || !line->fRuns.empty();
            if (fresh)
                finish(true);
            style = paragraph->fTextStyle;
            style.mergeFrom(fTextStyle);
            styleFragment = paragraph;
            lineStyle.reset(new AFragmentStyle(style, styleFragment));
            if (fresh) {
                start(std::min(paragraph->fStart, textLength));
            } else {
                line->fStartIndex = line->fEndIndex = std::min(paragraph->fStart, textLength);
                line->fStartPos = line->fEndPos = positionOf(line->fStartIndex);
                ARefCounted::addRef(lineStyle.get());
                ARefCounted::release(line->fStyle);
                line->fStyle = lineStyle.get();
            }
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
                    // The column before the tab ends at its stop.
                    if (stops->truncate())
                        alignColumn(stop, stops->stopAt(index).fAlignment);
                    runWidth = stops->truncate() ? std::max(stop - x, 0) : std::max(stop - x, 1);
                    columnFull = false;
                    columnEnd = -1;
                    if (stops->truncate() && index + 1 < stops->count()) {
                        columnEnd = stops->stopAt(index + 1).fPosition;
                        columnKind = stops->stopAt(index + 1).fAlignment;
                    }
                    place(run, font, color, runWidth, m.ascent, m.descent);
                    columnFirst = line->fRuns.size();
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
                // A symbol: the character after the control code, in the font of the
                // sub-style the code names.
                AFontObject* runFont = font;
                AFontMetrics rm = m;
                if (run->fKind == ADataRun::kDoubleByte) {
                    const int32_t number = t->fStyle == 0 && fBaseStyle >= 0 ? fBaseStyle : t->fStyle;
                    if (AFontObject* symbol = sheet->getFont(number, static_cast<int16_t>(run->fLead)))
                        runFont = symbol;
                    _AFont* face = runFont->fFont.body();
                    rm = face->getMetrics();
                    runWidth = run->fEnd - run->fStart > 1
                                   ? face->measureWidth(text + run->fStart + 1, 1, nullptr)
                                   : 0;
                } else
                    runWidth = textWidth(body, text + run->fStart, run->fEnd - run->fStart);
                if (columnEnd >= 0 && x + runWidth > columnEnd && run->fKind == ADataRun::kText) {
                    // An over-long column: as much as fits before an ellipsis.
                    const int32_t dots = body->measureWidth("\x85", 1, nullptr);
                    const int32_t room = columnEnd - x - dots;
                    const int32_t n =
                        room > 0 ? fitCount(body, text + run->fStart, run->fEnd - run->fStart, room) : 0;
                    const int32_t kept = n > 0 && textWidth(body, text + run->fStart, n) <= room ? n : 0;
                    auto* rest = new ADataRun(ADataRun::kText, f, run->fStart + kept, run->fEnd);
                    run->fEnd = run->fStart + kept;
                    const int32_t shown = textWidth(body, text + run->fStart, kept) + dots;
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
                                x + textWidth(body, text + run->fStart, i + 1 - run->fStart, true) <= width) {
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
                        // A soft hyphen the line breaks at shows.
                        place(run, font, color, textWidth(body, text + run->fStart, cut - run->fStart, true),
                              m.ascent, m.descent)
                            .hyphen = static_cast<unsigned char>(text[cut - 1]) == kSoftHyphen;
                        start(cut);
                        run = rest;
                        previous = rest;
                        runWidth = textWidth(body, text + run->fStart, run->fEnd - run->fStart);
                        continue;
                    }
                    if (line->fRuns.empty())
                        break; // alone and unbreakable: it overflows
                    start(run->fStart);
                }
                place(run, runFont, color, runWidth, rm.ascent, rm.descent);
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
    if (!out.empty() && out.back()->segment() == segment)
        out.back()->setEnd(segment->fEnd, textLength);
    return y;
}

int32_t ALineLayout::lineWidth()
{
    return fFrame.right - fMargin - (fFrame.left + fMargin + lineLeft());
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
    fDrawShift = shiftY;
    // From the line at the top of the band: lines are sorted by y.
    const int32_t first = std::max(lineIndexAtYLaidOut(fromY - shiftY - fFrame.top), 0);
    for (size_t i = static_cast<size_t>(first); i < fLines.size(); ++i) {
        const ALine* line = fLines[i].get();
        const int32_t top = line->fTop + shiftY;
        if (top >= toY) {
            if (isTiled())
                continue; // the next tile of the row may still start above
            break;
        }
        if (top + line->fHeight <= fromY)
            continue;
        drawLineBackground(*line);
        const char* text = line->segment()->fText.text();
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
                drawText(font, APoint(run->fLeft, baseline), text + run->fStart, run->fEnd - run->fStart,
                         placed.color, placed.hyphen);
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
    ASegment* segment = line.segment();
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
            left += textWidth(font, text + run->fStart, a - run->fStart);
            right = b >= run->fEnd ? run->fLeft + run->fWidth
                                   : run->fLeft + textWidth(font, text + run->fStart, b - run->fStart);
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
    const bool tiled = isTiled();
    for (const auto& line : fLines) {
        if (point.v < line->fTop || point.v >= line->fTop + line->fHeight)
            continue;
        if (tiled && (point.h < line->fLeft || point.h >= line->fLeft + lineWidth()))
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
                const char* text = line->segment()->fText.text() + run->fStart;
                int32_t lo = 1;
                int32_t hi = run->fEnd - run->fStart;
                while (lo < hi) {
                    const int32_t mid = lo + (hi - lo) / 2;
                    if (run->fLeft + textWidth(placed.font->fFont.body(), text, mid) > point.h)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                index = run->fStart + lo - 1;
                delete lock;
            }
            return ALineHit(this, point, run->fFragment, index, run, point);
        }
        if (!tiled)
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
    int32_t widest = 0;
    for (const auto& line : lines())
        widest = std::max(widest, line->fRight - line->fLeft);
    return (fFrame.right - fFrame.left) + widest - layoutWidth();
}

int32_t ALineLayout::contentHeight()
{
    if (lines().empty())
        return 0;
    return bandBottom() - bandTop();
}

void ALineLayout::layoutRange(ARange& out, const ARange& range, int32_t)
{
    fDirty = true;
    ensureLaidOut();
    out = range;
}

std::vector<int32_t> ALineLayout::pageTops(int32_t height)
{
    std::vector<int32_t> tops;
    for (const auto& line : lines()) {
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
    return bandBottom();
}

int32_t ALineLayout::bandIndexAtY(int32_t y)
{
    ensureLaidOut();
    const int32_t shifted = fShifted;
    while (!fLines.empty() && y >= bandBottom() && extendDownward() > 0) {
    }
    while (!fLines.empty() && y + (fShifted - shifted) < bandTop() && extendUpward() > 0) {
    }
    return lineIndexAtYLaidOut(y + (fShifted - shifted));
}

int32_t ALineLayout::lineIndexAtYLaidOut(int32_t y) const
{
    if (fLines.empty())
        return -1;
    y += fFrame.top;
    if (isTiled()) {
        // Lines of a row stand side by side: the first that spans y, else the last above it.
        int32_t above = 0;
        for (size_t i = 0; i < fLines.size(); ++i) {
            const ALine& line = *fLines[i];
            if (line.fTop <= y && y < line.fTop + line.fHeight)
                return static_cast<int32_t>(i);
            if (line.fTop <= y)
                above = static_cast<int32_t>(i);
        }
        return above;
    }
    // The last line whose top is at or above y.
    auto it = std::upper_bound(fLines.begin(), fLines.end(), y,
                               [](int32_t v, const ALineRef& line) { return v < line->fTop; });
    return it == fLines.begin() ? 0 : static_cast<int32_t>(it - fLines.begin()) - 1;
}

int32_t ALineLayout::startOffsetAtY(int32_t y)
{
    const int32_t index = bandIndexAtY(y);
    return index < 0 ? 0 : lineStartOffset(*fLines[static_cast<size_t>(index)]);
}

int32_t ALineLayout::bandIndexOfOffset(int32_t offset)
{
    ensureLaidOut();
    while (!fLines.empty() && offset >= lineEndOffset(*fLines.back()) && extendDownward() > 0) {
    }
    while (!fLines.empty() && offset < lineStartOffset(*fLines.front()) && extendUpward() > 0) {
    }
    return lineIndexOfOffsetLaidOut(offset);
}

int32_t ALineLayout::lineIndexAtY(int32_t y)
{
    ensureLaidOut();
    // Indexes that callers keep count from the text's first line, as lines() does.
    const int32_t shifted = fShifted;
    while (extendUpward() > 0) {
    }
    return bandIndexAtY(y + (fShifted - shifted));
}

int32_t ALineLayout::lineIndexOfOffset(int32_t offset)
{
    ensureLaidOut();
    while (extendUpward() > 0) {
    }
    return bandIndexOfOffset(offset);
}

int32_t ALineLayout::lineIndexOfOffsetLaidOut(int32_t offset) const
{
    if (fLines.empty())
        return -1;
    // The first line that ends after the offset; the last line for the end of the text.
    auto it = std::upper_bound(fLines.begin(), fLines.end(), offset,
                               [](int32_t v, const ALineRef& line) { return v < lineEndOffset(*line); });
    if (it == fLines.end())
        return static_cast<int32_t>(fLines.size()) - 1;
    return static_cast<int32_t>(it - fLines.begin());
}

namespace {

// The x of a text index on a placed line.
int32_t xOfIndex(const ALine& line, int32_t index)
{
    const char* text = line.segment()->fText.text();
    int32_t x = line.fRuns.empty() ? line.fLeft : line.fRuns.front().run->fLeft;
    for (const ALine::Placed& placed : line.fRuns) {
        const ADataRun* run = placed.run.get();
        if (index < run->fStart)
            return run->fLeft;
        if (index < run->fEnd) {
            if (run->fKind == ADataRun::kText && placed.font)
                return run->fLeft +
                       textWidth(placed.font->fFont.body(), text + run->fStart, index - run->fStart);
            return run->fLeft;
        }
        x = run->fLeft + run->fWidth;
    }
    return x;
}

// The index nearest an x on a line (a character's right half counts for the next).
int32_t indexOfX(const ALine& line, int32_t x)
{
    const char* text = line.segment()->fText.text();
    for (const ALine::Placed& placed : line.fRuns) {
        const ADataRun* run = placed.run.get();
        if (x >= run->fLeft + run->fWidth)
            continue;
        if (run->fKind != ADataRun::kText || !placed.font || run->fWidth == 0)
            return x < run->fLeft + run->fWidth / 2 || run->fEnd > line.fEndIndex ? run->fStart : run->fEnd;
        _AFont* font = placed.font->fFont.body();
        int32_t before = run->fLeft;
        for (int32_t i = run->fStart; i < run->fEnd; ++i) {
            const int32_t after = run->fLeft + textWidth(font, text + run->fStart, i + 1 - run->fStart,
                                                         i + 1 == run->fEnd && placed.hyphen);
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
    const int32_t first = bandIndexOfOffset(offsets.start);
    for (size_t i = first < 0 ? fLines.size() : static_cast<size_t>(first);; ++i) {
        // A range running on past the laid-out lines lays out what it covers.
        if (i >= fLines.size() &&
            (fLines.empty() || lineEndOffset(*fLines.back()) >= offsets.end || extendDownward() == 0))
            break;
        const ALine& line = *fLines[i];
        const int32_t start = lineStartOffset(line);
        if (start >= offsets.end)
            break;
        const int32_t a =
            std::max(line.segment()->indexOfModelOffset(std::max(offsets.start, start)), line.fStartIndex);
        const int32_t b = offsets.end >= lineEndOffset(line)
                              ? line.fEndIndex
                              : line.segment()->indexOfModelOffset(offsets.end);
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
    const int32_t index = bandIndexAtY(point.v + fScrollTop - fFrame.top);
    if (index < 0)
        return 0;
    AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
    const ALine& line = *fLines[static_cast<size_t>(index)];
    int32_t result = line.segment()->modelOffset(indexOfX(line, point.h));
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
            result = line.segment()->modelOffset(inside);
    }
    delete lock;
    return result;
}

APoint ALineLayout::pointOfOffset(int32_t offset)
{
    const int32_t index = bandIndexOfOffset(offset);
    if (index < 0)
        return APoint(fFrame.left + fMargin, fFrame.top);
    AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
    const ALine& line = *fLines[static_cast<size_t>(index)];
    const int32_t x = xOfIndex(
        line, std::clamp(line.segment()->indexOfModelOffset(offset), line.fStartIndex, line.fEndIndex));
    delete lock;
    return APoint(x, line.fTop - fScrollTop);
}

int32_t ALineLayout::moveOffset(int32_t offset, int32_t lines)
{
    int32_t index = bandIndexOfOffset(offset);
    if (index < 0)
        return offset;
    // The line moved to may lie past the laid-out ones.
    while (index + lines >= static_cast<int32_t>(fLines.size()) && extendDownward() > 0) {
    }
    while (index + lines < 0) {
        const int32_t added = extendUpward();
        if (added == 0)
            break;
        index += added;
    }
    const int32_t target = std::clamp(index + lines, 0, static_cast<int32_t>(fLines.size()) - 1);
    if (target == index)
        return lines < 0 ? lineStartOffset(*fLines[static_cast<size_t>(index)])
                         : lineEndOffset(*fLines[static_cast<size_t>(index)]);
    const APoint at = pointOfOffset(offset);
    const ALine& line = *fLines[static_cast<size_t>(target)];
    return offsetAtPoint(APoint(at.h, line.fTop - fScrollTop));
}

ALineHit ALineLayout::hitAtIndex(size_t at, int32_t index)
{
    const ALine& line = *fLines[at];
    if (line.fRuns.empty())
        return ALineHit();
    // The run holding the index; before the first run its start, past the last its end.
    const ALine::Placed* holder = &line.fRuns.front();
    if (index < holder->run->fStart)
        index = holder->run->fStart;
    for (const ALine::Placed& placed : line.fRuns)
        if (placed.run->fStart <= index) {
            holder = &placed;
            if (index < placed.run->fEnd)
                break;
        }
    ADataRun* run = holder->run.get();
    index = std::clamp(index, run->fStart, std::max(run->fStart, run->fEnd - 1));
    const APoint point(xOfIndex(line, index), line.fTop);
    return ALineHit(this, point, run->fFragment, index, run, point);
}

ALineHit ALineLayout::hitInRow(int32_t position, int32_t index)
{
    ensureLaidOut();
    const int32_t at = bandIndexOfOffset(position + std::max(index, 0));
    if (at < 0)
        return ALineHit();
    MeasureLock lock(fComponent);
    const ALine& line = *fLines[static_cast<size_t>(at)];
    return hitAtIndex(static_cast<size_t>(at),
                      index < 0 ? line.segment()->indexOfModelOffset(position) : index);
}

ALineHit ALineLayout::hitNextTo(const ADocPosition& position, int32_t x, int32_t step)
{
    ensureLaidOut();
    int32_t at = bandIndexOfOffset(position.fPosition);
    if (at < 0)
        return ALineHit();
    MeasureLock lock(fComponent);
    const ALine& line = *fLines[static_cast<size_t>(at)];
    const int32_t h = x >= 0
                          ? line.fLeft + x
                          : xOfIndex(line, std::clamp(line.segment()->indexOfModelOffset(position.fPosition),
                                                      line.fStartIndex, line.fEndIndex));
    int32_t target = at + step;
    if (target < 0)
        target += extendUpward();
    if (target >= static_cast<int32_t>(fLines.size()))
        extendDownward();
    if (target < 0 || target >= static_cast<int32_t>(fLines.size()))
        return ALineHit();
    const ALine& next = *fLines[static_cast<size_t>(target)];
    return hitAtIndex(static_cast<size_t>(target), indexOfX(next, h));
}

int32_t ALineLayout::lineOfPosition(int32_t position)
{
    ensureLaidOut();
    return bandIndexOfOffset(position);
}

int32_t ALineLayout::xInLine(int32_t at, int32_t position)
{
    if (at < 0 || at >= fLines.count())
        return 0;
    MeasureLock lock(fComponent);
    const ALine& line = *fLines[static_cast<size_t>(at)];
    const int32_t index =
        std::clamp(line.segment()->indexOfModelOffset(position), line.fStartIndex, line.fEndIndex);
    return xOfIndex(line, index) - line.fLeft;
}

ALineHit ALineLayout::hitOnLine(int32_t at, int32_t x)
{
    if (at < 0 || at >= fLines.count())
        return ALineHit();
    MeasureLock lock(fComponent);
    const ALine& line = *fLines[static_cast<size_t>(at)];
    return hitAtIndex(static_cast<size_t>(at), indexOfX(line, line.fLeft + x));
}

ALineHit ALineLayout::hitAbove(const ADocPosition& position, int32_t x)
{
    return hitNextTo(position, x, -1);
}

ALineHit ALineLayout::hitBelow(const ADocPosition& position, int32_t x)
{
    return hitNextTo(position, x, 1);
}

// ----------------------------------------------------------------------- scrolling

int32_t ALineLayout::topOffset()
{
    return startOffsetAtY(fScrollTop);
}

ARange ALineLayout::visibleRange()
{
    ensureLaidOut();
    if (fLines.empty())
        return ARange{0, 0};
    const int32_t first = bandIndexAtY(fScrollTop);
    int32_t last = bandIndexAtY(fScrollTop + frameHeight() - 1);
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
    bar.max = scrollMax();
    bar.page = pageStep();
    bar.pos = scrollValue();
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

void ALineLayout::revealRange(const ARange& offsets, int16_t flags)
{
    ensureLaidOut();
    // A range far from the laid-out lines: the frame is laid out there first.
    if (!fLines.empty() && (offsets.start >= lineEndOffset(*fLines.back()) + 4096 ||
                            offsets.start + 4096 < lineStartOffset(*fLines.front()))) {
        MeasureLock lock(fComponent);
        layoutAt(offsets.start);
        invalidate();
    }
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
    ASegmentRef holder(found);
    ASegment* segment = holder.get();
    // The old lines of the segment (by its start key), replaced in place; a segment not
    // laid out is left to the next layout that reaches it.
    size_t first = 0;
    while (first < fLines.size() && fLines[first]->segment()->fStart < segment->fStart)
        ++first;
    size_t last = first;
    while (last < fLines.size() && fLines[last]->segment()->fStart == segment->fStart)
        ++last;
    if (first == last)
        return false;
    const int32_t top = fLines[first]->fTop;
    const int32_t oldBottom = fLines[last - 1]->fTop + fLines[last - 1]->fHeight;
    ALineArray made;
    int32_t bottom;
    {
        MeasureLock lock(fComponent);
        bottom = breakLines(made, segment, top);
    }
    fLines.removeRange(static_cast<int32_t>(first), static_cast<int32_t>(last));
    for (int32_t i = 0; i < made.count(); ++i)
        fLines.insert(static_cast<int32_t>(first) + i, made[static_cast<size_t>(i)].get());
    const int32_t dy = bottom - oldBottom;
    for (size_t i = first + made.size(); i < fLines.size(); ++i)
        fLines[i]->fTop += dy;
    invalidate();
    return true;
}

// ----------------------------------------------------------------------- text object

namespace {

// The text objects whose caret blinks, by timer.
std::map<UINT_PTR, ATextList*>& blinking()
{
    static std::map<UINT_PTR, ATextList*> all;
    return all;
}

} // namespace

ATextList::~ATextList()
{
    stopBlinking();
}

void CALLBACK ATextList::blinkTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    auto it = blinking().find(id);
    if (it == blinking().end())
        return;
    ATextList* self = it->second;
    if (!self->fModel || self->fModel->getSelectionRange().start != self->fModel->getSelectionRange().end) {
        // A selection hides the caret until the next click.
        self->stopBlinking();
        return;
    }
    // The clock says whether it shows: the caret's rectangle is drawn again.
    if (self->fComponent)
        self->fComponent->invalidateRect(self->caretRect());
}

void ATextList::startBlinking()
{
    // In phase with the click: each blink time after it the caret turns.
    stopBlinking();
    fBlinkTimer = SetTimer(nullptr, 0, kBlinkTime, &ATextList::blinkTimer);
    if (fBlinkTimer)
        blinking()[fBlinkTimer] = this;
}

void ATextList::stopBlinking()
{
    if (!fBlinkTimer)
        return;
    KillTimer(nullptr, fBlinkTimer);
    blinking().erase(fBlinkTimer);
    fBlinkTimer = 0;
}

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
    if (fAnchor == offset && fModel)
        startBlinking();
    else
        stopBlinking();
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
    const int32_t index = bandIndexOfOffset(fCaret);
    // Inside a table: where the caret stands in its cell.
    if (index >= 0) {
        const ALine& line = *laidOutLines()[static_cast<size_t>(index)];
        const int32_t caret = line.segment()->indexOfModelOffset(fCaret);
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
    const int32_t height = index < 0 ? 12 : laidOutLines()[static_cast<size_t>(index)]->fHeight;
    return ARect(at.h, at.v, at.h + 1, at.v + height);
}

void ATextList::drawOverlay(int32_t)
{
    if (!caretShown())
        return;
    // A caret outside the laid-out lines is outside the frame too.
    const auto& band = laidOutLines();
    if (band.empty() || fCaret < lineStartOffset(*band.front()) || fCaret > lineEndOffset(*band.back()))
        return;
    current()->invertRect(caretRect());
}
