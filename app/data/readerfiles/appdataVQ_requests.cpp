#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/records/appdataVQ.h"

#include "app/frame/appdata.h"
#include "base/errors/berror.h"

ASearchRequestList::ASearchRequestList(int16_t capacity) : fCapacity(capacity) {}

ASearchRequestList::~ASearchRequestList()
{
    clearTextMap(fRequests);
}

void ASearchRequestList::add(const char* text)
{
    const int32_t n = fRequests.count();
    AString* copy = checkAlloc(new AString(text), kAppdataVQUnit, __LINE__);
    if (fCapacity > 0 && n >= fCapacity) {
        removeAt(0);
        fRequests[n - 1] = copy;
    } else {
        fRequests[n] = copy;
    }
}

AString ASearchRequestList::get(int16_t index) const
{
    return textOfMap(fRequests, index);
}

void ASearchRequestList::removeAt(int16_t index)
{
    const int32_t n = fRequests.count();
    if (index < 0 || index >= n)
        assertFailed(kAppdataVQUnit, __LINE__);
    void*& slot = fRequests[index];
    delete static_cast<AString*>(slot);
    slot = nullptr;
    for (int32_t j = index; j < n - 1; ++j) {
        fRequests[j] = fRequests[j + 1];
        fRequests[j + 1] = nullptr;
    }
    fRequests[n - 1] = nullptr;
}
