/*
 * Carries a two-way loopback conversation with an external atlas program. The link starts
 * listening when it is constructed; launch then hands the program the server's port and key in the
 * environment and processes application events until its window is found. Incoming text goes
 * through onReceive, which has the key checked and removed, to handleMessage, which updates the
 * link, issues a command or opens a document. Outgoing text goes through sendCommand, on a new
 * connection each time. The ports and wait bounds below are shared by all links.
 */
#include "panes/atlas3d/atlad3d.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <strings.h>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaFeature.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "panes/lists/popups/upopup_launch.h"
#include "platform/user/user.h"

namespace {

const char kAtlad3dUnit[] = "atlad3d";
const char kViewCommand[] = "view(kzttopo)\n";

// The static setters replace these for every link. The server port is read once, in openServer, so
// a later setPorts does not move a link that already listens; the atlas port is read at each
// connect.
int32_t gAtlasPort = AAtlasLink::kAtlasPort;
int32_t gServerPort = AAtlasLink::kServerPort;
uint32_t gWindowWaitMs = 30000;
uint32_t gReplyWaitMs = 5000;

// A text shorter than the prefix fails, because its terminator differs: "LAUNCHED 5000" begins
// with "launched", "launch" does not.
bool beginsWithNoCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

void bringReaderForward()
{
    if (gApp)
        gApp->bringToFront();
}

Frame1* mainFrame()
{
    TheApp* app = gTheAppObject;
    return app ? app->fFrame : nullptr;
}

using Clock = std::chrono::steady_clock;

bool pastBound(Clock::time_point start, uint32_t ms)
{
    // The steady clock keeps a change of the system time from shortening or stretching a wait. A
    // bound of 0 is past at once.
    return Clock::now() - start >= std::chrono::milliseconds(ms);
}

} // namespace

VQ_IMPLEMENT_CLASS(AAtlasCommand, ACommand, "AAtlasCommand", 0)
VQ_IMPLEMENT_CLASS(ARunAtlasCommand, ACommand, "ARunAtlasCommand", 0)

AString AAtlasServerCallback::onReceive(const char* received)
{
    AString result;
    AString text;
    if (!fLink)
        return result;
    // A refused message gets an empty reply and reaches no handler; an accepted one is answered
    // with its own text, without the key.
    if (!fLink->unwrap(received, text)) {
        errorStream(1) << "# atlas: a message without the link's key was ignored\n";
        return result;
    }
    return fLink->handleMessage(result, text.text());
}

bool AAtlasLink::unwrap(const char* received, AString& text) const
{
    const char* bytes = received ? received : "";
    const size_t keyLength = fKey.length();
    // The length test comes before any indexing. With a 32-character key, a message needs at least
    // 33 bytes, the last of them the space; the key and a space alone pass and give an empty text.
    // An empty key refuses everything, which covers the moment in openServer when the server
    // exists and the key does not.
    if (keyLength == 0 || strnlen(bytes, keyLength + 1) <= keyLength || bytes[keyLength] != ' ')
        return false;
    // Every byte is looked at, so the time tells nothing of where a guess went wrong.
    unsigned int diff = 0;
    for (size_t i = 0; i < keyLength; ++i)
        diff |= static_cast<unsigned char>(bytes[i] ^ fKey.text()[i]);
    if (diff != 0)
        return false;
    text = AString(bytes + keyLength + 1);
    return true;
}

void AAtlasLink::takeProgramPort(const AString& text)
{
    // "launched <port>": the program listens for commands on a port of its own.
    const char* p = text.text() + std::strlen("launched");
    while (*p == ' ')
        ++p;
    char* end = nullptr;
    const long port = std::strtol(p, &end, 10);
    // "launched 5000" gives 5000. "launched" alone has no digits and "launched 70000" is out of
    // range, so both leave the earlier port in force.
    if (end != p && port > 0 && port < 65536)
        fAtlasPort = static_cast<int32_t>(port);
}

uint32_t AAtlasLink::setWindowWait(uint32_t ms)
{
    const uint32_t previous = gWindowWaitMs;
    gWindowWaitMs = ms;
    return previous;
}

uint32_t AAtlasLink::setReplyWait(uint32_t ms)
{
    const uint32_t previous = gReplyWaitMs;
    gReplyWaitMs = ms;
    return previous;
}

void AAtlasLink::setPorts(int32_t atlasPort, int32_t serverPort)
{
    gAtlasPort = atlasPort;
    gServerPort = serverPort;
}

AAtlasLink::AAtlasLink(const char* program, const char* windowName, const char* windowClass)
    : fProgram(program ? program : "", false), fWindowClass(windowClass ? windowClass : ""),
      fWindowName(windowName ? windowName : ""), fPendingCommand("")
{
    openServer();
}

void AAtlasLink::openServer()
{
    // The links' keyed bases first: a damaged one raises before a server listens.
    std::unique_ptr<JQAbpBase> links(
        checkAlloc(new JQAbpBase(gDocBase, "VQLINKABP"), kAtlad3dUnit, __LINE__));
    std::unique_ptr<JQAbpBase> geoLinks(
        checkAlloc(new JQAbpBase(gDocBase, "GEOLINKABP"), kAtlad3dUnit, __LINE__));
    fCallback = checkAlloc(new AAtlasServerCallback(this), kAtlad3dUnit, __LINE__);
    if (!gMozillaFeature)
        assertFailed(kAtlad3dUnit, __LINE__);
    fServer = gMozillaFeature->newServer("127.0.0.1", gServerPort, fCallback);
    if (!fServer)
        assertFailed(kAtlad3dUnit, __LINE__);
    std::random_device random;
    char key[33];
    // Four rounds write eight digits each, at 0, 8, 16 and 24. The size of 9 counts the
    // terminator, which the next round overwrites; the last one lands on key[32].
    for (int i = 0; i < 32; i += 8)
        std::snprintf(key + i, 9, "%08x", static_cast<unsigned>(random()));
    fKey = AString(key);
    // The bases pass to the link as the last step. If a check above raises inside the constructor,
    // the destructor does not run, and the unique_ptrs are what frees them.
    fLinkBase = links.release();
    fGeoLinkBase = geoLinks.release();
}

AAtlasLink::~AAtlasLink()
{
    // The server goes with the link: no message may reach a link that is gone.
    delete fServer;
    // The server was given this callback, so it has to be gone before the callback is.
    delete fCallback;
    delete fLinkBase;
    delete fGeoLinkBase;
    delete fClient;
}

bool AAtlasLink::findWindow()
{
    HWND found = nullptr;
    if (!bringWindowToFront(&found, nullptr, fWindowClass.text(), 1))
        return false;
    // Kept for handleMessage, which sends this window to the back once a document opens. A failed
    // search leaves the earlier handle unchanged.
    fAtlasWindow = found;
    return true;
}

void AAtlasLink::postLaunch()
{
    // The command holds the link without owning it: the link must still exist when doIt runs.
    auto* command = checkAlloc(new ARunAtlasCommand(gTheAppObject, this), kAtlad3dUnit, __LINE__);
    initObject(static_cast<AObject*>(command));
    AComponent::doCommand(command);
}

void AAtlasLink::launch()
{
    // The environment, not the command line: other users do not see it.
    const AString link = AString(kLinkVariable) + "=" +
                         AString(static_cast<long>(fServer ? fServer->boundPort() : 0), "%ld") + " " + fKey;
    launchExternalProgram(fProgram, nullptr, 1, nullptr, link.text());
    const Clock::time_point start = Clock::now();
    // The reader stays responsive meanwhile; a program that never shows its window holds
    // the wait no longer than the bound. The timer's ticks end each turn of the loop even
    // when nothing else happens.
    const UINT_PTR tick = SetTimer(nullptr, 0, 100, nullptr);
    // The window is looked for before the bound is tested, so one that is already up ends the wait
    // without processing an event.
    while (!findWindow()) {
        if (pastBound(start, gWindowWaitMs) || !gApp || gApp->isQuitting()) {
            errorStream(1) << "atlas: no window of class " << fWindowClass.text() << "\n";
            break;
        }
        gApp->processNextEvent();
    }
    if (tick)
        KillTimer(nullptr, tick);
}

bool AAtlasLink::connect()
{
    // A transport serves one command. fClient is assigned on both paths below, so the deleted
    // pointer does not stay in the member. A port the program named takes precedence over the
    // shared one.
    delete fClient;
    fClient = gMozillaFeature
                  ? gMozillaFeature->newTransport("127.0.0.1", fAtlasPort ? fAtlasPort : gAtlasPort)
                  : nullptr;
    return fClient != nullptr;
}

bool AAtlasLink::sendCommand(const char* text, int16_t skip)
{
    if (connect()) {
        fClient->send((fKey + " " + (text ? text : "")).text());
        // The reply is not used, but the program's close of the connection ends the
        // command, so the skip count below follows it. A program that keeps the connection
        // open holds the reader no longer than the bound.
        bool closed = false;
        fClient->receiveUntilClosed(gReplyWaitMs, &closed);
        if (!closed)
            errorStream(1) << "atlas: the reply to a command did not end\n";
    }
    if (fServer)
        fServer->ignoreConnections(skip);
    return true;
}

void AAtlasLink::sendPending()
{
    if (fPendingCommand.length() == 0)
        return;
    sendCommand(fPendingCommand.text(), 2);
    // Cleared after one attempt, so a second call sends nothing.
    fPendingCommand = "";
}

AAtlasMessage classifyAtlasMessage(const char* text, int32_t* object)
{
    if (!text)
        return AAtlasMessage::kOther;
    if (beginsWithNoCase(text, "shutdown"))
        return AAtlasMessage::kShutdown;
    if (beginsWithNoCase(text, "launched"))
        return AAtlasMessage::kLaunched;
    if (beginsWithNoCase(text, "menu=300"))
        return AAtlasMessage::kHelp;
    if (std::strncmp(text, "id(", 3) != 0)
        return AAtlasMessage::kOther;
    // A decimal number after blanks and a sign, ending at its first other character.
    const char* p = text + 3;
    while (*p == ' ' || *p == '\t')
        ++p;
    // The sign is remembered, not applied: "id(-0)" is object 0, while "id(-5)" is a bad object.
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return AAtlasMessage::kBadObject;
    int64_t number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        // Testing after each digit keeps the number from overflowing, however long the text.
        // Leading zeros do not count against the limit: "id(0000000012)" gives 12. The largest
        // number accepted has seven digits, the width of the keys getLinkText builds.
        if (number > 9999999)
            return AAtlasMessage::kBadObject;
    }
    if (negative && number != 0)
        return AAtlasMessage::kBadObject;
    if (object)
        *object = static_cast<int32_t>(number);
    return AAtlasMessage::kObject;
}

AString& AAtlasLink::handleMessage(AString& result, const char* received)
{
    // A message is at most kMaxMessage bytes: anything past that is not part of it.
    const char* bytes = received ? received : "";
    const AString text(bytes, static_cast<uint32_t>(strnlen(bytes, kMaxMessage)));
    int32_t object = -1;
    switch (classifyAtlasMessage(text.text(), &object)) {
    case AAtlasMessage::kShutdown:
        // Resetting this makes the next "launched" count as a first start, which sends the view
        // command again.
        fLaunched = 0;
        break;
    case AAtlasMessage::kLaunched:
        // The port is taken before the view command is issued, so that command connects to the
        // port just named.
        takeProgramPort(text);
        if (fLaunched == 0) {
            fLaunched = 1;
            auto* command =
                checkAlloc(new AAtlasCommand(gTheAppObject, this, kViewCommand), kAtlad3dUnit, __LINE__);
            initObject(static_cast<AObject*>(command));
            AComponent::doCommand(command);
        } else {
            bringReaderForward();
        }
        break;
    case AAtlasMessage::kHelp:
        if (Frame1* frame = mainFrame())
            frame->showHelpHome();
        bringReaderForward();
        break;
    case AAtlasMessage::kObject:
        // With -1 no document opens and both windows stay where they are.
        if (const int32_t doc = resolveId(object); doc != -1) {
            openDocument(doc);
            bringReaderForward();
            if (fAtlasWindow)
                SetWindowPos(fAtlasWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        break;
    case AAtlasMessage::kBadObject:
        // A negative or out-of-range number names no object.
        beep(0);
        break;
    case AAtlasMessage::kOther:
        break;
    }
    result = text;
    return result;
}

int32_t AAtlasLink::resolveId(int32_t number)
{
    TheApp* app = gTheAppObject;
    const AString version = app ? app->getVersionString() : AString();
    const AString text = getLinkText(number);
    // The beep marks a number without link text. An entry whose references all fail to resolve
    // returns -1 silently.
    if (text.length() == 0) {
        beep(0);
        return -1;
    }
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (!manager)
        return -1;
    // The text is a comma-separated list of references, tried in order: if the first is unknown
    // and the second resolves, the second's document is returned.
    const ASplitString items(text.text(), ',');
    for (int16_t i = 0; i < items.count(); ++i) {
        const int32_t doc = manager->lookupRef(items.item(i), version.text());
        if (doc != -1)
            return doc;
    }
    return -1;
}

AString AAtlasLink::getLinkText(int32_t number)
{
    // Numbers from messages are already 0 or more, since classifyAtlasMessage rejects negative
    // ones; this guards other callers.
    if (number < 0)
        assertFailed(kAtlad3dUnit, __LINE__);
    char key[16];
    // Keys are padded with zeros to seven digits: 42 becomes "0000042".
    std::snprintf(key, sizeof key, "%07ld", static_cast<long>(number));
    AString text;
    // Only the object's own entry: the nearest key would be another object's.
    const int32_t entry = fGeoLinkBase ? fGeoLinkBase->findExact(key, nullptr) : -1;
    if (entry >= 0)
        fGeoLinkBase->getDocText(text, entry);
    return text;
}

void AAtlasLink::openDocument(int32_t doc)
{
    if (Frame1* frame = mainFrame())
        frame->openDocument(doc, 0);
}

void AAtlasCommand::doIt()
{
    // The default constructor leaves the link null, and such a command does nothing. The 1 has the
    // server ignore one connection after the send; sendPending asks for two.
    if (fLink)
        fLink->sendCommand(fText.text(), 1);
}

void ARunAtlasCommand::doIt()
{
    if (fLink)
        fLink->launch();
}
