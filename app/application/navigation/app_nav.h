// What the application object's navigation needs of the layers above it: the pane that
// raised a page command opens the links it keeps for itself, the main frame runs its tool
// commands, and the online layer keeps the account's connection state and loads a page to
// test the connection. Each is installed by its owner; without them the reader has no
// online access, and the application's own tests install recorders.
#pragma once

#include <cstdint>
#include <string>

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

class ALink;

// A pane that shows HTML pages or Flash movies and opens the links of their commands.
class ALinkOpener
{
public:
    virtual ~ALinkOpener() = default;
    virtual void openLink(const ALink& link) = 0;
};

// The main frame's tool command of a group and an item.
using AToolCommandHandler = void (*)(int16_t group, int16_t item);
// Null takes the handler away; the previous one is returned.
AToolCommandHandler setToolCommandHandler(AToolCommandHandler handler);

// The origin of a URL as "scheme://host:port", scheme and host in lower case and the
// default port of http and https written out; "file://" for every local file; empty when
// the text is no absolute URL.
std::string urlOrigin(const char* url);

// The online-service account and the connection test, as the online layer gives them.
class ANetAccess
{
public:
    virtual ~ANetAccess() = default;
    virtual int16_t getConnectionMode() = 0;
    virtual void setConnectionMode(int16_t mode) = 0;
    // 1 after a successful connection test, else 0.
    virtual void setTestResult(int16_t result) = 0;
    // The shared work-online flag of a network installation's account.
    virtual int16_t getWorkOnline() = 0;
    virtual int16_t getStatusFlag1() = 0;
    virtual int16_t getStatusFlag2() = 0;
    // The shared automatic-refresh flag of a network installation's account.
    virtual int16_t getAutoRefresh() = 0;
    // The date stamp naming the local copy of the online home page, empty before the first.
    virtual AString getHomeCopyName() = 0;
    virtual void setHomeCopyName(const AString& name) = 0;
    // Loads the URL as it stands, showing no network error box: 1 when it loaded.
    virtual int16_t fetchQuietly(const char* url) = 0;
    // The same load without waiting: `ended` hears 1 or 0 once it has ended, maybe before this
    // returns; false when it could not start (`ended` is then never called). An access
    // without a load of its own in the background loads here and tells at once.
    using FetchEnded = void (*)(int16_t loaded, void* closure);
    virtual bool fetchQuietlyInBackground(const char* url, FetchEnded ended, void* closure)
    {
        ended(fetchQuietly(url), closure);
        return true;
    }
    // The account's proxy host and port, and the HTTP context's proxy that the reader's
    // online requests go through.
    virtual AString getProxyHost() = 0;
    virtual AString getProxyPort() = 0;
    virtual void setContextProxy(const AString& host, const AString& port) = 0;
};

// Saves the page that the online-complement pane shows into the file, with its parts in
// the folder named after the file with "_files"; installed by the pane's owner.
using AHomePageSaver = void (*)(const APath& file);
AHomePageSaver setHomePageSaver(AHomePageSaver saver);

// Null takes the access away.
void setNetAccess(ANetAccess* access);
ANetAccess* netAccess();
