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

std::string xvfbScript(const std::string& home, const std::string& extraEnv, const std::string& scriptAndArgs)
{
    return commandOutput(
        "env -u VQ_DISPLAY HOME=" + home + " XDG_CONFIG_HOME=" + home + "/config XDG_DATA_HOME=" + home +
        "/data XDG_STATE_HOME=" + home + "/state XDG_CACHE_HOME=" + home + "/cache VQ_RUNTIME_DIR=" + home +
        "/run " + extraEnv +
        " NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 XVFB_LOG=" +
        home + "/xvfb.log bash " VQ_SOURCE_DIR "/tests/support/xvfb_session.sh bash " + scriptAndArgs);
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
