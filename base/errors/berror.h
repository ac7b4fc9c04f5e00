// Errors, assertions and allocation checks: the one failure protocol of the system.
// A failed invariant calls assertFailed, every allocation goes through checkAlloc, and a
// failure with a message formats it with formatErrorMessage and hands an error object to
// a thrower. Every thrower first reports the error (reportError): errors of the throwable
// family are then thrown; every other error ends the program after a warning box.
#pragma once

#include <cstddef>
#include <cstdint>

class ATraceStream;
class AFixedAllocator;

class AError
{
public:
    constexpr AError() : fFile(nullptr), fLine(0) {}
    constexpr AError(const char* file, int32_t line) : fFile(file), fLine(line) {}
    virtual ~AError() = default;

    // Two lines on a writing stream; on a null stream a one-line form to the trace.
    virtual void print(ATraceStream& stream) const;
    // Fills the raised instance of this error's class and throws from it.
    [[noreturn]] virtual void raise() const;
    virtual const char* className() const { return "AError"; }
    virtual int16_t isThrowable() const { return 0; }
    virtual void setActive();
    virtual void clearActive();

    const char* fFile; // source unit name, not owned; may be null
    int32_t fLine;
    // Which raise threw it (takeMessageForRaise's number); 0 for one not raised. Set on the
    // error a thrower is handed, which it throws; an error thrown again keeps its number.
    mutable uint32_t fRaise = 0;

    static int16_t sActive;
};

class AMemError : public AError
{
public:
    AMemError() = default;
    AMemError(const char* file, int32_t line) : AError(file, line) {}
    [[noreturn]] void raise() const override;
    const char* className() const override { return "AMemError"; }
    void setActive() override;
    void clearActive() override;
    static int16_t sActive;
};

class AAssertError : public AError
{
public:
    AAssertError() = default;
    AAssertError(const char* file, int32_t line) : AError(file, line) {}
    [[noreturn]] void raise() const override;
    const char* className() const override { return "AAssertError"; }
    void setActive() override;
    void clearActive() override;
    static int16_t sActive;
};

class ANotImplemented : public AError
{
public:
    ANotImplemented() = default;
    ANotImplemented(const char* file, int32_t line) : AError(file, line) {}
    [[noreturn]] void raise() const override;
    const char* className() const override { return "ANotImplemented"; }
    void setActive() override;
    void clearActive() override;
    static int16_t sActive;
};

// The errors that survive a report: handlers catch them and decide what the user sees.
class AThrowableError : public AError
{
public:
    AThrowableError() = default;
    [[noreturn]] void raise() const override;
    const char* className() const override { return "AThrowableError"; }
    int16_t isThrowable() const override { return 1; }
    void setActive() override;
    void clearActive() override;
    static int16_t sActive;
};

class ALocalError : public AThrowableError
{
public:
    ALocalError() = default;
    [[noreturn]] void raise() const override;
    const char* className() const override { return "ALocalError"; }
    void setActive() override;
    void clearActive() override;
    static int16_t sActive;
};

// An error with a code: family in the high 16 bits (0 the system's own modules, 1 a C
// library errno, 2 a Macintosh code), number in the low 16 bits.
class AJQError : public AError
{
public:
    AJQError() : fCode(0) {}
    AJQError(const char* file, int32_t line, uint32_t code) : AError(file, line), fCode(code) {}
    void print(ATraceStream& stream) const override;
    [[noreturn]] void raise() const override;
    const char* className() const override { return "AJQError"; }
    void setActive() override;
    void clearActive() override;

    uint32_t fCode;
    static int16_t sActive;
};

class AFileError : public AJQError
{
public:
    AFileError() = default;
    AFileError(const char* file, int32_t line, uint32_t code) : AJQError(file, line, code) {}
    [[noreturn]] void raise() const override;
    const char* className() const override { return "AFileError"; }
    void setActive() override;
    void clearActive() override;
    static int16_t sActive;
};

// Program-wide state of the protocol.
extern char errorMessage[256];         // text of the error being raised
extern int16_t gErrorMessageForPerson; // 1 when that text is written for the reader's user
extern AError* gCurrentError;          // raised instance thrown last
extern int16_t gErrorReporting;        // 1 while reportError runs

// Exit status of a program ended by an error report: a failure is never reported as
// success.
constexpr int kErrorExitCode = 1;

void formatErrorMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void assertFailed(const char* file, int32_t line);
// The same with the text (at most 255 characters) as its message, taken as it stands, not
// as a format: the procedural modules raise their pending error text this way.
[[noreturn]] void assertFailedWithText(const char* text, const char* file, int32_t line);
// The assertion of a check on the encyclopedia's own data: its message, for the person,
// names the data file that is missing or damaged and what to do.
[[noreturn]] void dataFileFailed(const char* dataFile, const char* file, int32_t line);
// That message alone, for an error of another class about to be raised.
void formatDataFileMessage(const char* dataFile);
// Numbers a raise; the message written since the last raise goes with this one (the
// throwers and raiseError call it).
uint32_t takeMessageForRaise();
// Whether the error carries a message written for the person: its own, not one an error
// raised before it left (an error not raised keeps the message's old standing).
bool hasMessageForPerson(const AError& error);
// For a handler that writes a message for the error it handles and passes that error on:
// the message goes with it, not with whatever error is raised next on the way out.
[[noreturn]] void rethrowWithMessage();

// The message kept while a box borrows the buffer, and given back as it was.
class AErrorMessageKept
{
public:
    AErrorMessageKept();
    ~AErrorMessageKept();
    AErrorMessageKept(const AErrorMessageKept&) = delete;
    AErrorMessageKept& operator=(const AErrorMessageKept&) = delete;

private:
    char fText[256];
    int16_t fForPerson;
    uint32_t fOwner;
};

void* checkAlloc(void* pointer, const char* file, int32_t line);
template <class T> T* checkAlloc(T* pointer, const char* file, int32_t line)
{
    return static_cast<T*>(checkAlloc(static_cast<void*>(pointer), file, line));
}

// 0: the caller throws the error now. Does not return when the program stops.
int16_t reportError(const AError& error);

[[noreturn]] void throwError(const AError& error);
[[noreturn]] void throwMemError(const AMemError& error);
[[noreturn]] void throwAssertError(const AAssertError& error);
[[noreturn]] void throwJQError(const AJQError& error);

[[noreturn]] void raiseError(AError& instance);
void setCurrentError(AError* error);

// Ends the process, running the exit handlers once; a second request while they run ends
// it at once.
[[noreturn]] void exitProgram(int code);

// Allocation entry points of the procedural modules: zero-filled blocks of the program
// heap, null when memory runs out (checkAlloc tests the result).
void* memAlloc(size_t size);
void* memAllocArray(size_t count, size_t size);
void* memRealloc(void* block, size_t size);
void memFree(void* block);

// Clears the owner variable, then destroys the pool it held.
void deleteFixedAllocator(AFixedAllocator** owner);

// The allocation form that names its caller. It may answer null, which the new-expression
// passes on, so that callers test it with checkAlloc.
void* operator new(size_t size, const char* file, int32_t line) noexcept;
void* operator new[](size_t size, const char* file, int32_t line) noexcept;
void operator delete(void* block, const char* file, int32_t line) noexcept;
void operator delete[](void* block, const char* file, int32_t line) noexcept;
