// The row markup builder: loading raw lines, gathering fields into cells by kind, dates,
// rows of cells with their rule line, rows as tables, and clickable rows.
#include "app/lists/sfeeders_rows.h"

#include "base/text/textfilter.h"
#include "document/tables/jqtab_write.h"
#include "framework/files/fextras.h"

#include "fw_app_support.h"
#include "fw_support.h"

#include <string>
#include <vector>

namespace {

// A started application, so that an assertion failure is raised to the test.
class RowBuilder : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
    }
    void TearDown() override
    {
        // The types and columns are freed here. The builder's column lists hold the same pointers
        // as fOwnedColumns, so columns are deleted through that list alone, once each.
        for (auto* t : fBuilder.fTypes)
            delete t;
        for (auto* c : fOwnedColumns)
            delete c;
        AppTest::TearDown();
    }
    // A type of that kind showing and keying the given fields; answers its number.
    int16_t type(int16_t kind, std::vector<int16_t> shown, std::vector<int16_t> keyed = {},
                 const char* list = "")
    {
        auto* t = new ARowColumnType;
        t->fKind = kind;
        t->fListName = list;
        // Nothing checks the length, so the lists given must fit the type's fixed arrays. Field
        // numbers that do not exist in the line may be passed on purpose.
        for (size_t i = 0; i < shown.size(); ++i)
            t->fShownFields[i] = shown[i];
        t->fShownFieldCount = static_cast<int16_t>(shown.size());
        for (size_t i = 0; i < keyed.size(); ++i)
            t->fKeyFields[i] = keyed[i];
        t->fKeyFieldCount = static_cast<int16_t>(keyed.size());
        fBuilder.fTypes.push_back(t);
        // Columns refer to their type by this position in fTypes, so types are only ever appended.
        return static_cast<int16_t>(fBuilder.fTypes.size() - 1);
    }
    // The text goes before the fields and the separator after each one; for some kinds the text is
    // a number format or a title instead.
    ARowColumn* column(int16_t typeIndex, const char* text = "", const char* separator = "")
    {
        auto* c = new ARowColumn;
        c->fTypeIndex = typeIndex;
        c->fText = text;
        c->fSeparator = separator;
        fOwnedColumns.push_back(c);
        return c;
    }
    // Key mode 0 gives the text on display and 1 the sort key. The index is the column's position,
    // which shows up in title cells.
    std::string cell(ARowColumn* c, int16_t keyMode = 0, int16_t index = 0)
    {
        AString out;
        fBuilder.cellText(out, *c, keyMode, index);
        return out.text();
    }
    std::string row(int32_t number, int16_t clickable, const ARowTableSpec* table = nullptr)
    {
        AString out;
        fBuilder.buildRow(out, number, clickable, table);
        // Built from the length, so the comparison covers the whole row and does not stop at a
        // zero character.
        return std::string(out.text(), out.length());
    }

    ARowMarkupBuilder fBuilder;
    std::vector<ARowColumn*> fOwnedColumns;
};

// Closes each row built from cells, between the last cell and the "#" of the trailer.
const std::string kRule = "/A/$///S/0" + std::string(825, '\x97');

TEST_F(RowBuilder, LinesGiveFieldsAndTrailer)
{
    // The trailer runs from the first "#" to the next one, and what follows is dropped. Only the
    // final "\n" is removed, so "a#12\r\n" keeps its "\r".
    struct Case
    {
        const char* line;
        const char* trailer;
        std::vector<std::string> fields;
    } cases[] = {
        {"a\tb", "", {"a", "b"}}, {"a\tb#12", "12", {"a", "b"}}, {"a#12\r\n", "12\r", {"a"}},
        {"a#12\n", "12", {"a"}},  {"a#12#lost", "12", {"a"}},
    };
    for (const Case& c : cases) {
        fBuilder.setLine(c.line, 0);
        EXPECT_STREQ(fBuilder.fTrailer.text(), c.trailer) << c.line;
        for (size_t i = 0; i < c.fields.size(); ++i) {
            AString text;
            EXPECT_STREQ(fBuilder.fieldText(text, static_cast<int16_t>(i)).text(), c.fields[i].c_str());
        }
    }
    // With the flag set, markup is taken out of the fields: "/B" and "/!5!/" vanish, the latter
    // leaving two spaces side by side, and "/$" becomes a line break.
    fBuilder.setLine("/BGras/$ et /!5!/ plain\tx", 1);
    AString text;
    EXPECT_STREQ(fBuilder.fieldText(text, 0).text(), "Gras\n et  plain");
    EXPECT_EQ(fBuilder.fieldLength(1), 1);
    // A field beyond the end of the line has length 0; it raises no assertion.
    EXPECT_EQ(fBuilder.fieldLength(9), 0);

    // A builder that was never given a line must assert rather than answer with empty text.
    ARowMarkupBuilder empty;
    EXPECT_NE(fwtest::assertionOf([&] { empty.fieldText(text, 0); }), "");
    EXPECT_NE(fwtest::assertionOf([&] { empty.fieldLength(0); }), "");
    EXPECT_NE(fwtest::assertionOf([&] { empty.keyText(text, 0); }), "");
}

TEST_F(RowBuilder, CellsByKind)
{
    AStringMap colours;
    colours.set(0, "rouge");
    colours.set(2, "vert");
    // The list is registered as the address of a local map stored in an integer, so the map has to
    // outlive every cell built from it.
    fBuilder.fValueLists[AString("couleurs")] = reinterpret_cast<intptr_t>(&colours);
    fBuilder.fMarkedColumn = 3;
    // The fields are numbered from 0: Paris, an empty one, 42abc, 2, -1, 7, 0, 65536, 1 and the
    // date as number 9.
    fBuilder.setLine("Paris\t\t42abc\t2\t-1\t7\t0\t65536\t1\t19991225", 0);
    // In kind 0 an empty or nonexistent field adds neither text nor separator. Kind 1 uses its
    // text as a format only when it holds exactly one integer conversion; "%s %n" or two
    // conversions are copied literally with the raw field behind. An overlong result is cut, which
    // is why the %030ld case loses its 42. Kind 3 looks the number up: 2 gives "vert", -1 gives
    // two spaces without the prefix, and the unlisted 7 gives the prefix alone. In kind 10, 65536
    // shows blank like 0, since its low sixteen bits are zero.
    struct Case
    {
        ARowColumn* column;
        int16_t index;
        const char* display;
        const char* key;
    } cases[] = {
        {column(type(0, {0, 1, 2, -1, 40}, {0}), "> ", "|"), 0, "> Paris|42abc|", "> Paris|"},
        {column(type(1, {2}, {2}), "n=%05ld"), 0, "n=00042", "n=00042"},
        {column(type(1, {2}, {2}), "n="), 0, "n=42abc", "n=42abc"},
        {column(type(1, {2}, {2}), "%s %n"), 0, "%s %n42abc", "%s %n42abc"},
        {column(type(1, {2}, {2}), "%d%% of %x"), 0, "%d%% of %x42abc", "%d%% of %x42abc"},
        {column(type(1, {2}, {2}), "%+d%%"), 0, "+42%", "+42%"},
        {column(type(1, {2}, {2}), "Nombre : %030ld"), 0, "Nombre : 000000000000000000",
         "Nombre : 000000000000000000"},
        {column(type(2, {0}, {0}), "fixe"), 0, "fixe", "fixe"},
        {column(type(3, {3}, {3}, "couleurs"), "c: "), 0, "c: vert", "2"},
        {column(type(3, {4}, {4}, "couleurs"), "c: "), 0, "  ", "-1"},
        {column(type(3, {5}, {5}, "couleurs"), "c: "), 0, "c: ", "7"},
        {column(type(7, {}), "Titre"), 3, "{r/!3!/Titre#03}", "{r/!3!/Titre#03}"},
        {column(type(7, {}), "Titre"), 12, "{rTitre#12}", "{rTitre#12}"},
        {column(type(8, {0})), 0, "/!10!/", "/!10!/"},
        {column(type(9, {1}, {1})), 0, "/!10!/", "/!10!/"},
        {column(type(9, {6}, {6})), 0, "/!10!/", "/!10!/"},
        {column(type(9, {8}, {8})), 0, "/!11!/", "/!11!/"},
        {column(type(10, {6}, {6})), 0, "   ", "0"},
        {column(type(10, {7}, {7})), 0, "   ", "65536"},
        {column(type(10, {1}, {1})), 0, "   ", ""},
        {column(type(10, {8}, {8})), 0, "/!12!/", "1"},
        {column(type(4, {9}, {9})), 0, "25-12-1999", "19991225"},
        {column(type(5, {0}, {0})), 0, "Paris", "Paris"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell(c.column, 0, c.index), c.display) << c.display;
        // For kinds 3, 4 and 10 the key is the stored field, not the looked-up text, formatted
        // date or picture mark.
        EXPECT_EQ(cell(c.column, 1, c.index), c.key) << c.display;
    }
    // A type naming a list that was not registered asserts, unlike a number absent from a
    // registered list.
    ARowColumn* missing = column(type(3, {3}, {3}, "formes"));
    EXPECT_NE(fwtest::assertionOf([&] { cell(missing); }), "");
}

TEST_F(RowBuilder, KeysGoThroughTheFilter)
{
    unsigned char upper[256];
    // Maps "a" (97) to "A" (65) and leaves every other byte as it is.
    for (int i = 0; i < 256; ++i)
        upper[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 32 : i);
    ATextFilter filter;
    filter.buildFromTable(upper);
    fBuilder.fKeyFilter = &filter;
    // One field is shown but two are keyed, so the display and the key of the same column can be
    // told apart.
    fBuilder.fKeyColumns.push_back(column(type(0, {0}, {0, 1}), "k:", "/"));
    fBuilder.setLine("Paris\tLyon#1", 0);
    AString key;
    // The fields are filtered but the column's own "k:" is not, and the trailer "#1" stays out of
    // the key.
    EXPECT_STREQ(fBuilder.keyText(key, 0).text(), "k:PARIS/LYON/");
    EXPECT_EQ(fBuilder.keyNumber(0), 0);
    EXPECT_STREQ(cell(fBuilder.fKeyColumns[0]).c_str(), "k:Paris/");
}

TEST_F(RowBuilder, Dates)
{
    // Eight digits are split into year, month and day; otherwise separators mark the parts, which
    // the key joins in reverse. "12 1999" has an empty third part, hence "12-1999-" on display and
    // "199912" as key. Text with no separator and another length passes through unchanged.
    struct Case
    {
        const char* text;
        const char* shown;
        const char* key;
    } cases[] = {
        {"19991225", "25-12-1999", "19991225"},
        {"25/12/1999", "25-12-1999", "19991225"},
        {"25-12-1999", "25-12-1999", "19991225"},
        {"12 1999", "12-1999-", "199912"},
        {"", "", ""},
        {"1999", "1999", "1999"},
        {"199912251", "199912251", "199912251"},
    };
    for (const Case& c : cases) {
        AString out;
        EXPECT_STREQ(fBuilder.formatDate(out, c.text, 0).text(), c.shown) << c.text;
        EXPECT_STREQ(fBuilder.formatDate(out, c.text, 1).text(), c.key) << c.text;
    }
}

TEST_F(RowBuilder, RowsOfCellsAndClickableRows)
{
    fBuilder.setLine("Paris\t75#trail", 0);
    EXPECT_EQ(row(0, 0), kRule + "#trail") << "no shown columns";
    fBuilder.fShownColumns.push_back(column(type(0, {0}), "", " "));
    fBuilder.fShownColumns.push_back(column(type(7, {}), "H"));
    EXPECT_EQ(row(4, 0), "Paris {rH#01}" + kRule + "#trail");
    // The clickable form wraps the same row, with its trailer, in an outer group and writes the
    // row number 4 twice ahead of it.
    EXPECT_EQ(row(4, 1), "{r #4}{@R0!0,^!/@ #C:4}{r Paris {rH#01}" + kRule + "#trail}");
    fBuilder.setLine("Lyon", 0);
    // The "#" is written even when the line has no trailer.
    EXPECT_EQ(row(5, 0), "Lyon {rH#01}" + kRule + "#");
}

// Supplies recognisable cell texts and records the alternate flag of each request, so the test can
// check the flags in call order.
class Cells : public ATableCellSource
{
public:
    void cellText(AString& text, int16_t cell, int16_t& width, int16_t&, uint16_t&,
                  int16_t alternate) override
    {
        text = ("c" + std::to_string(cell)).c_str();
        width = 50;
        fAlternates.push_back(alternate);
    }
    std::vector<int16_t> fAlternates;
};

TEST_F(RowBuilder, RowsAsTablesAlternateOnOddRows)
{
    Cells cells;
    ARowTableSpec spec;
    // The spec points at the local source, which must stay alive for every row built with it.
    spec.fCellSource = &cells;
    spec.fSeparators = "*|";
    spec.fTableName = "100%:N0";
    spec.fRowLayout = "0|1";
    fBuilder.setLine("x#9", 0);
    std::string plain = row(0, 0, &spec);
    // rfind with position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(plain.rfind("/&TABLE:100%:N0", 0), 0u) << plain;
    EXPECT_NE(plain.find("c0"), std::string::npos);
    EXPECT_NE(plain.find("c1"), std::string::npos);
    EXPECT_EQ(plain.substr(plain.size() - 2), "#9");

    // Row -1 is odd but must not alternate; in C++ -1 % 2 is -1, not 1, so a change to the parity
    // test could alter this case.
    fBuilder.fAlternateRows = 1;
    for (int32_t r : {0, 2, -1, 1, 3})
        row(r, 0, &spec);
    fBuilder.fAlternateRows = 0;
    row(1, 0, &spec);
    // Two cells a row: the first row above, then rows 0, 2, -1, 1, 3, then 1 without the switch.
    std::vector<int16_t> wanted = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(cells.fAlternates, wanted);
}

} // namespace
