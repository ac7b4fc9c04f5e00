/*
 * Asks the reader where to save the shown page, has the engine write it there, and warns when that
 * fails. The row picked in the dialog's type list decides between the document alone and the
 * document with its companion folder. Apart from that path, a single page file can be fetched into
 * a string through the browser's blocking load.
 */
#include "browser/jqMozillaSave.h"

#include "base/errors/apphooks.h"
#include "base/files/bstream.h"
#include "browser/jqMozillaStreamLoad.h"
#include "browser/jqMozillaView.h"
#include "framework/commands/fcommand.h"
#include "platform/browser/browser_faces.h"
#include "platform/net/httpfetch.h"

// Both rows have the same pattern, so only the index tells them apart: the row with the files must
// stay first, because saveAs tests for index 0. The null pair ends the table.
const AFileFilterPair gMozillaSaveFilters[] = {
    {"*.html", "Document et fichiers"},
    {"*.html", "Document seulement"},
    {nullptr, nullptr},
};

// On false the string may still hold part of a body, because the bytes are stored before the
// load's result is known.
bool fetchPageResource(const std::string& url, std::string* bytes)
{
    struct Collect
    {
        std::string* into;
    } collect{bytes};
    const int32_t rc = JqMozillaStreamLoad(
        url.c_str(),
        [](const char* data, int32_t length, void* closure) {
            static_cast<Collect*>(closure)->into->assign(data, static_cast<size_t>(length));
            return 0;
        },
        &collect, 0);
    // What reached the most a load hands over may have been cut.
    return rc == 0 && bytes->size() < static_cast<size_t>(kNetLoadMaxBody);
}

int16_t AMozillaView::saveDocument(const APath& target, int16_t withResources)
{
    const AString targetPath = target.path();
    // "C:\Docs\page.html": its files go to "C:\Docs\page_files".
    const AString companionPath = targetPath.withExtension("", 0) + "_files";
    nsIWebBrowserPersist* persist =
        AMozillaGetInterface<nsIWebBrowserPersist>(getBrowser(), NS_IWEBBROWSERPERSIST_IID);
    if (!persist)
        return 1;
    nsILocalFile* file = nullptr;
    nsILocalFile* dataPath = nullptr;
    int32_t rv = NS_NewNativeLocalFile(targetPath.text(), true, &file);
    if (!NS_FAILED(rv))
        rv = NS_NewNativeLocalFile(companionPath.text(), true, &dataPath);
    uint32_t flags = 0;
    if (!NS_FAILED(rv) && !NS_FAILED(persist->GetPersistFlags(&flags)) &&
        !(flags & nsIWebBrowserPersist::PERSIST_FLAGS_REPLACE_EXISTING_FILES))
        persist->SetPersistFlags(nsIWebBrowserPersist::PERSIST_FLAGS_REPLACE_EXISTING_FILES);
    // A null document stands for the page being shown; a null data path leaves its files out.
    if (!NS_FAILED(rv))
        rv = persist->SaveDocument(nullptr, file, withResources ? dataPath : nullptr, nullptr, 0, 0);
    if (dataPath)
        dataPath->Release();
    if (file)
        file->Release();
    persist->Release();
    // A page not saved whole is told, not taken for saved.
    return NS_FAILED(rv) ? 0 : 1;
}

ACommand* AMozillaView::saveAs()
{
    ASaveFileBox box(APath(), gMozillaSaveFilters, 0, "Enregistrer sous");
    // The text is split because a \x escape takes in every hex digit that follows: joined, the "e"
    // after \xE9 would become part of the number.
    if (box.isConfirmed() && !saveDocument(box.getPath(), box.getFilterIndex() == 0 ? 1 : 0))
        appWarningBox("La page n'a pas pu \xEAtre enregistr\xE9"
                      "e en entier.");
    return gNoChangeCommand;
}
