// The running system's version as the online service's update check names it: "W", the
// platform identifier, the major version and the minor version in two digits or more.
#pragma once

#include "base/strings/bstring.h"
#include "platform/kernel/kernel_version.h"

// Asks the system afresh at every call; "W" alone when the version query fails.
AString getPlatformCode();

// The version query getPlatformCode asks; null puts the system's own back. For tests.
using PlatformVersionQuery = BOOL (*)(LPOSVERSIONINFOA info);
void setPlatformVersionQuery(PlatformVersionQuery query);
// The query in use: the one set, else the system's.
PlatformVersionQuery platformVersionQuery();
