// The post-it store on its own: note records and the notes file read and written line by
// line, numbering of new post-its, document keys, merging another store, the ".not"
// export and import, and the rows of the notes window's lists. Documents here are PXR
// entries (kind 2), whose numbers the file holds as they are; articles, whose labels need
// the document base, are tried with the sample in postit_app_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/notes/Postit.h"
#include "app/notes/notes_support.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "support/isolated_home.h"
#include "support/killed_saves.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

using notestest::joinLines;
using notestest::lines;

constexpr int16_t kPxr = kPostitPxrKind;

int32_t number(int32_t doc, int32_t sequence)
{
    return doc | (sequence << 24);
}

class Notes : public ::testing::Test
{
protected:
    // A store over a file of the scratch folder, written by its destruction.
    APostitStore* open(const std::string& name, int16_t readOnly = 0)
    {
        return new APostitStore(nullptr, folder(), name.c_str(), readOnly, "", 0);
    }
    APath folder() const { return APath(vqtest::windowsPath(dir.path()).c_str()); }
    APath path(const std::string& name) const { return APath(vqtest::windowsPath(dir.file(name)).c_str()); }
    std::string read(const std::string& name) const { return vqtest::TempDir::read(dir.file(name)); }

    // A post-it anchored as the text view anchors one.
    static int32_t anchor(APostitStore& store, int32_t doc, int32_t position, const char* text)
    {
        AAnnotationList* list = store.findNote(doc, kPxr);
        const int32_t n = store.makeNoteNumber(doc, kPxr, 0, list);
        list->addNote(position, n);
        store.putNote(new APostitNote(n, text), n);
        return n;
    }

    vqtest::TempDir dir;
};

TEST(PostitNote, TitleIsTheTextUpToTheFirstLineEnd)
{
    const struct
    {
        const char* text;
        const char* title;
    } cases[] = {
        {"Nouvelle note\r\n", "Nouvelle note"},
        {"abc", "abc"},
        {"a\nb", "a"},
        {"a\nb\r\nc", "a\nb"},
        {"\r\nsuite", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(APostitNote(1, c.text).getTitle().text(), c.title) << c.text;
}

TEST_F(Notes, ANoteTableReadsEitherLayoutAndWritesInSignedNumberOrder)
{
    // A bare "POSTIT" is no header but the note's text; the bytes 1 and 2 stand for LF and CR.
    dir.write("table", joinLines({"3", "POSTIT", "5", "POSTIT:13.0:13",
                                  "b\x01"
                                  "c\x02",
                                  "-7", "x", "0"}));
    APostitNoteTable table;
    table.put(new APostitNote(99, "before"), 99);
    {
        AFile in(AFileSpec(GetJQFileManager(), path("table"), 1, nullptr, 0), "rb");
        table.read(in);
    }
    EXPECT_EQ(table.find(99), nullptr) << "reading first drops every note held";
    EXPECT_EQ(table.find(-1), nullptr);
    ASSERT_NE(table.find(5), nullptr);
    EXPECT_STREQ(table.find(5)->getText().text(), "POSTIT");
    EXPECT_STREQ(table.find(5)->fReadVersion.text(), "10");
    ASSERT_NE(table.find(-7), nullptr);
    EXPECT_STREQ(table.find(-7)->getText().text(), "b\nc\r");
    EXPECT_STREQ(table.find(-7)->fReadVersion.text(), "13");
    ASSERT_NE(table.find(0), nullptr);
    EXPECT_STREQ(table.find(0)->getText().text(), "x");
    table.remove(1234);
    EXPECT_EQ(table.count(), 3);

    table.fWriteVersion = "13.0";
    {
        AFile out(AFileSpec(GetJQFileManager(), path("written"), 1, nullptr, 0), "w+");
        table.write(out);
    }
    EXPECT_EQ(lines(read("written")),
              (std::vector<std::string>{"3", "POSTIT:13.0:13",
                                        "b\x01"
                                        "c\x02",
                                        "-7", "POSTIT:13.0:13", "x", "0", "POSTIT:13.0:13", "POSTIT", "5"}));

    dir.write("none", joinLines({"0", "POSTIT:13.0:13", "y", "8"}));
    {
        AFile in(AFileSpec(GetJQFileManager(), path("none"), 1, nullptr, 0), "rb");
        table.read(in);
    }
    EXPECT_EQ(table.count(), 0);
}

TEST_F(Notes, AStoreWritesTheCurrentLayoutLineByLine)
{
    const int32_t doc = 7;
    {
        APostitStore* store = open("vqnote.v13");
        const int32_t n = anchor(*store, doc, 120, "ab\r\ncd");
        EXPECT_EQ(n, number(doc, 1));
        store->findNote(45, kPxr); // an empty entry is not written
        delete store;
    }
    const std::string n = std::to_string(number(doc, 1));
    EXPECT_EQ(lines(read("vqnote.v13")), (std::vector<std::string>{"NOTES:13.0:13", "1", "POSTIT:13.0:13",
                                                                   "ab\x02\x01"
                                                                   "cd",
                                                                   n, "1", "2", "7", "120," + n + ",", "0"}));

    // And it reads back whole: the text with its line breaks, the anchor, the versions.
    APostitStore* again = open("vqnote.v13");
    EXPECT_STREQ(again->getReadVersion().text(), "13.0");
    ASSERT_NE(again->getNote(number(doc, 1)), nullptr);
    EXPECT_STREQ(again->getNote(number(doc, 1))->getText().text(), "ab\r\ncd");
    EXPECT_EQ(again->noteIndex(doc, kPxr, number(doc, 1)), 0);
    EXPECT_EQ(again->documentCount(), 1);
    delete again;
}

TEST_F(Notes, AWritableStoreRewritesItsFileWhenDestroyedAndAReadOnlyOneNever)
{
    const std::string crlf = "NOTES:13.0:13\r\n0\r\n0\r\n1\r\n";
    const struct
    {
        int16_t readOnly;
        std::string after;
    } cases[] = {
        {1, crlf},
        {0, "NOTES:13.0:13\n0\n0\n1\n"},
    };
    for (const auto& c : cases) {
        dir.write("crlf", crlf);
        {
            APostitStore store(nullptr, folder(), "crlf", c.readOnly, "", 0);
            EXPECT_EQ(store.fPrevNotesImported, 1);
        }
        EXPECT_EQ(read("crlf"), c.after) << c.readOnly;
    }
    // An empty store: the header, no note, no entry and the import mark.
    dir.write("zero", "NOTES:13.0:13\n0\n0\n0\n");
    delete new APostitStore(nullptr, folder(), "zero", 0, "", 1);
    EXPECT_EQ(read("zero"), "NOTES:13.0:13\n0\n0\n1\n") << "the flag given wins over the file's";
    delete open("new");
    EXPECT_EQ(read("new"), "NOTES:13.0:13\n0\n0\n0\n");
}

// Once the store has saved, its end writes the file again only when the store changed
// since: every change the file holds is still written, and an unchanged store leaves the
// file as the save wrote it (a stranger's bytes put in its place stand for that).
TEST_F(Notes, AfterASaveTheEndWritesOnlyWhatChanged)
{
    const struct
    {
        const char* name;
        std::function<void(APostitStore&, int32_t note)> change; // null: none
        const char* written;                                     // in the file after the end
    } cases[] = {
        {"nothing", nullptr, "stranger"},
        {"a text", [](APostitStore& s, int32_t n) { s.getNote(n)->setText("autre"); }, "autre"},
        {"a note added", [](APostitStore& s, int32_t) { anchor(s, 12, 40, "seconde"); }, "seconde"},
        {"an anchor moved",
         [](APostitStore& s, int32_t n) {
             AAnnotationList* list = s.findNote(9, kPxr);
             list->removeNote(120, n);
             list->addNote(77, n);
         },
         "77,"},
        {"a note deleted", [](APostitStore& s, int32_t n) { s.deleteNote(-1, 9, kPxr, n); },
         "NOTES:13.0:13\n0\n"},
        {"the import mark", [](APostitStore& s, int32_t) { s.fPrevNotesImported = 1; }, ",\n1\n"},
        {"an empty list only", [](APostitStore& s, int32_t) { s.findNote(30, kPxr); }, "stranger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            APostitStore* store = open("saved");
            const int32_t n = anchor(*store, 9, 120, "texte");
            store->save();
            dir.write("saved", "stranger");
            if (c.change)
                c.change(*store, n);
            delete store;
        }
        EXPECT_NE(read("saved").find(c.written), std::string::npos) << read("saved");
        fs::remove(dir.file("saved"));
    }
}

TEST_F(Notes, AStoreGivenAnOldWriteVersionStillWritesTheCurrentLayout)
{
    {
        APostitStore store(nullptr, folder(), "old", 0, "10", 0);
        anchor(store, 3, 5, "x");
    }
    const std::vector<std::string> written = lines(read("old"));
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written[0], "NOTES:13.0:13");
    EXPECT_EQ(written[2], "POSTIT:13.0:13");
    APostitStore again(nullptr, folder(), "old", 1, "", 0);
    EXPECT_EQ(again.hasNote(3, kPxr), 1);
}

TEST_F(Notes, FilesOfEveryVersionRead)
{
    const std::string n = std::to_string(number(9, 1));
    const struct
    {
        const char* name;
        std::vector<std::string> file;
        const char* version;
        int16_t kind; // -1: the first line, read again as the count, names no note
        int16_t imported;
    } cases[] = {
        // The previous layout: no header, no record headers, no kind lines, no trailer.
        {"v10", {"1", "texte", n, "0"}, "10", 0, 0},
        // Version 12: headers and trailer, no kind lines.
        {"v12", {"NOTES:12.0:12", "1", "POSTIT:12.0:12", "texte", n, "0", "1"}, "12.0", 0, 1},
        {"v13",
         {"NOTES:13.0:13", "1", "POSTIT:13.0:13", "texte", n, "1", "2", "9", "4," + n + ",", "1"},
         "13.0",
         2,
         1},
        // Not headers: read again as the count line.
        {"bare", {"NOTES", "1", "texte", n, "0"}, "10", -1, 0},
        {"lower", {"notes:13.0:13", "1", "texte", n, "0"}, "10", -1, 0},
        {"semicolon", {"NOTES;13.0;13", "1", "texte", n, "0"}, "10", -1, 0},
    };
    for (const auto& c : cases) {
        dir.write(c.name, joinLines(c.file));
        APostitStore store(nullptr, folder(), c.name, 1, "", 0);
        EXPECT_STREQ(store.getReadVersion().text(), c.version) << c.name;
        if (c.kind < 0) {
            EXPECT_EQ(store.noteTable().count(), 0) << c.name;
            continue;
        }
        ASSERT_NE(store.getNote(number(9, 1)), nullptr) << c.name;
        EXPECT_STREQ(store.getNote(number(9, 1))->getText().text(), "texte") << c.name;
        EXPECT_EQ(store.fPrevNotesImported, c.imported) << c.name;
        EXPECT_EQ(store.hasNote(9, kPxr), c.kind == kPxr ? 1 : 0) << c.name;
    }
}

// A file of notes, lists and an entry kept as read (an article's label, which no base
// resolves here) is written back byte for byte, by a save and by the end alike.
TEST_F(Notes, AFileOfEveryKindOfEntryIsWrittenBackByteForByte)
{
    const std::string a = std::to_string(number(9, 1)), b = std::to_string(number(9, 2)),
                      c = std::to_string(number(10, 1));
    const auto note = [](const std::string& text, const std::string& n) {
        return joinLines({"POSTIT:13.0:13", text, n});
    };
    // The notes in signed number order, the documents' keys in text order, the kept entry last.
    const std::string file =
        joinLines({"NOTES:13.0:13", "3"}) + note("ligne\x02\x01suite", a) + note("\xe9t\xe9", c) +
        note("seconde", b) + joinLines({"3", "2", "10", "8," + c + ","}) +
        joinLines({"2", "9", "4," + a + ",30," + b + ","}) + joinLines({"0", "ART1", "4,11+12,", "1"});
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "at the end");
        dir.write("every", file);
        {
            APostitStore store(nullptr, folder(), "every", 0, "", 0);
            ASSERT_EQ(store.noteTable().count(), 3);
            ASSERT_EQ(store.fLists.fUnresolved.size(), 1u);
            if (saved) {
                store.save();
                EXPECT_EQ(read("every"), file);
                dir.write("every", "stranger");
            }
        }
        EXPECT_EQ(read("every"), saved ? "stranger" : file);
    }
}

TEST_F(Notes, ALaterEntryOfTheSameDocumentReplacesTheEarlier)
{
    dir.write("twice", joinLines({"NOTES:13.0:13", "0", "2", "2", "9", "4,11,", "2", "9", "8,12+13,", "0"}));
    APostitStore store(nullptr, folder(), "twice", 1, "", 0);
    EXPECT_EQ(store.documentCount(), 1);
    AAnnotationList* list = store.findNote(9, kPxr);
    EXPECT_EQ(list->noteCount(), 2);
    EXPECT_FALSE(list->gotoNote(11));
    ASSERT_TRUE(list->gotoNote(13));
    EXPECT_EQ(list->currentOffset(), 8);
}

// An anchor line of a position and one number gives one anchor; an empty one an empty
// list, which the next save drops.
TEST_F(Notes, AnEmptyAnchorLineGivesAnEmptyListThatTheNextSaveDrops)
{
    dir.write("lines", joinLines({"NOTES:13.0:13", "1", "POSTIT:13.0:13", "texte", "5", "2", "2", "9",
                                  "120,5,", "2", "10", "", "0"}));
    {
        APostitStore store(nullptr, folder(), "lines", 0, "", 0);
        EXPECT_EQ(store.documentCount(), 2);
        AAnnotationList* list = store.findNote(9, kPxr);
        ASSERT_EQ(list->noteCount(), 1);
        ASSERT_TRUE(list->gotoNote(5));
        EXPECT_EQ(list->currentOffset(), 120);
        EXPECT_EQ(store.hasList(10, kPxr), 1);
        EXPECT_EQ(store.findNote(10, kPxr)->isEmpty(), 1);
    }
    EXPECT_EQ(lines(read("lines")), (std::vector<std::string>{"NOTES:13.0:13", "1", "POSTIT:13.0:13", "texte",
                                                              "5", "1", "2", "9", "120,5,", "0"}));
}

TEST_F(Notes, TheNoteCountIsReadWholeAndEndsWithTheFile)
{
    // 65537 notes would be one in 16 bits; a count beyond the lines invents nothing.
    std::string file = "65537\n";
    for (int32_t i = 1; i <= 65537; ++i)
        file += "n\n" + std::to_string(i) + "\n";
    file += "0\n";
    dir.write("many", file);
    dir.write("short", "NOTES:13.0:13\n900\nPOSTIT:13.0:13\nseule\n5\n");
    APostitStore many(nullptr, folder(), "many", 1, "", 0);
    EXPECT_EQ(many.noteTable().count(), 65537);
    APostitStore shortFile(nullptr, folder(), "short", 1, "", 0);
    EXPECT_EQ(shortFile.noteTable().count(), 1);
    ASSERT_NE(shortFile.getNote(5), nullptr);
}

TEST_F(Notes, AFailedWriteRaisesAndLeavesTheOldFileWhole)
{
    dir.write("kept", "NOTES:13.0:13\n0\n0\n0\n");
    APostitStore store(nullptr, folder(), "kept", 0, "", 0);
    anchor(store, 3, 5, "x");
    // A file open for reading takes no line: every writer of the file must see that.
    AFile file(AFileSpec(GetJQFileManager(), path("kept"), 1, nullptr, 0), "rb");
    EXPECT_THROW(store.write(file), AError);
    EXPECT_THROW(store.getNote(number(3, 1))->write(file), AError);
    file.close();
    EXPECT_EQ(read("kept"), "NOTES:13.0:13\n0\n0\n0\n");
    store.fReadOnly = 1;
}

TEST_F(Notes, NewNumbersFollowTheCountElseTakeTheLowestFreeAndEndAtTheHundredTwentySeventh)
{
    APostitStore* store = open("numbers", 1);
    AAnnotationList* list = store->findNote(85, kPxr);
    const int32_t ref0 = (1 << 24) + 85; // document 85 of base 0
    const int32_t ref1 = (2 << 24) + 85; // of base 1
    EXPECT_EQ(store->makeNoteNumber(ref0, 0, 1000, list), number(85, 1));
    EXPECT_EQ(store->makeNoteNumber(ref0, 2, 1000, list), number(85, 1)) << "the kind takes no part";
    EXPECT_EQ(store->makeNoteNumber(ref1, 0, 1000, list), number(85 + 1000, 1));
    // The sequence follows the count of the list's numbers, whatever they are.
    AAnnotationList* counted = store->findNote(86, kPxr);
    counted->addNote(10, 5);
    EXPECT_EQ(store->makeNoteNumber(86, kPxr, 0, counted), number(86, 2));
    counted->addNote(10, number(86, 3));
    EXPECT_EQ(store->makeNoteNumber(86, kPxr, 0, counted), number(86, 1)) << "taken: the lowest free";

    const int32_t first = anchor(*store, 85, 10, "1");
    const int32_t second = anchor(*store, 85, 20, "2");
    EXPECT_EQ(second, number(85, 2));
    // After the first is deleted, the count of the list would name the living second.
    store->deleteNote(-1, 85, kPxr, first);
    EXPECT_EQ(store->getNote(first), nullptr);
    EXPECT_EQ(store->noteIndex(85, kPxr, first), -1);
    EXPECT_EQ(anchor(*store, 85, 30, "3"), number(85, 1));
    // A record without an anchor keeps its number too.
    store->putNote(new APostitNote(number(85, 3), "orphan"), number(85, 3));
    EXPECT_EQ(anchor(*store, 85, 40, "4"), number(85, 4));

    for (int32_t i = 5; i <= 127; ++i)
        EXPECT_GT(anchor(*store, 85, 50 + i, "n"), 0);
    EXPECT_EQ(store->makeNoteNumber(85, kPxr, 0, list), -1) << "the 128th is refused";
    delete store;
}

TEST_F(Notes, DocumentKeysAreOrderedAsTexts)
{
    APostitStore* store = open("keys", 1);
    EXPECT_EQ(store->findNote(-1, 0), nullptr);
    EXPECT_EQ(store->hasNote(9, 0), 0);
    EXPECT_EQ(store->documentCount(), 0) << "asking about a document creates nothing";
    store->findNote(9, 0);
    store->findNote(123, 0);
    store->findNote(7, kPxr);
    EXPECT_STREQ(store->documentKeyAt(0).text(), "0!123");
    EXPECT_STREQ(store->documentKeyAt(1).text(), "0!9");
    EXPECT_STREQ(store->documentKeyAt(2).text(), "2!7");
    EXPECT_STREQ(store->documentKeyAt(3).text(), "-1");
    EXPECT_EQ(store->documentIndex(9, 0), 1);
    EXPECT_EQ(store->documentIndex(10, 0), -1);
    EXPECT_EQ(APostitListMap::keyKind("2!7"), 2);
    EXPECT_EQ(APostitListMap::keyNumber("2!7"), 7);
    EXPECT_EQ(APostitListMap::keyKind("27"), -1);
    EXPECT_EQ(APostitListMap::keyNumber(""), -1);

    // Valid anchors only: a first number of 0 or less is none.
    store->findNote(123, 0)->parse("120,0,");
    EXPECT_EQ(store->hasNote(123, 0), 0);
    store->findNote(123, 0)->parse("120,5,");
    EXPECT_EQ(store->hasNote(123, 0), 1);
    store->removeEmptyLists();
    EXPECT_EQ(store->documentCount(), 1);
    delete store;
}

TEST_F(Notes, CallsAtTheBoundsAnswerNullOrMinusOneAndCreateNoEntry)
{
    APostitStore* store = open("bounds", 1);
    // Asking about nothing, or about a negative document, makes no entry.
    EXPECT_EQ(store->listForKey(nullptr), nullptr);
    EXPECT_EQ(store->listForKey(""), nullptr);
    EXPECT_EQ(store->hasList(-1, 0), 0);
    EXPECT_EQ(store->noteAt(-1, 0, 0), nullptr);
    EXPECT_STREQ(store->notesText(-1, 0).text(), "");
    APostitNoteTable copied;
    EXPECT_EQ(store->copyDocumentNotes(-1, 0, copied), 0);
    EXPECT_EQ(copied.count(), 0);
    EXPECT_EQ(store->noteIndex(85, 0, 1), -1);
    EXPECT_EQ(store->hasList(85, 0), 0);
    EXPECT_EQ(store->documentCount(), 0);

    // An entry asked for by document or by key is the same, empty until anchored.
    AAnnotationList* list = store->findNote(85, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(store->listForKey("0!85"), list);
    EXPECT_EQ(store->hasList(85, 0), 1);
    EXPECT_EQ(store->hasNote(85, 0), 0);
    EXPECT_EQ(store->documentCount(), 1);
    store->removeListIfEmpty(85, 0);
    EXPECT_EQ(store->hasList(85, 0), 0);

    // Two numbers at 30, one at 10: flat indexes count the positions in order.
    list = store->findNote(85, 0);
    list->addNote(30, 21);
    list->addNote(30, 22);
    list->addNote(10, 23);
    store->putNote(new APostitNote(21, "b"), 21);
    store->putNote(new APostitNote(23, "a"), 23);
    struct Case
    {
        int32_t index;
        const char* text; // null: no record
    };
    for (const Case& c :
         {Case{0, "a"}, Case{1, "b"}, Case{2, nullptr}, Case{3, nullptr}, Case{-1, nullptr}}) {
        APostitNote* note = store->noteAt(85, 0, c.index);
        if (c.text) {
            ASSERT_NE(note, nullptr) << c.index;
            EXPECT_STREQ(note->getText().text(), c.text) << c.index;
        } else {
            EXPECT_EQ(note, nullptr) << c.index;
        }
    }
    EXPECT_EQ(store->noteIndex(85, 0, 23), 0);
    EXPECT_EQ(store->noteIndex(85, 0, 22), 2);
    EXPECT_EQ(list->currentNoteId(), 22) << "the cursor is left on the number";
    EXPECT_EQ(store->noteIndex(85, 0, 99), -1);
    store->removeListIfEmpty(85, 0);
    EXPECT_EQ(store->hasList(85, 0), 1) << "a list with anchors stays";

    // The table set is a copy: the caller's table stays its own.
    APostitNoteTable table;
    table.put(new APostitNote(40, "c"), 40);
    store->setNoteTable(table);
    table.remove(40);
    ASSERT_NE(store->getNote(40), nullptr);
    EXPECT_STREQ(store->getNote(40)->getText().text(), "c");
    EXPECT_EQ(store->getNote(21), nullptr) << "the old table went";
    EXPECT_EQ(store->getNote(-1), nullptr);

    APostitStore* other = open("missing", 1);
    EXPECT_EQ(store->sameReadVersion(*other), 1) << "two stores read from no file";
    delete other;
    delete store;
}

TEST_F(Notes, TheStoreHoldsOneReferenceOnEveryListItKeeps)
{
    APostitStore* store = open("refs", 1);
    auto* first = new AAnnotationList("", ",;:/ .-", "+");
    auto* second = new AAnnotationList("", ",;:/ .-", "+");
    ARefCounted::addRef(first);
    ARefCounted::addRef(second);
    store->setList(7, kPxr, first);
    EXPECT_EQ(first->fRefCount, 2);
    store->setList(7, kPxr, second);
    EXPECT_EQ(first->fRefCount, 1) << "the list replaced is released";
    EXPECT_EQ(second->fRefCount, 2);
    EXPECT_EQ(store->findNote(7, kPxr), second);
    store->findNote(8, kPxr);
    store->removeEmptyLists();
    EXPECT_EQ(store->documentCount(), 0);
    EXPECT_EQ(second->fRefCount, 1) << "released once";
    ARefCounted::release(first);
    ARefCounted::release(second);
    delete store;
}

TEST_F(Notes, NotesTextNumbersTheNotesThatHaveARecord)
{
    APostitStore* store = open("text", 1);
    AAnnotationList* list = store->findNote(4, kPxr);
    list->addNote(10, 11);
    list->addNote(10, 12);
    list->addNote(20, 13);
    store->putNote(new APostitNote(11, "a\r\n"), 11);
    store->putNote(new APostitNote(13, "b"), 13);
    EXPECT_STREQ(store->notesText(4, kPxr).text(), "Note 1 : a\nNote 2 : b");
    EXPECT_STREQ(store->notesText(-4, kPxr).text(), "");
    // Notes typed without a closing line break each start a line of their own.
    AAnnotationList* other = store->findNote(5, kPxr);
    other->addNote(10, 14);
    other->addNote(20, 15);
    store->putNote(new APostitNote(14, "x"), 14);
    store->putNote(new APostitNote(15, "y"), 15);
    EXPECT_STREQ(store->notesText(5, kPxr).text(), "Note 1 : x\nNote 2 : y");

    APostitNoteTable table;
    EXPECT_EQ(store->copyDocumentNotes(4, kPxr, table), 0);
    EXPECT_EQ(table.count(), 2);
    ASSERT_NE(table.find(13), nullptr);
    EXPECT_EQ(table.find(13)->fReadVersion.length(), 0u);
    delete store;
}

TEST_F(Notes, MergeAddsEveryNumberToTheListsTheViewsHold)
{
    // The other store: two notes at position 40, one at 90 without its record.
    const std::string a = std::to_string(number(9, 1)), b = std::to_string(number(9, 2));
    dir.write("other.not", joinLines({"NOTES:13.0:13", "2", "POSTIT:13.0:13", "premiere", a, "POSTIT:13.0:13",
                                      "seconde", b, "1", "2", "9", "40," + a + "+" + b + ",90,77,", "0"}));
    dir.write("old.not", joinLines({"NOTES:12.0:12", "0", "0", "0"}));
    dir.write("mine", joinLines({"NOTES:13.0:13", "0", "0", "0"}));

    const struct
    {
        const char* target; // null: a store whose file is missing
        const char* source;
        bool positionsKept;
    } cases[] = {{"mine", "other.not", true}, {nullptr, "other.not", true}};
    for (const auto& c : cases) {
        APostitStore* store = open(c.target ? c.target : "missing", 1);
        const int32_t own = anchor(*store, 9, 5, "mienne");
        AAnnotationList* shown = store->findNote(9, kPxr);
        {
            APostitStore other(nullptr, folder(), c.source, 1, "", 0);
            store->merge(other);
        }
        EXPECT_EQ(store->findNote(9, kPxr), shown) << "the list a view holds is the one that grows";
        EXPECT_EQ(shown->noteCount(), 4);
        EXPECT_NE(store->getNote(own), nullptr);
        const struct
        {
            int32_t number;
            int32_t position;
            const char* text; // null: no record
        } expected[] = {
            {number(9, 2), 40, "premiere"}, {number(9, 3), 40, "seconde"}, {number(9, 4), 90, nullptr}};
        for (const auto& e : expected) {
            ASSERT_TRUE(shown->gotoNote(e.number)) << e.number;
            EXPECT_EQ(shown->currentOffset(), c.positionsKept ? e.position : 0);
            APostitNote* note = store->getNote(e.number);
            if (e.text) {
                ASSERT_NE(note, nullptr);
                EXPECT_STREQ(note->getText().text(), e.text);
            } else {
                EXPECT_EQ(note, nullptr);
            }
        }
        delete store;
    }

    // A file of another version: every post-it goes to the top of its document.
    APostitStore* store = open("mine", 1);
    APostitStore other(nullptr, folder(), "other.not", 1, "", 0);
    other.fReadVersion = "12.0";
    store->merge(other);
    AAnnotationList* list = store->findNote(9, kPxr);
    ASSERT_TRUE(list->gotoNote(number(9, 1)));
    EXPECT_EQ(list->currentOffset(), 0);
    delete store;
}

TEST_F(Notes, DamagedNotesFilesAreRefusedAndMergeNothing)
{
    const std::string n = std::to_string(number(9, 1));
    const struct
    {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"good.not",
         joinLines({"NOTES:13.0:13", "1", "POSTIT:13.0:13", "t", n, "1", "2", "9", "4," + n + ",", "0"}),
         true},
        {"v10.not", joinLines({"1", "t", n, "0"}), true},
        {"crlf.not", "NOTES:13.0:13\r\n0\r\n0\r\n0\r\n", true},
        {"empty.not", "", false},
        {"text.not", "Bonjour,\nceci n'est pas un fichier de notes\n", false},
        {"cut.not", joinLines({"NOTES:13.0:13", "1", "POSTIT:13.0:13", "t"}), false},
        {"number.not", joinLines({"NOTES:13.0:13", "1", "POSTIT:13.0:13", "t", "douze", "0", "0"}), false},
        {"anchors.not", joinLines({"NOTES:13.0:13", "0", "1", "2", "9", "quatre", "0"}), false},
        {"kind.not", joinLines({"NOTES:13.0:13", "0", "1", "x", "9", "4,5,", "0"}), false},
        {"trailer.not", joinLines({"NOTES:13.0:13", "0", "0"}), false},
        {"extra.not", joinLines({"NOTES:13.0:13", "0", "0", "0", "encore"}), false},
        {"binary.not", std::string("\x00\x01\x02\xff", 4), false},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        EXPECT_EQ(APostitStore::isNotesFile(path(c.name)), c.valid ? 1 : 0) << c.name;
        APostitStore* store = open("mine", 1);
        anchor(*store, 9, 5, "mienne");
        AString message;
        const int32_t result = readNotesImport(*store, path(c.name), &message);
        EXPECT_EQ(result == 0, c.valid) << c.name;
        if (!c.valid) {
            EXPECT_EQ(std::string(message.text()), "Impossible d'importer les notes " + dir.file(c.name));
            EXPECT_EQ(store->noteTable().count(), 1) << c.name;
            EXPECT_EQ(store->findNote(9, kPxr)->noteCount(), 1) << c.name;
        }
        EXPECT_EQ(read(c.name), c.bytes) << "an import changes nothing of its file";
        delete store;
    }
    EXPECT_EQ(readNotesImport(*std::unique_ptr<APostitStore>(open("mine", 1)), path("absent.not"), nullptr),
              1);
}

TEST_F(Notes, ADamagedNotesFileOfTheReaderIsKeptAsideBeforeASave)
{
    const std::string damaged = "NOTES:13.0:13\n2\nPOSTIT:13.0:13\nsauvee\n5\n";
    dir.write("vqnote.v13", damaged);
    delete open("vqnote.v13");
    EXPECT_EQ(read("vqnote.v13.bad"), damaged);
    EXPECT_TRUE(APostitStore::isNotesFile(path("vqnote.v13")));
    // A sound file, or an empty one, is not copied.
    fs::remove(dir.file("vqnote.v13.bad"));
    delete open("vqnote.v13");
    dir.write("vide", "");
    delete open("vide");
    EXPECT_FALSE(fs::exists(dir.file("vqnote.v13.bad")));
    EXPECT_FALSE(fs::exists(dir.file("vide.bad")));
}

// A child saves the notes over and over, one more post-it each time, and is killed at a
// moment chosen at random: the file is always a whole notes file of the saves made.
TEST_F(Notes, AKilledSaveLeavesAWholeOldOrNewFile)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        fs::remove(dir.file("vqnote.v13"));
        const int saves = vqtest::killDuringSaves(random, 30, [&](const std::function<void()>& saved) {
            APostitStore store(nullptr, folder(), "vqnote.v13", 0, "", 0);
            for (int32_t doc = 1;; ++doc) {
                anchor(store, doc, doc * 3, ("note " + std::to_string(doc) + "\r\nsuite").c_str());
                store.save();
                saved();
            }
        });
        ASSERT_GT(saves, 0);

        EXPECT_EQ(APostitStore::isNotesFile(path("vqnote.v13")), 1);
        APostitStore* store = open("vqnote.v13", 1);
        const int32_t count = store->documentCount();
        EXPECT_GE(count, saves);
        EXPECT_EQ(store->noteTable().count(), count);
        for (int32_t doc = 1; doc <= count; ++doc) {
            SCOPED_TRACE(doc);
            ASSERT_EQ(store->hasNote(doc, kPxr), 1);
            const APostitNote* note = store->noteAt(doc, kPxr, 0);
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(std::string(note->getText().text()), "note " + std::to_string(doc) + "\r\nsuite");
        }
        delete store;
    }
}

TEST_F(Notes, ExportsReplaceTheChosenFileAndImportAddsAtTheSamePlaces)
{
    APostitStore* store = open("vqnote.v13");
    const int32_t first = anchor(*store, 9, 40, "neuf\r\n");
    anchor(*store, 12, 7, "douze");
    store->save();
    const std::string own = read("vqnote.v13");

    // An old file of the chosen name is replaced, not merged.
    dir.write("doc.not", joinLines({"NOTES:13.0:13", "1", "POSTIT:13.0:13", "ancienne", "99", "1", "2", "99",
                                    "3,99,", "0"}));
    EXPECT_EQ(writeNotesExport(*store, 1, 9, kPxr, path("doc.not")), 0);
    const std::string n = std::to_string(first);
    EXPECT_EQ(lines(read("doc.not")),
              (std::vector<std::string>{"NOTES:13.0:13", "1", "POSTIT:13.0:13", "neuf\x02\x01", n, "1", "2",
                                        "9", "40," + n + ",", "0"}));
    EXPECT_EQ(writeNotesExport(*store, 2, -1, 0, path("all.not")), 0);
    EXPECT_EQ(read("all.not"), own);
    EXPECT_NE(writeNotesExport(*store, 1, 33, kPxr, path("none.not")), 0) << "a document without post-its";
    EXPECT_FALSE(fs::exists(dir.file("none.not")));
    EXPECT_EQ(read("vqnote.v13"), own) << "the reader's own file is not touched";

    // Imported into the store they came from: new post-its at the same places.
    const std::string exported = read("all.not");
    EXPECT_EQ(readNotesImport(*store, path("all.not"), nullptr), 0);
    EXPECT_EQ(read("all.not"), exported);
    for (int32_t doc : {9, 12}) {
        AAnnotationList* list = store->findNote(doc, kPxr);
        ASSERT_EQ(list->noteCount(), 2);
        list->gotoOrdinal(0);
        const int32_t position = list->currentOffset();
        const AString text = store->getNote(list->currentNoteId())->getText();
        list->gotoOrdinal(1);
        EXPECT_EQ(list->currentOffset(), position);
        EXPECT_EQ(list->currentNoteId(), number(doc, 2));
        EXPECT_STREQ(store->getNote(list->currentNoteId())->getText().text(), text.text());
    }
    store->fReadOnly = 1;
    delete store;
}

TEST_F(Notes, NoteRowsShowTitlesEscapedWithTheirFlatIndex)
{
    APostitStore* store = open("rows", 1);
    anchor(*store, 9, 40, "Nouvelle note\r\n");
    anchor(*store, 9, 40, "Note #2 [a]\nsuite");
    store->findNote(9, kPxr)->addNote(50, 4444); // a number without a record
    // The row's code switch, its escape and a link's brace stay text, as in a folder's name.
    anchor(*store, 9, 60, "page 1/2 {x} a\\b\\");
    APostitNoteFeeder feeder(store, 9, kPxr);
    EXPECT_EQ(feeder.count(), 4);
    const struct
    {
        int32_t row;
        int16_t selected;
        const char* markup;
    } cases[] = {
        {0, 0, "/ENouvelle note#0"},
        {0, 1, "/E/9Nouvelle note#0"},
        {1, 0, "/ENote \\#2 \\[a\\]#1"},
        {2, 0, ""},
        {3, 0, "/Epage 1\\/2 \\{x\\} a\\\\b\\\\#3"},
    };
    for (const auto& c : cases) {
        AString out;
        feeder.getLineText(out, c.row, c.selected);
        EXPECT_STREQ(out.text(), c.markup) << c.row;
    }
    // A document without post-its lists none, and is now an (empty) entry.
    APostitNoteFeeder none(store, 10, kPxr);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(store->hasList(10, kPxr), 1);
    delete store;
}

} // namespace
