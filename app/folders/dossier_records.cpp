#include "app/folders/dossier_records.h"

#include "app/folders/dossier.h"
#include "app/folders/dossier_lines.h"
#include "app/frame/appservices.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using dossier::number;
using dossier::putLine;

namespace {

// The two version items of the element and file headers.
AString versionItems()
{
    AAppServices& app = appServices();
    AString items = ":";
    items += app.getVersionString();
    items += ":";
    items += app.getUserFileVersion();
    return items;
}

// An element that is no article and has no label in the document table is written with
// its own number behind "@", which begins no label of the table.
const char kOwnNumber = '@';

// The number of a line of that form; -1 for any other line.
int32_t ownNumber(const char* line)
{
    if (!line || *line != kOwnNumber || !line[1] || std::strlen(line) > 10)
        return -1;
    for (const char* c = line + 1; *c; ++c)
        if (*c < '0' || *c > '9')
            return -1;
    return std::atoi(line + 1);
}

} // namespace

// ---- AFolderElem ------------------------------------------------------------------------

AFolderElem::AFolderElem() : fDocNo(-1), fKind(0) {}

AFolderElem::AFolderElem(const AFolderElem& other)
    : fDocNo(other.fDocNo), fKind(other.fKind), fElemCode(other.fElemCode), fElemType(other.fElemType),
      fKeptLines(other.fKeptLines)
{
}

int32_t AFolderElem::docKey() const
{
    return docKeyOf(fDocNo, fKind);
}

int32_t AFolderElem::docKeyOf(int32_t docNo, int16_t kind)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(kind)) << 24) |
                                static_cast<uint32_t>(docNo));
}

void AFolderElem::writeHeader(AFile& file)
{
    AString header = "ELEM";
    header += versionItems();
    putLine(file, header.text());
}

void AFolderElem::write(AFile& file, AFolderStore* store)
{
    if (fKeptLines.length() > 0) {
        // Line by line, empty ones too: the record keeps its five lines, or the file
        // would read back shifted.
        const char* line = fKeptLines.text();
        for (;;) {
            const char* end = std::strchr(line, '\n');
            const std::string text(line, end ? static_cast<size_t>(end - line) : std::strlen(line));
            putLine(file, text.c_str());
            if (!end)
                break;
            line = end + 1;
        }
        return;
    }
    writeHeader(file);
    putLine(file, number(fKind).text());
    // The label of today's numbering, which the header's version names.
    const AString version = appServices().getVersionString();
    AString label = store ? store->labels().docLabel(fDocNo, version.text()) : AString();
    // An online page or a statistics entry numbered past the document table has no label
    // there: its own number stands in, or the element would be gone at the next start.
    if (label.length() == 0 && fKind != 0 && fDocNo >= 0) {
        label = AString(&kOwnNumber, 1);
        label += number(fDocNo);
    }
    putLine(file, label.text());
    putLine(file, fElemType.text());
    putLine(file, fElemCode.text());
}

void AFolderElem::readHeader(AFile& file, AFolderStore* store)
{
    const AString line = store->readLine(file);
    long version = 10;
    const ASplitString items(line.text(), ':');
    if (items.count() > 1 && std::strcmp(items.item(0), "ELEM") == 0)
        version = static_cast<int16_t>(std::atoi(items.item(1)));
    fReadVersion = number(version);
    fKeptLines = line;
}

void AFolderElem::read(AFile& file, AFolderStore* store)
{
    if (!store)
        assertFailed(kDossierUnit, __LINE__);
    readHeader(file, store);
    const AString kind = store->readLine(file);
    const AString document = store->readLine(file);
    fElemType = store->readLine(file);
    fElemCode = store->readLine(file);
    for (const AString* line :
         {&kind, &document, const_cast<const AString*>(&fElemType), const_cast<const AString*>(&fElemCode)}) {
        fKeptLines += "\n";
        fKeptLines += *line;
    }
    fKind = static_cast<int16_t>(std::atoi(kind.text()));
    if (std::atoi(fReadVersion.text()) > 10) {
        fDocNo = store->labels().lookupRef(document.text(), fReadVersion.text());
    } else {
        // An old number reaches today's through the label of its own numbering, looked up
        // in the reference base of that same numbering.
        const AString label = store->labels().docLabel(std::atoi(document.text()), fReadVersion.text());
        fDocNo = store->labels().lookupRef(label.text(), fReadVersion.text());
    }
    if (fDocNo == -1 && fKind != 0)
        fDocNo = ownNumber(document.text());
    // A number past 24 bits would spill into the kind of the document key.
    if (fDocNo > 0xFFFFFF)
        fDocNo = -1;
    if (fDocNo != -1)
        fKeptLines = AString();
}

// ---- AFolderElemList --------------------------------------------------------------------

AFolderElemList::~AFolderElemList()
{
    clear();
}

AFolderElemList& AFolderElemList::operator=(const AFolderElemList& other)
{
    if (&other == this)
        return *this;
    fVersion = other.fVersion;
    clear();
    auto& source = const_cast<AFolderElemList&>(other);
    for (AList* list : {static_cast<AList*>(&source), &source.fAside}) {
        AListIterator it(*list);
        for (void* p = it.first(); p; p = it.next()) {
            auto* copy = checkAlloc(new AFolderElem(*static_cast<AFolderElem*>(p)), kDossierUnit, __LINE__);
            if (list == &source.fAside)
                fAside.append(copy);
            else
                append(copy);
        }
    }
    return *this;
}

void AFolderElemList::clear()
{
    while (!isEmpty())
        delete static_cast<AFolderElem*>(removeLast());
    while (!fAside.isEmpty())
        delete static_cast<AFolderElem*>(fAside.removeLast());
}

void AFolderElemList::append(AFolderElem* elem)
{
    if (elem)
        AList::append(elem);
}

AFolderElem* AFolderElemList::elemAt(int32_t index)
{
    if (index < 0 || index >= count())
        return nullptr;
    AListIterator it(*this);
    void* p = it.first();
    for (int32_t i = 0; i < index && p; ++i)
        p = it.next();
    return static_cast<AFolderElem*>(p);
}

void AFolderElemList::remove(AFolderElem* elem)
{
    if (elem)
        AList::remove(elem);
}

void AFolderElemList::removeAndDelete(AFolderElem* elem)
{
    if (!elem)
        return;
    const int16_t before = count();
    remove(elem);
    if (count() != before)
        delete elem;
}

int16_t AFolderElemList::containsDoc(const AFolderElem& elem)
{
    AListIterator it(*this);
    for (void* p = it.first(); p; p = it.next())
        if (static_cast<AFolderElem*>(p)->isSameDoc(elem))
            return 1;
    return 0;
}

int16_t AFolderElemList::containsKey(int32_t docKey)
{
    AListIterator it(*this);
    for (void* p = it.first(); p; p = it.next())
        if (static_cast<AFolderElem*>(p)->docKey() == docKey)
            return 1;
    return 0;
}

void AFolderElemList::countDocs(ALongMap& counts)
{
    AListIterator it(*this);
    for (void* p = it.first(); p; p = it.next()) {
        if (!p)
            assertFailed(kDossierUnit, __LINE__);
        void*& slot = counts[static_cast<AFolderElem*>(p)->docKey()];
        slot = reinterpret_cast<void*>(reinterpret_cast<intptr_t>(slot) + 1);
    }
}

void AFolderElemList::write(AFile& file, AFolderStore* store)
{
    putLine(file, number(count() + fAside.count()).text());
    for (AList* list : {static_cast<AList*>(this), &fAside}) {
        AListIterator it(*list);
        for (void* p = it.first(); p; p = it.next()) {
            if (!p)
                assertFailed(kDossierUnit, __LINE__);
            auto* elem = static_cast<AFolderElem*>(p);
            elem->fWriteVersion = fVersion;
            elem->write(file, store);
        }
    }
}

void AFolderElemList::read(AFile& file, AFolderStore* store)
{
    clear();
    const int16_t n = static_cast<int16_t>(std::atoi(store->readLine(file).text()));
    if (n < 0)
        store->noteDamage();
    for (int16_t i = 0; i < n && !store->damaged(); ++i) {
        // Held until a list takes it: a read that raises frees it.
        std::unique_ptr<AFolderElem> elem(checkAlloc(new AFolderElem, kDossierUnit, __LINE__));
        elem->read(file, store);
        if (store->damaged())
            continue;
        if (elem->fDocNo == -1)
            fAside.append(elem.release());
        else
            append(elem.release());
    }
}

// ---- AFolder ----------------------------------------------------------------------------

AFolder::AFolder(AFolderStore* store, const char* name) : fStore(store), fId(0), fName(name)
{
    if (store)
        fElems.fVersion = store->getWriteVersion();
}

AFolder::AFolder(AFolderStore* store, AFolder& other, const char* name, int32_t id)
    : fStore(store), fId(id > -1 ? id : other.fId), fName(name ? AString(name) : other.fName)
{
    fElems = other.fElems;
}

AString AFolder::getWriteVersion() const
{
    return fStore ? fStore->getWriteVersion() : AString();
}

void AFolder::write(AFile& file, AFolderStore* store)
{
    AString header = "DOSSIER:";
    header += appServices().getVersionString();
    putLine(file, header.text());
    putLine(file, fName.text());
    putLine(file, "INTERNALS");
    fElems.write(file, store ? store : fStore);
}

void AFolder::read(AFile& file, AFolderStore* store)
{
    fNamed = 0;
    store->readLine(file); // the header: its version is not used
    const AString name = store->readLine(file);
    if (store->damaged())
        return;
    fName = name;
    fNamed = 1;
    if (std::strcmp(store->readLine(file).text(), "INTERNALS") != 0)
        store->noteDamage();
    if (!store->damaged())
        fElems.read(file, store);
}
