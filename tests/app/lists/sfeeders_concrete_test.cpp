// The general feeders that need no data set: the pieces of a text, the searchable text's
// neighbours, and the rows of a source that a filter text keeps, with the formatter the
// filtered feeder shares with its source.
#include "app/lists/sfeeders_concrete.h"

#include "app/lists/lists_support.h"
#include "fw_app_support.h"
#include "fw_support.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> rowsOf(AFeeder& feeder)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < feeder.count(); ++r) {
        AString line;
        feeder.getLineText(line, r, 0);
        out.emplace_back(line.text(), line.length());
    }
    return out;
}

// Counts how many live.
class Counted : public ALineFormatter
{
public:
    Counted() { ++sLive; }
    ~Counted() override { --sLive; }
    static int sLive;
};
int Counted::sLive = 0;

// Shows the records backwards.
class Backwards : public AFeederOrder
{
public:
    explicit Backwards(int32_t count) : AFeederOrder(nullptr, "", 0, nullptr), fCount(count) {}
    int32_t mapRow(int32_t row) override { return fCount - 1 - row; }
    int32_t fCount;
};

TEST(TextFeeder, PiecesOfTheText)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<std::string> rows;
    } cases[] = {
        {"two lines ending in a line feed", "un\ndeux\n", {"un", "deux"}},
        {"a carriage return and a line feed", "un\r\ndeux", {"un", "", "deux"}},
        {"empty", "", {}},
        {"a line ending in a carriage return and a line feed", "un\r\n", {"un", ""}},
    };
    for (const Case& c : cases) {
        auto* feeder = new ATextFeeder(c.text, "\n\r");
        ARefCounted::addRef(feeder);
        EXPECT_EQ(rowsOf(*feeder), c.rows) << c.name;
        ARefCounted::release(feeder);
    }
    ATextFeeder feeder("a\nb", "\n\r");
    AString out;
    EXPECT_STREQ(feeder.rawLine(out, 5, -1, 0).text(), "") << "a record past the end";
    feeder.setText("x;y;z", ";");
    EXPECT_EQ(rowsOf(feeder), (std::vector<std::string>{"x", "y", "z"}));
    // Only a set that begins with the line feed drops an empty last piece.
    feeder.setText("x;y;", ";");
    EXPECT_EQ(rowsOf(feeder), (std::vector<std::string>{"x", "y", ""}));
    feeder.setText("x\ny\n", "\r\n");
    EXPECT_EQ(rowsOf(feeder), (std::vector<std::string>{"x", "y", ""}));

    ASearchableTextFeeder searchable("a\nb", "\n\r");
    EXPECT_EQ(searchable.findNext("b", 4, 0), 5);
    EXPECT_EQ(searchable.findPrevious("a", 0, 1), -1);
}

class FilteredFeeder : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
    }
    // The rows of the filter over the lines.
    std::vector<std::string> kept(std::vector<std::string> lines, const char* filter)
    {
        auto* source = new vqtest::FixedLinesFeeder(std::move(lines));
        ARefCounted::addRef(source);
        auto* filtered = new AFilteredFeeder(source, filter, nullptr);
        ARefCounted::addRef(filtered);
        ARefCounted::release(source);
        filtered->applyFilter();
        std::vector<std::string> out = rowsOf(*filtered);
        ARefCounted::release(filtered);
        return out;
    }
};

TEST_F(FilteredFeeder, AWordMustBeginWithTheFilter)
{
    const std::vector<std::string> lines = {"l'homme", "Thomas", "a\tbc", "prix-hom"};
    struct Case
    {
        const char* filter;
        std::vector<std::string> rows;
    } cases[] = {
        {"hom", {"l'homme", "prix-hom"}},
        {"Hom", {}},
        {"l'h", {}},
        {"", lines},
        {"bc", {}},
        {"a\tb", {"a\tbc"}},
        {"prix-", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kept(lines, c.filter), c.rows) << "filter \"" << c.filter << "\"";
}

TEST_F(FilteredFeeder, RowsFollowTheSourceOrderAndShareItsFormatterOnce)
{
    auto* source = new vqtest::FixedLinesFeeder({"ours 1", "chat", "ours 2", "ours 3"});
    ARefCounted::addRef(source);
    source->setOrder(new Backwards(4));
    source->fFormatter = new Counted;
    auto* filtered = new AFilteredFeeder(source, "ours", source->fFormatter);
    ARefCounted::addRef(filtered);
    filtered->applyFilter();
    EXPECT_EQ(rowsOf(*filtered), (std::vector<std::string>{"ours 3", "ours 2", "ours 1"}));
    EXPECT_EQ(filtered->mapRow(1), 1);
    EXPECT_NE(fwtest::assertionOf([&] {
                  AString out;
                  filtered->rawLine(out, 3, 3, 0);
              }),
              "");

    // The pane lets go of the source first; the formatter goes once, with the last feeder.
    ARefCounted::release(source);
    EXPECT_EQ(Counted::sLive, 1);
    ARefCounted::release(filtered);
    EXPECT_EQ(Counted::sLive, 0);
}

} // namespace
