// The proxy settings dialog belongs to the online layer above this one: it installs the
// runner when it makes its HTTP context.
#include "app/application/app.h"

void (*TheApp::sProxyDialogHook)(AHttpContext* context) = nullptr;

void TheApp::showProxyDialog()
{
    if (fHttpContext && sProxyDialogHook)
        sProxyDialogHook(fHttpContext);
}
