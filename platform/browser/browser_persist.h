// Writing the page a browser shows to disk, as the browser's persistence face does: the
// document as the engine received it, and with a companion folder the files it shows
// (pictures, style sheets, scripts, frames) copied there under names the saver makes, the
// document's references to them rewritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The addresses a page's text leads to, in their order: the "href" of an "a" or an "area",
// the "action" of a "form"; with the same exceptions.
std::vector<APageReference> findPageLinks(const std::string& html);

// The address a page's relative addresses stand on: the first "base" tag's "href" resolved
// against the page's own address, or the page's address when it names none.
std::string pageBaseAddress(const std::string& html, const std::string& page);

// An address as it is written in an attribute's value, quoted either way or bare: its "&"
// as "&amp;", its quotes, angle brackets and blanks percent-escaped.
std::string pageAttributeText(const std::string& url);

// The name a saved file gets: its number, and the address's extension when it is a short
// one of letters and digits ("3.png"); never anything else of the address.
std::string savedResourceName(int32_t number, const std::string& url);

// How a file the page shows that is not one of the reader's is had: its bytes whole, or
// false. The browser layer installs its own load; null restores the network's own.
using VqPersistFetchHook = bool (*)(const std::string& url, std::string* bytes);
void VqSetPersistFetchHook(VqPersistFetchHook hook);

// Writes the document, received from the page at that address, to the target (a Windows
// path), its links made whole addresses; with a companion folder (a Windows path, "" for
// none) the files it shows too.
// Without replace, a file already there is left and the save fails. NS_OK when all was
// written; a failure code when the document, or (with its files) any of them, was not.
int32_t VqPersistDocument(std::string document, const std::string& page, const std::string& target,
                          const std::string& companion, bool replace);
