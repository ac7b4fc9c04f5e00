// The content of a renderer view written by the export writers: saved as RTF (read back
// by LibreOffice) and as plain text, whole or its selection, and copied as rich text.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/files/bstream.h"
#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/printing/fprinting.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "print/gexport_writers.h"
#include "support/bmp_file.h"
#include "support/tempdir.h"

namespace {

const char kViewsArticle[] = "Le fleuve traverse la plaine et rejoint la mer au couchant.\n"
                             "Les villes du littoral vivent du commerce et de la peche.\n"
                             "Carte des ports en paysage.\n";

std::string viewsWithoutCarriageReturns(std::string s)
{
    std::string out;
    for (char c : s)
        if (c != '\r')
            out += c;
    return out;
}

class ViewExportTest : public fwtest::FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        AExportWritersInstall();
        window = new fwtest::TestWindow(app, 300, 120);
        view = initObject(new AStandardView(window->view, 0, AResizeRect(ARect(0, 0, 300, 120))));
        layer = view->getRendererLayer();
        ASSERT_NE(layer, nullptr);
        renderer = new ATextList(layer, ARect(0, 0, 300, 120), nullptr);
        ARefCounted::addRef(renderer); // the test's, beside the layer's
        layer->setRenderer(renderer);
        renderer->setModelFromText(kViewsArticle, nullptr);
    }
    void TearDown() override
    {
        delete window;
        ARefCounted::release(renderer);
        FrameworkTest::TearDown();
    }
    // The model's own plain text export, to compare what was saved with.
    std::string plainText()
    {
        AString text;
        renderer->model()->exportRange(ARange{0, 0}, text, kExportPlain);
        return std::string(text.text(), text.length());
    }

    // The article, whole, in a text of the view's own layer; null without a layer.
    static ARendererLayer* showArticle(ARendererView* v)
    {
        ARendererLayer* l = v->getRendererLayer();
        if (!l)
            return nullptr;
        auto* text = new ATextList(l, ARect(0, 0, 300, 120), nullptr);
        l->setRenderer(text);
        text->setModelFromText(kViewsArticle, nullptr);
        l->setWholeText(1);
        return l;
    }
    // What the view writes as text into a new file of that name.
    static std::string written(ARendererView* writer, vqtest::TempDir& dir, const char* name)
    {
        const APath path(dir.file(name).c_str());
        AFileSpec spec(path, 1, nullptr, 0);
        ADataFileSpec data(spec, kWholeFileRange, 0, gNoTextFilter);
        AFile file;
        EXPECT_EQ(file.openDataFile(data, "w+b"), 0);
        writer->writeContent(file, CF_TEXT);
        file.close();
        return vqtest::TempDir::read(dir.file(name));
    }

    fwtest::TestWindow* window = nullptr;
    AStandardView* view = nullptr;
    ARendererLayer* layer = nullptr;
    ATextList* renderer = nullptr;
};

TEST_F(ViewExportTest, TheWholeTextIsCopiedAsRichText)
{
    layer->setWholeText(1);
    HGLOBAL rich = view->exportData(RegisterClipboardFormatA("Rich Text Format"));
    ASSERT_NE(rich, nullptr);
    const std::string text(static_cast<const char*>(GlobalLock(rich)));
    GlobalUnlock(rich);
    GlobalFree(rich);
    EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u) << text;
    EXPECT_NE(text.find("Carte des ports"), std::string::npos) << text;
}

TEST_F(ViewExportTest, SavedAsRtfAndTextTheArticleReadsBack)
{
    vqtest::TempDir dir;
    layer->setWholeText(1);
    // The extension is the format's, whatever the path asked.
    const APath asked(dir.file("article.doc").c_str());
    ASSERT_EQ(view->saveRtf(asked), 1);
    ASSERT_EQ(view->saveText(asked), 1);
    const std::string rtf = vqtest::TempDir::read(dir.file("article.rtf"));
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
    EXPECT_EQ(vqtest::TempDir::read(dir.file("article.txt")), plainText());
    EXPECT_NE(vqtest::TempDir::read(dir.file("article.txt")).find("Carte des ports en paysage."),
              std::string::npos);

    // Only the selection when the layer copies selections.
    layer->setWholeText(0);
    renderer->model()->setSelectionRange(ARange{3, 9}, 0);
    ASSERT_EQ(view->saveText(APath(dir.file("selection").c_str())), 1);
    EXPECT_EQ(vqtest::TempDir::read(dir.file("selection.txt")), "fleuve");

    // A layer without a renderer empties the file; a view without a layer saves nothing
    // and says so.
    layer->setRenderer(nullptr);
    EXPECT_EQ(view->saveText(APath(dir.file("selection").c_str())), 1);
    EXPECT_EQ(vqtest::TempDir::read(dir.file("selection.txt")), "");
    ARendererView* bare = initObject(new ARendererView(window->view, 2, AResizeRect(ARect(0, 0, 10, 10))));
    ASSERT_EQ(bare->getRendererLayer(), nullptr);
    EXPECT_EQ(bare->saveRtf(APath(dir.file("none").c_str())), 0);
    std::FILE* f = std::fopen(dir.file("none.rtf").c_str(), "rb");
    EXPECT_EQ(f, nullptr);
    if (f)
        std::fclose(f);
    layer->setRenderer(renderer);

    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP()
            << "soffice is not installed (Debian's libreoffice-writer-nogui): the RTF is not read back";
    const std::string command = "cd '" + dir.path() + "' && soffice -env:UserInstallation=file://" +
                                dir.path() +
                                "/profile --headless --convert-to 'txt:Text (encoded):UTF8' --outdir back "
                                "article.rtf >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string back = vqtest::TempDir::read(dir.file("back/article.txt"));
    if (back.rfind("\xEF\xBB\xBF", 0) == 0)
        back.erase(0, 3);
    // The document's own closing paragraph mark follows the text's last.
    EXPECT_EQ(viewsWithoutCarriageReturns(back), viewsWithoutCarriageReturns(plainText()) + "\n");
}

TEST_F(ViewExportTest, WrittenContentIsTheModelsExportOrTheCustomSourcesText)
{
    vqtest::TempDir dir;
    layer->setWholeText(1);
    layer->setWriteKind(kExportPlain);
    auto write = [&](const char* name) { return written(view, dir, name); };
    // The model's writer of the layer's kind; no window title lies above the view.
    EXPECT_EQ(write("model.txt"), plainText());
    // A custom source answers as the clipboard does, without its closing zero.
    auto* source = new ARendererExportSource(nullptr, 1);
    layer->setExportSource(source);
    const std::string custom = write("custom.txt");
    HGLOBAL copied = renderer->copyData(CF_TEXT, true);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(custom, std::string(static_cast<const char*>(GlobalLock(copied))));
    GlobalUnlock(copied);
    GlobalFree(copied);
    EXPECT_EQ(custom.find('\0'), std::string::npos);
    layer->setExportSource(nullptr);
}

// A view under a window of that title.
class TTitledView : public AStandardView
{
public:
    TTitledView(AComponent* parent, const AResizeRect& frame) : AStandardView(parent, 0, frame) {}
    AString getTitle() override { return fTitle; }
    AString fTitle;
};

// Without an export source, the written text is followed by an empty line and the title
// of the window above; an export source of the standard kind, or an empty title, adds
// nothing.
TEST_F(ViewExportTest, WrittenContentEndsWithTheWindowsTitle)
{
    vqtest::TempDir dir;
    auto* titled = initObject(new TTitledView(window->view, AResizeRect(ARect(0, 0, 300, 120))));
    ARendererLayer* own = showArticle(titled);
    ASSERT_NE(own, nullptr);
    own->setWriteKind(kExportPlain);
    auto write = [&](const char* name) { return written(titled, dir, name); };
    titled->fTitle = "Les ports";
    EXPECT_EQ(write("titled.txt"), plainText() + "\nLes ports\n");
    titled->fTitle = "";
    EXPECT_EQ(write("untitled.txt"), plainText());
    titled->fTitle = "Les ports";
    auto* source = new ARendererExportSource(nullptr, 0);
    own->setExportSource(source);
    EXPECT_EQ(write("sourced.txt"), plainText());
    own->setExportSource(nullptr);
}

// A view whose copies carry the encyclopedia's note.
class TNotedView : public AStandardView
{
public:
    using AStandardView::AStandardView;
    AString getClipboardNote() override
    {
        return AString("Extrait de l'encyclop\xE9"
                       "die");
    }
};

// A save made without a source of the layer's own leaves the layer as it was: the text the
// view copies afterwards still carries the note, and written content still its title.
TEST_F(ViewExportTest, ASaveLeavesTheViewCopyingAsBefore)
{
    vqtest::TempDir dir;
    auto* noted = initObject(new TNotedView(window->view, 3, AResizeRect(ARect(0, 0, 300, 120))));
    ARendererLayer* notedLayer = showArticle(noted);
    ASSERT_NE(notedLayer, nullptr);
    auto copied = [&] {
        uint32_t format = CF_TEXT;
        HGLOBAL data = noted->renderFormat(format);
        EXPECT_NE(data, nullptr);
        if (!data)
            return std::string();
        std::string out(static_cast<const char*>(GlobalLock(data)));
        GlobalUnlock(data);
        GlobalFree(data);
        return out;
    };
    const std::string before = copied();
    ASSERT_NE(before.find("Extrait de l'encyclop"), std::string::npos) << before;
    for (bool rtf : {true, false}) {
        const APath path(dir.file(rtf ? "noted" : "noted-text").c_str());
        ASSERT_EQ(rtf ? noted->saveRtf(path) : noted->saveText(path), ARendererView::kSaveWritten);
        EXPECT_EQ(notedLayer->getExportSource(), nullptr) << rtf;
        EXPECT_EQ(copied(), before) << rtf;
    }
    deleteObject(noted);
}

} // namespace

TEST_F(ViewExportTest, ASaveDuringAPrintJobIsRefusedAndKeepsTheEarlierFile)
{
    vqtest::TempDir dir;
    layer->setWholeText(1);
    const APath path(dir.file("article").c_str());
    ASSERT_EQ(view->saveText(path), 1);
    const std::string before = vqtest::TempDir::read(dir.file("article.txt"));
    ASSERT_FALSE(before.empty());

    // Only whether a job runs matters to the view: no exporter is made meanwhile, so a save
    // would have emptied the file and said it succeeded.
    renderer->setModelFromText("Autre texte.\n", nullptr);
    alignas(8) static char running[8];
    gActivePrintJob = reinterpret_cast<APrintJob*>(running);
    const int16_t during = view->saveText(path);
    gActivePrintJob = nullptr;
    EXPECT_EQ(during, 0);
    EXPECT_EQ(vqtest::TempDir::read(dir.file("article.txt")), before);
    ASSERT_EQ(view->saveText(path), 1);
    EXPECT_NE(vqtest::TempDir::read(dir.file("article.txt")).find("Autre texte."), std::string::npos);
}

// A disk that fills up half-way: the save says it failed, the earlier file is whole and no
// part-written file is left beside it. The limit on file sizes stands for the full disk.
TEST_F(ViewExportTest, ASaveThatDoesNotFitKeepsTheEarlierFileAndSaysSo)
{
    vqtest::TempDir dir;
    layer->setWholeText(1);
    const APath path(dir.file("article").c_str());
    for (const bool rtf : {true, false}) {
        const char* name = rtf ? "article.rtf" : "article.txt";
        renderer->setModelFromText(kViewsArticle, nullptr);
        ASSERT_EQ(rtf ? view->saveRtf(path) : view->saveText(path), ARendererView::kSaveWritten);
        const std::string before = vqtest::TempDir::read(dir.file(name));
        ASSERT_GT(before.size(), 100u);

        std::string longer;
        for (int i = 0; i < 200; ++i)
            longer += "Une ligne de plus dans un article bien plus long que le premier.\n";
        renderer->setModelFromText(longer.c_str(), nullptr);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const int16_t answer = rtf ? view->saveRtf(path) : view->saveText(path);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(answer, ARendererView::kSaveNotWritten) << name;
        EXPECT_EQ(vqtest::TempDir::read(dir.file(name)), before) << name;
        // The file is named as the person's own system names it, not by its drive letter,
        // and the system's reason follows.
        EXPECT_EQ(ARendererView::saveFailureText(answer, path).text(), std::string("Impossible d'\xE9"
                                                                                   "crire ") +
                                                                           dir.file("article") +
                                                                           " : le disque est plein.");
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"article.rtf", "article.txt"}));
    // A folder that does not exist: nothing opened, and the message says so.
    const int16_t missing = view->saveRtf(APath(dir.file("nowhere/article").c_str()));
    EXPECT_EQ(missing, ARendererView::kSaveNotOpened);
    EXPECT_EQ(
        std::string(ARendererView::saveFailureText(missing, path).text()).rfind("Impossible d'ouvrir ", 0),
        0u);
}

namespace {

// Every picture the text names is a file that does not exist.
class AbsentPictures : public APictureResolver
{
public:
    explicit AbsentPictures(std::string path) : fPath(std::move(path)) {}
    void resolve(intptr_t, APictureSpec& spec) override
    {
        spec = APictureSpec(APath(fPath.c_str()), ARange{0, 0}, 0, 0);
    }
    std::string fPath;
};

} // namespace

// An article naming a picture that does not exist is exported without it: the file is
// written whole, not emptied and reported as a file that could not be opened.
TEST_F(ViewExportTest, APictureThatDoesNotExistIsLeftOutOfTheExport)
{
    vqtest::TempDir dir;
    layer->setWholeText(1);
    const APath path(dir.file("article").c_str());
    ASSERT_EQ(view->saveRtf(path), ARendererView::kSaveWritten);
    renderer->setPictureResolver(new AbsentPictures(dir.file("absente.bmp")));
    renderer->setModelFromText("Avant /!-1!absente/ apres la carte.\n", nullptr);
    EXPECT_EQ(view->saveRtf(path), ARendererView::kSaveWritten);
    const std::string rtf = vqtest::TempDir::read(dir.file("article.rtf"));
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("apres la carte."), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\pict"), std::string::npos) << rtf;
    renderer->setPictureResolver(nullptr);
}

// A picture of the article goes into the RTF file as a metafile of its own, sized in
// twentieths of a point, its window the picture's size.
TEST_F(ViewExportTest, APictureIsEmbeddedAsAMetafileOfItsSize)
{
    vqtest::TempDir dir;
    dir.write("carte.bmp", vqtest::bmp24(100, 50, [](int32_t, int32_t) { return 0x808080u; }));
    layer->setWholeText(1);
    renderer->setPictureResolver(new AbsentPictures(dir.file("carte.bmp")));
    renderer->setModelFromText("Avant /!-1!carte/ apres la carte.\n", nullptr);
    const APath path(dir.file("article").c_str());
    ASSERT_EQ(view->saveRtf(path), ARendererView::kSaveWritten);
    const std::string rtf = vqtest::TempDir::read(dir.file("article.rtf"));
    EXPECT_NE(rtf.find("{\\pict\\picwgoal2000\\pichgoal1000\\piccropr0\\piccropb0\\wmetafile8\r\n"),
              std::string::npos)
        << rtf.substr(0, 600);
    // META_SETWINDOWEXT: five words, the function, then the height and the width.
    EXPECT_NE(rtf.find("05000000\r\n0c02\r\n3200\r\n6400\r\n"), std::string::npos) << rtf.substr(0, 900);

    // The metafile read back: its header's sizes and its records' sizes and functions.
    const size_t begin = rtf.find("\\wmetafile8\r\n");
    ASSERT_NE(begin, std::string::npos);
    std::vector<std::vector<std::string>> blocks(1);
    for (size_t at = begin + 13; at < rtf.size() && rtf[at] != '}';) {
        const size_t end = rtf.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = rtf.substr(at, end - at);
        if (line.empty())
            blocks.emplace_back();
        else
            blocks.back().push_back(line);
        at = end + 2;
    }
    blocks.pop_back(); // after the end record's blank line
    const auto number = [](const std::string& hex) {
        uint32_t value = 0;
        for (size_t i = hex.size(); i >= 2; i -= 2)
            value = value * 256 + static_cast<uint32_t>(std::stoul(hex.substr(i - 2, 2), nullptr, 16));
        return value;
    };
    ASSERT_EQ(blocks.size(), 8u);
    ASSERT_EQ(blocks[0].size(), 7u);
    EXPECT_EQ(std::vector<std::string>(blocks[0].begin(), blocks[0].begin() + 3),
              (std::vector<std::string>{"0100", "0900", "0003"}));
    std::vector<uint32_t> words, functions;
    for (size_t i = 1; i < blocks.size(); ++i) {
        words.push_back(number(blocks[i][0]));
        functions.push_back(number(blocks[i][1]));
    }
    EXPECT_EQ(functions, (std::vector<uint32_t>{0x0103, 0x020B, 0x020C, 0x0107, 0x0F43, 0x0107, 0}));
    // 8, 10, 10, 8, 28 + S, 8 and 6 bytes: 96 + S in all, the bitmap's record the largest.
    const uint32_t bitmap = 2 * words[4] - 28;
    EXPECT_EQ(words, (std::vector<uint32_t>{4, 5, 5, 4, 14 + bitmap / 2, 4, 3}));
    EXPECT_EQ(number(blocks[0][3]), (96 + bitmap) / 2);
    EXPECT_EQ(number(blocks[0][5]), words[4]);
    // STRETCHDIB: SRCCOPY, RGB colours, source h, w, y 0, x 0, destination h, w, y 0, x 0.
    ASSERT_GT(blocks[5].size(), 12u);
    EXPECT_EQ(std::vector<std::string>(blocks[5].begin() + 2, blocks[5].begin() + 12),
              (std::vector<std::string>{"2000cc00", "0000", "3200", "6400", "0000", "0000", "3200", "6400",
                                        "0000", "0000"}));
    // Then the bitmap, from its header: 40 bytes, 100 by 50 pixels.
    EXPECT_EQ(blocks[5][12].substr(0, 24), "280000006400000032000000");
    renderer->setPictureResolver(nullptr);
}
