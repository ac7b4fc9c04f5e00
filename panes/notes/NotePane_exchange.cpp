// The notes window's ".not" files: the current document's post-its or all of them written
// into a file the reader names, and the post-its of such a file merged into the reader's.
#include "panes/notes/NotePane.h"

#include "app/folders/dossier_exchange.h"
#include "app/notes/Postit.h"
#include "base/files/shownpath.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fgrdisp.h"
#include "panes/base/SearchPane.h"
#include "panes/base/exchange_boxes.h"

namespace {

const AExchangeFileKind kNoteFile = {"*.not", "Fichier NOTE", "mes_notes", ".not"};
const char kExportDocumentTitle[] = "Export de la note dans ...";
const char kExportAllTitle[] = "Export des notes dans ...";
const char kImportTitle[] = "Import des notes ...";

} // namespace

APath NotePane::suggestedExportPath(const APath& folder)
{
    return firstFreeExportPath(folder, kNoteFile.fBaseName, kNoteFile.fExtension);
}

ACommand* NotePane::exportNotes()
{
    // The box keeps the focus when EXPORTER is clicked: what was typed would be left out.
    saveNoteText();
    APostitStore& notes = store();
    if (fExportScope == 2 ? notes.documentCount() <= 0 : !notes.hasNote(fDocRef, fDocKind))
        return gNoChangeCommand;
    APath path;
    if (!chooseExportPath(kNoteFile, fExportScope == 2 ? kExportAllTitle : kExportDocumentTitle, path))
        return gNoChangeCommand;
    AMeasureDisplayLock lock(this);
    if (writeNoteFile(path) != 0) {
        AString text(fExportScope == 2 ? "Impossible d'exporter les notes dans "
                                       : "Impossible d'exporter la note dans ");
        text += shownPath(path);
        warnExchangeFailed(this, text);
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
    // The import shows another note in the box: what was typed is stored first.
    saveNoteText();
    APath path;
    if (!chooseImportPath(kNoteFile, kImportTitle, path))
        return gNoChangeCommand;
    AMeasureDisplayLock lock(this);
    if (readNoteFile(path) != 0) {
        AString text("Impossible d'importer les notes ");
        text += shownPath(path);
        warnExchangeFailed(this, text);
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
