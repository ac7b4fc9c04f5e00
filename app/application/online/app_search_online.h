// The online base's search: the words of a simple search sent to the service through the
// base's online support, the documents it finds written as a ".net" result file of the
// temporary folder, which the search keeps and the online result list shows; and the
// readings of headings and row keys that the list and the document window share.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>
#include <string>
#include <vector>

class AVQLoSearchState;

// The base and form the online search asks.
inline constexpr char kOnlineBase[] = "NET";
inline constexpr char kOnlineForm[] = "SIMPLE";

// One document of an online result: its title, the service's number for it and its summary.
struct AOnlineResult
{
    std::string fTitle;
    std::string fNumber;
    std::string fSummary;
};

// A heading of the service is "title<TAB>number" or "title<TAB>summary<TAB>number": the
// number is the service's, the key the base's correspondence table maps; the title alone
// is shown as the document's name. A heading without a TAB is all title.
AOnlineResult splitOnlineHeading(const char* heading);

// The text of a ".net" file: the header with one group and its count, then one line per
// result (title, number, group, summary). Tabs and line ends inside a title or a summary
// would make new fields or lines, so they become blanks.
std::string netResultsText(const char* groupLabel, const std::vector<AOnlineResult>& results);

// The ".net" name the search keeps in its file list, or empty.
AString netResultsName(const AVQLoSearchState& search);

// The service's number of a row key of the online result list ("number;title"), or -1
// for a key that does not start with a number and ";".
int32_t onlineNumberOfKey(const char* key);

// The document reference of the service's number in the online base.
uint32_t onlineDocumentRef(int32_t number);
