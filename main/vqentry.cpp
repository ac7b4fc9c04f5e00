#include "main/vqentry.h"

#include "app/application/navigation/app_nav.h"
#include "app/application/online/app_shared_online.h"
#include "app/data/windows/appclassVQ_windows.h"
#include "browser/jqMozillaFeature.h"
#include "online/jqhttp.h"
#include "online/netaccess.h"
#include "online/onlinelayer.h"
#include "panes/atlas3d/atlad3d.h"
#include "panes/complweb/ComplWebPane.h"
#include "panes/panesinstall.h"
#include "print/fprinter.h"
#include "print/gexport_writers.h"

#include <cstdio>
#include <cstdlib>

void installLayerHooks()
{
    APanesInstall();
    APrintingInstall();
    AExportWritersInstall();
    setOnlineService(onlineLayerService());
    setBrowserService(mozillaBrowserService());
    installNetAccess();
    // The online bases' searches and document fetches go through the HTTP client.
    httpInstallDocumentCalls();
    setHomePageSaver(saveComplementPage);
    // The product's classes that layout templates name.
    AProductClassesInstall();
    // The 3D atlas's ports as the atlas program reads them ("commands:reader"), for the
    // tests; without them the reader listens on a port chosen at start.
    if (const char* ports = std::getenv("VQ_ATLAS_PORTS")) {
        int atlasPort = AAtlasLink::kAtlasPort, serverPort = AAtlasLink::kServerPort;
        if (std::sscanf(ports, "%d:%d", &atlasPort, &serverPort) == 2)
            AAtlasLink::setPorts(atlasPort, serverPort);
    }
}
