/*
 * Opens data sets and search contexts when first asked for and keeps them by number. That number
 * is the row in gDataSetTable, which gives the name, fields and filter, and also the slot in
 * fDataSets and fSearchContexts, whose objects the manager owns. A search runs from
 * selectSearchContext, which opens the context, through setQueryField to search. Closing a data
 * set deletes its accessor, so code that keeps one across a close holds an AHeldDataSet, which
 * asks for it again by number.
 */
#include "app/data/records/udataman.h"

#include "base/errors/berror.h"
#include "document/description/darora.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcursors.h"
#include "search/engine/abpcore.h"
#include "search/filters/stopword.h"
#include "search/results/lo.h"

#include <memory>

namespace {

#define VQ_ENTRIES(disc13, media)                                                                            \
    {"", "COM:AIDE,COM:POPS,COM:AVSRC,COM:TYPESEARCH", nullptr, media},                                      \
        {"GLB",                                                                                              \
         "GLB:HDG,GLB:HDGTHM,GLB:HDGVECT,GLB:THMLST,GLB:TITTHM,GLB:THMHDG,GLB:ESSLST,GLB:THMEXT,GLB:FRISE,"  \
         "GLB:DOCVIG,GLB:THEMES,GLB:COPYRIGHT,GLB:URL,GLB:HS,GLB:AUT,GLB:THMINFO",                           \
         "HILITEMAJ", media},                                                                                \
        {"EXPERT", "EXPERT:HDGLIB", "HILITEMAJ", media}, {"VQX", "VQX:HDG", "HILITEMAJ", media},             \
        {"LINKS", "LINKS:HDG", nullptr, media},                                                              \
        {"TEXT", "TEXT:DOC,TEXT:EXT,TEXT:TITLE,TEXT:STRUCT,TEXT:STRUCTPOS,TEXT:FORMULE,TEXT:DECOUPE",        \
         nullptr, media},                                                                                    \
        {"CARTES",                                                                                           \
         "CARTES:DOC,CARTES:EXT,CARTES:TITLE,CARTES:LEG,CARTES:DIM,CARTES:PREVIEW,CARTES:FS,CARTES:VECTEUR," \
         "CARTES:COPYRIGHT,CARTES:PAR",                                                                      \
         nullptr, media},                                                                                    \
        {"AUTEURS", "AUTEURS:DOC,AUTEURS:NOMS,AUTEURS:DOCLIST", nullptr, media},                             \
        {"SALLES", "SALLES:NIV,SALLES:LST,SALLES:FS,SALLES:URL", nullptr, media},                            \
        {"CHRONO", "CHRONO:HDG,CHRONO:LNK,CHRONO:EVENTS,CHRONO:BMP,CHRONO:THM,CHRONO:SCALE,CHRONO:BKGND",    \
         nullptr, media},                                                                                    \
        {"EPHEMERIDE", "EPHEMERIDE:HDG,EPHEMERIDE:BASE", nullptr, media},                                    \
        {"PHONEM", "PHONEM:HDG", "HILITEMAJ", media}, {"AIDE", "AIDE:GUIDE", nullptr, media},                \
        {"HDFILES", disc13, nullptr, media},                                                                 \
        {"FIG", "FIG:DOC,FIG:EXT,FIG:TITLE,FIG:LEG,FIG:DIM,FIG:COPYRIGHT,FIG:PAR,FIG:SWFSTOP", nullptr,      \
         media},                                                                                             \
        {"SONS", "SONS:DOC,SONS:EXT,SONS:TITLE,SONS:LEG,SONS:TEXT,SONS:COPYRIGHT,SONS:PAR", nullptr, media}, \
        {"MEDIA",                                                                                            \
         "MEDIA:DOC,MEDIA:EXT,MEDIA:TITLE,MEDIA:LEG,MEDIA:DIM,MEDIA:APPNAME,MEDIA:COPYRIGHT,MEDIA:VIDNAME,"  \
         "MEDIA:DCRNAME,MEDIA:ININAME,MEDIA:PAR,MEDIA:SWFSTOP",                                              \
         nullptr, media},                                                                                    \
        {"VIDEOS",                                                                                           \
         "VIDEOS:DOC,VIDEOS:EXT,VIDEOS:TITLE,VIDEOS:LEG,VIDEOS:VIDNAME,VIDEOS:DCRNAME,VIDEOS:COPYRIGHT,"     \
         "VIDEOS:PAR,VIDEOS:SWFSTOP",                                                                        \
         nullptr, media},                                                                                    \
        {"EDITFILTER", "EDITFILTER:HDG", "HILITEMAJ", 0}, {"GLOSSAIRE", "GLOSSAIRE:BASE", nullptr, -1},      \
    {                                                                                                        \
        "PXR", "PXR:HDG,PXR:DOC,PXR:POPS,PXR:ANN,PXR:PAYS,PXR:PNOM,PXR:GRF", "HILITEMAJ", 0                  \
    }

// A string literal, so that a table can lengthen it by writing another literal after it.
// HDFILES:NREF and HDFILES:NREFV10 are columns 6 and 7, the ones getDocLabel reads; additions
// belong at the end.
#define VQ_DOCUMENT_TABLE                                                                                    \
    "HDFILES:HDGLIB,HDFILES:HDGINFO,HDFILES:ALPHATRI,HDFILES:NBMOTS,HDFILES:ICONTYPE,HDFILES:CHRHDG,"        \
    "HDFILES:NREF,HDFILES:NREFV10"

} // namespace

// Rows 0 to 20, then the null row that ends the count.
const ADataSetEntry kStandardDataSetTable[] = {
    VQ_ENTRIES(VQ_DOCUMENT_TABLE, 0),
    {nullptr, nullptr, nullptr, 0},
};

// Rows 0 to 20 keep the numbers they have in the standard table; the extra sets follow as 21 to
// 26. INFOBASE is added last in row 13, as column 8, so the columns before it do not move.
const ADataSetEntry kCDDataSetTable[] = {
    VQ_ENTRIES(VQ_DOCUMENT_TABLE ",HDFILES:INFOBASE", -1),
    {"SONSCD", "SONSCD:DOC,SONSCD:EXT,SONSCD:TITLE,SONSCD:LEG,SONSCD:TEXT,SONSCD:COPYRIGHT,SONSCD:PAR",
     nullptr, 3},
    {"MEDIABMP",
     "MEDIABMP:DOC,MEDIABMP:EXT,MEDIABMP:TITLE,MEDIABMP:LEG,MEDIABMP:DIM,MEDIABMP:COPYRIGHT,MEDIABMP:PAR,"
     "MEDIABMP:SWFSTOP",
     nullptr, 3},
    {"MEDIAVID",
     "MEDIAVID:DOC,MEDIAVID:EXT,MEDIAVID:TITLE,MEDIAVID:LEG,MEDIAVID:DIM,MEDIAVID:APPNAME,MEDIAVID:COPYRIGHT,"
     "MEDIAVID:VIDNAME,MEDIAVID:DCRNAME,MEDIAVID:ININAME,MEDIAVID:PAR,MEDIAVID:SWFSTOP",
     nullptr, 4},
    {"VIDEOS4",
     "VIDEOS4:DOC,VIDEOS4:EXT,VIDEOS4:TITLE,VIDEOS4:LEG,VIDEOS4:VIDNAME,VIDEOS4:DCRNAME,VIDEOS4:COPYRIGHT,"
     "VIDEOS4:PAR,VIDEOS4:SWFSTOP",
     nullptr, 4},
    {"VIDEOS5",
     "VIDEOS5:DOC,VIDEOS5:EXT,VIDEOS5:TITLE,VIDEOS5:LEG,VIDEOS5:VIDNAME,VIDEOS5:DCRNAME,VIDEOS5:COPYRIGHT,"
     "VIDEOS5:PAR,VIDEOS5:SWFSTOP",
     nullptr, 5},
    {"VIDEOS3",
     "VIDEOS3:DOC,VIDEOS3:EXT,VIDEOS3:TITLE,VIDEOS3:LEG,VIDEOS3:VIDNAME,VIDEOS3:DCRNAME,VIDEOS3:COPYRIGHT,"
     "VIDEOS3:PAR,VIDEOS3:SWFSTOP",
     nullptr, 6},
    {nullptr, nullptr, nullptr, 0},
};

// The manager sizes its arrays from this table once, in setDocBase, but reads the rows again at
// each opening. The table must therefore be chosen before the manager gets its document base, and
// stay the same afterwards.
const ADataSetEntry* gDataSetTable = kStandardDataSetTable;

int16_t dataSetCount(const ADataSetEntry* table)
{
    int16_t n = 0;
    // The row with null fields ends the table and is not counted: 21 for the standard table, 27
    // for the CD one. A null table counts 0.
    while (table && table[n].fFields)
        ++n;
    return n;
}

// The manager built last; its destructor clears this only if it still points to that manager.
ADataManager* gDataManager = nullptr;

// ---- search contexts --------------------------------------------------------------------

ASearchBase::ASearchBase(JQDocBase* docBase, const char* baseName)
{
    if (!docBase)
        assertFailed(kUdatamanUnit, __LINE__);
    JQQuery* query = docBase->makeQuery(baseName, "SEARCH");
    // As its client, this object supplies the query's field texts through getRequest.
    query->setClient(this);
}

JQRequestEntry& ASearchBase::getRequest(JQRequestEntry& out, int16_t field)
{
    // The entry is reset first, so a field that was never set gives a blank request and not what
    // the caller's entry held before.
    out = JQRequestEntry();
    const auto at = fFields.find(field);
    if (at != fFields.end())
        out.fText = at->second;
    return out;
}

void ASearchBase::setField(int16_t field, const char* text)
{
    // The text must be stored before the request is made, since getRequest reads it back from
    // fFields.
    fFields[field] = AString(text);
    JQRequestEntry entry;
    fQuery->setRequest(field, getRequest(entry, field), 1);
}

AString ASearchBase::getField(int16_t field) const
{
    // Looked up with find, because indexing the map would add an entry for a field that was never
    // set.
    const auto at = fFields.find(field);
    return at == fFields.end() ? AString() : at->second;
}

// The members that use the query call this first. A context can be closed even after open(), when
// the engine could not read one of its files, so callers must look at the outcome of open() before
// going on.
void ASearchContextBase::checkOpen() const
{
    if (!fSearchBase)
        assertFailed(kUdatamanUnit, __LINE__);
}

// The first argument is ignored and the second is handed to the query's run. What run returns
// stays in fRunResult, while the caller gets the number found.
int32_t ASearchContextBase::search(int32_t, int32_t b)
{
    checkOpen();
    {
        // The busy cursor while the query runs; the engine's progress procedure cannot be
        // passed as a number, so the run has none.
        std::unique_ptr<AAnimatedCursor> busy(gApp ? new AAnimatedCursor(gApp, 312, 1) : nullptr);
        fRunResult = fSearchBase->fQuery->run(0, nullptr, b);
    }
    const int32_t found = fSearchBase->fQuery->getCount(0);
    fHasResults = found > 0 ? 1 : 0;
    return found;
}

void ASearchContextBase::setQueryField(int16_t field, const char* text)
{
    checkOpen();
    fSearchBase->setField(field, text);
}

AString ASearchContextBase::getQueryField(int16_t field)
{
    checkOpen();
    return fSearchBase->getField(field);
}

// Nothing is opened here; the query is made by open().
ASearchContext::ASearchContext(ADataManager* manager, int16_t entry) : fManager(manager), fEntry(entry) {}

ASearchContext::~ASearchContext()
{
    close();
}

// Does nothing on a context already open, whose results stay. Otherwise it ends in one of three
// ways: open, closed with the engine's error code in fRunResult, or with the error passed on.
void ASearchContext::open()
{
    if (fSearchBase)
        return;
    const AString name = fManager->getEntryName(fEntry);
    JQDocBase* base = fManager->getDocBase();
    if (!base || name.length() == 0)
        assertFailed(kUdatamanUnit, __LINE__);
    fHasResults = 0;
    fRunResult = 0;
    try {
        fSearchBase = checkAlloc(new ASearchBase(base, name.text()), kUdatamanUnit, __LINE__);
    } catch (const AError&) {
        // A character table, the stop list or the thesaurus of the engine that cannot be
        // read leaves the context closed: the search's caller names the file (the engine's
        // text) and shows no result. So does a list file the private folder refuses: the
        // caller tells that folder.
        const auto* refused = dynamic_cast<const AJQError*>(gCurrentError);
        // The code is read from gCurrentError, not from the caught object. If that is null or no
        // AJQError, the cast gives null and the error goes on to the caller.
        if (!refused || (refused->fCode != ENGINE_KEY_TABLE && refused->fCode != ENGINE_STOP_TABLE &&
                         refused->fCode != ENGINE_STOPWORDS && refused->fCode != ABP_CANT_OPEN &&
                         refused->fCode != LO_TEMP_FILE))
            throw;
        fRunResult = static_cast<int32_t>(refused->fCode);
    }
}

// May be called repeatedly, as deleting a null pointer does nothing. fRunResult is left as it was.
void ASearchContext::close()
{
    fHasResults = 0;
    delete fSearchBase;
    fSearchBase = nullptr;
}

// ---- the manager ------------------------------------------------------------------------

ADataManager::ADataManager(JQDocBase* base)
{
    gDataManager = this;
    setDocBase(base);
}

ADataManager::~ADataManager()
{
    // The slots are emptied before the arrays go, since delete[] on an array of pointers does not
    // delete what they point to.
    closeAll();
    delete[] fDataSets;
    delete[] fSearchContexts;
    if (gDataManager == this)
        gDataManager = nullptr;
}

void ADataManager::setDocBase(JQDocBase* base)
{
    if (base == fDocBase)
        return;
    // One manager serves one document base for its whole life.
    if (fDocBase)
        assertFailed(kUdatamanUnit, __LINE__);
    fDocBase = base;
    if (fCount != 0)
        return;
    fCount = dataSetCount(gDataSetTable);
    if (fCount > 0) {
        // The trailing () sets the slots to null, which is how getDataSet and getSearchContext
        // recognise one not made yet.
        fDataSets = checkAlloc(new JQAccessor*[static_cast<size_t>(fCount)](), kUdatamanUnit, __LINE__);
        fSearchContexts =
            checkAlloc(new ASearchContext*[static_cast<size_t>(fCount)](), kUdatamanUnit, __LINE__);
    }
    // -1 stands for no search context selected.
    fCurrentSearch = -1;
}

// The line is passed in so that the assertion reports the caller's place and not this one.
void ADataManager::checkNumber(int16_t number, int32_t line) const
{
    if (number < 0 || number >= fCount || !fDataSets)
        assertFailed(kUdatamanUnit, line);
}

// The accessor stays the manager's: callers must not delete it, and it is gone after closeDataSet.
// They must also expect null, when the set cannot be opened.
JQAccessor* ADataManager::getDataSet(int16_t number)
{
    checkNumber(number, 905);
    if (!fDataSets[number] && fDocBase) {
        const ADataSetEntry& entry = gDataSetTable[number];
        if (!entry.fFields)
            return nullptr;
        try {
            fDataSets[number] = fDocBase->makeAccessor(entry.fFields, entry.fFilter);
        } catch (const AError&) {
            // A base that cannot be opened now (its disc absent, its files missing) gives
            // no data set; the next request tries again.
            fDataSets[number] = nullptr;
        }
    }
    return fDataSets[number];
}

// Makes the context but leaves it closed; selectSearchContext opens it.
ASearchContext* ADataManager::getSearchContext(int16_t number)
{
    checkNumber(number, __LINE__);
    if (!fSearchContexts[number])
        fSearchContexts[number] = checkAlloc(new ASearchContext(this, number), kUdatamanUnit, __LINE__);
    return fSearchContexts[number];
}

void ADataManager::selectSearchContext(int16_t number, int16_t occurrenceCounts, int16_t occurrencePositions)
{
    // Asking for positions turns counting on too: counts 0 with positions 1 gives countsMode 1.
    // Both modes are set before the early return, so selecting the current number again can change
    // them without reopening the context.
    countsMode = occurrencePositions ? 1 : occurrenceCounts;
    firstPosMode = occurrencePositions;
    if (number == fCurrentSearch)
        return;
    if (fCurrentSearch >= 0 && fCurrentSearch < fCount && fSearchContexts[fCurrentSearch]) {
        ASearchContext* current = fSearchContexts[fCurrentSearch];
        // Announced before close(), while the search base passed here still exists.
        searchContextClosing(current->getSearchBase());
        current->close();
    }
    fCurrentSearch = number;
    // -1 only deselects: the former context is closed and none is opened.
    if (number != -1)
        getSearchContext(number)->open();
}

AString ADataManager::getEntryName(int16_t number)
{
    if (number < 0 || number >= fCount)
        assertFailed(kUdatamanUnit, __LINE__);
    return AString(gDataSetTable[number].fName);
}

// Drops both the accessor and the search context of the number. The slots become null, so a later
// request makes them anew.
void ADataManager::closeDataSet(int16_t number)
{
    checkNumber(number, __LINE__);
    delete fDataSets[number];
    fDataSets[number] = nullptr;
    // A deleted context must not remain the selected one; with -1, selecting the number again
    // opens a fresh context.
    if (fSearchContexts[number] && fCurrentSearch == number)
        fCurrentSearch = -1;
    delete fSearchContexts[number];
    fSearchContexts[number] = nullptr;
}

void ADataManager::closeAll()
{
    for (int16_t n = 0; n < fCount; ++n)
        closeDataSet(n);
    fCurrentSearch = -1;
}

// Compares addresses only. A null accessor, or one the manager did not make, gives -1.
int16_t ADataManager::numberOf(const JQAccessor* dataSet) const
{
    for (int16_t n = 0; dataSet && n < fCount; ++n)
        if (fDataSets[n] == dataSet)
            return n;
    return -1;
}

// An accessor of the manager is remembered by its number, so it may be closed and reopened in
// between. Any other is kept as the pointer given, and whoever owns it must keep it alive.
AHeldDataSet::AHeldDataSet(JQAccessor* dataSet)
{
    const int16_t number = gDataManager ? gDataManager->numberOf(dataSet) : int16_t(-1);
    if (number >= 0) {
        fManager = gDataManager;
        fNumber = number;
    } else {
        fGiven = dataSet;
    }
}

JQAccessor* AHeldDataSet::get() const
{
    if (fNumber < 0)
        return fGiven;
    // The managers are compared before fManager is used, so one that has been destroyed is not
    // followed and the result is null. Otherwise this may reopen a data set closed since, and null
    // also means that the opening failed.
    return gDataManager == fManager ? fManager->getDataSet(fNumber) : nullptr;
}

void ADataManager::releaseDiscDataSets()
{
    // The accessors that use a mountable base are deleted before the bases themselves are
    // discarded below, so none is left referring to a discarded base. The other data sets stay
    // open.
    for (int16_t n = 0; n < fCount; ++n)
        if (fDataSets[n] && fDataSets[n]->hasMountableBase())
            closeDataSet(n);
    if (fDocBase && fDocBase->fCommon)
        JQ_DiscardMountableBases(fDocBase->fCommon);
}
