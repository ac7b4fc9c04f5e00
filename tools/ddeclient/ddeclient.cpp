// ddeclient SERVICE TOPIC TRANSACTION...
//
// Opens a conversation with a DDE service of the program on a topic and runs the
// transactions in order:
//   request ITEM [FORMAT]   prints "DATA <format> <length>", a line break, the bytes and a
//                           line break; "NODATA" when the server has none
//   poke ITEM DATA          prints "ACK <flags>" or "NACK <flags>"
//   execute COMMAND         the same
//   advise ITEM             prints "ACK" or "NACK"
// FORMAT defaults to 1 (text). Exit status: 0 when every transaction was answered
// positively, 1 when one was refused, 2 when the service cannot be reached, 3 when it
// refuses the topic, 4 for a bad command line.
#include "platform/user/dde_wire.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: ddeclient SERVICE TOPIC {request ITEM [FORMAT] | poke ITEM DATA | "
                         "execute COMMAND | advise ITEM}...\n");
    return 4;
}

bool isNumber(const char* s)
{
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    int fd = vqdde::connectToService(argv[1]);
    if (fd < 0) {
        std::fprintf(stderr, "ddeclient: no service %s\n", argv[1]);
        return 2;
    }
    vqdde::Frame answer;
    if (!vqdde::sendFrame(fd, vqdde::Frame{vqdde::kConnect, argv[2]}) || !vqdde::receiveFrame(fd, &answer) ||
        answer.kind != vqdde::kAck) {
        std::fprintf(stderr, "ddeclient: topic %s refused\n", argv[2]);
        close(fd);
        return 3;
    }
    int status = 0;
    for (int i = 3; i < argc;) {
        const std::string verb = argv[i++];
        vqdde::Frame frame;
        if (verb == "request" || verb == "advise") {
            if (i >= argc)
                return usage();
            const std::string item = argv[i++];
            uint32_t format = 1;
            if (verb == "request" && i < argc && isNumber(argv[i]))
                format = static_cast<uint32_t>(std::strtoul(argv[i++], nullptr, 10));
            frame.kind = verb == "request" ? vqdde::kRequest : vqdde::kAdvise;
            vqdde::putU32(frame.body, format);
            frame.body += item;
        } else if (verb == "poke") {
            if (i + 1 >= argc)
                return usage();
            const std::string item = argv[i++];
            const std::string data = argv[i++];
            frame.kind = vqdde::kPoke;
            vqdde::putU32(frame.body, 1);
            vqdde::putU32(frame.body, static_cast<uint32_t>(item.size()));
            frame.body += item + data;
        } else if (verb == "execute") {
            if (i >= argc)
                return usage();
            frame.kind = vqdde::kExecute;
            frame.body = argv[i++];
        } else {
            return usage();
        }
        if (!vqdde::sendFrame(fd, frame) || !vqdde::receiveFrame(fd, &answer)) {
            std::fprintf(stderr, "ddeclient: the service ended the conversation\n");
            close(fd);
            return 1;
        }
        uint32_t value = 0;
        vqdde::getU32(answer.body, 0, &value);
        if (answer.kind == vqdde::kData) {
            const std::string data = answer.body.substr(4);
            std::printf("DATA %u %zu\n", value, data.size());
            std::fwrite(data.data(), 1, data.size(), stdout);
            std::printf("\n");
        } else if (verb == "request") {
            std::printf("NODATA\n");
            status = 1;
        } else if (verb == "advise") {
            std::printf(answer.kind == vqdde::kAck ? "ACK\n" : "NACK\n");
            status = answer.kind == vqdde::kAck ? status : 1;
        } else {
            std::printf("%s %u\n", answer.kind == vqdde::kAck ? "ACK" : "NACK", value);
            status = answer.kind == vqdde::kAck ? status : 1;
        }
    }
    close(fd);
    return status;
}
