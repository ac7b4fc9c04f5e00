// The keywords of the classification on the sample: the rows of the theme headings, each
// written as its path of headings, one level a line, indented and styled by level, with
// its two identifying fields after the key mark; and the rows kept by a filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/rows/appclassVQ_keywords.h"
#include "app/lists/sfeeders_concrete.h"
#include "prod_support.h"

namespace {

const char kHead[] = "/&TABLE:100%:N0:[[T100,0,0,0,0:0|";

class ThemeKeywords : public prodtest::SampleTest
{
protected:
    void SetUp() override
    {
        start("<str id=\"THM_MOTCLEF_STYLES\">C,I</str>");
        if (HasFatalFailure())
            return;
        feeder = new AThemeKeywordFeeder();
        ARefCounted::addRef(feeder);
    }
    void TearDown() override
    {
        ARefCounted::release(feeder);
        SampleTest::TearDown();
    }

    static std::vector<std::string> rows(AFeeder* source)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < source->count(); ++i) {
            AString line;
            source->getLineText(line, i, 0);
            if (line.length())
                out.push_back(line.text());
        }
        return out;
    }

    AThemeKeywordFeeder* feeder = nullptr;
};

TEST_F(ThemeKeywords, RowsShowThePathOfHeadingsInTheLevelsStyles)
{
    // The sample's three keywords; the base's other entries are empty.
    const std::vector<std::string> expected = {
        std::string(kHead) + "//CArts\\n  //IPeinture\\n    //Fresques]]&/#MC1|A",
        std::string(kHead) + "//CSciences\\n  //IG\xE9ographie]]&/#MC2|B",
        // Level texts are escaped; the identifying fields are not.
        std::string(kHead) + "//CHistoire\\n  //IGuerres \\& \\[paix\\]]]&/#HX|C|*",
    };
    const std::vector<std::string> shown = rows(feeder);
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), expected);
    EXPECT_EQ(feeder->fDataSet, 1);
    EXPECT_EQ(feeder->fBase, 5);
    EXPECT_EQ(feeder->fFormatter->fTable, 1);
}

TEST_F(ThemeKeywords, LinesOfFewFieldsAndEmptyLevels)
{
    const struct
    {
        const char* line;
        std::string formatted;
    } cases[] = {
        {"12\tXY\tArts\tFresques", std::string(kHead) + "//CArts\\n  //IFresques]]&/#12|XY"},
        {"12\tXY", std::string(kHead) + "]]&/#12|XY"},
        {"seul", std::string(kHead) + "]]&/#seul|"},
        {"", std::string(kHead) + "]]&/#|"},
        {"1\t2\t\tB", std::string(kHead) + "//C\\n  //IB]]&/#1|2"},
        {"1\t2\ta|b*\tc\td", std::string(kHead) + "//Ca\\|b\\*\\n  //Ic\\n    //d]]&/#1|2"},
    };
    AThemeKeywordLineFormatter& formatter = *static_cast<AThemeKeywordLineFormatter*>(feeder->fFormatter);
    for (const auto& c : cases) {
        AString out("left over");
        EXPECT_EQ(formatter.format(out, 7, c.line, 0, 1).text(), c.formatted) << c.line;
    }
}

TEST_F(ThemeKeywords, AFilterKeepsTheMatchingKeywords)
{
    auto* filtered = new AFilteredFeeder(feeder, "MC", feeder->fFormatter);
    ARefCounted::addRef(filtered);
    filtered->applyFilter();
    const std::vector<std::string> kept = rows(filtered);
    ARefCounted::release(filtered);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NE(kept[0].find("#MC1|A"), std::string::npos) << kept[0];
    EXPECT_NE(kept[1].find("#MC2|B"), std::string::npos) << kept[1];
}

} // namespace
