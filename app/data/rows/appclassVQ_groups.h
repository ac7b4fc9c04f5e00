// Key-to-text sources of the grouped lists: for the key of a list entry they answer the
// comma-separated numbers of the groups the entry belongs to.
#pragma once

#include "app/data/records/udataman.h"
#include "base/strings/bstring.h"

#include <cstdint>

class JQAccessor;

class AKeyTextSource
{
public:
    AKeyTextSource() = default;
    virtual ~AKeyTextSource() = default;
    AKeyTextSource(const AKeyTextSource&) = delete;
    AKeyTextSource& operator=(const AKeyTextSource&) = delete;
};

// The themes of a document: field 1 (HDGTHM) of the theme data set.
class AThemeListSource : public AKeyTextSource
{
public:
    // Takes data set 1 from the application's data manager; none is an assertion failure.
    AThemeListSource();

    virtual AString& getText(AString& out, int32_t key);

    AHeldDataSet fDataSet;

protected:
    // Over a data set the caller chose.
    explicit AThemeListSource(JQAccessor* dataSet) : fDataSet(dataSet) {}
    // The data set of that number, asserted present.
    static JQAccessor* dataSetOf(int16_t number, int32_t line);
};

// The country-statistics entries grouped by one TAB item of their heading (field 0 of
// data set 20): item 2 and item 1.
class APxrItem2Source : public AThemeListSource
{
public:
    APxrItem2Source();
    AString& getText(AString& out, int32_t key) override;
};

class APxrItem1Source : public AThemeListSource
{
public:
    APxrItem1Source();
    AString& getText(AString& out, int32_t key) override;
};
