#include "platform/user/dde_wire.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vqdde {

std::string serviceFolder()
{
    return VqRuntimeFolder();
}

std::string servicePath(const std::string& service)
{
    std::string dir = serviceFolder();
    if (dir.empty())
        return "";
    static const char digits[] = "0123456789abcdef";
    std::string name = "dde-";
    for (unsigned char c : service) {
        unsigned char f = VqAnsiFoldCase(c);
        name += digits[f >> 4];
        name += digits[f & 15];
    }
    std::string path = dir + "/" + name;
    if (path.size() < sizeof(sockaddr_un::sun_path))
        return path;
    // Too long for a socket address: a hash of the folded name stands for it.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : service) {
        h ^= VqAnsiFoldCase(c);
        h *= 1099511628211ull;
    }
    name = "dde#";
    for (int i = 60; i >= 0; i -= 4)
        name += digits[(h >> i) & 15];
    path = dir + "/" + name;
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : "";
}

void putU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool getU32(const std::string& in, size_t at, uint32_t* value)
{
    if (in.size() < at + 4)
        return false;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
    *value = v;
    return true;
}

std::string encode(const Frame& frame)
{
    std::string out;
    putU32(out, static_cast<uint32_t>(frame.body.size() + 1));
    out += static_cast<char>(frame.kind);
    out += frame.body;
    return out;
}

int Reader::next(Frame* frame)
{
    uint32_t length = 0;
    if (!getU32(fPending, 0, &length))
        return 0;
    if (length == 0 || length > kMaxFrame)
        return -1;
    if (fPending.size() < 4 + static_cast<size_t>(length))
        return 0;
    frame->kind = static_cast<uint8_t>(fPending[4]);
    frame->body = fPending.substr(5, length - 1);
    fPending.erase(0, 4 + static_cast<size_t>(length));
    return 1;
}

int connectToService(const std::string& service)
{
    std::string path = servicePath(service);
    if (path.empty())
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendFrame(int fd, const Frame& frame)
{
    std::string bytes = encode(frame);
    for (size_t sent = 0; sent < bytes.size();) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool receiveFrame(int fd, Frame* frame)
{
    Reader reader;
    char buffer[4096];
    for (;;) {
        int r = reader.next(frame);
        if (r != 0)
            return r > 0;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        reader.add(buffer, static_cast<size_t>(n));
    }
}

} // namespace vqdde
