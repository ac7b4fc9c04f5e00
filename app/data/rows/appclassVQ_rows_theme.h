// The label of a theme tree row: its leading TABs give its level (at most 5 are drawn), the
// rest is its text. As a table: an indentation cell, the expander or leaf marker and the
// text; otherwise blanks, then the level code or the leaf marker, then the text.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>

AString themeTreeLabel(const char* label, int16_t hasChildren, int16_t tableMode);
