// Trace output. Two ways share one trace level: the procedural printer (tracePrintf and
// its family), which writes whole lines to one open file, and the streams (traceStream,
// errorStream), which the framework replaces by the log file stream at start-up.
// A line is printed when its level lies between 1 and the current trace level, so lines
// written at level 0 or below are switched off where they stand.
#pragma once

#include <cstdarg>
#include <cstdint>

struct JQF_File;

int32_t traceSetLevel(int32_t level); // returns the previous level
int32_t traceGetLevel();
JQF_File* traceSetOutput(JQF_File* file); // returns the previous output object
// A run whose log could not be opened drops the lines it would have written there, where
// a run without a log shows each in a box; returns the previous choice.
bool traceSetLogLost(bool lost);

// How the procedural printer writes to its output object. The file layer installs its
// write operation here, so that this unit needs nothing of the open-file record; answers
// the bytes written or -1.
using TraceFileWriter = int32_t (*)(JQF_File* file, const char* bytes, int32_t count);
TraceFileWriter traceSetFileWriter(TraceFileWriter writer);

// A formatted text may hold at most this many characters and its NUL.
constexpr int32_t kTraceBufferSize = 32000;

void tracePrintf(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void traceVPrintf(const char* format, va_list args);
void tracePrintError(int32_t level, uint32_t code);
void traceSetErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* traceErrorText(); // the pending error text
[[noreturn]] void traceThrowError(const char* file, int32_t line);

// Root of the output streams: output is discarded.
class AOutputStream
{
public:
    AOutputStream() = default;
    AOutputStream(const AOutputStream&) = delete;
    AOutputStream& operator=(const AOutputStream&) = delete;
    virtual ~AOutputStream();
    virtual void onInstall() {} // the stream became the error stream
    virtual int16_t isNull() const { return 1; }
    virtual void flush() {}  // before an error exit
    virtual void reopen() {} // close and reopen for appending
};

// The null stream: every output operator writes nothing. Writing subclasses format
// numbers as "%hd", "%d", "%ld", "%hu", "%u", "%lu" and pointers as "%.08lX".
class ATraceStream : public AOutputStream
{
public:
    // Becomes the current trace stream, and the error stream too while the error stream
    // was the trace stream (or unset).
    ATraceStream();
    ~ATraceStream() override;

    virtual ATraceStream& operator<<(char) { return *this; }
    virtual ATraceStream& operator<<(unsigned char) { return *this; }
    virtual ATraceStream& operator<<(const char*) { return *this; }
    virtual ATraceStream& operator<<(const unsigned char*) { return *this; }
    virtual ATraceStream& operator<<(short) { return *this; }
    virtual ATraceStream& operator<<(int) { return *this; }
    virtual ATraceStream& operator<<(long) { return *this; }
    virtual ATraceStream& operator<<(unsigned short) { return *this; }
    virtual ATraceStream& operator<<(unsigned int) { return *this; }
    virtual ATraceStream& operator<<(unsigned long) { return *this; }
    virtual ATraceStream& operator<<(const void*) { return *this; }

protected:
    // For streams that only ever serve as the error stream (the log file stream): no
    // trace-stream registration.
    struct NoRegistration
    {
    };
    explicit ATraceStream(NoRegistration) {}

private:
    friend union DefaultTraceStorage;
    struct DefaultTag
    {
    };
    constexpr explicit ATraceStream(DefaultTag) {}
};

// The default trace stream: constant-initialised and never destroyed, so a trace stream
// exists before the first static constructor runs and after the last static destructor.
extern ATraceStream& gDefaultTraceStream;

extern int32_t gRequestedLevel; // level of the last traceStream or errorStream call

ATraceStream& traceStream(int32_t level);
ATraceStream& errorStream(int32_t level);
// Detaches the procedural output object, installs the stream (null: the trace stream on
// next use) and tells it.
void setErrorStream(ATraceStream* stream);
