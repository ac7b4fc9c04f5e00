#include "app/application/quicktimeapp.h"

#include "framework/fresourc.h"

VQ_IMPLEMENT_CLASS(AQuickTimeApp, AApp, "AQuickTimeApp", 650)

AQuickTimeApp::AQuickTimeApp() : AApp(nullptr, 0, 0, 0, nullptr) {}

AQuickTimeApp::AQuickTimeApp(const char* name, int32_t width, int32_t height, uint16_t flags, int16_t)
    : AApp(name, width, height, flags, nullptr)
{
}

int16_t AQuickTimeApp::canStart()
{
    if (!AApp::canStart())
        return 0;
    // The movie player comes with the media panes; until it is started here none is
    // present, and a program that does not require it starts all the same.
    fQuickTimePresent = 0;
    if ((getAppFlags() & kNeedsPlayer) && !fQuickTimePresent) {
        AString text;
        getResourceString(text, 128, 6);
        messageBox(text.text(), nullptr, 0);
        return 0;
    }
    return 1;
}
