// The sample's articles as their sources list them, for the tests that check what the
// reader shows of them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace apptest {

// The title of the sample's article, as its source lists it: document d is article d + 1.
inline std::string sampleArticleTitle(int32_t doc)
{
    std::ifstream in(VQ_SOURCE_DIR "/samples/articles.lst", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';' || std::atoi(line.c_str()) != doc + 1)
            continue;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line.substr(line.rfind('|') + 1);
    }
    return "<no article " + std::to_string(doc) + ">";
}

} // namespace apptest
