// A trace stream that writes to a file: the program's log. The file is made afresh in the
// program's private folder (mode 0600, never through a link), and every write goes out at
// once so that the log is complete whatever ends the program.
#pragma once

#include <cstdint>
#include <string>

#include "base/trace.h"

class AFileTraceStream : public ATraceStream
{
public:
    AFileTraceStream();
    ~AFileTraceStream() override;

    // Makes the file name (a bare name) in the private folder, replacing an earlier one.
    // False when it cannot be made; the stream then writes nothing.
    bool openPrivate(const char* name);
    // Reopens the file for appending; each line of a log closed after every line.
    bool openAppend();
    void close();
    bool isOpen() const { return fFile != nullptr; }
    // The Windows path of the file.
    const std::string& path() const { return fPath; }

    int16_t isNull() const override { return fFile ? 0 : 1; }
    void flush() override;

    ATraceStream& operator<<(char c) override;
    ATraceStream& operator<<(unsigned char c) override;
    ATraceStream& operator<<(const char* s) override;
    ATraceStream& operator<<(const unsigned char* s) override;
    ATraceStream& operator<<(short v) override;
    ATraceStream& operator<<(int v) override;
    ATraceStream& operator<<(long v) override;
    ATraceStream& operator<<(unsigned short v) override;
    ATraceStream& operator<<(unsigned int v) override;
    ATraceStream& operator<<(unsigned long v) override;
    ATraceStream& operator<<(const void* p) override;

private:
    ATraceStream& put(const char* bytes, size_t count);
    template <class T>
    ATraceStream& format(const char* spec, T value);

    void* fFile = nullptr;
    std::string fPath;
};
