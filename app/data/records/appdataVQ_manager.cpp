// The product data manager: what it loads once (the indexes of reference numbers, the
// filter, the group lists) and the lookups from a document number to its texts.
#include "app/application/object/app.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/data/records/udataman.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/frame/frame1_history.h"
#include "app/lists/lo_base.h"
#include "app/lists/lo_bits.h"
#include "base/errors/berror.h"
#include "base/files/shownpath.h"
#include "base/strings/bstrutil.h"
#include "base/text/textfilter.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

AVQDataManager* gProductDataManager = nullptr;

namespace {

// The data sets the lookups read, by number, and their columns.
constexpr int16_t kGlb = 1;
constexpr int16_t kLinks = 4;
constexpr int16_t kChrono = 9;
constexpr int16_t kDocTable = 13;
constexpr int16_t kPxr = 20;
// A warning with its OK alone.
constexpr int32_t kUnavailableBox = 0x30;

bool isVersion10(const char* version)
{
    return std::atoi(version ? version : "") == 10;
}

} // namespace

AVQDataManager::AVQDataManager(JQDocBase* base) : ADataManager(base)
{
    gProductDataManager = this;
    setBrokenEntryHook(&AVQDataManager::tellBrokenEntry);
    setCopyRefusedHook(&TheApp::tellDocumentCopyRefused);
    try {
        // A damaged index of the references is told; without it no reference is found.
        fRefIndexV10 = JQAbpBase::openOrTold(base, "NREFABPV10");
        fRefIndex = JQAbpBase::openOrTold(base, "NREFABP");
    } catch (...) {
        delete fRefIndexV10;
        fRefIndexV10 = nullptr;
        gProductDataManager = nullptr;
        setBrokenEntryHook(nullptr);
        setCopyRefusedHook(nullptr);
        throw;
    }
}

AVQDataManager::~AVQDataManager()
{
    delete fFilter;
    fFilter = nullptr;
    for (ALo*& list : fGroupLists) {
        if (list)
            ARefCounted::release(list);
        list = nullptr;
    }
    delete fRefIndexV10;
    fRefIndexV10 = nullptr;
    delete fRefIndex;
    fRefIndex = nullptr;
    if (gProductDataManager == this) {
        gProductDataManager = nullptr;
        setBrokenEntryHook(nullptr);
        setCopyRefusedHook(nullptr);
    }
}

void AVQDataManager::init()
{
    AFileSpec spec;
    fDocBase->getPath(spec, "MAJ");
    delete fFilter;
    fFilter = checkAlloc(new ATextFilter(spec.fFileSpec), kAppdataVQUnit, __LINE__);
    for (int16_t n = 1; n <= 6; ++n) {
        if (fGroupLists[n])
            ARefCounted::release(fGroupLists[n]);
        fGroupLists[n] = nullptr;
        const AString text = getField(kGlb, 2, n);
        // A group without members is stored as an empty text: an empty set, not a damaged one.
        // A text that is not a list is its file's damage: told, and the group empty.
        const bool sound = text.length() == 0 || loTextSound(text.text());
        if (!sound)
            dataSet(kGlb)->tellDamagedField(2, n, 0);
        ALo* list = text.length() == 0 || !sound ? new ALoBitSet() : new ALoBitSet(text.text());
        fGroupLists[n] = checkAlloc(list, kAppdataVQUnit, __LINE__);
        ARefCounted::addRef(list);
    }
}

ALo* AVQDataManager::getGroupList(int16_t group)
{
    if (group < 1 || group > 6)
        assertFailed(kAppdataVQUnit, __LINE__);
    return fGroupLists[group];
}

JQAccessor* AVQDataManager::dataSet(int16_t number)
{
    // A data set that cannot be opened is read as missing data: the document base's error.
    JQAccessor* accessor = getDataSet(number);
    if (!accessor)
        dataFileFailed(missingDataFile(number), kAppdataVQUnit, __LINE__);
    // One of its files damaged: the rest of the set serves, and the person hears of it once.
    if (accessor->firstBrokenFile())
        availableOrTold(number, "Une partie de Vastoria", true);
    return accessor;
}

const char* AVQDataManager::missingDataFile(int16_t number)
{
    if (const JQAccessor* accessor = getDataSet(number))
        return accessor->firstBrokenFile();
    // The person is told which of the encyclopedia's files is missing: the engine's last
    // words name it, else the data set does.
    const char* name = JQ_LastErrorText[0] ? JQ_LastErrorText : "?";
    for (int16_t n = 0; !JQ_LastErrorText[0] && gDataSetTable && gDataSetTable[n].fName; ++n)
        if (n == number)
            name = gDataSetTable[n].fName;
    return name;
}

bool AVQDataManager::availableOrTold(int16_t number, const char* what, bool once)
{
    const char* missing = missingDataFile(number);
    if (!missing)
        return true;
    const uint64_t bit = number >= 0 && number < 64 ? uint64_t{1} << number : 0;
    // Once also when a read of one of its entries already named the file.
    const bool told = (fToldMissing & bit) || fToldFiles.count(missing);
    fToldMissing |= bit;
    if (once && told)
        return false;
    tellUnavailable(what, missing);
    return false;
}

bool AVQDataManager::entryAvailableOrTold(int16_t number, int16_t base, const char* what)
{
    const JQAccessor* accessor = getDataSet(number);
    if (!accessor)
        return availableOrTold(number, what);
    const char* broken = accessor->brokenFile(base);
    if (!broken)
        return true;
    tellUnavailable(what, broken);
    return false;
}

void AVQDataManager::tellUnavailable(const char* what, const char* file)
{
    fToldFiles.insert(file);
    char text[400];
    std::snprintf(text, sizeof text,
                  "%s n'est pas disponible : le fichier \xAB %.120s \xBB de l'encyclop\xE9"
                  "die est absent ou endommag\xE9.\n"
                  "V\xE9rifiez le disque, ou r\xE9installez Vastoria.",
                  what, shownPath(file).text());
    if (gApp)
        gApp->messageBox(text, gApp->getAppTitle().text(), kUnavailableBox);
}

void AVQDataManager::tellBrokenEntry(const char* file)
{
    AVQDataManager* manager = gProductDataManager;
    if (manager && !manager->fToldFiles.count(file))
        manager->tellUnavailable("Une partie de Vastoria", file);
}

AString AVQDataManager::getField(int16_t dataSet, int16_t column, int32_t entry)
{
    AString text;
    this->dataSet(dataSet)->getDocField(text, column, entry, 0);
    return text;
}

ADocRecord AVQDataManager::getDocRecord(int32_t doc)
{
    if (doc < 0)
        return ADocRecord();
    // Records whose offsets could not be opened read as none, told once, as a damaged data
    // file's do; without the reader's hook, the data error.
    if (const char* broken = dataSet(kDocTable)->brokenFile(1)) {
        if (!tellBrokenFile(broken))
            dataFileFailed(broken, kAppdataVQUnit, __LINE__);
        return ADocRecord();
    }
    const AString line = getField(kDocTable, 1, doc);
    // A line that is no record (its file damaged, and told), or one whose numbers lie past
    // the 32-bit range: the document has none, and what its record would give reads as
    // nothing, never another document's.
    const auto damaged = [this, doc] {
        if (!dataSet(kDocTable)->damagedFile(1))
            dataSet(kDocTable)->tellDamagedField(1, doc, 0);
        return ADocRecord();
    };
    if (!ADocRecord::isRecordLine(line.text()))
        return damaged();
    ADocRecord record(doc, kDocTable, 1);
    record.parse(line.text());
    if (!record.fNumbersInRange)
        return damaged();
    return record;
}

bool AVQDataManager::recordsAvailableOrTold(const char* what)
{
    JQAccessor* records = dataSet(kDocTable);
    const char* damaged = records->damagedFile(1) ? records->damagedFile(1) : records->brokenFile(1);
    if (!damaged)
        return true;
    tellUnavailable(what, damaged);
    return false;
}

APxrRecord AVQDataManager::getPxrRecord(int32_t entry)
{
    if (entry < 0)
        return APxrRecord();
    const AString line = getField(kPxr, 0, entry);
    APxrRecord record(entry, kPxr, 1);
    record.parse(line.text());
    return record;
}

AString AVQDataManager::getPxrTitle(int32_t entry)
{
    return entry < 0 ? AString() : getPxrRecord(entry).fTitle;
}

AString AVQDataManager::getListLine(int16_t, int32_t entry)
{
    // Without their file the stored lists read as empty: told once, the results show.
    if (!getDataSet(kLinks)) {
        availableOrTold(kLinks, "Une partie de Vastoria", true);
        return AString();
    }
    AString line = getField(kLinks, 0, entry);
    // A line that is not a list is its file's damage: told, and read as no list.
    if (line.length() != 0 && !loTextSound(line.text())) {
        dataSet(kLinks)->tellDamagedField(0, entry, 0);
        return AString();
    }
    return line;
}

AString AVQDataManager::getDocTitle(int32_t doc)
{
    if (doc < 0)
        return AString();
    // While the reader is on a country-statistics document, numbers are entries of its
    // data set.
    auto* history = gTheAppObject ? dynamic_cast<AFrameHistory*>(gTheAppObject->fFrame) : nullptr;
    AppState* state = history ? history->getAppState() : nullptr;
    if (state && state->getDocState() && state->getDocState()->fDocType == 9)
        return getPxrTitle(doc);
    return getDocTableTitle(doc);
}

AString AVQDataManager::getDocTableTitle(int32_t doc)
{
    if (doc < 0)
        return AString();
    const ADocRecord record = getDocRecord(doc);
    if (record.fLine < 0)
        return AString();
    JQAccessor* content = dataSet(record.fLetterBase);
    const auto ref = static_cast<int32_t>(content->toDocRef(2, record.fNumber));
    AString text;
    content->getDocField(text, 2, ref, 0);
    return text;
}

AString AVQDataManager::getDocAuthor(int32_t doc)
{
    if (doc < 0)
        return AString();
    const ADocRecord record = getDocRecord(doc);
    if (record.fLine < 0)
        return AString();
    JQAccessor* glb = dataSet(kGlb);
    const auto ref = static_cast<int32_t>(glb->toDocRef(14, record.fNumber));
    AString text;
    glb->getDocField(text, 14, ref, 0);
    return text;
}

AString AVQDataManager::getDocLegend(int32_t doc)
{
    if (doc < 0)
        return AString();
    const ADocRecord record = getDocRecord(doc);
    if (record.fLine < 0)
        return AString();
    if (record.fLetterBase < 0 || !gTheAppObject)
        assertFailed(kAppdataVQUnit, __LINE__);
    const int32_t column = gTheAppObject->indexOfListName(record.fLetterBase, "LEG");
    if (column < 0)
        assertFailed(kAppdataVQUnit, __LINE__);
    return getField(record.fLetterBase, static_cast<int16_t>(column), record.fNumber);
}

AString AVQDataManager::getDocCopyright(int32_t doc)
{
    if (doc < 0)
        return AString();
    const ADocRecord record = getDocRecord(doc);
    if (record.fLine < 0)
        return AString();
    if (record.fLetterBase < 0 || !gTheAppObject)
        assertFailed(kAppdataVQUnit, __LINE__);
    const int32_t column = gTheAppObject->indexOfListName(record.fLetterBase, "COPYRIGHT");
    // The extent of the document's own field numbers its text among those of data set 1.
    ARange bounds{0, 0};
    dataSet(record.fLetterBase)->getFieldBounds(bounds, static_cast<int16_t>(column), record.fNumber, 0);
    return getField(kGlb, 11, bounds.end - bounds.start);
}

int32_t AVQDataManager::getDocDate(int32_t doc, int32_t* first, int32_t* second)
{
    if (first)
        *first = -1;
    ARange bounds{0, 0};
    dataSet(kDocTable)->getFieldBounds(bounds, 5, doc, 0);
    const int32_t extent = bounds.end - bounds.start;
    if (extent <= 0)
        return 0;
    const AString line = getField(kChrono, 0, extent - 1);
    const ASplitString fields(line.text(), '\t');
    if (first)
        *first = atol32(fields.item(3));
    if (second)
        *second = atol32(fields.item(4));
    return atol32(fields.item(2));
}

AString AVQDataManager::getDocLabel(int32_t doc, const char* version)
{
    if (doc < 0)
        return AString();
    const int16_t column = isVersion10(version) ? 7 : 6;
    // A number past the table (an old file of the reader's keeps any) has no label: its
    // read would blame the encyclopedia's data file for it.
    if (doc >= dataSet(kDocTable)->getDocCount(column))
        return AString();
    return getField(kDocTable, column, doc);
}

int32_t AVQDataManager::lookupRef(const char* text, const char* version)
{
    if (!text || !*text)
        return -1;
    JQAbpBase* index = isVersion10(version) ? fRefIndexV10 : fRefIndex;
    return index ? index->findExact(text, nullptr) : -1;
}

AString AVQDataManager::makeDocRef(int32_t doc, const char*)
{
    return AString(static_cast<long>(doc), "%ld");
}

int32_t AVQDataManager::parseDocRef(const char* text, const char*)
{
    return atol32(text ? text : "");
}

AString AVQDataManager::getStateTitle(AppState* state)
{
    if (!state)
        return AString();
    AString title = state->getTitle();
    if (title.length() != 0)
        return title;
    const AFSEntry entry(state->getUserText(FSVal).text());
    return entry.getTitle(1);
}

AString AVQDataManager::filterText(const char* text)
{
    AString copy(text);
    if (fFilter)
        fFilter->filterInPlace(copy);
    return copy;
}

AString AVQDataManager::filterStyledText(const char* text)
{
    AString plain = TheApp::stripInlineCodes(text ? text : "");
    if (fFilter)
        fFilter->filterInPlace(plain);
    return plain;
}
