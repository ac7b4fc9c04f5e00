// The numbered data sets of the document base: a static table of entries, each a list of
// base:field pairs opened as one accessor, and the manager that opens them on first use.
#pragma once

#include <cstdint>

#include "base/bstring.h"

class JQAccessor;
class JQDocBase;

struct ADataSetEntry
{
    const char* fName;
    // base:field pairs apart by ","; null ends the table.
    const char* fFields;
    const char* fFilter;
    int32_t fDisc;
};

// The table of an installation from several compact discs (27 entries), and the table
// of every other installation (21 entries).
extern const ADataSetEntry kCDDataSetTable[];
extern const ADataSetEntry kStandardDataSetTable[];
// The table chosen at start-up, before any data set is opened.
extern const ADataSetEntry* gDataSetTable;

// The number of entries of the table.
int16_t dataSetCount(const ADataSetEntry* table);

class ADataManager
{
public:
    explicit ADataManager(JQDocBase* base);
    virtual ~ADataManager();
    ADataManager(const ADataManager&) = delete;
    ADataManager& operator=(const ADataManager&) = delete;

    // The data set of that number, opened on first use and kept; null when it cannot be
    // opened. A number beyond the table is an assertion failure.
    JQAccessor* getDataSet(int16_t number);
    AString getEntryName(int16_t number);

protected:
    JQDocBase* fBase;
    JQAccessor** fDataSets = nullptr;
    int16_t fCount = 0;
};
