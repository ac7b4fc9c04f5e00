/*
 * Checks a list that maps text offsets to groups of note ids, and the handler that picks new ids
 * and answers for the note menu. Lists are built from text by parse, load or the constructor, then
 * compared as flat strings through entries(), and written out again with serialize or save.
 * ListRef keeps a list alive for the length of a test, and Watcher records which calls announce a
 * change. A list also carries a cursor that lookups, walks, save and extract move, so the order of
 * calls within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "document/model/gnotes.h"
#include "framework/application/fappli.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace {

// "offset:ids offset:ids " of a list.
std::string entries(const AAnnotationList& list)
{
    // A space follows each entry, the last one too, so expected strings end in a space and an
    // empty list gives "".
    std::string out;
    for (const auto& [offset, ids] : list.fEntries)
        out += std::to_string(offset) + ":" + ids.text() + " ";
    return out;
}

// Counts the change codes of a notifier.
struct Watcher : AListener
{
    void update(ANotifier*, int32_t code, intptr_t) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

// A list shared as the system shares it: one reference for the test.
struct ListRef
{
    // The reference taken here is dropped in the destructor. Copying is disabled because a second
    // ListRef on the same list would release a reference it never took.
    explicit ListRef(AAnnotationList* l = new AAnnotationList) : list(l) { ARefCounted::addRef(list); }
    ~ListRef() { ARefCounted::release(list); }
    ListRef(const ListRef&) = delete;
    ListRef& operator=(const ListRef&) = delete;
    AAnnotationList* operator->() const { return list; }
    AAnnotationList* list;
};

// The list {120: 7, 4031: 9+12}.
void fillExample(AAnnotationList* list)
{
    list->parse("120,7,4031,9+12,");
}

TEST(AnnotationList, AnnotationTextsReadPairByPair)
{
    struct Case
    {
        // Fields are taken in pairs of offset and ids. A later pair replaces an earlier one at the
        // same offset, so "10,5,10,7" leaves 10:7. An empty ids field drops its offset and reading
        // goes on with the next pair. A last offset without ids, such as 56 in "12 34;56", is
        // dropped.
        const char* text;
        const char* want;
    } cases[] = {
        {"", ""},
        {nullptr, ""},
        {"10,5,10,7", "10:7 "},
        {"10,,20,3", "20:3 "},
        {"5,1+2,8", "5:1+2 "},
        {"12 34;56", "12:34 "},
        {"120,7,4031,9+12,", "120:7 4031:9+12 "},
        {"1:2/3.4-5", "1:2 3:4 "},
        // An offset no 32-bit text position can be is no place for a note.
        {"99999999999,3,8,4", "8:4 "},
        {"+5,12++40", "5:12++40 "},
    };
    for (const Case& c : cases) {
        ListRef list;
        Watcher watcher;
        // This entry must be gone after the parse, which shows that parsing replaces the contents
        // even for empty or null text.
        list->addNote(1, 1);
        list->addListener(&watcher);
        list->parse(c.text);
        EXPECT_EQ(entries(*list.list), c.want) << (c.text ? c.text : "(null)");
        EXPECT_EQ(watcher.codes, std::vector<int32_t>{201}) << "every parse is announced";
        // Declared after the list, the watcher is destroyed first, so it is detached while both
        // still exist.
        list->removeListener(&watcher);
    }
}

TEST(AnnotationList, MoreThanThirtyTwoThousandFieldsAllRead)
{
    // 20000 pairs: 40000 fields, past what a 16-bit count holds.
    std::string text;
    // Offsets rise in steps of 3, so no pair replaces another and the text is already in offset
    // order. The last pair is 59997,20000.
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i * 3) + "," + std::to_string(i + 1) + ",";
    ListRef list(new AAnnotationList(text.c_str(), ",;:/ .-", "+"));
    EXPECT_EQ(list->fEntries.size(), 20000u);
    EXPECT_EQ(list->noteCount(), 20000);
    EXPECT_EQ(list->noteAt(59997, 0), 20000);
    // serialize puts separators between fields only, while the built text ends in a comma, so one
    // is added before comparing.
    EXPECT_EQ(std::string(list->serialize(0, ',', '+').text()) + ",", text);
}

TEST(AnnotationList, SerializedAndSavedTextsReadBackToTheSameEntries)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    ListRef list;
    fillExample(list.list);
    EXPECT_STREQ(list->serialize(0, ',', '+').text(), "120,7,4031,9+12");
    EXPECT_STREQ(list->serialize(0, ';', '|').text(), "120;7;4031;9|12");
    ListRef copy(new AAnnotationList(list->serialize(0, ',', '+').text(), ",;:/ .-", "+"));
    EXPECT_EQ(entries(*copy.list), entries(*list.list));
    // Only entries whose first id is a positive number are valid.
    list->addNote(0, 0);
    // Entry 0 now holds 0+5. Its first id is 0, so serialize(1) leaves out the whole entry, the 5
    // included, while serialize(0) writes it.
    list->addNote(0, 5);
    EXPECT_STREQ(list->serialize(1, ',', '+').text(), "120,7,4031,9+12");
    EXPECT_STREQ(list->serialize(0, ',', '+').text(), "0,0+5,120,7,4031,9+12");
    list->removeNote(0, 0);
    list->removeNote(0, 5);

    // Saved as one line of the notes file, with an empty list's line after it.
    const std::string path = dir.file("notes.txt");
    const APath file(vqtest::windowsPath(path).c_str());
    {
        AFile out(AFileSpec(file, 1, nullptr, 0), "wt");
        list->save(out);
        ListRef empty;
        empty->save(out);
        out.close();
    }
    // Unlike serialize, save ends the last pair with a comma. An empty list still takes a line,
    // which keeps the lines of successive lists in step.
    EXPECT_EQ(vqtest::TempDir::read(path), "120,7,4031,9+12,\r\n\r\n");
    EXPECT_EQ(list->currentOffset(), 4031) << "saving leaves the cursor on the last entry";
    EXPECT_EQ(list->currentNoteId(), 9);
    AFile in(AFileSpec(file, 1, nullptr, 0), "rb");
    ListRef first;
    first->load(in);
    EXPECT_EQ(entries(*first.list), "120:7 4031:9+12 ");
    ListRef second;
    // Both loads read from the same open file, one line each. The second list is filled beforehand
    // so that the empty line has something to clear.
    fillExample(second.list);
    second->load(in);
    EXPECT_TRUE(second->isEmpty());
}

TEST(AnnotationList, AFailedWriteIsReportedNotIgnored)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    const std::string path = dir.write("notes.txt", "old\r\n");
    ListRef list;
    fillExample(list.list);
    // The file is opened for reading, so the write in save has to fail. The thrown type is the
    // base AError; the concrete error is found through gCurrentError.
    AFile readOnly(AFileSpec(APath(vqtest::windowsPath(path).c_str()), 1, nullptr, 0), "rb");
    EXPECT_THROW(list->save(readOnly), AError);
    ASSERT_NE(gCurrentError, nullptr);
    EXPECT_STREQ(gCurrentError->className(), "AFileError");
    readOnly.close();
    EXPECT_EQ(vqtest::TempDir::read(path), "old\r\n");
}

TEST(AnnotationList, NotesAreAddedAndRemovedIdByIdWithoutNotice)
{
    ListRef list;
    Watcher watcher;
    list->addListener(&watcher);
    list->addNote(8, 3);
    list->addNote(8, 3);
    EXPECT_EQ(entries(*list.list), "8:3+3 ");
    list->addNote(8, 4);
    list->removeNote(8, 9);
    EXPECT_EQ(entries(*list.list), "8:3+3+4 ");
    // Adding keeps duplicates, but one removal takes out both 3s. Removing the last id of an
    // offset removes its entry as well, and an unknown id or offset is ignored.
    list->removeNote(8, 3);
    EXPECT_EQ(entries(*list.list), "8:4 ");
    list->removeNote(8, 4);
    list->removeNote(50, 4);
    EXPECT_EQ(entries(*list.list), "");
    EXPECT_TRUE(watcher.codes.empty());
    list->removeListener(&watcher);
}

TEST(AnnotationList, TheCursorWalksIdsAndEntriesInOrder)
{
    ListRef empty;
    EXPECT_EQ(empty->nextNote(-1), -1);
    EXPECT_EQ(empty->ordinal(), -1);
    EXPECT_TRUE(empty->isEmpty());

    ListRef list;
    fillExample(list.list);
    EXPECT_EQ(list->noteCount(), 3);
    EXPECT_EQ(list->lastEntryIndex(), 1);
    std::vector<int32_t> ids;
    // Passing -1 restarts the walk, and the call without an argument continues it across entries.
    // The end is reported as -1, which also clears the cursor.
    for (int32_t id = list->nextNote(-1); id != -1; id = list->nextNote())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 9, 12}));
    EXPECT_EQ(list->currentEntryIndex(), -1);
    EXPECT_EQ(list->nextNote(), 7) << "a cleared cursor starts again";

    std::vector<int32_t> offsets;
    for (int32_t at = list->nextEntry(-1); at != -1; at = list->nextEntry())
        offsets.push_back(at);
    EXPECT_EQ(offsets, (std::vector<int32_t>{120, 4031}));

    list->fEntryIndex = 0;
    list->fItemIndex = 0;
    // Entry 1 exists but has no item 5, so the call succeeds with note id 0. Offset and id are
    // kept apart from the two index fields, which stay at 0.
    EXPECT_EQ(list->gotoItem(1, 5), 1);
    EXPECT_EQ(list->currentOffset(), 4031);
    EXPECT_EQ(list->currentNoteId(), 0);
    EXPECT_EQ(list->currentEntryIndex(), 0) << "the indexes are the caller's";
    EXPECT_EQ(list->itemCount(), 2);
    EXPECT_STREQ(list->currentIdText().text(), "9+12");

    EXPECT_EQ(list->gotoNote(12), 1);
    // Ordinals count ids across entries from 0: 7 is 0, 9 is 1 and 12 is 2. Ordinal 3 is therefore
    // past the end, and that miss clears the current offset.
    EXPECT_EQ(list->ordinal(), 2);
    EXPECT_EQ(list->noteAt(4031, 1), 12);
    EXPECT_EQ(list->noteAt(4031, 2), -1);
    EXPECT_EQ(list->noteAt(5, 0), -1);
    EXPECT_EQ(list->gotoOrdinal(1), 1);
    EXPECT_EQ(list->currentNoteId(), 9);
    EXPECT_EQ(list->gotoOrdinal(3), 0);
    EXPECT_EQ(list->currentOffset(), -1);
    EXPECT_EQ(list->gotoNote(99), 0);

    EXPECT_EQ(list->gotoFirstInRange(ARange{200, 5000}), 1);
    EXPECT_EQ(list->currentOffset(), 4031);
    EXPECT_EQ(list->currentEntryIndex(), 1);
    // The end of a range is exclusive, so the entry at 4031 is not found here.
    EXPECT_EQ(list->gotoFirstInRange(ARange{121, 4031}), 0);
}

TEST(AnnotationList, ExtractTakesTheEntriesOfARangeRelativeToItsStart)
{
    ListRef list;
    fillExample(list.list);
    AAnnotationList* part = list->extract(ARange{4000, 5000});
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(entries(*part), "31:9+12 ");
    // The extracted list arrives with one reference that belongs to the caller, hence the release.
    // Its offset is 4031 - 4000 = 31.
    EXPECT_EQ(part->fRefCount, 1);
    ARefCounted::release(part);
    EXPECT_EQ(list->nextNote(), -1) << "the walk of extract ends the cursor";
    EXPECT_EQ(list->extract(ARange{200, 300}), nullptr);
}

TEST(NoteHandler, DefaultsAnswerAndShowTheCallbacks)
{
    ANoteHandler handler;
    ListRef list;
    EXPECT_EQ(handler.newNoteId(list.list, 0), 0);
    fillExample(list.list);
    EXPECT_EQ(handler.newNoteId(list.list, 0), 2);
    EXPECT_STREQ(handler.noteMenuLabel(1).text(), "Ajouter une note");
    EXPECT_STREQ(handler.noteMenuLabel(2).text(), "Supprimer la note");
    EXPECT_STREQ(handler.noteMenuLabel(3).text(), "Modifier ou lire la note");
    for (int16_t kind : {0, 4, 5})
        EXPECT_STREQ(handler.noteMenuLabel(kind).text(), "");
    EXPECT_EQ(handler.isNoteMenuItemEnabled(7), 1);
    EXPECT_STREQ(handler.noteTooltip(3).text(), "Coucou c'est moi");

    // Boxes are counted from here because the record may already hold some from earlier tests.
    const size_t before = vqtest::shownMessageBoxes().size();
    handler.editNote(7);
    handler.deleteNote(123);
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), before + 2);
    // The id is padded to at least two digits: 7 gives 07, and 123 stays as it is.
    EXPECT_EQ(boxes[before].text, "Edition du postit :07");
    EXPECT_EQ(boxes[before].caption, "Application callback");
    EXPECT_EQ(boxes[before + 1].text, "Suppression du postit :123");
}

TEST(NoteHandler, ANewIdIsNeverOneInUse)
{
    ANoteHandler handler;
    struct Case
    {
        // The expected ids fit a search that starts at the number of entries and steps up past ids
        // in use. For "5,1+2,9,3" it starts at 2, finds 2 and 3 taken and ends at 4.
        const char* text;
        int32_t want;
    } cases[] = {
        {"", 0},
        {"5,1", 2},       // one entry: 1 is taken
        {"5,1+2,9,3", 4}, // two entries: 2 and 3 are taken
        {"5,0+2,9,4+5", 3},
        {"120,7,4031,9+12", 2},
    };
    for (const Case& c : cases) {
        ListRef list(new AAnnotationList(c.text, ",;:/ .-", "+"));
        // The last case alone has a note 9, which puts the cursor on entry 1. In the others 9 is
        // an offset or absent, so the state after a failed search must survive.
        list->gotoNote(9);
        const int32_t entry = list->currentEntryIndex();
        EXPECT_EQ(handler.newNoteId(list.list, 0), c.want) << c.text;
        EXPECT_EQ(list->currentEntryIndex(), entry) << "the cursor is left alone";
    }
}

} // namespace
