// The post-it store: the anchor lists of the annotated documents and the note records of
// one notes file.
#include "app/notes/Postit.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/notes/Postit_lines.h"
#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kDocumentTable = 13;
// A note number keeps the document in its low 24 bits and a sequence of 1 to 127 above:
// the sign bit must stay clear, since the text form of the anchors cannot carry a "-".
constexpr int32_t kLastSequence = 127;

// Every note number of a list, positions in order, the numbers of a position in order.
std::vector<std::pair<int32_t, int32_t>> anchors(const AAnnotationList* list)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    if (!list)
        return out;
    for (const auto& [position, numbers] : list->fEntries) {
        const ASplitString items(numbers.text(), list->fIdSeparators.text());
        for (int16_t i = 0; i < items.count(); ++i)
            if (*items.item(i))
                out.emplace_back(position, atol32(items.item(i)));
    }
    return out;
}

bool listHolds(const AAnnotationList* list, int32_t number)
{
    for (const auto& anchor : anchors(list))
        if (anchor.second == number)
            return true;
    return false;
}

} // namespace

APostitStore::APostitStore(AVQDataManager* owner, const APath& folder, const char* fileName, int16_t readOnly,
                           const char* writeVersion, int16_t imported)
    : APersistentFile(folder, fileName, 0, readOnly), fOwner(owner)
{
    construct(writeVersion, imported);
}

APostitStore::APostitStore(AVQDataManager* owner, const char* fileName, int16_t readOnly,
                           const char* writeVersion, int16_t imported)
    : APersistentFile(fileName, "", 0, readOnly), fOwner(owner)
{
    construct(writeVersion, imported);
}

void APostitStore::construct(const char* writeVersion, int16_t imported)
{
    fWriteVersion = writeVersion && *writeVersion ? AString(writeVersion) : postit::appVersion();
    fNoteTable.fWriteVersion = fWriteVersion;
    load();
    keepAsideIfDamaged();
    if (imported)
        fPrevNotesImported = imported;
}

APostitStore::~APostitStore()
{
    // A destructor cannot pass an error on: a failed write leaves the old file whole. What
    // the last save wrote is not written again.
    if (!fInFile || fileBytes(true) != fStateInFile)
        saveOrLog();
    fLists.releaseAll();
    // The text still showing a document must not call a callback that is gone.
    if (fCallback && fCallback->fView && fCallback->fView->fNoteHandler == fCallback)
        fCallback->fView->fNoteHandler = nullptr;
    delete fCallback;
}

void APostitStore::save()
{
    APersistentFile::save();
    if (fReadOnly)
        return;
    fStateInFile = fileBytes(true);
    fInFile = true;
}

void APostitStore::writeAs(AFile& file, const APath&)
{
    write(file);
}

AVQDataManager* APostitStore::dataManager() const
{
    if (fOwner)
        return fOwner;
    return gTheAppObject ? gTheAppObject->fDataManager : nullptr;
}

int32_t APostitStore::baseOffset() const
{
    AVQDataManager* data = dataManager();
    JQAccessor* table = data ? data->getDataSet(kDocumentTable) : nullptr;
    if (!table || table->entryCount() < 2)
        return 0;
    return table->getDocCount(1);
}

// ------------------------------------------------------------------ documents and lists

AAnnotationList* APostitStore::findNote(int32_t docNumber, int16_t kind)
{
    if (docNumber < 0)
        return nullptr;
    return listForKey(APostitListMap::makeKey(docNumber, kind).text());
}

AAnnotationList* APostitStore::listForKey(const char* key)
{
    if (!key || !*key)
        return nullptr;
    if (AAnnotationList* list = fLists.get(key))
        return list;
    AAnnotationList* list = postit::newList("");
    fLists.put(key, list);
    return list;
}

int16_t APostitStore::hasNote(int32_t docNumber, int16_t kind)
{
    if (docNumber < 0)
        return 0;
    AAnnotationList* list = fLists.get(docNumber, kind);
    return list && list->serialize(1, ',', '+').length() > 0 ? 1 : 0;
}

int16_t APostitStore::hasList(int32_t docNumber, int16_t kind)
{
    return docNumber >= 0 && fLists.contains(docNumber, kind) ? 1 : 0;
}

void APostitStore::setList(int32_t docNumber, int16_t kind, AAnnotationList* list)
{
    fLists.put(docNumber, kind, list);
}

void APostitStore::setList(const char* key, AAnnotationList* list)
{
    fLists.put(key, list);
}

void APostitStore::removeListIfEmpty(int32_t docNumber, int16_t kind)
{
    fLists.removeIfEmpty(docNumber, kind);
}

void APostitStore::removeEmptyLists()
{
    fLists.removeEmptyLists();
}

int32_t APostitStore::documentCount() const
{
    return fLists.count();
}

int32_t APostitStore::documentIndex(int32_t docNumber, int16_t kind) const
{
    return fLists.indexOf(docNumber, kind);
}

AString APostitStore::documentKeyAt(int32_t index) const
{
    return fLists.keyAt(index);
}

APostitCallback* APostitStore::getCallback()
{
    if (!fCallback) {
        fCallback = checkAlloc(new APostitCallback(), kPostitUnit, __LINE__);
        fCallback->fBaseOffset = baseOffset();
    }
    return fCallback;
}

// ----------------------------------------------------------------------------- notes

void APostitStore::putNote(APostitNote* note, int32_t number)
{
    fNoteTable.put(note, number);
}

APostitNote* APostitStore::getNote(int32_t number) const
{
    return fNoteTable.find(number);
}

void APostitStore::removeNote(int32_t number)
{
    fNoteTable.remove(number);
}

void APostitStore::deleteNote(int32_t shownDoc, int32_t docNumber, int16_t kind, int32_t number)
{
    if (number < 0)
        return;
    removeNote(number);
    AAnnotationList* list = findNote(docNumber, kind);
    if (!list || !list->gotoNote(number))
        return;
    const int32_t position = list->currentOffset();
    // Through the view when it shows this very list, so that the mark goes; a view of
    // another document (an entry and an article of one number, or the window's document
    // with no post-it of its own) has none of it, and the number leaves the list here.
    ALineLayout* view = fCallback ? fCallback->fView : nullptr;
    if (shownDoc == docNumber && view && view->model() && view->model()->annotations() == list) {
        struct Deleting
        {
            int16_t& flag;
            ~Deleting() { flag = 0; }
        } deleting{fDeletingNote = 1};
        view->deleteNoteAt(position, number);
    } else
        list->removeNote(position, number);
}

APostitNote* APostitStore::noteAt(int32_t docNumber, int16_t kind, int32_t index)
{
    AAnnotationList* list = findNote(docNumber, kind);
    if (!list || !list->gotoOrdinal(index))
        return nullptr;
    return getNote(list->currentNoteId());
}

int32_t APostitStore::noteIndex(int32_t docNumber, int16_t kind, int32_t number)
{
    if (!hasList(docNumber, kind))
        return -1;
    AAnnotationList* list = findNote(docNumber, kind);
    return list->gotoNote(number) ? list->ordinal() : -1;
}

std::vector<std::pair<int32_t, APostitNote*>> APostitStore::listedNotes(int32_t docNumber, int16_t kind)
{
    std::vector<std::pair<int32_t, APostitNote*>> notes;
    for (const auto& anchor : anchors(findNote(docNumber, kind)))
        if (APostitNote* note = getNote(anchor.second))
            notes.emplace_back(anchor.second, note);
    return notes;
}

AString APostitStore::notesText(int32_t docNumber, int16_t kind)
{
    AString text("");
    int32_t counter = 1;
    for (const auto& [number, note] : listedNotes(docNumber, kind)) {
        // Each note a paragraph of its own: a note typed without a closing line break ran
        // into the next one's number.
        if (text.length() > 0 && text.text()[text.length() - 1] != '\n')
            text += "\n";
        text += "Note ";
        text += AString(static_cast<long>(counter++), "%ld");
        text += " : ";
        text += note->getText().removeChars("\r");
    }
    return text;
}

int32_t APostitStore::notesTextNumber(int32_t docNumber, int16_t kind, int32_t number)
{
    const auto notes = listedNotes(docNumber, kind);
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].first == number)
            return static_cast<int32_t>(i + 1);
    return 0;
}

int32_t APostitStore::copyDocumentNotes(int32_t docNumber, int16_t kind, APostitNoteTable& table)
{
    table.fWriteVersion = fWriteVersion;
    AAnnotationList* list = findNote(docNumber, kind);
    for (const auto& anchor : anchors(list)) {
        if (anchor.second < 0)
            break;
        if (APostitNote* note = getNote(anchor.second))
            table.put(checkAlloc(new APostitNote(*note), kPostitUnit, __LINE__), anchor.second);
    }
    return 0;
}

void APostitStore::setNoteTable(const APostitNoteTable& table)
{
    fNoteTable = table;
}

int32_t APostitStore::makeNoteNumber(int32_t docNumber, int16_t, int32_t baseOffset, AAnnotationList* list)
{
    int32_t document = docNumber & 0xFFFFFF;
    const int32_t base = ((static_cast<uint32_t>(docNumber) >> 24) & 0xFF) - 1;
    if (base > 0)
        document += baseOffset;
    auto numberOf = [document](int32_t sequence) {
        return static_cast<int32_t>(static_cast<uint32_t>(document) |
                                    (static_cast<uint32_t>(sequence) << 24));
    };
    auto isFree = [&](int32_t number) { return !fNoteTable.find(number) && !listHolds(list, number); };
    // The sequence follows the count of the list's numbers; after a deletion that count can
    // name a living post-it, and then the lowest sequence free in the table and the list.
    const int32_t next = (list ? list->noteCount() : 0) + 1;
    if (next <= kLastSequence && isFree(numberOf(next)))
        return numberOf(next);
    for (int32_t sequence = 1; sequence <= kLastSequence; ++sequence)
        if (isFree(numberOf(sequence)))
            return numberOf(sequence);
    return -1;
}

int16_t APostitStore::sameReadVersion(const APostitStore& other) const
{
    return std::strcmp(fReadVersion.text(), other.fReadVersion.text()) == 0 ? 1 : 0;
}

void APostitStore::merge(APostitStore& other)
{
    const APostitListMap keys(other.fLists);
    const int32_t offset = baseOffset();
    // A store whose file was missing has no version of its own yet: it is this program's.
    const AString ours = fReadVersion.length() > 0 ? fReadVersion : fWriteVersion;
    const bool sameVersion = std::strcmp(ours.text(), other.fReadVersion.text()) == 0;
    for (Pix p = keys.first(); p; keys.next(p)) {
        const AString key = keys.keyRef(p);
        const int32_t docNumber = APostitListMap::keyNumber(key.text());
        const int16_t kind = APostitListMap::keyKind(key.text());
        const AAnnotationList* source = reinterpret_cast<AAnnotationList*>(keys.contentsRef(p));
        // The list object itself grows, so that a text view holding it sees the new marks.
        AAnnotationList* destination = listForKey(key.text());
        for (const auto& [position, oldNumber] : anchors(source)) {
            if (position < 0 || oldNumber <= 0)
                continue;
            APostitNote* note = other.getNote(oldNumber);
            if (anchorNote(destination, docNumber, kind, offset, sameVersion ? position : 0,
                           note ? note->fText.text() : nullptr) < 0)
                break;
        }
        destination->notify(201, 0);
    }
}

int32_t APostitStore::anchorNote(AAnnotationList* list, int32_t docNumber, int16_t kind, int32_t offset,
                                 int32_t position, const char* text)
{
    const int32_t number = makeNoteNumber(docNumber, kind, offset, list);
    if (number < 0)
        return -1;
    list->addNote(position, number);
    if (text)
        putNote(checkAlloc(new APostitNote(number, text), kPostitUnit, __LINE__), number);
    return number;
}

int32_t APostitStore::addDocumentNote(int32_t docNumber, int16_t kind, int32_t position, const char* text)
{
    if (docNumber < 0)
        return -1;
    // The text showing the document works on the list it was given, which the store may
    // have dropped as empty since: that very list goes back, so that its marks follow.
    AAnnotationList* list = findNote(docNumber, kind);
    if (list && list->isEmpty() && fCallback && fCallback->fView && fCallback->fDocNumber == docNumber &&
        fCallback->fDocKind == kind && fCallback->fView->model()) {
        AAnnotationList* shown = fCallback->fView->model()->annotations();
        if (shown && shown != list && shown->isEmpty()) {
            setList(docNumber, kind, shown);
            list = shown;
        }
    }
    if (!list)
        return -1;
    const int32_t number = anchorNote(list, docNumber, kind, baseOffset(), position, text ? text : "");
    if (number >= 0)
        list->notify(201, 0);
    return number;
}

void APostitStore::clearContents()
{
    fLists.releaseAll();
    fLists.AMap::clear();
    fLists.fOwnsLists = true;
    fLists.fUnresolved.clear();
    fLists.forgetLabels();
    fNoteTable.deleteAll();
}

void APostitStore::keepAsideIfDamaged()
{
    if (fReadOnly || !fPath.exists() || isNotesFile(fPath))
        return;
    AFile file(AFileSpec(GetJQFileManager(), fPath, 1, nullptr, 0), "rb");
    const int32_t size = JQF_GetSize(file.file());
    file.close();
    if (size <= 0)
        return;
    AString aside = fPath.path();
    aside += ".bad";
    fPath.copyTo(APath(aside.text()));
}
