// The numbered data sets of the document base: a static table of entries, each a list of
// base:field pairs opened as one accessor, the manager that opens them on first use, and
// the search context it keeps beside each entry.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "document/docbase/ucdnet.h"

#include <map>

// The unit its sources' errors name.
inline constexpr char kUdatamanUnit[] = "udataman";

class ADataManager;
class JQAccessor;
class JQDocBase;

// The "SEARCH" form of an entry's base as a query whose requests are the query fields; the
// query (fQuery) gives the hits of the last run.
class ASearchBase : public JQQueryOwner
{
public:
    ASearchBase(JQDocBase* docBase, const char* baseName);

    JQRequestEntry& getRequest(JQRequestEntry& out, int16_t field) override;
    void setField(int16_t field, const char* text);
    AString getField(int16_t field) const;

private:
    std::map<int16_t, AString> fFields;
};

struct ADataSetEntry
{
    const char* fName;
    // base:field pairs apart by ","; null ends the table.
    const char* fFields;
    const char* fFilter;
    int32_t fDisc;
};

// The table of an installation from several compact discs (27 entries), and the table
// of every other installation (21 entries).
extern const ADataSetEntry kCDDataSetTable[];
extern const ADataSetEntry kStandardDataSetTable[];
// The table chosen at start-up, before any data set is opened.
extern const ADataSetEntry* gDataSetTable;

// The number of entries of the table.
int16_t dataSetCount(const ADataSetEntry* table);

// What a search context needs of a full-text query; open and close are the context's own.
class ASearchContextBase
{
public:
    ASearchContextBase() = default;
    virtual ~ASearchContextBase() = default;
    ASearchContextBase(const ASearchContextBase&) = delete;
    ASearchContextBase& operator=(const ASearchContextBase&) = delete;

    virtual void open() = 0;
    virtual void close() = 0;
    // Runs the query; the number of documents found.
    virtual int32_t search(int32_t a, int32_t b);
    virtual void setQueryField(int16_t field, const char* text);
    virtual AString getQueryField(int16_t field);

    // The "SEARCH" form of the entry's base while the context is open; owned.
    ASearchBase* fSearchBase = nullptr;
    int16_t fHasResults = 0;
    int32_t fRunResult = 0;

protected:
    void checkOpen() const;
};

class ASearchContext : public ASearchContextBase
{
public:
    ASearchContext(ADataManager* manager, int16_t entry);
    ~ASearchContext() override;

    void open() override;
    void close() override;
    ASearchBase* getSearchBase() const { return fSearchBase; }

    ADataManager* fManager;
    int16_t fEntry;
};

// Data sets are owned here and deleted by closeDataSet, closeAll and releaseDiscDataSets:
// a holder keeps the data set's number and asks getDataSet again each time it reads, so
// no holder reaches a data set that was closed.
class ADataManager
{
public:
    explicit ADataManager(JQDocBase* base);
    virtual ~ADataManager();
    ADataManager(const ADataManager&) = delete;
    ADataManager& operator=(const ADataManager&) = delete;

    // Called with the search query of the selected context just before it closes.
    virtual void searchContextClosing(ASearchBase*) {}

    void setDocBase(JQDocBase* base);
    // The data set of that number, opened on first use and kept; null when it cannot be
    // opened now (its disc absent), tried again at the next request. A number beyond the
    // table is an assertion failure.
    JQAccessor* getDataSet(int16_t number);
    ASearchContext* getSearchContext(int16_t number);
    // Sets the engine's two occurrence flags, then closes the selected context and opens
    // that one (-1: none).
    void selectSearchContext(int16_t number, int16_t occurrenceCounts, int16_t occurrencePositions);
    AString getEntryName(int16_t number);
    void closeDataSet(int16_t number);
    void closeAll();
    // Before a disc change: closes the data sets whose files lie on a disc and unmounts
    // the disc bases, which the next getDataSet mounts again.
    void releaseDiscDataSets();

    int16_t getCount() const { return fCount; }
    // The number of a data set this manager holds open; -1 for any other.
    int16_t numberOf(const JQAccessor* dataSet) const;
    JQDocBase* getDocBase() const { return fDocBase; }
    int16_t getCurrentSearch() const { return fCurrentSearch; }

protected:
    JQDocBase* fDocBase = nullptr;
    JQAccessor** fDataSets = nullptr;
    ASearchContext** fSearchContexts = nullptr;
    int16_t fCount = 0;
    int16_t fCurrentSearch = -1;

private:
    void checkNumber(int16_t number, int32_t line) const;
};

// The manager while it exists: the media opener and the disc prompt reach it here.
extern ADataManager* gDataManager;

// A data set held by its number in the manager that opened it: each read asks the manager
// again, so that a list kept across a disc change never reaches a data set the change
// closed. One the manager does not know (made apart) is held as given.
class AHeldDataSet
{
public:
    AHeldDataSet(JQAccessor* dataSet = nullptr);
    // The data set now; null while it cannot be opened (its disc away) or once its
    // manager is gone.
    JQAccessor* get() const;
    // Whether a data set was given at all.
    bool isSet() const { return fNumber >= 0 || fGiven; }

private:
    ADataManager* fManager = nullptr;
    int16_t fNumber = -1;
    JQAccessor* fGiven = nullptr;
};
