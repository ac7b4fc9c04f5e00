/*
 * Registers the browser event classes with the framework and runs the listener entries: an entry
 * takes a reference to its listener when built, calls it from dispatch when the names match, and
 * drops the reference when destroyed.
 */
#include "browser/jqMozillaEvents.h"

VQ_IMPLEMENT_CLASS(AMozillaEvent, AObject, "AMozillaEvent", 0)
VQ_IMPLEMENT_CLASS(AMozillaLinkChangedEvent, AMozillaEvent, "AMozillaLinkChangedEvent", 0)
VQ_IMPLEMENT_CLASS(AMozillaStatusChangedEvent, AMozillaEvent, "AMozillaStatusChangedEvent", 0)
VQ_IMPLEMENT_CLASS(AMozillaRightClickEvent, AMozillaEvent, "AMozillaRightClickEvent", 0)
VQ_IMPLEMENT_CLASS(AMozillaIsLoadedEvent, AMozillaEvent, "AMozillaIsLoadedEvent", 0)
VQ_IMPLEMENT_CLASS(AMozillaUpdateUrlEvent, AMozillaEvent, "AMozillaUpdateUrlEvent", 0)
VQ_IMPLEMENT_CLASS(AMozillaUpdateProgressEvent, AMozillaEvent, "AMozillaUpdateProgressEvent", 0)
VQ_IMPLEMENT_CLASS(AMozillaObserveEvent, AMozillaEvent, "AMozillaObserveEvent", 0)
VQ_IMPLEMENT_CLASS(AMozillaUpdateTitleEvent, AMozillaEvent, "AMozillaUpdateTitleEvent", 0)

AMozillaHandlerNode::AMozillaHandlerNode(AMozillaHandler* handler, const char* eventName)
    : fHandler(handler), fEventName(eventName ? eventName : "")
{
    if (fHandler)
        ARefCounted::addRef(fHandler);
}

AMozillaHandlerNode::~AMozillaHandlerNode()
{
    if (AMozillaHandler* handler = fHandler) {
        // The field is cleared before the release, which may delete the listener, so nothing that
        // runs during the release finds the old pointer in this entry.
        fHandler = nullptr;
        ARefCounted::release(handler);
    }
}

int16_t AMozillaHandlerNode::dispatch(AMozillaView* view, AMozillaEvent* event)
{
    // An entry built on a null listener stays silent and answers 0.
    if (!fHandler || !event)
        return 0;
    if (fEventName == "AllEvent" || fEventName == event->fName)
        return fHandler->handleEvent(view, event);
    return 0;
}
