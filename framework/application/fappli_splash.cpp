// The splash screen of start-up.
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/drawing/fdisplay.h"
#include "framework/files/fextras.h"

int16_t AApp::showSplash()
{
    return showSplashScreen(1, 0) != nullptr ? 1 : 0;
}

APath AApp::getSplashFile()
{
    AString setting = getSplashSetting();
    if (setting.length() == 0)
        return APath();
    // A setting that names no path shows no splash.
    return APath(setting.text(), false);
}

uint32_t AApp::getSplashMinimumTime()
{
    return 500;
}

AGoAwayBitmap* AApp::showSplashScreen(int16_t id, int16_t option)
{
    APath file = getSplashFile();
    if (file.isEmpty() || !file.exists())
        return nullptr;
    AGoAwayBitmap* splash =
        checkAlloc(initObject(new AGoAwayBitmap(id != 0, option != 0)), kFappliUnit, 1279);
    splash->changeFlag(ADisplayComponent::kOffscreenDrawn, false);
    ADisplayChildList children(splash, false);
    AComponentIterator it(children);
    for (ADisplayComponent* child = it.first(); it.isValid(); child = it.next()) {
        fwCheck(child != nullptr, kFappliUnit, 1285);
        child->show();
    }
    try {
        splash->showFile(file, 0);
    } catch (const AError&) {
        // A picture that cannot be read only costs the splash; start-up goes on.
        deleteObject(splash);
        return nullptr;
    }
    return splash;
}
