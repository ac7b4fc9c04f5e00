// Queries on search forms as objects: a query keeps its requests' values, forwards them to
// the form's query session, and answers counts and hits; on a base read through
// correspondence files its hits become a sorted list of the sub-base's record numbers.
// Clients give requests their values and hear of changes.
#pragma once

#include "base/strings/bstring.h"
#include "document/description/mapping_query.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kUcdnetUnit[] = "ucdnet";

class JQBaseHandle;
class JQDocBase;
class JQQuery;
class JQSubBase;

struct JQRequestEntry
{
    AString fText;
    int32_t fOperator = 0;
};

class JQQueryClient
{
public:
    JQQueryClient() = default;
    // The client owns its query.
    ~JQQueryClient();
    JQQueryClient(const JQQueryClient&) = delete;
    JQQueryClient& operator=(const JQQueryClient&) = delete;

    virtual void queryChanged(int16_t n, int32_t status);
    virtual JQRequestEntry& getRequest(JQRequestEntry& out, int16_t n);
    virtual JQRequestEntry& getDefaultRequest(JQRequestEntry& out, int16_t n);
    virtual void queryNotice(int16_t n, int32_t value);

    void setRequest(int16_t n, const char* text, int32_t op);

    JQQuery* fQuery = nullptr;
};

class JQQueryOwner : public JQQueryClient
{
public:
    JQQueryOwner() = default;
    virtual ~JQQueryOwner();
    virtual int32_t run(int16_t n, JQ_ProgressProc callback, int32_t argument);
    virtual AString& getRequestText(AString& out, int16_t n);
};

class JQNamedQuery : public JQQueryOwner
{
public:
    JQNamedQuery(const char* baseId, const char* formId);
};

class JQQuery
{
public:
    JQQuery(JQDocBase* docBase, JQBaseHandle* handle, const char* formId);
    virtual ~JQQuery();
    JQQuery(const JQQuery&) = delete;
    JQQuery& operator=(const JQQuery&) = delete;

    virtual int32_t run(int16_t n, JQ_ProgressProc callback, int32_t argument);
    virtual void setRequest(int16_t n, const JQRequestEntry& entry, int16_t apply);
    virtual void setRequestOrder(const char* numbers);
    virtual JQRequestEntry& getRequest(JQRequestEntry& out, int16_t n);
    virtual int32_t getCount(int16_t n);
    virtual JQBaseHandle* getHandle() { return fHandle; }
    virtual int32_t getHitAt(uint32_t* document, int32_t* rank);
    virtual char** getHighlightWords(void* ignored, int16_t variant);
    virtual const char* getRequestText(int16_t n);
    virtual uint16_t getRequestCount() { return fRequestCount; }
    virtual int32_t unused() { return 0; }
    virtual void tellClientChanged(int16_t n, int32_t status);
    virtual JQRequestEntry& askClientDefault(JQRequestEntry& out, int16_t n);
    virtual JQRequestEntry& askClientRequest(JQRequestEntry& out, int16_t n);
    virtual void tellClient(int16_t n, int32_t value);
    virtual int32_t excludeSupport(uint8_t support);
    virtual int32_t includeSupport(uint8_t support);
    virtual void setRequestProxDef(int16_t n, const char* text);
    virtual void setRequestGroup(uint16_t first, uint16_t last, int16_t op);

    int32_t getFirstHit(uint32_t* document, int32_t* total);
    int32_t indexOfHit(int32_t value);
    int32_t getMaxWeight();
    // The engine's occurrence list of the result, the caller's to free (LoFree); -1 and the
    // engine's code when there is none.
    int32_t openResultList(int32_t* handle);
    // The number of documents of the base the query runs on.
    int32_t getDocumentBound();
    void setClient(JQQueryClient* client);
    void refresh(int16_t n);

    JQQueryClient* fClient = nullptr;
    char** fHighlightWords = nullptr;
    JQBaseHandle* fHandle = nullptr;
    JQ_QueryRef* fSession = nullptr;
    uint16_t fRequestCount = 0;
    JQRequestEntry** fRequests = nullptr;
    int32_t* fHits = nullptr;
    int32_t fHitCount = 0;
    int16_t fCorrespondence = 0;
    int32_t fOffset1 = 0;
    int32_t fHitPos = 0;

private:
    void applyRequest(int16_t n, int16_t apply);
    void reloadRequest(int16_t n);
    void notify(int16_t n, int32_t status);
    void rebuildHits();
    void clearHits();
    void checkRequest(int16_t n, bool zeroAllowed) const;
    JQSubBase* headingSubBase() const;
};
