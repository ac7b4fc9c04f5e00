// The probes write a page's title as the hexadecimal of its bytes (a Windows-1252 title
// keeps its bytes on a line of the events), and the tests compare with the same.
#pragma once

#include <cstdio>
#include <string>

namespace vqtest {

inline std::string hexOf(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02X", c);
        out += two;
    }
    return out;
}

} // namespace vqtest
