#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "document/export/gexport.h"
#include "document/lines/gfrag.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "export_support.h"
#include "framework/drawing/fdraw.h"
#include "print/gexport_rtf.h"
#include "print/gexport_writers.h"
#include "support/tempdir.h"

namespace {

ADocModel* modelOver(const std::string& text)
{
    ADocModel* model = AExportSource::createModel(AString(text.c_str()));
    ARefCounted::addRef(model);
    return model;
}

// A model, the default style sheet and a context over both.
struct Article
{
    explicit Article(const std::string& text) : model(modelOver(text)), sheet(new AStyleSheet)
    {
        ARefCounted::addRef(sheet);
        context.setStyleSheet(sheet);
    }
    ~Article()
    {
        ARefCounted::release(sheet);
        ARefCounted::release(model);
    }
    Article(const Article&) = delete;
    Article& operator=(const Article&) = delete;

    std::string rtf(bool withSheet = true)
    {
        AExportContext none;
        return exporttest::exported(model, richTextFormat(), withSheet ? &context : &none);
    }

    ADocModel* model;
    AStyleSheet* sheet;
    AExportContext context;
};

// The header of the default style sheet: its three faces and five colours.
const char kHeader[] =
    "{\\rtf1\\ansi\\deflang1036\r\n"
    "{\\fonttbl\r\n{\\f0 Times;}\r\n{\\f1 Courier New;}\r\n{\\f2 Arial;}\r\n}\r\n"
    "{\\colortbl\r\n\\red0\\green0\\blue0;\r\n\\red0\\green0\\blue255;\r\n"
    "\\red255\\green0\\blue0;\r\n\\red0\\green255\\blue0;\r\n\\red255\\green255\\blue255;\r\n}\r\n"
    "\\pard\r\n";

class RtfWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { AExportWritersInstall(); }
};

TEST_F(RtfWriterTest, ADocumentIsItsTablesParagraphsAndRuns)
{
    Article justified("/@J8/Un \xe9t\xe9\n");
    EXPECT_EQ(justified.rtf(), std::string(kHeader) + "\\pard\\plain\\qj\r\n"
                                                      "{\\f0\\fs24 \\cf0 Un \\'e9t\\'e9}\r\n"
                                                      "\\par\r\n\\par\r\n}");
    // Without a style sheet: no tables, no run groups; the text still escaped.
    EXPECT_EQ(justified.rtf(false), "{\\rtf1\\ansi\\deflang1036\r\n\\pard\r\n\\pard\\plain\\qj\r\n"
                                    "Un \\'e9t\\'e9\\par\r\n\\par\r\n}");

    // Bold, italic, underlined at 10 points in a face whose name holds the table's own
    // characters: escaped there, without its semicolon.
    Article styled("/@S7/abc\n");
    styled.sheet->setFont(7, AFontSpec("Ev;il{x}\\", 10, 7, 0));
    styled.sheet->setColor(9, 0xFF0000);
    const std::string rtf = styled.rtf();
    std::smatch face;
    ASSERT_TRUE(std::regex_search(rtf, face, std::regex(R"(\{\\f(\d+) Evil\\\{x\\\}\\\\;\})"))) << rtf;
    EXPECT_NE(rtf.find("{\\f" + face[1].str() + "\\fs20\\b\\i\\ul \\cf0 abc}"), std::string::npos) << rtf;
    // Two colour numbers of one value share one entry.
    EXPECT_EQ(rtf.find("\\red0\\green0\\blue255;"), rtf.rfind("\\red0\\green0\\blue255;"));
}

TEST_F(RtfWriterTest, TextIsEscapedInStretches)
{
    auto* sink = new AStringSink();
    ARefCounted::addRef(sink);
    {
        ARtfWriter writer(sink, nullptr);
        const AExportContext none;
        writer.beginDocument(none);
        const std::string text = "a{b}\\\t\x80\xff\r\x01z";
        writer.writeText(text.data(), static_cast<int32_t>(text.size()));
        writer.endDocument(none);
    }
    EXPECT_EQ(std::string(sink->fText.text()),
              "{\\rtf1\\ansi\\deflang1036\r\n\\pard\r\na\\{b\\}\\\\\\tab \\'80\\'ff\r\x01z\\par\r\n}");
    ARefCounted::release(sink);
}

TEST_F(RtfWriterTest, TabStopsAndAlignments)
{
    const struct
    {
        const char* text;
        int16_t percent;
        const char* paragraph;
    } cases[] = {
        // The default set repeats every 32 points; in percent of 451 points that is 144.
        {"/@J2/a\tb\tc\n", 0, "\\pard\\plain\\ql\r\n\\tx640\\tx1280\r\n"},
        {"/@J2/a\tb\tc\n", 1, "\\pard\\plain\\ql\r\n\\tx2880\\tx5760\r\n"},
        // Left and justified: left wins; no tab, no stops and no indent.
        {"/@J10/a b\n", 0, "\\pard\\plain\\ql\r\n"},
        {"/@J1/a b\n", 0, "\\pard\\plain\\qc\r\n"},
        {"/@J4/a b\n", 0, "\\pard\\plain\\qr\r\n"},
        // Hanging indent to the first stop, or to the stop of the last tab.
        {"/@J2048/a\tb\tc\n", 0, "\\pard\\plain\\fi-640\\li640\r\n\\tx640\\tx1280\r\n"},
        {"/@J256/a\tb\tc\n", 0, "\\pard\\plain\\fi-1280\\li1280\r\n\\tx640\\tx1280\r\n"},
        {"/@J2048/a b\n", 0, "\\pard\\plain\r\n{"},
    };
    for (const auto& c : cases) {
        Article article(c.text);
        article.context.fTabsInPercent = c.percent;
        article.context.fTextWidth = 0;
        const std::string rtf = article.rtf();
        EXPECT_EQ(rtf.find(c.paragraph, sizeof kHeader - 1), sizeof kHeader - 1) << c.text << "\n" << rtf;
    }
}

// The writer as the layout drives it: one paragraph of a style and one run.
std::string paragraphAndRun(AStyleSheet* sheet, const ATextStyle& paragraph, int32_t tabCount,
                            const AExportRun& run, int16_t percent = 0)
{
    auto* style = new AFragmentStyle(paragraph, nullptr);
    ARefCounted::addRef(style);
    const std::string rtf = exporttest::sinkText([&](ATextSink* sink) {
        ARtfWriter writer(sink, nullptr);
        AExportContext context;
        context.setStyleSheet(sheet);
        context.fTabsInPercent = percent;
        context.fTextWidth = 0;
        writer.beginDocument(context);
        writer.beginParagraphStyle(style, tabCount, context);
        writer.beginRun(run, context);
        writer.writeText("a", 1);
        writer.endRun(context);
        writer.endDocument(context);
    });
    ARefCounted::release(style);
    return rtf;
}

TEST_F(RtfWriterTest, TabStopsInPercentOfTheTextWidthAndRunBackgrounds)
{
    AStyleSheet* sheet = new AStyleSheet;
    ARefCounted::addRef(sheet);
    // Stops at 10 and 50 per cent of 451 points: 45 and 226 (225.5 rounded).
    sheet->setTabStops(5, "10 50", 0, 0, 0);
    const std::string tabs = paragraphAndRun(sheet, ATextStyle(2, 5), 2, AExportRun{}, 1);
    EXPECT_EQ(tabs.find("\\pard\\plain\\ql\r\n\\tx900\\tx4520\r\n{", sizeof kHeader - 1), sizeof kHeader - 1)
        << tabs;

    const struct
    {
        int16_t background;
        const char* run;
    } cases[] = {
        {2, "\\pard\\plain\r\n\\cbpat2 {\\f0\\fs24 \\cf0 a}"}, // red, the third colour of the table
        {0, "\\pard\\plain\r\n{\\f0\\fs24 \\cf0 a}"},
        {-1, "\\pard\\plain\r\n{\\f0\\fs24 \\cf0 a}"},
    };
    for (const auto& c : cases) {
        AExportRun run;
        run.background = c.background;
        const std::string rtf = paragraphAndRun(sheet, ATextStyle(0, 0), 0, run);
        EXPECT_NE(rtf.find(c.run), std::string::npos) << c.background << "\n" << rtf;
        EXPECT_EQ(rtf.find("\\cbpat") != std::string::npos, c.background > 0) << rtf;
    }
    ARefCounted::release(sheet);
}

// A source whose links carry their target's text as a footnote.
class NoteSource : public AExportSource
{
public:
    explicit NoteSource(ADocModel* model) : fModel(model) {}
    void makeContext(AExportContext& out) override
    {
        out = AExportContext(fModel, nullptr, nullptr, AString());
        out.fNoteCalls = 1;
    }
    void makeLink(AExportLink& out, const AString& target, uint16_t mode, const AString& prefix) override
    {
        AExportSource::makeLink(out, target, mode, prefix);
        if (fWithNote) {
            ADocModel* note = createModel(AString(("Note 1 : " + std::string(target.text()) + "\n").c_str()));
            out.setModel(note);
        }
        out.fLinkFlags = fFlags;
    }
    ADocModel* fModel;
    uint16_t fFlags = 1;
    bool fWithNote = true;
};

// A link whose target has nothing to show, or that does not ask for it, keeps only its text.
TEST_F(RtfWriterTest, ALinkWithoutContentWritesOnlyItsText)
{
    ADocModel* model = modelOver("Voir {rici#la suite}.\n");
    const struct
    {
        uint16_t flags;
        bool note;
    } cases[] = {{0, true}, {2, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags * 10 + c.note);
        auto* source = new NoteSource(model);
        ARefCounted::addRef(source);
        source->fFlags = c.flags;
        source->fWithNote = c.note;
        AString out;
        model->exportRange(ARange{0, 0}, out, richTextFormat(), source);
        const std::string rtf(out.text(), out.length());
        EXPECT_NE(rtf.find("Voir ici.\\par"), std::string::npos) << rtf;
        EXPECT_EQ(rtf.find("chftn"), std::string::npos) << rtf;
        EXPECT_EQ(rtf.find("footnote"), std::string::npos) << rtf;
        ARefCounted::release(source);
    }
    ARefCounted::release(model);
}

TEST_F(RtfWriterTest, FootnotesNoteCallsAndResultLists)
{
    ADocModel* model = modelOver("Voir {rici#la suite}.\nFin.\n");
    auto* source = new NoteSource(model);
    ARefCounted::addRef(source);
    AString out;
    model->exportRange(ARange{0, 0}, out, richTextFormat(), source);
    const std::string rtf(out.text(), out.length());
    EXPECT_NE(
        rtf.find("Voir ici\\chftn\r\n{\\*\\footnote\\pard\\plain\r\nNote 1 : la suite\\par\r\n}\r\n.\\par"),
        std::string::npos)
        << rtf;

    // A result list's segments run on; a paragraph end asked for still writes one.
    gResultListExport = 1;
    model->exportRange(ARange{0, 0}, out, richTextFormat());
    gResultListExport = 0;
    const std::string list(out.text(), out.length());
    EXPECT_NE(list.find("Voir ici.\\pard\\plain\r\nFin.\\par\r\n}"), std::string::npos) << list;

    // A note call without a style sheet ends its control word with a blank.
    auto* sink = new AStringSink();
    ARefCounted::addRef(sink);
    {
        ARtfWriter writer(sink, source);
        AExportContext context;
        context.fNoteCalls = 1;
        ANoteFragment note(nullptr, nullptr, 0, AString("33554433"));
        writer.beginDocument(context);
        writer.exportFragment(&note, ARange{0, 0}, context);
        writer.endDocument(context);
    }
    EXPECT_NE(std::string(sink->fText.text()).find("{\\b\\super (2)}\r\n"), std::string::npos)
        << sink->fText.text();
    ARefCounted::release(sink);
    ARefCounted::release(source);
    ARefCounted::release(model);

    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP()
            << "soffice is not installed (Debian's libreoffice-writer-nogui): the RTF is not read back";
    // LibreOffice reads the note as a footnote: in HTML a numbered anchor and its body.
    vqtest::TempDir dir;
    dir.write("notes.rtf", rtf);
    const std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" +
                                dir.path() +
                                "/profile --headless --convert-to html notes.rtf >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string page = vqtest::TempDir::read(dir.file("notes.html"));
    EXPECT_NE(page.find("footnote1anc"), std::string::npos) << page;
    // The body follows the text (LibreOffice may write the blank before the colon as a
    // non-breaking one).
    EXPECT_NE(page.find("la suite"), std::string::npos) << page;
    EXPECT_LT(page.find("Fin."), page.find("la suite")) << page;
}

// A writer whose note models open with their text, with no paragraph of their own.
class BareNoteWriter : public ARtfWriter
{
public:
    using ARtfWriter::ARtfWriter;
    void exportModel(ADocModelBase*, const AExportContext&) override
    {
        write(fNote, int32_t(std::strlen(fNote)), false);
    }
    const char* fNote = "";
};

// The footnote word is ended by the note's own control word, else by a blank, so that a
// note that opens with letters, digits or a blank keeps them all.
TEST_F(RtfWriterTest, AFootnoteWordIsEndedWhateverTheNoteOpensWith)
{
    ADocModel* model = modelOver("x\n");
    struct Case
    {
        const char* note;
        const char* written;
    } const cases[] = {
        {"\\pard Note", "{\\*\\footnote\\pard Note}"}, {"Note 1", "{\\*\\footnote Note 1}"},
        {"12 mai", "{\\*\\footnote 12 mai}"},          {" suite", "{\\*\\footnote  suite}"},
        {"{\\i x}", "{\\*\\footnote{\\i x}}"},         {"", "{\\*\\footnote}"},
    };
    for (const Case& c : cases) {
        auto* sink = new AStringSink();
        ARefCounted::addRef(sink);
        {
            BareNoteWriter writer(sink, nullptr);
            writer.fNote = c.note;
            AExportContext context;
            AExportLink link;
            link.fLinkFlags = 1;
            link.setModel(model);
            writer.beginDocument(context);
            writer.endLink(link, context);
            writer.endDocument(context);
        }
        EXPECT_NE(std::string(sink->fText.text()).find(c.written), std::string::npos)
            << c.note << ": " << sink->fText.text();
        ARefCounted::release(sink);
    }
    ARefCounted::release(model);
}

} // namespace
