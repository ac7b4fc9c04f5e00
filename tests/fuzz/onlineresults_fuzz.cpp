// The online service's result headings, cut at each NUL, as the online search turns them
// into the lines of its results file, and the lists' keys that name a result's number.
// Whatever a heading holds, the file has its header and one line of four fields for each
// result, and a key gives a number only when it begins with that number and a ";".
#include "fuzz_support.h"

#include "app/application/online/app_search_online.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> cut(const std::string& text, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(onlineresults)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    const std::vector<std::string> headings = vqfuzz::splitAtNul(data, size, 0);
    std::vector<AOnlineResult> results;
    for (const std::string& heading : headings) {
        AOnlineResult r = splitOnlineHeading(heading.c_str());
        if (r.fTitle.find('\t') != std::string::npos || r.fNumber.find('\t') != std::string::npos)
            __builtin_trap();
        results.push_back(r);
        const int32_t number = onlineNumberOfKey(heading.c_str());
        const size_t semicolon = heading.find(';');
        if (number >= 0 && (semicolon == std::string::npos || semicolon == 0 || semicolon > 8 ||
                            std::atol(heading.substr(0, semicolon).c_str()) != number ||
                            heading.find_first_not_of("0123456789") != semicolon))
            __builtin_trap();
    }
    const std::string text = netResultsText("Documents du service en ligne", results);
    std::vector<std::string> lines = cut(text, '\n');
    if (lines.back().empty())
        lines.pop_back();
    if (lines.size() != results.size() + 1 || cut(lines[0], ':').size() != 3 ||
        cut(lines[0], ':')[2] != std::to_string(results.size()))
        __builtin_trap();
    for (size_t i = 1; i < lines.size(); ++i)
        if (cut(lines[i], '\t').size() != 4 || lines[i].find('\r') != std::string::npos)
            __builtin_trap();
    return 0;
}
