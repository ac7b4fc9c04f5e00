#include <algorithm>
#include <cstring>
#include <new>

#include "base/errors/berror.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"

// ----------------------------------------------------------------------- ALine

ALine::ALine(AFragmentStyle* style, ADataRun* firstRun, int32_t startPos, int32_t startIndex)
    : ALine(style, style && style->fFragment ? style->fFragment->fSegment : nullptr, firstRun, startPos,
            startIndex)
{
}

ALine::ALine(AFragmentStyle* style, ASegment* segment, ADataRun* firstRun, int32_t startPos,
             int32_t startIndex)
    : fStyle(style), fFirstRun(firstRun)
{
    if (!fStyle || !segment)
        assertFailed("glines", 58);
    ARefCounted::addRef(fStyle);
    fSegment = segment;
    ASegment::retain(fSegment);
    if (startPos < 0 && startIndex < 0) {
        startPos = segment->fStart;
        startIndex = 0;
    } else if (startPos < 0) {
        startPos = segment->fModel ? segment->sourceOffset(startIndex) : segment->fStart + startIndex;
    } else if (startIndex < 0) {
        startIndex = segment->fModel ? segment->indexOfSourceOffset(startPos) : startPos - segment->fStart;
    }
    fStartPos = fEndPos = startPos;
    fStartIndex = fEndIndex = startIndex;
}

ALine::~ALine()
{
    delete fFirstRun;
    ARefCounted::release(fStyle);
    ASegment::release(fSegment);
}

ASegment* ALine::segment() const
{
    return fSegment;
}

int32_t ALine::startOffset() const
{
    return fSegment->modelOffset(fStartIndex);
}

int32_t ALine::endOffset() const
{
    return fSegment->modelOffset(fEndIndex - 1) + 1;
}

int32_t ALine::contentWidth() const
{
    return fFirstRun ? fRight - fFirstRun->x() : fRight;
}

int32_t ALine::xOfIndex(int32_t index, int32_t fallback, ADataRun** run) const
{
    if (run)
        *run = nullptr;
    if (fStartIndex <= index && index <= fEndIndex - 1 && fFirstRun) {
        ADataRun* r = fFirstRun;
        while (r->fNext && r->fEndIndex < index)
            r = r->fNext;
        if (r->fEndIndex >= index) {
            if (run)
                *run = r;
            return r->x() + r->xOfIndex(index);
        }
    }
    return index <= fStartIndex ? 0 : fallback;
}

ADataRun* ALine::runAtX(int32_t x) const
{
    ADataRun* run = fFirstRun;
    while (run && !(x < run->right()) && run->fNext)
        run = run->fNext;
    return run;
}

int32_t ALine::indexAtX(ADataRun* run, int32_t x) const
{
    if (!run)
        return x <= 0 ? fStartIndex : fEndIndex;
    if (x < run->x())
        return run->fFirstIndex;
    return run->indexAtX(x - run->x(), nullptr);
}

void ALine::placeEmbedded(const APoint& origin, ARunContext& context)
{
    if (!fHasEmbedded)
        return;
    for (ADataRun* run = fFirstRun; run; run = run->fNext)
        if (AEmbeddedObject* object = run->embeddedObject())
            object->placeAt(origin, context);
}

// ----------------------------------------------------------------------- ALineDrawContext

ALineDrawContext::ALineDrawContext(ALineLayout* layout, const ARect& update) : ARunDrawContext(layout, update)
{
}

void ALineDrawContext::setLine(const APoint& origin, const ALineRef& line)
{
    if (!line)
        assertFailed("glines", 246);
    ARunDrawContext::setLine(origin, line->segment(), line->fAscent, line->fHeight - line->fAscent);
    fLine = line;
}

// ----------------------------------------------------------------------- ALineArray

ALineArray::ALineArray(ALineArray&& other) noexcept
    : fItems(other.fItems), fCount(other.fCount), fCapacity(other.fCapacity)
{
    other.fItems = nullptr;
    other.fCount = 0;
    other.fCapacity = -1;
}

ALineArray& ALineArray::operator=(ALineArray&& other) noexcept
{
    if (this != &other) {
        removeAll();
        std::swap(fItems, other.fItems);
        std::swap(fCount, other.fCount);
        std::swap(fCapacity, other.fCapacity);
    }
    return *this;
}

ALineArray::~ALineArray()
{
    removeAll();
}

void ALineArray::recapacity()
{
    // The smallest multiple of 20 strictly above the count.
    const int32_t wanted = (fCount / 20 + 1) * 20;
    if (wanted == fCapacity)
        return;
    // Handles are single pointers: moving their bytes moves them.
    void* block = memRealloc(static_cast<void*>(fItems), sizeof(ALineRef) * static_cast<size_t>(wanted));
    fItems = static_cast<ALineRef*>(checkAlloc(block, "cbinary", 377));
    fCapacity = wanted;
}

ALineRef ALineArray::at(int32_t index) const
{
    if (index < 0 || index > fCount - 1)
        assertFailed("cbinary", 202);
    return fItems[index];
}

ALineRef& ALineArray::operator[](size_t index)
{
    if (index >= static_cast<size_t>(fCount))
        assertFailed("cbinary", 214);
    return fItems[index];
}

const ALineRef& ALineArray::operator[](size_t index) const
{
    return const_cast<ALineArray&>(*this)[index];
}

ALineRef& ALineArray::front()
{
    if (fCount == 0)
        assertFailed("cbinary", 220);
    return fItems[0];
}

ALineRef& ALineArray::back()
{
    if (fCount == 0)
        assertFailed("cbinary", 220);
    return fItems[fCount - 1];
}

const ALineRef& ALineArray::front() const
{
    return const_cast<ALineArray&>(*this).front();
}

const ALineRef& ALineArray::back() const
{
    return const_cast<ALineArray&>(*this).back();
}

void ALineArray::insert(int32_t index, ALine* line)
{
    if (index < 0 || index > fCount)
        assertFailed("cbinary", 202);
    ++fCount;
    recapacity();
    std::memmove(static_cast<void*>(fItems + index + 1), static_cast<void*>(fItems + index),
                 sizeof(ALineRef) * static_cast<size_t>(fCount - 1 - index));
    new (fItems + index) ALineRef();
    fItems[index] = line;
}

void ALineArray::removeRange(int32_t start, int32_t end)
{
    if (start < 0 || start > end || end > fCount)
        assertFailed("cbinary", 315);
    if (start == end)
        return;
    for (int32_t i = start; i < end; ++i)
        fItems[i].~ALineRef();
    std::memmove(static_cast<void*>(fItems + start), static_cast<void*>(fItems + end),
                 sizeof(ALineRef) * static_cast<size_t>(fCount - end));
    std::memset(static_cast<void*>(fItems + fCount - (end - start)), 0,
                sizeof(ALineRef) * static_cast<size_t>(end - start));
    fCount -= end - start;
    recapacity();
}

void ALineArray::removeAll()
{
    for (int32_t i = 0; i < fCount; ++i)
        fItems[i].~ALineRef();
    memFree(static_cast<void*>(fItems));
    fItems = nullptr;
    fCount = 0;
    fCapacity = -1;
}

void ALineArray::offsetAll(int32_t dy)
{
    for (int32_t i = 0; i < fCount; ++i)
        fItems[i]->fTop += dy;
}

int32_t ALineArray::top() const
{
    return fCount ? fItems[0]->fTop : 0;
}

int32_t ALineArray::bottom() const
{
    return fCount ? fItems[fCount - 1]->bottom() : 0;
}

int32_t ALineArray::firstStartPosition() const
{
    return fCount ? fItems[0]->fStartPos : 0;
}

int32_t ALineArray::lastEndPosition() const
{
    return fCount ? fItems[fCount - 1]->fEndPos : 0;
}

int32_t ALineArray::firstStartOffset() const
{
    return fCount ? fItems[0]->startOffset() : 0;
}

int32_t ALineArray::lastEndOffset() const
{
    return fCount ? fItems[fCount - 1]->endOffset() : 0;
}

int32_t ALineArray::maxContentWidth() const
{
    int32_t width = 0;
    for (int32_t i = 0; i < fCount; ++i)
        width = std::max(width, fItems[i]->contentWidth());
    return width;
}

ARange ALineArray::locate(int32_t y) const
{
    int32_t i = lowerBound(0, fCount, y, [](const ALine& line, int32_t v) { return v >= line.bottom(); });
    if (i >= fCount)
        return ARange{0, 0};
    const int32_t offset = fItems[i]->startOffset();
    while (i > 0 && fItems[i - 1]->startOffset() == offset)
        --i;
    return ARange{offset, y - fItems[i]->fTop};
}

int32_t ALineArray::indexOfPosition(int32_t position, int32_t from) const
{
    from = std::max(from, 0);
    int32_t i =
        lowerBound(from, fCount, position, [](const ALine& line, int32_t v) { return line.fEndPos <= v; });
    while (i > from && fItems[i - 1]->fStartPos == position)
        --i;
    return i;
}

int32_t ALineArray::hitIndex(int32_t x, int32_t y, int32_t from) const
{
    int32_t i = lowerBound(std::max(from, 0), fCount, y,
                           [](const ALine& line, int32_t v) { return v >= line.bottom(); });
    while (i < fCount && fItems[i]->fLeft + fItems[i]->fRight < x)
        ++i;
    return i;
}

int32_t ALineArray::indexOfOffset(int32_t offset) const
{
    return lowerBound(0, fCount, offset, [](const ALine& line, int32_t v) { return line.endOffset() <= v; });
}
