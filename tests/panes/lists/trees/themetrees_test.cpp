// The theme outlines as table rows: the chronology's themes with their icons and capped
// levels, and an article's themes with the documents listed under each.
#include "panes/lists/trees/themetrees.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "fw_support.h"
#include "panes_support.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The outline lines of a tree-liner over the feeder lines.
template <class Liner> std::vector<std::string> outline(const char* feederText)
{
    auto* liner = new Liner(new ATextFeeder(feederText, "\n"));
    ARefCounted::addRef(liner);
    liner->setLabelStyle(1);
    std::vector<std::string> out;
    for (int32_t i = 0; i < liner->lineCount(); ++i) {
        AString line;
        liner->lineText(line, i, 0);
        out.push_back(line.text() ? line.text() : "");
    }
    ARefCounted::release(liner);
    return out;
}

class ThemeTrees : public fwtest::FrameworkTest
{
};

const std::string kThemeCells = "/&TABLE:100%:N2:[[-20,0,0,0,0:0|/@X/*100,0,0,0,0:0|";
const std::string kChronoLeaf = "/&TABLE:100%:N2:[[-20,0,0,0,0:0|/!3!/*100,0,0,0,0:0|";

TEST_F(ThemeTrees, ChronologyRows)
{
    const std::vector<std::string> lines =
        outline<AChronoThemeTreeLiner>("Arts#7\n\tPeinture#8\n\t\tFresques#12\n"
                                       "arts du feu#20\n\tx#21\n"
                                       "ARTS ET METIERS#22\n\tx#23\n"
                                       "Histoire#30\n\tArts anciens#31\n\t\tx#32\n"
                                       "Homme#40\n\tx#41\n"
                                       "Sciences#50\n\tx#51\n"
                                       "Musique#60\n\t\t\t\t\t\t\tBaroque#61\n\t\t\t\t\t\t\t\tx#62\n"
                                       "Arts [1] | *3* & <b>#70\n\tx#71\n");
    const std::vector<std::string> expected = {
        "/\"1" + kThemeCells + "/!32!/  Arts]]&/>7",
        "/\"2" + kThemeCells + "  Peinture]]&/>8", // below the top, no icon
        kChronoLeaf + "Fresques]]&/#12",           // a leaf: no style code, no blanks
        "/\"1" + kThemeCells + "/!32!/  arts du feu]]&/>20",
        kChronoLeaf + "x]]&/#21",
        "/\"1" + kThemeCells + "/!32!/  ARTS ET METIERS]]&/>22",
        kChronoLeaf + "x]]&/#23",
        "/\"1" + kThemeCells + "/!30!/  Histoire]]&/>30",
        "/\"2" + kThemeCells + "  Arts anciens]]&/>31",
        kChronoLeaf + "x]]&/#32",
        "/\"1" + kThemeCells + "/!33!/  Homme]]&/>40",
        kChronoLeaf + "x]]&/#41",
        "/\"1" + kThemeCells + "/!31!/  Sciences]]&/>50",
        kChronoLeaf + "x]]&/#51",
        "/\"1" + kThemeCells + "  Musique]]&/>60",
        "/\"6" + kThemeCells + "  Baroque]]&/>61", // seven TABs, level capped at 5
        kChronoLeaf + "x]]&/#62",
        // Table delimiters in a theme name are escaped, so the row's table stays whole.
        "/\"1" + kThemeCells + "/!32!/  Arts \\[1\\] \\| \\*3\\* \\& \\<b\\>]]&/>70",
        kChronoLeaf + "x]]&/#71",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST_F(ThemeTrees, ArticleThemeRows)
{
    // Theme rows alone: document rows read the document table.
    auto* liner = new ALRThemeTreeLiner(new ATextFeeder("", "\n"));
    ARefCounted::addRef(liner);
    struct Case
    {
        const char* label;
        std::string expected;
    } cases[] = {
        {"G\xE9ographie", "/\"1" + kThemeCells + "/@C13/G\xE9ographie]]&/"},
        {"\t\tSous-th\xE8me", "/\"3" + kThemeCells + "/@C13/Sous-th\xE8me]]&/"}, // no cap on the level
        {"Art*s [grecs] | <b> & c", "/\"1" + kThemeCells + "/@C13/Art\\*s \\[grecs\\] \\| \\<b\\> \\& c]]&/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(liner->formatLabel(c.label, 1).text()), c.expected) << c.label;
    ARefCounted::release(liner);
}

// Document rows read the document table of the started sample.
class ArticleThemeDocuments : public panestest::SampleAppTest
{
};

TEST_F(ArticleThemeDocuments, DocumentRowsFromTheDocumentTable)
{
    ASSERT_TRUE(start());
    JQAccessor* table = app->getDataManager()->getDataSet(13);
    ASSERT_NE(table, nullptr);
    for (int32_t document : {2, 3}) {
        // The document table's line: number, type code and title, which the row shows with
        // the type's icons; the type and title agree with the table's type field and the
        // content base's title.
        AString heading;
        table->getDocField(heading, 0, document, 1);
        const ASplitString fields(heading.text(), '\t', 0);
        const std::string n = std::to_string(document);
        ASSERT_STREQ(fields.item(0), n.c_str()) << heading.text();
        const int16_t type = app->getDocType(document);
        ASSERT_GT(type, 0);
        EXPECT_EQ(std::atol(fields.item(1)), type) << heading.text();
        const std::string title = app->getDataManager()->getDocTitle(document).text();
        ASSERT_FALSE(title.empty());
        EXPECT_STREQ(fields.item(2), title.c_str());
        int16_t icons = 0;
        const std::string typeIcons = TheApp::buildRowIcons(type, document, &icons).text();
        ASSERT_FALSE(typeIcons.empty());
        const std::vector<std::string> lines =
            outline<ALRThemeTreeLiner>(("Th\xE8me#-1\n\t" + n + "#" + n).c_str());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], "/&TABLE:100%:N0:[[0,0,0,0,0:0|" + typeIcons + "*100,0,0,0,0:0|" +
                                TheApp::escapeChars(title.c_str(), "&<>*[]|").text() + "]]&/#" + n);
    }
    // A theme with nothing under it is taken as a document row; no digits read as
    // document 0, whose type and title it shows.
    const std::vector<std::string> lone = outline<ALRThemeTreeLiner>("Seul#-1\n");
    int16_t icons = 0;
    const std::string first = app->getDataManager()->getDocTitle(0).text();
    EXPECT_EQ(lone.at(0), std::string("/&TABLE:100%:N0:[[0,0,0,0,0:0|") +
                              TheApp::buildRowIcons(app->getDocType(0), 0, &icons).text() +
                              "*100,0,0,0,0:0|" + TheApp::escapeChars(first.c_str(), "&<>*[]|").text() +
                              "]]&/#-1");
}

} // namespace
