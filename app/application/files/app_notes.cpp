// The reader's post-it store.
#include "app/application/object/app.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"

void TheApp::loadNotes()
{
    // The store in memory goes first, unsaved: changes to keep need saveNotes before this call.
    deleteNotes();
    fNotes = checkAlloc(new APostitStore(fDataManager, gInstallSettings->getNetworkUserFolder(),
                                         gNotesFileName.text(), 0, "", 0),
                        kAppUnit, 1900);
}

void TheApp::deleteNotes()
{
    // fNotes is null before the destructor runs, so it never points at a store being destroyed.
    APostitStore* store = fNotes;
    fNotes = nullptr;
    delete store;
}

void TheApp::saveNotes()
{
    if (fNotes)
        fNotes->saveOrTell();
}

void TheApp::showNoteWindow(int32_t docNumber, int16_t kind, int32_t note, VQPane* owner)
{
    // With no opener registered the request is dropped silently.
    if (ANoteWindowOpener opener = noteWindowOpener())
        opener(docNumber, kind, note, owner);
}
