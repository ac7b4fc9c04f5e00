/*
 * Turns one column text of a data set entry into document lists kept per item. load fetches the
 * text from the product data manager, which must exist by then, and passes it to loadText, which
 * cuts it at ',' and then ':'. The results are heap strings held in the inherited maps under the
 * item's index.
 */
#include "app/data/records/appdataVQ_fields.h"

#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>

namespace {

int32_t numberOf(const char* piece)
{
    return atol32(piece);
}

AString fieldNumber(int32_t value)
{
    return AString(static_cast<long>(value), "%ld");
}

} // namespace

AFieldList::AFieldList(int16_t dataSet, int16_t column, int32_t entry, int16_t item)
    : AAppDataItem(dataSet, column, entry, item)
{
    if (entry >= 0 && item >= 0)
        load(entry, item);
}

void AFieldList::load(int32_t entry, int32_t item)
{
    fEntry = entry;
    fItem = item;
    if (!gProductDataManager)
        assertFailed(kAppdataVQUnit, __LINE__);
    const AString text = gProductDataManager->getField(fDataSet, fColumn, entry);
    loadText(text.text(), item);
}

void AFieldList::loadText(const char* text, int32_t item)
{
    fItem = item;
    const ASplitString items(text ? text : "", ',');
    const int16_t n = items.count();
    // This test comes before clear, so a request past the end keeps the lists already loaded.
    if (item > n - 1)
        return;
    clear();
    fCount = n;
    for (int16_t i = 0; i < n; ++i) {
        const ASplitString pieces(items.item(i), ':');
        const int16_t p = pieces.count();
        // A malformed item still counts in fCount but gets no lists.
        if (p < 4)
            continue;
        if (i == item) {
            fItemPart0 = numberOf(pieces.item(0));
            fItemPart1 = numberOf(pieces.item(1));
            fItemPart2 = numberOf(pieces.item(2));
            fItemPart3 = numberOf(pieces.item(3));
        }
        // The list text is count, greatest number, then the numbers. "5:6:7:8:20:31" gives
        // "2:31:20,31" here and "1:7:7" as its one-document list; with four numbers only, the list
        // is "0:-1:".
        int32_t count = 0;
        int32_t greatest = -1;
        AString list;
        for (int16_t k = 4; k < p; ++k) {
            const int32_t value = numberOf(pieces.item(k));
            if (value > greatest)
                greatest = value;
            if (count)
                list += ",";
            list += fieldNumber(value);
            ++count;
        }
        AString docs = fieldNumber(count);
        docs += ":";
        docs += fieldNumber(greatest);
        docs += ":";
        docs += list;
        // Under the item's own index, so that the panes read the lists of the item they
        // show even when an earlier item is malformed.
        void*& slot = fTexts[i];
        // The slot owns its string, so the old one is freed before the pointer is replaced.
        delete static_cast<AString*>(slot);
        slot = checkAlloc(new AString(docs), kAppdataVQUnit, __LINE__);

        const AString third = fieldNumber(numberOf(pieces.item(2)));
        AString single("1:");
        single += third;
        single += ":";
        single += third;
        void*& singleSlot = fSingleDocLists[i];
        delete static_cast<AString*>(singleSlot);
        singleSlot = checkAlloc(new AString(single), kAppdataVQUnit, __LINE__);
    }
}
