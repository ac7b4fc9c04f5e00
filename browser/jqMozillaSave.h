// Saving the page a browser view shows, by the engine's persistence face: the document
// alone, or with the files it shows in the companion folder. The Save As dialog offers both.
#pragma once

#include "framework/files/ffilebox.h"

#include <string>

// The Save As dialog's types: the document with its files, the document alone.
extern const AFileFilterPair gMozillaSaveFilters[];

// A file the page shows, had through the browser's own load (its proxy credentials
// prompt and its wait): the saver's fetch, which the view hooks install.
bool fetchPageResource(const std::string& url, std::string* bytes);
