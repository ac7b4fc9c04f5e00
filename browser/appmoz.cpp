#include "browser/appmoz.h"

#include <cctype>
#include <cstring>

#include "app/application/object/app.h"

VQ_IMPLEMENT_CLASS(AMozillaFlashCmd, ACommand, "AMozillaFlashCmd", 0)
VQ_IMPLEMENT_CLASS(AMozillaTargetView, AMozillaView, "AMozillaTargetView", 0)
VQ_IMPLEMENT_CLASS(AMozillaProtectedView, AMozillaView, "AMozillaProtectedView", 0)

namespace {

bool startsWithFile(const char* address)
{
    static const char kFile[] = "file";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != kFile[i])
            return false;
    return true;
}

} // namespace

int16_t AMozillaProtectedView::loadUrl(const AString& url)
{
    const char* address = url.text();
    // The local pages the navigation builds start "File:///": they need no connection.
    if (startsWithFile(address))
        return AMozillaView::loadUrl(url);
    if (!gTheAppObject || gTheAppObject->ensureConnection(nullptr) == 0)
        return 1;
    if (std::strstr(address, "hom_compl"))
        return AMozillaView::loadUrl(url);
    gTheAppObject->openUrlPane(address, 0, 1, 0);
    return 1;
}
