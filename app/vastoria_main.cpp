// Process entry of the reader: hands over to the framework's main entry with the
// application class and the log file name.
#include <string>

#include "framework/fappli.h"
#include "framework/fappmain.h"
#include "platform/kernel/module.h"

namespace {

// The reader's application object until the product's own class takes over.
class AReaderApp : public AApp
{
    VQ_DECLARE_CLASS(AReaderApp)
public:
    AReaderApp() : AApp("Vastoria", 800, 580, 0x184, nullptr) {}
};

VQ_IMPLEMENT_CLASS(AReaderApp, AApp, "AReaderApp", 9001)

} // namespace

int main(int argc, char** argv)
{
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            cmdLine += ' ';
        cmdLine += argv[i];
    }
    setApplication(AReaderApp::staticClassInfo(), "vq.log");
    return WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL);
}
