// Hit testing on the laid-out lines: a point, a model offset or a position turned into
// the hit on the fragment, run and character there, and the hits the caret keys move to.
// Only laid-out lines are searched; the line moves and the segment steps lay out one
// more segment when they run off the layout's edge.
#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"

void ALineLayout::emptyHit(ALineHit& out, const APoint& point)
{
    out = ALineHit(this, point, nullptr, 0, nullptr, APoint(0, 0));
}

int32_t ALineLayout::lineXOrigin(const ALine& line) const
{
    return line.fLeft - (fFrame.left + fMargin);
}

void ALineLayout::hitInLine(ALineHit& out, const APoint& point, int32_t x, int32_t index)
{
    if (index < 0 || index >= fLines.count()) {
        emptyHit(out, point);
        return;
    }
    ALayoutMeasureLock lock(fComponent);
    const ALineRef line = fLines.at(index);
    // A line the page bottom cuts shows again at the top of the next page: not here.
    if ((fSettings & kCutLastLine) && line->bottom() > frameHeight() && line->fTop > 0) {
        emptyHit(out, point);
        return;
    }
    // Runs count from the line's own origin, x from the text column.
    const int32_t lx = std::min(x - lineXOrigin(*line), line->fRight);
    ADataRun* run = line->runAtX(lx);
    int32_t character = line->indexAtX(run, lx);
    // In the right half of a run's last character the place after it is meant: on the
    // line's last run its end, where the caret ends the line; before another run that
    // run's start, unless the first is a link that ends there. Only the right half: the
    // caret keys reach that character through its left edge and must not pass it.
    int16_t leading = 0;
    const bool rightHalf = run && character == run->fEndIndex - 1 && lx >= run->x() &&
                           run->indexAtX(lx - run->x(), &leading) >= run->fEndIndex;
    if (run && !run->fNext && lx > run->x() && (rightHalf || lx >= line->fRight))
        character = std::max(character, run->fEndIndex);
    if (rightHalf && run->fNext && character != run->fFirstIndex) {
        AFragment* fragment = run->fragment();
        if (hitPlace(fragment, hitCode(fragment, run, character)) != 1) {
            run = run->fNext;
            character = run->fFirstIndex;
        }
    }
    AFragment* fragment = run ? run->fragment() : (line->fStyle ? line->fStyle->fFragment : nullptr);
    if (!run) {
        out = ALineHit(this, point, fragment, character, nullptr, APoint(0, 0));
        return;
    }
    if (fNestedHits)
        if (AEmbeddedObject* object = run->embeddedObject()) {
            placeRun(*line, *run);
            ALineHit inside;
            object->hitAt(inside, point);
            // A table that is itself a link (a list row) answers as the row unless the
            // cell under the point holds a link of its own.
            const bool cellLink = inside.fFragment && inside.fFragment->linkKind() != 0;
            if (inside.fRenderer && (cellLink || !fragment || fragment->linkKind() == 0)) {
                out = inside;
                return;
            }
        }
    out = ALineHit(this, point, fragment, character, run, lineOrigin(*line));
}

int32_t ALineLayout::lineOfOffset(int32_t offset, int32_t* x, int32_t index, ADataRun** run)
{
    ensureLaidOut();
    if (x)
        *x = 0;
    if (run)
        *run = nullptr;
    const int32_t count = fLines.count();
    if (!fModel || count == 0 || offset < fLines.firstStartOffset() || offset > fLines.lastEndOffset())
        return count;
    for (int32_t i = fLines.indexOfOffset(offset); i < count; ++i) {
        const ALine& line = *fLines[static_cast<size_t>(i)];
        if (index == -1)
            index = line.segment()->indexOfModelOffset(offset);
        if (line.fStartIndex <= index && index <= line.fEndIndex - 1) {
            const int32_t at = line.xOfIndex(index, line.fRight, run);
            if (x)
                *x = at;
            return i;
        }
    }
    return count;
}

int32_t ALineLayout::lineOfPosition(const ADocPosition& position, int32_t* x, ADataRun** run)
{
    return lineOfOffset(position.fPosition, x, position.fIndex, run);
}

void ALineLayout::hitAt(ALineHit& out, const APoint& point)
{
    ensureLaidOut();
    ALayoutMeasureLock lock(fComponent);
    const int32_t y = point.v - fFrame.top;
    int32_t x = point.h - fFrame.left - fMargin;
    int32_t i = neverReuseLines() ? fLines.hitIndex(point.h, y, 0)
                                  : fLines.lowerBound(0, fLines.count(), y, [](const ALine& line, int32_t v) {
                                        return line.bottom() <= v;
                                    });
    // Below the text of a table cell: the end of its last line.
    if (fEnclosing && i == fLines.count() && i > 0) {
        i = fLines.count() - 1;
        const ALine& last = *fLines[static_cast<size_t>(i)];
        x = lineXOrigin(last) + last.fRight;
    }
    hitInLine(out, point, x, i);
}

void ALineLayout::hitAtOffset(ALineHit& out, int32_t offset, int32_t index)
{
    ALayoutMeasureLock lock(fComponent);
    int32_t x = 0;
    ADataRun* run = nullptr;
    const int32_t i = lineOfOffset(offset, &x, index, &run);
    if (i >= fLines.count()) {
        emptyHit(out, APoint(0, 0));
        return;
    }
    const ALineRef line = fLines.at(i);
    AEmbeddedObject* object = run ? run->embeddedObject() : nullptr;
    if (fNestedHits && object) {
        placeRun(*line, *run);
        ARect rect;
        object->caretRectAt(rect, fFrame, ADocPosition(offset));
        const int32_t w = rect.right - rect.left;
        const int32_t h = rect.bottom - rect.top;
        if (w == 0 && h == 0) {
            emptyHit(out, APoint(0, 0));
            return;
        }
        object->hitAt(out, APoint(rect.right - w / 2, rect.bottom - h / 2));
        return;
    }
    const APoint point(line->fLeft + x, fFrame.top + line->fTop + line->fAscent);
    hitInLine(out, point, lineXOrigin(*line) + x, i);
}

void ALineLayout::hitAtPosition(ALineHit& out, const ADocPosition& position)
{
    hitAtOffset(out, position.fPosition, position.fIndex);
}

void ALineLayout::previousSegmentHit(ALineHit& out, const ADocPosition& position)
{
    ensureLaidOut();
    const int32_t from = position.fPosition;
    for (int32_t t = from - 1; t >= 0; --t) {
        if (t < getLaidOutStart()) {
            ALayoutMeasureLock lock(fComponent);
            // Nothing before the laid-out lines to lay out: nothing to find either.
            if (extendUpward() == 0)
                break;
        }
        hitAtOffset(out, t, -1);
        if (out.fFragment && out.docPosition().fPosition < from)
            return;
    }
    emptyHit(out, APoint(0, 0));
}

void ALineLayout::nextSegmentHit(ALineHit& out, const ADocPosition& position)
{
    ensureLaidOut();
    const int32_t from = position.fPosition;
    const int32_t length = fModel ? fModel->modelLength() : 0;
    for (int32_t t = from + 1; t <= length; ++t) {
        if (t > getLaidOutEnd()) {
            ALayoutMeasureLock lock(fComponent);
            if (extendDownward() == 0)
                break;
        }
        hitAtOffset(out, t, -1);
        if (out.fFragment && out.docPosition().fPosition > from)
            return;
    }
    emptyHit(out, APoint(0, 0));
}

void ALineLayout::hitOnLineAbove(ALineHit& out, const ADocPosition& position, int32_t x)
{
    ensureLaidOut();
    ALayoutMeasureLock lock(fComponent);
    int32_t i = lineOfPosition(position, x == -1 ? &x : nullptr, nullptr);
    if (i == 0 && getLaidOutStart() > 0)
        i = extendUpward();
    int32_t target = i - 1;
    if (i <= 0) {
        x = 0;
        target = 0;
    }
    hitOnLineAt(out, target, x);
}

void ALineLayout::hitOnLineBelow(ALineHit& out, const ADocPosition& position, int32_t x)
{
    ensureLaidOut();
    ALayoutMeasureLock lock(fComponent);
    int32_t i = lineOfPosition(position, x == -1 ? &x : nullptr, nullptr);
    if (!fModel || i >= fLines.count()) {
        emptyHit(out, APoint(0, 0));
        return;
    }
    ++i;
    if (i == fLines.count()) {
        if (getLaidOutEnd() < fModel->modelLength()) {
            extendDownward();
        } else if (i > 0) {
            // Down from the last line: its end.
            --i;
            x = fLines[static_cast<size_t>(i)]->fRight;
        }
    }
    hitOnLineAt(out, i, x);
}

void ALineLayout::hitOnLineAt(ALineHit& out, int32_t index, int32_t x)
{
    if (index < 0 || index >= fLines.count()) {
        emptyHit(out, APoint(0, 0));
        return;
    }
    const ALineRef line = fLines.at(index);
    const APoint point(line->fLeft + x, fFrame.top + line->fTop + line->fAscent);
    hitInLine(out, point, x + lineXOrigin(*line), index);
}
