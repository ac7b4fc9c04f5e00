// What the DDE service and its clients say to each other over a service's local socket.
//
// Every message is a frame: a 32-bit little-endian length, then that many bytes, the first
// of which is the kind. A client sends Connect (the topic) first, then any number of
// Request, Poke, Execute or Advise; the server answers each with Ack, Nack or Data.
// Closing the socket ends the conversation. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>

namespace vqdde {

enum Kind : uint8_t {
    kConnect = 'C', // topic
    kRequest = 'R', // u32 format, item
    kPoke = 'P',    // u32 format, u32 item length, item, data
    kExecute = 'E', // command
    kAdvise = 'A',  // u32 format, item
    kAck = 'K',     // u32 flags (DDE_FACK and the others of the answer)
    kNack = 'N',    // u32 reason
    kData = 'D',    // u32 format, data
};

// Frames larger than this are refused: the peer is broken or hostile.
constexpr uint32_t kMaxFrame = 1u << 20;

// The folder of the service sockets: private to the user (mode 0700, owned by the user,
// never reached through a link), made when missing. Empty when it cannot be had. The
// environment variable VQ_RUNTIME_DIR, when set, names the folder itself.
std::string serviceFolder();
// The socket path of a service name (names compare without case); empty when the folder
// cannot be had.
std::string servicePath(const std::string& service);

struct Frame
{
    uint8_t kind = 0;
    std::string body; // after the kind byte
};

void putU32(std::string& out, uint32_t value);
bool getU32(const std::string& in, size_t at, uint32_t* value);
std::string encode(const Frame& frame);

// Collects bytes and cuts frames out of them.
class Reader
{
public:
    void add(const char* bytes, size_t count) { fPending.append(bytes, count); }
    // 1 a frame was taken, 0 more bytes are needed, -1 the stream is broken.
    int next(Frame* frame);

private:
    std::string fPending;
};

// Blocking helpers for clients: connect to a service, send a frame, read the answer.
int connectToService(const std::string& service); // fd, or -1
bool sendFrame(int fd, const Frame& frame);
bool receiveFrame(int fd, Frame* frame);

} // namespace vqdde
