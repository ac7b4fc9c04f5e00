// The ".not" files: export of one document's post-its or of all of them, and import.
#include "app/notes/Postit.h"

#include "app/notes/Postit_lines.h"
#include "base/errors/berror.h"
#include "framework/files/fextras.h"

namespace {

constexpr int16_t kAllNotes = 2;

} // namespace

int32_t writeNotesExport(APostitStore& store, int16_t scope, int32_t docNumber, int16_t kind,
                         const APath& path)
{
    try {
        AFileErrorsToCaller fileErrors;
        const APath folder = path.parent(0, nullptr);
        const AString name = path.name();
        if (scope == kAllNotes) {
            store.removeEmptyLists();
            store.saveAs(folder, name.text());
            return 0;
        }
        if (!store.hasNote(docNumber, kind))
            return 1;
        // A read-only store over the chosen name: what it read of an old file is dropped,
        // and the old file is replaced only once the new one is written whole.
        APostitStore out(store.fOwner, folder, name.text(), 1, "", 0);
        out.clearContents();
        APostitNoteTable table;
        store.copyDocumentNotes(docNumber, kind, table);
        out.setNoteTable(table);
        const AString anchors = store.findNote(docNumber, kind)->serialize(0, ',', '+');
        AAnnotationList* list = postit::newList(anchors.text());
        out.setList(docNumber, kind, list);
        out.fPrevNotesImported = 0;
        out.saveAs(folder, name.text());
        return 0;
    } catch (const AError&) {
        return 1;
    }
}

int32_t readNotesImport(APostitStore& store, const APath& path, AString* message)
{
    int32_t result = 1;
    if (APostitStore::isNotesFile(path)) {
        try {
            AFileErrorsToCaller fileErrors;
            APostitStore in(store.fOwner, path.parent(0, nullptr), path.name().text(), 1, "", 0);
            store.merge(in);
            result = 0;
        } catch (const AError&) {
        }
    }
    if (result != 0 && message) {
        *message = AString("Impossible d'importer les notes ");
        *message += path.path();
    }
    return result;
}
