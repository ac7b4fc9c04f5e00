// The main frame's export of the shown result list, in the application started on the
// sample with every layer installed: the reader chooses the file, is told of the line
// limit, and gets the first rows as RTF with no paragraph mark between them; the folder
// is remembered. A write that throws leaves later exports written whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "document/gexport.h"
#include "document/glist.h"
#include "document/gmodel.h"
#include "document/gparser.h"
#include "document/gviews.h"
#include "framework/fprintprofiles.h"
#include "main/printed_sample_support.h"
#include "platform/testing/testing.h"
#include "print/ExpImpPane.h"
#include "support/command_output.h"

namespace {

class ResultListExport : public maintest::PrintedSampleTest
{
protected:
    void SetUp() override
    {
        maintest::PrintedSampleTest::SetUp();
        if (HasFatalFailure())
            return;
        // A list of rows as the result panes build theirs: one row a line.
        list = initObject(new AStandardView(app->fFrame, 0, AResizeRect(ARect(0, 0, 300, 200))));
        ALineList* rows = app->createLineList(list, 0, 3);
        ASSERT_NE(rows, nullptr);
        rows->setModel(new ADocModel(new ALineSourceParser(new ATextFeeder(kRows, "\n")),
                                     new ALineFragParser('/'), nullptr));
        app->fFrame->setResultList(list);
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        if (app && app->fFrame)
            app->fFrame->setResultList(nullptr);
        if (list)
            deleteObject(list);
        maintest::PrintedSampleTest::TearDown();
    }
    std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static constexpr const char* kRows = "Camargue\nMont-Saint-Michel\nVercors\n";
    AStandardView* list = nullptr;
};

TEST_F(ResultListExport, TheFirstRowsRunOnInTheChosenFileAndTheFolderIsRemembered)
{
    app->fFrame->fMaxExportList = 2;
    const std::string chosen = dir.file("liste.rtf");
    vqtest::answerNextFileDialog(vqtest::windowsPath(chosen));
    vqtest::answerNextMessageBox(IDOK);
    run([&] { return app->fFrame->exportResultList(); });

    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "L'export sera limit\xE9 aux 2 premi\xE8res lignes.");
    const std::string rtf = read(chosen);
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
    const size_t first = rtf.find("Camargue"), second = rtf.find("Mont-Saint-Michel");
    ASSERT_NE(first, std::string::npos) << rtf;
    ASSERT_NE(second, std::string::npos) << rtf;
    EXPECT_LT(first, second) << rtf;
    EXPECT_EQ(rtf.find("Vercors"), std::string::npos) << "past the limit\n" << rtf;
    // The rows run on: the only paragraph mark ends the document.
    EXPECT_GT(rtf.find("\\par\r\n", first), second) << rtf;
    EXPECT_EQ(gResultListExport, 0);
    EXPECT_EQ(app->fFrame->getExportProfile()->getLastFolder(),
              APath(vqtest::windowsPath(dir.path()).c_str()));

    // LibreOffice reads the rows back in order.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice is not installed (Debian's libreoffice-writer-nogui)";
    vqtest::commandOutput("cd '" + dir.path() + "' && HOME='" + dir.path() +
                          "' soffice --headless --convert-to txt:Text liste.rtf >/dev/null 2>&1");
    const std::string text = read(dir.file("liste.txt"));
    EXPECT_NE(text.find("CamargueMont-Saint-Michel"), std::string::npos) << text;
}

// A write that fails with an error no one expects (here the writer cannot be made) goes
// to the caller, and the next export of the list writes its paragraph marks again.
TEST_F(ResultListExport, AWriteThatThrowsLeavesLaterExportsWhole)
{
    const AExportWriterMaker maker = gExportWriterMaker;
    gExportWriterMaker = [](uint32_t, ATextSink*, AExportSource*) -> AExportWriter* {
        throw std::bad_alloc();
    };
    vqtest::answerNextFileDialog(vqtest::windowsPath(dir.file("liste.rtf")));
    vqtest::answerNextMessageBox(IDOK);
    EXPECT_THROW(app->fFrame->exportResultList(), std::bad_alloc);
    gExportWriterMaker = maker;
    EXPECT_EQ(gResultListExport, 0);

    ADocModel* model = list->getRendererLayer()->getRenderer()->model();
    AString rtf;
    model->exportRange(ARange{0, model->modelLength()}, rtf, richTextFormat());
    EXPECT_NE(std::string(rtf.text()).find("Camargue\\par"), std::string::npos) << rtf.text();
}

// An article of the sample exported through the main frame's dialog, read back by
// LibreOffice: the title is a paragraph of its own, the summary comes before the text when
// asked, and every paragraph of the article stays one.
class ArticleExportToFile : public maintest::PrintedSampleTest
{
protected:
    // Exports through the dialog with those choices and answers LibreOffice's plain text.
    std::string exportedText(ARendererView* view, const char* name, bool summary)
    {
        AExportProfile* profile = app->fFrame->getExportProfile();
        profile->set(5, 0);
        profile->set(6, summary ? 1 : 0);
        profile->set(7, 0);
        profile->set(8, 1);
        profile->set(9, 0);
        run([&] { return app->fFrame->openExportDialog(view); });
        EXPECT_NE(gExportDialog, nullptr);
        if (!gExportDialog)
            return "";
        vqtest::answerNextFileDialog(vqtest::windowsPath(dir.file(std::string(name) + ".rtf")));
        run([&] { return gExportDialog->dispatchMenuCommand(1010, nullptr); });
        vqtest::commandOutput("cd '" + dir.path() + "' && HOME='" + dir.path() +
                              "' soffice --headless --convert-to txt:Text " + name + ".rtf >/dev/null 2>&1");
        std::ifstream in(dir.file(std::string(name) + ".txt"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::string> linesOf(const std::string& text)
    {
        std::vector<std::string> out;
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("\xEF\xBB\xBF", 0) == 0)
                line.erase(0, 3);
            if (!line.empty())
                out.push_back(line);
        }
        return out;
    }
};

TEST_F(ArticleExportToFile, TheTitleAndTheSummaryAreParagraphsBeforeTheText)
{
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice is not installed (Debian's libreoffice-writer-nogui)";
    // "Les chemins de fer en France": a title, sections with headings, and a summary.
    ARendererView* view = showArticle(50);
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> plain = linesOf(exportedText(view, "sans_sommaire", false));
    ASSERT_GE(plain.size(), 3u);
    // The title part, then the article's own heading, each a paragraph, then its text.
    EXPECT_EQ(plain[0], "Les chemins de fer en France");
    EXPECT_EQ(plain[1], "Les chemins de fer en France");
    EXPECT_EQ(plain[2].rfind("Le chemin de fer est arriv", 0), 0u) << plain[2];

    ASSERT_EQ(app->fFrame->getExportProfile()->get(2), 1) << "the article offers its summary";
    const std::vector<std::string> summed = linesOf(exportedText(view, "avec_sommaire", true));
    ASSERT_GT(summed.size(), plain.size());
    EXPECT_EQ(summed[0], "Les chemins de fer en France");
    // The summary's headings come first, then the text with the same headings again.
    const auto first = std::find(summed.begin(), summed.end(), "Les voies des mines");
    ASSERT_NE(first, summed.end());
    EXPECT_NE(std::find(first + 1, summed.end(), "Les voies des mines"), summed.end());
    // The text's own first paragraph comes after the summary's lines.
    auto startsText = [](const std::string& line) {
        return line.rfind("Le chemin de fer est arriv", 0) == 0;
    };
    const auto plainText = std::find_if(plain.begin(), plain.end(), startsText);
    const auto summedText = std::find_if(summed.begin(), summed.end(), startsText);
    ASSERT_NE(plainText, plain.end());
    ASSERT_NE(summedText, summed.end());
    EXPECT_LT(first, summedText);
    EXPECT_GT(summedText - summed.begin(), plainText - plain.begin());
}

} // namespace
