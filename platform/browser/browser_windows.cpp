#include "platform/browser/browser_windows.h"

namespace {

nsIWindowCreator* gCreator = nullptr;

} // namespace

void VqWindowWatcherSetWindowCreator(nsIWindowCreator* creator)
{
    if (creator)
        creator->AddRef();
    nsIWindowCreator* old = gCreator;
    gCreator = creator;
    if (old)
        old->Release();
}

nsIWindowCreator* VqWindowWatcherWindowCreator()
{
    return gCreator;
}
