// The browser's blocking loads of one URL, through which the online service talks to its
// server: a GET or a POST that returns only when the request has ended, after handing the
// answer once to the caller's data callback. The request runs on the engine's channels;
// the UI thread handles the engine's events (and nothing started by another load) until
// the completion observer clears the shared completion flag.
#pragma once

#include "base/strings/bstring.h"
#include "platform/net/httpfetch.h"

#include <cstdint>

// Takes the answer (cut to the load's limit); its own answer changes nothing.
using LoadDataCallback = int32_t (*)(const char* data, int32_t length, void* closure);

// A request that ended without an answer, or (GET) with an empty one.
constexpr int32_t kStreamLoadNoBody = 955;

// 1 while a load or an upload runs: a further one started from inside its wait is refused.
extern int32_t gStreamLoadRunning;
// The wait of the running load goes on while it is not 0; the observer clears it.
extern int32_t gStreamWaiting;

// The callback for a caller's character buffer: copies as strncpy does (up to the length,
// or to a NUL byte and then NULs up to the length) and adds nothing after; -1 without a
// buffer.
int32_t copyToBufferCallback(const char* data, int32_t length, void* buffer);

// What a load can write its answer to: write answers the number of bytes it took.
class NetOutputStream
{
public:
    virtual ~NetOutputStream() = default;
    virtual int32_t write(const char* bytes, int32_t count) = 0;
};
// The callback for an output object (a NetOutputStream): 0 when it took every byte, -1
// when it took fewer or there is none. Also the one a load without a callback uses.
int32_t writeToStreamCallback(const char* data, int32_t length, void* stream);

// Visits a request's headers for the trace. Headers carry cookies and credentials: it
// counts them and writes none. Its creator deletes it.
class AHttpHeaderVisitor : public nsIHttpHeaderVisitor
{
public:
    AHttpHeaderVisitor() = default;
    ~AHttpHeaderVisitor() override = default;
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    // 1: request headers; any other: response headers.
    void setMode(int16_t mode) { fMode = mode; }
    int32_t VisitHeader(const std::string& name, const std::string& value) override;
    int32_t visited(int16_t mode) const { return mode == 1 ? fRequestHeaders : fResponseHeaders; }

private:
    uint32_t fRefCount = 0;
    int16_t fMode = 0;
    int32_t fRequestHeaders = 0;
    int32_t fResponseHeaders = 0;
};

// The channel's callbacks: a server's prompter (the window watcher's, asked once) and the
// progress sink, which writes each step at level 5.
class MyNotifications : public nsIInterfaceRequestor, public nsIProgressEventSink
{
public:
    MyNotifications() = default;
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return static_cast<uint32_t>(PR_AtomicIncrement(&fRefCount)); }
    uint32_t Release() override;
    int32_t GetInterface(const char* iid, void** result) override;
    int32_t OnProgress(nsISupports* request, nsISupports* context, uint32_t progress,
                       uint32_t progressMax) override;
    int32_t OnStatus(nsISupports* request, nsISupports* context, int32_t status,
                     const char16_t* statusArg) override;

    // The label of a network status, as a status line would start.
    static const char* statusLabel(int32_t status);

private:
    ~MyNotifications() override;
    void ensureAuthPrompter();
    int32_t fRefCount = 0;
    nsIAuthPrompt* fAuthPrompter = nullptr;
};

// Told once, at the request's end, with the whole answer: hands it to the callback (cut
// to the limit and to kNetLoadMaxBody), keeps its length and status, then clears
// gStreamWaiting.
class MyStreamLoaderObserver : public nsIStreamLoaderObserver
{
public:
    // A null callback writes to a NetOutputStream; a limit of 0 or less limits nothing.
    MyStreamLoaderObserver(LoadDataCallback callback, void* closure, int16_t limit);
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    int32_t OnStreamComplete(nsIStreamLoader* loader, nsISupports* context, int32_t status, uint32_t length,
                             const char* bytes) override;

    uint32_t getResultLength() const { return fResultLength; }
    // Nonzero when the engine ended the request before its whole answer came.
    int32_t getLoadStatus() const { return fLoadStatus; }
    uint32_t getResponseStatus() const { return fResponseStatus; }
    const AString& getSummary() const { return fSummary; }

protected:
    // Only the last release deletes it.
    ~MyStreamLoaderObserver() override;

private:
    uint32_t fRefCount = 0;
    LoadDataCallback fCallback;
    void* fClosure;
    uint32_t fResponseStatus = 0;
    uint32_t fResultLength = 0;
    int32_t fLoadStatus = 0;
    AString fSummary;
    int32_t fLimit;
    AHttpHeaderVisitor* fHeaderVisitor = nullptr;
};

// GET: 0 when a body came whole (an answer of a status other than 2xx brings none); 955
// without one, or with one cut short; the engine's failure code of a step that failed, NS_ERROR_FAILURE when
// another load runs. The limit's low 16 bits, read as a signed count, bound the body; the
// flags are the channel's (kNetLoadStaysOnOrigin).
int32_t JqMozillaStreamLoad(const char* url, LoadDataCallback callback, void* closure, int32_t limit,
                            uint32_t loadFlags = 0);
// POST of the text, or (isFile) of the file it names, as a form body: 0 when the server
// answered with a 2xx status, even without a body, but not with one cut short; otherwise
// as the GET.
int32_t JqMozillaStreamUpLoad(const char* url, int16_t isFile, const char* data, LoadDataCallback callback,
                              void* closure);

// The front doors the online service calls: the loads above, and their trace line.
int32_t JqMozillaGetUrl(const char* url, LoadDataCallback callback, void* closure, int32_t limit);
// A GET that does not wait: `ended` hears its result (as JqMozillaStreamLoad's, the body
// left out) on the UI thread's main context once the request has ended, which the message
// loop sees to; a blocking load may run meanwhile. False when it could not start: `ended` is
// then never called.
using LoadEndedCallback = void (*)(int32_t result, void* closure);
bool JqMozillaGetUrlInBackground(const char* url, LoadEndedCallback ended, void* closure);
int32_t JqMozillaPostUrl(const char* url, int16_t isFile, const char* postData, LoadDataCallback callback,
                         void* closure);
