// The help texts of list rows and the row source they read: the fields kept, the style codes
// removed, and the record that a sort order shows on a row.
#include "app/data/appclassVQ_rows_feeder.h"
#include "app/data/appclassVQ_rows_links.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Rows of fixed raw lines.
class Lines : public AFeeder
{
public:
    // The lines are held by value, so a record number is simply an index into them.
    explicit Lines(std::vector<std::string> lines) : fLines(std::move(lines)) {}
    int32_t count() override { return static_cast<int32_t>(fLines.size()); }
    // The row number and the selection are ignored, so what a test sees depends on the record
    // alone. A record outside the lines throws from at().
    AString& rawLine(AString& out, int32_t record, int32_t, int16_t) override
    {
        out = fLines.at(static_cast<size_t>(record)).c_str();
        return out;
    }
    std::vector<std::string> fLines;
};

// Shows the records backwards.
class Backwards : public AFeederOrder
{
public:
    explicit Backwards(int32_t count) : fCount(count) {}
    // With three records, row 0 shows record 2 and row 2 shows record 0.
    int32_t mapRow(int32_t row) override { return fCount - 1 - row; }
    int32_t fCount;
};

// Puts every argument it was given into the line, so that one comparison checks them all.
class Upper : public ALineFormatter
{
public:
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override
    {
        std::string text = line;
        // The cast to unsigned char matters because toupper is undefined for negative values,
        // which an accented byte would give.
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out = (text + "|" + std::to_string(record) + "|" + std::to_string(rowMode) + "|" +
               std::to_string(selected))
                  .c_str();
        return out;
    }
};

std::string help(ARowLink& link, int32_t row)
{
    AString out;
    link.rowLink(out, row);
    return out.text();
}

// The field ends at the first tab, and a line without a tab is taken whole, line end included.
// Codes such as "/@S3/" vanish while the text around them stays. An empty first field gives an
// empty help even when later fields hold text.
TEST(RowLinks, FeederRowLinkShowsTheFirstFieldWithoutStyleCodes)
{
    auto* feeder = new Lines({"Title\t12\tx", "No tab\n", "/@S3/Mot /@S/fin\tb", "", "\tonly later"});
    ARefCounted::addRef(feeder);
    AFeederRowLink link(feeder);
    EXPECT_EQ(link.fFeeder, feeder);
    EXPECT_EQ(help(link, 0), "Title");
    EXPECT_EQ(help(link, 1), "No tab\n");
    EXPECT_EQ(help(link, 2), "Mot fin");
    EXPECT_EQ(help(link, 3), "");
    EXPECT_EQ(help(link, 4), "");
    ARefCounted::release(feeder);
}

// Fields three and four are joined with nothing between them, and each later field starts on a new
// line. An empty later field still takes its line, as in "AB\n\nD". While the help is still empty
// no line break is added, so four fields before "D" that show nothing give just "D".
TEST(RowLinks, LayoutRowLinkJoinsTheThirdAndFourthFieldsThenOneLineEach)
{
    struct Case
    {
        std::string line, help;
    };
    const std::vector<Case> cases = {
        {"k", ""},
        {"k\tx", ""},
        {"k\tx\tA", "A"},
        {"k\tx\tA\n", "A\n"},
        {"k\tx\tA\tB", "AB"},
        {"k\tx\tA\tB\tC", "AB\nC"},
        {"k\tx\t\tB", "B"},
        {"k\tx\tA\t\tC", "A\nC"},
        {"k\tx\tA\tB\t\tD", "AB\n\nD"},
        {"k\tx\t\t\t\tD", "D"},
        {"k\tx\t/@S12/A\tB/@S/", "AB"},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases)
        lines.push_back(c.line);
    auto* feeder = new Lines(lines);
    ARefCounted::addRef(feeder);
    ALayoutRowLink link(feeder);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(help(link, static_cast<int32_t>(i)), cases[i].help) << cases[i].line;
    ARefCounted::release(feeder);
}

TEST(RowLinks, TheHelpOfARowIsThatOfTheRecordTheOrderShows)
{
    auto* feeder = new Lines({"a\t1", "b\t2", "c\t3"});
    ARefCounted::addRef(feeder);
    feeder->setOrder(new Backwards(3));
    AFeederRowLink link(feeder);
    EXPECT_EQ(help(link, 0), "c");
    EXPECT_EQ(help(link, 2), "a");
    // Without an order a row shows the record of the same number again, so row 0 goes back from
    // "c" to "a".
    feeder->setOrder(nullptr);
    EXPECT_EQ(help(link, 0), "a");
    ARefCounted::release(feeder);
}

TEST(Feeder, RowsGoThroughTheOrderAndTheFormatter)
{
    auto* feeder = new Lines({"a", "b"});
    ARefCounted::addRef(feeder);
    AString out;
    feeder->getLineText(out, 1, 1);
    EXPECT_STREQ(out.text(), "b") << "without a formatter the raw line";
    EXPECT_EQ(feeder->lineCount(), 2);
    EXPECT_EQ(feeder->keyNumber(0), 0);

    feeder->fFormatter = new Upper;
    feeder->fClickableRows = 7;
    auto* order = new Backwards(2);
    feeder->setOrder(order);
    // The second call passes the order already held. Releasing the old one before taking the new
    // one would destroy it here.
    feeder->setOrder(order);
    EXPECT_EQ(order->fRefCount, 1) << "setting the order held keeps one reference";
    feeder->lineText(out, 0, 1);
    // Row 0 of two maps to record 1, "b", which the formatter raises to "B". The 7 is
    // fClickableRows handed over as the row mode, and the last 1 is the selection.
    EXPECT_STREQ(out.text(), "B|1|7|1");
    ARefCounted::release(feeder);
}

} // namespace
