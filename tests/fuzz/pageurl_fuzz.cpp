// Addresses pages load: the observe address's topic and data, the scheme, host and origin
// the content policy decides on. Whatever a page asks, the parse holds its invariants.
#include "fuzz_support.h"

#include "browser/jqMozillaCallBacks.h"
#include "browser/jqMozillaFeature.h"
#include "platform/browser/browser_engine.h"

#include <cstdlib>
#include <cstring>
#include <string>

VQ_FUZZ_HARNESS(pageurl)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    const std::string url(reinterpret_cast<const char*>(data),
                          strnlen(reinterpret_cast<const char*>(data), size));
    AContentPolicyCallBack callBack{AString(kObservePrefix)};
    AString topic;
    AString text;
    if (callBack.parseObserveUrl(url.c_str(), topic, text)) {
        // The topic is what lies between the prefix and the first "&".
        if (url.compare(0, std::strlen(kObservePrefix), kObservePrefix) != 0 ||
            std::strchr(topic.text(), '&'))
            std::abort();
    }
    // Decoding never lengthens the text.
    std::string copy = url;
    if (unescapeUrlText(copy.data()) > url.size())
        std::abort();
    nsIURI uri(url);
    std::string scheme;
    uri.GetScheme(&scheme);
    const std::string origin = VqUrlOrigin(url);
    // An origin is the address's scheme and a host, with no path, query, fragment or user.
    if (!origin.empty() && (origin.compare(0, scheme.size() + 3, scheme + "://") != 0 ||
                            origin.find_first_of("/?#\\@", scheme.size() + 3) != std::string::npos))
        std::abort();
    mayNotify(url.c_str(), callBack.fObservePrefix);
    return 0;
}
