// The reader's answers on the framework's DDE service: whether it runs, and a search text
// handed over by another program, which is only ever searched.
#include <cstring>

#include "app/application/object/app.h"
#include "platform/kernel/kernel_memory.h"

HGLOBAL TheApp::onDdeRequest(uint32_t topic, const AString& item, uint32_t* format)
{
    if (topic == fourCharCode("RUNN")) {
        static const char kRunning[] = "RUNING";
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof kRunning);
        if (void* bytes = block ? GlobalLock(block) : nullptr) {
            std::memcpy(bytes, kRunning, sizeof kRunning);
            GlobalUnlock(block);
        }
        return block;
    }
    if (topic == fourCharCode("SELN"))
        return AQuickTimeApp::handleRequest(topic, item, format);
    return nullptr;
}

int16_t TheApp::onDdeExecute(uint32_t topic, const AString& item)
{
    if (topic == fourCharCode("SEAD")) {
        // Before the main frame exists the text waits for it; the last one handed over wins.
        if (!fFrame)
            fPendingSearchText = item;
        else
            searchAndShow(1, item.text(), 0);
        return 1;
    }
    return AQuickTimeApp::handleExecute(topic, item);
}
