// The icons and reference-database texts that the list rows show for a document. The
// post-it and folder stores and the reference database answer through the row hooks their
// owners install; without them no document has a post-it or stands in a folder.
#include "app/application/app.h"
#include "app/data/appclassVQ_lines.h"
#include "app/folders/dossier.h"
#include "app/install/installsettings.h"
#include "app/notes/Postit.h"

namespace {

AString number(int32_t value)
{
    return AString(static_cast<long>(value), "%ld");
}

AString iconCode(int32_t picture)
{
    return "/!" + number(picture) + "!/";
}

// Rows list documents of the document table: their post-its are the article pane's, kind 0,
// and so are their folder elements.
constexpr int16_t kRowDocKind = 0;

bool hasNote(int32_t document, int16_t kind)
{
    APostitStore* notes = gTheAppObject ? gTheAppObject->fNotes : nullptr;
    return notes && notes->hasNote(document, kind);
}

bool inAnyFolder(int32_t document)
{
    AFolderStore* folders = gTheAppObject ? gTheAppObject->fFolders : nullptr;
    return document >= 0 && folders && folders->isInAnyFolder(document, kRowDocKind);
}

// Asked at every row drawn: the stores' answers, without the icons' texts made.
int16_t rowHasPostit(int32_t document)
{
    return hasNote(document, kRowDocKind) ? 1 : 0;
}

int16_t rowInFolder(int32_t document)
{
    return inAnyFolder(document) ? 1 : 0;
}

int16_t rowUsesRefDb()
{
    return gInstallSettings && gInstallSettings->fHasNetworkMarker ? 1 : 0;
}

AString rowRefDbEntry(int32_t document)
{
    return gTheAppObject ? gTheAppObject->readRefDbEntry(document) : AString();
}

} // namespace

void TheApp::installRowServices()
{
    // The stores are asked at each row, so that a note or a filing shows at the next drawing.
    ALineRowHooks hooks = ALineRowServices::hooks();
    hooks.hasPostit = rowHasPostit;
    hooks.inFolder = rowInFolder;
    hooks.useRefDb = rowUsesRefDb;
    hooks.readRefDbEntry = rowRefDbEntry;
    ALineRowServices::install(hooks);
}

AString TheApp::docTypeIconCode(int16_t type)
{
    return iconCode(type + 4);
}

AString TheApp::postitIconCode(int32_t document, int16_t kind)
{
    return hasNote(document, kind) ? iconCode(25) : AString();
}

AString TheApp::folderIconCode(int32_t document)
{
    return inAnyFolder(document) ? iconCode(26) : AString();
}

AString TheApp::buildRowIcons(int16_t type, int32_t document, int16_t* count)
{
    // The post-it and folder tests go through the row hooks, which the stores' owner installs.
    const ALineRowHooks& hooks = ALineRowServices::hooks();
    AString icons = docTypeIconCode(type);
    int16_t n = 1;
    if (hooks.hasPostit && hooks.hasPostit(document)) {
        icons += iconCode(25);
        ++n;
    }
    if (document >= 0 && hooks.inFolder && hooks.inFolder(document)) {
        icons += iconCode(26);
        ++n;
    }
    if (count)
        *count = n;
    return icons;
}

AString TheApp::buildIconCell(int16_t type, int32_t document, int16_t typeIconOnly)
{
    int16_t n = 1;
    const AString icons = typeIconOnly ? docTypeIconCode(type) : buildRowIcons(type, document, &n);
    return "-" + number(16 * n) + (type == 0 ? ",0,0,0,0:0|" : ",0,0,0,14:0|") + icons;
}
