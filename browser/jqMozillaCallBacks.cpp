#include "browser/jqMozillaCallBacks.h"

#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

uint32_t unescapeUrlText(char* text)
{
    char* out = text;
    for (const char* in = text; *in; ++out) {
        unsigned value = 0;
        // Two hexadecimal digits, the first tested before the second is read.
        if (in[0] == '%' && std::isxdigit(static_cast<unsigned char>(in[1])) &&
            std::isxdigit(static_cast<unsigned char>(in[2])) &&
            std::from_chars(in + 1, in + 3, value, 16).ptr == in + 3) {
            *out = static_cast<char>(value);
            in += 3;
        } else {
            *out = *in++;
        }
    }
    *out = '\0';
    return static_cast<uint32_t>(out - text);
}

void AMozillaWindowCreatorCallBack::viewCreated(AMozillaView*) {}

AString AContentPolicyCallBack::mapUrl(const char* url)
{
    return AString(url);
}

int16_t AContentPolicyCallBack::rewriteUrl(const char*, const char* url, AString& newUrl)
{
    newUrl = mapUrl(url);
    return std::strcmp(newUrl.text(), url ? url : "") != 0 ? 1 : 0;
}

int16_t AContentPolicyCallBack::parseObserveUrl(const char* url, AString& topic, AString& data)
{
    const uint32_t prefix = fObservePrefix.length();
    if (!url || std::strncmp(url, fObservePrefix.text(), prefix) != 0)
        return 0;
    const char* rest = url + prefix;
    const char* amp = std::strchr(rest, '&');
    if (!amp)
        return 1;
    topic = AString(rest, static_cast<uint32_t>(amp - rest));
    std::string decoded = amp + 1;
    decoded.resize(unescapeUrlText(decoded.data()));
    data = AString(decoded.data(), static_cast<uint32_t>(decoded.size()));
    return 1;
}

int16_t AContentPolicyCallBack::parseExtraUrl(const char*, AString&, AString&)
{
    return 0;
}

void AAlertCallBack::alert(AMozillaView*) {}

int16_t AAlertCallBack::canAlert(AMozillaView*)
{
    return 0;
}

AString AJSAppFunCallBack::call(const char* name, int16_t number, const char* argument)
{
    AApp* app = theApp();
    return showCall(name, number, argument, app ? app->AApp::getAppTitle().text() : "");
}

AString AJSAppFunCallBack::showCall(const char* name, int16_t number, const char* argument,
                                    const char* caption)
{
    AString text(name);
    text += "(";
    text += AString(static_cast<long>(number), "%ld");
    text += ":";
    text += argument ? argument : "";
    text += ")";
    if (AApp* app = theApp())
        app->messageBox(text.text(), caption, 0x40);
    return AString("returned value");
}

AString AJSAppFunCallBack::callFrom(const char*, const char* name, int16_t number, const char* argument)
{
    return call(name, number, argument);
}

AString AJSAppFunCallBack::trustedSite()
{
    return AString();
}
