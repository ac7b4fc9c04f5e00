// The sample's pictures and tables: the pictures drawn at build time read back from the
// picture data file through its catalogue by the program's own picture reader, and the
// articles' tables through the table reader, spans included.
#include "tools/samplebase_support.h"

#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "document/lines/gsegment.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "framework/drawing/fdraw_picture.h"
#include "platform/gdi/gdi.h"
#include "search/engine/cat.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <tuple>

using namespace sbtest;

namespace {

using SampleMediaTest = SampleBaseTest;

TEST_F(SampleMediaTest, PicturesAreDrawnAtTheirSizeAndEveryOneIsShown)
{
    std::vector<samplebase::Picture> pictures;
    ASSERT_EQ(samplebase::readPictures(kSources, &pictures), "");
    ASSERT_GE(pictures.size(), 4u);
    load("vastoria.sgm");
    auto* data = entry<JQ_DataRef>(base->dataBases, "IMG");
    ASSERT_NE(data, nullptr);
    JQ_DbFile& db = data->files[0];
    Catalogue cat{};
    ASSERT_EQ(catOpenRead(&cat, &db.catalog, "rb"), 0);
    ASSERT_EQ(cat.docCount, pictures.size());
    for (size_t n = 0; n < pictures.size(); ++n) {
        SCOPED_TRACE(pictures[n].legend);
        int32_t start = 0, length = 0;
        ASSERT_EQ(catGetEntry(&cat, int32_t(n), &start, &length), 0);
        BITMAP bm{};
        try {
            APicture picture(APictureSpec(APath(db.data.fPath.fPath), ARange{start, start + length}, 0, 0));
            HBITMAP bitmap = picture.getBitmap(false);
            ASSERT_NE(bitmap, nullptr);
            ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), int(sizeof bm));
        } catch (const AError&) {
            FAIL() << "raised: " << errorMessage;
        }
        EXPECT_EQ(bm.bmWidth, pictures[n].width);
        EXPECT_EQ(bm.bmHeight, pictures[n].height);
    }
    EXPECT_EQ(catClose(&cat), 0);

    // Every picture code of the articles names a picture of the list by reference (code
    // -1, then the entry of the pictures, counted from 0), and each is shown.
    std::set<int32_t> listed, shown;
    for (auto& p : pictures)
        listed.insert(p.number);
    for (auto& a : articles)
        for (size_t at = a.text.find("/!"); at != std::string::npos; at = a.text.find("/!", at + 1)) {
            ASSERT_EQ(a.text.compare(at, 5, "/!-1!"), 0) << a.number;
            const int32_t number = std::stoi(a.text.substr(at + 5)) + 1;
            EXPECT_TRUE(listed.count(number)) << a.number << " shows " << number;
            shown.insert(number);
        }
    EXPECT_EQ(shown, listed);
    // A picture shows no words.
    EXPECT_EQ(samplebase::plainText("avant /!-1!3/ apr\xE8s"), "avant  apr\xE8s");
}

// A picture's link mark becomes the picture's document, after the articles; a mark that
// is not whole stays as written.
TEST(SamplePictureLinks, TheMarkBecomesThePicturesDocument)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{r/!-1!5/#G:@IMAGE5@}", "{r/!-1!5/#G:56}"},
        {"{r/!-1!0/#G:@IMAGE0@} et {r/!-1!2/#G:@IMAGE2@}", "{r/!-1!0/#G:51} et {r/!-1!2/#G:53}"},
        {"G:@IMAGE@ G:@IMAGE7 G:@IMAGEx@", "G:@IMAGE@ G:@IMAGE7 G:@IMAGEx@"},
        {"G:@IMAGE12345678@", "G:@IMAGE12345678@"},
        {"sans lien", "sans lien"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(samplebase::withPictureLinks(c.text, 51), c.expected) << c.text;
}

// "Le canal du Midi" opens its picture in the media window: the picture is its link.
TEST_F(SampleMediaTest, TheCanalsPictureLinksToItsDocument)
{
    const auto canal =
        std::find_if(articles.begin(), articles.end(), [](const auto& a) { return a.number == 37; });
    ASSERT_NE(canal, articles.end());
    EXPECT_NE(canal->text.find("{r/!-1!5/#G:@IMAGE5@}"), std::string::npos);
    EXPECT_NE(samplebase::withMediaLinks(canal->text, articles.size(), 6)
                  .find("{r/!-1!5/#G:" + std::to_string(articles.size() + 5) + "}"),
              std::string::npos);
}

TEST_F(SampleMediaTest, TablesReadWithTheirSpansAndIndexTheirCells)
{
    // Rows x columns of each article's table, spans included.
    const std::map<int32_t, std::string> expected = {
        {37, "4x2"}, {41, "3x3"}, {42, "5x3"}, {46, "4x2"}, {51, "10x8"}};
    std::map<int32_t, std::string> found;
    int spanning = 0;
    // The metric system's last cell: 120 pixels wide, its height half its width.
    int32_t sizedWidth = 0, sizedHeight = 0;
    for (auto& a : articles) {
        std::istringstream lines(a.text);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("/&TABLE:") == std::string::npos)
                continue;
            basetest::ErrorStreamCapture capture;
            auto* parser = new AFragParser('/');
            ARefCounted::addRef(parser);
            parser->setFragmentMaker(new ATableFragMaker('*'));
            auto* segment = new ASegment(nullptr, ARange{0, int32_t(line.size())},
                                         AString(line.data(), uint32_t(line.size())));
            segment->fFragment = parser->makeFragments(segment);
            for (AFragment* f = segment->fFragment; f; f = f->fNext)
                if (auto* table = dynamic_cast<ATableFragment*>(f)) {
                    found[a.number] =
                        std::to_string(table->fRowCount) + "x" + std::to_string(table->fColCount);
                    // The only lines a whole table writes: a cell a row span pushed along,
                    // named where it landed, just right of the span's placeholder.
                    const std::string& trace = capture.stream.text;
                    int lines = 0, pushed = 0;
                    for (size_t at = trace.find("#Error"); at != std::string::npos;
                         at = trace.find("#Error", at + 1)) {
                        ++lines;
                        int r = -1, c = -1;
                        if (std::sscanf(trace.c_str() + at, "#Error :JqTab error:Span Row:%d Col:%d", &r,
                                        &c) == 2 &&
                            c > 0 && r < table->fRowCount && table->fGrid.slot(int16_t(r), int16_t(c - 1)) &&
                            table->fGrid.slot(int16_t(r), int16_t(c - 1))->fJoined)
                            ++pushed;
                    }
                    EXPECT_EQ(pushed, lines) << a.number << ": " << trace;
                    capture.stream.text.clear();
                    for (int16_t r = 0; r < table->fRowCount; ++r)
                        for (int16_t c = 0; c < table->fColCount; ++c) {
                            ATableCellSpec* cell = table->fGrid.slot(r, c);
                            spanning += cell && (cell->fRowSpan > 1 || cell->fColSpan > 1);
                            if (cell && cell->fHeightSpec != 0)
                                std::tie(sizedWidth, sizedHeight) =
                                    std::pair(cell->fWidthSpec, cell->fHeightSpec);
                        }
                }
            delete segment;
            ARefCounted::release(parser);
            EXPECT_EQ(capture.stream.text, "") << a.number;
        }
    }
    EXPECT_EQ(found, expected);
    EXPECT_GE(spanning, 4) << "tables with cells over several rows or columns";
    EXPECT_EQ(sizedWidth, -120);
    EXPECT_EQ(sizedHeight, 50);

    // The cells' words are the article's: a line each, the specs left out.
    EXPECT_EQ(samplebase::tableText("TABLE:100%:B2:[[0,0,2,0,0|Titre]*[0,0,0,0,0|a\\*b*0,2,0,0,0|c\\nd]]"),
              "Titre\na*b\nc\nd\n");
    EXPECT_EQ(samplebase::tableText("IMAGE:3"), "");
    const samplebase::Article& metre = articles[41];
    ASSERT_EQ(metre.number, 42);
    std::string text = samplebase::plainText(metre.text);
    EXPECT_NE(text.find("\nLongueur\nkilom\xE8tre\nmille m\xE8tres\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("TABLE"), std::string::npos);
    EXPECT_NE(text.find("\nSurface\nl'are, un carr\xE9 de dix m\xE8tres de c\xF4t\xE9\n\n"),
              std::string::npos)
        << "the sized cell's picture has no words";
}

} // namespace
