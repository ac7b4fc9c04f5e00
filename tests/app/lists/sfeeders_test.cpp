// The feeders: a row through its order to a record, the record's raw line through the
// formatter or an attached row markup builder, the keys of a loaded record, and what a
// feeder releases when it goes.
#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_rows.h"

#include "app/lists/lists_support.h"
#include "fw_app_support.h"

#include <string>
#include <vector>

namespace {

// Fixed raw lines whose record attribute is 100 + the record.
class Lines : public vqtest::FixedLinesFeeder
{
public:
    using FixedLinesFeeder::FixedLinesFeeder;
    // Starting at 100 keeps the record's attribute apart from the one LengthAttribute gives:
    // record 0 yields 100, while its line "Alpha\tzeta#1" is 12 long.
    int16_t rowAttribute(int32_t record) override { return static_cast<int16_t>(100 + record); }
};

// Shows the records backwards; counts how many live.
class BackwardsOrder : public AFeederOrder
{
public:
    // The base gets null and empty arguments because mapRow is overridden and needs only fCount,
    // which must equal the feeder's record count.
    explicit BackwardsOrder(int32_t count) : AFeederOrder(nullptr, "", 0, nullptr), fCount(count) { ++sLive; }
    ~BackwardsOrder() override { --sLive; }
    // With three records, row 0 gives record 2 and row 2 gives record 0. There is no range check:
    // row 3 would give -1.
    int32_t mapRow(int32_t row) override { return fCount - 1 - row; }
    int32_t fCount;
    static int sLive;
};
int BackwardsOrder::sLive = 0;

// Marks the line with the record, row mode and selected flag; counts how many live.
class Marking : public ALineFormatter
{
public:
    Marking() { ++sLive; }
    ~Marking() override { --sLive; }
    // All four inputs end up in the result, so one comparison shows what the feeder passed:
    // "a|0|1|1" is line "a", record 0, mode 1, selected.
    AString& format(AString& out, int32_t record, const char* line, int16_t mode, int16_t selected) override
    {
        out = (std::string(line) + "|" + std::to_string(record) + "|" + std::to_string(mode) + "|" +
               std::to_string(selected))
                  .c_str();
        return out;
    }
    static int sLive;
};
int Marking::sLive = 0;

// The attribute is the line's length.
class LengthAttribute : public ARowAttribute
{
public:
    LengthAttribute() { ++sLive; }
    ~LengthAttribute() override { --sLive; }
    int16_t attributeOf(const char* line) override { return static_cast<int16_t>(std::string(line).size()); }
    static int sLive;
};
int LengthAttribute::sLive = 0;

// Copies by length, not up to the first NUL, so the comparison covers the whole line written.
std::string text(AFeeder& feeder, int32_t row, int16_t selected)
{
    AString out;
    feeder.getLineText(out, row, selected);
    return std::string(out.text(), out.length());
}

TEST(Feeder, RowsGoThroughTheOrderAndTheFormatter)
{
    auto* feeder = new Lines({"a", "b", "c"});
    // This is the only reference held on the feeder, so the release at the end of the test
    // destroys it.
    ARefCounted::addRef(feeder);
    EXPECT_EQ(text(*feeder, 1, 1), "b") << "no formatter: the raw line";
    EXPECT_EQ(feeder->lineCount(), 3) << "the model's count is the feeder's";
    feeder->fFormatter = new Marking;
    // Reaches the formatter as its mode, the third part of the marked line.
    feeder->fClickableRows = 1;
    EXPECT_EQ(text(*feeder, 0, 1), "a|0|1|1");

    auto* order = new BackwardsOrder(3);
    feeder->setOrder(order);
    // Here the old and the new order are one object with a single reference; dropping that before
    // taking the new one would delete it.
    feeder->setOrder(order);
    EXPECT_EQ(order->fRefCount, 1) << "setting the same order keeps one reference";
    // Row 0 maps to record 2, and the formatter is given the record, not the row.
    EXPECT_EQ(text(*feeder, 0, 0), "c|2|1|0");
    feeder->setOrder(new BackwardsOrder(3));
    EXPECT_EQ(BackwardsOrder::sLive, 1) << "the order replaced lost its last reference";
    feeder->setOrder(nullptr);
    EXPECT_EQ(BackwardsOrder::sLive, 0);
    EXPECT_EQ(text(*feeder, 2, 0), "c|2|1|0") << "without order the row is the record";

    AString key;
    // No builder is attached, so even a loaded record has no keys: the text is empty and the
    // number 0.
    feeder->loadRecord(1, 1);
    EXPECT_STREQ(feeder->keyText(key, 0).text(), "");
    EXPECT_EQ(feeder->keyNumber(0), 0);

    feeder->fAttribute = new LengthAttribute;
    // Assigning the field bypasses setOrder, so the reference the feeder will release has to be
    // taken by hand. The field was null after setOrder(nullptr), so no earlier order is lost.
    ARefCounted::addRef(feeder->fOrder = new BackwardsOrder(3));
    ARefCounted::release(feeder);
    EXPECT_EQ(Marking::sLive, 0);
    EXPECT_EQ(LengthAttribute::sLive, 0);
    EXPECT_EQ(BackwardsOrder::sLive, 0);
}

class FeederWithBuilder : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        // One column showing field 0 and keying field 1, as plain text.
        fType.fKind = ARowMarkupBuilder::kPlain;
        fType.fShownFields[0] = 0;
        fType.fShownFieldCount = 1;
        fType.fKeyFields[0] = 1;
        fType.fKeyFieldCount = 1;
        fColumn.fTypeIndex = 0;
        // The vectors point at the fixture's own members, not at heap objects, which is why
        // TearDown empties them before the builder is destroyed.
        fBuilder.fTypes.push_back(&fType);
        fBuilder.fShownColumns.push_back(&fColumn);
        fBuilder.fKeyColumns.push_back(&fColumn);
        fBuilder.fShownCount = 1;
    }
    void TearDown() override
    {
        fBuilder.fTypes.clear();
        fBuilder.fShownColumns.clear();
        fBuilder.fKeyColumns.clear();
        AppTest::TearDown();
    }
    // Builds the expected row with a second builder of the same type and column but without key
    // columns, so the test need not spell out the markup.
    std::string builderRow(const char* line, int32_t row, int16_t clickable)
    {
        ARowMarkupBuilder other;
        other.fTypes.push_back(&fType);
        other.fShownColumns.push_back(&fColumn);
        other.fShownCount = 1;
        other.setLine(line, 1);
        AString out;
        other.buildRow(out, row, clickable, nullptr);
        std::string result(out.text(), out.length());
        other.fTypes.clear();
        other.fShownColumns.clear();
        return result;
    }

    ARowColumnType fType;
    ARowColumn fColumn;
    ARowMarkupBuilder fBuilder;
};

TEST_F(FeederWithBuilder, TheBuilderWritesTheRowAndGivesTheKeys)
{
    Lines feeder({"Alpha\tzeta#1", "Beta\tyota#2"});
    feeder.fBuilder = &fBuilder;
    feeder.fFormatter = new Marking;
    feeder.fClickableRows = 1;
    const std::string row = text(feeder, 1, 1);
    EXPECT_EQ(row, builderRow("Beta\tyota#2", 1, 1)) << "the builder, not the formatter, writes it";
    EXPECT_NE(row.find("Beta"), std::string::npos);
    // The row was requested with selected 1, yet the one recorded request carries 0. This is
    // checked before further text calls can add requests.
    EXPECT_EQ(feeder.fAsked, std::vector<int16_t>{0}) << "the raw line is asked unselected";

    // The attribute switch: the attribute object reads the line, else the record's.
    fBuilder.fAttributeSwitch = 1;
    // The returned text is ignored; the call is made for the attribute it leaves in the builder.
    text(feeder, 0, 0);
    EXPECT_EQ(fBuilder.fRowAttribute, 100);
    feeder.fAttribute = new LengthAttribute;
    text(feeder, 0, 0);
    EXPECT_EQ(fBuilder.fRowAttribute, static_cast<int16_t>(std::string("Alpha\tzeta#1").size()));

    AString key;
    feeder.loadRecord(0, 1);
    // Key 0 is field 1 of the line, without its "#1" ending.
    EXPECT_STREQ(feeder.keyText(key, 0).text(), "zeta");
    feeder.loadRecord(1, 0);
    EXPECT_STREQ(feeder.keyText(key, 0).text(), "yota");
    // The builder belongs to the fixture, so it is detached before the feeder, a local object, is
    // destroyed at the end of this scope.
    feeder.fBuilder = nullptr;
}

} // namespace
