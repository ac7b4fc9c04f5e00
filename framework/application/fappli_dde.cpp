// The application's DDE server: requests and pokes of other programs reach the
// application object by topic; executes and advise loops are refused by the DDE library.
#include "framework/application/fappli.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kUnreadableTopic = fourCharCode("****");

uint32_t topicCode(DWORD instance, HSZ topic)
{
    // Shorter topics are padded with zeros; a handle the library does not know reads as
    // nothing, which is no topic either.
    char text[5] = {};
    if (!topic || DdeQueryStringA(instance, topic, text, sizeof text, CP_WINANSI) == 0)
        return kUnreadableTopic;
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24);
}

AString itemText(DWORD instance, HSZ item)
{
    if (!item)
        return AString();
    DWORD length = DdeQueryStringA(instance, item, nullptr, 0, CP_WINANSI);
    std::vector<char> text(length + 1, '\0');
    DdeQueryStringA(instance, item, text.data(), length + 1, CP_WINANSI);
    return AString(text.data(), static_cast<uint32_t>(std::strlen(text.data())));
}

} // namespace

bool AApp::startDdeServer()
{
    fDdeCallback = ddeCallback;
    if (DdeInitializeA(&fDdeInstance, fDdeCallback,
                       CBF_SKIP_ALLNOTIFICATIONS | CBF_FAIL_ADVISES | CBF_FAIL_EXECUTES,
                       0) != DMLERR_NO_ERROR)
        return false;
    // The service is named after the application's name, whatever title it shows.
    fDdeServerName = DdeCreateStringHandleA(fDdeInstance, fName.text(), CP_WINANSI);
    DdeNameService(fDdeInstance, fDdeServerName, nullptr, DNS_REGISTER);
    return true;
}

void AApp::stopDdeServer()
{
    if (fDdeInstance) {
        if (fDdeServerName) {
            DdeNameService(fDdeInstance, fDdeServerName, nullptr, DNS_UNREGISTER);
            DdeFreeStringHandle(fDdeInstance, fDdeServerName);
            fDdeServerName = nullptr;
        }
        DdeUninitialize(fDdeInstance);
        fDdeInstance = 0;
    }
    fDdeCallback = nullptr;
}

HGLOBAL AApp::handleRequest(uint32_t topic, const AString&, uint32_t* format)
{
    if (topic != fourCharCode("SELN"))
        return nullptr;
    // Another program asking is usually in front: the selection is then the previous
    // target's.
    AComponent* source = isAppActive() ? getTarget() : getPreviousTarget();
    if (!source || !source->canCopy())
        return nullptr;
    return source->renderFormat(*format);
}

int16_t AApp::handleExecute(uint32_t topic, const AString&)
{
    if (topic == fourCharCode("ACTI")) {
        bringToFront();
        return 1;
    }
    if (topic == fourCharCode("QUIT")) {
        performQuitRequest();
        return 1;
    }
    return 0;
}

HDDEDATA ddeCallback(UINT type, UINT format, HCONV, HSZ topic, HSZ item, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    switch (type & XCLASS_MASK) {
    case XCLASS_BOOL:
        return reinterpret_cast<HDDEDATA>(uintptr_t{1});
    case XCLASS_DATA: {
        if (!gApp)
            return nullptr;
        const DWORD instance = gApp->getDdeInstance();
        uint32_t answerFormat = format;
        HGLOBAL block =
            gApp->handleRequest(topicCode(instance, topic), itemText(instance, item), &answerFormat);
        if (!block)
            return nullptr;
        HDDEDATA data = nullptr;
        if (void* bytes = GlobalLock(block)) {
            data = DdeCreateDataHandle(instance, static_cast<LPBYTE>(bytes),
                                       static_cast<DWORD>(GlobalSize(block)), 0, item, answerFormat, 0);
            GlobalUnlock(block);
        }
        GlobalFree(block);
        return data;
    }
    case XCLASS_FLAGS: {
        if (!gApp)
            return nullptr;
        const DWORD instance = gApp->getDdeInstance();
        const int16_t done = gApp->handleExecute(topicCode(instance, topic), itemText(instance, item));
        return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(done ? DDE_FACK : 0));
    }
    default:
        return nullptr;
    }
}
