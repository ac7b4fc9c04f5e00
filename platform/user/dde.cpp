#include "platform/user/dde.h"

#include "platform/display/display.h"
#include "platform/kernel/codepage.h"
#include "platform/user/dde_wire.h"
#include "platform/user/user_internal.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMaxConversations = 32;

struct StringEntry
{
    std::string text;
    int refs = 0;
};

struct DataEntry
{
    std::string bytes;
    UINT format = 0;
    bool appOwned = false;
};

struct Service
{
    DWORD instance = 0;
    std::string name;
    std::string path;
    int fd = -1;
    int source = 0;
};

struct Conversation
{
    uintptr_t handle = 0;
    DWORD instance = 0;
    int fd = -1;
    int source = 0;
    vqdde::Reader reader;
    HSZ topic = nullptr;
    HSZ service = nullptr;
    bool connected = false;
    bool busy = false; // inside the callback
};

struct Instance
{
    PFNCALLBACK callback = nullptr;
    DWORD flags = 0;
    UINT lastError = DMLERR_NO_ERROR;
};

struct Dde
{
    std::map<DWORD, Instance> instances;
    DWORD nextInstance = 1;
    std::map<uintptr_t, StringEntry> strings;
    uintptr_t nextString = 0xC000;
    std::map<uintptr_t, DataEntry> data;
    uintptr_t nextData = 0x10000;
    std::vector<std::unique_ptr<Service>> services;
    std::map<uintptr_t, std::unique_ptr<Conversation>> conversations;
    uintptr_t nextConversation = 0x1000;
};

Dde& dde()
{
    static Dde d;
    return d;
}

Instance* findInstance(DWORD id)
{
    auto it = dde().instances.find(id);
    return it == dde().instances.end() ? nullptr : &it->second;
}

StringEntry* findString(HSZ hsz)
{
    auto it = dde().strings.find(reinterpret_cast<uintptr_t>(hsz));
    return it == dde().strings.end() ? nullptr : &it->second;
}

// String handles are shared by text, letter case aside, as atoms are.
HSZ makeString(const std::string& text)
{
    for (auto& [handle, entry] : dde().strings)
        if (VqAnsiEqualNoCase(entry.text, text)) {
            entry.refs++;
            return reinterpret_cast<HSZ>(handle);
        }
    uintptr_t handle = dde().nextString++;
    dde().strings[handle] = StringEntry{text, 1};
    return reinterpret_cast<HSZ>(handle);
}

void freeString(HSZ hsz)
{
    auto it = dde().strings.find(reinterpret_cast<uintptr_t>(hsz));
    if (it != dde().strings.end() && --it->second.refs <= 0)
        dde().strings.erase(it);
}

HDDEDATA makeData(std::string bytes, UINT format, bool appOwned)
{
    uintptr_t handle = dde().nextData++;
    dde().data[handle] = DataEntry{std::move(bytes), format, appOwned};
    return reinterpret_cast<HDDEDATA>(handle);
}

DataEntry* findData(HDDEDATA h)
{
    auto it = dde().data.find(reinterpret_cast<uintptr_t>(h));
    return it == dde().data.end() ? nullptr : &it->second;
}

void closeConversation(uintptr_t handle);

void onConversationReadable(void* context);

void watch(Conversation* c, bool on)
{
    if (on && !c->source)
        c->source = VqAddInputSource(c->fd, onConversationReadable, reinterpret_cast<void*>(c->handle));
    else if (!on && c->source) {
        VqRemoveInputSource(c->source);
        c->source = 0;
    }
}

void reply(Conversation* c, uint8_t kind, const std::string& body)
{
    vqdde::sendFrame(c->fd, vqdde::Frame{kind, body});
}

void replyU32(Conversation* c, uint8_t kind, uint32_t value)
{
    std::string body;
    vqdde::putU32(body, value);
    reply(c, kind, body);
}

// Runs the instance's callback for a conversation. The conversation may be gone when it
// returns (the callback may run a message loop, or end the service).
HDDEDATA call(uintptr_t conversation, UINT type, UINT format, HSZ hsz1, HSZ hsz2, HDDEDATA data,
              ULONG_PTR data1, ULONG_PTR data2)
{
    auto it = dde().conversations.find(conversation);
    if (it == dde().conversations.end())
        return nullptr;
    Conversation* c = it->second.get();
    Instance* instance = findInstance(c->instance);
    if (!instance || !instance->callback)
        return nullptr;
    c->busy = true;
    watch(c, false); // its next frames wait until this one is answered
    HDDEDATA r = instance->callback(type, format, reinterpret_cast<HCONV>(conversation), hsz1, hsz2, data,
                                    data1, data2);
    auto again = dde().conversations.find(conversation);
    if (again != dde().conversations.end()) {
        again->second->busy = false;
        watch(again->second.get(), true);
    }
    return r;
}

// Splits "u32 format, item" bodies.
bool formatAndText(const std::string& body, uint32_t* format, std::string* text)
{
    if (!vqdde::getU32(body, 0, format))
        return false;
    *text = body.substr(4);
    return true;
}

// Answers one frame; false when the conversation must end.
bool handleFrame(uintptr_t handle, const vqdde::Frame& frame)
{
    Conversation* c = dde().conversations[handle].get();
    Instance* instance = findInstance(c->instance);
    if (!instance)
        return false;
    const DWORD flags = instance->flags;

    if (!c->connected) {
        if (frame.kind != vqdde::kConnect)
            return false;
        HSZ topic = makeString(frame.body);
        HSZ service = c->service;
        bool accepted = false;
        if (!(flags & CBF_FAIL_CONNECTIONS))
            accepted = call(handle, XTYP_CONNECT, 0, topic, service, nullptr, 0, 0) != nullptr;
        auto it = dde().conversations.find(handle);
        if (it == dde().conversations.end()) {
            freeString(topic);
            return false;
        }
        c = it->second.get();
        if (!accepted) {
            freeString(topic);
            replyU32(c, vqdde::kNack, 0);
            return false;
        }
        c->topic = topic;
        c->connected = true;
        replyU32(c, vqdde::kAck, 0);
        if (!(flags & CBF_SKIP_CONNECT_CONFIRMS))
            call(handle, XTYP_CONNECT_CONFIRM, 0, c->topic, service, nullptr, 0, 0);
        return dde().conversations.count(handle) != 0;
    }

    uint32_t format = 0;
    std::string item;
    switch (frame.kind) {
    case vqdde::kRequest: {
        HDDEDATA answer = nullptr;
        if (!formatAndText(frame.body, &format, &item))
            return false;
        if (!(flags & CBF_FAIL_REQUESTS)) {
            HSZ hszItem = makeString(item);
            answer = call(handle, XTYP_REQUEST, format, c->topic, hszItem, nullptr, 0, 0);
            freeString(hszItem);
        }
        auto it = dde().conversations.find(handle);
        DataEntry* d = findData(answer);
        if (it != dde().conversations.end()) {
            if (d) {
                std::string body;
                vqdde::putU32(body, d->format);
                body += d->bytes;
                reply(it->second.get(), vqdde::kData, body);
            } else {
                replyU32(it->second.get(), vqdde::kNack, 0);
            }
        }
        if (d && !d->appOwned)
            DdeFreeDataHandle(answer);
        return it != dde().conversations.end();
    }
    case vqdde::kPoke:
    case vqdde::kExecute: {
        const bool poke = frame.kind == vqdde::kPoke;
        std::string bytes;
        if (poke) {
            uint32_t itemLength = 0;
            if (!vqdde::getU32(frame.body, 0, &format) || !vqdde::getU32(frame.body, 4, &itemLength) ||
                frame.body.size() < 8 + static_cast<size_t>(itemLength))
                return false;
            item = frame.body.substr(8, itemLength);
            bytes = frame.body.substr(8 + itemLength);
        } else {
            bytes = frame.body;
        }
        uintptr_t result = 0;
        if (!(flags & (poke ? CBF_FAIL_POKES : CBF_FAIL_EXECUTES))) {
            HSZ hszItem = poke ? makeString(item) : nullptr;
            HDDEDATA data = makeData(bytes, format, false);
            result = reinterpret_cast<uintptr_t>(
                call(handle, poke ? XTYP_POKE : XTYP_EXECUTE, format, c->topic, hszItem, data, 0, 0));
            DdeFreeDataHandle(data);
            if (hszItem)
                freeString(hszItem);
        }
        auto it = dde().conversations.find(handle);
        if (it == dde().conversations.end())
            return false;
        if (result & DDE_FACK)
            replyU32(it->second.get(), vqdde::kAck, static_cast<uint32_t>(result));
        else
            replyU32(it->second.get(), vqdde::kNack, static_cast<uint32_t>(result));
        return true;
    }
    case vqdde::kAdvise: {
        bool accepted = false;
        if (!formatAndText(frame.body, &format, &item))
            return false;
        if (!(flags & CBF_FAIL_ADVISES)) {
            HSZ hszItem = makeString(item);
            accepted = call(handle, XTYP_ADVSTART, format, c->topic, hszItem, nullptr, 0, 0) != nullptr;
            freeString(hszItem);
        }
        auto it = dde().conversations.find(handle);
        if (it == dde().conversations.end())
            return false;
        replyU32(it->second.get(), accepted ? vqdde::kAck : vqdde::kNack, 0);
        return true;
    }
    default:
        return false;
    }
}

void onConversationReadable(void* context)
{
    const auto handle = reinterpret_cast<uintptr_t>(context);
    auto it = dde().conversations.find(handle);
    if (it == dde().conversations.end() || it->second->busy)
        return;
    Conversation* c = it->second.get();
    char buffer[4096];
    ssize_t n = ::recv(c->fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        closeConversation(handle);
        return;
    }
    c->reader.add(buffer, static_cast<size_t>(n));
    for (;;) {
        auto again = dde().conversations.find(handle);
        if (again == dde().conversations.end())
            return;
        vqdde::Frame frame;
        int r = again->second->reader.next(&frame);
        if (r == 0)
            return;
        if (r < 0 || !handleFrame(handle, frame)) {
            closeConversation(handle);
            return;
        }
    }
}

void closeConversation(uintptr_t handle)
{
    auto it = dde().conversations.find(handle);
    if (it == dde().conversations.end())
        return;
    std::unique_ptr<Conversation> c = std::move(it->second);
    dde().conversations.erase(it);
    watch(c.get(), false);
    ::close(c->fd);
    Instance* instance = findInstance(c->instance);
    if (c->connected && instance && instance->callback && !(instance->flags & CBF_SKIP_DISCONNECTS))
        instance->callback(XTYP_DISCONNECT, 0, reinterpret_cast<HCONV>(handle), nullptr, nullptr, nullptr, 0,
                           0);
    if (c->topic)
        freeString(c->topic);
    if (c->service)
        freeString(c->service);
}

// Takes a waiting connection; one from another user is closed at once.
void onServiceReadable(void* context)
{
    auto* service = static_cast<Service*>(context);
    int fd = ::accept4(service->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid() ||
        dde().conversations.size() >= kMaxConversations) {
        ::close(fd);
        return;
    }
    auto c = std::make_unique<Conversation>();
    c->handle = dde().nextConversation++;
    c->instance = service->instance;
    c->fd = fd;
    c->service = makeString(service->name);
    Conversation* raw = c.get();
    dde().conversations[c->handle] = std::move(c);
    watch(raw, true);
}

// Binds the service's socket; an earlier socket of a server that has gone is replaced,
// one that answers belongs to a running server and is left alone.
int listenAt(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
            return -1;
        sockaddr_un probe{};
        probe.sun_family = AF_UNIX;
        std::memcpy(probe.sun_path, path.c_str(), path.size() + 1);
        // Without blocking: a server busy in a modal box takes no connection, and a full
        // queue (EAGAIN) is a server that is there all the same.
        int test = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        bool live = test >= 0 && (::connect(test, reinterpret_cast<sockaddr*>(&probe), sizeof probe) == 0 ||
                                  errno == EAGAIN || errno == EINPROGRESS);
        if (test >= 0)
            ::close(test);
        if (live)
            return -1;
        ::unlink(path.c_str());
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    mode_t old = ::umask(0177);
    bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void stopService(std::unique_ptr<Service>& s)
{
    VqRemoveInputSource(s->source);
    ::close(s->fd);
    ::unlink(s->path.c_str());
}

} // namespace

UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD flags, DWORD)
{
    if (!instance || !callback)
        return DMLERR_INVALIDPARAMETER;
    if (*instance != 0) {
        // Changing the flags of a running instance.
        Instance* existing = findInstance(*instance);
        if (!existing)
            return DMLERR_INVALIDPARAMETER;
        existing->flags = flags;
        return DMLERR_NO_ERROR;
    }
    DWORD id = dde().nextInstance++;
    dde().instances[id] = Instance{callback, flags, DMLERR_NO_ERROR};
    *instance = id;
    return DMLERR_NO_ERROR;
}

namespace vq::user {

void removeServiceSockets()
{
    for (auto& service : dde().services)
        if (service->fd >= 0)
            ::unlink(service->path.c_str());
}

} // namespace vq::user

BOOL DdeUninitialize(DWORD instance)
{
    if (!findInstance(instance))
        return FALSE;
    std::vector<uintptr_t> conversations;
    for (auto& [handle, c] : dde().conversations)
        if (c->instance == instance)
            conversations.push_back(handle);
    for (uintptr_t handle : conversations)
        closeConversation(handle);
    auto& services = dde().services;
    for (auto it = services.begin(); it != services.end();) {
        if ((*it)->instance == instance) {
            stopService(*it);
            it = services.erase(it);
        } else {
            ++it;
        }
    }
    dde().instances.erase(instance);
    return TRUE;
}

UINT DdeGetLastError(DWORD instance)
{
    Instance* i = findInstance(instance);
    if (!i)
        return DMLERR_INVALIDPARAMETER;
    UINT e = i->lastError;
    i->lastError = DMLERR_NO_ERROR;
    return e;
}

HSZ DdeCreateStringHandleA(DWORD instance, LPCSTR text, int)
{
    Instance* i = findInstance(instance);
    if (!i)
        return nullptr;
    if (!text || std::strlen(text) > 255) {
        i->lastError = DMLERR_INVALIDPARAMETER;
        return nullptr;
    }
    return makeString(text);
}

BOOL DdeFreeStringHandle(DWORD instance, HSZ hsz)
{
    if (!findInstance(instance) || !findString(hsz))
        return FALSE;
    freeString(hsz);
    return TRUE;
}

DWORD DdeQueryStringA(DWORD instance, HSZ hsz, LPSTR buffer, DWORD size, int)
{
    StringEntry* s = findString(hsz);
    if (!findInstance(instance) || !s)
        return 0;
    if (!buffer)
        return static_cast<DWORD>(s->text.size());
    if (size == 0)
        return 0;
    size_t n = std::min<size_t>(s->text.size(), size - 1);
    std::memcpy(buffer, s->text.data(), n);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

HDDEDATA DdeNameService(DWORD instance, HSZ name, HSZ, UINT command)
{
    Instance* i = findInstance(instance);
    if (!i)
        return nullptr;
    auto& services = dde().services;
    if (command & DNS_UNREGISTER) {
        StringEntry* s = name ? findString(name) : nullptr;
        if (name && !s) {
            i->lastError = DMLERR_INVALIDPARAMETER;
            return nullptr;
        }
        bool found = false;
        for (auto it = services.begin(); it != services.end();) {
            if ((*it)->instance == instance && (!s || VqAnsiEqualNoCase((*it)->name, s->text))) {
                stopService(*it);
                it = services.erase(it);
                found = true;
            } else {
                ++it;
            }
        }
        return found || !name ? reinterpret_cast<HDDEDATA>(uintptr_t{1}) : nullptr;
    }
    if (!(command & DNS_REGISTER)) {
        i->lastError = DMLERR_INVALIDPARAMETER;
        return nullptr;
    }
    StringEntry* s = findString(name);
    if (!s || s->text.empty()) {
        i->lastError = DMLERR_INVALIDPARAMETER;
        return nullptr;
    }
    for (auto& existing : services)
        if (existing->instance == instance && VqAnsiEqualNoCase(existing->name, s->text))
            return reinterpret_cast<HDDEDATA>(uintptr_t{1});
    auto service = std::make_unique<Service>();
    service->instance = instance;
    service->name = s->text;
    service->path = vqdde::servicePath(s->text);
    service->fd = service->path.empty() ? -1 : listenAt(service->path);
    if (service->fd < 0) {
        i->lastError = DMLERR_SYS_ERROR;
        return nullptr;
    }
    service->source = VqAddInputSource(service->fd, onServiceReadable, service.get());
    services.push_back(std::move(service));
    return reinterpret_cast<HDDEDATA>(uintptr_t{1});
}

HDDEDATA DdeCreateDataHandle(DWORD instance, LPBYTE source, DWORD count, DWORD offset, HSZ, UINT format,
                             UINT flags)
{
    if (!findInstance(instance))
        return nullptr;
    std::string bytes;
    if (source && count > offset)
        bytes.assign(reinterpret_cast<const char*>(source) + offset, count - offset);
    else if (!source)
        bytes.assign(count, '\0');
    return makeData(std::move(bytes), format, (flags & HDATA_APPOWNED) != 0);
}

DWORD DdeGetData(HDDEDATA data, LPBYTE destination, DWORD size, DWORD offset)
{
    DataEntry* d = findData(data);
    if (!d || offset > d->bytes.size())
        return 0;
    if (!destination)
        return static_cast<DWORD>(d->bytes.size());
    size_t n = std::min<size_t>(size, d->bytes.size() - offset);
    std::memcpy(destination, d->bytes.data() + offset, n);
    return static_cast<DWORD>(n);
}

BOOL DdeFreeDataHandle(HDDEDATA data)
{
    return dde().data.erase(reinterpret_cast<uintptr_t>(data)) ? TRUE : FALSE;
}
