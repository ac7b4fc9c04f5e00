// The reader's folders file and the ".dos" files it imports, as they are found on disc:
// whatever reads is saved as a copy, which must read back whole and the same, or a save
// would change or lose the reader's folders. The same bytes are then imported into the
// reader's own store, which takes a whole file's folders under their imported names and
// nothing of any other, and whose shown folder exports alone; and, as the reader's own
// folders file, a damaged one is kept aside byte for byte before the store saves anew.
#include "fuzz_support.h"

#include "app/folders/dossier.h"
#include "app/folders/dossier_exchange.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Labels of two numberings over a table of a thousand documents: "L<n>" today's, "V<n>"
// the old one.
class Labels : public AFolderLabels
{
public:
    AString docLabel(int32_t doc, const char* version) override
    {
        if (doc < 0 || doc >= 1000)
            return AString();
        return AString(static_cast<long>(doc), old(version) ? "V%ld" : "L%ld");
    }
    int32_t lookupRef(const char* label, const char* version) override
    {
        if (!label || label[0] != (old(version) ? 'V' : 'L') || !label[1])
            return -1;
        char* end = nullptr;
        const long doc = std::strtol(label + 1, &end, 10);
        return *end || doc < 0 || doc >= 1000 ? -1 : static_cast<int32_t>(doc);
    }

private:
    static bool old(const char* version) { return version && std::atoi(version) == 10; }
};

// What a store holds, folder by folder: name, elements (kind and document), and the
// number of records kept aside.
std::vector<std::string> contentsOf(AFolderStore& store)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < store.getCount(-1); ++i) {
        AFolder* folder = store.getFolderAt(i);
        std::string text = folder->getName().text();
        for (int32_t e = 0; e < folder->fElems.count(); ++e) {
            const AFolderElem* elem = folder->fElems.elemAt(e);
            text += "|" + std::to_string(elem->fKind) + ":" + std::to_string(elem->fDocNo) + ":" +
                    elem->fElemType.text() + ":" + elem->fElemCode.text();
        }
        text += "|aside " + std::to_string(folder->fElems.asideCount());
        out.push_back(text);
    }
    out.push_back("mark " + std::to_string(store.fPrevFoldersImported));
    return out;
}

std::string bytesOf(const std::string& linux)
{
    std::ifstream in(linux, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The reader's store, with a folder of its own, takes the file in as an import: all of a
// whole file's folders, under their names and the imported suffix, or nothing at all.
void importInto(Labels& labels, const std::string& path, const std::string& work)
{
    const APath folder(work.c_str());
    AFolderStore source(&labels, APath(path.substr(0, path.rfind('\\')).c_str()), "fuzz.dos", 1, "", 0);
    AFolderStore mine(&labels, folder, "mine.dos", 0, "", 0);
    AFolder* own = mine.createFolder("Voyage", 1);
    mine.addEntry(own, mine.newRefEntry(12), 0);
    const std::vector<std::string> before = contentsOf(mine);
    const int32_t rc = importFolders(mine, APath(path.c_str()));
    std::vector<std::string> after = contentsOf(mine);
    if (rc == kExchangeDone) {
        if (source.readState() != AFolderStore::kReadWhole)
            std::abort(); // a damaged file was imported
        std::vector<std::string> expected = before;
        expected.pop_back();
        for (int32_t i = 0; i < source.getCount(-1); ++i) {
            AFolder* model = source.getFolderAt(i);
            const std::string name = model->getName().text();
            std::string text = contentsOf(source)[static_cast<size_t>(i)];
            expected.push_back(name + kImportedSuffix + text.substr(name.size()));
        }
        expected.push_back(before.back());
        if (after != expected)
            std::abort(); // the import took other than the file's folders
    } else if (after != before) {
        std::abort(); // a refused import changed the store
    }
    // The shown folder alone, exported, reads back as one folder.
    const APath one(folder, "one.dos");
    if (exportFolders(mine, one, kExportShownFolder) == kExchangeDone) {
        AFolderStore exported(&labels, folder, "one.dos", 1, "", 0);
        if (exported.readState() != AFolderStore::kReadWhole || exported.getCount(-1) != 1 ||
            contentsOf(exported)[0] !=
                contentsOf(mine)[static_cast<size_t>(mine.getFolderPosition(mine.fCurrentId))])
            std::abort();
    }
}

// The bytes as the reader's own folders file: a damaged one is kept aside as it was, and
// the store's next file reads back whole.
void openAsOwn(Labels& labels, const uint8_t* data, size_t size, const std::string& work,
               const std::string& workLinux)
{
    std::ofstream(workLinux + "/own.dos", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const APath folder(work.c_str());
    bool damaged = false;
    {
        AFolderStore own(&labels, folder, "own.dos", 0, "", 0);
        damaged = own.damaged();
        if (damaged &&
            (own.keptAsidePath().length() == 0 || bytesOf(workLinux + "/own.dos.damaged") !=
                                                      std::string(reinterpret_cast<const char*>(data), size)))
            std::abort(); // the damaged file was not kept as it was
    }
    AFolderStore again(&labels, folder, "own.dos", 1, "", 0);
    if (damaged && again.readState() != AFolderStore::kReadWhole)
        std::abort(); // the store saved a file it cannot read
}

} // namespace

VQ_FUZZ_HARNESS(folders)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x10000)
        return 0;
    static Labels labels;
    const std::string path = vqfuzz::writeScratchFile("fuzz.dos", data, size);
    const APath folder(path.substr(0, path.rfind('\\')).c_str());
    vqfuzz::guarded([&] {
        AFolderStore store(&labels, folder, "fuzz.dos", 1, "", 0);
        store.saveAs(folder, "copy.dos");
        AFolderStore copy(&labels, folder, "copy.dos", 1, "", 0);
        if (copy.readState() != AFolderStore::kReadWhole)
            std::abort(); // a saved store reads back as damaged
        if (contentsOf(copy) != contentsOf(store))
            std::abort(); // a saved store reads back other than it was
    });
    std::string work;
    const std::string workLinux = vqfuzz::scratchSubfolder("work", &work);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(workLinux, error))
        std::filesystem::remove(entry.path(), error);
    vqfuzz::guarded([&] { importInto(labels, path, work); });
    vqfuzz::guarded([&] { openAsOwn(labels, data, size, work, workLinux); });
    return 0;
}
