// The per-user runtime folder, kept in a unit of its own so that the small tools that
// speak to the program over its local sockets can share it.
#include "platform/kernel/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

std::string VqRuntimeFolder()
{
    std::string dir;
    if (const char* forced = std::getenv("VQ_RUNTIME_DIR"); forced && *forced)
        dir = forced;
    else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        dir = std::string(xdg) + "/vastoria";
    else
        dir = "/tmp/vastoria-" + std::to_string(getuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return "";
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return "";
    if ((st.st_mode & 0077) && ::chmod(dir.c_str(), 0700) != 0)
        return "";
    return dir;
}
