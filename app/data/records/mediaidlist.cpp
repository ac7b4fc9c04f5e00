/*
 * Numbers are stored as map contents under the keys 0 to count() - 1, so a key is a position.
 * setFromText fills the list and sets the current position; next, previous, step and setCurrent
 * then move it, noting the position they leave in fPrevious. On an empty list current, atPrevious
 * and setCurrent end in assertFailed.
 */
#include "app/data/records/mediaidlist.h"

#include <cstdlib>

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

namespace {
const char kMediaidlistUnit[] = "mediaidlist";

void* asContents(int32_t number)
{
    // Going through intptr_t keeps the sign, so -1 comes back as -1 when at() converts the
    // contents again.
    return reinterpret_cast<void*>(static_cast<intptr_t>(number));
}
} // namespace

AMediaIdList::AMediaIdList() : ALongMap(asContents(-1)) {}

AMediaIdList::~AMediaIdList()
{
    AMediaIdList::clear();
}

void AMediaIdList::clear()
{
    ALongMap::clear();
    fCurrent = 0;
    fPrevious = 0;
}

// The count before the insertion is the new key, which keeps the keys without gaps.
void AMediaIdList::append(int32_t number)
{
    (*this)[count()] = asContents(number);
}

int32_t AMediaIdList::at(int32_t position) const
{
    // seek only looks, so a position outside the list gives -1 and adds no entry.
    Pix found = seek(position);
    return found ? static_cast<int32_t>(reinterpret_cast<intptr_t>(contents(found))) : -1;
}

int16_t AMediaIdList::setFromText(const char* text, int16_t startLevel)
{
    clear();
    const ASplitString items(text ? text : "", ',');
    // A text without a comma is one item, an empty one too.
    const int16_t itemCount = items.count() > 0 ? items.count() : int16_t(1);
    int16_t placed = -1;
    for (int16_t i = 0; i < itemCount; ++i) {
        const int32_t value = atol32(items.item(i));
        // The start level goes in once: "50,100,200" with 75 gives 50, 75, 100, 200 and returns
        // position 1.
        if (placed < 0 && value > startLevel) {
            placed = static_cast<int16_t>(count());
            append(startLevel);
        }
        append(value);
    }
    if (placed < 0) {
        placed = static_cast<int16_t>(count());
        append(startLevel);
    }
    setCurrent(placed);
    return placed;
}

int32_t AMediaIdList::current() const
{
    if (fCurrent >= count())
        assertFailed(kMediaidlistUnit, __LINE__);
    return at(fCurrent);
}

int32_t AMediaIdList::atPrevious() const
{
    if (fPrevious >= count())
        assertFailed(kMediaidlistUnit, __LINE__);
    return at(fPrevious);
}

void AMediaIdList::setCurrent(int32_t position)
{
    if (position < 0 || position >= count())
        assertFailed(kMediaidlistUnit, __LINE__);
    fPrevious = fCurrent;
    fCurrent = position;
}

bool AMediaIdList::hasNext() const
{
    return fCurrent < count() - 1;
}

bool AMediaIdList::hasPrevious() const
{
    return fCurrent > 1;
}

void AMediaIdList::next()
{
    if (hasNext()) {
        fPrevious = fCurrent;
        ++fCurrent;
    }
}

void AMediaIdList::previous()
{
    if (hasPrevious()) {
        fPrevious = fCurrent;
        --fCurrent;
    }
}

int16_t AMediaIdList::step(int16_t direction)
{
    if (direction == 1) {
        const bool moves = hasPrevious();
        previous();
        return moves ? 1 : 0;
    }
    if (direction == 0) {
        const bool moves = hasNext();
        next();
        return moves ? 1 : 0;
    }
    setCurrent(0);
    return 1;
}
