/*
 * Reads a text of number pairs into two parallel lists in one pass of the constructor. First
 * numbers go to the inherited list, second ones to fSecondList, so entry i of one belongs to entry
 * i of the other. The second numbers sit in the map's pointer slots themselves, with no object
 * behind them to free.
 */
#include "app/data/records/appclassVQ_frise.h"
#include "app/data/records/appclassVQ.h"

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>
#include <cstring>

namespace {

void* asContents(int32_t value)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

} // namespace

AFriseDataView::AFriseDataView(const char* text) : AListDataView(nullptr), fSecondList(asContents(-1))
{
    if (!text)
        return;
    // Either separator may stand anywhere: the numbers are taken alternately for the two
    // lists, and a last pair without its second number gets 0.
    for (const char* p = text;;) {
        append(atol32(p));
        const char* separator = std::strpbrk(p, ",:");
        if (!separator) {
            appendSecond(0);
            return;
        }
        // "12:1990,15" appends 12 and 1990, then 15 with 0.
        appendSecond(atol32(separator + 1));
        separator = std::strpbrk(separator + 1, ",:");
        if (!separator)
            return;
        p = separator + 1;
    }
}

AFriseDataView::~AFriseDataView()
{
    fSecondList.clear();
}

int32_t AFriseDataView::secondCount()
{
    return fSecondList.count();
}

int32_t AFriseDataView::secondAt(int32_t index)
{
    const Pix p = fSecondList.seek(index);
    if (!p)
        assertFailed(kAppclassVQUnit, 831);
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(fSecondList.contents(p)));
}

ALongMap* AFriseDataView::copySecond()
{
    return checkAlloc(new ALongMap(fSecondList), kAppclassVQUnit, __LINE__);
}

void AFriseDataView::appendSecond(int32_t value)
{
    // The count is taken before the new key is entered, so keys run 0, 1, 2 without gaps.
    fSecondList[fSecondList.count()] = asContents(value);
}
