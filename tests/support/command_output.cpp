#include "support/command_output.h"

#include <cstdio>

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

} // namespace vqtest
