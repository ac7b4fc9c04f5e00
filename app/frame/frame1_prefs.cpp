// The reader's preferences window, opened from the tool bar's pop-ups and the home page.
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/files/fresourc.h"
#include "framework/windows/fwindow.h"

void Frame1::showPreferences()
{
    AAppServices& services = appServices();
    // A network installation's window has no online group: the administrator sets it.
    const char* name = services.isNetworkInstall() ? "PreferencesClient" : "Preferences";
    auto* window = checkAlloc(objectCast<AWindow>(loadComponent(this, name, 0)), kFrame1Unit, 3078);
    if (!services.setUpPreferences(window)) {
        // Not a preferences window, or no online layer to fill it: it goes unshown.
        doCommand(window->close());
        checkAlloc(static_cast<AWindow*>(nullptr), kFrame1Unit, 3084);
    }
    // In front and active, so that the reader's first click reaches its item.
    window->bringToFront();
    window->center(true, nullptr);
    window->show();
}
