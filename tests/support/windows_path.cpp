// Apart from the isolated home, so that the fuzz harnesses' fixtures use it without the
// test framework.
#include "support/isolated_home.h"

#include "platform/kernel/paths.h"

#include <stdexcept>

namespace vqtest {

std::string windowsPath(const std::string& linuxPath)
{
    std::string w;
    if (!VqWindowsPathOf(linuxPath, &w))
        throw std::runtime_error("no Windows path for " + linuxPath);
    return w;
}

} // namespace vqtest
