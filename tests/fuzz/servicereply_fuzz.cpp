// A plain-text service reply as the service exchange reads it from its buffer: whatever it
// holds, the handler answers, and the exchange's fields stay texts within the reply.
#include "fuzz_support.h"

#include "app/application/online/app_shared_online.h"
#include "online/appserver.h"

#include <cstdlib>
#include <cstring>

VQ_FUZZ_HARNESS(servicereply)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::guarded([&] {
        AServiceExchange exchange(nullptr, "", "", "", "", "");
        const size_t n = size < kServerReplyBuffer - 1 ? size : kServerReplyBuffer - 1;
        std::memcpy(exchange.fBuffer, data, n);
        exchange.fBuffer[n] = 0;
        const int16_t handled = exchange.handleReply();
        if (handled != 0 && handled != 1)
            std::abort();
        // The message is the reply's own text, or the network's words for a page in its
        // place; the result text adds at most one line feed to each line it takes.
        const bool networkWords = std::strcmp(exchange.fMessage.text(), kNetworkErrorText) == 0;
        if ((exchange.fMessage.length() > n && !networkWords) || exchange.fResultText.length() > 2 * n)
            std::abort();
        // A code is noted only with the mark that there is one, and it is never 0.
        if ((exchange.fHasErrorCode == 0 && exchange.fErrorCode != -1) ||
            (exchange.fHasErrorCode == 1 && exchange.fErrorCode == 0))
            std::abort();
    });
    return 0;
}
