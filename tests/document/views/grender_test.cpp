#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <string>
#include <sys/stat.h>

#include "base/containers/clist.h"
#include "base/core/bhandle.h"
#include "doc_support.h"
#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/model/greader_include.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "document/views/gtext.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "lines_support.h"
#include "platform/testing/testing.h"
#include "platform/win32/win32.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

// The pane: told of the item's changes, it reads the hit at once.
class TPane : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TPane)
public:
    TPane() = default;
    explicit TPane(AComponent* parent) : ADisplayComponent(parent, 9, AResizeRect(ARect(0, 0, 0, 0))) {}
    void update(AComponent*, AChangeSet& codes) override
    {
        for (Pix p = codes.first(); p; codes.next(p))
            seen.push_back(codes.key(p));
        if (codes.seek(1) && renderer) {
            kind = renderer->hitKind();
            link = renderer->hitLink().text();
        }
    }
    ARenderer* renderer = nullptr;
    std::vector<int32_t> seen;
    int16_t kind = 0;
    std::string link;
};
VQ_IMPLEMENT_CLASS(TPane, ADisplayComponent, "TestPane", 0)

const char kArticle[] = "/BLe titre\n"
                        "Un texte avec un {hlien#cible} au milieu.\n"
                        "Une image /!3!/ et un mot surligné.\n";

class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, 360, 160);
        item = initObject(new TTextItem(window->view, ARect(0, 0, 360, 160)));
        item->show();
        pane = initObject(new TPane(window->view));
        item->addDependent(pane);
        renderer = new ATextList(item, ARect(0, 0, 360, 160), nullptr);
        ARefCounted::addRef(renderer);
        item->renderer = renderer;
        pane->renderer = renderer;
        gApp->processPending();
    }
    void TearDown() override
    {
        item->renderer = nullptr;
        pane->renderer = nullptr;
        ARefCounted::release(renderer);
        item->removeDependent(pane);
        delete window;
    }
    // The placed run of the line that shows the offset of a segment's text.
    // A run with its line and its edges in the component.
    struct Placed
    {
        const ALine* line;
        ADataRun* run;
        int32_t left;
        int32_t width;
    };
    const Placed* runAt(int32_t segmentStart, int32_t index)
    {
        for (const auto& line : vqtest::wholeLines(renderer))
            for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
                if (line->segment()->fStart == segmentStart && run->fFirstIndex <= index &&
                    index < run->fEndIndex) {
                    found.push_back(Placed{line.get(), run, line->fLeft + run->x(), run->width()});
                    return &found.back();
                }
        return nullptr;
    }
    static const ALine* lineOf(const Placed* placed) { return placed->line; }
    std::deque<Placed> found;

    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    TPane* pane = nullptr;
    ATextList* renderer = nullptr;
};

TEST_F(RendererTest, ShowsTheModelInAWindow)
{
    auto* set = new AHiliteSet;
    auto* ranges = new ARangeHilite;
    ranges->addRange(79, 83); // "surl" of the third line
    set->setRangeHilite(ranges);
    renderer->setModelFromText(kArticle, nullptr);
    renderer->model()->setHiliteSet(set);
    // Highlighted fragments take the background of the renderer's selected-fragment style.
    renderer->styleSheet()->setColor(7, 0x0000FFFF);
    renderer->fLayoutValues[1] = 7;
    renderer->prepare();
    window->view->invalidate();
    window->update();

    const auto& lines = vqtest::wholeLines(renderer);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_GT(lines[1]->fTop, lines[0]->fTop);
    // Every line has ink; the rows below the text have none.
    const std::vector<uint32_t> pixels = window->pixels();
    auto ink = [&](int32_t top, int32_t bottom, auto test) {
        int32_t n = 0;
        for (int32_t y = std::max(top, 0); y < std::min(bottom, 160); ++y)
            for (int32_t x = 0; x < 360; ++x)
                if (test(pixels[static_cast<size_t>(y) * 360 + static_cast<size_t>(x)]))
                    ++n;
        return n;
    };
    auto dark = [](uint32_t p) {
        return ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
    };
    for (const auto& line : lines)
        EXPECT_GT(ink(line->fTop, line->fTop + line->fHeight, dark), 5) << "line at " << line->fTop;
    const int32_t bottom = lines.back()->fTop + lines.back()->fHeight;
    EXPECT_EQ(ink(bottom + 2, 160, [](uint32_t p) { return p != 0xFFFFFF; }), 0);

    // The link is drawn in the sheet's link colour (blue), the highlight on yellow.
    const Placed* link = runAt(11, 19);
    ASSERT_NE(link, nullptr);
    const ALine* linkLine = lineOf(link);
    int32_t blue = 0;
    for (int32_t y = linkLine->fTop; y < linkLine->fTop + linkLine->fHeight; ++y)
        for (int32_t x = link->left; x < link->left + link->width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * 360 + static_cast<size_t>(x)];
            if ((p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 100)
                ++blue;
        }
    EXPECT_GT(blue, 3);
    const Placed* marked = runAt(53, 26);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(window->pixel(marked->left + 1, lineOf(marked)->fTop + 1), 0xFFFF00u);

    vqtest::TempDir dir;
    const std::string png = dir.file("renderer.png");
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
    struct stat info
    {
    };
    ASSERT_EQ(stat(png.c_str(), &info), 0);
    EXPECT_GT(info.st_size, 100);
}

// Texts by name for the include tags, "x" standing for "XY".
class TIncludes : public AIncludeSource
{
public:
    AString includedText(const AString& name) override
    {
        return AString(std::string(name.text()) == "x" ? "XY" : "?");
    }
};

// A text read from a file, as a plain or an outline model: with an include source its
// tags give way to what they stand for, without one they stay in the text.
TEST_F(RendererTest, ModelsReadFromAFileExpandTheirIncludesWhenGivenASource)
{
    vqtest::TempDir dir;
    const std::string text = "ab{{0|x}}cd\n";
    const AFileSpec file(APath(vqtest::windowsPath(dir.write("texte.txt", text)).c_str()), 1, nullptr, 0);
    const ADataFileSpec spec(file, ARange{0, static_cast<int32_t>(text.size())}, 0, ATextFilter());
    TIncludes includes;
    using Setter = void (*)(ARenderer*, const ADataFileSpec&, AIncludeSource*);
    const Setter plain = [](ARenderer* r, const ADataFileSpec& s, AIncludeSource* i) {
        r->setModelFromStream(s, nullptr, i);
    };
    const Setter outline = [](ARenderer* r, const ADataFileSpec& s, AIncludeSource* i) {
        r->setOutlineModelFromStream(s, nullptr, i);
    };
    struct Case
    {
        const char* name;
        Setter set;
        AIncludeSource* source;
        bool expanded;
    } cases[] = {
        {"plain", plain, nullptr, false},
        {"plain with includes", plain, &includes, true},
        {"outline", outline, nullptr, false},
        {"outline with includes", outline, &includes, true},
    };
    for (const Case& c : cases) {
        c.set(renderer, spec, c.source);
        ASSERT_NE(renderer->model(), nullptr) << c.name;
        const std::string shown =
            renderer->model()->getText(ARange{0, renderer->model()->modelLength()}).text();
        EXPECT_EQ(shown.rfind("abXYcd", 0) == 0, c.expanded) << c.name << ": " << shown;
    }
    renderer->setModel(nullptr);
}

// The article pane sets the marking of hits after its text may have been laid out (a place
// asked for before the first drawing): set before or after, the first drawing shows the
// hits on their background, and taking the marking away again shows them plain.
TEST_F(RendererTest, HitsShowTheMarkingSetBeforeTheFirstDrawing)
{
    for (const bool laidOutFirst : {false, true}) {
        SCOPED_TRACE(laidOutFirst ? "laid out before the marking" : "marking first");
        TearDown();
        SetUp();
        auto* set = new AHiliteSet;
        auto* ranges = new ARangeHilite;
        ranges->addRange(79, 83);
        set->setRangeHilite(ranges);
        renderer->setModelFromText(kArticle, nullptr);
        renderer->model()->setHiliteSet(set);
        renderer->styleSheet()->setColor(7, 0x0000FFFF);
        if (laidOutFirst)
            renderer->laidOutLines();
        renderer->fLayoutValues[1] = 7;
        renderer->prepare();
        window->view->invalidate();
        window->update();
        const Placed* marked = runAt(53, 26);
        ASSERT_NE(marked, nullptr);
        EXPECT_EQ(window->pixel(marked->left + 1, lineOf(marked)->fTop + 1), 0xFFFF00u);

        renderer->fLayoutValues[1] = -1;
        renderer->redraw(0, true);
        window->view->invalidate();
        window->update();
        marked = runAt(53, 26);
        ASSERT_NE(marked, nullptr);
        EXPECT_EQ(window->pixel(marked->left + 1, lineOf(marked)->fTop + 1), 0xFFFFFFu);
    }
}

TEST_F(RendererTest, AClickOnALinkReachesThePaneWithTheLinkText)
{
    renderer->setModelFromText(kArticle, nullptr);
    renderer->prepare();
    const Placed* link = runAt(11, 19);
    ASSERT_NE(link, nullptr);
    const APoint at(link->left + 2, lineOf(link)->fTop + 2);

    AHitTracker* tracker = renderer->trackClick(ALocatedPoint(at));
    ASSERT_NE(tracker, nullptr);
    tracker->begin();
    tracker->moveTo(APoint(at.h + 1, at.v));
    EXPECT_EQ(tracker->end(APoint(at.h + 1, at.v)), gNoChangeCommand);
    delete tracker;
    gApp->processChanges();
    EXPECT_EQ(pane->kind, 5);
    EXPECT_EQ(pane->link, "cible");
    EXPECT_STREQ(renderer->hitExtentText().text(), "lien");
    EXPECT_EQ(renderer->hitSegmentStart(), 11);
    EXPECT_EQ(renderer->hitLine(), 11);

    // A release away from the link is no click: the current hit stays.
    ASSERT_NE(runAt(0, 2), nullptr);
    const APoint plain(runAt(0, 2)->left + 1, 2);
    tracker = renderer->trackClick(ALocatedPoint(at));
    tracker->begin();
    EXPECT_EQ(tracker->end(APoint(at.h, at.v + 100)), gPassThroughCommand);
    delete tracker;
    EXPECT_EQ(renderer->hitKind(), 5);
    // A click on plain text makes no current hit of it.
    renderer->mouseClicked(plain, 1);
    EXPECT_EQ(renderer->hitKind(), 5);
    renderer->clearCurrentHit(nullptr);
    EXPECT_EQ(renderer->hitKind(), 0);
    EXPECT_EQ(renderer->hitLine(), -1);
    EXPECT_STREQ(renderer->hitLink().text(), "");
}

TEST_F(RendererTest, HitsAnswerTheirKindAndTheCursorFollows)
{
    renderer->setModelFromText(kArticle, nullptr);
    renderer->prepare();
    const Placed* link = runAt(11, 19);
    const Placed* plain = runAt(11, 2);
    const Placed* picture = runAt(53, 13);
    ASSERT_TRUE(link && plain && picture);
    const ALineHit onLink = renderer->hitTest(APoint(link->left + 1, lineOf(link)->fTop + 1));
    const ALineHit onText = renderer->hitTest(APoint(plain->left + 1, lineOf(plain)->fTop + 1));
    const ALineHit onNothing = renderer->hitTest(APoint(350, 150));
    EXPECT_EQ(onLink.fPlace, 1);
    EXPECT_EQ(onLink.kind(), 5);
    EXPECT_EQ(onText.fPlace, 0);
    EXPECT_EQ(onText.kind(), 0);
    EXPECT_EQ(onText.segmentStart(), 11);
    EXPECT_EQ(onText.docPosition().fPosition, 11 + onText.fIndex);
    EXPECT_EQ(onNothing.fPlace, 4);
    EXPECT_EQ(renderer->cursorKind(onLink), 1);
    EXPECT_EQ(renderer->cursorKind(onText), 4);
    EXPECT_EQ(renderer->cursorKind(onNothing), -1);
    EXPECT_EQ(renderer->cursorFor(-1), -3);
    EXPECT_EQ(renderer->cursorFor(4), 32513);

    renderer->setCursorFor(1, 32649, 32512);
    renderer->mouseMoved(ALocatedPoint(link->left + 1, lineOf(link)->fTop + 1));
    EXPECT_EQ(gApp->getCursorId(), 32649);
    renderer->mouseMoved(ALocatedPoint(plain->left + 1, lineOf(plain)->fTop + 1));
    EXPECT_EQ(gApp->getCursorId(), 32513);
    // A move with the button down changes nothing.
    EXPECT_EQ(renderer->mouseMoved(ALocatedPoint(link->left + 1, lineOf(link)->fTop + 1, 0x1)),
              gPassThroughCommand);
    EXPECT_EQ(gApp->getCursorId(), 32513);
    // With track flag 0x2 cleared, plain text is nothing to act on.
    renderer->fTrackFlags = 0;
    EXPECT_EQ(renderer->hitTest(APoint(plain->left + 1, lineOf(plain)->fTop + 1)).fPlace, 4);
}

TEST_F(RendererTest, ModelChangesRedrawUnlessTheyComeFromTheRenderer)
{
    renderer->setModelFromText(kArticle, nullptr);
    renderer->prepare();
    ASSERT_EQ(vqtest::wholeLines(renderer).size(), 3u);
    ADocModel* model = renderer->model();
    model->changed(ARange{0, 5}, reinterpret_cast<intptr_t>(renderer), 6);
    gApp->processChanges();
    EXPECT_TRUE(pane->seen.empty());
    model->changed(ARange{0, 5}, 0, 6);
    model->setSelectionRange(ARange{2, 4}, 0);
    gApp->processChanges();
    EXPECT_NE(std::find(pane->seen.begin(), pane->seen.end(), 6), pane->seen.end());
    EXPECT_NE(std::find(pane->seen.begin(), pane->seen.end(), 2), pane->seen.end());
    EXPECT_EQ(vqtest::wholeLines(renderer).size(), 3u);
    // A renderer that is not ready does not lay out again.
    renderer->setModel(model);
    EXPECT_FALSE(renderer->state() & ARenderer::kReady);
    EXPECT_EQ(renderer->keyDown('A', 0, 1), gPassThroughCommand);
    EXPECT_EQ(renderer->keyDown(13, 0, 1), gPassThroughCommand);
    EXPECT_EQ(renderer->keyDown(13, 0, 0), gPassThroughCommand);
    renderer->setActive(true);
    EXPECT_TRUE(renderer->state() & ARenderer::kSelectionDrawn);
    renderer->setActive(false);
    EXPECT_FALSE(renderer->state() & ARenderer::kSelectionDrawn);
}

TEST_F(RendererTest, RenderItemPlacesHeaderAndFooterAroundTheBody)
{
    renderer->setModelFromText(kArticle, nullptr);
    renderer->prepare();
    ARenderItem page;
    page.setText("En-tête de page\n", item, nullptr, nullptr);
    auto* footer = new ATextList(item, ARect(), nullptr);
    footer->setModelFromText("Pied de page\n", nullptr);
    page.setFooterRenderer(footer);
    page.setView(renderer);
    const ARect rect(10, 10, 350, 150);
    AWindowDisplayLock lock(item, nullptr);
    page.drawPage(rect, 0, 1);
    ASSERT_NE(page.fHeader, nullptr);
    const int32_t headerHeight = page.fHeader->fFrame.bottom - page.fHeader->fFrame.top;
    EXPECT_GT(headerHeight, 5);
    EXPECT_EQ(page.fBounds.top, rect.top + headerHeight);
    EXPECT_LT(page.fBounds.bottom, rect.bottom);
    EXPECT_EQ(page.fLastPage, 0);
    EXPECT_GE(page.pageCount(), 1);
    const int32_t layouts = page.fLayoutCount;
    page.drawPage(rect, 0, 0);
    EXPECT_EQ(page.fLayoutCount, layouts);
    // A header taller than the page gets half of it: 101 gives 50.
    const ARect small(0, 0, 200, 101);
    std::string tall;
    for (int i = 0; i < 40; ++i)
        tall += "ligne\n";
    page.setText(tall.c_str(), item, nullptr, nullptr);
    page.drawPage(small, 1, 0);
    EXPECT_EQ(page.fHeader->fFrame.bottom - page.fHeader->fFrame.top, 50);
    EXPECT_EQ(page.fLastPage, 1) << "a page handled without painting is still the last one";
    page.setText("", item, nullptr, nullptr);
    EXPECT_EQ(page.fHeader, nullptr);
    page.placeHeader(small);
    EXPECT_EQ(page.fBounds.top, 0);
    ARenderer* body = page.fBody;
    EXPECT_FALSE(page.prepareBody(1, renderer));
    EXPECT_EQ(page.fBody, body);
}

// Tables in a text are laid out only by a table maker for the text's cell marker, which the
// renderer installs in its model; a page header takes one the same way.
TEST_F(RendererTest, TheFragmentMakerLaysOutTablesOfItsMarker)
{
    const char* const table = "Avant /&TABLE:200:B0:[[-50,0,0,0,0:0|Coef#-70,0,0,0,0:0|Marnage]#"
                              "[-50,0,0,0,0:0|vives#-70,0,0,0,0:0|110]]&/ apres\n";
    // The shown text of a table: its cells, each followed by a tab.
    const std::string cells = "Coef\tMarnage\t";
    auto shown = [](ARenderer* r) {
        ADocModel* model = r->model();
        return std::string(model->getText(ARange{0, model->modelLength()}).text());
    };
    struct Case
    {
        char marker; // 0: no maker
        bool table;
    };
    for (const Case& c : {Case{'#', true}, Case{'*', false}, Case{0, false}}) {
        SCOPED_TRACE(c.marker);
        renderer->setModelFromText(table, nullptr);
        if (c.marker)
            renderer->setFragmentMaker(c.marker);
        EXPECT_EQ(shown(renderer).find(cells) != std::string::npos, c.table) << shown(renderer);
        EXPECT_NE(shown(renderer).find("apres"), std::string::npos) << shown(renderer);
    }
    // The maker it replaces goes (the leak check sees one that stays).
    renderer->setFragmentMaker('*');
    renderer->setFragmentMaker('#');

    ARenderItem page;
    page.setText((std::string("/|Titre ") + table).c_str(), item, nullptr, new ATableFragMaker('#'));
    ASSERT_NE(page.fHeader, nullptr);
    EXPECT_NE(shown(page.fHeader).find(cells), std::string::npos) << shown(page.fHeader);
    page.setText(table, item, nullptr, nullptr);
    EXPECT_EQ(shown(page.fHeader).find(cells), std::string::npos) << shown(page.fHeader);
    // A maker given with no text to hold it is not kept.
    page.setText("", item, nullptr, new ATableFragMaker('#'));
    EXPECT_EQ(page.fHeader, nullptr);

    // Without a model there is nothing to hold the maker.
    auto* empty = new ATextList(item, ARect(0, 0, 100, 100), nullptr);
    ARefCounted::addRef(empty);
    EXPECT_THROW(empty->setFragmentMaker('*'), AError);
    ARefCounted::release(empty);
}

// A body that knows how many pages it takes (0: it cannot tell).
class TPagedText : public ATextList
{
public:
    TPagedText(ADisplayComponent* owner, int32_t pages) : ATextList(owner, ARect(), nullptr), fPages(pages) {}
    int32_t pageQuery(const ARect&, int16_t) override { return fPages; }
    int32_t fPages;
};

// A page layout of up to three parts, as printed articles have (summary, article, notes),
// printing each body as it is.
class TParts : public ARenderItem
{
public:
    bool prepareBody(int16_t part, ARenderer* content) override
    {
        if (part < 0 || part >= static_cast<int16_t>(fParts.size()) || !content)
            return false;
        setView(fParts[static_cast<size_t>(part)]);
        return true;
    }
    ARenderer* cloneRenderer(ARenderer* renderer) override { return renderer; }
    std::vector<ARenderer*> fParts;
};

// The page total of a layout of several parts is the sum of its parts' pages, unknown when
// one part cannot tell; the first part is left ready to print.
TEST_F(RendererTest, ALayoutOfSeveralPartsCountsThePagesOfEveryPart)
{
    struct Case
    {
        std::vector<int32_t> pages;
        int16_t total;
    };
    const Case cases[] = {
        {{3}, 3}, {{3, 2}, 5}, {{1, 4, 1}, 6}, {{3, 0}, 0}, {{0, 2}, 0},
    };
    const ARect sheet(0, 0, 200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages.size());
        TParts layout;
        for (int32_t pages : c.pages) {
            auto* part = new TPagedText(item, pages);
            ARefCounted::addRef(part);
            layout.fParts.push_back(part);
        }
        EXPECT_EQ(layout.paginate(sheet, renderer), c.total);
        EXPECT_EQ(layout.fBody, layout.fParts[0]) << "the first part is ready";
        layout.releaseBody();
        for (ARenderer* part : layout.fParts)
            ARefCounted::release(part);
    }
}

} // namespace

namespace {

TEST_F(RendererTest, SelectionTextAndItemsThroughTheRenderer)
{
    EXPECT_EQ(renderer->copyData(1, true), nullptr);
    EXPECT_EQ(renderer->firstSelectedItem(), -1);
    EXPECT_EQ(renderer->selectOnly(0), 0);
    renderer->setModelFromText("Premier {rlien#cible}\nSecond\nTroisieme\n", nullptr);
    renderer->model()->setSelectionRange(ARange{22, 28}, 0);
    EXPECT_TRUE(renderer->hasSelection(false));
    HGLOBAL block = renderer->copyData(1, false);
    ASSERT_NE(block, nullptr);
    {
        AHandleLock lock(block);
        EXPECT_STREQ(static_cast<const char*>(lock.address()), "Second");
    }
    GlobalFree(block);
    block = renderer->copyData(1, true);
    {
        AHandleLock lock(block);
        EXPECT_STREQ(static_cast<const char*>(lock.address()), "Premier lien\r\nSecond\r\nTroisieme\r\n");
    }
    GlobalFree(block);
    EXPECT_EQ(renderer->copyData(2, true), nullptr);

    renderer->selectAt(22, 0);
    EXPECT_EQ(renderer->firstSelectedItem(), 22);
    EXPECT_STREQ(renderer->hitOrSelectionText().text(), "Second\r\n");
    renderer->selectOnly(0);
    EXPECT_EQ(renderer->firstSelectedItem(), 0);
    EXPECT_EQ(renderer->model()->selectedItemCount(), 1);
    EXPECT_STREQ(renderer->hitText().text(), "lien");
    // A new text replaces the lines of the old one.
    EXPECT_EQ(vqtest::wholeLines(renderer).size(), 3u);
    renderer->setModelFromText("Seul\n", nullptr);
    ASSERT_EQ(vqtest::wholeLines(renderer).size(), 1u);
    EXPECT_EQ(vqtest::wholeLines(renderer)[0]->segment()->fEnd, 5);
}

// Answers the link text of the hit it is given, and counts its references.
class THelp : public AHelpProvider
{
public:
    AHelpInfo helpFor(ARenderer* renderer, const ALineHit& hit) override
    {
        ++asked;
        renderer->setCurrentHit(hit, false);
        return AHelpInfo(ARect(0, 0, 1, 1), renderer->hitLink().text(), nullptr, 3);
    }
    int asked = 0;
};

TEST_F(RendererTest, TipsComeFromTheHelpProviderAndCopiesShareIt)
{
    renderer->setModelFromText(kArticle, nullptr);
    renderer->prepare();
    const Placed* link = runAt(11, 19); // "lien"
    ASSERT_NE(link, nullptr);
    const APoint onLink(link->left + 2, lineOf(link)->fTop + 2);
    EXPECT_EQ(renderer->helpAt(onLink).fValid, 0); // no provider: no tip

    auto* help = new THelp;
    renderer->setHelpProvider(help);
    EXPECT_EQ(help->fRefCount, 1);
    renderer->setHelpProvider(help); // the one held: nothing changes
    EXPECT_EQ(help->fRefCount, 1);
    const AHelpInfo info = renderer->helpAt(onLink);
    EXPECT_EQ(info.fValid, 1);
    EXPECT_STREQ(info.fText.text(), "cible");
    EXPECT_EQ(help->asked, 1);

    ARenderer* copy = renderer->makeCopy(ARect(0, 0, 360, 160), false, nullptr);
    ARefCounted::addRef(copy);
    EXPECT_EQ(copy->helpProvider(), help);
    EXPECT_EQ(help->fRefCount, 2);
    ARefCounted::release(copy);
    EXPECT_EQ(help->fRefCount, 1);
    renderer->setHelpProvider(nullptr);
}

TEST_F(RendererTest, FormatsExportStateAndSelectingAnOffset)
{
    // Plain text only, unless rich copy is on; rich text is then offered first.
    AList formats;
    renderer->listFormats(formats);
    ASSERT_EQ(formats.count(), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(formats.removeFirst()), 1u);
    renderer->fRichCopy = 1;
    renderer->listFormats(formats);
    ASSERT_EQ(formats.count(), 2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(formats.removeFirst()),
              RegisterClipboardFormatA("Rich Text Format"));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(formats.removeFirst()), 1u);

    // Without a model there is nothing to go to.
    EXPECT_FALSE(renderer->selectOffset(3, nullptr));
    renderer->setModelFromText("Premier\nSecond\nTroisieme\n", nullptr);
    renderer->fTextStyle.fLetter = 13;
    AExportContext state;
    renderer->fillRenderState(state);
    EXPECT_EQ(state.fModel, renderer->model());
    EXPECT_EQ(state.fStyleSheet, renderer->styleSheet());
    EXPECT_EQ(state.fView, static_cast<ADisplayComponent*>(item));
    EXPECT_EQ(state.fDefaultStyle.fLetter, 13);

    renderer->prepare();
    EXPECT_FALSE(renderer->selectOffset(-1, nullptr));
    EXPECT_TRUE(renderer->selectOffset(16, nullptr));
    EXPECT_EQ(renderer->firstSelectedItem(), -1); // only shown, not selected
    renderer->select(16, 0x100, nullptr);
    EXPECT_EQ(renderer->firstSelectedItem(), 16); // flag 0x100 selects its item
    const ARange pair = renderer->selectAtPositions(ARange{8, 12}, 0, nullptr);
    EXPECT_EQ(pair.start, 8);
    EXPECT_EQ(pair.end, 12);
    EXPECT_EQ(renderer->selectAtPositions(ARange{-1, 3}, 0, nullptr).end, 0);
}

} // namespace

namespace {

// Counts the renderer's own calls that the edge cases are about.
class TCounting : public ATextList
{
public:
    using ATextList::ATextList;
    void activeChanged(bool active) override
    {
        ++activeChanges;
        ATextList::activeChanged(active);
    }
    void frameMoved() override { ++moves; }
    void relayout(int32_t code) override
    {
        ++relayouts;
        ATextList::relayout(code);
    }
    int activeChanges = 0;
    int moves = 0;
    int relayouts = 0;
};

TEST_F(RendererTest, StateFramesActivationAndCopies)
{
    auto* r = new TCounting(item, ARect(0, 0, 100, 50), nullptr);
    ARefCounted::addRef(r);
    r->redraw(6, true);
    EXPECT_EQ(r->relayouts, 0); // not ready: nothing at all
    r->setFrame(ARect(0, 0, 200, 80), false);
    EXPECT_EQ(r->moves, 0);
    r->setFrame(ARect(5, 0, 200, 80), false);
    EXPECT_EQ(r->moves, 1);
    r->setActive(true);
    r->setActive(true);
    EXPECT_EQ(r->activeChanges, 1);
    EXPECT_TRUE(r->state() & ARenderer::kSelectionDrawn);
    r->setActive(false);
    EXPECT_FALSE(r->state() & ARenderer::kSelectionDrawn);
    r->fSettings |= 0x1000;
    r->updateSelectionShown(0);
    EXPECT_TRUE(r->state() & ARenderer::kSelectionDrawn);

    r->setModelFromText("texte\n", nullptr);
    r->prepare();
    r->setViewScrolling(true);
    ADocModel* model = r->model();
    r->setModel(model);
    EXPECT_FALSE(r->state() & (ARenderer::kReady | ARenderer::kViewScrolling));
    EXPECT_EQ(r->model(), model);

    r->fMinAscent = 15;
    r->fRunMode = 1;
    r->fLineLeft = 30;
    r->fNoteMode = 2;
    ARenderer* copy = r->makeCopy(ARect(0, 0, 50, 50), true, renderer);
    ARefCounted::addRef(copy);
    EXPECT_EQ(copy->fMinAscent, 15);
    EXPECT_EQ(copy->fRunMode, 1);
    EXPECT_EQ(copy->fNoteMode, 0);
    EXPECT_EQ(copy->fSettings & 0x10, 0x10);
    EXPECT_EQ(copy->model(), model);
    EXPECT_EQ(copy->lineLeft(), 0); // nested
    EXPECT_EQ(r->lineLeft(), 30);
    EXPECT_EQ(copy->outermost(), renderer);

    // A hit made in the nested copy becomes the outermost renderer's.
    ASegmentRef segment(model->segmentAt(0, true));
    const ALineHit hit(copy, APoint(1, 1), segment->fragment()->fNext, 0, nullptr, APoint(1, 1));
    copy->setCurrentHit(hit, false);
    EXPECT_EQ(copy->fCurrentHit, nullptr);
    ASSERT_NE(renderer->fCurrentHit, nullptr);
    renderer->clearCurrentHit(r);
    EXPECT_NE(renderer->fCurrentHit, nullptr);
    copy->clearCurrentHit(copy);
    EXPECT_EQ(renderer->fCurrentHit, nullptr);
    ARefCounted::release(copy);
    ARefCounted::release(r);
}

TEST_F(RendererTest, CursorKindsFollowPlacesAndLinks)
{
    renderer->setModelFromText("{rune#cible} {xbouton#} /@X/\n", nullptr);
    ASegmentRef segment(renderer->model()->segmentAt(0, true));
    AFragment* link3 = nullptr;
    AFragment* button = nullptr;
    for (AFragment* f = segment->fragment(); f; f = f->fNext) {
        if (f->linkKind() == 3 && !link3)
            link3 = f;
        if (f->linkKind() == 1 && !button)
            button = f;
    }
    ASSERT_TRUE(link3 && button);
    struct Case
    {
        AFragment* fragment;
        int16_t place, code;
        int32_t kind;
    } cases[] = {{link3, 1, 0x8, 1}, {button, 1, 0x8, 0}, {button, 1, 2, 3},   {link3, 5, 2, 1},
                 {button, 5, 2, 5},  {nullptr, 2, 2, 0},  {nullptr, 4, 0, -1}, {link3, 0, 2, 4}};
    for (const Case& c : cases) {
        ALineHit hit(renderer, APoint(0, 0), c.fragment, 0, nullptr, APoint(0, 0));
        hit.fPlace = c.place;
        hit.fCode = c.code;
        EXPECT_EQ(renderer->cursorKind(hit), c.kind) << c.place << "/" << c.code;
    }
    ALineHit placeTwo(renderer, APoint(0, 0), button, 0, nullptr, APoint(0, 0));
    placeTwo.fPlace = 2;
    EXPECT_EQ(placeTwo.kind(), 4);
    EXPECT_EQ(renderer->cursorFor(3), 101);
    renderer->setCursorFor(3, 32649, 32512);
    EXPECT_EQ(renderer->cursorFor(3), 32649);
    EXPECT_EQ(renderer->fCursors[0x80000003u], 32512);
    EXPECT_THROW(ALineHit(nullptr, APoint(0, 0), nullptr, 0, nullptr, APoint(0, 0)), AError);
}

} // namespace

namespace {

TEST_F(RendererTest, ATransparentComponentNeverShowsTheSelection)
{
    pane->setTransparent(true);
    ASSERT_TRUE(pane->getDisplayFlags() & 0x4);
    auto* r = new ATextList(pane, ARect(0, 0, 10, 10), nullptr);
    ARefCounted::addRef(r);
    EXPECT_EQ(r->fColors[0], 0xFF0000u);
    EXPECT_EQ(r->fColors[1], 0xFF0000u);
    EXPECT_TRUE(r->fSettings & 0x4);
    r->setActive(true);
    EXPECT_FALSE(r->state() & ARenderer::kSelectionDrawn);
    EXPECT_EQ(r->fCommandItem, nullptr); // a pane is no command item
    ARefCounted::release(r);
}

} // namespace

namespace {

// The selection of the active text lies under it as a band of the system's highlight
// colour; an inactive text shows none.
TEST_F(RendererTest, TheSelectionShowsInTheHighlightColourWhileTheRendererIsActive)
{
    renderer->setModelFromText("Premier\nSecond mot\nTroisieme\n", nullptr);
    renderer->prepare();
    renderer->model()->setSelectionRange(ARange{8, 14}, 0); // "Second"
    const Placed* second = runAt(8, 0);
    ASSERT_NE(second, nullptr);
    const ALine* line = lineOf(second);
    const COLORREF system = GetSysColor(COLOR_HIGHLIGHT);
    const uint32_t highlight = (uint32_t(GetRValue(system)) << 16) | (uint32_t(GetGValue(system)) << 8) |
                               uint32_t(GetBValue(system));
    auto highlightedIn = [&](int32_t left, int32_t right) {
        const std::vector<uint32_t> pixels = window->pixels();
        int32_t n = 0;
        for (int32_t y = line->fTop; y < line->fTop + line->fHeight; ++y)
            for (int32_t x = left; x < right; ++x)
                if ((pixels[static_cast<size_t>(y) * 360 + static_cast<size_t>(x)] & 0xFFFFFF) == highlight)
                    ++n;
        return n;
    };
    const int32_t left = second->left;
    const int32_t right = left + second->width;
    window->view->invalidate();
    window->update();
    EXPECT_EQ(highlightedIn(left, right), 0);
    renderer->setActive(true);
    window->update();
    // The band around the letters, which take the highlight text colour.
    EXPECT_GT(highlightedIn(left, right), (right - left) * line->fHeight / 3);
    // The unselected word after it stays as it was.
    const int32_t wordLeft = renderer->pointOfOffset(8 + 7).h;
    const Placed* word = runAt(8, 7);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(highlightedIn(wordLeft, word->left + word->width), 0);
    renderer->setActive(false);
    window->update();
    EXPECT_EQ(highlightedIn(left, right), 0);
}

} // namespace

namespace {

TEST_F(RendererTest, NestedRenderersInheritAndOffsetsSelectTheirRun)
{
    renderer->fSettings = 0x0040;
    renderer->fRunMode = 1;
    auto* sheet = new AStyleSheet;
    renderer->setStyleSheet(sheet);
    auto* help = new THelp;
    renderer->setHelpProvider(help);
    auto* cell = new ATextList(item, ARect(0, 0, 10, 10), renderer);
    ARefCounted::addRef(cell);
    cell->inheritFromEnclosing();
    EXPECT_EQ(cell->styleSheet(), sheet);
    EXPECT_EQ(cell->fSettings, 0x0040);
    EXPECT_EQ(cell->fRunMode, 1);
    // A cell's tips come from the provider of the text it lies in.
    EXPECT_EQ(cell->helpProvider(), help);
    EXPECT_EQ(help->fRefCount, 2);
    cell->fitToComponent();
    EXPECT_EQ(cell->fFrame.right, 360);
    EXPECT_EQ(cell->fFrame.bottom, 160);
    ARefCounted::release(cell);
    EXPECT_EQ(help->fRefCount, 1);
    renderer->setHelpProvider(nullptr);

    EXPECT_EQ(renderer->selectAtOffset(3, 0, nullptr).end, 0); // no model
    renderer->setModelFromText("un {rlien#x} ici\n", nullptr);
    // The run from the label's start up to the offset ("li").
    const ARange link = renderer->selectAtOffset(7, 0, nullptr);
    EXPECT_EQ(link.start, 5);
    EXPECT_EQ(link.end, 7);
    std::vector<int32_t> revealed;
    EXPECT_FALSE(renderer->applySelection(&revealed));
}

// Blocks of a fixed size, with what the caches asked of them.
class TBlocks : public ABlockSource
{
public:
    void prepare(ARenderer* renderer, int16_t mode) override { prepared.emplace_back(renderer, mode); }
    ARange blockAt(ARenderer*, int32_t position) override
    {
        ++asked;
        if (wrong)
            return ARange{position + 1, position + 2};
        const int32_t start = position - position % size;
        return ARange{start, start + size};
    }
    std::vector<std::pair<ARenderer*, int16_t>> prepared;
    int asked = 0;
    int32_t size = 100;
    bool wrong = false;
};

TEST_F(RendererTest, BlockCachesAskTheirSourceOnlyOutsideTheLastBlock)
{
    // A renderer made by a constructor has none, and its lookups do nothing.
    EXPECT_EQ(renderer->blockCache(), nullptr);
    renderer->blockLookup(5);
    auto* source = new TBlocks;
    ARefCounted::addRef(source);
    {
        ABlockCache seed(renderer, source);
        renderer->setBlockCache(&seed, 1);
    }
    ABlockCache* cache = renderer->blockCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->source(), source);
    ASSERT_EQ(source->prepared.size(), 1u);
    EXPECT_EQ(source->prepared[0], std::make_pair(static_cast<ARenderer*>(renderer), int16_t(1)));
    // The same cache again changes nothing.
    renderer->setBlockCache(cache, 2);
    EXPECT_EQ(renderer->blockCache(), cache);
    EXPECT_EQ(source->prepared.size(), 1u);
    struct Step
    {
        int32_t position;
        bool restyle; // the style sheet changes first
        int asked;    // the source's lookups after the step
        int32_t start;
    } steps[] = {{5, false, 1, 0},     {99, false, 1, 0},   {150, false, 2, 100},
                 {160, false, 2, 100}, {160, true, 3, 100}, {0, false, 4, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.position);
        if (step.restyle)
            renderer->styleSheet()->setBitmap(9, APictureSpec(APath("Z:\\a.bmp"), ARange{0, 0}, 0, 0));
        EXPECT_EQ(cache->lookup(step.position).start, step.start);
        EXPECT_EQ(source->asked, step.asked);
    }
    // The line layout looks up the block of each segment it lays out.
    source->size = 1;
    cache->lookup(500);
    renderer->setModelFromText("un\ndeux\ntrois\n", nullptr);
    const int before = source->asked;
    vqtest::wholeLines(renderer);
    EXPECT_EQ(source->asked - before, 3);
    // Copies and nested renderers look up in the same source, each prepared in its mode.
    ARenderer* screen = renderer->makeCopy(ARect(0, 0, 100, 100), false, nullptr);
    ARenderer* device = renderer->makeCopy(ARect(0, 0, 100, 100), true, nullptr);
    ARefCounted::addRef(screen);
    ARefCounted::addRef(device);
    auto* cell = new ATextList(item, ARect(0, 0, 10, 10), renderer);
    ARefCounted::addRef(cell);
    cell->inheritFromEnclosing();
    ASSERT_EQ(source->prepared.size(), 4u);
    EXPECT_EQ(source->prepared[1], std::make_pair(screen, int16_t(1)));
    EXPECT_EQ(source->prepared[2], std::make_pair(device, int16_t(2)));
    EXPECT_EQ(source->prepared[3], std::make_pair(static_cast<ARenderer*>(cell), int16_t(3)));
    EXPECT_EQ(cell->blockCache()->source(), source);
    ARefCounted::release(cell);
    ARefCounted::release(device);
    ARefCounted::release(screen);
    // A block that does not hold the position is a fault of the source.
    source->wrong = true;
    EXPECT_THROW(cache->lookup(1000), AAssertError);
    renderer->setBlockCache(nullptr, 0);
    EXPECT_EQ(renderer->blockCache(), nullptr);
    ARefCounted::release(source);
}

} // namespace

// A renderer without a component or without a model is a broken call: each check names the
// line of its operation, which is what a report of it shows.
TEST_F(RendererTest, ChecksWithoutAComponentOrAModelNameTheirLine)
{
    renderer->setModelFromText(kArticle, nullptr);
    ASegmentRef first(renderer->segmentAt(0, true));
    ASSERT_NE(first.get(), nullptr);
    auto* bare = new ATextList(item, ARect(0, 0, 360, 160), nullptr);
    ARefCounted::addRef(bare);
    const struct
    {
        const char* what;
        const char* raised;
        std::function<void()> call;
    } cases[] = {
        {"no component", "grender:695", [] { delete new ATextList(nullptr, ARect(0, 0, 10, 10), nullptr); }},
        {"next segment without a model", "grender:913", [&] { bare->nextSegment(first.get()); }},
        {"segment at without a model", "grender:919", [&] { bare->segmentAt(0, true); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fwtest::assertionOf(c.call), c.raised) << c.what;
    ARefCounted::release(bare);
}
