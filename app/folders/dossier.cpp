#include "app/folders/dossier.h"

#include "app/data/records/appdataVQ.h"
#include "app/folders/dossier_lines.h"
#include "app/frame/appservices.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using dossier::number;
using dossier::putLine;

namespace {

intptr_t countOf(void* contents)
{
    return reinterpret_cast<intptr_t>(contents);
}

} // namespace

const char kImportedSuffix[] = " (import\xE9)";

// ---- construction -----------------------------------------------------------------------

AFolderStore::AFolderStore(AVQDataManager* owner, int32_t, const APath& folder, const char* fileName,
                           int16_t readOnly, const char* version, int16_t mark)
    : APersistentFile(folder, fileName, 0, readOnly), fOwner(owner)
{
    fOwnerLabels.fOwner = owner;
    fLabels = &fOwnerLabels;
    start(version, mark);
}

AFolderStore::AFolderStore(AVQDataManager* owner, int32_t, const char* fileName, int16_t readOnly,
                           const char* version, int16_t mark)
    : APersistentFile(fileName, "", 0, readOnly), fOwner(owner)
{
    fOwnerLabels.fOwner = owner;
    fLabels = &fOwnerLabels;
    start(version, mark);
}

AFolderStore::AFolderStore(AFolderLabels* labels, const APath& folder, const char* fileName, int16_t readOnly,
                           const char* version, int16_t mark)
    : APersistentFile(folder, fileName, 0, readOnly), fLabels(labels)
{
    start(version, mark);
}

void AFolderStore::start(const char* version, int16_t mark)
{
    fWriteVersion = version && *version ? AString(version) : appServices().getVersionString();
    load();
    if (mark)
        fPrevFoldersImported = mark;
    if (!damaged())
        return;
    tracePrintf(1, "#Dossiers: damaged file %s\n", fPath.path().text());
    // A file damaged before its first folder leaves none: the store starts as a new one
    // would, with its default folder, and the damaged file is set aside before any save.
    if (fFolders.count() == 0) {
        createFolder(getDefaultFolderName().text(), 1);
        recount();
    }
    if (!fReadOnly) {
        try {
            keepDamagedAside();
        } catch (const AError&) {
            // Kept for the save to try again.
        }
    }
}

AFolderStore::~AFolderStore()
{
    // A destructor does not raise: a file that cannot be written keeps its last copy. The
    // store's own save, which sets a damaged file aside first.
    saveOrLog();
    for (Pix p = fFolders.first(); p; fFolders.next(p)) {
        auto* folder = static_cast<AFolder*>(fFolders.contents(p));
        if (!folder)
            assertFailed(kDossierUnit, __LINE__);
        delete folder;
    }
}

AFolderLabels& AFolderStore::labels()
{
    if (!fLabels)
        assertFailed(kDossierUnit, __LINE__);
    return *fLabels;
}

AString AFolderStore::AOwnerLabels::docLabel(int32_t doc, const char* version)
{
    if (!fOwner)
        assertFailed(kDossierUnit, __LINE__);
    return fOwner->getDocLabel(doc, version);
}

int32_t AFolderStore::AOwnerLabels::lookupRef(const char* label, const char* version)
{
    if (!fOwner)
        assertFailed(kDossierUnit, __LINE__);
    return fOwner->lookupRef(label, version);
}

// ---- the file ---------------------------------------------------------------------------

AString AFolderStore::readLine(AFile& file)
{
    if (damaged())
        return AString();
    short end = 0;
    AString line = file.readLine(&end);
    if (end)
        noteDamage();
    return line;
}

void AFolderStore::readHeader(AFile& file)
{
    const AString line = readLine(file);
    fReadVersion = "10";
    const ASplitString items(line.text(), ':');
    if (items.count() > 1 && std::strcmp(items.item(0), "DOSSIERS") == 0)
        fReadVersion = items.item(1);
    else if (std::strcmp(line.text(), "DOSSIERS") != 0)
        noteDamage();
}

void AFolderStore::read(AFile& file)
{
    readHeader(file);
    const long n = std::atol(readLine(file).text());
    readLine(file); // the current folder: the first one read becomes current
    if (n < 0)
        noteDamage();
    // The file ends the loop when its count runs past it.
    for (long i = 0; i < n && !damaged(); ++i) {
        // Held until the store takes it: a read that raises frees it.
        std::unique_ptr<AFolder> folder(newFolder(nullptr));
        folder->read(file, this);
        if (folder->fNamed)
            addFolder(folder.release());
    }
    fCurrentId = getFolderPosition(0) == -1 ? -1 : 0;
    recount();
    if (std::atoi(fReadVersion.text()) > 10) {
        const AString mark = readLine(file);
        if (!damaged())
            fPrevFoldersImported = static_cast<int16_t>(std::atoi(mark.text()));
    }
}

void AFolderStore::writeHeader(AFile& file)
{
    AAppServices& app = appServices();
    AString header = "DOSSIERS:";
    header += app.getVersionString();
    header += ":";
    header += app.getUserFileVersion();
    putLine(file, header.text());
}

// Always the current form, whatever fWriteVersion says: an older form would carry today's
// document numbers that a reader maps through the old numbering.
void AFolderStore::write(AFile& file)
{
    writeHeader(file);
    putLine(file, number(fFolders.count()).text());
    putLine(file, number(fCurrentId).text());
    for (Pix p = fFolders.first(); p; fFolders.next(p)) {
        auto* folder = static_cast<AFolder*>(fFolders.contents(p));
        if (!folder)
            assertFailed(kDossierUnit, __LINE__);
        folder->write(file, this);
    }
    putLine(file, number(fPrevFoldersImported).text());
}

void AFolderStore::writeAs(AFile& file, const APath&)
{
    write(file);
}

void AFolderStore::reset()
{
    fReadState = kReadMissing;
    createFolder(getDefaultFolderName().text(), 1);
}

void AFolderStore::save()
{
    if (fReadOnly)
        return;
    if (damaged() && fKeptAside.length() == 0)
        keepDamagedAside();
    APersistentFile::save();
}

// The damaged file goes under the first free name "<name>.damaged", "<name>.damaged1", ...
void AFolderStore::keepDamagedAside()
{
    if (!fPath.exists())
        return;
    const APath folder = fPath.parent(1, nullptr);
    const AString base = fPath.name() + ".damaged";
    for (int32_t n = 0;; ++n) {
        const AString name = n == 0 ? base : base + number(n);
        const APath aside(folder, name.text());
        if (aside.exists())
            continue;
        const int32_t code = fPath.copyTo(aside);
        if (code != 0)
            AJQError(kDossierUnit, __LINE__, static_cast<uint32_t>(code)).raise();
        fKeptAside = aside.path();
        tracePrintf(1, "#Dossiers: damaged file kept as %s\n", fKeptAside.text());
        return;
    }
}

// ---- folders ----------------------------------------------------------------------------

AFolder* AFolderStore::newFolder(const char* name)
{
    return checkAlloc(new AFolder(this, name ? name : "1\t"), kDossierUnit, __LINE__);
}

int32_t AFolderStore::getCount(int32_t key)
{
    if (key == -1)
        return fFolders.count();
    const Pix p = fDocCounts.seek(key);
    return p ? static_cast<int32_t>(countOf(fDocCounts.contents(p))) : 0;
}

AFolder* AFolderStore::getFolderAt(int32_t position)
{
    if (fOrder.count() == 0)
        return nullptr;
    Pix p = fOrder.seek(position);
    if (!p)
        p = fOrder.seek(0);
    return p ? getFolder(static_cast<int32_t>(countOf(fOrder.contents(p)))) : nullptr;
}

AFolder* AFolderStore::getFolder(int32_t id)
{
    const Pix p = fFolders.seek(id);
    return p ? static_cast<AFolder*>(fFolders.contents(p)) : nullptr;
}

int32_t AFolderStore::getFolderPosition(int32_t id)
{
    int32_t expected = 0;
    for (Pix p = fOrder.first(); p; fOrder.next(p), ++expected) {
        if (fOrder.key(p) != expected)
            assertFailed(kDossierUnit, __LINE__);
        if (countOf(fOrder.contents(p)) == id)
            return expected;
    }
    return -1;
}

void AFolderStore::addFolder(AFolder* folder)
{
    if (!folder)
        assertFailed(kDossierUnit, __LINE__);
    folder->fId = fNextId++;
    folder->fStore = this;
    const int32_t position = fFolders.count();
    fFolders[folder->fId] = folder;
    fOrder[position] = reinterpret_cast<void*>(static_cast<intptr_t>(folder->fId));
    folder->fElems.countDocs(fDocCounts);
}

AFolder* AFolderStore::createFolder(const char* name, int16_t makeCurrent)
{
    AFolder* folder = newFolder(name ? name : "");
    addFolder(folder);
    if (makeCurrent)
        fCurrentId = folder->fId;
    return folder;
}

void AFolderStore::deleteFolder(int32_t id)
{
    const int32_t p = getFolderPosition(id);
    if (p == -1)
        return;
    const int32_t n = fOrder.count();
    for (int32_t q = p; q < n - 1; ++q) {
        const Pix next = fOrder.seek(q + 1);
        if (!next)
            assertFailed(kDossierUnit, __LINE__);
        fOrder[q] = fOrder.contents(next);
    }
    fOrder.remove(n - 1);
    delete getFolder(id);
    fFolders.remove(id);
    recount();
    // A change is saved at once; a disk that refuses it is told, at each change as a note's
    // is, and the store keeps the change for the next save.
    saveOrTellChange();
}

AFolder* AFolderStore::getCurrentFolder()
{
    return fCurrentId < 0 ? nullptr : getFolder(fCurrentId);
}

int16_t AFolderStore::areAllFoldersEmpty()
{
    for (Pix p = fFolders.first(); p; fFolders.next(p))
        if (!static_cast<AFolder*>(fFolders.contents(p))->fElems.isEmpty())
            return 0;
    return 1;
}

void AFolderStore::recount()
{
    fDocCounts.clear();
    for (Pix p = fFolders.first(); p; fFolders.next(p))
        static_cast<AFolder*>(fFolders.contents(p))->fElems.countDocs(fDocCounts);
}

// ---- elements ---------------------------------------------------------------------------

AFolderElem* AFolderStore::newRefEntry(int32_t doc)
{
    auto* elem = checkAlloc(new AFolderElem, kDossierUnit, __LINE__);
    elem->fDocNo = doc;
    elem->fKind = 0;
    elem->fElemType = "REF";
    elem->fElemCode = "10";
    return elem;
}

void AFolderStore::addEntry(AFolder* folder, AFolderElem* elem, int16_t noCount)
{
    if (!folder || !elem)
        assertFailed(kDossierUnit, __LINE__);
    folder->addElem(elem, 0);
    if (!noCount) {
        void*& slot = fDocCounts[elem->docKey()];
        slot = reinterpret_cast<void*>(countOf(slot) + 1);
    }
    saveOrTellChange();
}

AFolderElem* AFolderStore::getEntryAt(AFolder* folder, int32_t position, int16_t mode)
{
    if (!folder || mode != 0 || position >= folder->fElems.count())
        assertFailed(kDossierUnit, __LINE__);
    return position < 0 ? nullptr : folder->fElems.elemAt(position);
}

void AFolderStore::removeEntry(AFolder* folder, AFolderElem* elem, int16_t noCount)
{
    if (!folder || !elem)
        assertFailed(kDossierUnit, __LINE__);
    if (!noCount) {
        const int32_t key = elem->docKey();
        if (const Pix p = fDocCounts.seek(key)) {
            const intptr_t left = countOf(fDocCounts.contents(p)) - 1;
            if (left <= 0)
                fDocCounts.remove(key);
            else
                fDocCounts.contentsRef(p) = reinterpret_cast<void*>(left);
        }
    }
    folder->removeElem(elem, 0);
    saveOrTellChange();
}

void AFolderStore::removeEntryAt(AFolder* folder, int32_t position, int16_t mode)
{
    if (!folder)
        assertFailed(kDossierUnit, __LINE__);
    removeEntry(folder, getEntryAt(folder, position, mode), 0);
}

int16_t AFolderStore::isInAnyFolder(int32_t doc, int16_t kind)
{
    // Asked at every row drawn: the key alone, without an element and its strings.
    return fDocCounts.seek(AFolderElem::docKeyOf(doc, kind)) ? 1 : 0;
}

// ---- import -----------------------------------------------------------------------------

void AFolderStore::merge(AFolderStore& source)
{
    for (Pix p = source.fFolders.first(); p; source.fFolders.next(p)) {
        auto* model = static_cast<AFolder*>(source.fFolders.contents(p));
        const AString name = model->getName() + kImportedSuffix;
        addFolder(checkAlloc(new AFolder(this, *model, name.text(), -1), kDossierUnit, __LINE__));
    }
}
