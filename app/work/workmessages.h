// The texts the saved-work dialogs show: user strings of the description, looked up when
// they are shown (an absent key gives the empty text).
#pragma once

#include "base/strings/bstring.h"

AString workText(const char* key);
// The text of the key in the application's box captioned "Attention", information icon.
void showWorkBox(const char* key);
// The same for a text already made.
void showWorkBoxText(const AString& text);
