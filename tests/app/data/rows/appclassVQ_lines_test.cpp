// The product's line formatters: the exact rows they write for documents, index results,
// folder entries and data-set entries, and the row keys that the document model's line
// parser reads back after the first "#" not escaped by a backslash.
#include "app/data/rows/appclassVQ_lines.h"
#include "document/model/gparser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

std::string formattedLine(ALineFormatter& f, const std::string& line, int32_t record = 0,
                          int16_t selected = 0)
{
    AString out;
    f.format(out, record, line.c_str(), 0, selected);
    return out.text();
}

// The key the line parser cuts off the row: the text after its first unescaped "#".
std::string parsedKey(const std::string& row)
{
    const char* begin = row.c_str();
    const char* hash = AFragParser::findUnescaped(begin, begin + row.size(), '#');
    return hash ? std::string(hash + 1) : std::string("<none>");
}

struct Case
{
    std::string line;
    int16_t selected;
    std::string row;
};

// Each line formattedLine as record 4 gives its row.
void expectRows(ALineFormatter& formatter, const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(formattedLine(formatter, c.line, 4, c.selected), c.row) << c.line;
}

// Post-its and folders of a reader who keeps documents 1234 and 77 in them.
struct ReaderFiles
{
    ReaderFiles()
    {
        ALineRowHooks hooks;
        hooks.hasPostit = [](int32_t d) -> int16_t { return d == 1234; };
        hooks.inFolder = [](int32_t d) -> int16_t { return d == 1234 || d == 77; };
        ALineRowServices::install(hooks);
    }
    ~ReaderFiles() { ALineRowServices::install(ALineRowHooks()); }
};

TEST(ListLineFormatter, WritesTheRowAndItsReference)
{
    AListLineFormatter f;
    f.fTable = 1;
    EXPECT_EQ(f.fLabelStyleB, 1);
    EXPECT_EQ(f.fWidthPercent, 100);
    EXPECT_EQ(f.fTypeIconOnly, 0);
    expectRows(
        f,
        {
            {"1234\t2\tNile [river]", 0,
             "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!6!/*100,0,0,0,14:0|/B /@C12/Nile \\[river\\]]]&/#1234"},
            {"1234\t2\tNile [river]", 1,
             "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!6!/*100,0,0,0,14:0|/B /@C9/Nile \\[river\\]]]&/#1234"},
            {"77\t0\tAtlas", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B Atlas]]&/#77"},
            {"", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B ]]&/#"},
            {"88", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B ]]&/#88"},
            {"5\t65536\tx", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B x]]&/#5"},
            {"5\t-3\tx", 0, "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!1!/*100,0,0,0,14:0|/B /@C12/x]]&/#5"},
            {"6\t1\ta/b\\c&<>*|\n\textra", 0,
             "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!5!/*100,0,0,0,14:0|/B /@C12/a/b\\c\\&\\<\\>\\*\\|\n]]&/#6"},
        });
    f.fNoMark = 1;
    f.fLabelStyleB = 0;
    EXPECT_EQ(formattedLine(f, "9\t0\tPlain", 0, 1),
              "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/A Plain]]&/#9");
}

TEST(ListLineFormatter, IconsOfPostitsAndFoldersAndThePlainForm)
{
    ReaderFiles files;
    AListLineFormatter f;
    f.fTable = 1;
    EXPECT_EQ(formattedLine(f, "1234\t2\tNile"),
              "/&TABLE:100%:N0:[[-48,0,0,0,14:0|/!6!//!25!//!26!/*100,0,0,0,14:0|/B /@C12/Nile]]&/#1234");
    f.fTypeIconOnly = 1;
    EXPECT_EQ(formattedLine(f, "1234\t2\tNile"),
              "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!6!/*100,0,0,0,14:0|/B /@C12/Nile]]&/#1234");
    ATableLineFormatter plain;
    EXPECT_EQ(formattedLine(plain, "1234\t2\tNile [river]"), "/!6!//!25!//!26!//B /@C12/Nile \\[river\\]");
    EXPECT_EQ(formattedLine(plain, "-1\t0\tx"), "/!4!//B x");
}

// Without the table, the icon codes stand before the label: the type icon alone for a
// document in no folder and without a post-it, then the post-it's icon when it has one.
TEST(ListLineFormatter, ThePlainFormWithAndWithoutAPostit)
{
    ATableLineFormatter plain;
    EXPECT_EQ(formattedLine(plain, "1234\t2\tNile [river]"), "/!6!//B /@C12/Nile \\[river\\]");
    ALineRowHooks hooks;
    hooks.hasPostit = [](int32_t d) -> int16_t { return d == 1234; };
    ALineRowServices::install(hooks);
    EXPECT_EQ(formattedLine(plain, "1234\t2\tNile [river]"), "/!6!//!25!//B /@C12/Nile \\[river\\]");
    ALineRowServices::install(ALineRowHooks());
}

TEST(ListLineFormatter, TheReferenceDatabaseMode)
{
    ALineRowHooks hooks;
    hooks.useRefDb = []() -> int16_t { return 1; };
    hooks.readRefDbEntry = [](int32_t d) { return AString(d == 42 ? "REF-42" : ""); };
    ALineRowServices::install(hooks);
    AListLineFormatter f;
    f.fTable = 1;
    EXPECT_EQ(formattedLine(f, "42\t3\tTitre\r\n", 0, 1),
              "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!7!/*100,0,0,0,14:0|Titre/8\tREF-42/0]]&/#42");
    ALineRowServices::install(ALineRowHooks());
}

TEST(RowKeys, AHashInALabelIsEscapedSoTheKeyIsReadBack)
{
    AListLineFormatter list;
    list.fTable = 1;
    AFolderLineFormatter folder;
    folder.fTable = 1;
    ARechIndexLineFormatter index(-1);
    index.fTable = 1;
    ADataSetLineFormatter dataSet;
    // Two backslashes before a "#", and a sub-style byte before one, protect nothing of it.
    for (const char* label : {"C#", "#", "a\\#b", "ends\\", "no hash", "[x]#*|&", "##", "a\\\\#7", "\\\\\\#",
                              "x\x0E#7", "y\x1F#", "z\\\x10#8"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(parsedKey(formattedLine(list, std::string("31\t2\t") + label)), "31");
        EXPECT_EQ(parsedKey(formattedLine(folder, std::string("0\t31\t2\t") + label)), "0,31");
        EXPECT_EQ(parsedKey(formattedLine(folder, std::string("2\t17\t") + label)), "2,17");
        EXPECT_EQ(parsedKey(formattedLine(index, std::string(label) + "\t5\t12\t3\tmot", 8)), "12:3:mot:8");
        // A data-set entry's text ends at its first "#": the key is what follows it.
        const char* hash = std::strchr(label, '#');
        const std::string text(label, hash ? static_cast<size_t>(hash - label) : std::strlen(label));
        EXPECT_EQ(parsedKey(formattedLine(dataSet, text + "#75")), "75");
    }
    EXPECT_EQ(formattedLine(list, "31\t2\tC#"),
              "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!6!/*100,0,0,0,14:0|/B /@C12/C\\#]]&/#31");
}

TEST(RechIndexLineFormatter, RowsCountsAndTheSummary)
{
    ARechIndexLineFormatter f(-1);
    f.fTable = 1;
    expectRows(
        f,
        {
            {"Paris\t128\t12\t3\tparis", 0,
             "/&TABLE:100%:N0:[[T100,0,0,0,0:0|///B Paris*-45,0,0,0,0:0|/>/B  (128)]]&/#12:3:paris:4"},
            {"Paris\t128\t12\t3\tparis", 1,
             "/&TABLE:100%:N0:[[T100,0,0,0,0:0|/9 ///B Paris*-45,0,0,0,0:0|/>/9/B  (128)]]&/#12:3:paris:4"},
            {"R\xE9sultats texte int\xE9gral\t57\t-2\t-2\t-1\tignored", 0,
             "/&TABLE:100%:N0:[[T100,0,0,0,0:0|///B R\xE9sultats texte int\xE9gral*-36,0,0,0,0:0|/>/B  "
             "(57)]]&/#-2:-2:-1:4"},
            {"", 0, "/&TABLE:100%:N0:[[T100,0,0,0,0:0|///B *-27,0,0,0,0:0|/>/B  ()]]&/#:::4"},
            {"Lyon\t7", 0, "/&TABLE:100%:N0:[[T100,0,0,0,0:0|///B Lyon*-27,0,0,0,0:0|/>/B  (7)]]&/#:::4"},
        });
    // The summary row at its own record, an empty line as the first, two fields at record 3.
    EXPECT_EQ(formattedLine(f, "R\xE9sultats texte int\xE9gral\t57\t-2\t-2\t-1\tx", 12),
              "/&TABLE:100%:N0:[[T100,0,0,0,0:0|///B R\xE9sultats texte int\xE9gral*-36,0,0,0,0:0|/>/B  "
              "(57)]]&/#-2:-2:-1:12");
    EXPECT_EQ(formattedLine(f, "", 0),
              "/&TABLE:100%:N0:[[T100,0,0,0,0:0|///B *-27,0,0,0,0:0|/>/B  ()]]&/#:::0");
    EXPECT_EQ(formattedLine(f, "Lyon\t7", 3),
              "/&TABLE:100%:N0:[[T100,0,0,0,0:0|///B Lyon*-27,0,0,0,0:0|/>/B  (7)]]&/#:::3");
    struct Width
    {
        const char* count;
        int32_t width;
    };
    for (const Width& w : {Width{"9", 27}, Width{"10", 36}, Width{"999", 45}, Width{"9999", 54},
                           Width{"10000", 63}, Width{"2147483647", 63}, Width{"0", 27}, Width{"-5", 27},
                           Width{"", 27}, Width{"abc", 27}, Width{" 42", 36}}) {
        const std::string row = formattedLine(f, std::string("h\t") + w.count);
        EXPECT_NE(row.find("*-" + std::to_string(w.width) + ","), std::string::npos) << w.count;
        EXPECT_NE(row.find(std::string("(") + w.count + ")"), std::string::npos) << w.count;
    }
    ARechIndexLineFormatter headed(0);
    headed.fTable = 1;
    EXPECT_EQ(formattedLine(headed, "Titre <1>\t3\t1\t2\t3", 0), "/\"1 Titre \\<1\\>#");
    EXPECT_EQ(formattedLine(headed, "Titre\t3\t1\t2\t3", 1, 1).substr(0, 35),
              "/&TABLE:100%:N0:[[T100,0,0,0,0:0|/9");
    headed.fTable = 0;
    EXPECT_EQ(formattedLine(headed, "A&B\t3\t1\t2\t3", 0), "A&B (3)#");
    EXPECT_EQ(formattedLine(headed, "A&B\t3\t1\t2\t3", 5), "A&B (3)#1:2:3:5");
}

TEST(FolderLineFormatter, ArticlesCountryEntriesAndOnlineDocuments)
{
    AFolderLineFormatter f;
    f.fTable = 1;
    f.fTypeIconOnly = 1;
    expectRows(
        f,
        {
            {"2\t17\tAutriche", 0,
             "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B /@C12/Autriche]]&/#2,17"},
            {"2\t17\tAutriche", 1,
             "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B /@C9/Autriche]]&/#2,17"},
            {"02x\t5\t[a]", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B /@C12/\\[a\\]]]&/#02x,5"},
            {"2", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B /@C12/]]&/#2,2"},
            {"2\t9", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B /@C12/]]&/#2,9"},
            {"", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B ]]&/#,"},
            {"0\t1234\t2\tNile", 0,
             "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!6!/*100,0,0,0,14:0|/B /@C12/Nile]]&/#0,1234"},
            {"-2\t8\t0\tx", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B x]]&/#-2,8"},
            // An online document: its type code 19 and its title show as a document's, its
            // key stays "@", the number, "," and 19.
            {"@12\t19\tEn ligne", 0,
             "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!23!/*100,0,0,0,14:0|/B /@C12/En ligne]]&/#@12,19"},
            {"@12\t19", 0, "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!23!/*100,0,0,0,14:0|/B /@C12/]]&/#@12,19"},
            // A first field of a letter is kind 0: the rest is an article's line.
            {"x\t1234\t2\tNile", 0,
             "/&TABLE:100%:N0:[[-16,0,0,0,14:0|/!6!/*100,0,0,0,14:0|/B /@C12/Nile]]&/#x,1234"},
            // Each of the seven characters of the table markup is escaped in a title.
            {"2\t3\ta&b<c>d*e[f]g|h", 0,
             "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B /@C12/a\\&b\\<c\\>d\\*e\\[f\\]g\\|h]]&/#2,3"},
            // The key's parts are copied as they stand, a comma or a "#" in them included.
            {"0\tR,1\t0\tx", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B x]]&/#0,R,1"},
            {"0\tR#1\t0\tx", 0, "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B x]]&/#0,R#1"},
        });
    // Neither the record nor the feeder's value changes a country-statistics row.
    for (const auto& [record, value] : {std::pair{0, 0}, std::pair{9, 3}, std::pair{-1, -7}}) {
        AString out;
        EXPECT_STREQ(f.format(out, record, "2\t17\tAutriche", static_cast<int16_t>(value), 0).text(),
                     "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B /@C12/Autriche]]&/#2,17")
            << record << " " << value;
    }
    f.fNoMark = 1;
    EXPECT_EQ(formattedLine(f, "2\t17\tAutriche", 3, 1),
              "/&TABLE:100%:N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|/B /@C12/Autriche]]&/#2,17");
}

TEST(DataSetLineFormatter, TextAndKey)
{
    ADataSetLineFormatter f;
    EXPECT_EQ(f.fWidthPercent, 100);
    expectRows(f, {
                      {"Lisbonne#75\n", 0, "/&TABLE:100%:N0:[[100,0,0,0,0:0|//Lisbonne]]&/#75\n"},
                      {"", 1, "/&TABLE:100%:N0:[[100,0,0,0,0:0|//]]&/#"},
                      {"no key\n", 0, "/&TABLE:100%:N0:[[100,0,0,0,0:0|//no key\n]]&/#"},
                      {"#k", 0, "/&TABLE:100%:N0:[[100,0,0,0,0:0|//]]&/#k"},
                      {"A#B#C\n", 0, "/&TABLE:100%:N0:[[100,0,0,0,0:0|//A]]&/#B"},
                      {"[]&|{}:*<>/\\#[k]", 0,
                       "/&TABLE:100%:N0:[[100,0,0,0,0:0|//\\[\\]\\&\\|\\{\\}\\:\\*<>/\\]]&/#[k]"},
                  });
}

TEST(LineFormatter, TheBaseLeavesLinesAsTheyAre)
{
    ALineFormatter f;
    AString out;
    EXPECT_STREQ(f.format(out, 3, "a\tb#c", 1, 1).text(), "a\tb#c");
    EXPECT_STREQ(f.textToLine(out, "x/y").text(), "x/y");
    EXPECT_STREQ(f.fWidth.text(), "100%");
    EXPECT_EQ(f.fTable, 0);
}

} // namespace
