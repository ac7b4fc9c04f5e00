#include "base/errors/berror.h"
#include "base/strings/htparse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string parse(const char* name, const char* related, int32_t wanted)
{
    char* text = HTParse(name, related, wanted);
    EXPECT_NE(text, nullptr);
    std::string out = text ? text : "";
    memFree(text);
    return out;
}

struct Case
{
    const char* name;
    const char* expected;
};

// The reference resolutions of RFC 3986 (5.4.1 and 5.4.2) against its own base address.
// "//g" gives "http://g/": an empty path after a host is written as "/", which is the same
// address for http.
TEST(HTParse, ResolvesAsTheReferenceResolutionsOfRfc3986)
{
    const char* base = "http://a/b/c/d;p?q";
    const Case cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.name, base, PARSE_ALL), c.expected) << c.name;
}

// The parts one at a time, with and without their punctuation, as the HTTP client asks them.
TEST(HTParse, GivesEachWantedPartAlone)
{
    struct Part
    {
        const char* name;
        const char* related;
        int32_t wanted;
        const char* expected;
    };
    const Part cases[] = {
        {"http://host:8080/path/file?x=1#top", "", PARSE_HOST, "host:8080"},
        {"http://10.0.0.2/vq", "", PARSE_HOST, "10.0.0.2"},
        {"http://host:8080/path/file?x=1#top", "", PARSE_ACCESS, "http"},
        {"http://host:8080/path/file?x=1#top", "", PARSE_PATH, "path/file?x=1"},
        {"http://host:8080/path/file?x=1#top", "", PARSE_ANCHOR, "top"},
        {"http://host:8080/path/file?x=1#top", "", PARSE_ANCHOR | PARSE_PUNCTUATION, "#top"},
        {"http://S/P", "", PARSE_HOST | PARSE_PATH | PARSE_PUNCTUATION, "//S/P"},
        {"http://S", "", PARSE_HOST | PARSE_PATH | PARSE_PUNCTUATION, "//S/"},
        // The proxy form: the server's host and path under the proxy's scheme and host.
        {"/S/P", "http://X:3128", PARSE_ALL, "http://X:3128/S/P"},
        {"/S:8080/base/path", "http://proxy.example:8000/", PARSE_ALL,
         "http://proxy.example:8000/S:8080/base/path"},
        // Another scheme's host and path are not the related address's.
        {"ftp:file", "http://a/b/c", PARSE_ALL, "ftp:file"},
        {"", "", PARSE_ALL, ""},
        {nullptr, nullptr, PARSE_ALL, ""},
    };
    for (const Part& c : cases)
        EXPECT_EQ(parse(c.name, c.related, c.wanted), c.expected)
            << (c.name ? c.name : "(null)") << " " << c.wanted;
}

} // namespace
