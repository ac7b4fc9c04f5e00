// Process entry of the reader. The framework's main entry takes over from here as it
// grows; for now the program writes its log in the private per-user folder and exits.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string privateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string base = state && *state ? state : std::string(home ? home : "/tmp") + "/.local/state";
    std::string dir = base + "/vastoria";
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/')
            mkdir(dir.substr(0, i).c_str(), 0700);
    chmod(dir.c_str(), 0700);
    return dir;
}

} // namespace

int main(int argc, char** argv)
{
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            cmdLine += ' ';
        cmdLine += argv[i];
    }
    std::string log = privateFolder() + "/vq.log";
    FILE* f = std::fopen(log.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "vastoria: cannot write %s\n", log.c_str());
        return 1;
    }
    std::fprintf(f, "#Starting...\r\nCmdLine:%s\r\n#Exiting...\r\n#Done...\r\n", cmdLine.c_str());
    std::fclose(f);
    std::printf("vastoria: log written to %s\n", log.c_str());
    return 0;
}
