#include "base/errors/trace.h"

#include "base/errors/apphooks.h"
#include "base/errors/berror.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// A union, so that the stream's destructor never runs at exit.
union DefaultTraceStorage {
    constexpr DefaultTraceStorage() : stream(ATraceStream::DefaultTag{}) {}
    ~DefaultTraceStorage() {}
    ATraceStream stream;
};

namespace {

constinit DefaultTraceStorage gDefaultStorage;

int32_t gTraceLevel = 0;
JQF_File* gTraceOutput = nullptr;
TraceFileWriter gTraceWriter = nullptr;
bool gLogLost = false;
char gPrintBuffer[kTraceBufferSize];
char gPendingError[kTraceBufferSize];

constinit ATraceStream* gTraceStream = &gDefaultStorage.stream;
ATraceStream* gErrorStream = nullptr;

} // namespace

constinit ATraceStream& gDefaultTraceStream = gDefaultStorage.stream;
int32_t gRequestedLevel = 0;

int32_t traceSetLevel(int32_t level)
{
    int32_t previous = gTraceLevel;
    gTraceLevel = level;
    return previous;
}

int32_t traceGetLevel()
{
    return gTraceLevel;
}

JQF_File* traceSetOutput(JQF_File* file)
{
    JQF_File* previous = gTraceOutput;
    gTraceOutput = file;
    return previous;
}

bool traceSetLogLost(bool lost)
{
    const bool previous = gLogLost;
    gLogLost = lost;
    return previous;
}

TraceFileWriter traceSetFileWriter(TraceFileWriter writer)
{
    TraceFileWriter previous = gTraceWriter;
    gTraceWriter = writer;
    return previous;
}

void tracePrintf(int32_t level, const char* format, ...)
{
    if (level < 1 || level > gTraceLevel)
        return;
    va_list args;
    va_start(args, format);
    traceVPrintf(format, args);
    va_end(args);
}

void traceVPrintf(const char* format, va_list args)
{
    int n = std::vsnprintf(gPrintBuffer, sizeof gPrintBuffer, format, args);
    if (n < 0)
        return;
    if (n >= kTraceBufferSize) {
        appWarningBox("#Trace overflow - exiting !\n");
        exitProgram(1);
    }
    if (gTraceOutput && gTraceWriter)
        gTraceWriter(gTraceOutput, gPrintBuffer, n);
    else if (!gLogLost)
        appWarningBox(gPrintBuffer);
}

void tracePrintError(int32_t level, uint32_t code)
{
    auto n = static_cast<int16_t>(code & 0xFFFF);
    switch (code >> 16) {
    case 0:
        tracePrintf(level, "#JQ Error : %d\n", n);
        break;
    case 1:
        tracePrintf(level, "#Ansi Error : %d [%s]\n", n, std::strerror(n));
        break;
    default:
        tracePrintf(level, "#Unknown Error : %ld\n", static_cast<long>(static_cast<int32_t>(code)));
        break;
    }
}

void traceSetErrorText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(gPendingError, sizeof gPendingError, format, args);
    va_end(args);
    if (n < 0 || n >= kTraceBufferSize) {
        gPendingError[0] = 0;
        traceThrowError("trace", 93);
    }
}

const char* traceErrorText()
{
    return gPendingError;
}

void traceThrowError(const char* file, int32_t line)
{
    assertFailedWithText(gPendingError, file, line);
}

// Streams

AOutputStream::~AOutputStream()
{
    if (&errorStream(0) == this)
        setErrorStream(nullptr);
}

ATraceStream::ATraceStream()
{
    if (&errorStream(0) == gTraceStream)
        setErrorStream(this);
    gTraceStream = this;
}

ATraceStream::~ATraceStream()
{
    if (gTraceStream == this)
        gTraceStream = &gDefaultTraceStream;
}

ATraceStream& traceStream(int32_t level)
{
    gRequestedLevel = level;
    return *gTraceStream;
}

ATraceStream& errorStream(int32_t level)
{
    if (!gErrorStream)
        gErrorStream = &traceStream(level);
    gRequestedLevel = level;
    return *gErrorStream;
}

void setErrorStream(ATraceStream* stream)
{
    traceSetOutput(nullptr);
    gErrorStream = stream;
    if (stream)
        stream->onInstall();
}
