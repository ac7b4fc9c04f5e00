// File input for the XML reader.
#pragma once

#include <cstdint>
#include <cstdio>

namespace XML {

// A source of bytes for the reader.
class InputStream
{
public:
    virtual int32_t read(char* buffer, int32_t size) = 0; // bytes placed, 0 at the end
    virtual ~InputStream() = default;
};

// The C library's error number at a failed open.
class FileException
{
public:
    explicit FileException(int32_t error) : fError(error) {}
    int32_t error() const { return fError; }

private:
    int32_t fError;
};

// Reads a file opened with mode "r"; the file is owned. The path is a Windows path of
// the system, mapped by the platform layer.
class FileInputStream : public InputStream
{
public:
    explicit FileInputStream(const char* path);
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    int32_t read(char* buffer, int32_t size) override;

private:
    FILE* fFile;
};

} // namespace XML
