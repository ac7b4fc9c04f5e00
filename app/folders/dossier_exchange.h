// The ".dos" files of the folders window: the displayed folder or all folders written
// into a file the reader names, and the folders of such a file added to the store.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstdint>

class AFolderStore;

// Export scopes.
constexpr int16_t kExportShownFolder = 1;
constexpr int16_t kExportAllFolders = 2;

// Statuses: 0 done; otherwise the file is as it was before.
constexpr int32_t kExchangeDone = 0;
constexpr int32_t kExchangeNothingToWrite = 1; // the displayed folder, with none current
constexpr int32_t kExchangeFileError = 2;      // the file could not be read or written
constexpr int32_t kExchangeRefused = 3;        // missing, or not a whole folders file

// Writes the file in one step once its new text is complete: all folders as the store
// would write its own file, or a copy of the current folder alone.
int32_t exportFolders(AFolderStore& store, const APath& path, int16_t scope);
// Adds a copy of every folder of the file, named with " (importé)", or nothing at all when
// the file is missing or damaged. The file is never written.
int32_t importFolders(AFolderStore& store, const APath& path);
// The first of base + extension, base + "1" + extension, ... that does not exist in the
// folder: the name a save dialog suggests for an export.
APath firstFreeExportPath(const APath& folder, const char* base, const char* extension);
// The message of a failed export or import naming the file; an export's says why its
// last write failed.
AString exchangeFailureText(int16_t exporting, int16_t scope, const APath& path);
