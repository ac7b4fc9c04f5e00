// The media fields of a document's media data set and the reference database "vqref.db"
// of a network installation: fixed records of 16 bytes, one per document number, whose
// text prefixes titles and fills a column of the lists.
#include <climits>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "base/files/jqfile.h"
#include "base/text/textfilter.h"
#include "document/docbase/jqdocbase.h"

namespace {

const char kRefDbName[] = "vqref.db";
constexpr int32_t kRecordSize = 16;
constexpr int32_t kTextSize = 15;

// A data set of the table in use; records name -1 for none.
bool inTable(int16_t dataSet)
{
    return dataSet >= 0 && dataSet < dataSetCount(gDataSetTable);
}

bool usesRefDb()
{
    return gInstallSettings && gInstallSettings->fHasNetworkMarker;
}

[[noreturn]] void raiseFileError(int32_t line)
{
    throwError(AFileError(kAppUnit, line, JQF_ERRSYSTEM));
}

} // namespace

int16_t TheApp::mediaParamField(const ADocRecord& record)
{
    const int16_t dataSet = record.fLetterBaseCD;
    return inTable(dataSet) ? static_cast<int16_t>(indexOfListName(dataSet, "PAR")) : int16_t(-1);
}

int32_t TheApp::swfStopLength(int32_t doc)
{
    AVQDataManager* manager = getDataManager();
    const ADocRecord record = manager->getDocRecord(doc);
    const int16_t dataSet = record.fLetterBaseCD;
    if (!inTable(dataSet))
        return 0;
    const int32_t field = indexOfListName(dataSet, "SWFSTOP");
    if (field < 0)
        return 0;
    JQAccessor* accessor = manager->getDataSet(dataSet);
    if (!accessor)
        assertFailed(kAppUnit, 2310);
    ARange bounds{0, 0};
    accessor->getFieldBounds(bounds, static_cast<int16_t>(field), record.fNumber, 0);
    return bounds.end - bounds.start;
}

void TheApp::openRefDb()
{
    closeRefDb();
    const APath path(gInstallSettings->getSharedFolder(), kRefDbName);
    const ADataFileSpec spec(AFileSpec(path, 0, nullptr, 0), kWholeFileRange, 0, gNoTextFilter);
    auto* file = checkAlloc(new AFile(), kAppUnit, 2330);
    if (file->openDataFile(spec, "rb") != 0) {
        delete file;
        raiseFileError(2333);
    }
    fRefDb = file;
}

void TheApp::closeRefDb()
{
    AFile* file = fRefDb;
    fRefDb = nullptr;
    if (file) {
        file->close();
        delete file;
    }
}

AString TheApp::readRefDbEntry(int32_t entry)
{
    if (!usesRefDb())
        return AString("");
    // A number whose record lies before the file or beyond what a seek can reach names
    // no record.
    if (entry < 0 || entry > INT32_MAX / kRecordSize)
        return AString("");
    if (!fRefDb || !fRefDb->file())
        raiseFileError(2352);
    // A record past the end of the file is an empty one.
    const int32_t size = JQF_GetSize(fRefDb->file());
    if (size < 0)
        raiseFileError(2354);
    if (entry * kRecordSize >= size)
        return AString("");
    if (JQF_Seek(fRefDb->file(), entry * kRecordSize, 0) < 0)
        raiseFileError(2358);
    char record[kRecordSize] = {};
    // A record cut short by the end of the file reads as far as it goes.
    if (JQF_Read(fRefDb->file(), record, kTextSize) < 0)
        raiseFileError(2362);
    const char* text = record;
    while (*text == ' ')
        ++text;
    return AString(text);
}
