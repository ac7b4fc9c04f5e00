// Helpers shared by the base library's tests: a stream that keeps what is written to it,
// a trace output that keeps the printed lines, and hooks whose error policy a test can
// choose in place of an application.
#pragma once

#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace basetest {

// A writing stream: text goes to `text` (and to the standard error output when asked,
// for death tests); every write notes the level requested of the stream.
class CaptureStream : public ATraceStream
{
public:
    explicit CaptureStream(bool toStderr = false) : ATraceStream(NoRegistration{}), fToStderr(toStderr) {}
    int16_t isNull() const override { return 0; }
    void flush() override { ++fFlushes; }

    ATraceStream& operator<<(char c) override { return put(std::string(1, c)); }
    ATraceStream& operator<<(unsigned char c) override { return put(std::string(1, static_cast<char>(c))); }
    ATraceStream& operator<<(const char* s) override { return put(s ? s : "(null)"); }
    ATraceStream& operator<<(const unsigned char* s) override
    {
        return put(s ? reinterpret_cast<const char*>(s) : "(null)");
    }
    ATraceStream& operator<<(short v) override { return fmt("%hd", v); }
    ATraceStream& operator<<(int v) override { return fmt("%d", v); }
    ATraceStream& operator<<(long v) override { return fmt("%ld", v); }
    ATraceStream& operator<<(unsigned short v) override { return fmt("%hu", v); }
    ATraceStream& operator<<(unsigned int v) override { return fmt("%u", v); }
    ATraceStream& operator<<(unsigned long v) override { return fmt("%lu", v); }
    ATraceStream& operator<<(const void* p) override
    {
        return fmt("%.08lX", reinterpret_cast<unsigned long>(p));
    }

    std::string text;
    std::vector<int32_t> levels;
    int fFlushes = 0;

private:
    template <class T> ATraceStream& fmt(const char* format, T v)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, format, v);
        return put(buf);
    }
    ATraceStream& put(const std::string& s)
    {
        text += s;
        levels.push_back(gRequestedLevel);
        if (fToStderr)
            std::fputs(s.c_str(), stderr);
        return *this;
    }
    bool fToStderr;
};

// Installs a capture stream as the error stream for the life of the object.
class ErrorStreamCapture
{
public:
    explicit ErrorStreamCapture(bool toStderr = false) : stream(toStderr) { setErrorStream(&stream); }
    ~ErrorStreamCapture() { setErrorStream(nullptr); }
    CaptureStream stream;
};

// Sends the procedural printer's lines to `lines` for the life of the object and sets the
// trace level.
class TraceCapture
{
public:
    explicit TraceCapture(int32_t level)
    {
        sLines = &lines;
        fPreviousWriter = traceSetFileWriter(&write);
        fPreviousOutput = traceSetOutput(reinterpret_cast<JQF_File*>(&lines));
        fPreviousLevel = traceSetLevel(level);
    }
    ~TraceCapture()
    {
        traceSetLevel(fPreviousLevel);
        traceSetOutput(fPreviousOutput);
        traceSetFileWriter(fPreviousWriter);
        sLines = nullptr;
    }
    std::string lines;

private:
    static int32_t write(JQF_File*, const char* bytes, int32_t n)
    {
        sLines->append(bytes, static_cast<size_t>(n));
        return n;
    }
    static inline std::string* sLines = nullptr;
    TraceFileWriter fPreviousWriter;
    JQF_File* fPreviousOutput;
    int32_t fPreviousLevel;
};

// Error hooks whose answer a test chooses, installed for the life of the object; the
// errors asked about are kept. Like an application, they let throwable errors through and
// stop on the others, writing the stopping error to the standard error output for death
// tests; with throwEverything every error is let through.
class TestHooks
{
public:
    explicit TestHooks(bool throwEverything = false) : fThrowEverything(throwEverything)
    {
        fOuter = sCurrent;
        sCurrent = this;
        fPrevious = setAppHooks(AAppHooks{&handle, nullptr, nullptr});
    }
    ~TestHooks()
    {
        setAppHooks(fPrevious);
        sCurrent = fOuter;
    }
    TestHooks(const TestHooks&) = delete;
    TestHooks& operator=(const TestHooks&) = delete;

    std::vector<std::string> asked;

private:
    static int16_t handle(const AError& error)
    {
        TestHooks* self = sCurrent;
        self->asked.push_back(error.className());
        if (self->fThrowEverything || error.isThrowable())
            return 0;
        std::fprintf(stderr, "stopping on %s at %s:%d [%s]\n", error.className(),
                     error.fFile ? error.fFile : "", error.fLine, errorMessage);
        return 1;
    }
    static inline TestHooks* sCurrent = nullptr;
    TestHooks* fOuter;
    AAppHooks fPrevious;
    bool fThrowEverything;
};

} // namespace basetest
