// The main frame's side of the reader's folders: the folders window, and the current
// document filed in a folder.
#include "app/folders/dossier.h"
#include "app/folders/dossier_records.h"
#include "app/folders/dossier_window.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/files/fresourc.h"

#include <memory>

namespace {

constexpr int16_t kFolderStrings = 6002;
constexpr int32_t kAlreadyFiledEntry = 4; // from 0: the list's fifth text
constexpr int32_t kInformationBox = 0x40;
constexpr int16_t kWebPageType = 8;
constexpr int16_t kPxrType = 9;

// The folder element's kind of the state's document: web pages and country-statistics
// entries are told apart from the articles.
int16_t itemKind(const AppState* state)
{
    const int16_t type = state->fDocState ? state->fDocState->fDocType : 0;
    return type == kWebPageType ? 1 : type == kPxrType ? 2 : 0;
}

} // namespace

void Frame1::showFolders(int32_t docNo, int16_t kind)
{
    if (!appServices().getFolderStore())
        assertFailed(kFrame1Unit, 2826);
    showFolderWindow(this, docNo, kind);
}

void Frame1::addDocToCurrentFolder(AppState* state)
{
    AFolderStore* store = appServices().getFolderStore();
    if (!store)
        assertFailed(kFrame1Unit, 3162);
    if (AFolder* folder = store->getCurrentFolder())
        addDocToFolder(folder, state);
}

void Frame1::addDocToFolder(AFolder* folder, AppState* state)
{
    if (!folder || !state)
        return;
    AFolderStore* store = appServices().getFolderStore();
    if (!store)
        assertFailed(kFrame1Unit, 3175);
    std::unique_ptr<AFolderElem> item(store->newRefEntry(state->fDocNo));
    item->fKind = itemKind(state);
    // Filed already when the folder holds this very document: an article, an online page
    // and a statistics entry may share a number.
    if (folder->containsKey(item->docKey())) {
        AString text;
        getResourceString(text, kFolderStrings, kAlreadyFiledEntry);
        std::string lines(text.text(), text.length());
        for (char& c : lines)
            if (c == '$')
                c = '\n';
        if (gApp)
            gApp->messageBox(lines.c_str(), "Dossiers", kInformationBox);
        return;
    }
    const int16_t kind = item->fKind;
    // The store saves itself as the element is added.
    store->addEntry(folder, item.release(), 0);
    showFolders(state->fDocNo, kind);
}
