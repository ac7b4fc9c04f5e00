// The application object's attach and post-attach steps: the application palette, the
// file layer's key, the HTTP context with the product's user agent and referer, the
// painter of the MDI client area, the version of the user files and the account object.
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/docbase/jqdocbase.h"
#include "framework/components/fresize.h"
#include "framework/drawing/fdraw_picture.h"

APicture* gAppPalettePicture = nullptr;

namespace {

constexpr int16_t kPaletteBitmap = 1000;

} // namespace

void TheApp::attachToParent()
{
    AQuickTimeApp::attachToParent();
    // A component test's application object has no frame to give a palette to.
    if (getFrameWindow()) {
        gAppPalettePicture =
            checkAlloc(new APicture(APictureSpec(kPaletteBitmap, 1, false, 0)), kAppUnit, 707);
        getPaletteTable().setPalette(this, (*gAppPalettePicture)->getPalette());
    }
    // The file layer's key is a constant of the reader's file format, the one the
    // framework sets too; nothing secret is protected by it.
    JQF_SetScrambleKey(GetJQFileManager(), kJQFScrambleKey);

    makeHttpContext();
    AString agent;
    AString referer;
    if (gDocBase) {
        gDocBase->lookupUserString(agent, "NET_AGENT");
        gDocBase->lookupUserString(referer, "NET_REFER");
    }
    agent += " Win32 ";
    if (AOnlineService* service = onlineService(); service && fHttpContext) {
        service->setUserAgent(fHttpContext, agent);
        service->setReferer(fHttpContext, referer);
        service->installEventCallback();
    }
}

void TheApp::postAttach()
{
    initObject(checkAlloc(new AMdiClientPainter(this, 0, gZeroFrame), kAppUnit, 727));
    AQuickTimeApp::postAttach();
    setUserFileVersion(nullptr);
    loadNetInfo();
    takeOverPreviousAccount();
}

void TheApp::attachItems()
{
    AQuickTimeApp::attachItems();
}
