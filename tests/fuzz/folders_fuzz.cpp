// The reader's folders file and the ".dos" files it imports, as they are found on disc:
// whatever reads is saved as a copy, which must read back whole and the same, or a save
// would change or lose the reader's folders.
#include "fuzz_support.h"

#include "app/folders/dossier.h"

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
    return 0;
}
