// The loopback link with the 3D atlas program, on the reader started on the sample as the
// program's entry starts it: what the atlas program sends the link's server, and what it
// answers the commands the reader sends it. Whatever comes, a message without the link's
// key reaches nothing; one with it is handled as its first 255 bytes; a command the
// program answers ends when it closes the connection; and the reader goes on.
//
// Input: a flag byte (bit 0 sends the message without the key), then the message up to
// the first NUL, and the rest what the atlas program answers each command.
#include "fuzz_support.h"
#include "sample_common.h"

#include "app/application/object/app.h"
#include "browser/jqMozillaFeature.h"
#include "main/vqentry.h"
#include "panes/atlas3d/atlad3d.h"
#include "platform/testing/testing.h"
#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sanitizer/lsan_interface.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace atlaslink {

// The atlas program's command port: each connection read, then answered with the
// input's reply and closed.
class AtlasPort : public vqtest::LoopbackServer
{
public:
    AtlasPort() { start(); }
    ~AtlasPort() override { stop(); }
    void setReply(const std::string& reply)
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fReply = reply;
    }

private:
    void serve(int client) override
    {
        char buffer[512];
        // The command is one send: what is there after a short while is all of it.
        for (pollfd c{client, POLLIN, 0}; poll(&c, 1, 20) > 0;)
            if (read(client, buffer, sizeof buffer) <= 0)
                break;
        std::string reply;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            reply = fReply;
        }
        vqtest::sendAll(client, reply.data(), reply.size());
    }

    std::mutex fMutex;
    std::string fReply;
};

// The link's server callback, counting what reaches it and what the link answered.
class Counting : public AAtlasServerCallback
{
public:
    explicit Counting(AAtlasLink* link) : AAtlasServerCallback(link) {}
    AString onReceive(const char* text) override
    {
        ++fReceived;
        fLast = AAtlasServerCallback::onReceive(text);
        return fLast;
    }
    int fReceived = 0;
    AString fLast;
};

struct Reader
{
    TheApp* app = nullptr;
    AAtlasLink* link = nullptr;
    Counting* counting = nullptr;
    AtlasPort* atlas = nullptr;
};

Reader* start()
{
    auto* reader = new Reader;
    vqfuzz::quietEnvironment();
    vqfuzz::installSample();
    installLayerHooks();
    reader->app = vqfuzz::startReader(new vqfuzz::FuzzedReader<>());
    if (!gMozillaFeature)
        reader->app->startBrowser();
    if (!gMozillaFeature || !reader->app->fFrame)
        std::abort();
    reader->atlas = new AtlasPort;
    AAtlasLink::setPorts(reader->atlas->port(), 0);
    // A program that keeps a command's connection open holds the reader this long.
    AAtlasLink::setReplyWait(200);
    reader->link = new AAtlasLink(VQ_BUILD_DIR "/tools/atlas3d/Atlas_App.exe", "Atlas 3D", "KztAtlas");
    if (!reader->link->fServer || !reader->link->fServer->isListening())
        std::abort();
    reader->counting = new Counting(reader->link);
    reader->link->fServer->fListener->setHandler(reader->counting);
    return reader;
}

// Whether the bytes went to the port. A refused connection is a server that stopped
// listening: a finding. One the loopback could not give (a call interrupted by one of the
// fuzzer's signals, ports run short) leaves that input out.
bool send(int port, const std::string& bytes)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    int why = connected ? 0 : errno;
    const bool sent = connected && vqtest::sendAll(s, bytes.data(), bytes.size());
    if (connected && !sent)
        why = errno;
    if (s >= 0)
        close(s);
    if (!connected && why == ECONNREFUSED)
        std::abort(); // the link's server stopped listening
    if (!sent)
        std::fprintf(stderr, "atlaslink: an input left out, the loopback refusing it (%s)\n",
                     std::strerror(why));
    return sent;
}

int fuzz(const uint8_t* data, size_t size)
{
    vqfuzz::setUpWithoutApp(vqfuzz::Policy::kOutsideInput);
    static Reader* reader = [] {
        __lsan::ScopedDisabler starting;
        return start();
    }();
    if (size < 2 || size > 2048)
        return 0;
    AAtlasLink* link = reader->link;
    const bool keyless = data[0] & 1;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string message = rest.substr(0, rest.find('\0'));
    reader->atlas->setReply(message.size() < rest.size() ? rest.substr(message.size() + 1) : std::string());
    if (message.empty())
        return 0;
    // Each input starts as the link does: commands to the harness's program, none skipped.
    link->fAtlasPort = 0;
    link->fServer->ignoreConnections(0);
    const std::string sent = keyless ? message : std::string(link->fKey.text()) + " " + message;
    reader->counting->fReceived = 0;
    reader->counting->fLast = "";
    if (!send(link->fServer->boundPort(), sent))
        return 0;
    for (int turn = 0; turn < 2000 && reader->counting->fReceived == 0; ++turn) {
        vqtest::runUntilIdle();
        vqfuzz::drainReader(reader->app);
    }
    if (reader->counting->fReceived != 1)
        std::abort(); // a message the server never read
    // The server reads one piece of a message: the key and 255 bytes after it.
    const std::string read = sent.substr(0, ASocketListener::kReadSize);
    const std::string text = read.c_str();
    const size_t keyLength = link->fKey.length();
    const bool keyed = text.size() > keyLength && text.compare(0, keyLength, link->fKey.text()) == 0 &&
                       text[keyLength] == ' ';
    const std::string expected = keyed ? text.substr(keyLength + 1, AAtlasLink::kMaxMessage) : std::string();
    if (std::string(reader->counting->fLast.text()) != expected)
        std::abort(); // a message handled as another text, or one without the key handled
    vqfuzz::drainReader(reader->app);
    if (!reader->app->fFrame)
        std::abort(); // the reader went
    return 0;
}

} // namespace atlaslink

VQ_FUZZ_HARNESS(atlaslink)
{
    return atlaslink::fuzz(data, size);
}
