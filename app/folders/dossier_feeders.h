// The rows of the folders window's folder list: one row per folder of a store, in the
// store's order.
#pragma once

#include "app/lists/sfeeders.h"

#include <cstdint>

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
