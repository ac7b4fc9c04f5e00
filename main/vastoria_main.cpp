// Process entry of the reader: installs the upper layers' hooks, then hands over to the
// framework's main entry with the application class and the log file name.
#include <csignal>
#include <string>

#include "app/application/object/app.h"
#include "framework/application/fappmain.h"
#include "main/vqentry.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/module.h"

int main(int argc, char** argv)
{
    // A write past the file-size limit or to a closed connection must fail with its error
    // code, which the saves and the network report, rather than end the reader unseen.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // The words come as Linux gives them, in UTF-8; the program's text is Windows-1252.
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            cmdLine += ' ';
        cmdLine += VqUtf8ToCp1252(argv[i]);
    }
    installLayerHooks();
    installSessionEndHooks();
    setApplication(TheApp::staticClassInfo(), "vq.log");
    return WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL);
}
