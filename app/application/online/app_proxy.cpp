// The proxy settings dialog belongs to the online layer above this one: it is reached
// through the online service that layer's owner installs.
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"

int16_t TheApp::showProxyDialog()
{
    AOnlineService* service = onlineService();
    if (fHttpContext && service)
        return service->showProxyDialog(fHttpContext);
    return 0;
}
