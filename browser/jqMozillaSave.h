// Saving the page a browser view shows: the document as the engine received it, and with
// it, when asked, the files it shows (pictures, style sheets, scripts, frames) copied into
// the companion folder under names the saver makes, the document's references to them
// rewritten. The Save As dialog offers both.
#pragma once

#include "framework/files/ffilebox.h"

#include <cstddef>
#include <string>
#include <vector>

// The Save As dialog's types: the document with its files, the document alone.
extern const AFileFilterPair gMozillaSaveFilters[];

// One reference of a page to a file it shows: where its address stands in the page's text.
struct APageReference
{
    size_t offset;
    size_t length;
    std::string url;
};

// The references of a page's text, in their order: the "src" of any tag, the "background"
// of any tag, the "href" of a "link"; none in comments, scripts' or styles' text, nor to
// a fragment, data, script or internal address.
std::vector<APageReference> findPageReferences(const std::string& html);

// The name a saved file gets: its number, and the address's extension when it is a short
// one of letters and digits ("3.png"); never anything else of the address.
std::string savedResourceName(int32_t number, const std::string& url);
