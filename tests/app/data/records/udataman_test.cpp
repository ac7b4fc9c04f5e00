// The fields and discs of the data-set table, the search-form texts with line breaks kept
// through their written form, the index views stepped with and without wrapping, the URL
// escaping of the text tools, and the recent search requests and the day-event field lists
// of the product data.
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/records/appdataVQ_fields.h"
#include "app/data/records/texttools.h"
#include "app/data/records/udataman.h"
#include "app/data/records/udataman_table.h"
#include "app/state_text_support.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using apptest::StateText;

// Field k of a data set is the k-th pair of its entry's list; each entry's disc is its own,
// whatever its name says.
TEST(DataSetTable, FieldsAndDiscsOfTheEntries)
{
    for (const ADataSetEntry* table : {kStandardDataSetTable, kCDDataSetTable}) {
        EXPECT_STREQ(ASplitString(table[4].fFields, ',').item(0), "LINKS:HDG");
        EXPECT_STREQ(ASplitString(table[1].fFields, ',').item(7), "GLB:THMEXT");
    }
    ASSERT_EQ(dataSetCount(kStandardDataSetTable), 21);
    ASSERT_EQ(dataSetCount(kCDDataSetTable), 27);
    for (int16_t n = 0; n < 21; ++n)
        EXPECT_EQ(kStandardDataSetTable[n].fDisc, n == 19 ? -1 : 0) << n;
    const int32_t cdDiscs[27] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                 -1, -1, -1, -1, 0,  -1, 0,  3,  3,  4,  4,  5,  6};
    for (int16_t n = 0; n < 27; ++n)
        EXPECT_EQ(kCDDataSetTable[n].fDisc, cdDiscs[n]) << n;
    EXPECT_STREQ(kCDDataSetTable[24].fName, "VIDEOS4");
    EXPECT_STREQ(kCDDataSetTable[26].fName, "VIDEOS3");
}

TEST(LongStringTable, EveryTextReadsBackAsWrittenLineBreaksIncluded)
{
    const std::vector<std::string> texts = {"simple",          "",         "deux\nlignes",   "fin\r\n",
                                            "\\n pas un saut", "barre \\", "\x01\x02 codes", "\xE9t\xE9"};
    ALongStringTable* table = new ALongStringTable;
    ARefCounted::addRef(table);
    for (size_t i = 0; i < texts.size(); ++i)
        table->set(int16_t(i + 3), texts[i].c_str());
    table->fCarried = 7;
    StateText file;
    {
        auto out = file.open("w+");
        table->writeTo(*out);
        out->close();
    }
    // The count, a key and a text line each, the carried number: one line per text.
    const std::vector<std::string> lines = file.lines();
    ASSERT_EQ(lines.size(), 2 + 2 * texts.size());
    EXPECT_EQ(lines[0], std::to_string(texts.size()));
    EXPECT_EQ(lines[1], "196608");
    EXPECT_EQ(lines[2], "simple");
    EXPECT_EQ(lines.back(), "7");

    ALongStringTable* back = new ALongStringTable;
    ARefCounted::addRef(back);
    auto in = file.open("rb");
    back->readFrom(*in);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(back->get(int16_t(i + 3)).text(), texts[i]) << i;
    EXPECT_EQ(back->fCarried, 7);
    ARefCounted::release(back);
    ARefCounted::release(table);
}

// Two fields: the count, a key and a text line for each in key order, the carried number.
TEST(LongStringTable, TwoFieldsWriteSixLines)
{
    ALongStringTable* table = new ALongStringTable;
    ARefCounted::addRef(table);
    table->set(7, "sept");
    table->set(3, "trois");
    StateText file;
    {
        auto out = file.open("w+");
        table->writeTo(*out);
        out->close();
    }
    EXPECT_EQ(file.lines(), (std::vector<std::string>{"2", "196608", "trois", "458752", "sept", "0"}));
    ARefCounted::release(table);
}

TEST(LongStringTable, ANullTextReadsAsEmpty)
{
    ALongStringTable table;
    table.set(4, nullptr);
    EXPECT_STREQ(table.get(4).text(), "");
    EXPECT_STREQ(table.get(9).text(), "");
    EXPECT_EQ(table.fEntries.count(), 1);
}

TEST(DataViews, StepForwardAndBackWithAndWithoutWrapping)
{
    basetest::TestHooks hooks(true);
    AListDataView one("42");
    EXPECT_EQ(one.count(), 1);
    EXPECT_EQ(one.next(0), -1);
    EXPECT_EQ(one.next(1), 42);
    EXPECT_EQ(one.getCurrent(), 0);
    EXPECT_EQ(one.hasNext(1), 0);

    AListDataView three("3:5,7");
    EXPECT_EQ(three.count(), 3);
    EXPECT_EQ(three.valueAt(2), 7);
    EXPECT_EQ(three.hasPrevious(0), 0);
    EXPECT_EQ(three.hasPrevious(1), 1);
    EXPECT_EQ(three.previous(1), 7);
    EXPECT_EQ(three.getCurrent(), 2);
    EXPECT_EQ(three.next(0), -1);
    EXPECT_EQ(three.getCurrent(), 2);
    EXPECT_EQ(three.next(1), 3);
    EXPECT_EQ(three.next(1), 5);
    EXPECT_EQ(three.currentValue(), 5);
    EXPECT_THROW(three.setCurrent(3), AAssertError);
    EXPECT_THROW(three.valueAt(3), AAssertError);
    ALongMap copy;
    three.copyValues(copy);
    EXPECT_EQ(copy.count(), 3);

    struct Case
    {
        const char* text;
        std::vector<int32_t> values;
    };
    for (const Case& c : {Case{"", {0}}, Case{"1,", {1, 0}}, Case{"-2:x", {-2, 0}}, Case{" 9", {9}}}) {
        AListDataView view(c.text);
        ASSERT_EQ(view.count(), int32_t(c.values.size())) << c.text;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(view.valueAt(int32_t(i)), c.values[i]) << c.text;
    }
    EXPECT_EQ(AListDataView(nullptr).count(), 0);
    EXPECT_EQ(AListDataView(nullptr).next(1), -1);

    ARangeDataView range({0, 5});
    EXPECT_EQ(range.count(), 5);
    EXPECT_EQ(range.valueAt(4), 4);
    ARangeDataView shifted({10, 13});
    shifted.setCurrent(2);
    EXPECT_EQ(shifted.next(1), 10);
    EXPECT_EQ(shifted.previous(0), -1);
}

TEST(DataViews, TheHookRunsAfterEveryMove)
{
    struct Counting : ARangeDataView
    {
        Counting() : ARangeDataView({0, 3}) {}
        void currentChanged() override { ++changes; }
        int changes = 0;
    } view;
    view.next(0);
    view.previous(0);
    view.previous(0); // at 0, no move
    view.next(1);
    EXPECT_EQ(view.changes, 3);
}

TEST(StringHolder, ClearsTheHolderBeforeTheStringGoes)
{
    AString* text = new AString("x");
    deleteStringAndClear(&text);
    EXPECT_EQ(text, nullptr);
    deleteStringAndClear(&text);
    deleteStringAndClear(nullptr);
}

TEST(TextTools, EscapeKeepsOnlyTheQueryCharacters)
{
    ATextTools tools;
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    for (const Case& c : {Case{"abcXYZ019", "abcXYZ019"}, Case{"a b", "a%20b"}, Case{"@*-._", "@*-._"},
                          Case{"a+b/c", "a%2Bb%2Fc"}, Case{"\xE9t\xE9", "%E9t%E9"},
                          Case{"&=?#%", "%26%3D%3F%23%25"}, Case{"", ""},
                          // A remark's values: apostrophes, colons, commas, line feeds and
                          // upper-case accents as two upper-case hexadecimal digits.
                          Case{"d'Auvergne : guide", "d%27Auvergne%20%3A%20guide"},
                          Case{"Tr\xE8s complet.\n\xC0 voir !", "Tr%E8s%20complet.%0A%C0%20voir%20%21"},
                          Case{"Cantal (d\xE9partement)", "Cantal%20%28d%E9partement%29"},
                          Case{"fuller\xE8nes, svp", "fuller%E8nes%2C%20svp"}}) {
        EXPECT_STREQ(tools.escapeToString(c.text, 1).text(), c.escaped) << c.text;
    }
    EXPECT_STREQ(tools.escapeToString(nullptr, 1).text(), "");
    // With the path class the separators stay.
    EXPECT_STREQ(tools.escapeToString("a+b/c", 4).text(), "a+b/c");
    const std::string stamp = tools.dateStamp().text();
    ASSERT_EQ(stamp.size(), 8u);
    EXPECT_EQ(stamp[2], '-');
    EXPECT_EQ(stamp[5], '-');
}

// The day's stamp: day, month from 1, year less 2000, two digits each; the C library's
// own day-month-year format of today is the oracle.
TEST(TextTools, TheDateStampIsTodaysDayMonthAndYear)
{
    const char* saved = std::getenv("VQ_TODAY");
    const std::string kept = saved ? saved : "";
    unsetenv("VQ_TODAY");
    ATextTools tools;
    char expected[16] = {};
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(expected, sizeof expected, "%d-%m-%y", &local);
        const std::string stamp = tools.dateStamp().text();
        // Around midnight the day may turn between the two readings: read both again.
        if (stamp == expected || attempt == 1) {
            EXPECT_EQ(stamp, expected);
            break;
        }
    }
    // A chosen day of one digit each: at least two digits.
    for (const auto& [day, stamp] : {std::pair{"3-2-26", "03-02-26"}, std::pair{"5-3-07", "05-03-07"}}) {
        setenv("VQ_TODAY", day, 1);
        EXPECT_STREQ(tools.dateStamp().text(), stamp) << day;
    }
    if (saved)
        setenv("VQ_TODAY", kept.c_str(), 1);
    else
        unsetenv("VQ_TODAY");
}

TEST(SearchRequests, KeepTheNewestUpToTheCapacity)
{
    basetest::TestHooks hooks(true);
    ASearchRequestList three(3);
    for (const char* t : {"A", "B", "C", "D"})
        three.add(t);
    EXPECT_EQ(three.count(), 3);
    EXPECT_STREQ(three.get(0).text(), "B");
    EXPECT_STREQ(three.get(2).text(), "D");
    EXPECT_STREQ(three.get(-1).text(), "");
    EXPECT_STREQ(three.get(3).text(), "");
    EXPECT_EQ(three.count(), 3) << "get inserts nothing";

    for (int16_t capacity : {0, -4}) {
        ASearchRequestList all(capacity);
        for (int i = 0; i < 40; ++i)
            all.add("x");
        EXPECT_EQ(all.count(), 40);
    }
    ASearchRequestList one(1);
    one.add("a");
    one.add("b");
    EXPECT_EQ(one.count(), 1);
    EXPECT_STREQ(one.get(0).text(), "b");

    three.removeAt(2);
    EXPECT_EQ(three.count(), 3);
    EXPECT_STREQ(three.get(2).text(), "");
    EXPECT_THROW(three.removeAt(3), AAssertError);
    EXPECT_THROW(three.removeAt(-1), AAssertError);
}

TEST(FieldLists, EachWellFormedItemKeepsItsListsUnderItsOwnIndex)
{
    AFieldList list(10, 0, -1, -1);
    list.loadText("1789:12:3456:78", 0);
    EXPECT_EQ(list.fCount, 1);
    EXPECT_EQ(list.fItemPart0, 1789);
    EXPECT_EQ(list.fItemPart1, 12);
    EXPECT_EQ(list.fItemPart2, 3456);
    EXPECT_EQ(list.fItemPart3, 78);
    EXPECT_STREQ(list.getText(0).text(), "0:-1:");
    EXPECT_STREQ(list.getSingleDocText(0).text(), "1:3456:3456");

    list.loadText("1789:12:3456:78:5:9:7", 0);
    EXPECT_STREQ(list.getText(0).text(), "3:9:5,9,7");
    // A load whose current item is malformed keeps the numbers of the load before.
    list.loadText("1:2", 0);
    EXPECT_EQ((std::vector<int32_t>{list.fCount, list.fItemPart0, list.fItemPart3}),
              (std::vector<int32_t>{1, 1789, 78}));
    EXPECT_EQ(list.getText(0).length() + list.getSingleDocText(0).length(), 0u) << "no lists for it";

    // A malformed first item: the others' lists stay under their own indexes.
    AFieldList three(10, 0, -1, -1);
    three.loadText("1:2,10:11:12:13,20:21:22:23:24", 2);
    EXPECT_EQ(three.fCount, 3);
    EXPECT_EQ(three.fItemPart0, 20);
    EXPECT_EQ(three.fItemPart3, 23);
    EXPECT_STREQ(three.getText(2).text(), "1:24:24");
    EXPECT_STREQ(three.getText(1).text(), "0:-1:");
    EXPECT_STREQ(three.getSingleDocText(1).text(), "1:12:12");
    EXPECT_STREQ(three.getText(0).text(), "");

    AFieldList first(10, 0, -1, -1);
    first.loadText("1:2,10:11:12:13,20:21:22:23:24", 0);
    EXPECT_EQ(first.fItemPart0, -1) << "the current item is malformed";

    struct Case
    {
        const char* text;
        int32_t item;
        int16_t count;
        const char* list0;
        int32_t part0; // the current item's number 0
    };
    const Case cases[] = {
        {"", 0, 1, "", -1},                       // one empty item
        {"1:2:3:4:", 0, 1, "1:0:0", 1},           // a trailing colon adds a 0
        {"1:2:3:4:-5:-6", 0, 1, "2:-1:-5,-6", 1}, // all negative: the greatest stays -1
        {"1:2:3:4:007: x", 0, 1, "2:7:7,0", 1},   // leading zeros dropped, no digits read as 0
        {"a,b,c", 3, 0, "", -1},                  // past the last item: nothing loaded
        {"1:2:3:4,5:6:7:8", -1, 2, "0:-1:", -1},  // a negative item reads every item
    };
    for (const Case& c : cases) {
        AFieldList l(10, 0, -1, -1);
        l.loadText(c.text, c.item);
        EXPECT_EQ(l.fCount, c.count) << c.text;
        EXPECT_STREQ(l.getText(0).text(), c.list0) << c.text;
        EXPECT_EQ(l.fItem, c.item) << c.text;
        EXPECT_EQ(l.fItemPart0, c.part0) << c.text;
        EXPECT_EQ(l.getSingleDocText(0).length() > 0, std::strlen(c.list0) > 0) << c.text;
    }
}

} // namespace
