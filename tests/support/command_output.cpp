#include "support/command_output.h"

#include <cstdio>
#include <fstream>

namespace vqtest {

std::string commandOutput(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return "<failed " + command + ">";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    return pclose(p) == 0 ? out : "<failed " + command + ">";
}

std::string missingTool(std::initializer_list<const char*> tools)
{
    for (const char* tool : tools)
        if (commandOutput(std::string("command -v ") + tool).rfind("<failed", 0) == 0)
            return tool;
    return "";
}

std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace vqtest
