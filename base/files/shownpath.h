// A path as a message shows it to the person.
#pragma once

#include "base/strings/bstring.h"

class APath;

// The path as the person's own system names it: the Linux path a Windows path maps to, in
// Windows-1252; the text as given when it maps to none (a server's name) or is not absolute (a
// data file's bare name, a data set's name).
AString shownPath(const char* windowsPath);
AString shownPath(const APath& path);
