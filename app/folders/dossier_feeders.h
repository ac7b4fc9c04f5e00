// The rows of the folders window's two lists: one row per folder of a store, in the
// store's order, and one row per element of a folder, in the folder's order.
#pragma once

#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_columns.h"

#include <cstdint>

class AFolder;
class AFolderStore;

class AFolderListFeeder : public AFeeder
{
public:
    explicit AFolderListFeeder(AFolderStore* store) : fStore(store) {}

    int32_t count() override;
    // The folder's name, "#" and its id; "/9" first for a selected row. The name's own
    // "#", backslashes and markup switches are escaped, so the shown part stays the name
    // and the id is the number after the last "#".
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    AFolderStore* fStore; // not owned
};

// The line of a document of the document table (kind 0) or of the PXR table (kind 2) for a
// folder line formatter: the kind, the number, and for an article its type code, then the
// title, the last item of the column's text. The number is the record's own, so that the
// row's link leads back to it whatever the table's first item holds.
AString documentKindLine(AColumnField* column, int16_t kind, int32_t number);

// Element rows go through a folder line formatter: an article is "0", TAB and its column
// text, a PXR entry "2", TAB and its column text; each row's link is the kind, "," and the
// number. An online document is "@" and its key, the type code 19 and its title, so that
// its link is "@", the key and ",19".
class AFolderElemFeeder : public AColumnFeeder
{
public:
    AFolderElemFeeder(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format,
                      AFolder* folder);

    int32_t count() override;
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    AFolder* fFolder; // not owned
};
