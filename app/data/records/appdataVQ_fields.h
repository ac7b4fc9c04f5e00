// One column of one entry of a data set read as items apart by ",", each numbers apart by
// ":": the first four numbers of the current item, and for every well-formed item the
// document lists of its numbers.
#pragma once

#include "app/frame/appdata.h"

#include <cstdint>

class AFieldList : public AAppDataItem
{
public:
    // Loads at once when both the entry and the item are 0 or more.
    AFieldList(int16_t dataSet, int16_t column, int32_t entry, int16_t item);

    // An item past the last one changes nothing but the entry and the item asked for.
    // Each well-formed item (four numbers at least) keeps, under its own index, the list
    // of its numbers after the fourth and the one-document list of its third number.
    void load(int32_t entry, int32_t item) override;

    // The lists of a column text, without reading a data set.
    void loadText(const char* text, int32_t item);

    // The one-document list of item key's third number ("1:n:n"), as the on-this-day
    // panes ask for it; empty for an item not loaded.
    AString getDocumentList(int32_t key) const { return getSingleDocText(key); }
};
