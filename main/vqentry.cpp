#include "main/vqentry.h"

#include "app/application/app_nav.h"
#include "app/application/app_shared_online.h"
#include "app/data/appclassVQ_windows.h"
#include "browser/jqMozillaFeature.h"
#include "online/jqhttp.h"
#include "online/netaccess.h"
#include "online/onlinelayer.h"
#include "panes/complweb/ComplWebPane.h"
#include "panes/panesinstall.h"
#include "print/fprinter.h"
#include "print/gexport_writers.h"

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
}
