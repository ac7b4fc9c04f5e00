// The text and filter feeders over the sample's character filter: the rows of an online
// result text, the rows a filter field keeps, and the next and previous line of a tree
// text that holds a typed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/rows/appclassVQ_rows_lines.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders_textfilter.h"
#include "app/tested_app_support.h"

namespace {

using apptest::TestedApp;

std::vector<std::string> rawRows(AFeeder& feeder)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < feeder.count(); ++r) {
        AString line;
        feeder.rawLine(line, feeder.mapRow(r), r, 0);
        out.emplace_back(line.text(), line.length());
    }
    return out;
}

// Counts its live objects, so that a formatter shared by two feeders is seen deleted once.
class CountedFormatter : public ALineFormatter
{
public:
    CountedFormatter() { ++sLive; }
    ~CountedFormatter() override { --sLive; }
    static int sLive;
};
int CountedFormatter::sLive = 0;

class TextFiltersOnSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::installSample(home);
        app = new TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
        ASSERT_NE(app->getDataManager(), nullptr);
    }
    void TearDown() override { apptest::uninstallSample(app); }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};

TEST_F(TextFiltersOnSample, NetResultRowsAreTheLinesOfTheText)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> rows;
    } cases[] = {
        {"Paris\tP1\t\tLa capitale\nLyon\tL2\t\tSur le Rh\xF4ne\n",
         {"Paris\tP1\t\tLa capitale", "Lyon\tL2\t\tSur le Rh\xF4ne"}},
        {"Paris\r\nLyon\r\n", {"Paris", "", "Lyon", ""}},
        {"Paris", {"Paris"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (int16_t summary : {0, 1}) {
            auto* feeder = new ANetResultFeeder(c.text, summary);
            ARefCounted::addRef(feeder);
            EXPECT_EQ(rawRows(*feeder), c.rows);
            auto* formatter = dynamic_cast<ANetLineFormatter*>(feeder->fFormatter);
            ASSERT_NE(formatter, nullptr);
            EXPECT_EQ(formatter->fShowSummary, summary);
            EXPECT_EQ(formatter->fTable, 1);
            ARefCounted::release(feeder);
        }
    }
}

// A row stays when a word of any of its fields begins with the filter, both read without
// style codes, case or accents; a filter found only inside words keeps nothing.
TEST_F(TextFiltersOnSample, FilterEditKeepsTheRowsWithAWordBeginningWithTheFilter)
{
    const char* text = "1\t/BLe canal\tdu Midi\n"
                       "2\tL'\xC9lys\xE9"
                       "e\tParis\n"
                       "3\tLa Bastille\tprise en 1789\n"
                       "4\tLe Rh\xF4ne\tfleuve (Lyon)\n";
    struct Case
    {
        const char* filter;
        std::vector<std::string> firstFields;
    } cases[] = {
        {"", {"1", "2", "3", "4"}},

        {"canal", {"1"}},
        {"CAN", {"1"}},
        {"\xE9ly", {"2"}},
        {"ely", {}}, // the filter keeps the accents
        {"\xC9LY", {"2"}},
        {"par", {"2"}},
        {"pri", {"3"}},
        {"lyon", {"4"}},
        {"RH\xD4", {"4"}},
        {"l", {"1", "2", "3", "4"}},
        {"anal", {}},
        {"astille", {}},
        {"1789", {"3"}},
        {"blecanal", {}},
    };
    auto* source = new ATextFeeder(text, "\n");
    ARefCounted::addRef(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        auto* feeder = new AFilterEditFeeder(source, source->fFormatter, c.filter);
        ARefCounted::addRef(feeder);
        std::vector<std::string> kept;
        for (const std::string& row : rawRows(*feeder))
            kept.push_back(row.substr(0, row.find('\t')));
        EXPECT_EQ(kept, c.firstFields);
        ARefCounted::release(feeder);
    }
    ARefCounted::release(source);
}

// The comparable form of a text: TAB runs as one blank, no style codes, no backslashes,
// through the base's character filter; the caller's text is replaced, not added to.
TEST_F(TextFiltersOnSample, FilterEditNormalizesIntoTheCallersText)
{
    auto* source = new ATextFeeder("un\n", "\n");
    ARefCounted::addRef(source);
    auto* feeder = new AFilterEditFeeder(source, source->fFormatter, "");
    ARefCounted::addRef(feeder);
    struct Case
    {
        const char* text;
        const char* sameAs;
    } cases[] = {
        {"canal\t\t\tdu Midi", "canal du Midi"},
        {"\tcanal", " canal"},
        {"/BLe canal", "Le canal"},
        {"le c\\anal", "le canal"},
        {"Canal", "canal"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AString out("avant"), same;
        AString& written = feeder->normalize(out, c.text);
        EXPECT_EQ(&written, &out);
        EXPECT_EQ(std::string(out.text()), std::string(feeder->normalize(same, c.sameAs).text()));
        EXPECT_EQ(std::string(out.text()), std::string(feeder->normalize(c.text).text()));
        EXPECT_EQ(std::string(out.text()).find("avant"), std::string::npos);
    }
    // TABs do not survive as such: the fields are words apart.
    AString spaced;
    EXPECT_EQ(std::string(feeder->normalize(spaced, "a\tb").text()).find('\t'), std::string::npos);
    ARefCounted::release(feeder);
    ARefCounted::release(source);
}

// The formatter the two feeders share lives as long as the last of them, and is deleted
// once, whichever goes first.
TEST_F(TextFiltersOnSample, FilterEditSharesItsSourcesFormatter)
{
    for (bool sourceFirst : {true, false}) {
        SCOPED_TRACE(sourceFirst);
        auto* source = new ATextFeeder("un\ndeux\n", "\n");
        source->fFormatter = new CountedFormatter();
        ARefCounted::addRef(source);
        auto* feeder = new AFilterEditFeeder(source, source->fFormatter, "d");
        ARefCounted::addRef(feeder);
        EXPECT_EQ(feeder->count(), 1);
        AString line;
        EXPECT_STREQ(feeder->getLineText(line, 0, 0).text(), "deux");
        ARefCounted::release(sourceFirst ? static_cast<AFeeder*>(source) : feeder);
        EXPECT_EQ(CountedFormatter::sLive, 1);
        ARefCounted::release(sourceFirst ? static_cast<AFeeder*>(feeder) : source);
        EXPECT_EQ(CountedFormatter::sLive, 0);
    }
}

TEST_F(TextFiltersOnSample, TreeSearchFindsTheNextAndPreviousLineHoldingTheText)
{
    // Rows: 0 "Europe", 1 "\tFrance", 2 "\t\tParis", 3 "\tAllemagne", 4 "Afrique", 5 "\t/B\xC9gypte".
    auto* feeder = new AEditSearchTreeFeeder(
        "Europe\n\tFrance\n\t\tParis\n\tAllemagne\nAfrique\n\t/B\xC9gypte\n", "\n\r");
    ARefCounted::addRef(feeder);
    ASSERT_EQ(feeder->count(), 6);
    struct Case
    {
        const char* text;
        bool forward;
        int32_t from;
        int16_t wrap;
        int32_t row;
    } cases[] = {
        {"ri", true, 0, 0, 2},                                // inside a word, case folded: "Paris"
        {"RI", true, 3, 0, 4},                                // "Afrique"
        {"ri", true, 5, 0, -1},                               // none after the last row
        {"ri", true, 5, 1, 2},                                // one more pass from the first row
        {"eur", true, 5, 1, 0},                               // only row 0 holds it, found on the second pass
        {"eur", true, 5, 0, -1},   {"\xE9gy", true, 0, 0, 5}, // accent and style code gone from the line
        {"\xC9GY", true, 0, 0, 5},                            // and from the text
        {"ri", false, 5, 0, 4},    {"ri", false, 1, 0, -1},   {"ri", false, 1, 1, 4}, // wraps to the last row
        {"ri", false, -1, 1, 4}, // a start before the first row searches from the last
        {"fr", false, 99, 0, 4}, // a start beyond the rows is harmless
        {"fr", true, -5, 0, 1},    {"", true, 0, 1, -1}, // nothing to find
        {"''", true, 0, 1, -1},                          // the filter leaves nothing of it
        {"xyz", true, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.forward ? " after " : " before ") << c.from);
        const int32_t row = c.forward ? feeder->findNext(c.text, c.from, c.wrap)
                                      : feeder->findPrevious(c.text, c.from, c.wrap);
        EXPECT_EQ(row, c.row);
    }
    ARefCounted::release(feeder);
}

} // namespace
