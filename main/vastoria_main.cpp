// Process entry of the reader: installs the upper layers' hooks, then hands over to the
// framework's main entry with the application class and the log file name.
#include <string>

#include "app/application/app.h"
#include "framework/application/fappmain.h"
#include "main/vqentry.h"
#include "platform/kernel/module.h"

int main(int argc, char** argv)
{
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            cmdLine += ' ';
        cmdLine += argv[i];
    }
    installLayerHooks();
    setApplication(TheApp::staticClassInfo(), "vq.log");
    return WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL);
}
