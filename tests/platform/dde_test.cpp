// The DDE service: a per-user local socket that tools/ddeclient talks to while the
// program's message loop runs.
#include "platform/display/display.h"
#include "platform/testing/testing.h"
#include "platform/user/dde.h"
#include "platform/user/dde_wire.h"
#include "platform/user/user.h"
#include "support/dde_client.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// One run of the callback. Strings and bytes are copied out, so a test can check them after the
// transaction's handles are gone.
struct Call
{
    UINT type;
    UINT format;
    std::string topic;
    std::string item;
    std::string data;
};

// Global because the callback is handed no instance, yet needs one to read strings and create
// data.
DWORD gInstance = 0;
std::vector<Call> gCalls;

// Asks for the length first, which leaves out the terminator, then reads into one byte more and
// trims it: "hello" gives 5, a buffer of 6 and a string of 5. A null handle gives an empty string.
std::string textOf(HSZ hsz)
{
    if (!hsz)
        return "";
    DWORD length = DdeQueryStringA(gInstance, hsz, nullptr, 0, CP_WINANSI);
    std::string text(length + 1, '\0');
    DdeQueryStringA(gInstance, hsz, text.data(), length + 1, CP_WINANSI);
    text.resize(length);
    return text;
}

// Records the transaction first and then answers by topic or item, so refused ones are in gCalls
// too. For XTYP_CONNECT the second string is the service name, not an item, and is left out.
HDDEDATA callback(UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    Call call{type, format, textOf(hsz1), type == XTYP_CONNECT ? "" : textOf(hsz2), ""};
    if (data) {
        DWORD size = DdeGetData(data, nullptr, 0, 0);
        call.data.resize(size);
        DdeGetData(data, reinterpret_cast<LPBYTE>(call.data.data()), size, 0);
    }
    gCalls.push_back(call);
    switch (type) {
    case XTYP_CONNECT:
        // Any nonzero value accepts the conversation; null refuses it, which the client reports as
        // status 3.
        return call.topic == "REFUSE" ? nullptr : reinterpret_cast<HDDEDATA>(uintptr_t{1});
    case XTYP_REQUEST:
        // Answers in the format asked for, and the 7 bytes carry no terminator, so the client
        // prints "DATA 1 7".
        if (call.item == "hello")
            return DdeCreateDataHandle(gInstance, reinterpret_cast<LPBYTE>(const_cast<char*>("Bonjour")), 7,
                                       0, hsz2, format, 0);
        // Answers in a format other than the requested one, to show that the reply's own format
        // reaches the client.
        if (call.item == "ten")
            return DdeCreateDataHandle(gInstance, reinterpret_cast<LPBYTE>(const_cast<char*>("0123456789")),
                                       10, 0, hsz2, 49152, 0);
        return nullptr;
    case XTYP_POKE:
        // DDE_FACK is 0x8000, which the client prints as "ACK 32768"; zero becomes "NACK 0".
        return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(call.item == "ok" ? DDE_FACK : 0));
    default:
        return nullptr;
    }
}

class DdeService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("VQ_RUNTIME_DIR", (dir.path() + "/run").c_str(), 1);
        // The globals outlive a test, so calls left from the one before would upset the counts.
        gCalls.clear();
        // Zero asks DdeInitializeA for a new instance; another value would mean changing an
        // existing one.
        gInstance = 0;
        // Skipping notifications keeps connect confirmations and disconnects out of gCalls, so
        // tests can expect exact counts.
        ASSERT_EQ(DdeInitializeA(&gInstance, callback,
                                 CBF_SKIP_ALLNOTIFICATIONS | CBF_FAIL_ADVISES | CBF_FAIL_EXECUTES, 0),
                  static_cast<UINT>(DMLERR_NO_ERROR));
        // The process id keeps test programs running at the same time from claiming one name.
        service = "Vastoria V" + std::to_string(::getpid());
        name = DdeCreateStringHandleA(gInstance, service.c_str(), CP_WINANSI);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(DdeNameService(gInstance, name, nullptr, DNS_REGISTER), nullptr);
    }
    void TearDown() override
    {
        // The name is withdrawn while its handle and the instance still exist; both are needed for
        // the call.
        DdeNameService(gInstance, name, nullptr, DNS_UNREGISTER);
        DdeFreeStringHandle(gInstance, name);
        DdeUninitialize(gInstance);
        ::unsetenv("VQ_RUNTIME_DIR");
    }

    vqtest::TempDir dir;
    std::string service;
    HSZ name = nullptr;
};

TEST_F(DdeService, RequestsAndPokesKeepTheirMeaning)
{
    // After the service and topic come verbs with their arguments, all sent over one conversation:
    // one connect, three requests and two pokes make the six calls expected below.
    vqtest::DdeClientRun run =
        vqtest::runDdeClient({service, "SELN", "request", "hello", "request", "ten", "request", "nothing",
                              "poke", "ok", "x", "poke", "other", "y"});
    EXPECT_EQ(run.status, 1) << "one request has no data and one poke was not processed";
    EXPECT_EQ(run.output, "DATA 1 7\nBonjour\nDATA 49152 10\n0123456789\nNODATA\nACK 32768\nNACK 0\n");
    ASSERT_EQ(gCalls.size(), 6u);
    EXPECT_EQ(gCalls[0].type, static_cast<UINT>(XTYP_CONNECT));
    EXPECT_EQ(gCalls[0].topic, "SELN");
    EXPECT_EQ(gCalls[1].type, static_cast<UINT>(XTYP_REQUEST));
    EXPECT_EQ(gCalls[1].item, "hello");
    EXPECT_EQ(gCalls[1].format, 1u);
    // Index 4 is the first poke, after the connect at 0 and the requests at 1 to 3.
    EXPECT_EQ(gCalls[4].type, static_cast<UINT>(XTYP_POKE));
    EXPECT_EQ(gCalls[4].topic, "SELN");
    EXPECT_EQ(gCalls[4].data, "x");
}

TEST_F(DdeService, ExecutesAndAdvisesAreRefusedBeforeTheCallback)
{
    vqtest::DdeClientRun run =
        vqtest::runDdeClient({service, "ACTIVATE", "execute", "[Open]", "advise", "hello"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "NACK 0\nNACK\n");
    // The instance's CBF_FAIL flags make the library answer both transactions itself.
    ASSERT_EQ(gCalls.size(), 1u) << "only the connection reached the callback";
    EXPECT_EQ(gCalls[0].topic, "ACTIVATE");
}

TEST_F(DdeService, ConnectionsFindTheServiceWhateverItsCase)
{
    std::string upper = service;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The three statuses tell apart a served request (0), a topic the callback refuses (3) and a
    // service nobody registered (2).
    EXPECT_EQ(vqtest::runDdeClient({upper, "any topic", "request", "hello"}).status, 0);
    EXPECT_EQ(vqtest::runDdeClient({service, "REFUSE", "request", "hello"}).status, 3);
    EXPECT_EQ(vqtest::runDdeClient({service + "-other", "SELN", "request", "hello"}).status, 2);
}

TEST_F(DdeService, TheSocketIsPrivateToTheUser)
{
    struct stat folder;
    // lstat does not follow links, so a link in the folder's place would fail the directory check.
    ASSERT_EQ(::lstat((dir.path() + "/run").c_str(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    const std::string path = vqdde::servicePath(service);
    struct stat socketFile;
    ASSERT_EQ(::lstat(path.c_str(), &socketFile), 0);
    EXPECT_TRUE(S_ISSOCK(socketFile.st_mode));
    // Only group and other bits are tested: 0600 and 0700 pass, while 0660 leaves 0060 and fails.
    EXPECT_EQ(socketFile.st_mode & 0077, 0u);

    // A folder reached through a link is not used.
    ASSERT_EQ(::symlink((dir.path() + "/run").c_str(), (dir.path() + "/link").c_str()), 0);
    ::setenv("VQ_RUNTIME_DIR", (dir.path() + "/link").c_str(), 1);
    HSZ other = DdeCreateStringHandleA(gInstance, "Another", CP_WINANSI);
    EXPECT_EQ(DdeNameService(gInstance, other, nullptr, DNS_REGISTER), nullptr);
    EXPECT_EQ(DdeGetLastError(gInstance), static_cast<UINT>(DMLERR_SYS_ERROR));
    // A wide-open folder of the user's own is narrowed.
    ASSERT_EQ(::mkdir((dir.path() + "/open").c_str(), 0777), 0);
    ::chmod((dir.path() + "/open").c_str(), 0777);
    ::setenv("VQ_RUNTIME_DIR", (dir.path() + "/open").c_str(), 1);
    // The umask cuts the mode given to mkdir, so the chmod is what makes the folder 0777
    // beforehand. The same name that failed through the link now registers.
    EXPECT_NE(DdeNameService(gInstance, other, nullptr, DNS_REGISTER), nullptr);
    struct stat narrowed;
    ASSERT_EQ(::lstat((dir.path() + "/open").c_str(), &narrowed), 0);
    EXPECT_EQ(narrowed.st_mode & 0777, 0700u);
    // Withdrawn while the variable still names the folder it was registered in; the first folder
    // is then put back for TearDown.
    DdeNameService(gInstance, other, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(gInstance, other);
    ::setenv("VQ_RUNTIME_DIR", (dir.path() + "/run").c_str(), 1);
}

struct Closed
{
    bool done = false;
};

// Input source callback that ends the test's wait. The posted WM_NULL gives WaitMessage a message
// to return for, since setting the flag alone would not wake it.
void peerClosed(void* context)
{
    static_cast<Closed*>(context)->done = true;
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

TEST_F(DdeService, ABrokenPeerIsDroppedAndTheServiceGoesOn)
{
    int fd = vqdde::connectToService(service);
    ASSERT_GE(fd, 0);
    // A frame claiming more than the service takes.
    const char garbage[] = "\xFF\xFF\xFF\x7F"
                           "C";
    // The literal is split so that C is not read as another hex digit of the escape before it.
    // Five bytes leave out the terminator, and MSG_NOSIGNAL turns a broken connection into an
    // error instead of a signal.
    ASSERT_EQ(::send(fd, garbage, 5, MSG_NOSIGNAL), 5);
    Closed closed;
    int source = VqAddInputSource(fd, peerClosed, &closed);
    // The service runs on this thread's message loop, so the test has to pump it for the frame to
    // be read and the connection dropped.
    while (!closed.done) {
        WaitMessage();
        vqtest::runUntilIdle();
    }
    // Removed before the descriptor is closed, so the loop never watches a closed or reused
    // number.
    VqRemoveInputSource(source);
    char byte;
    // Zero means end of stream; a connection still open with nothing to read would give -1.
    EXPECT_EQ(::recv(fd, &byte, 1, MSG_DONTWAIT), 0) << "the service closed the connection";
    ::close(fd);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(vqtest::runDdeClient({service, "SELN", "request", "hello"}).status, 0);
}

// A server busy in a modal box takes no connection until its loop runs again: a second
// start finds it there, its queue full, at once rather than waiting on it, and leaves it.
TEST_F(DdeService, AServerWhoseQueueIsFullIsStillThere)
{
    const std::string path = vqdde::servicePath(service);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    std::vector<int> waiting;
    // Nothing pumps messages in this loop, so connections pile up unaccepted until the listening
    // queue is full.
    for (int n = 0; n < 64; ++n) {
        // On a full queue a blocking connect would sleep, and hang the test; a non-blocking one
        // fails at once with EAGAIN.
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        // Stored before connecting, so the socket that fails is closed with the rest and also
        // counts in the size checked below.
        waiting.push_back(fd);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ASSERT_EQ(errno, EAGAIN);
            break;
        }
    }
    ASSERT_LT(waiting.size(), 64u) << "the queue never filled";
    // A second instance in this process stands in for a second start of the program.
    DWORD second = 0;
    ASSERT_EQ(DdeInitializeA(&second, callback,
                             CBF_SKIP_ALLNOTIFICATIONS | CBF_FAIL_ADVISES | CBF_FAIL_EXECUTES, 0),
              static_cast<UINT>(DMLERR_NO_ERROR));
    HSZ same = DdeCreateStringHandleA(second, service.c_str(), CP_WINANSI);
    EXPECT_EQ(DdeNameService(second, same, nullptr, DNS_REGISTER), nullptr);
    EXPECT_EQ(DdeGetLastError(second), static_cast<UINT>(DMLERR_SYS_ERROR));
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << "the running server's socket is left";
    DdeFreeStringHandle(second, same);
    DdeUninitialize(second);
    for (int fd : waiting)
        ::close(fd);
    // Its loop running again, the server answers.
    EXPECT_EQ(vqtest::runDdeClient({service, "SELN", "request", "hello"}).status, 0);
}

TEST_F(DdeService, WithdrawnNamesAreGone)
{
    const std::string path = vqdde::servicePath(service);
    // A null name withdraws every name the instance registered.
    ASSERT_NE(DdeNameService(gInstance, nullptr, nullptr, DNS_UNREGISTER), nullptr);
    struct stat st;
    EXPECT_NE(::lstat(path.c_str(), &st), 0) << "the socket file is removed";
    EXPECT_EQ(vqtest::runDdeClient({service, "SELN", "request", "hello"}).status, 2);
}

// Both spellings yield one handle holding two references, so it takes two frees before the string
// is gone. No service is registered, so the fixture is not needed.
TEST(DdeStrings, HandlesAreSharedWithoutCaseAndQueriedBySize)
{
    DWORD instance = 0;
    ASSERT_EQ(DdeInitializeA(&instance, callback, 0, 0), static_cast<UINT>(DMLERR_NO_ERROR));
    HSZ a = DdeCreateStringHandleA(instance, "Topic", CP_WINANSI);
    HSZ b = DdeCreateStringHandleA(instance, "TOPIC", CP_WINANSI);
    EXPECT_EQ(a, b);
    EXPECT_EQ(DdeQueryStringA(instance, a, nullptr, 0, CP_WINANSI), 5u);
    char small[3];
    // A short buffer gets what fits with a terminator: 3 bytes hold "To", and the result counts 2.
    EXPECT_EQ(DdeQueryStringA(instance, a, small, sizeof small, CP_WINANSI), 2u);
    EXPECT_STREQ(small, "To");
    EXPECT_TRUE(DdeFreeStringHandle(instance, a));
    EXPECT_EQ(DdeQueryStringA(instance, b, nullptr, 0, CP_WINANSI), 5u) << "one reference is left";
    EXPECT_TRUE(DdeFreeStringHandle(instance, b));
    EXPECT_EQ(DdeQueryStringA(instance, b, nullptr, 0, CP_WINANSI), 0u);
    EXPECT_FALSE(DdeFreeStringHandle(instance, b));
    EXPECT_TRUE(DdeUninitialize(instance));
    EXPECT_FALSE(DdeUninitialize(instance));
    EXPECT_EQ(DdeCreateStringHandleA(instance, "x", CP_WINANSI), nullptr) << "a stale instance";
}

} // namespace
