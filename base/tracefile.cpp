/*
 * Writes trace output to a log file through an unbuffered Windows handle. openPrivate fixes the
 * path and makes the file, and openAppend later reopens that same path, so it needs an earlier
 * openPrivate. The output operators turn their value into bytes and end in put, which drops them
 * when the file is closed or the requested level is not shown.
 */
#include "base/tracefile.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/kernel_file.h"

namespace {

// Lines are written when their level lies between 1 and the current trace level.
bool levelShown()
{
    // With a trace level of 3, requests at 1 to 3 are written, while 0 and 4 are not.
    return gRequestedLevel >= 1 && gRequestedLevel <= traceGetLevel();
}

} // namespace

AFileTraceStream::AFileTraceStream() : ATraceStream(NoRegistration{}) {}

AFileTraceStream::~AFileTraceStream() { close(); }

bool AFileTraceStream::openPrivate(const char* name)
{
    close();
    char folder[MAX_PATH] = {};
    DWORD n = GetTempPathA(MAX_PATH, folder);
    // A result of MAX_PATH or more means the folder did not fit the buffer. Refusing separators in
    // the name keeps the file directly in that folder.
    if (n == 0 || n >= MAX_PATH || !name || !*name || std::strpbrk(name, "\\/"))
        return false;
    // GetTempPathA ends the folder with a backslash, so the name is appended as it is.
    fPath = std::string(folder) + name;
    // An earlier log is removed first, and only when it is a plain file of the folder:
    // the new one is then made exclusively, so no link is ever followed.
    VqDeletePrivateFileA(fPath.c_str());
    HANDLE file = CreateFileA(fPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    fFile = file;
    return true;
}

bool AFileTraceStream::openAppend()
{
    close();
    if (fPath.empty())
        return false;
    HANDLE file = CreateFileA(fPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // An existing file opens with its position at 0; without this move, new lines would overwrite
    // the oldest ones.
    SetFilePointer(file, 0, nullptr, FILE_END);
    fFile = file;
    return true;
}

void AFileTraceStream::close()
{
    // Null marks the closed state, so repeated calls are harmless and both open methods can start
    // with one.
    if (fFile) {
        CloseHandle(static_cast<HANDLE>(fFile));
        fFile = nullptr;
    }
}

void AFileTraceStream::flush()
{
    if (fFile)
        FlushFileBuffers(static_cast<HANDLE>(fFile));
}

ATraceStream& AFileTraceStream::put(const char* bytes, size_t count)
{
    if (fFile && count > 0 && levelShown()) {
        DWORD written = 0;
        WriteFile(static_cast<HANDLE>(fFile), bytes, static_cast<DWORD>(count), &written, nullptr);
    }
    return *this;
}

template <class T>
ATraceStream& AFileTraceStream::format(const char* spec, T value)
{
    char buffer[64];
    // The longest 64-bit integer takes 20 characters, so the 64-byte buffer holds any value passed
    // here. A negative result, an encoding error, writes nothing.
    int n = std::snprintf(buffer, sizeof buffer, spec, value);
    return put(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

ATraceStream& AFileTraceStream::operator<<(char c) { return put(&c, 1); }
// Goes out as a raw byte, not as a number.
ATraceStream& AFileTraceStream::operator<<(unsigned char c) { return put(reinterpret_cast<const char*>(&c), 1); }
ATraceStream& AFileTraceStream::operator<<(const char* s) { return s ? put(s, std::strlen(s)) : put("(null)", 6); }
ATraceStream& AFileTraceStream::operator<<(const unsigned char* s)
{
    return *this << reinterpret_cast<const char*>(s);
}
ATraceStream& AFileTraceStream::operator<<(short v) { return format("%hd", v); }
ATraceStream& AFileTraceStream::operator<<(int v) { return format("%d", v); }
ATraceStream& AFileTraceStream::operator<<(long v) { return format("%ld", v); }
ATraceStream& AFileTraceStream::operator<<(unsigned short v) { return format("%hu", v); }
ATraceStream& AFileTraceStream::operator<<(unsigned int v) { return format("%u", v); }
ATraceStream& AFileTraceStream::operator<<(unsigned long v) { return format("%lu", v); }
ATraceStream& AFileTraceStream::operator<<(const void* p)
{
    // Pads to eight upper-case hex digits: 0x1A2B is written as 00001A2B.
    return format("%.08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
}
