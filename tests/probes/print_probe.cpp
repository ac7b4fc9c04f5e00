// A small program that the real-display tests drive from outside with xdotool:
//   print_probe LINES   shows a window titled "Article" whose view holds an article of LINES
//                       numbered lines ("Ligne1001 du texte", ...), then gives the view the
//                       print command: the printing layer asks GTK's print dialog and prints
//                       the pages into the PDF printer's file. Prints "printed" or
//                       "refused", then ends.
#include "document/lines/glines.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/printing/fprinting.h"
#include "framework/windows/fwindow.h"
#include "print/fprinter.h"
#include "probe_app.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Lets the loop run what is queued, without waiting for a message.
void drain(AApp* app)
{
    MSG msg;
    int turns = 1000;
    auto queued = [&] { return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0; };
    while (turns-- > 0 && (app->needsUpdate() || queued())) {
        if (app->needsUpdate())
            app->processPending();
        else
            app->processNextEvent();
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int lines = argc == 2 ? std::atoi(argv[1]) : 0;
    if (lines <= 0) {
        std::fprintf(stderr, "usage: print_probe LINES\n");
        return 2;
    }
    // Templates name their classes: the progress window is built from one.
    AClassInfo::buildNameIndex();
    auto* app = new ProbeApp("VqImpression");
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    if (!app->canStart())
        return 2;
    initObject(static_cast<AObject*>(app));
    gOutputMode = 1;
    APrintingInstall();
    APrinterSettings* settings = APrinterSettings::makeDefault();
    if (!settings)
        return 2;
    gGraphicSystem->setDefaultPrinter(settings);

    AWindow* window = initObject(
        new AWindow(app, 0, AResizeRect(ARect(40, 40, 440, 340)), "Article", "", 0x11, 0, 0, 0, 0, 0));
    window->show();
    window->activateWindow(true);
    auto* view = initObject(new AStandardView(window, 0, AResizeRect(ARect(0, 0, 400, 300))));
    ARendererLayer* layer = view->getRendererLayer();
    auto* renderer = new ATextList(layer, ARect(0, 0, 400, 300), nullptr);
    layer->setRenderer(renderer);
    std::string article;
    for (int n = 1; n <= lines; ++n)
        article += "Ligne" + std::to_string(1000 + n) + " du texte\n";
    renderer->setModelFromText(article.c_str(), nullptr);
    view->show();
    drain(app);

    const int16_t status = view->dispatchCommandStatus(18, nullptr);
    ACommand* answer = status == 1 ? view->dispatchMenuCommand(18, nullptr) : nullptr;
    drain(app);
    if (answer != gNoChangeCommand)
        std::printf("refused\n");
    else
        std::printf("printed\n");
    std::fflush(stdout);
    window->activateWindow(false);
    deleteObject(window);
    gGraphicSystem->setDefaultPrinter(nullptr);
    return 0;
}
