/*
 * Carries a failure from its message to its throw, and supplies the program's allocation
 * operators. The text is written into the shared errorMessage, then the error takes a raise number
 * that ties the text to it. The throwers report first and throw only if the application's handler
 * answers 0; the raise methods skip the report and record the error in gCurrentError and the
 * active flags instead. The state is plain globals without locks, so it serves one thread at a
 * time.
 */
#include "base/errors/berror.h"

#include "base/core/bfixed.h"
#include "base/errors/apphooks.h"
#include "base/errors/trace.h"
#include "base/files/shownpath.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

char errorMessage[256];
int16_t gErrorMessageForPerson = 0;
AError* gCurrentError = nullptr;
int16_t gErrorReporting = 0;

int16_t AError::sActive = 0;
int16_t AMemError::sActive = 0;
int16_t AAssertError::sActive = 0;
int16_t ANotImplemented::sActive = 0;
int16_t AThrowableError::sActive = 0;
int16_t ALocalError::sActive = 0;
int16_t AJQError::sActive = 0;
int16_t AFileError::sActive = 0;

namespace {

// The instances that raise fills and throws from, one per class.
AError gRaisedError;
AMemError gRaisedMemError;
AAssertError gRaisedAssertError;
ANotImplemented gRaisedNotImplemented;
AThrowableError gRaisedThrowableError;
ALocalError gRaisedLocalError;
AJQError gRaisedJQError;
AFileError gRaisedFileError;

bool gExiting = false;

// The raises so far, and the one whose error the message was written for (0: none has
// taken it yet). A message belongs to the first error raised after it is written: an error
// raised later, with no message of its own, is shown none, not the words of an older error,
// handled or not (a box named a data file told and set aside long before).
uint32_t gRaises = 0;
uint32_t gMessageOwner = 0;

void markExiting()
{
    gExiting = true;
}

// Static initialisation: an exit requested while the exit handlers run ends the process
// at once.
struct ErrorUnitSetup
{
    // Covers a program that ends without exitProgram, which sets the flag itself.
    ErrorUnitSetup() { std::atexit(markExiting); }
} gErrorUnitSetup;

template <class E> [[noreturn]] void raiseAs(E& instance, const AError& from)
{
    instance.fFile = from.fFile;
    instance.fLine = from.fLine;
    raiseError(instance);
}

} // namespace

uint32_t takeMessageForRaise()
{
    // 0 means "not raised", so the counter skips it when it wraps. If raise 5 follows a new
    // message, the owner becomes 5; raise 6 leaves it at 5, and hasMessageForPerson then denies
    // the text to error 6.
    if (++gRaises == 0)
        gRaises = 1;
    if (gMessageOwner == 0)
        gMessageOwner = gRaises;
    return gRaises;
}

bool hasMessageForPerson(const AError& error)
{
    // A message written and not raised since is a handler's, for the error it passes on.
    return gErrorMessageForPerson && errorMessage[0] &&
           (error.fRaise == 0 || gMessageOwner == 0 || error.fRaise == gMessageOwner);
}

void rethrowWithMessage()
{
    // Call this only from inside a handler: with no exception in flight, the bare throw terminates
    // the program. An exception that is not an AError passes through untouched.
    try {
        throw;
    } catch (const AError& error) {
        // The error keeps its number; the message is tied to it now, where the next raise
        // would take a message no raise owns yet.
        if (error.fRaise == 0)
            error.fRaise = takeMessageForRaise();
        // The catch is by reference and fRaise is mutable, so a number given here stays on the
        // very object that is thrown on.
        gMessageOwner = error.fRaise;
        throw;
    }
}

AErrorMessageKept::AErrorMessageKept() : fForPerson(gErrorMessageForPerson), fOwner(gMessageOwner)
{
    std::memcpy(fText, errorMessage, sizeof fText);
}

AErrorMessageKept::~AErrorMessageKept()
{
    // Text, flag and owner go back together, or the old text could pass for another error's. The
    // raise counter is not rewound, so numbers used meanwhile are not given out again.
    std::memcpy(errorMessage, fText, sizeof fText);
    gErrorMessageForPerson = fForPerson;
    gMessageOwner = fOwner;
}

// Printing

void AError::print(ATraceStream& stream) const
{
    const char* file = fFile ? fFile : "";
    if (stream.isNull()) {
        tracePrintf(0, "#%s Exception; File %s; Line %d [%s]\n", className(), file, fLine, errorMessage);
        return;
    }
    stream << "#" << className() << " Exception : " << errorMessage << "\n";
    stream << "File " << file << " ; Line " << fLine << "\n";
}

void AJQError::print(ATraceStream& stream) const
{
    AError::print(stream);
    if (stream.isNull()) {
        tracePrintError(0, fCode);
        return;
    }
    // The low half is read as signed: code 0x0002FFD5 has family 2 and number 0xFFD5, printed as
    // -43. A family above 2 prints the whole code as one signed 32-bit number.
    auto n = static_cast<int16_t>(fCode & 0xFFFF);
    switch (fCode >> 16) {
    case 0:
        stream << "#[JQ Error : " << n << "]\n";
        break;
    case 1:
        stream << "#[Ansi Error : " << n << " [" << std::strerror(n) << "]]\n";
        break;
    case 2:
        stream << "#[Mac OS Error : " << n << "]\n";
        break;
    default:
        stream << "#[Unknown Error : " << static_cast<long>(static_cast<int32_t>(fCode)) << "]\n";
        break;
    }
}

// Raising

void AError::raise() const
{
    raiseAs(gRaisedError, *this);
}
void AMemError::raise() const
{
    raiseAs(gRaisedMemError, *this);
}
void AAssertError::raise() const
{
    raiseAs(gRaisedAssertError, *this);
}
void ANotImplemented::raise() const
{
    raiseAs(gRaisedNotImplemented, *this);
}
void AThrowableError::raise() const
{
    raiseAs(gRaisedThrowableError, *this);
}
void ALocalError::raise() const
{
    raiseAs(gRaisedLocalError, *this);
}
void AJQError::raise() const
{
    // The code must be copied first: raiseAs fills in only the file and line, and does not return.
    gRaisedJQError.fCode = fCode;
    raiseAs(gRaisedJQError, *this);
}
void AFileError::raise() const
{
    gRaisedFileError.fCode = fCode;
    raiseAs(gRaisedFileError, *this);
}

void raiseError(AError& instance)
{
    instance.fRaise = takeMessageForRaise();
    setCurrentError(&instance);
    // What is thrown is a plain AError, whatever the class of the instance, so a catch clause for
    // a derived class does not match it. The class and code are to be found through gCurrentError
    // and the sActive flags, which is why these are set before the throw.
    AError thrown(instance.fFile, instance.fLine);
    thrown.fRaise = instance.fRaise;
    throw thrown;
}

void setCurrentError(AError* error)
{
    // The old flags are cleared before the new are set because classes share their bases' flags.
    // Going from AJQError to AFileError in the other order would wipe the AJQError and AError
    // flags just set. Null only clears.
    if (gCurrentError)
        gCurrentError->clearActive();
    gCurrentError = error;
    if (error)
        error->setActive();
}

// Active flags: each class sets or clears its own, then its base's.

void AError::setActive()
{
    sActive = 1;
}
void AError::clearActive()
{
    sActive = 0;
}

// Each class declares its own sActive, which the unqualified name finds. The calls climb to
// AError, so a raised AFileError also marks AJQError and AError as active.
#define VQ_ACTIVE_FLAGS(Class, Base)                                                                         \
    void Class::setActive()                                                                                  \
    {                                                                                                        \
        sActive = 1;                                                                                         \
        Base::setActive();                                                                                   \
    }                                                                                                        \
    void Class::clearActive()                                                                                \
    {                                                                                                        \
        sActive = 0;                                                                                         \
        Base::clearActive();                                                                                 \
    }

VQ_ACTIVE_FLAGS(AMemError, AError)
VQ_ACTIVE_FLAGS(AAssertError, AError)
VQ_ACTIVE_FLAGS(ANotImplemented, AError)
VQ_ACTIVE_FLAGS(AThrowableError, AError)
VQ_ACTIVE_FLAGS(ALocalError, AThrowableError)
VQ_ACTIVE_FLAGS(AJQError, AError)
VQ_ACTIVE_FLAGS(AFileError, AJQError)

#undef VQ_ACTIVE_FLAGS

// The report

void formatErrorMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    gErrorMessageForPerson = 0;
    gMessageOwner = 0;
    int n = std::vsnprintf(errorMessage, sizeof errorMessage, format, args);
    va_end(args);
    // vsnprintf answers the full length wanted: 255 characters fit with the closing null, 256 were
    // cut. A cut message becomes an assertion of this unit, and assertFailed empties the text
    // rather than formatting another, so this cannot recurse.
    if (n < 0 || n > 255)
        assertFailed("berror", 266);
}

void assertFailed(const char* file, int32_t line)
{
    errorMessage[0] = 0;
    gErrorMessageForPerson = 0;
    throwAssertError(AAssertError(file, line));
}

void assertFailedWithText(const char* text, const char* file, int32_t line)
{
    formatErrorMessage("%s", text);
    throwAssertError(AAssertError(file, line));
}

void formatDataFileMessage(const char* dataFile)
{
    // The fixed words take 103 characters and the path at most 120, so 223 fit the 256-byte
    // buffer. The literal is split after "encyclop\xE9" because the "d" that follows is a
    // hexadecimal digit and would be read as part of the escape.
    std::snprintf(errorMessage, sizeof errorMessage,
                  "Le fichier \xAB %.120s \xBB de l'encyclop\xE9"
                  "die est absent ou endommag\xE9.\n"
                  "V\xE9rifiez le disque, ou r\xE9installez Vastoria.",
                  shownPath(dataFile).text());
    gErrorMessageForPerson = 1;
    gMessageOwner = 0;
}

void dataFileFailed(const char* dataFile, const char* file, int32_t line)
{
    formatDataFileMessage(dataFile);
    throwAssertError(AAssertError(file, line));
}

void* checkAlloc(void* pointer, const char* file, int32_t line)
{
    if (pointer)
        return pointer;
    throwMemError(AMemError(file, line));
}

int16_t reportError(const AError& error)
{
    // The flag falls only when the handler answers 0. It stays up while the program ends, so an
    // error reported from an exit handler stops the process here.
    if (gErrorReporting)
        std::_Exit(kErrorExitCode); // an error while reporting one: no second report
    gErrorReporting = 1;
    ATraceStream& stream = errorStream(5);
    if (!stream.isNull())
        error.print(stream);
    // The handler's answer alone decides here; isThrowable is not asked.
    if (appHandleError(error) == 0) {
        gErrorReporting = 0;
        return 0;
    }
    checkHeapBlocks();
    errorStream(5).flush();
    setErrorStream(nullptr);
    exitProgram(kErrorExitCode);
}

void throwError(const AError& error)
{
    // Numbered before the report, so that the handler can already ask hasMessageForPerson.
    if (error.fRaise == 0)
        error.fRaise = takeMessageForRaise();
    reportError(error);
    // The throw copies the declared type: a derived error handed in here is reported under its own
    // class name but reaches its catcher as a plain AError. The typed throwers below exist for
    // handlers that catch by class.
    throw error;
}

void throwMemError(const AMemError& error)
{
    if (error.fRaise == 0)
        error.fRaise = takeMessageForRaise();
    reportError(error);
    throw error;
}

void throwAssertError(const AAssertError& error)
{
    if (error.fRaise == 0)
        error.fRaise = takeMessageForRaise();
    reportError(error);
    throw error;
}

void throwJQError(const AJQError& error)
{
    if (error.fRaise == 0)
        error.fRaise = takeMessageForRaise();
    reportError(error);
    // An AFileError passed here is caught as an AJQError, with its code kept.
    throw error;
}

void exitProgram(int code)
{
    if (gExiting)
        std::_Exit(code);
    // Set before std::exit, which runs the exit handlers inside this call; entering std::exit
    // again from one of them is undefined behaviour.
    gExiting = true;
    std::exit(code);
}

// Allocation entry points: everything goes to the program heap.

void* memAlloc(size_t size)
{
    return heapCalloc(1, size);
}

void* memAllocArray(size_t count, size_t size)
{
    return heapCalloc(count, size);
}

void* memRealloc(void* block, size_t size)
{
    return heapRealloc(block, size);
}

void memFree(void* block)
{
    heapFree(block);
}

void deleteFixedAllocator(AFixedAllocator** owner)
{
    // A second call finds null and does nothing. The owner is emptied before the delete, so code
    // run by the destructor cannot reach the dying pool through it.
    if (!*owner)
        return;
    AFixedAllocator* pool = *owner;
    *owner = nullptr;
    delete pool;
}

namespace {

// An empty request still gets a distinct block.
void* allocateBlock(size_t size) noexcept
{
    return heapCalloc(1, size ? size : 1);
}

// The plain forms may not answer null: a failure is reported like any failed allocation.
void* allocateChecked(size_t size)
{
    // A failure here goes through reportError and may throw AMemError, not std::bad_alloc, so a
    // handler for the latter does not see it.
    return checkAlloc(allocateBlock(size), "berror", __LINE__);
}

} // namespace

// Being noexcept makes the new-expression test for null and skip the constructor.
void* operator new(size_t size, const char*, int32_t) noexcept
{
    return allocateBlock(size);
}
void* operator new[](size_t size, const char*, int32_t) noexcept
{
    return allocateBlock(size);
}
// Called by the language only when a constructor throws after the matching new. An ordinary delete
// uses the plain forms below, which works because all forms share one heap.
void operator delete(void* block, const char*, int32_t) noexcept
{
    heapFree(block);
}
void operator delete[](void* block, const char*, int32_t) noexcept
{
    heapFree(block);
}

void* operator new(size_t size)
{
    return allocateChecked(size);
}
void* operator new[](size_t size)
{
    return allocateChecked(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return allocateBlock(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return allocateBlock(size);
}
void operator delete(void* block) noexcept
{
    heapFree(block);
}
void operator delete[](void* block) noexcept
{
    heapFree(block);
}
// The size is not needed: heapFree takes the block alone.
void operator delete(void* block, size_t) noexcept
{
    heapFree(block);
}
void operator delete[](void* block, size_t) noexcept
{
    heapFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    heapFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    heapFree(block);
}
