// What the application object's page-command dispatch needs of the layers above it: the
// pane that raised a command opens the links it keeps for itself, and the main frame runs
// its tool commands. Both are installed by their owners; the application's own tests
// install recorders.
#pragma once

#include <cstdint>
#include <string>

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
