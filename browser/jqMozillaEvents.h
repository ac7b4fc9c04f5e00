// Browser events and their listeners: what a browser view tells the pane that hosts it
// (status, progress, address, title, end of a load, a page's notification), as event
// objects delivered synchronously to the listeners the pane registered on the view under
// an event name or "AllEvent".
#pragma once

#include <cstdint>

#include "base/containers/clist.h"
#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "framework/components/dobject.h"

class AMozillaView;

class AMozillaEvent : public virtual AObject
{
    VQ_DECLARE_CLASS(AMozillaEvent)
public:
    explicit AMozillaEvent(const char* name = "") : fName(name) {}
    void* self() override { return this; }

    AString fName;
};

class AMozillaLinkChangedEvent : public AMozillaEvent
{
    VQ_DECLARE_CLASS(AMozillaLinkChangedEvent)
public:
    explicit AMozillaLinkChangedEvent(const char* name = "LinkChange") : AMozillaEvent(name), fLink("") {}
    void* self() override { return this; }

    AString fLink;
};

class AMozillaStatusChangedEvent : public AMozillaEvent
{
    VQ_DECLARE_CLASS(AMozillaStatusChangedEvent)
public:
    explicit AMozillaStatusChangedEvent(const char* name = "StatusChange") : AMozillaEvent(name), fStatus("")
    {
    }
    void* self() override { return this; }

    AString fStatus;
};

class AMozillaRightClickEvent : public AMozillaEvent
{
    VQ_DECLARE_CLASS(AMozillaRightClickEvent)
public:
    explicit AMozillaRightClickEvent(const char* name = "RightClick")
        : AMozillaEvent(name), fFlags(0), fText1(""), fText2(""), fText3(""), fText4(""), fText5("")
    {
    }
    void* self() override { return this; }

    int32_t fFlags;
    AString fText1, fText2, fText3, fText4, fText5;
};

class AMozillaIsLoadedEvent : public AMozillaEvent
{
    VQ_DECLARE_CLASS(AMozillaIsLoadedEvent)
public:
    explicit AMozillaIsLoadedEvent(const char* name = "Loaded") : AMozillaEvent(name) {}
    void* self() override { return this; }
};

class AMozillaUpdateUrlEvent : public AMozillaEvent
{
    VQ_DECLARE_CLASS(AMozillaUpdateUrlEvent)
public:
    explicit AMozillaUpdateUrlEvent(const char* name = "UpdateUrl") : AMozillaEvent(name), fUrl("") {}
    void* self() override { return this; }

    AString fUrl;
    int16_t fFromLoad = 0;
};

class AMozillaUpdateProgressEvent : public AMozillaEvent
{
    VQ_DECLARE_CLASS(AMozillaUpdateProgressEvent)
public:
    explicit AMozillaUpdateProgressEvent(const char* name = "UpdateProgress") : AMozillaEvent(name) {}
    void* self() override { return this; }

    int32_t fProgress = 0;
    int32_t fProgressMax = 0;
};

// A page's notification. Every observing view receives it, so it also says which view's
// page sent it and that page's origin: a listener that acts on it can trust the sender
// alone, and only pages it knows.
class AMozillaObserveEvent : public AMozillaEvent
{
    VQ_DECLARE_CLASS(AMozillaObserveEvent)
public:
    explicit AMozillaObserveEvent(const char* name = "Observe")
        : AMozillaEvent(name), fTopic(""), fData(""), fOrigin("")
    {
    }
    void* self() override { return this; }

    AString fTopic;
    AString fData;
    AMozillaView* fSender = nullptr; // null when the notification named no page
    AString fOrigin;                 // the sending page's scheme, host and port
};

class AMozillaUpdateTitleEvent : public AMozillaEvent
{
    VQ_DECLARE_CLASS(AMozillaUpdateTitleEvent)
public:
    explicit AMozillaUpdateTitleEvent(const char* name = "UpdateTitle") : AMozillaEvent(name), fTitle("") {}
    void* self() override { return this; }

    AString fTitle;
};

// The base of every listener: reference-counted, deleted with its last reference.
class AMozillaHandler : public ARefCounted
{
public:
    AMozillaHandler() = default;
    ~AMozillaHandler() override = default;
    // Nonzero when the listener handled the event.
    virtual int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) = 0;
};

// One listener under one event name inside one view; the entry holds one reference.
class AMozillaHandlerNode
{
public:
    AMozillaHandlerNode(AMozillaHandler* handler, const char* eventName);
    virtual ~AMozillaHandlerNode();
    AMozillaHandlerNode(const AMozillaHandlerNode&) = delete;
    AMozillaHandlerNode& operator=(const AMozillaHandlerNode&) = delete;

    // The listener's answer when the entry's name is "AllEvent" or the event's name
    // (exact bytes), else 0 without calling it.
    int16_t dispatch(AMozillaView* view, AMozillaEvent* event);

    AMozillaHandler* fHandler;
    AString fEventName;
};

// The view's entries in registration order; it frees its nodes only.
class AMozillaHandlerNodeList : public AList
{
public:
    ~AMozillaHandlerNodeList() override = default;
    void append(AMozillaHandlerNode* node) { AList::append(node); }
    AMozillaHandlerNode* removeLast() { return static_cast<AMozillaHandlerNode*>(AList::removeLast()); }
};
