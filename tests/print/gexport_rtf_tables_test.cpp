#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/export/gexport.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "export_support.h"
#include "pdf_support.h"
#include "print/gexport_rtf.h"
#include "print/gexport_tagged.h"
#include "print/gexport_writers.h"
#include "support/capture.h"
#include "support/tempdir.h"

namespace {

// An article text with tables, read with the table maker of article text.
class TableModel
{
public:
    explicit TableModel(const std::string& text, char separator = '#') : fText(text)
    {
        auto* reader = new AStringReader(fText.c_str(), static_cast<int32_t>(fText.size()));
        auto* fragments = new AFragParser('/');
        fragments->setFragmentMaker(new ATableFragMaker(separator));
        model = new ADocModel(new ATextParser(reader), fragments, nullptr);
        ARefCounted::addRef(model);
    }
    ~TableModel() { ARefCounted::release(model); }
    TableModel(const TableModel&) = delete;
    TableModel& operator=(const TableModel&) = delete;

    std::string exported(uint32_t format, const AExportContext* context = nullptr,
                         ARange range = ARange{0, 0})
    {
        return exporttest::exported(model, format, context, range);
    }
    // Every table of the model, described: counts, header and each cell's values and text.
    std::string tables()
    {
        std::string out;
        for (int32_t position = 0; position < model->modelLength();) {
            ASegmentRef segment(model->segmentAtPosition(position));
            if (!segment.get() || segment->fModelEnd <= position)
                break;
            for (AFragment* f = segment->fragment(); f; f = f->fNext)
                if (auto* table = dynamic_cast<ATableFragment*>(f))
                    out += describe(table);
            position = segment->fModelEnd;
        }
        return out;
    }

    ADocModel* model;

private:
    static std::string describe(ATableFragment* t)
    {
        std::ostringstream out;
        out << t->fRowCount << "x" << t->fColCount << " w" << t->fWidthMode << ":" << t->fWidth << " f"
            << t->fFrameKind << ":" << t->fFrameSides << ":" << t->fPaddingX << " c" << t->fBorderColour
            << ":" << t->fDefaultColour << "\n";
        for (int16_t r = 0; r < t->fRowCount; ++r) {
            for (int16_t c = 0; c < t->fColCount; ++c) {
                ATableCellSpec* n = t->fGrid.slot(r, c);
                if (n->fJoined) {
                    out << " +";
                    continue;
                }
                AString text;
                if (n->fModel)
                    text = n->getText(ARange{n->fStart, n->fEnd});
                out << " [" << n->fWidthSpec << ":" << n->fHeightSpec << "," << n->fRowSpan << ","
                    << n->fColSpan << "," << n->fVAlign << "," << n->fBackColor << ":" << n->fBorders << ":"
                    << n->fBorderColor << ":" << n->fBorderWidth << " t" << n->fTitle << " i"
                    << n->fPicture.text() << "/" << n->fPictureByName << "/" << n->fStretch << " '"
                    << text.text() << "']";
            }
            out << "\n";
        }
        return out.str();
    }

    std::string fText;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The non-empty pieces of a text cut at tabs and line ends.
std::vector<std::string> pieces(const std::string& text)
{
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            if (!out.back().empty())
                out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    if (out.back().empty())
        out.pop_back();
    return out;
}

// The text without its last line ends, CR LF or LF.
std::string withoutFinalLineFeeds(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

class TableExportWritersTest : public ::testing::Test
{
protected:
    void SetUp() override { AExportWritersInstall(); }
};

const char kArticle[] = "Les villes.\n"
                        "/&TABLE:100%:B2:[[-60,0,0,0,0:0|Ville#0,0,0,0,0:0|Fleuve#0,0,0,0,0:0|Habitants]#"
                        "[-60,2,0,1,0:15|Lyon#0,0,0,0,RGBff8000:15|Rh\xf4ne#0,0,0,2,0:15|500 000]#"
                        "[0,0,2,0,0:15|Sa\xf4ne et Rh\xf4ne]#"
                        "[-60,0,0,0,0:15|Paris#0,0,0,0,0:15|Seine#0,0,0,0,0:15|2 millions]]&/\n"
                        "Fin de l'article.\n";

TEST_F(TableExportWritersTest, CopiedTablesAreTabSeparatedRows)
{
    TableModel article(kArticle);
    EXPECT_EQ(article.exported(kExportPlain), "Les villes.\r\n"
                                              "Ville\tFleuve\tHabitants\t\n"
                                              "Lyon\tRh\xf4ne\t500 000\t\n"
                                              "\tSa\xf4ne et Rh\xf4ne\t\t\n"
                                              "Paris\tSeine\t2 millions\t\n"
                                              "\r\n"
                                              "Fin de l'article.\r\n");
}

TEST_F(TableExportWritersTest, TaggedTextReadsBackAsTheSameTables)
{
    const std::string variants[] = {
        kArticle,
        // The frame sides of S, colours of the header and of borders, a height, a 'T'
        // cell and pictures by number and by name.
        "/&TABLE:250:S5S3:RGB102030:4[[T:40,0,0,1,RGB0a0b0c:5:RGB112233:2|a#-30,0,0,2,BS/!12!:9|b]#"
        "[0,0,0,0,B /!-1!7:3!:0:0:1|c#-20:8,0,0,0,3:15:2:1|d]]&/\n",
        "/&TABLE:0:D0:[[0,0,0,0,0:0|seul]]&/\n",
        // Lines inside a cell.
        "/&TABLE:0:N0:[[0,0,0,0,0:0|un\\ndeux\\n\\ntrois#0,0,0,0,0:0|x\\n]]&/\n",
        "/&TABLE:60%:X7:[[0,3,0,0,0:0|a#0,0,0,0,0:0|b]#[0,0,0,0,0:0|c]]&/\n",
        "/&TABLE:0:N0:[[0,0,0,0,0:0|a\\#b \\[c\\] d\\&e f\\\\g h|i#0,0,0,0,0:0|1*2]]&/\n",
    };
    for (const std::string& text : variants) {
        TableModel first(text);
        const std::string tagged = first.exported(kExportTagged);
        TableModel second(tagged);
        EXPECT_EQ(second.tables(), first.tables()) << tagged;
        EXPECT_FALSE(first.tables().empty());
        // Written again, the markup is the same.
        EXPECT_EQ(withoutFinalLineFeeds(second.exported(kExportTagged)), withoutFinalLineFeeds(tagged));
    }
    // Cells whose text shows the markup's characters, which the brackets of a damaged cell's
    // values left in it, or which an escape made a character of, read back the same too; the
    // markup written from what was read is the same when written again.
    const std::string shown[] = {
        "/&TABLE:0:N0:[[0,0,0,0,0[|a#b]|c#0,0,0,0,0:0|d]]&/\n",
        "/&TABLE:0:N0:[[0,0,0,0,0:0|x[y#0,0,0,0,0:0|z]w]]&/\n",
        // An escaped byte that would otherwise lead a two-byte character.
        "/&TABLE:0:N0:[[0,0,0,0,0:0|Rh\\\x18"
        "f#0,0,0,0,0:0|z]]&/\n",
        "Rh\\\x18"
        "f\n",
        // A cell ending in a lead byte, before one whose text starts with a bracket.
        "/&TABLE:0:N0:[[0,0,0,0,0:0|a\x18#0,0,0,0,0:0|[y#0,0,0,0,0:0|z]w]]&/\n",
    };
    for (const std::string& text : shown) {
        TableModel first(text);
        TableModel second(first.exported(kExportTagged));
        EXPECT_EQ(second.tables(), first.tables()) << first.exported(kExportTagged);
        EXPECT_EQ(withoutFinalLineFeeds(second.exported(kExportPlain)),
                  withoutFinalLineFeeds(first.exported(kExportPlain)))
            << first.exported(kExportTagged);
        TableModel third(second.exported(kExportTagged));
        EXPECT_EQ(withoutFinalLineFeeds(third.exported(kExportTagged)),
                  withoutFinalLineFeeds(second.exported(kExportTagged)));
    }
    // With another separator a '#' in a cell is its text, and the article's parser steps over
    // the byte after it: an '&' there is written bare, as it was read, and one after "##" is
    // escaped.
    const std::string starred[] = {
        "/&TABLE:0:N0:[[0,0,0,0,0:0|#&*0,0,0,0,0:0|x#&y]]&/\n",
        "/&TABLE:0:N0:[[0,0,0,0,0:0|a##\\&b*0,0,0,0,0:0|#&#&]]&/\n",
    };
    for (const std::string& text : starred) {
        TableModel first(text, '*');
        const std::string tagged = first.exported(kExportTagged);
        TableModel second(tagged, '*');
        EXPECT_FALSE(first.tables().empty()) << text;
        EXPECT_EQ(second.tables(), first.tables()) << tagged;
    }
    TableModel article(kArticle);
    const std::string tagged = article.exported(kExportTagged);
    EXPECT_NE(tagged.find("/&TABLE:100%:B 2:[[-60,0,0,0,0:0|"), std::string::npos) << tagged;
    EXPECT_NE(tagged.find("#0,0,0,0,RGBff8000:15|"), std::string::npos) << tagged;
    EXPECT_NE(tagged.find("]&/"), std::string::npos) << tagged;
    // Lines of a cell come back as they were written, without a blank before each.
    TableModel lines("/&TABLE:0:N0:[[0,0,0,0,0:0|un\\ndeux]]&/\n");
    EXPECT_NE(lines.exported(kExportTagged).find("un\\n/@S0//@C0/deux]]&/"), std::string::npos)
        << lines.exported(kExportTagged);
}

TEST_F(TableExportWritersTest, TaggedTextOfATableOutsideADocumentKeepsItsLinesInsideIt)
{
    // Read in a segment of no model, as a list's row is: its cells' texts are no part of a
    // document, and their line ends are still the markup's, never a line feed that would
    // cut the table.
    const std::string text = "/&TABLE:0:N0:[[0,0,0,0,0:0|un\\ndeux#0,0,0,0,0:0|x]]&/";
    auto* parser = new AFragParser('/');
    ARefCounted::addRef(parser);
    parser->setFragmentMaker(new ATableFragMaker('#'));
    const auto length = static_cast<int32_t>(text.size());
    auto* segment =
        new ASegment(nullptr, ARange{0, length}, AString(text.data(), static_cast<uint32_t>(length)));
    segment->fFragment = parser->makeFragments(segment);
    ATableFragment* table = nullptr;
    for (AFragment* f = segment->fFragment; f && !table; f = f->fNext)
        table = dynamic_cast<ATableFragment*>(f);
    ASSERT_NE(table, nullptr);
    const std::string tagged = exporttest::sinkText([&](AStringSink* sink) {
        ATaggedTextWriter writer(sink, nullptr, 0);
        const AExportContext context;
        table->exportTo(writer, ARange{0, length}, context);
    });
    delete segment;
    ARefCounted::release(parser);
    EXPECT_EQ(tagged.find('\n'), std::string::npos) << tagged;
    TableModel written(text + "\n");
    TableModel again(tagged + "\n");
    EXPECT_EQ(again.tables(), written.tables()) << tagged;
}

TEST_F(TableExportWritersTest, RtfTablesHaveRowsCellsMergesAndColours)
{
    TableModel article(kArticle);
    AStyleSheet* sheet = new AStyleSheet;
    ARefCounted::addRef(sheet);
    AExportContext context;
    context.setStyleSheet(sheet);
    context.fTextWidth = 400;
    const std::string rtf = article.exported(richTextFormat(), &context);
    ARefCounted::release(sheet);
    // The colour table sits in the header: the style sheet's colours from index 0, black
    // first, then the direct orange fill of a cell.
    EXPECT_NE(rtf.find("{\\colortbl\r\n\\red0\\green0\\blue0;\r\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\red255\\green255\\blue255;\r\n\\red255\\green128\\blue0;\r\n}"), std::string::npos)
        << rtf;
    size_t rows = 0;
    for (size_t at = rtf.find("\\trowd"); at != std::string::npos; at = rtf.find("\\trowd", at + 1))
        ++rows;
    EXPECT_EQ(rows, 4u);
    EXPECT_NE(rtf.find("\\trgaph20\\trleft-20"), std::string::npos);
    EXPECT_NE(rtf.find("\\clvmgf"), std::string::npos);
    EXPECT_NE(rtf.find("\\clvmrg"), std::string::npos);
    EXPECT_NE(rtf.find("\\clvertalc"), std::string::npos);
    EXPECT_NE(rtf.find("\\clcbpat5"), std::string::npos);
    // Each row's definitions come before its cells.
    const size_t firstRow = rtf.find("\\trowd");
    EXPECT_LT(rtf.find("\\cellx", firstRow), rtf.find("\\cell\r\n", firstRow));
    EXPECT_EQ(rtf.back(), '}');
}

TEST_F(TableExportWritersTest, RtfTablesAreReadBackByLibreOfficeWithTheCellsInOrder)
{
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP()
            << "soffice is not installed (Debian's libreoffice-writer-nogui): the RTF is not read back";
    TableModel article(kArticle);
    vqtest::TempDir dir;
    dir.write("tables.rtf", article.exported(richTextFormat()));
    const std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" +
                                dir.path() +
                                "/profile --headless --convert-to 'txt:Text (encoded):UTF8' tables.rtf "
                                ">/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string back = readFile(dir.file("tables.txt"));
    if (back.rfind("\xEF\xBB\xBF", 0) == 0)
        back.erase(0, 3);
    // Each cell is a paragraph of its own there: the lines read back are the texts of our
    // plain form, cell by cell, in the same order.
    EXPECT_EQ(pieces(back), pieces(printtest::utf8Of(article.exported(kExportPlain)))) << back;

    // Spans, fill and alignment survive too: LibreOffice writes them as HTML.
    const std::string html = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" + dir.path() +
                             "/profile --headless --convert-to html tables.rtf >/dev/null 2>&1";
    ASSERT_EQ(std::system(html.c_str()), 0);
    const std::string page = readFile(dir.file("tables.html"));
    size_t cells = 0;
    for (size_t at = page.find("<td"); at != std::string::npos; at = page.find("<td", at + 1))
        ++cells;
    EXPECT_EQ(cells, 10u) << page;
    for (const char* piece : {"rowspan=\"2\"", "colspan=\"2\"", "bgcolor=\"#ff8000\"", "valign=\"bottom\"",
                              "border: 1px solid #000000"})
        EXPECT_NE(page.find(piece), std::string::npos) << piece;
}

TEST_F(TableExportWritersTest, RtfBordersTakeTheCellsColourAndWidth)
{
    TableModel framed("/&TABLE:250:S5S3:RGB102030:[[-40,0,0,0,0:2|a#-30,0,0,0,0:8:RGB112233:2|b]]&/\n");
    const std::string rtf = framed.exported(richTextFormat());
    // The table's border colour for a, the cell's own for b, twice as wide; the S frame
    // adds only the top and bottom.
    EXPECT_NE(rtf.find("{\\colortbl\r\n\\red16\\green32\\blue48;\r\n\\red17\\green34\\blue51;\r\n}"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\clbrdrt\\brdrs\\brdrw15\\brdrcf0\r\n\\clbrdrl\\brdrs\\brdrw15\\brdrcf0\r\n"
                       "\\clbrdrb\\brdrs\\brdrw15\\brdrcf0\r\n\\cellx800"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\r\n\\clbrdrb\\brdrs\\brdrw30\\brdrcf1\r\n"
                       "\\clbrdrr\\brdrs\\brdrw30\\brdrcf1\r\n\\cellx1400"),
              std::string::npos)
        << rtf;
}

// One row of a table of frame value 2 written by the writer as the table layout drives it,
// each cell holding its text: grey is colour 1 of the style sheet, black the first colour.
std::string rtfRow(const std::vector<AExportCell>& cells)
{
    AStyleSheet* sheet = new AStyleSheet;
    ARefCounted::addRef(sheet);
    sheet->setColor(1, 0x808080);
    const std::string rtf = exporttest::sinkText([&](ATextSink* sink) {
        ARtfWriter writer(sink, nullptr);
        AExportContext context;
        context.setStyleSheet(sheet);
        writer.beginDocument(context);
        writer.beginTable(cells.front(), context);
        writer.beginRow(cells.front(), context);
        for (size_t n = 0; n < cells.size(); ++n) {
            writer.beginCell(cells[n], context);
            const std::string text = "c" + std::to_string(n);
            writer.writeText(text.data(), static_cast<int32_t>(text.size()));
            writer.endParagraph();
            writer.endCell(context);
        }
        writer.endRow(context);
        writer.endTable(context);
        writer.endDocument(context);
    });
    ARefCounted::release(sheet);
    return rtf;
}

AExportCell rtfCell(int32_t right, uint16_t borders, int16_t rowSpan = 1, int16_t rowInSpan = 0)
{
    AExportTable table(1, 2);
    table.frameValue = 2;
    AExportCell cell(AExportRow(table, 1), rowSpan, 1, right, 1);
    cell.borders = borders;
    cell.rowInSpan = rowInSpan;
    return cell;
}

// A framed row of two cells, 100 and 150 points wide, the second shaded grey.
TEST_F(TableExportWritersTest, RtfRowOfTwoFramedCellsWithAShadedOne)
{
    AExportCell second = rtfCell(250, 1 | 4 | 8);
    second.background = 1;
    const std::string rtf = rtfRow({rtfCell(100, 1 | 2 | 4), second});
    EXPECT_NE(rtf.find("\\red0\\green0\\blue0;\r\n\\red128\\green128\\blue128;\r\n"), std::string::npos)
        << rtf;
    // Every cell's definition before the row's text, as readers of the format want them.
    EXPECT_NE(rtf.find("\\pard\\plain\\intbl\r\n"
                       "\\trowd\\trgaph20\\trleft-20\r\n"
                       "\\clbrdrt\\brdrs\\brdrw15\\brdrcf0\r\n"
                       "\\clbrdrl\\brdrs\\brdrw15\\brdrcf0\r\n"
                       "\\clbrdrb\\brdrs\\brdrw15\\brdrcf0\r\n"
                       "\\cellx2000\r\n"
                       "\\clbrdrt\\brdrs\\brdrw15\\brdrcf0\r\n"
                       "\\clbrdrb\\brdrs\\brdrw15\\brdrcf0\r\n"
                       "\\clbrdrr\\brdrs\\brdrw15\\brdrcf0\r\n"
                       "\\clcbpat1\r\n"
                       "\\cellx5000\r\n"
                       "c0"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("c1\\cell\r\n\\row\r\n\\pard\\plain\r\n"), std::string::npos) << rtf;
}

TEST_F(TableExportWritersTest, RtfCellDefinitionsOfSpansAlignmentsAndShading)
{
    const std::string t = "\\clbrdrt\\brdrs\\brdrw15\\brdrcf0\r\n";
    const std::string l = "\\clbrdrl\\brdrs\\brdrw15\\brdrcf0\r\n";
    const std::string b = "\\clbrdrb\\brdrs\\brdrw15\\brdrcf0\r\n";
    const std::string r = "\\clbrdrr\\brdrs\\brdrw15\\brdrcf0\r\n";
    auto aligned = [](int32_t align) {
        AExportCell cell = rtfCell(100, 0);
        cell.verticalAlign = align;
        return cell;
    };
    auto shaded = [](int32_t background) {
        AExportCell cell = rtfCell(100, 0);
        cell.background = background;
        return cell;
    };
    const struct
    {
        const char* what;
        AExportCell cell;
        std::string definition;
    } cases[] = {
        // A cell spanning three rows: no inner edge between its parts.
        {"first row of a span", rtfCell(100, 15, 3, 0), "\\clvmgf\r\n" + t + l + r},
        {"middle row of a span", rtfCell(100, 15, 3, 1), "\\clvmrg\r\n" + l + r},
        {"last row of a span", rtfCell(100, 15, 3, 2), "\\clvmrg\r\n" + l + b + r},
        {"no span whatever the row", rtfCell(100, 15, 1, 2), t + l + b + r},
        {"centred", aligned(1), "\\clvertalc\r\n"},
        {"at the bottom", aligned(2), "\\clvertalb\r\n"},
        {"at the top", aligned(0), ""},
        {"an alignment of no meaning", aligned(3), ""},
        {"no background", shaded(0), ""},
        {"a white background", shaded(4), ""},
    };
    for (const auto& c : cases) {
        const std::string rtf = rtfRow({c.cell});
        EXPECT_NE(rtf.find("\\trowd\\trgaph20\\trleft-20\r\n" + c.definition + "\\cellx2000\r\nc0"),
                  std::string::npos)
            << c.what << "\n"
            << rtf;
    }
}

TEST_F(TableExportWritersTest, RtfTableInsideACellIsWrittenAsItsLines)
{
    auto* sink = new AStringSink();
    ARefCounted::addRef(sink);
    {
        ARtfWriter writer(sink, nullptr);
        const AExportContext none;
        AExportTable table(1, 2);
        AExportRow row(table, 1);
        writer.beginDocument(none);
        writer.beginTable(table, none);
        writer.beginRow(row, none);
        writer.beginCell(AExportCell(row, 1, 1, 50, 1), none);
        writer.writeText("avant", 5);
        writer.beginTable(table, none);
        for (int r = 0; r < 2; ++r) {
            writer.beginRow(AExportRow(table, r == 0), none);
            for (int c = 0; c < 2; ++c) {
                writer.beginCell(AExportCell(row, 1, 1, 10 * (c + 1), c == 0), none);
                const std::string text = std::to_string(r) + std::to_string(c);
                writer.writeText(text.data(), 2);
                writer.endCell(none);
            }
            writer.endRow(none);
        }
        writer.endTable(none);
        writer.endParagraph();
        writer.endCell(none);
        writer.endRow(none);
        writer.endTable(none);
        writer.endDocument(none);
    }
    const std::string rtf(sink->fText.text(), sink->fText.length());
    ARefCounted::release(sink);
    EXPECT_NE(rtf.find("\\trowd\\trgaph0\\trleft0\r\n\\cellx1000\r\navant00\\tab 01\\line "
                       "10\\tab 11\\cell\r\n\\row\r\n"),
              std::string::npos)
        << rtf;
}

TEST_F(TableExportWritersTest, RtfCellEdgesGrowAlongTheRowWhateverTheWidths)
{
    // Columns of no width, and widths at the end of 32 bits: every edge lies right of the
    // one before, or the reader would merge the cells.
    const char* const texts[] = {
        "/&TABLE:100:N0:[[-150,0,0,0,0:0|a#0,0,0,0,0:0|b#0,0,0,0,0:0|c]]&/\n",
        "/&TABLE:2147483647:N0:[[-2147483647,0,0,0,0:0|a#-5,0,0,0,0:0|b#-5,0,0,0,0:0|c]]&/\n",
    };
    for (const char* text : texts) {
        TableModel article(text);
        const std::string rtf = article.exported(richTextFormat());
        std::vector<long long> edges;
        for (size_t at = rtf.find("\\cellx"); at != std::string::npos; at = rtf.find("\\cellx", at + 1))
            edges.push_back(std::stoll(rtf.substr(at + 6)));
        ASSERT_EQ(edges.size(), 3u) << rtf;
        EXPECT_LT(edges[0], edges[1]);
        EXPECT_LT(edges[1], edges[2]);
    }
}

// Each right edge is the sum of the columns up to the cell's last: the third of three
// 100-point columns ends at 300 points.
TEST_F(TableExportWritersTest, RtfCellEdgesAreTheSumsOfTheColumnsBefore)
{
    TableModel article("/&TABLE:300:N0:[[-100,0,0,0,0:0|a#-100,0,0,0,0:0|b#-100,0,0,0,0:0|c]#"
                       "[-100,0,2,0,0:0|ab#-100,0,0,0,0:0|c]]&/\n");
    const std::string rtf = article.exported(richTextFormat());
    std::vector<std::string> edges;
    for (size_t at = rtf.find("\\cellx"); at != std::string::npos; at = rtf.find("\\cellx", at + 1))
        edges.push_back(rtf.substr(at, rtf.find("\r\n", at) - at));
    EXPECT_EQ(edges, (std::vector<std::string>{"\\cellx2000", "\\cellx4000", "\\cellx6000", "\\cellx4000",
                                               "\\cellx6000"}))
        << rtf;
    // The frame value 0 gives a gap of 0 with no sign.
    EXPECT_NE(rtf.find("\\trowd\\trgaph0\\trleft0\r\n"), std::string::npos) << rtf;
}

TEST_F(TableExportWritersTest, MalformedAndHostileTablesAreLeftOutOfEveryExport)
{
    std::string deep = "/&TABLE::B1:";
    for (int i = 0; i < 40; ++i)
        deep += "[";
    deep += "0,0,0,0,0|a";
    for (int i = 0; i < 40; ++i)
        deep += "]";
    deep += "&/";
    const std::vector<std::string> tables = {
        "/&TABLE:1:B1:[[0,0,0|a]]&/",
        "/&TABLE:1:S5X3:[[0,0,0,0,0|a]]&/",
        "/&TABLE:1:B1:[[0,0,0,0,0|a]&/",
        "/&TABLE:1:B1:[[0,0,0,0,0\\|a]]&/",
        "/&TABLE:1:B1:RGB&/",
        "/&TABLE:&/",
        "/&TABLE:99999999999%:B1:[[0,0,0,0,0|a]#[x]]&/",
        deep,
    };
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        basetest::ErrorStreamCapture capture;
        TableModel article("Avant " + table + " apres.\n");
        EXPECT_EQ(article.tables(), "");
        EXPECT_NE(capture.stream.text.find("JqTab error:"), std::string::npos);
        EXPECT_EQ(article.exported(kExportPlain), "Avant  apres.\r\n");
        const std::string tagged = article.exported(kExportTagged);
        EXPECT_EQ(tagged.find("/&TABLE"), std::string::npos);
        EXPECT_NE(tagged.find("apres."), std::string::npos);
        const std::string rtf = article.exported(richTextFormat());
        EXPECT_EQ(rtf.find("\\trowd"), std::string::npos);
        EXPECT_NE(rtf.find("Avant "), std::string::npos);
        EXPECT_NE(rtf.find(" apres."), std::string::npos);
    }
}

} // namespace
