// The keyed text table and its line form, records and data items.
#include "app/frame/appdata.h"
#include "app/state_text_support.h"
#include "base/errors/berror.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using apptest::StateText;
using Lines = std::vector<std::string>;

// The "w+" mode drops what the file held, so one StateText can take several tables in turn. The
// stream is closed before the lines are checked or read back.
void writeTable(AAppData& table, const StateText& file)
{
    auto out = file.open("w+");
    table.write(*out);
    out->close();
}

void readTable(AAppData& table, const StateText& file)
{
    auto in = file.open("rb");
    table.read(*in);
    in->close();
}

// Walks the table by position until next leaves p at zero, and fetches each text through get by
// its key, so a wrong lookup shows as well as a wrong order.
std::vector<std::pair<int32_t, std::string>> entries(const AAppData& table)
{
    std::vector<std::pair<int32_t, std::string>> out;
    for (Pix p = table.fTexts.first(); p; table.fTexts.next(p))
        out.emplace_back(table.fTexts.key(p), table.get(table.fTexts.key(p)).text());
    return out;
}

TEST(AppData, WritesEntriesInKeyOrderAndReadsThemBackOverWhatIsHeld)
{
    StateText file;
    {
        AAppData table(0, 0);
        ASSERT_EQ(table.add("a", 5), 5);
        ASSERT_EQ(table.add("b", 2), 2);
        writeTable(table, file);
    }
    // The first line is the count, then come a key line and a text line for each entry. Key 5 was
    // added first, yet key 2 is written first.
    EXPECT_EQ(file.lines(), (Lines{"2", "2", "b", "5", "a"}));

    AAppData fresh(0, 0);
    readTable(fresh, file);
    EXPECT_EQ(entries(fresh), (std::vector<std::pair<int32_t, std::string>>{{2, "b"}, {5, "a"}}));

    // Reading merges into the table: key 2 is in the file, so "x" gives way to "b"; key 5 is
    // added; key 9 is not in the file and keeps "y".
    AAppData holding(0, 0);
    holding.add("x", 2);
    holding.add("y", 9);
    readTable(holding, file);
    EXPECT_EQ(entries(holding), (std::vector<std::pair<int32_t, std::string>>{{2, "b"}, {5, "a"}, {9, "y"}}));

    AAppData empty(0, 0);
    writeTable(empty, file);
    EXPECT_EQ(file.lines(), (Lines{"0"}));
    // A count of 0 reads no entry and clears nothing, so the three entries held before stay.
    readTable(holding, file);
    EXPECT_EQ(holding.count(), 3);
}

TEST(AppData, ChoosesTheSmallestFreeKeyAndRefusesAHeldOne)
{
    AAppData table(0, 0);
    EXPECT_EQ(table.nextFreeKey(), 0);
    // A key of -1 asks add to choose the key, and the result is the key used.
    EXPECT_EQ(table.add("one", -1), 0);
    EXPECT_EQ(table.add("two", -1), 1);
    EXPECT_EQ(table.add("three", -1), 2);
    EXPECT_EQ(table.nextFreeKey(), 3);

    // Here the result -1 means refused: key 1 is held and keeps "two". Asking get for the missing
    // key 42 gives an empty text and adds no entry, so the count stays 3.
    EXPECT_EQ(table.add("again", 1), -1);
    EXPECT_STREQ(table.get(1).text(), "two");
    EXPECT_STREQ(table.get(42).text(), "");
    EXPECT_EQ(table.count(), 3);

    // Keys read from a file leave a gap that the next automatic key fills.
    StateText file;
    file.setLines({"2", "0", "zero", "2", "two"});
    AAppData read(0, 0);
    readTable(read, file);
    // Keys 0 and 2 came from the file, so 1 is the first gap; with 0, 1 and 2 held, the next key
    // is 3.
    EXPECT_EQ(read.add("gap", -1), 1);
    EXPECT_EQ(read.add("after", -1), 3);

    read.clear();
    EXPECT_EQ(read.count(), 0);
    EXPECT_EQ(read.nextFreeKey(), 0);

    // The first gap from 0, whatever follows it.
    const struct
    {
        std::vector<int32_t> keys;
        int32_t next;
    } gaps[] = {{{}, 0}, {{0, 1, 3}, 2}, {{0, 1, 2}, 3}, {{5}, 0}, {{1, 2}, 0}, {{0, 4, 5}, 1}};
    for (const auto& g : gaps) {
        AAppData held(0, 0);
        for (int32_t key : g.keys)
            ASSERT_EQ(held.add("t", key), key);
        EXPECT_EQ(held.nextFreeKey(), g.next) << g.keys.size();
        // Asking for the next free key does not reserve it: add then takes the same one. With keys
        // 0, 4 and 5 both answer 1.
        EXPECT_EQ(held.add("auto", -1), g.next);
    }
}

TEST(AppData, DamagedCountsReadWhatIsThere)
{
    struct Case
    {
        const char* name;
        Lines lines;
        std::vector<std::pair<int32_t, std::string>> expected;
    };
    // A negative or unreadable count gives no entries even though a whole entry follows. A count
    // of 5 over three lines stops at the end of the file: key 6 has no text line and is kept with
    // an empty text.
    const Case cases[] = {
        {"negative count", {"-1", "4", "four"}, {}},
        {"count without a number", {"many", "4", "four"}, {}},
        {"count beyond the lines", {"5", "4", "four", "6"}, {{4, "four"}, {6, ""}}},
        {"empty file", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateText file;
        file.setLines(c.lines);
        AAppData table(0, 0);
        readTable(table, file);
        EXPECT_EQ(entries(table), c.expected);
    }
}

TEST(AppDataRecord, EmptyAndLineFormsCopyAllFourFields)
{
    const AAppDataRecord empty;
    const AAppDataRecord copy(empty);
    for (const AAppDataRecord* r : {&empty, &copy}) {
        EXPECT_EQ(r->fLine, -1);
        EXPECT_EQ(r->fDataSet, -1);
        EXPECT_EQ(r->fStatus, -1);
        EXPECT_EQ(r->fNumber, -1);
    }
    AAppDataRecord line(77, 13, 1);
    // The number is set apart from the constructor's three values, and differs from the -1 of an
    // empty record, so a copy that skipped it would fail below.
    line.fNumber = 5;
    const AAppDataRecord lineCopy(line);
    EXPECT_EQ(lineCopy.fLine, 77);
    EXPECT_EQ(lineCopy.fDataSet, 13);
    EXPECT_EQ(lineCopy.fStatus, 1);
    EXPECT_EQ(lineCopy.fNumber, 5);
}

TEST(AppDataItem, StartsEmptyAndOwnsTheTextsOfItsTables)
{
    AAppDataItem item(20, 3, 12, 2);
    EXPECT_EQ(item.fDataSet, 20);
    EXPECT_EQ(item.fColumn, 3);
    EXPECT_EQ(item.fEntry, 12);
    EXPECT_EQ(item.fItem, 2);
    EXPECT_EQ(item.fItemPart0, -1);
    EXPECT_EQ(item.fItemPart1, -1);
    EXPECT_EQ(item.fItemPart2, -1);
    EXPECT_EQ(item.fItemPart3, -1);
    EXPECT_EQ(item.fCount, 0);

    // The tables take over these texts, so the test must not delete them. The three texts under
    // key 0 differ, which shows which table each getter reads.
    item.fTexts[0] = new AString("1:5:5");
    item.fTexts2[0] = new AString("other");
    item.fSingleDocLists[0] = new AString("1:3456:3456");
    EXPECT_STREQ(item.getText(0).text(), "1:5:5");
    EXPECT_STREQ(item.getSingleDocText(0).text(), "1:3456:3456");
    EXPECT_STREQ(item.getText(1).text(), "");
    EXPECT_STREQ(item.getSingleDocText(1).text(), "");
    // Asking for the missing key 1 above added no entry.
    EXPECT_EQ(item.fTexts.count(), 1);
    item.clear();
    EXPECT_EQ(item.fTexts.count() + item.fTexts2.count() + item.fSingleDocLists.count(), 0);
    // The sanitizer's leak check sees the texts of a filled item go with it.
    item.fTexts[4] = new AString("kept until the end");
}

TEST(AppDataItem, FirstListDocumentReadsTheStoredListText)
{
    basetest::TestHooks hooks(true);
    AAppDataItem item(10, 0, 0, 0);
    // The result is the first number after the second colon, or -1 when the list is empty. 65537
    // does not fit in 16 bits, so a result cut to that width would come out as 1.
    const struct
    {
        const char* text;
        int32_t first;
    } cases[] = {{"3:900:12,40,899", 12}, {"1:70000:65537", 65537}, {"0:1:", -1}};
    for (int32_t key = 0; key < 3; ++key)
        item.fTexts[key] = new AString(cases[key].text);
    for (int32_t key = 0; key < 3; ++key)
        EXPECT_EQ(item.firstListDocument(key), cases[key].first) << cases[key].text;
    // Not a list text: the lists' own check fails.
    item.fTexts[9] = new AString("pas une liste");
    EXPECT_THROW(item.firstListDocument(9), AAssertError);
    // Key 8 has no text at all. That fails too, unlike the well-formed empty list "0:1:", which
    // answers -1.
    EXPECT_THROW(item.firstListDocument(8), AAssertError);
}

} // namespace
