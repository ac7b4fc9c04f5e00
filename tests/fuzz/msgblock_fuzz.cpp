// A service reply as the exchange reads it into its buffer: whatever it holds, the message
// block handler answers, and the exchange's fields stay texts within the reply. The input
// also gives a block as the service writes one (its status, its result text, whether the
// message shows and the message's lines, cut at each NUL): it reads back as written.
#include "fuzz_support.h"

#include "online/uconnect.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The block's fields read from a reply written into the exchange's buffer.
struct Read
{
    int16_t handled = -1;
    int16_t status = 0, show = 0;
    std::string result, message;
};

Read readReply(const std::string& reply)
{
    Read read;
    vqfuzz::guarded([&] {
        AServerExchange exchange(nullptr, "", "", "", "", "");
        const size_t n = reply.size() < kServerReplyBuffer - 1 ? reply.size() : kServerReplyBuffer - 1;
        std::memcpy(exchange.fBuffer, reply.data(), n);
        exchange.fBuffer[n] = 0;
        read.handled = exchange.handleReply();
        if (read.handled != 0 && read.handled != 1)
            std::abort();
        if (exchange.fMessage.length() > n || exchange.fResultText.length() > n)
            std::abort();
        read.status = exchange.fStatus;
        read.show = exchange.fShowMessage;
        read.result = exchange.fResultText.text();
        read.message = exchange.fMessage.text();
    });
    return read;
}

} // namespace

VQ_FUZZ_HARNESS(msgblock)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    readReply(std::string(reinterpret_cast<const char*>(data), size));

    // The block the service writes: "<msg>", the status, the result text, the show flag,
    // the message's lines, "</msg>", each ended by a line feed. A text holds no line
    // feed, and no line of it closes the block.
    vqfuzz::Bytes in(data, size);
    const auto status = static_cast<int16_t>(in.u16());
    const int16_t show = in.u8() & 1;
    std::vector<std::string> texts = vqfuzz::splitAtNul(in.rest(), in.restSize(), 0);
    for (std::string& text : texts) {
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        if (strcasecmp(text.c_str(), "</msg>") == 0)
            return 0;
    }
    std::string block =
        "<msg>\n" + std::to_string(status) + "\n" + texts[0] + "\n" + std::to_string(show) + "\n";
    std::string message;
    for (size_t i = 1; i < texts.size(); ++i) {
        block += texts[i] + "\n";
        message += texts[i];
    }
    block += "</msg>\n";
    if (block.size() >= kServerReplyBuffer)
        return 0;
    const Read back = readReply(block);
    if (back.handled != 1 || back.status != status || back.show != show || back.result != texts[0] ||
        back.message != message)
        __builtin_trap(); // the block read is not the block written
    return 0;
}
