// The numbers of the timeline row: a list of numbers, each paired with a second one, read
// from a text of pairs such as "12:1990,15:1992".
#pragma once

#include "app/data/records/udataman_table.h"
#include "base/containers/clongdic.h"

#include <cstdint>

class AFriseDataView : public AListDataView
{
public:
    // A null text gives two empty lists; an empty one the single pair (0, 0).
    explicit AFriseDataView(const char* text);
    ~AFriseDataView() override;

    void currentChanged() override {}
    virtual int32_t secondCount();
    // An index without a second number is an assertion failure.
    virtual int32_t secondAt(int32_t index);
    // A copy the caller owns, with the same default contents.
    virtual ALongMap* copySecond();

    int32_t currentSecond() { return secondAt(fCurrent); }
    void appendSecond(int32_t value);

    ALongMap fSecondList;
};
