// The file boxes of the windows that write their lists into a file the reader names and
// read such files back: the folders window (".dos") and the notes window (".not").
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

class AComponent;

struct AExchangeFileKind
{
    const char* fPattern;     // "*.dos"
    const char* fFilterLabel; // the box's filter line
    const char* fBaseName;    // the suggested name, numbered until it is free
    const char* fExtension;   // ".dos"
};

// Asks where to write, suggesting the first free name in the reader's documents folder;
// false when the reader cancels.
bool chooseExportPath(const AExchangeFileKind& kind, const char* title, APath& path);
// Asks which file to read, from the documents folder; false when the reader cancels.
bool chooseImportPath(const AExchangeFileKind& kind, const char* title, APath& path);
// A failed exchange, in a warning box of the window under the application's title.
void warnExchangeFailed(AComponent* window, const AString& text);
