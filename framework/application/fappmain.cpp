#include "framework/application/fappmain.h"

#include "base/core/bfixed.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/files/fextras.h"
#include "platform/display/display.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/profile_lock.h"
#include "platform/user/user.h"

AApp* gApp = nullptr;
HINSTANCE gInstance = nullptr;

namespace {

const char* gLogName = nullptr;
uint32_t gLastPoll = 0;

template <class F> bool guarded(F&& step)
{
    try {
        step();
        return true;
    } catch (const AError& error) {
        AApp::reportError(error, 0, nullptr);
    } catch (...) {
        warningBox("Unhandled Exception");
    }
    return false;
}

// The log is made afresh in the private folder: an earlier one is removed first, and only
// when it is a plain file there, so that the new one is created exclusively (mode 0600)
// and no link planted in its place is followed. Null when it cannot be had.
AFileTraceStream* openLog(const char* baseName)
{
    // No work folder (a home folder that cannot be written): no log. Asked without a raise,
    // which the error hook would answer by ending the run on a box naming this very log.
    char folder[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) == 0)
        return nullptr;
    try {
        APath path(AWorkFolder(), baseName);
        if (!VqDeletePrivateFileA(path.text()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            return nullptr;
        auto* log = new AFileTraceStream(AFileSpec(path, 1, nullptr, 0));
        if (log->isNull()) {
            delete log;
            return nullptr;
        }
        return log;
    } catch (const AError&) {
        return nullptr;
    }
}

} // namespace

void setApplication(const AClassInfo* appClass, const char* logName)
{
    setApplicationClass(appClass);
    gLogName = logName;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int showCommand)
{
    gInstance = instance;
    return appWinMain(instance, cmdLine, showCommand);
}

int appWinMain(HINSTANCE instance, const char* cmdLine, int showCommand)
{
    int exitCode = 0;
    installAppHooks();
    try {
        initJQFileManager();
        // The level a "-d" line asks for holds from the first line on: the start's own
        // lines ("#Starting...", the command line) come before the application reads it.
        traceSetLevel(commandLineLogLevel(cmdLine, 1));
        // While another instance runs, its log is left alone: this one is about to be
        // refused, and emptying the file would lose the running instance's trace. One in
        // another session is only seen by the profile's lock, taken here before the log
        // (the start's check takes it again, and tells the person).
        int32_t holder = 0;
        bool otherInstance = FindWindowA(AApp::kFrameClass, nullptr) != nullptr ||
                             VqTakeProfileLock(&holder) != VqProfileLock::kTaken;
        const bool logAsked = gLogName && *gLogName;
        AFileTraceStream* log = logAsked && !otherInstance ? openLog(gLogName) : nullptr;
        if (log)
            setErrorStream(log);
        // A log that could not be had shows nothing: its lines are not put in boxes.
        const bool lostBefore = traceSetLogLost(logAsked && !log);
        exitCode = appMain(instance, cmdLine, showCommand);
        traceSetLogLost(lostBefore);
        if (log) {
            setErrorStream(nullptr);
            delete log;
        }
        releaseJQFileManager();
        AFixedAllocator::purgeUnused();
    } catch (const AError& error) {
        exitCode = 1;
        traceSetLogLost(false);
        setErrorStream(nullptr);
        releaseJQFileManager();
        error.print(errorStream(5));
        AFixedAllocator::purgeUnused();
    }
    return exitCode;
}

int appMain(HINSTANCE instance, const char* cmdLine, int showCommand)
{
    // Its end closes the log with the leak line, after the last counts.
    AMemoryCheck memoryCheck;
    errorStream(5) << "#Starting...\n";
    if (cmdLine && *cmdLine)
        errorStream(5) << "CmdLine:\n" << cmdLine << "\n";
    reportObjectCounts(errorStream(5));
    appInit();
    int exitCode = appRun(instance, cmdLine, showCommand);
    appExit();
    errorStream(5) << "#Done...\n";
    reportObjectCounts(errorStream(5));
    return exitCode;
}

void appInit()
{
    guarded([] {
        AClassInfo::buildNameIndex();
        gApp = checkAlloc(createApplication(), "fappmain", 165);
    });
}

int appRun(HINSTANCE instance, const char* cmdLine, int showCommand)
{
    // No application, or a start that raised, is a failed start.
    int exitCode = 1;
    bool started = false;
    guarded([&] {
        if (!gApp)
            return;
        gApp->callAppMain(instance, cmdLine, showCommand);
        if (gApp->canStart()) {
            gApp->initialize();
            started = true;
            exitCode = gApp->run();
        } else {
            exitCode = gApp->startRefusedStatus();
        }
    });
    if (started && gApp) {
        guarded([] {
            gApp->closeAllWindows(0);
            gApp->destroy();
        });
    }
    return exitCode;
}

void appExit()
{
    bool done = guarded([] {
        if (gApp) {
            errorStream(0) << "#Exiting...\n";
            gApp->reportCounts(errorStream(5));
            AApp* app = gApp;
            gApp = nullptr;
            delete app;
        }
        APersistentFile::tellUnsavedAtQuit();
    });
    gApp = nullptr;
    if (!done)
        return;
    AClassInfo::releaseNameIndex();
    AFixedAllocator::purgeUnused();
}

namespace {

int16_t handleErrorHook(const AError& error)
{
    if (gApp)
        return gApp->handleError(error);
    AApp::reportError(error, 0, nullptr);
    return 1;
}

void pollIdleHook()
{
    if (!gApp || !gApp->hasBusyCursor())
        return;
    uint32_t now = GetTickCount();
    // Unsigned difference: right across the wrap of the tick count.
    if (now - gLastPoll > 100) {
        gApp->stepBusyCursor();
        gLastPoll = now;
    }
}

void endSessionHook()
{
    // A quit nobody asked for in the reader reads as any other in the log but for this line,
    // which names who asked it.
    int number = 0;
    int sender = 0;
    if (VqEndSignal(&number, &sender))
        errorStream(0) << "#Ended by signal " << number << " from process " << sender << "\n";
    if (gApp)
        gApp->endSession();
}

void displayLostHook()
{
    if (gApp)
        gApp->displayLost();
    // The program ends without its exit: the log keeps what it was told.
    errorStream(0) << "#Display lost\n";
    errorStream(0).flush();
}

} // namespace

void installSessionEndHooks()
{
    VqWatchEndSignals(&endSessionHook);
    VqSetDisplayLostHook(&displayLostHook);
}

void installAppHooks()
{
    setAppHooks(AAppHooks{&handleErrorHook, &warningBox, &pollIdleHook});
}

void* appCheckAlloc(void* pointer, const char* file, int32_t line)
{
    return checkAlloc(pointer, file, line);
}
