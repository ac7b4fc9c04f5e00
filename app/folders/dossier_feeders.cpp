#include "app/folders/dossier_feeders.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/folders/dossier.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

namespace {

// The type code of online documents.
constexpr char kNetDocType[] = "19";

AString feederNumber(long value)
{
    return AString(value, "%ld");
}

} // namespace

AString documentKindLine(AColumnField* column, int16_t kind, int32_t feederNumber)
{
    if (!column)
        assertFailed(kDossierUnit, __LINE__);
    AString text;
    column->format(text, feederNumber, 1);
    const ASplitString items(text.text(), '\t');
    AString line = AString(static_cast<long>(kind), "%ld");
    line += "\t";
    line += AString(static_cast<long>(feederNumber), "%ld");
    line += "\t";
    if (kind == 0) {
        line +=
            AString(static_cast<long>(gTheAppObject ? gTheAppObject->getDocType(feederNumber) : 0), "%ld");
        line += "\t";
    }
    line += items.count() > 0 ? items.item(items.count() - 1) : "";
    return line;
}

int32_t AFolderListFeeder::count()
{
    return fStore ? fStore->getCount(-1) : 0;
}

AString& AFolderListFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t selected)
{
    out = AString();
    AFolder* folder = fStore ? fStore->getFolderAt(record) : nullptr;
    if (!folder)
        return out;
    if (selected)
        out += "/9";
    out += ALineRowServices::escapePlainRowText(folder->getName().text());
    out += "#";
    out += feederNumber(folder->fId);
    return out;
}

AFolderElemFeeder::AFolderElemFeeder(int16_t column, JQAccessor* dataSet, int16_t baseIndex,
                                     const char* format, AFolder* folder)
    : AColumnFeeder(column, dataSet, baseIndex, format), fFolder(folder)
{
    if (!folder)
        assertFailed(kDossierUnit, __LINE__);
    auto* formatter = checkAlloc(new AFolderLineFormatter(), kDossierUnit, __LINE__);
    formatter->fTable = 1;
    formatter->fTypeIconOnly = 1;
    fFormatter = formatter;
}

int32_t AFolderElemFeeder::count()
{
    return fFolder->fElems.count();
}

AString& AFolderElemFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    if (record < 0 || record >= count())
        assertFailed(kDossierUnit, __LINE__);
    AFolderElem* elem = fFolder->fElems.elemAt(record);
    if (!elem)
        assertFailed(kDossierUnit, __LINE__);
    out = AString();
    if (elem->fKind == 0 || elem->fKind == 2) {
        out = documentKindLine(getColumn(elem->fKind), elem->fKind, elem->fDocNo);
        return out;
    }
    AString address;
    AString title;
    AVQDataFile* netDocs = gTheAppObject ? gTheAppObject->fNetDocs : nullptr;
    if (netDocs)
        netDocs->splitEntry(netDocs->getEntry(elem->fDocNo).text(), address, title);
    out = "@";
    out += feederNumber(elem->fDocNo);
    out += "\t";
    out += kNetDocType;
    out += "\t";
    out += title;
    return out;
}
