/*
 * Sends texts over a client socket and takes in texts that arrive on a server socket. Both ends
 * keep their engine objects in an AMozillaTransportRefs, whose destructor frees them. The server
 * gives its socket an ASocketListener, which closes or reads an accepted connection and passes the
 * text read to the handler. Without a running socket service either end is still built, but with
 * no socket, so later calls test for null first.
 */
#include "browser/jqMozillaTransport.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "browser/jqMozillaFeature.h"
#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

const char kJqMozillaTransportUnit[] = "jqMozillaTransport";

bool socketServiceRunning()
{
    return gSocketTransportService && gSocketTransportService->isRunning();
}

} // namespace

AMozillaTransportRefs::~AMozillaTransportRefs()
{
    // The stream is reference counted and only released; the two sockets belong to this struct and
    // are deleted.
    if (fOutputStream)
        fOutputStream->Release();
    delete fServerSocket;
    delete fTransport;
}

AMozillaTransport::AMozillaTransport(const char* host, int32_t port)
    : fRefs(checkAlloc(new AMozillaTransportRefs, kJqMozillaTransportUnit, __LINE__)), fHost(host),
      fPort(port)
{
    if (!socketServiceRunning())
        return;
    // Ports 1 to 65535 pass; 0, negative numbers and 65536 are refused, as is a null or empty
    // host. fTransport then stays null, send does nothing and receive gives "".
    if (port <= 0 || port > 0xFFFF || !host || !*host) {
        errorStream(5) << "failed to create: socket transport!\n";
        return;
    }
    fRefs->fTransport = checkAlloc(new nsISocketTransport(host, port), kJqMozillaTransportUnit, __LINE__);
}

AMozillaTransport::~AMozillaTransport()
{
    if (fRefs->fTransport)
        fRefs->fTransport->Close(NS_OK);
    delete fRefs;
}

void AMozillaTransport::send(const char* text)
{
    if (!fRefs->fTransport || !text)
        return;
    nsIOutputStream* stream = nullptr;
    if (NS_FAILED(fRefs->fTransport->OpenOutputStream(0, 0, 0, &stream)) || !stream)
        return;
    // The old stream goes only after the new one has opened, so a failed open leaves fOutputStream
    // as it was.
    if (fRefs->fOutputStream)
        fRefs->fOutputStream->Release();
    fRefs->fOutputStream = stream;
    uint32_t written = 0;
    // A failed write leaves the stream open.
    if (!NS_FAILED(stream->Write(text, static_cast<uint32_t>(std::strlen(text)), &written)))
        stream->Close();
}

AString AMozillaTransport::receive()
{
    if (!fRefs->fTransport)
        return AString();
    const std::string bytes = fRefs->fTransport->receive();
    fReply = AString(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return fReply;
}

AString AMozillaTransport::receiveUntilClosed(uint32_t boundMs, bool* closed)
{
    // Set before the first return, so a caller without a connection reads false and not an unset
    // value.
    if (closed)
        *closed = false;
    if (!fRefs->fTransport)
        return AString();
    // The engine takes a signed int: 3000000000 ms becomes 2147483647 here, where a plain cast
    // would turn negative.
    const int bound = boundMs > INT32_MAX ? INT32_MAX : static_cast<int>(boundMs);
    const std::string bytes = fRefs->fTransport->receiveUntilClosed(bound, closed);
    fReply = AString(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return fReply;
}

AString AMozillaServerCallback::onReceive(const char* text)
{
    if (AApp* app = theApp())
        app->messageBox(text, "Received", 0);
    return AString(text);
}

int32_t ASocketListener::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_ISERVERSOCKETLISTENER_IID);
}

uint32_t ASocketListener::AddRef()
{
    return static_cast<uint32_t>(__atomic_add_fetch(&fRefCount, 1, __ATOMIC_SEQ_CST));
}

uint32_t ASocketListener::Release()
{
    const int32_t count = __atomic_sub_fetch(&fRefCount, 1, __ATOMIC_SEQ_CST);
    // Tests the value the atomic step returned; reading fRefCount again could show another
    // thread's change.
    if (count != 0)
        return static_cast<uint32_t>(count);
    // Keeps a passing AddRef and Release during destruction from reaching zero again and deleting
    // twice.
    fRefCount = 1;
    delete this;
    return 0;
}

void ASocketListener::setIgnoreCount(int16_t count)
{
    fIgnoreCount = count;
    fReadWhenEmpty = 0;
}

int32_t ASocketListener::OnSocketAccepted(nsIServerSocket*, VqSocketConnection* connection)
{
    // With a count of 2, the first connection leaves 1 and is closed; the second leaves 0, sets
    // fReadWhenEmpty and is closed too; the third is read even if no byte has come yet.
    if (fIgnoreCount > 0) {
        if (--fIgnoreCount == 0)
            fReadWhenEmpty = 1;
        connection->close();
        return NS_OK;
    }
    if (connection->available() == 0 && !fReadWhenEmpty) {
        connection->close();
        return NS_OK;
    }
    // Held until the read ends: the server may go meanwhile.
    AddRef();
    connection->readOnce(kReadSize, kSilenceMs, onRead, this);
    return NS_OK;
}

void ASocketListener::onRead(void* self, const char* bytes, size_t count, bool timedOut)
{
    auto* listener = static_cast<ASocketListener*>(self);
    if (timedOut)
        errorStream(5) << "#socket: a silent connection was closed\n";
    // The handler is null once the server has gone; a read that ends later drops its text.
    if (count > 0 && listener->fHandler) {
        // The text ends at its first NUL.
        const std::string text(bytes, strnlen(bytes, count));
        listener->fHandler->onReceive(text.c_str());
    }
    // Gives back the reference taken in OnSocketAccepted. It may delete the listener, so nothing
    // may touch it afterwards.
    listener->Release();
}

int32_t ASocketListener::OnStopListening(nsIServerSocket*, int32_t)
{
    return NS_OK;
}

void ASocketListener::refused(int64_t peerUid)
{
    errorStream(5) << "#socket: a connection of user " << static_cast<long>(peerUid) << " was refused\n";
}

AMozillaServer::AMozillaServer(const char*, int32_t port, AMozillaServerCallback* handler)
    : fRefs(checkAlloc(new AMozillaTransportRefs, kJqMozillaTransportUnit, __LINE__)), fHandler(handler)
{
    if (!socketServiceRunning())
        return;
    fListener = checkAlloc(new ASocketListener, kJqMozillaTransportUnit, __LINE__);
    // The server's own reference: the count starts at 0, and the destructor gives this one back.
    fListener->AddRef();
    fListener->setHandler(handler);
    fRefs->fServerSocket =
        checkAlloc(new nsIServerSocket(port, fListener), kJqMozillaTransportUnit, __LINE__);
    if (!fRefs->fServerSocket->listening())
        errorStream(5) << "Failed to init socket server... " << fRefs->fServerSocket->failure().c_str()
                       << "\n";
}

AMozillaServer::~AMozillaServer()
{
    // Listening stops before the listener goes; a read under way keeps its own reference.
    const bool listened = isListening();
    // Deletes the server socket, which is why isListening was asked beforehand.
    delete fRefs;
    if (fListener) {
        if (listened)
            fListener->OnStopListening(nullptr, NS_OK); // its socket gone already
        // A read under way can outlive the server, so it must no longer find the handler.
        fListener->setHandler(nullptr);
        fListener->Release();
    }
}

void AMozillaServer::ignoreConnections(int16_t count)
{
    if (fListener)
        fListener->setIgnoreCount(count);
}

bool AMozillaServer::isListening() const
{
    return fRefs->fServerSocket && fRefs->fServerSocket->listening();
}

int32_t AMozillaServer::boundPort() const
{
    return fRefs->fServerSocket ? fRefs->fServerSocket->port() : 0;
}
