// The application object: its registration, members, construction and destruction. The
// painter of the MDI client area and the three application commands are registered here
// too, before the application class.
#include "app/application/object/app.h"

#include <cstdlib>

#include "app/data/records/texttools.h"
#include "app/install/productidentity.h"
#include "base/errors/berror.h"
#include "base/text/textfilter.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/rwsgm.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/printing/fprinting.h"

VQ_IMPLEMENT_CLASS(AMdiClientPainter, ADisplayComponent, "AMdiClientPainter", 0)
VQ_IMPLEMENT_CLASS(ADoStartCommand, ACommand, "ADoStartCommand", 0)
VQ_IMPLEMENT_CLASS(ABringToFrontCommand, ACommand, "ABringToFrontCommand", 0)
VQ_IMPLEMENT_CLASS(ALoadFrameCmd, ACommand, "ALoadFrameCmd", 0)
VQ_IMPLEMENT_CLASS(TheApp, AQuickTimeApp, "TheApp", 1000)

TheApp* gTheAppObject = nullptr;

namespace {

// The application name, the framework's DDE service name: made before any member, so
// before a version record can exist, it always carries the built-in major version.
AString applicationName()
{
    AString name("Vastoria V");
    name += AString(13L, "%ld");
    return name;
}

// The MDI client area's ground: a palette-relative dark blue.
constexpr COLORREF kMdiClientColour = 0x024D2D13;

} // namespace

TheApp::TheApp() : AQuickTimeApp(applicationName().text(), 800, 580, 0x184, 0)
{
    // The per-version file names must hold before anything reads them.
    delete checkAlloc(new AProductIdentity(), kAppUnit, 278);
    // The disc names that the description's path block carries are this version's too.
    ASgmWriter::sVersionMajor =
        std::atoi(AProductIdentity::expandVersionVariables("%VQ_VERSION_MAJOR%").text());
    gTheAppObject = this;
    installServices(true);
    installResultsWriter(true);
    setUserFolderFromIni(false);
    gOutputMode = 1;
    // The default printer was read with the framework, before: its pages are measured in
    // points from now on, as the preview's page and the printer's text take them. Left at
    // the screen's resolution, the preview drew the text a third narrower than the printer
    // had laid it out, its letters apart.
    if (APrinterSettings* printer = gGraphicSystem ? gGraphicSystem->getDefaultPrinter() : nullptr)
        printer->updateResolution();
    setTooltipDelay(500);
    gWebHelper = checkAlloc(new ATextTools(), kAppUnit, 306);
}

TheApp::~TheApp()
{
    removeWrittenDescription();
    installServices(false);
    installResultsWriter(false);
    closeRefDb();
    gTheAppObject = nullptr;
    delete fRelevanceFilter;
    fRelevanceFilter = nullptr;
    delete gDocBase;
    gDocBase = nullptr;
    delete gWebHelper;
    gWebHelper = nullptr;
}

HBRUSH TheApp::getFrameBackgroundBrush()
{
    return getSolidBrush(kMdiClientColour);
}
