// The number at the head of a row's link text.
#pragma once

#include "base/strings/bstrutil.h"

#include <cstdint>

class AString;
class LRExtPane;

// The field of an article entry (data set 1) that a row lists. False for an entry below 0,
// whose list is emptied, and for a row without a list.
bool readArticleField(LRExtPane* row, int32_t entry, int16_t field, AString& out);
