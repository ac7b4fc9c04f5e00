// The row sources of the notes window: the annotated documents and one document's notes.
#include "app/notes/Postit.h"

#include "app/data/rows/appclassVQ_lines.h"
#include "app/folders/dossier_feeders.h"
#include "base/errors/berror.h"

// --------------------------------------------------------------------- APostitDocFeeder

APostitDocFeeder::APostitDocFeeder(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format,
                                   APostitStore* store)
    : AColumnFeeder(column, dataSet, baseIndex, format), fStore(store)
{
    // Checked once here, because count() and rawLine() use fStore without looking.
    if (!store)
        assertFailed(kPostitUnit, __LINE__);
    auto* formatter = checkAlloc(new AFolderLineFormatter(), kPostitUnit, __LINE__);
    formatter->fTable = 1;
    formatter->fTypeIconOnly = 1;
    fFormatter = formatter;
}

int32_t APostitDocFeeder::count()
{
    return fStore->documentCount();
}

AString& APostitDocFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    // Cleared first, so that the early return below leaves an empty row and not the previous row's
    // text.
    out = AString("");
    // The record is an index into the store's document keys; the key found there yields both the
    // kind and the document number.
    const AString key = fStore->documentKeyAt(record);
    const int16_t kind = APostitListMap::keyKind(key.text());
    const int32_t number = APostitListMap::keyNumber(key.text());
    if (number < 0)
        return out;
    // The column comes from the document's kind, row by row, because one list can mix kinds.
    out = documentKindLine(getColumn(kind), kind, number);
    return out;
}

// -------------------------------------------------------------------- APostitNoteFeeder

APostitNoteFeeder::APostitNoteFeeder(APostitStore* store, int32_t docNumber, int16_t kind)
    : fStore(store), fDocNumber(docNumber), fDocKind(kind)
{
    if (!store)
        assertFailed(kPostitUnit, __LINE__);
    fFormatter = checkAlloc(new APostitNoteLineFormatter(), kPostitUnit, __LINE__);
}

int32_t APostitNoteFeeder::count()
{
    // findNote adds an empty list for a document that has none, so null, and with it zero rows,
    // comes only from a negative document number.
    AAnnotationList* list = fStore->findNote(fDocNumber, fDocKind);
    return list ? list->noteCount() : 0;
}

AString& APostitNoteFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    // Rows follow the order of the anchors in the document's list. An anchor whose number has no
    // record in the note table still counts as a row, but its title is empty.
    APostitNote* note = fStore->noteAt(fDocNumber, fDocKind, record);
    out = note ? note->getTitle() : AString("");
    return out;
}

// ------------------------------------------------------------- APostitNoteLineFormatter

AString& APostitNoteLineFormatter::format(AString& out, int32_t record, const char* line, int16_t,
                                          int16_t selected)
{
    out = AString("");
    // An empty title gets neither markup nor link.
    if (!line || !*line)
        return out;
    // Record 3 titled "Plan" becomes "/E/9Plan#3" when selected and "/EPlan#3" otherwise.
    out = AString(selected ? "/E/9" : "/E");
    // A title is plain text, as a folder's name: the markup's own characters, and the "#"
    // before the row's link, are escaped.
    out += ALineRowServices::escapePlainRowText(line, "&<>*[]|");
    out += "#";
    out += AString(static_cast<long>(record), "%ld");
    return out;
}
