// Addresses of pages that send commands, reduced to their origin before a command is
// obeyed, and local paths written as file URLs for the browser.
#include "fuzz_support.h"

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"

#include <cstring>
#include <string>

VQ_FUZZ_HARNESS(navurl)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const std::string origin = urlOrigin(text.c_str());
    // An origin is empty, the local files' one, or a scheme and a host of the text.
    if (!origin.empty() && origin != "file://" && origin.find("://") == std::string::npos)
        __builtin_trap();
    if (origin.find_first_of("/?#\\@", origin.find("://") + 3) != std::string::npos)
        __builtin_trap();
    const AString url = TheApp::makeFileUrl(text.c_str());
    if (std::strncmp(url.text(), "File:///", 8) != 0)
        __builtin_trap();
    for (const char* p = url.text() + 8; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x21 || c > 0x7E || c == '\\')
            __builtin_trap();
    }
    return 0;
}
