// The rows of the online results, the picture tiles and the history: the exact markup of
// each form, and hostile texts read back by the lists' own line parser and table maker with
// their text and key intact.
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/rows/appclassVQ_rows_lines.h"
#include "data/rows_support.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rowstest::parseRow;

std::string formatted(ALineFormatter& f, const std::string& line, int16_t selected = 0)
{
    AString out;
    f.format(out, 3, line.c_str(), 0, selected);
    return out.text();
}

struct RowCase
{
    std::string line;
    int16_t selected;
    std::string row;
};

// One formatter goes through the whole list in order, so anything a row left behind in it would
// show as a mismatch in a later row. The failure text names the selection because some cases
// differ by that alone.
void expectLineRows(ALineFormatter& f, const std::vector<RowCase>& cases)
{
    for (const RowCase& c : cases)
        EXPECT_EQ(formatted(f, c.line, c.selected), c.row) << c.line << " selected " << c.selected;
}

// The fixed front of each form, up to where the title's colour code starts. A case adds the cell
// texts, the table end "]]&/" and "#" with the key, so a failure points at the part that the case
// is about.
const std::string kNetOne = "/&TABLE:100%:N0:[[-20,0,0,0,0:0|/!23!/*100,0,0,0,0:0|/B";
const std::string kNetThree = "/&TABLE:100%:N0:[[-20,0,0,0,4:0|/!23!/*100,0,0,0,4:0|/B";

TEST(NetLineFormatter, ListAndSummaryForms)
{
    ANetLineFormatter list(0);
    list.fTable = 1;
    EXPECT_EQ(list.fWidth, "100%");
    // The first field is the title and the second the code; the key is the code, ";" and the
    // title, so Titre with A12 ends in "#A12;Titre". This form shows nothing of the third and
    // fourth fields. Selection 0 gives colour code C12, while 1 and -1 both give C9. A ";" is not
    // escaped, so "a;b" with code "c;d" makes the key "c;d;a;b".
    expectLineRows(list, {
                             {"Titre\tA12\tx\tResume", 0, kNetOne + "/@C12/Titre]]&/#A12;Titre"},
                             {"Titre\tA12\tx\tResume", 1, kNetOne + "/@C9/Titre]]&/#A12;Titre"},
                             {"Titre\tA12\tx\tResume", -1, kNetOne + "/@C9/Titre]]&/#A12;Titre"},
                             {"Titre\tA12\t\tResume\tplus", 0, kNetOne + "/@C12/Titre]]&/#A12;Titre"},
                             {"", 0, kNetOne + "/@C12/]]&/#;"},
                             {"Seul", 0, kNetOne + "/@C12/Seul]]&/#;Seul"},
                             {"a;b\tc;d", 0, kNetOne + "/@C12/a;b]]&/#c;d;a;b"},
                             // Each of the eleven characters gets its backslash, in the cell
                             // and in the key; a backslash of the title is copied once.
                             {"a#b&c/d<e>f*g[h]i|j{k}l\tK", 0,
                              kNetOne + "/@C12/a\\#b\\&c\\/d\\<e\\>f\\*g\\[h\\]i\\|j\\{k\\}l]]&/"
                                        "#K;a\\#b\\&c\\/d\\<e\\>f\\*g\\[h\\]i\\|j\\{k\\}l"},
                             {"a\\b\tK", 0, kNetOne + "/@C12/a\\b]]&/#K;a\\b"},
                         });

    // This form adds the fourth field as a second table row and the code as a third. The title is
    // escaped, but the summary goes in as sent, so its style codes still act. In "a#b#c" the first
    // "#" becomes "_JQ_" and the text from the second "#" on is dropped. A "/" in the code gets a
    // backslash in the cell and none in the key.
    ANetLineFormatter summary(1);
    summary.fTable = 1;
    expectLineRows(
        summary,
        {
            {"Titre\tA12\tx\tLe */B resume/A]", 0,
             kNetThree +
                 "/@C12/Titre]*[0,0,2,0,0:0|/A/@C12/Le */B resume/A]]*[0,0,2,0,0:0|/A/0A12]]&/#A12;Titre"},
            {"", 0, kNetThree + "/@C12/]*[0,0,2,0,0:0|/A/@C12/]*[0,0,2,0,0:0|/A/0]]&/#;"},
            {"T\ta#b#c\t\tS", 0,
             kNetThree + "/@C12/T]*[0,0,2,0,0:0|/A/@C12/S]*[0,0,2,0,0:0|/A/0a_JQ_b]]&/#a_JQ_b;T"},
            {"T\tp/q\t\tS", 0,
             kNetThree + "/@C12/T]*[0,0,2,0,0:0|/A/@C12/S]*[0,0,2,0,0:0|/A/0p\\/q]]&/#p/q;T"},
        });

    // With fTable off both forms write the same plain row: icon, escaped title, "#" and key. The
    // row is selected here, yet no colour code appears.
    for (ANetLineFormatter* f : {&list, &summary}) {
        f->fTable = 0;
        EXPECT_EQ(formatted(*f, "T&\tK\t\tS", 1), "/!23!/T\\&#K;T\\&");
    }
}

TEST(NetLineFormatter, CodesWithHashesKeepTheirKeyForm)
{
    ANetLineFormatter f(0);
    f.fTable = 1;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A#B", "A_JQ_B"}, {"A#B#C", "A_JQ_B"}, {"#", "_JQ_"}, {"#B", "_JQ_B"}, {"A#", "A_JQ_"}, {"A", "A"}};
    for (const auto& [code, key] : cases) {
        const std::string row = formatted(f, "T\t" + code);
        // The text searched for is five characters long, the table end and the "#", so what
        // follows it is the key alone.
        EXPECT_EQ(row.substr(row.find("]]&/#") + 5), key + ";T") << code;
    }
}

// A server's title and summary with markup characters, "#" and ";": the table keeps its
// shape, the title shows as sent and the online-documents file reads the key back.
TEST(NetLineFormatter, HostileResultsParseBackWithTheirTextAndKey)
{
    struct Hostile
    {
        std::string title, code, summary, shownSummary;
    };
    const std::vector<Hostile> cases = {
        {"Prix [2024] *nouveau* | a&b", "DOC#12", "Voir #3 et /Bgras/A", "Voir #3 et gras"},
        {"C# <et> {F#}", "X/Y", "fin\\", "fin\\"},
        {"slash/ et #", "Z", "ok", "ok"},
        {"fin\\", "Q", "", ""},
        {"ctrl\x19#", "R", "s\x19#", "s\x19#"},
    };
    vqtest::TempDir dir;
    AVQDataFile docs(APath(vqtest::windowsPath(dir.path()).c_str()), "docnet.v13", 1, "13.0", 0);
    ANetLineFormatter f(1);
    f.fTable = 1;
    for (const Hostile& h : cases) {
        SCOPED_TRACE(h.title);
        const std::string row = formatted(f, h.title + "\t" + h.code + "\t\t" + h.summary);
        const rowstest::ParsedRow parsed = parseRow(row);
        EXPECT_EQ(parsed.errors, "");
        ASSERT_EQ(parsed.tables, 1);
        // Asserted, since the lines below index this list. The title row has two cells, the icon's
        // reading as an empty text; the summary and the code have one cell each, which spans the
        // columns and is read once.
        ASSERT_EQ(parsed.cells.size(), 3u);
        EXPECT_EQ(parsed.cells[0], (std::vector<std::string>{"", h.title}));
        EXPECT_EQ(parsed.cells[1], std::vector<std::string>{h.shownSummary});
        EXPECT_EQ(parsed.cells[2],
                  std::vector<std::string>{h.code.find('#') == std::string::npos ? h.code : "DOC_JQ_12"});
        ASSERT_TRUE(parsed.hasKey);

        AString code, title;
        // splitEntry undoes the key's form: "DOC_JQ_12" gives back "DOC#12". A backslash at the
        // end of the title is lost on the way, so that title returns as "fin"; the fixed word
        // serves because one case alone has a backslash in its title.
        docs.splitEntry(parsed.key.c_str(), code, title);
        EXPECT_EQ(std::string(code.text()), h.code);
        EXPECT_EQ(std::string(title.text()), h.title.find('\\') == std::string::npos ? h.title : "fin");
    }
}

TEST(DisplayModeLineFormatter, TilesOfPictureTitleAndIcon)
{
    ADisplayModeLineFormatter f;
    f.fTable = 1;
    f.fWidth = "90";
    const auto tile = [](const std::string& picture, const std::string& title, int icon,
                         const std::string& key) {
        return "/&TABLE:90:N0:[[-88:100,0,0,0,0:0|/|" + picture + "]*[-88,0,0,0,0:0|/|" + title +
               "]*[-88,0,0,0,0:0|/|/!" + std::to_string(icon) + "!/]]&/#" + key;
    };
    // The icon is the second field as a number plus 4: "5" gives 9, while an empty field or "x"
    // counts as 0 and gives 4. The number is cut to 16 bits, so 65541 acts as 5. Of the values
    // tried, 5, 17, 70 and -2 show a picture; 0, 4, 18, 69 and 71 leave a blank. The picture takes
    // the first field as a number, so "007" asks for 7 and "abc" for 0, but the key keeps the text
    // as written.
    expectLineRows(f, {
                          {"", 0, tile(" ", "", 4, "")},
                          {"42", 1, tile(" ", "", 4, "42")},
                          {"42\tx\tT", 0, tile(" ", "T", 4, "42")},
                          {"42\t\tT", 0, tile(" ", "T", 4, "42")},
                          {"42\t4\tT", 0, tile(" ", "T", 8, "42")},
                          {"42\t5\tT", 0, tile("/!-1!42/", "T", 9, "42")},
                          {"42\t17\tT", 0, tile("/!-1!42/", "T", 21, "42")},
                          {"42\t18\tT", 0, tile(" ", "T", 22, "42")},
                          {"42\t69\tT", 0, tile(" ", "T", 73, "42")},
                          {"42\t70\tT", 0, tile("/!-1!42/", "T", 74, "42")},
                          {"42\t71\tT", 0, tile(" ", "T", 75, "42")},
                          {"42\t-2\tT", 0, tile("/!-1!42/", "T", 2, "42")},
                          {"42\t65541\tT", 0, tile("/!-1!42/", "T", 9, "42")},
                          {"007\t5\tT", 0, tile("/!-1!7/", "T", 9, "007")},
                          {"abc\t5\tT", 0, tile("/!-1!0/", "T", 9, "abc")},
                          {"1\t0\ta&b<c>*[d]|e/f{g}\tmore\tfields", 0,
                           tile(" ", "a\\&b\\<c\\>\\*\\[d\\]\\|e/f{g}", 4, "1")},
                      });
    f.fTable = 0;
    EXPECT_EQ(formatted(f, "42\t5\tT*", 1), "/!9!/T\\*#42");
}

TEST(HistoryLineFormatter, IconTitleAndSelection)
{
    AHistoryLineFormatter f;
    f.fTable = 1;
    const auto row = [](int icon, const std::string& title, const std::string& key, bool selected = false) {
        return "/&TABLE:100%:N0:[[-20,0,0,0,0:0|/!" + std::to_string(icon) + "!/*-180,0,0,0,0:0|" +
               (selected ? "/@C9/" : "") + title + "]]&/#" + key;
    };
    // The icon is the second field in 16 bits plus 4, with the sum made in a wider type: 65553
    // counts as 17 and gives 21, 32768 counts as -32768 and gives -32764, but 32767 gives 32771
    // without wrapping. Size codes are taken out of the title before it is escaped, whereas a
    // colour code stays as visible text with its slashes escaped.
    expectLineRows(f, {
                          {"3\t17\tAccueil", 0, row(21, "Accueil", "3")},
                          {"3\t17\tAccueil", 1, row(21, "Accueil", "3", true)},
                          {"3\t19\tT", 0, row(23, "T", "3")},
                          {"3\t-5\tT", 0, row(-1, "T", "3")},
                          {"3\t65553\tT", 0, row(21, "T", "3")},
                          {"3\t32768\tT", 0, row(-32764, "T", "3")},
                          {"3\t32767\tT", 0, row(32771, "T", "3")},
                          {"3\t\tT", 0, row(4, "T", "3")},
                          {"3\tz\tT", 0, row(4, "T", "3")},
                          {"3\t0\t/@S12/Titre/@S/ fin", 0, row(4, "Titre fin", "3")},
                          {"3\t0\t/@C9/x", 0, row(4, "\\/@C9\\/x", "3")},
                          {"3\t0\t#&/<>*[]|{}", 0, row(4, "\\#\\&\\/\\<\\>\\*\\[\\]\\|\\{\\}", "3")},
                          {"3\t0\ta\\b", 0, row(4, "a\\b", "3")},
                          {"3\t0\tT\tmore", 0, row(4, "T", "3")},
                          {"", 0, row(4, "", "")},
                          {"12", 0, row(4, "", "12")},
                      });
    f.fTable = 0;
    EXPECT_EQ(formatted(f, "3\t17\tAccueil", 1), "/!21!/Accueil#3");
    EXPECT_EQ(formatted(f, "3\t17\tAccueil", 0), "/!21!/Accueil#3");
}

// Titles that would end the cell, split the table or start the key early come back whole,
// in each form that writes them. A tile's title keeps its inline codes, so "/" is markup
// there; the history shows it as text.
TEST(RowTitles, HostileTitlesParseBackWhole)
{
    const std::vector<std::string> titles = {"a]]&b", "x*y|z", "C# [1]", "<&>",
                                             "fin\\", "#",     "a\\[b]", "\x19#"};
    ADisplayModeLineFormatter tiles;
    tiles.fTable = 1;
    AHistoryLineFormatter history;
    history.fTable = 1;
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        const rowstest::ParsedRow tile = parseRow(formatted(tiles, "77\t5\t" + title));
        EXPECT_EQ(tile.errors, "");
        ASSERT_EQ(tile.cells.size(), 3u);
        EXPECT_EQ(tile.cells[1], std::vector<std::string>{title});
        EXPECT_EQ(tile.key, "77");

        // The second text puts style codes and an early table end before the title, the third puts
        // a backslash and a style code after it. Both must come back character for character,
        // which works because the history escapes "/" as well.
        for (const std::string& shown : {title, "/B/@C9/]]&/" + title, title + "\\/B"}) {
            const rowstest::ParsedRow state = parseRow(formatted(history, "9\t17\t" + shown));
            EXPECT_EQ(state.errors, "");
            ASSERT_EQ(state.cells.size(), 1u);
            EXPECT_EQ(state.cells[0], (std::vector<std::string>{"", shown}));
            EXPECT_EQ(state.key, "9");
        }
    }
}

} // namespace
