// The application's URL observer and view hook: outside addresses pass through the online
// control service with the reader's parental-control level, the online site's addresses
// carry the product's version, and links followed in the online complement pane become
// pages of the frame. The browser feature owns both once they are installed.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "browser/jqMozillaCallBacks.h"

class AMozillaFeature;
class AMozillaView;
class TheApp;

class AAppUrlObserver : public AContentPolicyCallBack
{
public:
    explicit AAppUrlObserver(TheApp* app);

    void setServerName(const char* name) { fServerName = AString(name ? name : ""); }
    void setControlScript(const char* path) { fControlScript = AString(path ? path : ""); }

    // The address to load: the maker's own pages unchanged, the online site's with the
    // version, others as the control service answers; "" refuses the load.
    AString mapUrl(const char* url) override;
    // With the pointer over the online complement pane, a followed link (other than the
    // complement's home pages) becomes "load=" and the address on "JQTOPIC".
    int16_t parseExtraUrl(const char* url, AString& topic, AString& data) override;

    // The reply of the control service is read into this many bytes, its zero included.
    static constexpr int32_t kWorkBuffer = 2048;
    // The highest parental level, which controls nothing: the load goes ahead when the
    // service cannot answer.
    static constexpr int16_t kNoControlLevel = 3;

    TheApp* fApp;
    AString fServerName;
    AString fControlScript;

private:
    AString askControlService(const char* url);
};

class AAppViewHook : public AMozillaWindowCreatorCallBack
{
public:
    explicit AAppViewHook(TheApp* app) : fApp(app) {}
    // The browser makes the new window's view itself.
    AMozillaView* createView(AMozillaView*, uint32_t) override { return nullptr; }
    // A new view gets the application's caption listener.
    void viewCreated(AMozillaView* view) override;

    TheApp* fApp;
};

// The application's browser set-up on the started feature: the caption listener (one
// reference held by the application), the view hook, the remark handler, the script
// listener and the URL observer, in that order; and, after the feature is gone, the
// application's reference let go.
void installAppBrowserHooks(AMozillaFeature* feature, TheApp* app);
void releaseAppBrowserHooks(TheApp* app);
