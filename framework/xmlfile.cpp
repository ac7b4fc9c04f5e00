#include "framework/xmlfile.h"

#include "base/berror.h"

#include <cerrno>

namespace XML {

FileInputStream::FileInputStream(const char* path) : fFile(std::fopen(path, "r"))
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
