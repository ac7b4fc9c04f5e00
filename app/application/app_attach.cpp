// The application object's attach and post-attach steps: the application palette, the
// file layer's key, the painter of the MDI client area and the version of the user files.
#include "app/application/app.h"
#include "base/berror.h"
#include "base/jqfadd.h"
#include "base/jqfile.h"
#include "framework/fdraw_picture.h"
#include "framework/fresize.h"

APicture* gAppPalettePicture = nullptr;

namespace {

const char kUnit[] = "app";

constexpr int16_t kPaletteBitmap = 1000;

} // namespace

void TheApp::attachToParent()
{
    AQuickTimeApp::attachToParent();
    // A component test's application object has no frame to give a palette to.
    if (getFrameWindow()) {
        gAppPalettePicture = checkAlloc(new APicture(APictureSpec(kPaletteBitmap, 1, false, 0)), kUnit, 707);
        getPaletteTable().setPalette(this, (*gAppPalettePicture)->getPalette());
    }
    // The file layer's key is a constant of the reader's file format, the one the
    // framework sets too; nothing secret is protected by it.
    JQF_SetScrambleKey(GetJQFileManager(), kJQFScrambleKey);
}

void TheApp::postAttach()
{
    initObject(checkAlloc(new AMdiClientPainter(this, 0, gZeroFrame), kUnit, 727));
    AQuickTimeApp::postAttach();
    setUserFileVersion(nullptr);
}

void TheApp::attachItems()
{
    AQuickTimeApp::attachItems();
}

void TheApp::detachFromParent()
{
    // The palette entry and its picture live from the attach step to the end of the run.
    if (gAppPalettePicture) {
        getPaletteTable().removePalette(this, (*gAppPalettePicture)->getPalette());
        delete gAppPalettePicture;
        gAppPalettePicture = nullptr;
    }
    AQuickTimeApp::detachFromParent();
}
