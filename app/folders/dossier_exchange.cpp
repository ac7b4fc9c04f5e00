#include "app/folders/dossier_exchange.h"

#include "app/folders/dossier.h"
#include "base/errors/berror.h"
#include "base/files/shownpath.h"
#include "framework/files/fextras.h"

#include <memory>

namespace {

// A read-only store over the file, resolving labels as the store does; read-only, it never
// writes the file by itself.
std::unique_ptr<AFolderStore> storeOver(AFolderStore& store, const APath& path, const char* version)
{
    std::unique_ptr<AFolderStore> other(checkAlloc(
        new AFolderStore(&store.labels(), path.parent(1, nullptr), path.name().text(), 1, version, 0),
        kDossierUnit, __LINE__));
    other->fOwner = store.fOwner;
    return other;
}

} // namespace

int32_t exportFolders(AFolderStore& store, const APath& path, int16_t scope)
{
    try {
        AFileErrorsToCaller fileErrors;
        const APath folder = path.parent(1, nullptr);
        if (scope == kExportAllFolders) {
            store.saveAs(folder, path.name().text());
            return kExchangeDone;
        }
        AFolder* current = store.getCurrentFolder();
        if (!current)
            return kExchangeNothingToWrite;
        std::unique_ptr<AFolderStore> target = storeOver(store, path, store.getWriteVersion().text());
        // Whatever the store made or read there goes: the file holds the one folder, and
        // the mark of folders brought over from a previous version, which it never was.
        while (target->getCount(-1) > 0)
            target->deleteFolder(target->getFolderAt(0)->fId);
        target->fPrevFoldersImported = 0;
        // The current line names the default folder the store would have made, as before.
        target->setCurrentFolderId(0);
        target->addFolder(
            checkAlloc(new AFolder(target.get(), *current, nullptr, -1), kDossierUnit, __LINE__));
        target->saveAs(folder, path.name().text());
        return kExchangeDone;
    } catch (const AError&) {
        return kExchangeFileError;
    }
}

int32_t importFolders(AFolderStore& store, const APath& path)
{
    try {
        AFileErrorsToCaller fileErrors;
        if (!path.exists())
            return kExchangeRefused;
        std::unique_ptr<AFolderStore> source = storeOver(store, path, "");
        if (source->readState() != AFolderStore::kReadWhole)
            return kExchangeRefused;
        store.merge(*source);
        return kExchangeDone;
    } catch (const AError&) {
        return kExchangeFileError;
    }
}

APath firstFreeExportPath(const APath& folder, const char* base, const char* extension)
{
    APath path(folder, (AString(base) + extension).text());
    // The counter is 16 bits wide, as the name's number always was.
    for (int16_t n = 1; path.exists() && n > 0; ++n)
        path = APath(folder, (AString(base) + AString(static_cast<long>(n), "%ld") + extension).text());
    return path;
}

AString exchangeFailureText(int16_t exporting, int16_t scope, const APath& path)
{
    AString text = !exporting                   ? "Impossible d'importer les dossiers "
                   : scope == kExportAllFolders ? "Impossible d'exporter les dossiers dans "
                                                : "Impossible d'exporter le dossier dans ";
    text += shownPath(path);
    // An export fails on its write: the person is told why.
    if (exporting) {
        text += " : ";
        text += AFileErrorsToCaller::cause();
        text += ".";
    }
    return text;
}
