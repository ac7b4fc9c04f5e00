// A plain-text service reply as the service exchange reads it from its buffer: whatever it
// holds, the handler answers, and the exchange's fields stay texts within the reply. The
// input also gives a reply as the service writes one, each line ended by a line feed, of
// the kind its first byte chooses: "OK" and the result's lines, a code and its line, or a
// message; what the exchange reads of it is what was written (the input's texts cut at
// each NUL, without line feeds).
#include "fuzz_support.h"

#include "app/application/online/app_shared_online.h"
#include "base/strings/bstrutil.h"
#include "online/appserver.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

struct Read
{
    int16_t handled = -1;
    int16_t status = 0, show = 0, hasCode = 0, code = 0;
    std::string result, message;
};

Read readReply(const std::string& reply)
{
    Read read;
    vqfuzz::guarded([&] {
        AServiceExchange exchange(nullptr, "", "", "", "", "");
        const size_t n = reply.size() < kServerReplyBuffer - 1 ? reply.size() : kServerReplyBuffer - 1;
        std::memcpy(exchange.fBuffer, reply.data(), n);
        exchange.fBuffer[n] = 0;
        read.handled = exchange.handleReply();
        if (read.handled != 0 && read.handled != 1)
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
        read.status = exchange.fStatus;
        read.show = exchange.fShowMessage;
        read.hasCode = exchange.fHasErrorCode;
        read.code = exchange.fErrorCode;
        read.result = exchange.fResultText.text();
        read.message = exchange.fMessage.text();
    });
    return read;
}

bool allDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

VQ_FUZZ_HARNESS(servicereply)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    readReply(std::string(reinterpret_cast<const char*>(data), size));

    vqfuzz::Bytes in(data, size);
    const uint8_t kind = in.u8() % 3;
    const auto code = static_cast<uint16_t>(in.u16());
    std::vector<std::string> texts = vqfuzz::splitAtNul(in.rest(), in.restSize(), 0);
    for (std::string& text : texts)
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    std::string reply;
    Read expected;
    if (kind == 0) {
        // "OK", then every line of the result.
        reply = "OK\n";
        expected = {1, 1, 0, 0, -1, "", ""};
        for (const std::string& line : texts) {
            reply += line + "\n";
            expected.result += line + "\n";
        }
    } else if (kind == 1) {
        // A code, 0 for success, and its line.
        reply = std::to_string(code) + "\n" + texts[0] + "\n";
        expected = code == 0 ? Read{1, 1, 0, 0, -1, texts[0], ""}
                             : Read{0, 0, 0, 1, static_cast<int16_t>(code), texts[0], ""};
    } else {
        // A status line of neither form, and the message's line: the message shows.
        const std::string status = texts[0];
        const std::string second = texts.size() > 1 ? texts[1] : "";
        if (strncasecmp(status.c_str(), "OK", 2) == 0 || allDigits(status))
            return 0;
        reply = status + "\n" + second + "\n";
        expected = {0, 0, 1, 0, -1, "", second.empty() ? status : second};
    }
    // A page of markup in a reply's place is the network's fault, told as such.
    if (reply.size() >= kServerReplyBuffer || isHtmlPage(reply.c_str()))
        return 0;
    const Read back = readReply(reply);
    if (back.handled != expected.handled || back.status != expected.status || back.show != expected.show ||
        back.hasCode != expected.hasCode || back.code != expected.code || back.result != expected.result ||
        back.message != expected.message)
        __builtin_trap(); // the reply read is not the reply written
    return 0;
}
