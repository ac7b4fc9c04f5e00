// The folders of a network installation's saved works: the shared work-names root holds
// one folder per user name, and a user's folder one folder per saved work. Names come from
// what the reader types or picks, so each is checked to name one folder in place, and a
// folder that is a link is never walked or copied through.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstddef>

// The most bytes one name in a path may have, on the reader's systems as on Windows.
inline constexpr size_t kLongestFolderName = 255;
// A name that can be one folder directly inside its parent: not empty, not made of blanks
// and full stops alone (so neither "." nor ".."), no longer than kLongestFolderName, and
// without a slash, a backslash, ":" or a control byte.
bool isPlainFolderName(const char* name);
// A work name as the work-name list can carry it: plain, and without the "#" that parts
// a line's text from its link.
bool isListableWorkName(const char* name);
// Whether the path is a symbolic link (whatever it points to, or nothing).
bool isLinkPath(const APath& path);
// The folder (or link) and what it holds; a link met on the way is removed as a link.
// Nothing for a path that is not there. A failure raises the file layer's error.
void removeWorkTree(const APath& path);
// Moves the folder to the new path (which must not exist); 0 when done.
int32_t moveWorkTree(const APath& from, const APath& to);
// The whole content of the file, "" for a missing file; false when it cannot be read.
bool readWholeFile(const APath& file, AString& content);
// Replaces the file in one step with the bytes given: written aside, then renamed over
// it; 0 when done.
int32_t replaceWholeFile(const APath& file, const char* bytes, size_t length);
// Whether the typed password is the stored one: a salted hash line is checked against
// it, an older clear text compared whole; both in constant time.
bool workPasswordMatches(const char* typed, const AString& stored);
