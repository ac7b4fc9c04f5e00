// A saved page's references as the saver finds them in the page's text: every one lies
// inside the text and names a non-empty address; the names the saver makes from them
// hold a number and at most a short extension, never a path.
#include "fuzz_support.h"

#include "platform/browser/browser_persist.h"

#include <string>

VQ_FUZZ_HARNESS(pagerefs)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    const std::string html(reinterpret_cast<const char*>(data), size);
    int32_t number = 0;
    for (const APageReference& reference : findPageReferences(html)) {
        if (reference.offset > html.size() || reference.length > html.size() - reference.offset ||
            reference.url.empty())
            __builtin_trap();
        const std::string name = savedResourceName(++number, reference.url);
        if (name.find_first_of("/\\:") != std::string::npos || name.size() > 16 ||
            name.rfind(std::to_string(number), 0) != 0)
            __builtin_trap();
    }
    return 0;
}
