// A service reply as the exchange reads it into its buffer: whatever it holds, the message
// block handler answers, and the exchange's fields stay texts within the reply.
#include "fuzz_support.h"

#include "online/uconnect.h"

#include <cstdlib>
#include <cstring>

VQ_FUZZ_HARNESS(msgblock)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::guarded([&] {
        AServerExchange exchange(nullptr, "", "", "", "", "");
        const size_t n = size < kServerReplyBuffer - 1 ? size : kServerReplyBuffer - 1;
        std::memcpy(exchange.fBuffer, data, n);
        exchange.fBuffer[n] = 0;
        const int16_t handled = exchange.handleReply();
        if (handled != 0 && handled != 1)
            std::abort();
        if (exchange.fMessage.length() > n || exchange.fResultText.length() > n)
            std::abort();
    });
    return 0;
}
