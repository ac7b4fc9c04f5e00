/*
 * Answers interface queries for the browser's event, menu and multi-faced objects, and gives out
 * weak references. Each successful answer carries a reference that the caller must release. A weak
 * reference is a small counted proxy pointing back at its owner: queries pass through it to the
 * owner until the owner's destructor clears that pointer.
 */
#include "platform/browser/browser_faces.h"

#include <new>

int32_t VqAnswerFace(const char* iid, void** result, std::initializer_list<VqFace> faces)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    nsISupports* found = nullptr;
    for (const VqFace& f : faces)
        if (NS_IidEquals(iid, f.iid)) {
            found = f.face;
            break;
        }
    // An nsISupports query that no entry names gets the first face, so the list's order decides
    // the object's identity; an empty list ends in NS_NOINTERFACE.
    if (!found && faces.size() && NS_IidEquals(iid, NS_ISUPPORTS_IID))
        found = faces.begin()->face;
    if (!found)
        return NS_NOINTERFACE;
    found->AddRef();
    *result = found;
    return NS_OK;
}

int32_t VqDomMouseEvent::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IDOMMOUSEEVENT_IID, NS_IDOMEVENT_IID);
}

int32_t VqDomKeyEvent::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IDOMKEYEVENT_IID, NS_IDOMEVENT_IID);
}

int32_t VqContextMenuInfo::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_ICONTEXTMENUINFO_IID);
}

int32_t VqContextMenuInfo::GetMouseEvent(nsIDOMEvent** event)
{
    if (!event)
        return NS_ERROR_NULL_POINTER;
    *event = fEvent;
    // Without an event the caller gets null and still NS_OK, so it must test the pointer.
    if (fEvent)
        fEvent->AddRef();
    return NS_OK;
}

// The proxy lives as long as the references to it; its owner's end cuts it off.
class nsSupportsWeakReference::Proxy : public nsIWeakReference
{
public:
    explicit Proxy(nsSupportsWeakReference* owner) : fOwner(owner) {}
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_IWEAKREFERENCE_IID);
    }
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return VqReleaseCounted(this, fRefCount); }
    int32_t QueryReferent(const char* iid, void** result) override
    {
        if (!result)
            return NS_ERROR_NULL_POINTER;
        *result = nullptr;
        // Gone: the referent answers nothing.
        if (!fOwner)
            return NS_ERROR_NULL_POINTER;
        return fOwner->QueryInterface(iid, result);
    }
    void cut() { fOwner = nullptr; }

private:
    uint32_t fRefCount = 0;
    // Not counted: a reference here would form a cycle with fProxy, and neither object would be
    // freed.
    nsSupportsWeakReference* fOwner;
};

int32_t nsSupportsWeakReference::GetWeakReference(nsIWeakReference** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    // One proxy serves all callers; the first call leaves its count at 2, one for the owner and
    // one for the caller.
    if (!fProxy) {
        fProxy = new (std::nothrow) Proxy(this);
        if (!fProxy)
            return NS_ERROR_OUT_OF_MEMORY;
        // The owner's own reference, dropped at its end.
        fProxy->AddRef();
    }
    fProxy->AddRef();
    *result = fProxy;
    return NS_OK;
}

nsSupportsWeakReference::~nsSupportsWeakReference()
{
    if (fProxy) {
        // Cut before the release, which may delete the proxy. With one outside holder the count
        // goes from 2 to 1, and the surviving proxy must not reach the dead owner.
        fProxy->cut();
        fProxy->Release();
    }
}
