// The stand-in for the external 3D atlas program: it shows one top-level window of the
// atlas class and runs until that window is closed or it is ended. It speaks the reader's
// messages: once its window is up it says "launched" to the reader's port, it takes
// commands on its own port (each read up to its line break, answered "ok" and
// acknowledged to the reader), and after its first command it sends the messages it was
// given, as a reader's click on objects of its maps would.
//
// The reader hands it, in VQ_ATLAS_LINK, its own port and the link's key ("port key"):
// every message it sends begins with the key and a space, and it takes only the commands
// that do; its "launched" names the port it takes commands on, a free one.
//
// Environment, for the tests that start it:
//   VQ_ATLAS_REPORT     a file to which it writes its process number, current folder and
//                       the port it takes commands on
//   VQ_ATLAS_MINIMIZED  "1": the window opens minimised
//   VQ_ATLAS_NO_WINDOW  "1": it never shows a window, so it never becomes ready for input
//   VQ_ATLAS_PORTS      "commands:reader", the two ports (0 for commands picks a free one)
//   VQ_ATLAS_COMMANDS   a file to which each command received is added, one a line
//   VQ_ATLAS_SEND       messages apart by "|", sent after the first command
//   VQ_ATLAS_ENVIRONMENT  a file to which it writes its environment as its main begins,
//                       one "NAME=value" a line
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "tools/standin/standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

const char kClass[] = "KztAtlas";
const char kTitle[] = "Atlas 3D";

int gCommandPort = 0;
int gReaderPort = 0;
int gListener = -1;
std::string gKey;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// One message on a connection of its own, as the reader's server expects.
void say(const std::string& message)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(gReaderPort);
    const std::string keyed = gKey.empty() ? message : gKey + " " + message;
    if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        (void)!write(s, keyed.data(), keyed.size());
    if (s >= 0)
        close(s);
}

void openCommandPort()
{
    if (const char* link = std::getenv("VQ_ATLAS_LINK")) {
        char key[65] = {};
        if (std::sscanf(link, "%d %64s", &gReaderPort, key) == 2)
            gKey = key;
    }
    if (const char* ports = std::getenv("VQ_ATLAS_PORTS"))
        std::sscanf(ports, "%d:%d", &gCommandPort, &gReaderPort);
    gListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(gListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = loopback(gCommandPort);
    if (bind(gListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(gListener, 4) != 0) {
        close(gListener);
        gListener = -1;
        return;
    }
    socklen_t length = sizeof address;
    getsockname(gListener, reinterpret_cast<sockaddr*>(&address), &length);
    gCommandPort = ntohs(address.sin_port);
}

void takeCommands()
{
    bool first = true;
    for (;;) {
        const int connection = accept(gListener, nullptr, nullptr);
        if (connection < 0)
            continue;
        std::string command;
        char c = 0;
        // A command ends at its line break; a silent reader is not waited for long.
        for (pollfd p{connection, POLLIN, 0}; command.size() < 2048 && poll(&p, 1, 2000) > 0;) {
            if (read(connection, &c, 1) != 1)
                break;
            command += c;
            if (c == '\n')
                break;
        }
        // A command without the reader's key is not the reader's.
        if (!gKey.empty()) {
            if (command.compare(0, gKey.size() + 1, gKey + " ") != 0) {
                close(connection);
                continue;
            }
            command.erase(0, gKey.size() + 1);
        }
        (void)!write(connection, "ok\n", 3);
        close(connection);
        if (const char* file = std::getenv("VQ_ATLAS_COMMANDS"))
            if (FILE* f = std::fopen(file, "a")) {
                std::fputs(command.c_str(), f);
                std::fclose(f);
            }
        // The reader skips the connection that follows its command.
        say("ack");
        const char* messages = std::getenv("VQ_ATLAS_SEND");
        if (first && messages) {
            std::string all(messages);
            for (size_t start = 0; start <= all.size();) {
                size_t end = all.find('|', start);
                if (end == std::string::npos)
                    end = all.size();
                usleep(200000);
                say(all.substr(start, end - start));
                start = end + 1;
            }
        }
        first = false;
    }
}

// Written whole under a temporary name, so that a reader never sees half of it.
void writeFile(const char* file, const std::string& text)
{
    std::string tmp = std::string(file) + ".part";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        bool ok = std::fclose(f) == 0;
        if (ok)
            std::rename(tmp.c_str(), file);
    }
}

bool flag(const char* name)
{
    const char* v = std::getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

void report()
{
    const char* file = std::getenv("VQ_ATLAS_REPORT");
    if (!file || !*file)
        return;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    writeFile(file, std::to_string(getpid()) + "\n" + cwd + "\n" + std::to_string(gCommandPort) + "\n");
}

void reportEnvironment()
{
    const char* file = std::getenv("VQ_ATLAS_ENVIRONMENT");
    if (!file || !*file)
        return;
    std::string text;
    for (char** e = environ; *e; ++e)
        text.append(*e).push_back('\n');
    writeFile(file, text);
}

// A colour as the drawing calls take it: red in the low byte.
constexpr COLORREF rgb(unsigned r, unsigned g, unsigned b)
{
    return static_cast<COLORREF>(r | g << 8 | b << 16);
}

// The globe in relief, as the program opens on it: sea, then land rising in steps of
// colour from the coast to the summits.
void paintRelief(HDC dc, const RECT& area)
{
    const COLORREF levels[] = {rgb(40, 90, 160),  rgb(70, 140, 80),  rgb(120, 160, 70),
                               rgb(170, 140, 80), rgb(140, 100, 70), rgb(240, 240, 240)};
    const LONG width = area.right - area.left, height = area.bottom - area.top;
    for (int level = 0; level < 6; ++level) {
        const LONG inset = level == 0 ? 0 : 30 + 25 * level;
        RECT land{area.left + inset, area.top + inset * 2 / 3,
                  area.left + width - inset - width / 8 * (level > 0), area.top + height - inset * 2 / 3};
        if (land.right <= land.left || land.bottom <= land.top)
            break;
        HBRUSH brush = CreateSolidBrush(levels[level]);
        FillRect(dc, &land, brush);
        DeleteObject(brush);
    }
}

} // namespace

int main()
{
    // It ends with the reader that started it: a reader that is ended leaves no atlas behind.
    if (!endWithReader())
        return 0;
    reportEnvironment();
    openCommandPort();
    report();
    if (flag("VQ_ATLAS_NO_WINDOW")) {
        for (;;)
            pause();
    }
    const AStandInWindow window{kClass, kTitle, 40, 40, 640, 480, paintRelief, flag("VQ_ATLAS_MINIMIZED")};
    return runStandInWindow(window, [] {
        if (gListener >= 0)
            std::thread(takeCommands).detach();
        say("launched " + std::to_string(gCommandPort));
    });
}
