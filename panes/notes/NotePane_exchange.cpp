// The notes window's ".not" files: the current document's post-its or all of them written
// into a file the reader names, and the post-its of such a file merged into the reader's.
#include "panes/notes/NotePane.h"

#include "app/application/app.h"
#include "app/folders/dossier_exchange.h"
#include "app/notes/Postit.h"
#include "framework/fcommand.h"
#include "framework/ffilebox.h"
#include "framework/fgrdisp.h"
#include "panes/base/SearchPane.h"

namespace {

const char kPattern[] = "*.not";
const char kFilterLabel[] = "Fichier NOTE";
const char kExportDocumentTitle[] = "Export de la note dans ...";
const char kExportAllTitle[] = "Export des notes dans ...";
const char kImportTitle[] = "Import des notes ...";
const char kBaseName[] = "mes_notes";
const char kExtension[] = ".not";
constexpr int32_t kWarningBox = 0x30;

AString appTitle()
{
    return gTheAppObject ? gTheAppObject->getAppTitle() : AString("");
}

} // namespace

APath NotePane::suggestedExportPath(const APath& folder)
{
    return firstFreeExportPath(folder, kBaseName, kExtension);
}

ACommand* NotePane::exportNotes()
{
    APostitStore& notes = store();
    if (fExportScope == 2 ? notes.documentCount() <= 0 : !notes.hasNote(fDocRef, fDocKind))
        return gNoChangeCommand;
    const char* title = fExportScope == 2 ? kExportAllTitle : kExportDocumentTitle;
    const AFileFilter filter(kPattern, kFilterLabel);
    const APersonalFolder documents;
    ASaveFileBox box(suggestedExportPath(documents), filter, title);
    if (!box.isConfirmed())
        return gNoChangeCommand;
    AMeasureDisplayLock lock(this);
    const APath path = box.getPath();
    if (writeNoteFile(path) != 0) {
        AString text(fExportScope == 2 ? "Impossible d'exporter les notes dans "
                                       : "Impossible d'exporter la note dans ");
        text += path.path();
        messageBox(text.text(), appTitle().text(), kWarningBox);
    }
    return gNoChangeCommand;
}

int32_t NotePane::writeNoteFile(APath path)
{
    // The chosen file is replaced only once the new one is whole.
    return writeNotesExport(store(), fExportScope, fDocRef, fDocKind, path);
}

ACommand* NotePane::importNotes()
{
    const AFileFilter filter(kPattern, kFilterLabel);
    const APersonalFolder documents;
    AOpenFileBox box(filter, 0, kImportTitle, &documents);
    if (!box.isConfirmed())
        return gNoChangeCommand;
    AMeasureDisplayLock lock(this);
    const APath path = box.getPath();
    if (readNoteFile(path) != 0) {
        AString text("Impossible d'importer les notes ");
        text += path.path();
        messageBox(text.text(), appTitle().text(), kWarningBox);
    }
    fNoteNumber = -1;
    fDocRef = -1;
    updateNoteList();
    if (auto* pane = fOwner ? objectCast<SearchPane>(fOwner) : nullptr)
        pane->redrawText();
    return gNoChangeCommand;
}

int32_t NotePane::readNoteFile(APath path)
{
    // A file that is not a whole notes file, or that is missing, is refused: nothing is
    // merged.
    return readNotesImport(store(), path, nullptr);
}
