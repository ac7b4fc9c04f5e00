// Where the rooms' pages and movies lie: the folder of the rooms' data, and names below
// it. Names come from page commands, so none may leave that folder.
#pragma once

#include "base/files/bstream.h"

// The data file of base 0 of the rooms' data set; empty without the data manager.
APath roomsBaseFile();
// The folder and the name's items below it ("/" or "\" apart); empty when an item is
// empty, "." or "..", or no plain name.
APath pathBelow(const APath& folder, const char* name);
