/*
 * Cuts an address and a related address into scheme, host, path and anchor, chooses each part from
 * one of the two, and joins the wanted ones into a new heap text. HTParse runs split on both
 * texts, merges the paths, and passes the result through removeDots only when it begins with "/".
 * All work is done on string copies, so neither input changes and no state is kept between calls.
 */
#include "base/strings/htparse.h"

#include "base/strings/bstrutil.h"

#include <cctype>
#include <string>
#include <strings.h>

namespace {

struct UrlParts
{
    std::string access;
    std::string host;
    std::string path; // from its first "/" when absolute, else as written
    std::string anchor;
    bool hasAccess = false;
    bool hasHost = false;
    bool hasAnchor = false;
};

UrlParts split(const char* text)
{
    UrlParts out;
    std::string rest = text ? text : "";
    size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        out.anchor = rest.substr(hash + 1);
        out.hasAnchor = true;
        rest.erase(hash);
    }
    // A scheme is letters first, then letters, digits, "+", "-" or ".", before the first
    // ":" and before any "/", "?".
    size_t colon = rest.find(':');
    if (colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        bool scheme = true;
        for (size_t i = 1; i < colon && scheme; ++i) {
            const unsigned char c = static_cast<unsigned char>(rest[i]);
            scheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
        }
        if (scheme) {
            out.access = rest.substr(0, colon);
            out.hasAccess = true;
            rest.erase(0, colon + 1);
        }
    }
    if (rest.compare(0, 2, "//") == 0) {
        // A host may be followed directly by a query, so either character ends it, and that
        // character stays at the head of the path.
        size_t end = rest.find_first_of("/?", 2);
        out.host = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        out.hasHost = true;
        rest.erase(0, end == std::string::npos ? rest.size() : end);
    }
    out.path = rest;
    return out;
}

// "." and ".." segments out of an absolute path; ".." never climbs above the root.
std::string removeDots(const std::string& path)
{
    std::string in = path;
    std::string query;
    // The query is set aside because dots in it are data: "/a/../b?x/../y" becomes "/b?x/../y".
    size_t q = in.find('?');
    if (q != std::string::npos) {
        query = in.substr(q);
        in.erase(q);
    }
    std::string out;
    // Every pass shortens the remaining input, which is what ends the loop.
    while (!in.empty()) {
        if (in.compare(0, 3, "../") == 0)
            in.erase(0, 3);
        else if (in.compare(0, 2, "./") == 0)
            in.erase(0, 2);
        else if (in.compare(0, 3, "/./") == 0)
            in.erase(0, 2);
        else if (in == "/.")
            in = "/";
        else if (in.compare(0, 4, "/../") == 0 || in == "/..") {
            in = in.size() == 3 ? std::string("/") : in.substr(3);
            // The segment written last goes, together with its slash. When nothing has been
            // written yet, the output just stays empty.
            size_t last = out.rfind('/');
            out.erase(last == std::string::npos ? 0 : last);
        } else if (in == "." || in == "..")
            in.clear();
        else {
            // Searching from index 1 keeps a leading slash with its segment: "/a/b" hands over
            // "/a" and leaves "/b".
            size_t next = in.find('/', 1);
            if (next == std::string::npos)
                next = in.size();
            out += in.substr(0, next);
            in.erase(0, next);
        }
    }
    return out + query;
}

} // namespace

char* HTParse(const char* name, const char* related, int32_t wanted)
{
    const UrlParts given = split(name);
    const UrlParts base = split(related);
    const bool punctuation = (wanted & PARSE_PUNCTUATION) != 0;

    const std::string& access = given.hasAccess ? given.access : base.access;
    const bool hasAccess = given.hasAccess || base.hasAccess;
    // Another scheme's host means nothing here.
    const bool sameAccess =
        !given.hasAccess || !base.hasAccess || strcasecmp(given.access.c_str(), base.access.c_str()) == 0;
    const bool hostFromName = given.hasHost;
    const bool hasHost = hostFromName || (sameAccess && base.hasHost);
    const std::string& host = hostFromName ? given.host : base.host;

    std::string path;
    if (hostFromName || (!given.path.empty() && given.path[0] == '/')) {
        path = given.path;
    } else if (!given.path.empty() && given.path[0] == '?') {
        // A query alone keeps the related path.
        path = (sameAccess ? base.path.substr(0, base.path.find('?')) : std::string()) + given.path;
    } else if (!given.path.empty()) {
        // A relative path replaces the related path's last segment.
        std::string dir;
        if (sameAccess) {
            std::string basePath = base.path.substr(0, base.path.find('?'));
            size_t slash = basePath.rfind('/');
            dir = slash == std::string::npos ? std::string() : basePath.substr(0, slash + 1);
        }
        if (dir.empty() && hasHost)
            dir = "/";
        path = dir + given.path;
    } else if (sameAccess) {
        // A name without a path, such as "#top", keeps the related path including its query.
        path = base.path;
    }
    if (!path.empty() && path[0] == '/')
        path = removeDots(path);
    else if (path.empty() && hasHost && punctuation)
        path = "/";

    std::string out;
    if ((wanted & PARSE_ACCESS) && hasAccess) {
        out += access;
        if (punctuation)
            out += ':';
    }
    if ((wanted & PARSE_HOST) && hasHost) {
        if (punctuation)
            out += "//";
        out += host;
    }
    if (wanted & PARSE_PATH)
        out += (!punctuation && !path.empty() && path[0] == '/') ? path.substr(1) : path;
    if ((wanted & PARSE_ANCHOR) && given.hasAnchor) {
        if (punctuation)
            out += '#';
        out += given.anchor;
    }
    return dupString(out.c_str(), __FILE__, __LINE__);
}
