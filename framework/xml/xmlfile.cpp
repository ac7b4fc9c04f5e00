#include "framework/xml/xmlfile.h"

#include "base/errors/berror.h"
#include "platform/kernel/paths.h"

#include <cerrno>
#include <string>

namespace XML {

namespace {

FILE* openForReading(const char* path)
{
    std::string linuxPath;
    if (!path || !VqLinuxPathOf(path, &linuxPath)) {
        errno = ENOENT;
        return nullptr;
    }
    return std::fopen(linuxPath.c_str(), "r");
}

} // namespace

FileInputStream::FileInputStream(const char* path) : fFile(openForReading(path))
{
    if (!fFile)
        throw FileException(errno);
}

FileInputStream::~FileInputStream()
{
    std::fclose(fFile);
}

int32_t FileInputStream::read(char* buffer, int32_t size)
{
    if (!buffer)
        assertFailed("xmlfile", 59);
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(size), fFile));
}

} // namespace XML
