// Addresses resolved as the HTTP client resolves a server's links and its proxy requests:
// an address and the related one it is read against, cut at the first NUL, for every set
// of parts. Whatever the texts, a rooted path comes out without "." or ".." segments, and
// the parts asked for one by one make the whole.
#include "fuzz_support.h"

#include "base/errors/berror.h"
#include "base/strings/htparse.h"

#include <string>
#include <vector>

namespace {

std::string parsed(const std::string& name, const std::string& related, int32_t wanted)
{
    char* out = HTParse(name.c_str(), related.c_str(), wanted);
    if (!out)
        __builtin_trap();
    std::string text(out);
    memFree(out);
    return text;
}

bool hasDotSegment(const std::string& path)
{
    const std::string plain = path.substr(0, path.find('?'));
    for (size_t at = 0; (at = plain.find('/', at)) != std::string::npos; ++at) {
        const size_t end = plain.find('/', at + 1);
        const std::string segment = plain.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        if (segment == "." || segment == "..")
            return true;
    }
    return false;
}

} // namespace

VQ_FUZZ_HARNESS(urlparse)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 0);
    const std::string& name = parts[0];
    const std::string related = parts.size() > 1 ? parts[1] : "http://www.example.fr/a/b/page.html?q=1";
    for (int32_t wanted = 0; wanted <= PARSE_ALL; ++wanted)
        vqfuzz::gSink += static_cast<int64_t>(parsed(name, related, wanted).size());
    const std::string path = parsed(name, related, PARSE_PATH | PARSE_PUNCTUATION);
    if (!path.empty() && path[0] == '/' && hasDotSegment(path))
        __builtin_trap();
    const std::string whole = parsed(name, related, PARSE_ALL);
    const std::string pieces = parsed(name, related, PARSE_ACCESS | PARSE_PUNCTUATION) +
                               parsed(name, related, PARSE_HOST | PARSE_PUNCTUATION) + path +
                               parsed(name, related, PARSE_ANCHOR | PARSE_PUNCTUATION);
    if (whole != pieces)
        __builtin_trap();
    return 0;
}
