// The online service's result headings, cut at each NUL, as the online search turns them
// into the lines of its results file, and the lists' keys that name a result's number.
// Whatever a heading holds, the file has its header and one line of four fields for each
// result, and a key gives a number only when it begins with that number and a ";".
#include "fuzz_support.h"

#include "app/application/online/app_search_online.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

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
    if (text.empty() || text.back() != '\n' ||
        std::count(text.begin(), text.end(), '\n') != static_cast<std::ptrdiff_t>(results.size()) + 1)
        __builtin_trap();
    std::istringstream lines(text);
    std::string header;
    std::getline(lines, header);
    if (std::count(header.begin(), header.end(), ':') != 2 ||
        header.substr(header.rfind(':') + 1) != std::to_string(results.size()))
        __builtin_trap();
    for (std::string line; std::getline(lines, line);)
        if (std::count(line.begin(), line.end(), '\t') != 3 || line.find('\r') != std::string::npos)
            __builtin_trap();
    return 0;
}
