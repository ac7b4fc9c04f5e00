// Lines of the notes files as the tests write and check them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace notestest {

// The lines of a file, each without its LF; a last line without LF counts.
inline std::vector<std::string> lines(const std::string& bytes)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            out.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    if (start < bytes.size())
        out.push_back(bytes.substr(start));
    return out;
}

// The bytes of a file, empty when it cannot be read.
inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string joinLines(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += item + "\n";
    return out;
}

} // namespace notestest
