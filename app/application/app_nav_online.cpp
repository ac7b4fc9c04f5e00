// The online service's addresses and the permission of network actions: the redirect
// URLs that carry the reader's parental filter and the data version, and the refusal,
// with its message, of an action that the reader's access does not allow.
#include "app/application/app.h"
#include "app/frame/appservices.h"
#include "document/jqdocbase.h"

namespace {

AString keyedText(const char* key)
{
    AString text;
    if (gDocBase)
        gDocBase->userString(text, key);
    return text;
}

// Letters, digits and "-._~" stay; every other byte is written "%XX".
AString percentEncoded(const char* value)
{
    static const char kHex[] = "0123456789ABCDEF";
    AString out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value ? value : ""); *p; ++p) {
        const bool plain = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') ||
                           *p == '-' || *p == '.' || *p == '_' || *p == '~';
        if (plain) {
            out.append(reinterpret_cast<const char*>(p), 1);
        } else {
            const char code[3] = {'%', kHex[*p >> 4], kHex[*p & 15]};
            out.append(code, 3);
        }
    }
    return out;
}

AString decimal(long value)
{
    return AString(value, "%ld");
}

} // namespace

AString& TheApp::makeRedirectUrl(AString& out, const char* pageId, const char* key, const char* value)
{
    out = keyedText("VQSITE");
    out += keyedText("REDIRECT");
    out += "?id=";
    out += pageId ? pageId : "";
    if (key && *key) {
        out += "&";
        out += key;
        out += "=";
        out += percentEncoded(value);
    }
    out += "&filter=";
    out += decimal(appServices().getParentalLevel() + 1);
    out += "&data=v";
    out += decimal(getMajorVersion());
    return out;
}

AString& TheApp::getAssistanceUrl(AString& out)
{
    out = keyedText("VQSITE");
    out += "/redirect.php?id=assistance";
    return out;
}

int16_t TheApp::ensureConnection(const char*)
{
    // Without the online service the reader has no online access at all.
    if (appServices().isOnlineAccessAvailable())
        return 1;
    messageBox(keyedText("MSG_NO_NETACESS_REQUIRED").text(), "Connection Internet", 0x40);
    return 0;
}
