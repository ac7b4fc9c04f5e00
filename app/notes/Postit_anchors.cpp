// The anchor lists of the annotated documents under their document keys, and the callback
// of the text views.
#include "app/notes/Postit.h"

#include "app/application/object/app.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/lines/glines.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Keeps the anchor list of each annotated document under a text key and turns events of the text
// views into changes of the application's store. The map counts references to its lists, so
// storing, replacing and dropping an entry go together with taking or giving back a reference,
// unless fOwnsLists is false. The callback fetches the store anew at each event and works by
// default on the document given to setDocument. A new post-it gets its number from newNoteId, then
// noteCreated adds its record, saves and opens the notes window.
ANoteWindowOpener gOpener = nullptr;

// Values are stored as integers wide enough for a pointer; this turns one back into the list that
// put stored.
AAnnotationList* listAt(const ACollection& map, Pix p)
{
    return reinterpret_cast<AAnnotationList*>(map.contentsRef(p));
}

} // namespace

void setNoteWindowOpener(ANoteWindowOpener opener)
{
    gOpener = opener;
}

// Null until setNoteWindowOpener has been called, so a caller must test it.
ANoteWindowOpener noteWindowOpener()
{
    return gOpener;
}

// Also null while there is no application object; the callback methods that use the store test for
// it.
APostitStore* postitStore()
{
    return gTheAppObject ? gTheAppObject->fNotes : nullptr;
}

// ---------------------------------------------------------------------- APostitListMap

APostitListMap::APostitListMap(const AMap& other) : AStringKeyMap(other), fOwnsLists(false) {}

APostitListMap::~APostitListMap()
{
    // The store releases the lists itself before it destroys the map.
    AMap::clear();
}

// Kind first, then number: document 57 of kind 2 gets the key "2!57", which keyKind and keyNumber
// take apart again.
AString APostitListMap::makeKey(int32_t docNumber, int16_t kind)
{
    AString key(static_cast<long>(kind), "%ld");
    key += "!";
    key += AString(static_cast<long>(docNumber), "%ld");
    return key;
}

// A null or empty key, or one without a '!', gives -1, as in keyNumber.
int16_t APostitListMap::keyKind(const char* key)
{
    if (!key || !*key)
        return -1;
    const ASplitString items(key, '!');
    return items.count() >= 2 ? static_cast<int16_t>(std::atoi(items.item(0))) : -1;
}

int32_t APostitListMap::keyNumber(const char* key)
{
    if (!key || !*key)
        return -1;
    const ASplitString items(key, '!');
    return items.count() >= 2 ? atol32(items.item(1)) : -1;
}

void APostitListMap::put(const char* key, AAnnotationList* list)
{
    // The new reference is taken before the old one is released: putting back the list already
    // held under this key could otherwise free it between the two steps.
    if (list)
        ARefCounted::addRef(list);
    releaseValue(key);
    (*this)[AString(key)] = reinterpret_cast<intptr_t>(list);
}

void APostitListMap::put(int32_t docNumber, int16_t kind, AAnnotationList* list)
{
    put(makeKey(docNumber, kind).text(), list);
}

// The entry itself stays and still holds the old pointer, so the caller must overwrite it at once,
// as put does.
void APostitListMap::releaseValue(const char* key)
{
    Pix p = seek(AString(key));
    if (p && listAt(*this, p) && fOwnsLists)
        ARefCounted::release(listAt(*this, p));
}

AAnnotationList* APostitListMap::get(const char* key) const
{
    Pix p = seek(AString(key));
    return p ? listAt(*this, p) : nullptr;
}

AAnnotationList* APostitListMap::get(int32_t docNumber, int16_t kind) const
{
    Pix p = seek(makeKey(docNumber, kind));
    return p ? listAt(*this, p) : nullptr;
}

// Tells a missing key from a key that holds a null list; get answers null for both.
bool APostitListMap::contains(int32_t docNumber, int16_t kind) const
{
    return seek(makeKey(docNumber, kind)) != nullptr;
}

// The index is the entry's place in the map's walk, the one keyAt counts by; adding or removing
// keys can shift it.
int32_t APostitListMap::indexOf(int32_t docNumber, int16_t kind) const
{
    const AString key = makeKey(docNumber, kind);
    int32_t index = 0;
    for (Pix p = first(); p; next(p), ++index)
        if (std::strcmp(keyRef(p).text(), key.text()) == 0)
            return index;
    return -1;
}

// An index out of range gives "-1", which has no '!' and so reads back as kind -1 and number -1.
AString APostitListMap::keyAt(int32_t index) const
{
    if (index >= 0) {
        int32_t i = 0;
        for (Pix p = first(); p; next(p), ++i)
            if (i == index)
                return keyRef(p);
    }
    return AString("-1");
}

void APostitListMap::removeEmptyLists()
{
    // Gathered first: removing keys while walking would break the walk.
    std::vector<AString> empty;
    for (Pix p = first(); p; next(p))
        if (!listAt(*this, p) || listAt(*this, p)->isEmpty())
            empty.push_back(keyRef(p));
    for (const AString& key : empty)
        removeIfEmpty(key.text());
}

void APostitListMap::removeIfEmpty(const char* key)
{
    Pix p = seek(AString(key));
    if (!p)
        return;
    AAnnotationList* list = listAt(*this, p);
    // An entry with a null list counts as empty and goes too, with nothing to release.
    if (list && !list->isEmpty())
        return;
    if (list && fOwnsLists)
        ARefCounted::release(list);
    remove(AString(key));
}

void APostitListMap::removeIfEmpty(int32_t docNumber, int16_t kind)
{
    removeIfEmpty(makeKey(docNumber, kind).text());
}

void APostitListMap::releaseAll()
{
    if (!fOwnsLists)
        return;
    for (Pix p = first(); p; next(p))
        if (listAt(*this, p))
            ARefCounted::release(listAt(*this, p));
    // The pointers stay in the map. With the flag cleared, a second call does nothing and later
    // removals do not release the same lists again.
    fOwnsLists = false;
}

// --------------------------------------------------------------------- APostitCallback

APostitCallback::APostitCallback()
{
    if (APostitStore* store = postitStore())
        fBaseOffset = store->baseOffset();
}

void APostitCallback::setDocument(int32_t docNumber, int16_t kind)
{
    fDocNumber = docNumber;
    fDocKind = kind;
}

void APostitCallback::setView(ALineLayout* view, VQPane* pane)
{
    fView = view;
    fPane = pane;
}

void APostitCallback::detachView(ALineLayout* view)
{
    // A view that detaches after another has taken its place must not clear the newer one.
    if (fView == view) {
        fView = nullptr;
        fPane = nullptr;
    }
}

int32_t APostitCallback::newNoteId(AAnnotationList* list, int32_t)
{
    APostitStore* store = postitStore();
    if (!store || !list)
        return -1;
    // The entry was dropped as empty while the view kept its list: the list goes back.
    if (!store->hasList(fDocNumber, fDocKind))
        store->setList(fDocNumber, fDocKind, list);
    return store->makeNoteNumber(fDocNumber, fDocKind, fBaseOffset, list);
}

void APostitCallback::noteCreated(int32_t id)
{
    APostitStore* store = postitStore();
    if (!store)
        return;
    store->putNote(checkAlloc(new APostitNote(id, kNewPostitText), kPostitUnit, __LINE__), id);
    // Each change is written at once, not only at the end of the run. The notes window
    // opens next for typing: a box now would take the first keys typed into the note, so
    // a failure here is told by FERMER's save.
    store->saveOrDefer();
    if (gTheAppObject)
        gTheAppObject->showNoteWindow(fDocNumber, fDocKind, id, fPane);
}

void APostitCallback::editNote(int32_t id)
{
    if (gTheAppObject)
        gTheAppObject->showNoteWindow(fDocNumber, fDocKind, id, fPane);
}

// Nothing is done here; the store drops the note in noteRemoved.
void APostitCallback::deleteNote(int32_t) {}

void APostitCallback::noteRemoved(int32_t id)
{
    APostitStore* store = postitStore();
    if (!store || store->fDeletingNote)
        return;
    int32_t doc = fDocNumber;
    int16_t kind = fDocKind;
    // The frame's application state names the document when there is one; the pair given to
    // setDocument serves otherwise.
    if (gTheAppObject && gTheAppObject->fFrame && gTheAppObject->fFrame->getAppState()) {
        doc = gTheAppObject->fFrame->getAppState()->getDocNo();
        kind = gTheAppObject->currentDocNoteKind();
    }
    store->deleteNote(-1, doc, kind, id);
    store->saveOrTellChange();
}

// Neither argument is applied to the store here; the move just triggers a save.
void APostitCallback::noteMoved(int32_t, int32_t)
{
    if (APostitStore* store = postitStore())
        store->saveOrTellChange();
}

AString APostitCallback::noteTooltip(int32_t id)
{
    APostitStore* store = postitStore();
    APostitNote* note = store ? store->getNote(id) : nullptr;
    return note ? note->getTitle() : AString("");
}
