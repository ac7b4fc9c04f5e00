// The icons and reference-database texts that the list rows show for a document. The
// post-it and folder stores and the reference database answer through the row hooks their
// owners install; without them no document has a post-it or stands in a folder.
#include "app/application/object/app.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/folders/dossier.h"
#include "app/install/installsettings.h"
#include "app/notes/Postit.h"

#include <string>

namespace {

// The inline picture of a row's icon, written at the end of out.
void appendIconCode(std::string& out, int32_t picture)
{
    out += "/!";
    out += std::to_string(picture);
    out += "!/";
}

AString iconCode(int32_t picture)
{
    std::string code;
    appendIconCode(code, picture);
    return AString(code.c_str());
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

namespace {

// The icons a row shows: the type icon, then the post-it and folder icons that apply. The
// post-it and folder tests go through the row hooks, which the stores' owner installs.
struct RowIcons
{
    // The type icon alone when typeOnly.
    RowIcons(int16_t type, int32_t document, bool typeOnly = false) : type(type)
    {
        if (typeOnly)
            return;
        const ALineRowHooks& hooks = ALineRowServices::hooks();
        postit = hooks.hasPostit && hooks.hasPostit(document);
        folder = document >= 0 && hooks.inFolder && hooks.inFolder(document);
    }
    int16_t count() const { return static_cast<int16_t>(1 + postit + folder); }
    void appendTo(std::string& out) const
    {
        appendIconCode(out, type + 4);
        if (postit)
            appendIconCode(out, 25);
        if (folder)
            appendIconCode(out, 26);
    }

    int16_t type;
    bool postit = false, folder = false;
};

} // namespace

AString TheApp::buildRowIcons(int16_t type, int32_t document, int16_t* count)
{
    const RowIcons icons(type, document);
    std::string text;
    icons.appendTo(text);
    if (count)
        *count = icons.count();
    AString out;
    out.assign(text.data(), static_cast<uint32_t>(text.size()));
    return out;
}

AString TheApp::buildIconCell(int16_t type, int32_t document, int16_t typeIconOnly)
{
    std::string cell;
    appendIconCell(cell, type, document, typeIconOnly);
    AString out;
    out.assign(cell.data(), static_cast<uint32_t>(cell.size()));
    return out;
}

void TheApp::appendIconCell(std::string& out, int16_t type, int32_t document, int16_t typeIconOnly)
{
    const RowIcons icons(type, document, typeIconOnly != 0);
    out += '-';
    out += std::to_string(16 * icons.count());
    out += type == 0 ? ",0,0,0,0:0|" : ",0,0,0,14:0|";
    icons.appendTo(out);
}
