// A ".not" file imported into the reader's notes, as the notes window and the previous
// version's take-over merge one: the reader's own post-its are kept whole whatever the
// file holds, and the merged store, once saved, reads and writes to the same bytes.
#include "fuzz_support.h"

#include "app/notes/Postit.h"
#include "app/notes/Postit_lines.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Own
{
    int32_t doc;
    int16_t kind;
    int32_t position;
    const char* text;
};
const Own kOwn[] = {{5, 0, 3, "premi\xE8re note"}, {5, 0, 40, "deuxi\xE8me"}, {(2 << 24) | 7, 1, 0, "image"}};

std::string mergedBytes(const char* name)
{
    std::ifstream in(vqfuzz::scratchFolder() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void resave(const APath& folder, const char* from, const char* to)
{
    APostitStore store(nullptr, folder, from, 1, "", 0);
    store.saveAs(folder, to);
}

} // namespace

VQ_FUZZ_HARNESS(notesimport)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 8192)
        return 0;
    vqfuzz::guarded([&] {
        const APath file(vqfuzz::writeScratchFile("import.not", data, size).c_str());
        const APath folder = file.parent(0, nullptr);
        // The reader's store, its file absent: only the post-its added here. Read-only, it
        // never writes itself, so that each input starts from the same store.
        std::remove((vqfuzz::scratchFolder() + "/absent.not").c_str());
        APostitStore mine(nullptr, folder, "absent.not", 1, "", 0);
        int32_t numbers[3] = {};
        for (int i = 0; i < 3; ++i) {
            if (!mine.hasList(kOwn[i].doc, kOwn[i].kind))
                mine.setList(kOwn[i].doc, kOwn[i].kind, postit::newList(""));
            numbers[i] = mine.addDocumentNote(kOwn[i].doc, kOwn[i].kind, kOwn[i].position, kOwn[i].text);
            if (numbers[i] < 0)
                __builtin_trap();
        }
        AString message;
        if (readNotesImport(mine, file, &message) != 0 && message.length() == 0)
            __builtin_trap();
        for (int i = 0; i < 3; ++i) {
            const APostitNote* note = mine.getNote(numbers[i]);
            AAnnotationList* list = mine.findNote(kOwn[i].doc, kOwn[i].kind);
            if (!note || std::strcmp(note->fText.text(), kOwn[i].text) != 0 || !list ||
                !list->gotoNote(numbers[i]))
                __builtin_trap();
        }
        mine.saveAs(folder, "merged.1");
        resave(folder, "merged.1", "merged.2");
        resave(folder, "merged.2", "merged.3");
        if (mergedBytes("merged.2") != mergedBytes("merged.3"))
            __builtin_trap();
    });
    return 0;
}
