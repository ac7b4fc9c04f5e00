/*
 * Runs blocking GETs and POSTs one at a time while the UI thread keeps handling events, and hands
 * each answer to a callback. A request first checks that no other is running, then opens its
 * address, channel and loader into a StreamLoad on the stack, waits in a loop, and reads the
 * outcome from the observer before that frame releases everything. The observer's completion call
 * delivers the body and clears gStreamWaiting, which ends the loop. A background GET shares only
 * the channel setup: it owns its objects, touches neither global flag and reports through its own
 * callback.
 */
#include "browser/jqMozillaStreamLoad.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "browser/jqMozillaFeature.h"
#include "framework/application/fappli.h"
#include "platform/browser/browser_windows.h"

#include <algorithm>
#include <cstring>
#include <string>

int32_t gStreamLoadRunning = 0;
int32_t gStreamWaiting = 1;

namespace {

// Allocation failures name the feature, whose loads these are.
const char kFormType[] = "application/x-www-form-urlencoded";

bool logActive()
{
    return gApp && gApp->isLogOpen();
}

// Goes through 32 bits first so that a negative code is not sign-extended where long has 64 bits:
// -1 is written as 4294967295.
unsigned long unsignedCode(int32_t rv)
{
    return static_cast<unsigned long>(static_cast<uint32_t>(rv));
}

// A step's failure, in the trace when the log is kept.
int32_t failed(const char* step, int32_t rv)
{
    if (logActive())
        errorStream(0) << step << " FAILED rv =" << unsignedCode(rv) << "\n";
    return rv;
}

// Takes the pointer by reference and nulls it, so a pointer never filled or already released can
// be passed again without harm.
template <class T> void releaseHeld(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// What one load holds; its end, whichever way, releases them and frees the next load.
struct StreamLoad
{
    nsIURI* uri = nullptr;
    MyNotifications* notifications = nullptr;
    nsIChannel* channel = nullptr;
    nsIInputStream* postData = nullptr;
    MyStreamLoaderObserver* observer = nullptr;
    nsIStreamLoader* loader = nullptr;

    // Construct this only after mayStart has agreed. A refused request that built one would, on
    // leaving, clear the running mark of the load it was refused for.
    StreamLoad() { gStreamLoadRunning = 1; }
    ~StreamLoad()
    {
        gStreamLoadRunning = 0;
        // The queue is a global, not a member. It is nulled as well as released because
        // waitForCompletion tests the pointer before using it.
        if (gEventQueue) {
            gEventQueue->Release();
            gEventQueue = nullptr;
        }
        releaseHeld(loader);
        releaseHeld(observer);
        releaseHeld(postData);
        releaseHeld(channel);
        releaseHeld(notifications);
        // The address is deleted, not released: the load is its sole owner. It goes last, after
        // the loader and the channel opened on it.
        delete uri;
    }
    StreamLoad(const StreamLoad&) = delete;
    StreamLoad& operator=(const StreamLoad&) = delete;
};

// The address's channel with its callbacks; 0 or the failed step's code.
int32_t newChannel(const char* url, nsIURI** uri, MyNotifications** notifications, nsIChannel** channel,
                   uint32_t loadFlags = 0)
{
    int32_t rv = NS_NewURI(uri, url);
    if (NS_FAILED(rv))
        return failed("NS_NewURI", rv);
    *notifications =
        checkAlloc(new (kJqMozillaFeatureUnit, __LINE__) MyNotifications, kJqMozillaFeatureUnit, __LINE__);
    (*notifications)->AddRef();
    rv = NS_NewChannel(channel, *uri, nullptr, nullptr, *notifications, loadFlags);
    return NS_FAILED(rv) ? failed("NS_NewChannel", rv) : NS_OK;
}

// The steps a load and an upload share, up to the channel; 0 or the failed step's code.
int32_t openChannel(StreamLoad& load, const char* url, uint32_t loadFlags = 0)
{
    // Before the engine's runtime starts, the thread's main context, which is its queue,
    // serves the wait alone.
    if (VqEngineInitialised()) {
        // Must come before the wait, which handles the engine's pending events only when
        // gEventQueue is set.
        const int32_t queued = JqGetEventQueue();
        if (NS_FAILED(queued))
            return failed("JqGetEventQueue", queued);
    }
    return newChannel(url, &load.uri, &load.notifications, &load.channel, loadFlags);
}

// A GET nobody waits for: it holds what the load needs until its end, which it tells.
// Apart from the blocking loads, it neither waits for one nor ends one's wait.
class BackgroundLoad : public nsIStreamLoaderObserver
{
public:
    BackgroundLoad(LoadEndedCallback ended, void* closure) : fEnded(ended), fClosure(closure) {}
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_ISTREAMLOADEROBSERVER_IID);
    }
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return VqReleaseCounted(this, fRefCount); }
    // Each object goes straight into a member, so after a failure the destructor, run by the
    // caller's last Release, cleans up whatever was opened.
    int32_t start(const char* url)
    {
        int32_t rv = newChannel(url, &fUri, &fNotifications, &fChannel);
        if (NS_FAILED(rv))
            return rv;
        rv = NS_NewStreamLoader(&fLoader, fChannel, this, nullptr);
        return NS_FAILED(rv) ? failed("NS_NewStreamLoader", rv) : rv;
    }
    int32_t OnStreamComplete(nsIStreamLoader*, nsISupports*, int32_t status, uint32_t length,
                             const char*) override
    {
        // As the blocking GET: a body come whole is an answer.
        const int32_t result = !NS_FAILED(status) && length != 0 ? 0 : kStreamLoadNoBody;
        if (logActive())
            errorStream(0) << "JqMozillaGetUrlInBackground returns " << static_cast<long>(result) << "\n";
        // The result is 0 or kStreamLoadNoBody, and the body is not passed on. The closure must
        // stay valid until this call, which may come long after the request was started.
        fEnded(result, fClosure);
        return NS_OK;
    }

protected:
    ~BackgroundLoad() override
    {
        releaseHeld(fLoader);
        releaseHeld(fChannel);
        releaseHeld(fNotifications);
        delete fUri;
    }

private:
    uint32_t fRefCount = 0;
    LoadEndedCallback fEnded;
    void* fClosure;
    nsIURI* fUri = nullptr;
    MyNotifications* fNotifications = nullptr;
    nsIChannel* fChannel = nullptr;
    nsIStreamLoader* fLoader = nullptr;
};

// The observer gets a reference of the load's own before the loader sees it, so its length and
// statuses can still be read once the request has ended.
int32_t openLoader(StreamLoad& load, LoadDataCallback callback, void* closure, int16_t limit)
{
    load.observer =
        checkAlloc(new (kJqMozillaFeatureUnit, __LINE__) MyStreamLoaderObserver(callback, closure, limit),
                   kJqMozillaFeatureUnit, __LINE__);
    load.observer->AddRef();
    const int32_t rv = NS_NewStreamLoader(&load.loader, load.channel, load.observer, nullptr);
    return NS_FAILED(rv) ? failed("NS_NewStreamLoader", rv) : rv;
}

// The request's headers, counted for the trace (their values stay out of it).
void traceCreated(StreamLoad& load, bool responseToo)
{
    nsIHttpChannel* http = nullptr;
    // The log test comes first, so with the log closed no interface is asked for and nothing has
    // to be released on this return.
    if (!logActive() ||
        NS_FAILED(load.channel->QueryInterface(NS_IHTTPCHANNEL_IID, reinterpret_cast<void**>(&http))))
        return;
    std::string method;
    http->GetRequestMethod(&method);
    errorStream(0) << "StreamLoader created with method " << method.c_str()
                   << " original request header is\n";
    // No reference is taken here, so the visitor is deleted directly at the end; the channel must
    // not keep it beyond the visit calls.
    AHttpHeaderVisitor* visitor =
        checkAlloc(new (kJqMozillaFeatureUnit, __LINE__) AHttpHeaderVisitor, kJqMozillaFeatureUnit, __LINE__);
    visitor->setMode(1);
    http->VisitRequestHeaders(visitor);
    if (responseToo) {
        visitor->setMode(2);
        http->VisitResponseHeaders(visitor);
    }
    errorStream(0) << " request headers: " << static_cast<long>(visitor->visited(1)) << "\n";
    delete visitor;
    http->Release();
}

// Spins the event loop until the observer's completion call clears the flag. The flag is raised
// here, after the loader was created, so the completion has to arrive through the events handled
// in this loop. Those events can run other program code, including attempts to start another load,
// which is why mayStart exists.
void waitForCompletion()
{
    gStreamWaiting = 1;
    while (gStreamWaiting) {
        VqNetWaitForEvent();
        if (gEventQueue)
            gEventQueue->ProcessPendingEvents();
    }
}

// The address traced; false for a load or an upload started from inside another's wait.
bool mayStart(const char* traceName, const char* url)
{
    if (logActive())
        errorStream(0) << traceName << VqNetTraceUrl(url).c_str() << "\n";
    if (!gStreamLoadRunning)
        return true;
    if (logActive())
        errorStream(0) << "Already loading\n";
    return false;
}

int32_t traced(int32_t result)
{
    if (logActive())
        errorStream(0) << (result == 0 ? "Return  Ok\n" : "Return  ERRACCES\n");
    return result;
}

} // namespace

// ---- callbacks -----------------------------------------------------------------

int32_t copyToBufferCallback(const char* data, int32_t length, void* buffer)
{
    if (!buffer)
        return -1;
    if (length > 0)
        std::strncpy(static_cast<char*>(buffer), data, static_cast<size_t>(length));
    return 0;
}

// The closure arrives as a void pointer and is cast without adjustment, so the caller must pass a
// NetOutputStream pointer, converted from its derived class beforehand if that has several bases.
// A stream that takes 10 of 12 bytes gives -1, but the observer ignores this result.
int32_t writeToStreamCallback(const char* data, int32_t length, void* stream)
{
    if (!stream)
        return -1;
    return static_cast<NetOutputStream*>(stream)->write(data, length) == length ? 0 : -1;
}

// ---- AHttpHeaderVisitor ------------------------------------------------------------

int32_t AHttpHeaderVisitor::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IHTTPHEADERVISITOR_IID);
}

uint32_t AHttpHeaderVisitor::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

int32_t AHttpHeaderVisitor::VisitHeader(const std::string&, const std::string&)
{
    // Any mode but 1 counts as a response, including the initial 0, so setMode must come before a
    // visit to the request headers.
    ++(fMode == 1 ? fRequestHeaders : fResponseHeaders);
    return NS_OK;
}

// ---- MyNotifications ---------------------------------------------------------------

MyNotifications::~MyNotifications()
{
    releaseHeld(fAuthPrompter);
}

// The class has two interface bases at different addresses, so each answer is cast to the base
// that was asked for. nsISupports is answered with the requestor base each time, which keeps one
// pointer as the object's identity.
int32_t MyNotifications::QueryInterface(const char* iid, void** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    if (NS_IidEquals(iid, NS_IINTERFACEREQUESTOR_IID) || NS_IidEquals(iid, NS_ISUPPORTS_IID))
        *result = static_cast<nsIInterfaceRequestor*>(this);
    else if (NS_IidEquals(iid, NS_IPROGRESSEVENTSINK_IID))
        *result = static_cast<nsIProgressEventSink*>(this);
    else
        return NS_NOINTERFACE;
    AddRef();
    return NS_OK;
}

uint32_t MyNotifications::Release()
{
    const int32_t count = PR_AtomicDecrement(&fRefCount);
    if (count != 0)
        return static_cast<uint32_t>(count);
    // The count is set back to 1 so that a matching AddRef and Release during destruction cannot
    // reach 0 again and delete the object twice.
    fRefCount = 1;
    delete this;
    return 0;
}

// Only the prompter is handled here; every other interface is looked up on the object itself. The
// prompter is created at the first request, so a load that needs no login never asks the window
// watcher.
int32_t MyNotifications::GetInterface(const char* iid, void** result)
{
    if (!NS_IidEquals(iid, NS_IAUTHPROMPT_IID))
        return QueryInterface(iid, result);
    if (!result)
        return NS_ERROR_NULL_POINTER;
    ensureAuthPrompter();
    if (fAuthPrompter) {
        // This reference belongs to the caller; the one held in fAuthPrompter stays until the
        // destructor.
        fAuthPrompter->AddRef();
        *result = fAuthPrompter;
        return NS_OK;
    }
    if (logActive())
        errorStream(0) << "ensureAuthPrompter : returns NS_NOINTERFACE\n";
    return NS_NOINTERFACE;
}

// Failure is shown only by fAuthPrompter staying null, which GetInterface checks. Nothing records
// the attempt, so the next request for a prompter tries again.
void MyNotifications::ensureAuthPrompter()
{
    if (logActive())
        errorStream(0) << "Asking for authentication, ensureAuthPrompter called \n";
    if (fAuthPrompter)
        return;
    nsIWindowWatcher* watcher = nullptr;
    if (NS_FAILED(VqGetServiceByContractID(NS_WINDOWWATCHER_CONTRACTID, NS_IWINDOWWATCHER_IID,
                                           reinterpret_cast<void**>(&watcher))) ||
        !watcher)
        return;
    watcher->GetNewAuthPrompter(nullptr, &fAuthPrompter);
    watcher->Release();
}

int32_t MyNotifications::OnProgress(nsISupports*, nsISupports*, uint32_t progress, uint32_t progressMax)
{
    errorStream(5) << "progress: " << static_cast<unsigned long>(progress) << "/"
                   << static_cast<unsigned long>(progressMax) << "\n";
    return NS_OK;
}

int32_t MyNotifications::OnStatus(nsISupports*, nsISupports*, int32_t, const char16_t*)
{
    // The network's status steps (resolving, connecting, sending) name the host the
    // address already names: nothing of them reaches the trace.
    return NS_OK;
}

const char* MyNotifications::statusLabel(int32_t status)
{
    // The switch is on the unsigned value because these codes have the top bit set and would be
    // negative as int32_t, which the unsigned case labels could not match. The known labels end
    // with a space so that a name can follow.
    switch (static_cast<uint32_t>(status)) {
    case 0x804B0003u:
        return "STATUS_RESOLVING ";
    case 0x804B0007u:
        return "STATUS_CONNECTING_TO ";
    case 0x804B0004u:
        return "STATUS_CONNECTED_TO ";
    case 0x804B0005u:
        return "STATUS_SENDING_TO ";
    case 0x804B000Au:
        return "STATUS_WAITING_FOR ";
    case 0x804B0006u:
        return "STATUS_RECEIVING_FROM ";
    default:
        return "STATUS_UNKNOWN";
    }
}

// ---- MyStreamLoaderObserver --------------------------------------------------------

MyStreamLoaderObserver::MyStreamLoaderObserver(LoadDataCallback callback, void* closure, int16_t limit)
    : fCallback(callback ? callback : writeToStreamCallback), fClosure(closure), fLimit(limit)
{
    // Created even when the log is closed, so the completion call can use it without a test. It is
    // held without a reference and deleted by the destructor.
    fHeaderVisitor =
        checkAlloc(new (kJqMozillaFeatureUnit, __LINE__) AHttpHeaderVisitor, kJqMozillaFeatureUnit, __LINE__);
}

MyStreamLoaderObserver::~MyStreamLoaderObserver()
{
    fClosure = nullptr;
    AHttpHeaderVisitor* visitor = fHeaderVisitor;
    fHeaderVisitor = nullptr;
    delete visitor;
}

int32_t MyStreamLoaderObserver::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_ISTREAMLOADEROBSERVER_IID);
}

uint32_t MyStreamLoaderObserver::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

// Runs on the UI thread from inside the wait loop. The callback gets the bytes even when the
// status is a failure, so a caller may hold partial data and must look at the load's result before
// using it.
int32_t MyStreamLoaderObserver::OnStreamComplete(nsIStreamLoader* loader, nsISupports*, int32_t status,
                                                 uint32_t length, const char* bytes)
{
    // The full length is kept, not the delivered one: with a limit of 100 and a body of 250 the
    // callback gets 100 bytes and getResultLength says 250.
    fResultLength = length;
    fLoadStatus = status;
    // Without a closure there is nowhere to put the body, so the callback is skipped, but the
    // length and statuses are still recorded.
    if (fClosure) {
        uint32_t n = length;
        // A negative limit becomes a huge unsigned number that no length exceeds, so it cuts
        // nothing, just like 0. The ceiling of kNetLoadMaxBody applies in either case.
        if (fLimit != 0 && length > static_cast<uint32_t>(fLimit))
            n = static_cast<uint32_t>(fLimit);
        n = std::min<uint32_t>(n, kNetLoadMaxBody);
        fCallback(bytes, static_cast<int32_t>(n), fClosure);
    }
    if (length >= 100)
        fSummary = AString(bytes, 100) + ".....";
    else
        fSummary = AString(bytes ? bytes : "");

    nsISupports* request = nullptr;
    nsIHttpChannel* http = nullptr;
    if (loader && !NS_FAILED(loader->GetRequest(&request)) && request &&
        !NS_FAILED(request->QueryInterface(NS_IHTTPCHANNEL_IID, reinterpret_cast<void**>(&http)))) {
        // Read whether or not the log is open, because an upload's result depends on it. For a
        // channel that is not HTTP it stays 0.
        http->GetResponseStatus(&fResponseStatus);
        if (logActive()) {
            // The answer's content and headers may carry the account's data: its status
            // and length alone are traced.
            errorStream(0) << "OnStreamComplete \n";
            fHeaderVisitor->setMode(1);
            http->VisitRequestHeaders(fHeaderVisitor);
            errorStream(0) << " ResponseStatus= " << static_cast<unsigned long>(fResponseStatus) << "\n";
            errorStream(0) << " resultLen= " << static_cast<unsigned long>(length) << "\n";
            fHeaderVisitor->setMode(2);
            http->VisitResponseHeaders(fHeaderVisitor);
        }
    }
    // Stands outside every condition: a path that left the flag set would keep waitForCompletion
    // looping for good.
    gStreamWaiting = 0;
    releaseHeld(http);
    releaseHeld(request);
    return NS_OK;
}

// ---- the loads ----------------------------------------------------------------------

int32_t JqMozillaStreamLoad(const char* url, LoadDataCallback callback, void* closure, int32_t limit,
                            uint32_t loadFlags)
{
    if (!mayStart("JqMozillaStreamLoad Url=", url))
        return NS_ERROR_FAILURE;
    StreamLoad load;
    int32_t rv = openChannel(load, url, loadFlags);
    if (NS_FAILED(rv))
        return rv;
    // Only the low 16 bits count, and they are signed: 65636 becomes 100, while 40000 becomes
    // -25536 and so sets no limit.
    const auto low = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(limit) & 0xFFFFu));
    const int32_t created = openLoader(load, callback, closure, low);
    if (NS_FAILED(created))
        return created;
    traceCreated(load, true);
    waitForCompletion();
    // A body cut short is no answer: its bytes are not the resource's.
    const bool whole = !NS_FAILED(load.observer->getLoadStatus());
    // The observer is read here while the StreamLoad still holds it; its destructor runs after the
    // result has been worked out. An empty body counts as no answer for a GET, even with a
    // successful status.
    return traced(created == 0 && whole && load.observer->getResultLength() != 0 ? 0 : kStreamLoadNoBody);
}

int32_t JqMozillaStreamUpLoad(const char* url, int16_t isFile, const char* data, LoadDataCallback callback,
                              void* closure)
{
    if (!mayStart("JqMozillaStreamUpLoad Url=", url))
        return NS_ERROR_FAILURE;
    StreamLoad load;
    int32_t rv = openChannel(load, url);
    if (NS_FAILED(rv))
        return rv;
    // The stream is kept in the StreamLoad because the request reads from it while the wait runs.
    rv = NS_NewPostDataStream(&load.postData, isFile != 0, data);
    if (NS_FAILED(rv))
        return failed("NS_NewPostDataStream", rv);
    nsIUploadChannel* upload = nullptr;
    // A channel without this interface skips the step and is no failure; the same holds for the
    // HTTP step below.
    if (!NS_FAILED(load.channel->QueryInterface(NS_IUPLOADCHANNEL_IID, reinterpret_cast<void**>(&upload)))) {
        rv = upload->SetUploadStream(load.postData, kFormType, -1);
        upload->Release();
        if (NS_FAILED(rv))
            return failed("SetUploadStream", rv);
    }
    // The method must be set after the upload stream: Mozilla's HTTP channel switches to PUT when
    // it is given a stream with a content type, which would undo an earlier POST.
    nsIHttpChannel* http = nullptr;
    if (!NS_FAILED(load.channel->QueryInterface(NS_IHTTPCHANNEL_IID, reinterpret_cast<void**>(&http)))) {
        rv = http->SetRequestMethod("POST");
        http->Release();
        if (NS_FAILED(rv))
            return failed("SetRequestMethod", rv);
    }
    // A limit of 0 lets the answer through up to kNetLoadMaxBody.
    const int32_t created = openLoader(load, callback, closure, 0);
    if (NS_FAILED(created))
        return created;
    traceCreated(load, false);
    waitForCompletion();
    // Without an answer, or with a refusal, the post did not arrive; an answer with or
    // without a body did, unless its body was cut short: those bytes are no answer.
    const uint32_t status = load.observer->getResponseStatus();
    const bool whole = !NS_FAILED(load.observer->getLoadStatus());
    // A 204 without a body gives 0, while a 302 or 404 gives kStreamLoadNoBody. So does a status
    // still at 0, when no HTTP answer was seen.
    return traced(created == 0 && whole && status >= 200 && status < 300 ? 0 : kStreamLoadNoBody);
}

int32_t JqMozillaGetUrl(const char* url, LoadDataCallback callback, void* closure, int32_t limit)
{
    const int32_t result = JqMozillaStreamLoad(url, callback, closure, limit);
    if (logActive())
        errorStream(0) << "JqMozillaGetUrl :" << VqNetTraceUrl(url).c_str() << " returns "
                       << static_cast<long>(result) << "\n";
    return result;
}

bool JqMozillaGetUrlInBackground(const char* url, LoadEndedCallback ended, void* closure)
{
    // Checked before anything is created, since the end of the load calls this pointer without a
    // test.
    if (!ended)
        return false;
    if (logActive())
        errorStream(0) << "JqMozillaGetUrlInBackground Url=" << VqNetTraceUrl(url).c_str() << "\n";
    auto* load = checkAlloc(new (kJqMozillaFeatureUnit, __LINE__) BackgroundLoad(ended, closure),
                            kJqMozillaFeatureUnit, __LINE__);
    // This reference keeps the load alive through start, whatever the loader does with its own.
    // After a failed start the Release below is the last one and deletes the load.
    load->AddRef();
    // The running request holds the load until its end; a load that could not start goes.
    const bool started = !NS_FAILED(load->start(url));
    load->Release();
    return started;
}

int32_t JqMozillaPostUrl(const char* url, int16_t isFile, const char* postData, LoadDataCallback callback,
                         void* closure)
{
    const int32_t result = JqMozillaStreamUpLoad(url, isFile, postData, callback, closure);
    if (logActive()) {
        // A posted text carries the reader's login and password: its length alone is traced.
        ATraceStream& out = errorStream(0);
        out << "JqMozillaPostUrl :" << VqNetTraceUrl(url).c_str() << " Posted :";
        // With isFile the text is a file's name, not its content, so it is written out in full.
        if (isFile)
            out << (postData ? postData : "");
        else
            out << static_cast<unsigned long>(postData ? std::strlen(postData) : 0) << " bytes";
        out << " returns " << static_cast<long>(result) << "\n";
    }
    return result;
}
