// Lines of the reader's notes file: an annotation list read from its text form, walked
// with its cursor, cut and edited, and written back; the text written reads back to the
// same entries. With bit 2 of the first byte the rest is a whole notes file: checked, read
// into a store and written again; once written, a file reads and writes to the same bytes,
// and a store that only reads, or is left untouched, ends with its file as it found it.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/notes/Postit.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gnotes.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "fuzz_support.h"

namespace {

// An article whose paragraphs the notes are placed in, tables and links among them.
const char kArticle[] = "/BUn titre\n"
                        "Un texte avec un {xlien#cible} et une note.\n"
                        "/&TABLE:x&/ zz\n"
                        "\n"
                        "La fin.\n";

// The note marks of the article as its parser places them.
void placeMarks(AAnnotationList* list)
{
    auto* reader = new AStringReader(kArticle, static_cast<int32_t>(sizeof kArticle - 1));
    auto* model = new ADocModel(new ATextParser(reader), new AFragParser('/'), nullptr);
    ARefCounted::addRef(model);
    model->setAnnotations(list);
    for (int32_t key = 0; key < model->sourceLength();) {
        ASegmentRef segment(model->segmentAt(key, true));
        if (!segment.get())
            break;
        for (AFragment* f = segment.get()->fragment(); f; f = f->fNext)
            vqfuzz::gSink += f->fStart + f->fEnd;
        key = segment.get()->fEnd > key ? segment.get()->fEnd : key + 1;
    }
    model->setAnnotations(nullptr);
    ARefCounted::release(model);
}

std::string scratchBytes(const char* name)
{
    std::ifstream in(vqfuzz::scratchFolder() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file read into a read-only store and written under the next name.
void rewrite(const APath& folder, const char* from, const char* to)
{
    APostitStore store(nullptr, folder, from, 1, "", 0);
    for (int32_t i = 0; i < store.documentCount(); ++i) {
        const AString key = store.documentKeyAt(i);
        const int32_t doc = APostitListMap::keyNumber(key.text());
        const int16_t kind = APostitListMap::keyKind(key.text());
        vqfuzz::gSink += store.notesText(doc, kind).length() + store.hasNote(doc, kind);
        APostitNoteFeeder feeder(&store, doc, kind);
        for (int32_t row = 0; row < feeder.count() && row < 64; ++row) {
            AString out;
            feeder.getLineText(out, row, static_cast<int16_t>(row & 1));
            vqfuzz::gSink += out.length();
        }
    }
    store.saveAs(folder, to);
}

void notesFile(const std::string& bytes)
{
    const APath file(
        vqfuzz::writeScratchFile("notes.in", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
            .c_str());
    const APath folder = file.parent(0, nullptr);
    vqfuzz::gSink += APostitStore::isNotesFile(file);
    rewrite(folder, "notes.in", "notes.1");
    // A store that only reads its file leaves it as it was, whatever it held.
    if (scratchBytes("notes.in") != bytes)
        std::abort();
    rewrite(folder, "notes.1", "notes.2");
    rewrite(folder, "notes.2", "notes.3");
    const std::string written = scratchBytes("notes.2");
    if (written != scratchBytes("notes.3"))
        std::abort();
    // A store opened for writing on a file it wrote and left untouched ends with that file
    // byte for byte as it was.
    {
        APostitStore store(nullptr, folder, "notes.2", 0, "", 0);
    }
    if (scratchBytes("notes.2") != written)
        std::abort();
}

} // namespace

VQ_FUZZ_HARNESS(notes)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::Bytes bytes(data, size);
    const uint8_t choice = bytes.u8();
    const std::string text = bytes.restText();
    if (choice & 2) {
        vqfuzz::guarded([&] { notesFile(text); });
        return 0;
    }
    vqfuzz::guarded([&] {
        auto* list = choice & 1 ? new AAnnotationList(text.c_str(), ";", "|") : new AAnnotationList();
        ARefCounted::addRef(list);
        if (!(choice & 1))
            list->parse(text.c_str());
        const char entry = list->entrySeparators().text()[0];
        const char id = list->idSeparators().text()[0];

        // What is written reads back to the same entries.
        const AString written = list->serialize(0, entry, id);
        auto* again =
            new AAnnotationList(written.text(), list->entrySeparators().text(), list->idSeparators().text());
        ARefCounted::addRef(again);
        if (again->fEntries.size() != list->fEntries.size())
            std::abort();
        for (auto a = list->fEntries.begin(), b = again->fEntries.begin(); a != list->fEntries.end();
             ++a, ++b)
            if (a->first != b->first || std::string(a->second.text()) != b->second.text())
                std::abort();
        ARefCounted::release(again);
        list->serialize(1, entry, id);

        // The cursor walks every id once, and the ordinals agree with the walk.
        const int32_t count = list->noteCount();
        int32_t walked = 0;
        for (int32_t n = list->nextNote(-1); list->currentEntryIndex() != -1 && walked <= count;
             n = list->nextNote()) {
            if (list->ordinal() != walked || n != list->currentNoteId())
                std::abort();
            ++walked;
        }
        if (walked != count)
            std::abort();
        for (int32_t o = list->nextEntry(-1); o != -1; o = list->nextEntry())
            list->itemCount();
        list->gotoOrdinal(static_cast<int32_t>(choice) % (count + 1));
        list->gotoFirstInRange(ARange{0, 1000});

        // A new id is never one in use; added and removed again, the list is as it was.
        ANoteHandler handler;
        const int32_t fresh = handler.newNoteId(list, 0);
        if (list->gotoNote(fresh))
            std::abort();
        const AString before = list->serialize(0, entry, id);
        list->addNote(17, fresh);
        list->removeNote(17, fresh);
        if (std::string(before.text()) != list->serialize(0, entry, id).text())
            std::abort();
        if (AAnnotationList* part = list->extract(ARange{10, 5000}))
            ARefCounted::release(part);
        placeMarks(list);
        ARefCounted::release(list);
    });
    return 0;
}
