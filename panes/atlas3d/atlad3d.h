// The link with the external 3D atlas program: the reader starts it and brings its window
// forward, sends it its view command on a loopback connection, and listens on another for
// what it says: started, quitting, the help page asked for, or an object of its maps whose
// document the reader opens.
#pragma once

#include <cstdint>

#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "browser/jqMozillaTransport.h"
#include "framework/commands/fcommand.h"
#include "platform/win32/windef.h"

class AAtlasLink;
class JQAbpBase;

class AAtlasServerCallback : public AMozillaServerCallback
{
public:
    explicit AAtlasServerCallback(AAtlasLink* link) : fLink(link) {}
    AString onReceive(const char* text) override;

    AAtlasLink* fLink; // not owned
};

// What a message of the atlas program asks, tested in this order: the first three by a
// prefix in any case, an object ("id(" and its number, 0 to 9999999) by its exact prefix.
enum class AAtlasMessage { kOther, kShutdown, kLaunched, kHelp, kObject, kBadObject };
// The message is its first kMaxMessage bytes at most; object gets the number of kObject.
AAtlasMessage classifyAtlasMessage(const char* text, int32_t* object);

class AAtlasLink
{
public:
    // The program listens on the first port (until it names its own), the reader on the
    // second; 0 is a free port chosen at start, so that readers side by side each have one.
    static constexpr int32_t kAtlasPort = 4242;
    static constexpr int32_t kServerPort = 0;
    // What the program is handed at its start: the reader's port and the link's key, as
    // "<port> <key>"; every message either way begins with the key and a space.
    static constexpr char kLinkVariable[] = "VQ_ATLAS_LINK";
    // Messages are at most this long; a longer one is cut there.
    static constexpr size_t kMaxMessage = 255;

    AAtlasLink(const char* program, const char* windowName, const char* windowClass);
    virtual ~AAtlasLink();
    AAtlasLink(const AAtlasLink&) = delete;
    AAtlasLink& operator=(const AAtlasLink&) = delete;

    // True when a window of the atlas class exists; it is brought to the front.
    bool findWindow();
    // Starts the program at the application's next main-loop step.
    void postLaunch();
    // Starts the program and waits, the reader responsive, for its window, no longer than
    // the bound (30 s).
    void launch();
    // Sends the text and reads the reply until the program closes the connection, no
    // longer than the bound (5 s); then the server skips the next skip connections.
    bool sendCommand(const char* text, int16_t skip);
    void sendPending();
    AString& handleMessage(AString& result, const char* text);
    // The document of an object of the atlas's maps, or -1 (a beep when it has no entry).
    int32_t resolveId(int32_t number);
    AString getLinkText(int32_t number);
    void openDocument(int32_t doc);
    bool connect();
    void openServer();
    // The text of a message received, without its key; false when the key is not the
    // link's (any other program of the user's may reach the port).
    bool unwrap(const char* received, AString& text) const;
    // The port the program named in its "launched" message, if it did.
    void takeProgramPort(const AString& text);

    // The ports of a run; tests take free ones.
    static void setPorts(int32_t atlasPort, int32_t serverPort);
    // Sets the bound of the wait for the window; returns the earlier one.
    static uint32_t setWindowWait(uint32_t ms);
    // Sets the bound of the wait for a command's reply; returns the earlier one.
    static uint32_t setReplyWait(uint32_t ms);

    APath fProgram;
    AString fWindowClass;
    AString fWindowName;
    AMozillaTransport* fClient = nullptr;      // owned
    AMozillaServer* fServer = nullptr;         // owned
    AAtlasServerCallback* fCallback = nullptr; // owned
    int16_t fLaunched = 0;
    JQAbpBase* fLinkBase = nullptr;    // owned
    JQAbpBase* fGeoLinkBase = nullptr; // owned
    AString fPendingCommand;
    HWND fAtlasWindow = nullptr;
    // A new one for each link: 32 hexadecimal digits.
    AString fKey;
    // The port the program named, 0 until it does.
    int32_t fAtlasPort = 0;
};

// Sends its text to the atlas program.
class AAtlasCommand : public ACommand
{
    VQ_DECLARE_CLASS(AAtlasCommand)
public:
    AAtlasCommand() : ACommand(nullptr, 0, 1) {}
    AAtlasCommand(AComponent* target, AAtlasLink* link, const char* text)
        : ACommand(target, 0, 1), fLink(link), fText(text)
    {
    }
    void* self() override { return this; }
    void doIt() override;

    AAtlasLink* fLink = nullptr; // not owned
    AString fText;
};

// Starts the atlas program.
class ARunAtlasCommand : public ACommand
{
    VQ_DECLARE_CLASS(ARunAtlasCommand)
public:
    ARunAtlasCommand() : ACommand(nullptr, 0, 1) {}
    ARunAtlasCommand(AComponent* target, AAtlasLink* link) : ACommand(target, 0, 1), fLink(link) {}
    void* self() override { return this; }
    void doIt() override;

    AAtlasLink* fLink = nullptr; // not owned
};
