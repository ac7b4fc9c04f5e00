// The article pane in the main frame of the application started on the sample: an
// article of the sample laid out with its table, picture and links, the saved search's
// words stepped through, text sizes and media parts, links followed to other articles
// and the place found again when the reader comes back, and the summary's sections.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_rows_excerpt.h"
#include "app/lists/lo_array.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghilite_nav.h"
#include "document/lines/glines.h"
#include "document/lines/grun_text.h"
#include "document/model/gmodel.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"
#include "document/model/greader_include.h"
#include "document/model/gstyles.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/controls/fmenu.h"
#include "framework/controls/fscroll.h"
#include "lines_support.h"
#include "panes/dico/DicoPane.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/doc/DocMozillaPane.h"
#include "panes/doc/doctext.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/search/DockTopLeftRechPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"
#include "support/failing_disk.h"
#include "support/file_size_limit.h"
#include "support/menu_texts.h"

namespace {

using panestest::SampleAppTest;

// The sample's article "Les marees du Mont-Saint-Michel": a picture, a table and a link
// to the lighthouses of Brittany (document 39).
constexpr int32_t kTidesArticle = 40;
constexpr int32_t kLighthouseArticle = 39;
// The sample's "Les chemins de fer en France": longer than any screen, with section
// headings and the word "vapeur" down to its last lines.
constexpr int32_t kRailwayArticle = 50;
// Gustave Eiffel, to whom the railway article's last link leads.
constexpr int32_t kEiffelArticle = 47;
// "Le canal de Suez", where the word "canal" is found twice; "Le Nil", whose "fleuves"
// begins with a headword of the dictionary.
constexpr int32_t kSuezArticle = 3;
constexpr int32_t kNileArticle = 9;

class DocJqcfPaneTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        beforeStart();
        ASSERT_TRUE(start());
        ASSERT_NE(dock(), nullptr);
        pane = objectCast<DocJqcfPane>(dock()->fDocJqcfPane);
        ASSERT_NE(pane, nullptr);
    }

    // A state of the article screen on the document, with a saved search of those words
    // (in the form the highlighter compares) when given.
    AppState* show(int32_t doc, std::initializer_list<const char*> words = {}, int16_t leftExpand = 2)
    {
        auto* docState = new ADocState(0);
        auto* left = new ALeftPaneState();
        left->fExpand = leftExpand;
        auto* state = new AppState(1, 2, docState, left, new ARightPaneState(0, -1), nullptr, -1);
        state->setDocNo(doc);
        if (words.size() > 0)
            state->setSearchState(savedSearch(words));
        try {
            frame()->pushState(state, 1, 1);
            drain();
        } catch (const AError& e) {
            ADD_FAILURE() << e.className() << " " << (e.fFile ? e.fFile : "?") << ":" << e.fLine;
        }
        return state;
    }

    // What a test does to the installed sample before the reader starts on it.
    virtual void beforeStart() {}

    AAppTextObject* text() const { return pane->textObject(); }
    // Saves the screen and calls the function with each pixel (RGB) of the article's view
    // in the picture read back from its file.
    void forEachViewPixel(const std::string& name, const std::function<void(const unsigned char*)>& f)
    {
        const std::string file = snapshot(name);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
        image.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        const POINT origin = vqtest::screenPoint(frame()->findNativeHwnd(), 0, 0);
        const ARect view = windowFrame(pane->fView);
        for (int y = view.top; y < view.bottom; ++y)
            for (int x = view.left; x < view.right; ++x) {
                const size_t at = 3 * (size_t(origin.y + y) * image.width + size_t(origin.x + x));
                if (at + 2 < pixels.size())
                    f(&pixels[at]);
            }
    }
    // The view's pixels as a person sees them now.
    std::vector<uint32_t> viewPixels(const std::string& name)
    {
        std::vector<uint32_t> out;
        forEachViewPixel(name, [&](const unsigned char* p) { out.push_back(p[0] << 16 | p[1] << 8 | p[2]); });
        return out;
    }
    static size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            n += a[i] != b[i];
        return n;
    }
    // The model position where the words first begin, -1 when the text lacks them.
    int32_t offsetOf(const char* words) const
    {
        ADocModel* model = text()->model();
        auto holds = [&](int32_t end) {
            return std::string(model->getText(ARange{0, end}).text()).find(words) != std::string::npos;
        };
        int32_t low = 0, high = model->modelLength();
        if (!holds(high))
            return -1;
        while (low < high) {
            const int32_t middle = low + (high - low) / 2;
            if (holds(middle))
                high = middle;
            else
                low = middle + 1;
        }
        return low - static_cast<int32_t>(std::strlen(words));
    }
    // A point of the view, in its own coordinates, inside the character at the offset.
    APoint pointInside(int32_t offset) const
    {
        const APoint at = text()->pointOfOffset(offset);
        return APoint(at.h + 2, at.v + 4);
    }
    std::string shownText() const
    {
        ADocModel* model = text()->model();
        if (!model)
            return "";
        return model->getText(ARange{0, model->modelLength()}).text();
    }

    DocJqcfPane* pane = nullptr;
};

TEST_F(DocJqcfPaneTest, EntersItselfInTheFrameAndTheDock)
{
    EXPECT_EQ(frame()->fDocPanes[0], static_cast<AStatePane*>(pane));
    EXPECT_EQ(pane->fMainFrame, frame());
    EXPECT_EQ(pane->fDockLCRPane, dock());
    auto* container = objectCast<DocMozillaPane>(
        static_cast<AComponent*>(dynamic_cast<DocMozillaPane*>(frame()->fDocPanes[2])));
    ASSERT_NE(container, nullptr);
    // The sample has no layout values of its own: no margin, two size steps either way.
    EXPECT_EQ(pane->fMargin, 0);
    EXPECT_EQ(pane->fFontStepMax, 2);
    EXPECT_EQ(pane->commandStatus(DocJqcfPane::kView, nullptr), 1);
}

// The article opens at the top with its title, text, picture and table, the pane shown
// and the browser container hidden; the state is spent and tells the summary pane.
TEST_F(DocJqcfPaneTest, ShowsTheArticleOfTheState)
{
    AppState* state = show(kTidesArticle);
    ASSERT_TRUE(pane->isShown());
    EXPECT_TRUE(pane->isActive());
    auto* container = dynamic_cast<DocMozillaPane*>(frame()->fDocPanes[2]);
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(container->isActive());
    ASSERT_NE(text()->model(), nullptr);
    const std::string shown = shownText();
    EXPECT_NE(shown.find("Mont-Saint-Michel"), std::string::npos) << shown;
    EXPECT_NE(shown.find("vives-eaux"), std::string::npos) << "the table's cells";
    EXPECT_EQ(pane->fHasHits, 0);
    EXPECT_EQ(text()->getTopOffset(), 0);
    EXPECT_EQ(state->getUserInfo(2072), 1);
    EXPECT_EQ(state->fDocState->fNew, 0);
    EXPECT_EQ(state->fTemporaire, 0);
    EXPECT_EQ(frame()->fActiveDocPane, static_cast<AStatePane*>(pane));
    EXPECT_EQ(frame()->getPrintTarget(), static_cast<AComponent*>(pane->fView));
    EXPECT_FALSE(pane->fMusicImage->isShown());
    EXPECT_FALSE(pane->fLibraryImage->isShown());

    // The article is drawn: dark text on the white page of the view.
    int dark = 0, white = 0;
    forEachViewPixel("article_tides", [&](const unsigned char* rgb) {
        const int sum = rgb[0] + rgb[1] + rgb[2];
        dark += sum < 200 ? 1 : 0;
        white += sum > 750 ? 1 : 0;
    });
    EXPECT_GT(dark, 500);
    EXPECT_GT(white, dark);
}

// A state whose document has no text empties the pane and is not worth keeping.
// The sample's picture list: the size of the n-th picture ("number|width|height|...").
APoint samplePictureSize(int n)
{
    std::ifstream list(std::string(VQ_SOURCE_DIR) + "/samples/images.lst");
    std::string line;
    while (std::getline(list, line)) {
        int number = 0, width = 0, height = 0;
        if (std::sscanf(line.c_str(), "%d|%d|%d|", &number, &width, &height) == 3 && number == n)
            return APoint(width, height);
    }
    return APoint(0, 0);
}

// The article's picture is its own, read from the base and drawn in the text at its size:
// the tide curve (the fifth picture of the sample), whose blue line shows in the screen.
TEST_F(DocJqcfPaneTest, ThePictureOfTheArticleIsDrawnFromTheBase)
{
    show(kTidesArticle);
    const APoint expected = samplePictureSize(5);
    ASSERT_GT(expected.h, 0);
    std::vector<APictureRun*> pictures;
    for (const auto& line : vqtest::wholeLines(text()))
        for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
            if (auto* picture = dynamic_cast<APictureRun*>(run))
                pictures.push_back(picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->width(), expected.h);
    EXPECT_EQ(pictures[0]->fMetrics.height, expected.v);

    // The curve's stroke, #2050a0 in the picture list, three pixels wide over two arches.
    int curve = 0;
    forEachViewPixel("article_tides_picture", [&](const unsigned char* rgb) {
        curve +=
            std::abs(rgb[0] - 0x20) < 8 && std::abs(rgb[1] - 0x50) < 8 && std::abs(rgb[2] - 0xA0) < 8 ? 1 : 0;
    });
    EXPECT_GT(curve, 400);
}

TEST_F(DocJqcfPaneTest, StateWithoutDocumentEmptiesThePane)
{
    show(kTidesArticle);
    AppState* state = show(-1);
    EXPECT_EQ(text()->model(), nullptr);
    EXPECT_EQ(state->fTemporaire, 1);
    EXPECT_EQ(state->fDocState->fNew, 0);
}

// A picture of the sample given to the article pane shows the text that goes with it
// (its "PAR"), with no type picture; a link to it opens a media window and leaves the
// history alone.
TEST_F(DocJqcfPaneTest, AMediaDocumentShowsItsAccompanyingTextAndItsLinkOpensAMediaWindow)
{
    AVQDataManager* manager = app->getDataManager();
    const int32_t picture = firstPicture();
    ASSERT_GE(picture, 0) << "the sample has a picture document";
    ASSERT_EQ(app->isMediaDoc(picture), 1);
    const ADocRecord record = manager->getDocRecord(picture);
    AString title;
    manager->getDataSet(record.fLetterBase)->getDocField(title, 2, record.fNumber, 0);
    ASSERT_GT(title.length(), 0u);

    AppState* state = show(picture);
    EXPECT_TRUE(pane->isActive());
    ASSERT_NE(text()->model(), nullptr);
    const std::string shown = shownText();
    EXPECT_NE(shown.find(title.text()), std::string::npos) << shown;
    EXPECT_EQ(state->fTemporaire, 0);
    EXPECT_FALSE(pane->fMusicImage->isShown());
    EXPECT_FALSE(pane->fLibraryImage->isShown());

    show(kTidesArticle);
    const int16_t before = frame()->getHistoryCount();
    app->fCurrentMediaWindow = nullptr;
    pane->followLinkText(("G:" + std::to_string(picture)).c_str());
    drain();
    EXPECT_NE(app->fCurrentMediaWindow, nullptr);
    EXPECT_EQ(frame()->getHistoryCount(), before);
    EXPECT_EQ(frame()->getAppState()->fDocNo, kTidesArticle);
    app->closeMediaWindows();
    drain();
}

TEST_F(DocJqcfPaneTest, LinkTextsOpenWhatTheyName)
{
    struct Case
    {
        const char* link;
        int32_t shownAfter; // the document of the current state afterwards
    };
    const Case cases[] = {
        {"G:39", kLighthouseArticle},
        {"G:12:7", 12},
        {"G:12", 12}, // the document shown already: nothing
        {">lien:G:3", 3},
        {">sans deux-points", 3},
        {"Zinconnu", 3},
        {"", 3},
    };
    show(kTidesArticle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const int16_t before = frame()->getHistoryCount();
        const int32_t docBefore = frame()->getAppState()->fDocNo;
        pane->followLinkText(c.link);
        drain();
        EXPECT_EQ(frame()->getAppState()->fDocNo, c.shownAfter);
        if (c.shownAfter != docBefore) {
            EXPECT_EQ(frame()->getHistoryCount(), before + 1);
            EXPECT_EQ(frame()->getAppState()->fLink, 1);
            EXPECT_NE(pane->textObject()->model(), nullptr);
        } else {
            EXPECT_EQ(frame()->getHistoryCount(), before);
        }
    }
}

// A date link opens the chronology at the date the link names, as a new step of the
// history.
TEST_F(DocJqcfPaneTest, ADateLinkOpensTheChronologyAtItsDate)
{
    show(kTidesArticle);
    const int16_t before = frame()->getHistoryCount();
    pane->followLinkText("C1850");
    drain();
    AppState* now = frame()->getAppState();
    ASSERT_NE(now->fDocState, nullptr);
    EXPECT_EQ(now->fDocState->fDocType, 7);
    EXPECT_EQ(now->fDocState->fDate, 1850);
    EXPECT_EQ(frame()->getHistoryCount(), before + 1);
    EXPECT_FALSE(pane->isActive());
}

// A theme link opens the thematic classification at its theme, as a new step after the
// article: the article's state keeps the theme (its text after the separator) and stays in
// the history.
TEST_F(DocJqcfPaneTest, AThemeLinkOpensTheClassificationAtItsTheme)
{
    show(kTidesArticle);
    AppState* article = frame()->getAppState();
    const int16_t before = frame()->getHistoryCount();
    pane->followLinkText("T:7");
    drain();
    AppState* now = frame()->getAppState();
    ASSERT_NE(now, article);
    EXPECT_EQ(std::string(article->getUserText(1176).text()), "7");
    EXPECT_EQ(article->fTemporaire, 0);
    EXPECT_EQ(now->getPrevState(), article);
    EXPECT_EQ(frame()->getHistoryCount(), before + 1);
    EXPECT_EQ(now->getScreenMode(), 1);
    ASSERT_NE(now->fDocState, nullptr);
    EXPECT_EQ(now->fDocState->fDocType, 3);
    EXPECT_EQ(now->getDocNo(), -1);
    EXPECT_EQ(std::string(now->getUserText(1176).text()), "7");
    EXPECT_FALSE(pane->isActive());
}

// A click on the link of the article opens the other article; going back shows the
// first one again where the reader left it.
TEST_F(DocJqcfPaneTest, ClickOnALinkOpensTheOtherArticleAndBackComesToTheSamePlace)
{
    show(kRailwayArticle);
    AAppTextObject* t = text();
    // The reader scrolls down to the last lines first; only laid-out lines answer hits.
    pane->scrollToPosition(static_cast<int32_t>(shownText().find("Les petites lignes")));
    drain();
    const int32_t top = t->getTopOffset();
    EXPECT_GT(top, 0);
    const ALineHit hit = panestest::firstLinkHit(t);
    ASSERT_EQ(hit.kind(), 3);

    // The hit reaches the view as a click on the link does, and the view's change the pane.
    t->setCurrentHit(hit, true);
    EXPECT_STREQ(t->hitLink().text(), "G:47");
    drain();
    ASSERT_EQ(frame()->getAppState()->fDocNo, kEiffelArticle);
    EXPECT_EQ(frame()->getAppState()->fLink, 1);
    EXPECT_NE(shownText().find("Eiffel"), std::string::npos);
    EXPECT_EQ(text()->getTopOffset(), 0);
    // The focus leaving the text and coming back is no second click on the link.
    AppState* shown = frame()->getAppState();
    const int32_t count = frame()->getHistoryCount();
    focusAwayAndBack(pane->fView);
    EXPECT_EQ(frame()->getAppState(), shown);
    EXPECT_EQ(frame()->getHistoryCount(), count);

    frame()->goBack(1);
    drain();
    ASSERT_EQ(frame()->getAppState()->fDocNo, kRailwayArticle);
    EXPECT_EQ(text()->getTopOffset(), top);
}

// Text selection is on in articles and their links still open on a click, all by the
// mouse: a drag from a link or over plain text selects and opens nothing, a double click
// takes a word, a click on the link opens its article.
TEST_F(DocJqcfPaneTest, ADragSelectsADoubleClickTakesAWordAndAClickOpensALink)
{
    show(kRailwayArticle);
    const int32_t lines = offsetOf("Les petites lignes");
    ASSERT_GE(lines, 0);
    pane->scrollToPosition(lines);
    drain();
    const ALineHit hit = panestest::firstLinkHit(text());
    ASSERT_EQ(hit.kind(), 3);
    const int32_t link = hit.docPosition().fPosition;
    auto screen = [&](int32_t offset) { return panestest::onScreen(pane->fView, pointInside(offset)); };
    const int16_t steps = frame()->getHistoryCount();
    const struct
    {
        const char* what;
        int32_t from;
        int32_t dx;           // the drag's length along the line, 0 for a double click
        const char* selected; // null: any text from the press on
    } cases[] = {
        {"a drag from the link", link, 40, nullptr},
        {"a drag over plain text", lines, 0, nullptr},
        {"a double click on a word", lines + 5, 0, "petites"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        text()->model()->setSelectionRange(ARange{0, 0}, 0);
        drain();
        const POINT p = screen(c.from);
        if (c.selected) {
            vqtest::doubleClick(p.x, p.y);
        } else {
            vqtest::moveMouse(p.x, p.y);
            vqtest::mouseDown();
            const POINT end = c.dx ? POINT{p.x + c.dx, p.y} : screen(c.from + 10);
            vqtest::moveMouse((p.x + end.x) / 2, end.y);
            vqtest::moveMouse(end.x, end.y);
            vqtest::mouseUp();
        }
        drain();
        EXPECT_EQ(frame()->getAppState()->fDocNo, kRailwayArticle) << "nothing opened";
        EXPECT_EQ(frame()->getHistoryCount(), steps);
        const ARange range = text()->model()->getSelectionRange();
        if (c.selected) {
            EXPECT_EQ(std::string(text()->model()->getText(range).text()), c.selected);
        } else {
            EXPECT_EQ(range.start, c.from);
            EXPECT_GT(range.end, range.start);
        }
    }
    // A plain click on the link opens the article it names.
    const POINT p = screen(link + 1);
    vqtest::click(p.x, p.y);
    drain();
    EXPECT_EQ(frame()->getAppState()->fDocNo, kEiffelArticle);
    EXPECT_EQ(frame()->getHistoryCount(), steps + 1);
}

// The saved search's words are highlighted and counted; a hit step with nowhere to go
// beeps, and an article without hits takes no step and gives no beep.
TEST_F(DocJqcfPaneTest, SavedSearchWordsAreHighlightedAndSteppedThrough)
{
    AppState* state = show(kRailwayArticle, {"vapeur"});
    ASSERT_EQ(pane->fHasHits, 1);
    EXPECT_TRUE(pane->hasHits());
    EXPECT_EQ(text()->fLayoutValues[0], 3);
    EXPECT_EQ(text()->fLayoutValues[1], 21);
    EXPECT_EQ(state->fDocState->getUserInfo(7, -1), 0);
    ASSERT_NE(text()->hitNavigator(), nullptr);
    // The last hits lie below the view: the steps go down to them and the text scrolls,
    // until there is nowhere further to go, where a step beeps.
    vqtest::resetDisplayRecords();
    EXPECT_FALSE(pane->hasPreviousHit());
    ASSERT_TRUE(pane->hasNextHit());
    int steps = 0;
    // Each step selects the hit it shows, one further down than the last.
    int32_t last = -1;
    for (; pane->hasNextHit() && steps < 20; ++steps) {
        pane->nextHit();
        const ARange selected = text()->model()->getSelectionRange();
        EXPECT_GT(selected.end, selected.start) << steps;
        EXPECT_GT(selected.start, last) << steps;
        last = selected.start;
    }
    EXPECT_GT(steps, 0);
    EXPECT_LT(steps, 20);
    EXPECT_GT(text()->getTopOffset(), 0);
    EXPECT_TRUE(vqtest::beeps().empty());
    pane->nextHit();
    EXPECT_EQ(vqtest::beeps().size(), 1u);
    EXPECT_TRUE(pane->hasPreviousHit());

    // Once the reader looks for a word of their own in the text, the steps go through it.
    pane->setFindText("houill");
    text()->model()->setSelectionRange(ARange{0, 0}, 0);
    ASSERT_TRUE(pane->hasNextHit());
    pane->nextHit();
    const ARange found = text()->model()->getSelectionRange();
    EXPECT_EQ(std::string(text()->model()->getText(found).text()).substr(0, 6), "houill");

    pane->hideHighlights(1);
    EXPECT_EQ(text()->fLayoutValues[0], -1);
    EXPECT_EQ(text()->fLayoutValues[1], -1);

    // Without hits, the steps neither move nor beep.
    show(kLighthouseArticle, {"introuvable"});
    EXPECT_EQ(pane->fHasHits, 0);
    vqtest::resetDisplayRecords();
    pane->nextHit();
    EXPECT_TRUE(vqtest::beeps().empty());
}

// A word with a ligature, handed back by the search as its two letters (the indexes spell
// it so), is lit where the text writes the ligature: "\x9Cuvre" and "ch\x9Cur" of "La
// symphonie".
TEST_F(DocJqcfPaneTest, AWordFoundWithALigatureIsLitWhereTheTextWritesIt)
{
    constexpr int32_t kSymphonyArticle = 19;
    for (const char* word : {"OEUVRE", "oeuvre", "CHOEUR"}) {
        SCOPED_TRACE(word);
        show(kSymphonyArticle, {word});
        ASSERT_EQ(pane->fHasHits, 1);
        text()->model()->setSelectionRange(ARange{0, 0}, 0);
        ASSERT_TRUE(pane->hasNextHit());
        pane->nextHit();
        const std::string lit = text()->model()->getText(text()->model()->getSelectionRange()).text();
        EXPECT_EQ(lit, word[0] == 'C' ? "ch\x9Cur" : "\x9Cuvre");
    }
}

TEST_F(DocJqcfPaneTest, TextSizeStepsStayWithinTheirBounds)
{
    show(kTidesArticle);
    ASSERT_EQ(pane->fFontStep, 0);
    struct Step
    {
        int16_t step;
        int16_t after;
        bool beeps;
    };
    const Step steps[] = {{1, 1, false},   {1, 2, false},   {1, 2, true},   {-1, 1, false}, {-1, 0, false},
                          {-1, -1, false}, {-1, -2, false}, {-1, -2, true}, {0, 0, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << s.step << " to " << s.after);
        vqtest::resetDisplayRecords();
        pane->changeFontSize(s.step);
        EXPECT_EQ(pane->fFontStep, s.after);
        EXPECT_EQ(vqtest::beeps().size(), s.beeps ? 1u : 0u);
        EXPECT_EQ(pane->canEnlargeFont(), s.after < 2);
        EXPECT_EQ(pane->canReduceFont(), s.after > -2);
    }
}

// The reader's preferences reach the pane through its listener: the text size and the
// media mode.
TEST_F(DocJqcfPaneTest, PreferencesChangeTheTextSizeAndTheMedia)
{
    show(kTidesArticle);
    AVQSettingsFile* settings = app->fSettings;
    ASSERT_NE(settings, nullptr);
    settings->set(DocJqcfPane::kTextSizeSetting, 2003);
    settings->set(DocJqcfPane::kMediaSetting, 0);
    settings->notifyListeners();
    EXPECT_EQ(pane->fFontStep, 2);
    EXPECT_EQ(pane->fMediaHidden, 1);
    EXPECT_FALSE(pane->isMediaShown());
    settings->set(DocJqcfPane::kTextSizeSetting, 2001);
    settings->notifyListeners();
    EXPECT_EQ(pane->fFontStep, -2);
    settings->set(DocJqcfPane::kTextSizeSetting, 2002);
    settings->set(DocJqcfPane::kMediaSetting, 1);
    settings->notifyListeners();
    EXPECT_EQ(pane->fFontStep, 0);
    EXPECT_TRUE(pane->isMediaShown());
}

TEST_F(DocJqcfPaneTest, MediaPartsToggleBackAndForth)
{
    show(kTidesArticle);
    const int16_t first = pane->fMediaHidden;
    pane->toggleMedia();
    EXPECT_NE(pane->fMediaHidden, first);
    pane->toggleMedia();
    EXPECT_EQ(pane->fMediaHidden, first);
}

// The margin follows the left dock: wide beside a narrow dock, normal otherwise.
TEST_F(DocJqcfPaneTest, MarginFollowsTheLeftDock)
{
    pane->fMargin = 7;
    pane->fMarginBig = 40;
    for (int16_t expand : {int16_t(1), int16_t(0), int16_t(2), int16_t(1)}) {
        SCOPED_TRACE(expand);
        show(kTidesArticle, {}, expand);
        pane->updateMargin();
        EXPECT_EQ(text()->margin(), expand <= 1 ? 40 : 7);
    }
}

// The layout values read from the description's user strings: a size limit below one
// step, absent or not a number, allows two steps; an absent margin is none.
TEST_F(DocJqcfPaneTest, LayoutValuesOfTheDescription)
{
    class UserStrings : public JQDocBase
    {
    public:
        AString& lookupUserString(AString& out, const char* key) override
        {
            out = std::string(key) == fKey ? fValue : "";
            return out;
        }
        const char* fKey = "";
        const char* fValue = "";
    };
    UserStrings strings;
    JQDocBase* real = gDocBase;
    gDocBase = &strings;
    struct Case
    {
        const char* key;
        const char* value;
        int32_t maxStep;
        int32_t margin;
    };
    const Case cases[] = {
        {"", "", 2, 0},
        {"FONT_DELTA_SIZE", "0", 2, 0},
        {"FONT_DELTA_SIZE", "-3", 2, 0},
        {"FONT_DELTA_SIZE", "beaucoup", 2, 0},
        {"FONT_DELTA_SIZE", "1", 1, 0},
        {"FONT_DELTA_SIZE", "5", 5, 0},
        {"DOC_MARGIN", "12", 2, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        strings.fKey = c.key;
        strings.fValue = c.value;
        EXPECT_EQ(doctext::maxSizeStep(), c.maxStep);
        EXPECT_EQ(doctext::descriptionNumber("DOC_MARGIN"), c.margin);
    }
    gDocBase = real;
}

// The reader's text size is counted from the unscaled sizes of the style sheet: the large
// size is two steps above them whatever steps were taken before, the normal one and a
// step of 0 bring every font back to its own size.
TEST_F(DocJqcfPaneTest, TextSizesCountFromTheUnscaledSizes)
{
    show(kTidesArticle);
    AStyleSheet* sheet = text()->styleSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->fFonts.empty());
    AVQSettingsFile* settings = app->fSettings;
    ASSERT_NE(settings, nullptr);
    auto expectSizes = [&](int step) {
        for (const auto& [key, font] : sheet->fFonts) {
            const AFontSizeRange range = font->fRange;
            const int wanted = std::clamp<int>(range.baseSize + step, range.minSize, range.maxSize);
            EXPECT_EQ(font->fFont.getSpec().size, step == 0 ? range.baseSize : wanted) << "font " << key;
        }
    };
    pane->changeFontSize(1);
    expectSizes(1);
    settings->set(DocJqcfPane::kTextSizeSetting, 2003);
    settings->notifyListeners();
    expectSizes(2);
    pane->changeFontSize(-1);
    settings->set(DocJqcfPane::kTextSizeSetting, 2001);
    settings->notifyListeners();
    expectSizes(-2);
    pane->changeFontSize(1);
    pane->changeFontSize(0);
    EXPECT_EQ(pane->fFontStep, 0);
    expectSizes(0);
    settings->set(DocJqcfPane::kTextSizeSetting, 2002);
    settings->notifyListeners();
    expectSizes(0);
}

// A new state with a saved search whose words the article holds below its first screen
// opens at the first hit; the same state with the highlighting switched off opens at the
// top, unmarked. Either place is recorded in the state.
TEST_F(DocJqcfPaneTest, ANewStateOpensAtTheFirstHitUnlessTheHighlightingIsOff)
{
    for (int32_t off : {0, 1}) {
        SCOPED_TRACE(off);
        auto* docState = new ADocState(0);
        docState->setUserInfo(7, off);
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        auto* state = new AppState(1, 2, docState, left, new ARightPaneState(0, -1), nullptr, -1);
        state->setDocNo(kRailwayArticle);
        state->setSearchState(savedSearch({"viaducs"}));
        frame()->pushState(state, 1, 1);
        drain();
        ASSERT_EQ(pane->fHasHits, 1);
        const int32_t first = offsetOf("viaducs");
        ASSERT_GT(first, 0);
        if (off == 0) {
            // The text's top moved down to the line of the first hit.
            EXPECT_GT(text()->getTopOffset(), 0);
            EXPECT_LE(text()->getTopOffset(), first);
            EXPECT_FALSE(pane->hasPreviousHit()) << "no hit above the first";
            EXPECT_EQ(text()->fLayoutValues[0], 3);
            EXPECT_EQ(text()->fLayoutValues[1], 21);
        } else {
            EXPECT_EQ(text()->getTopOffset(), 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(text()->fLayoutValues[i], -1) << i;
        }
        EXPECT_EQ(docState->getUserInfo(7, -1), off);
        EXPECT_EQ(docState->getUserInfo(9, -2), text()->getTopOffset());
        EXPECT_EQ(docState->getUserInfo(11, 0), -1);
    }
}

// The positions of the sections: stored positions moved past what the includes add, the
// end of the text closing the last section, and a damaged text giving no summary.
TEST_F(DocJqcfPaneTest, SectionPositionsAndTheSectionOfAPlace)
{
    pane->setSectionPositions("2,0:0,1500:40", 120, 9000);
    ASSERT_EQ(pane->fSummaryPositions.fCount, 3);
    ASSERT_EQ(pane->fSectionPositions.fCount, 3);
    const int32_t summary[] = {0, 40, 120};
    const int32_t article[] = {0, 1500, 9000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pane->fSummaryPositions.at(i), summary[i]);
        EXPECT_EQ(pane->fSectionPositions.at(i), article[i]);
    }
    struct Place
    {
        int32_t position;
        int32_t section;
    };
    for (const Place& p : {Place{-5, -1}, Place{0, 0}, Place{1499, 0}, Place{1500, 1}, Place{8999, 1},
                           Place{9000, 1}, Place{12000, 1}}) {
        SCOPED_TRACE(p.position);
        EXPECT_EQ(pane->sectionOf(p.position), p.section);
    }

    // An include at stored position 1000 that adds 300 characters moves the places after it.
    class LongIncludes : public AIncludeReader
    {
    public:
        AString includedText(const AString&) override { return AString(std::string(307, 'i').c_str()); }
    };
    LongIncludes includes;
    std::string stored(9000, 'a');
    stored.replace(1000, 7, "{{0|x}}");
    auto* reader = new ATextInclusionReader(new AStringReader(stored.c_str(), 9000), &includes);
    ARefCounted::addRef(reader);
    AIncludeReader* own = pane->fIncludeReader;
    pane->fIncludeReader = &includes;
    pane->setSectionPositions("2,0:0,1500:40", 120, 9000);
    pane->fIncludeReader = own;
    ARefCounted::release(reader);
    ASSERT_EQ(pane->fSectionPositions.fCount, 3);
    const int32_t shifted[] = {0, 1800, 9300};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pane->fSummaryPositions.at(i), summary[i]);
        EXPECT_EQ(pane->fSectionPositions.at(i), shifted[i]);
    }

    // Three sections announced, two given: no summary, and no section for any place.
    pane->setSectionPositions("3,0:0,1500:40", 120, 9000);
    EXPECT_EQ(pane->fSummaryPositions.fCount, 0);
    EXPECT_EQ(pane->fSectionPositions.fCount, 0);
    EXPECT_EQ(pane->sectionOf(100), -1);
    pane->setSectionPositions("2,0:0,1500", 120, 9000);
    EXPECT_EQ(pane->fSectionPositions.fCount, 0);
}

// The saved place of a state: the first visible position, the selected line plus one,
// and -1.
TEST_F(DocJqcfPaneTest, SavedStateHoldsThePlace)
{
    show(kRailwayArticle);
    const int32_t down = static_cast<int32_t>(shownText().find("Les petites lignes"));
    pane->scrollToPosition(down);
    drain();
    ADocState state(0);
    pane->saveState(&state);
    EXPECT_EQ(state.getUserInfo(9, -2), text()->getTopOffset());
    EXPECT_GT(state.getUserInfo(9, -2), 0);
    EXPECT_EQ(state.getUserInfo(10, -2), text()->firstSelectedItem() + 1);
    EXPECT_EQ(state.getUserInfo(11, 0), -1);
}

// An article is laid out in the faces of the text style sheet (sheet 0) of the sample:
// the title and the section headings in Arial bold, the running text in Times.
TEST_F(DocJqcfPaneTest, TitleHeadingAndTextTakeTheFacesOfTheirStyles)
{
    show(kRailwayArticle);
    auto* layout = dynamic_cast<ALineLayout*>(text());
    ASSERT_NE(layout, nullptr);
    const struct
    {
        const char* words;
        const char* face;
        bool bold;
    } cases[] = {
        {"Les chemins de fer en France", "Arial", true},
        {"Les voies des mines", "Arial", true},
        {"Bien avant la locomotive", "Times New Roman", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const AStyledRun* found = nullptr;
        for (const ALineRef& line : vqtest::wholeLines(layout)) {
            const char* segment = line->segment()->fText.text();
            for (ADataRun* run = line->fFirstRun; run && !found; run = run->fNext) {
                auto* styled = dynamic_cast<ATextRun*>(run);
                const std::string shown(segment + run->fFirstIndex,
                                        static_cast<size_t>(run->fEndIndex - run->fFirstIndex));
                if (styled && shown.find(c.words) != std::string::npos)
                    found = styled;
            }
        }
        ASSERT_NE(found, nullptr) << "no run shows the words";
        ASSERT_NE(found->fFont, nullptr);
        const AFontSpec spec = found->fFont->fFont.getSpec();
        EXPECT_STREQ(spec.face.text(), c.face);
        EXPECT_EQ((spec.style & 0x0001) != 0, c.bold);
    }
}

TEST_F(DocJqcfPaneTest, SearchHitsAreDrawnMarkedAndUnmarkedWithTheSwitch)
{
    show(kSuezArticle);
    ASSERT_GE(offsetOf("Le canal de Suez"), 0) << shownText().substr(0, 40);
    const std::vector<uint32_t> plain = viewPixels("suez_plain");
    ASSERT_FALSE(plain.empty());

    show(kSuezArticle, {"canal"});
    ASSERT_EQ(pane->fHasHits, 1);
    const std::vector<uint32_t> lit = viewPixels("suez_canal_lit");
    // Both "canal" of the text stand out: more than a word's worth of pixels changed.
    EXPECT_GT(differing(plain, lit), 200u);
    // Stepping to the next hit keeps them marked, and selects the hit it shows.
    pane->nextHit();
    drain();
    EXPECT_GT(differing(plain, viewPixels("suez_canal_next")), 200u);
    const ARange selected = text()->model()->getSelectionRange();
    EXPECT_EQ(std::string(text()->model()->getText(selected).text()), "canal");
    text()->model()->setSelectionRange(ARange{0, 0}, 0);

    // The bottom dock's switch turns the marks off: the text is drawn as without a search.
    pane->hideHighlights(1);
    drain();
    EXPECT_EQ(differing(plain, viewPixels("suez_canal_hidden")), 0u);
    pane->hideHighlights(0);
    drain();
    EXPECT_GT(differing(plain, viewPixels("suez_canal_shown")), 200u);
}

TEST_F(DocJqcfPaneTest, ALongArticleScrollsByWheelBarAndKeys)
{
    show(kRailwayArticle);
    AScroller* scroller = pane->fView->getScroller();
    ASSERT_NE(scroller, nullptr);
    auto* bar = dynamic_cast<AScrollBar*>(scroller->getLink(1));
    ASSERT_NE(bar, nullptr) << "the article has a vertical bar";
    ASSERT_TRUE(IsWindowVisible(bar->getControlHandle()));
    const int32_t length = text()->model()->modelLength();
    // The bar knows the text's extent.
    EXPECT_GT(scroller->bar(1).max, 0);
    EXPECT_EQ(text()->getTopOffset(), 0);

    // The wheel over the text scrolls it down, and back up to the top.
    const ARect view = windowFrame(pane->fView);
    const POINT middle = vqtest::screenPoint(frame()->findNativeHwnd(), (view.left + view.right) / 2,
                                             (view.top + view.bottom) / 2);
    vqtest::moveMouse(middle.x, middle.y);
    vqtest::wheel(-WHEEL_DELTA);
    drain();
    const int32_t wheeled = text()->getTopOffset();
    EXPECT_GT(wheeled, 0);
    EXPECT_EQ(GetScrollPos(bar->getControlHandle(), SB_CTL), scroller->bar(1).pos);
    vqtest::wheel(WHEEL_DELTA);
    drain();
    EXPECT_EQ(text()->getTopOffset(), 0);

    // The thumb dragged half way down the bar brings the middle of the text.
    RECT thumbArea{};
    GetWindowRect(bar->getControlHandle(), &thumbArea);
    const int x = (thumbArea.left + thumbArea.right) / 2;
    vqtest::moveMouse(x, thumbArea.top + 25);
    vqtest::mouseDown();
    vqtest::moveMouse(x, (thumbArea.top + thumbArea.bottom) / 2);
    vqtest::mouseUp();
    drain();
    const int32_t dragged = text()->getTopOffset();
    EXPECT_GT(dragged, length / 5);
    EXPECT_LT(dragged, length * 4 / 5);

    // Ctrl+End and End in the text go to its end, Home back to its start.
    clickAt(pane->fView, 20, 20);
    for (bool ctrl : {true, false}) {
        SCOPED_TRACE(ctrl);
        vqtest::pressKey(VK_HOME, false, true);
        drain();
        ASSERT_EQ(text()->getTopOffset(), 0);
        vqtest::pressKey(VK_END, false, ctrl);
        drain();
        EXPECT_GT(text()->getTopOffset(), length / 2);
        EXPECT_GE(text()->getLastVisibleOffset(), length - 1);
        // The thumb stands at the bar's end.
        EXPECT_EQ(scroller->bar(1).pos, scroller->bar(1).max);
        EXPECT_EQ(GetScrollPos(bar->getControlHandle(), SB_CTL), scroller->bar(1).pos);
    }
    vqtest::pressKey(VK_HOME, false, true);
    drain();
    EXPECT_EQ(text()->getTopOffset(), 0);
    snapshot("railway_home");
}

// Without the mouse, the article's text is a stop of Tab and Shift+Tab, as the lists are:
// Tab from the search field above it and Shift+Tab from the extensions' list beside it
// reach it, and there Page Down scrolls it.
TEST_F(DocJqcfPaneTest, TheKeysTabToTheArticleAndPageThroughIt)
{
    show(kRailwayArticle);
    auto* top = dynamic_cast<DockTopLeftRechPane*>(frame()->fDockTopLeftRechPane);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->fEditBox, nullptr);
    EXPECT_EQ(frame()->nextFocusItemWrapped(top->fEditBox, false), pane->fView) << "Tab from the field";
    AClusterItem* beside = frame()->nextFocusItemWrapped(pane->fView, false);
    ASSERT_NE(beside, nullptr);
    EXPECT_TRUE(beside->hasAncestor(dock()->fDockRightPane)) << "Tab from the article";
    EXPECT_EQ(frame()->previousFocusItemWrapped(beside, false), pane->fView) << "Shift+Tab back to it";

    clickAt(pane->fView, 20, 20);
    drain();
    ASSERT_EQ(gApp->getTarget(), pane->fView);
    vqtest::pressKey(VK_HOME, false, true);
    drain();
    ASSERT_EQ(text()->getTopOffset(), 0);
    vqtest::pressKey(VK_NEXT);
    drain();
    EXPECT_GT(text()->getTopOffset(), 0);
}

TEST_F(DocJqcfPaneTest, DefinitionOnASelectedWordOpensItInTheDictionary)
{
    show(kNileArticle);
    const int32_t at = offsetOf("fleuves");
    ASSERT_GE(at, 0);
    text()->model()->setSelectionRange(ARange{at, at + 6}, 0);
    drain();
    std::vector<std::string> items;
    vqtest::answerNextMenu([&](HWND, HMENU menu) -> UINT {
        items = vqtest::menuTexts(menu);
        return GetMenuItemID(menu, 0);
    });
    // A right-click inside the selection, as a person makes it.
    const POINT p = panestest::onScreen(pane->fView, pointInside(at + 2));
    vqtest::click(p.x, p.y, 1);
    drain();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "D\xE9"
                        "finition");
    auto* dico = objectCast<DicoPane>(frame()->fDictionaryWindow);
    ASSERT_NE(dico, nullptr) << "the dictionary window opened";
    EXPECT_STREQ(dico->fWordField->getText().text(), "fleuve");
    ARenderer* title = dico->fTitleView->getRendererLayer()->getRenderer();
    ASSERT_NE(title->model(), nullptr);
    EXPECT_NE(
        std::string(title->model()->getText(ARange{0, title->model()->modelLength()}).text()).find("fleuve"),
        std::string::npos);
}

TEST_F(DocJqcfPaneTest, EditionCopyAndCtrlCPutTheSelectionOnTheClipboard)
{
    show(kTidesArticle);
    HMENU bar = gApp->getMenuBar()->getMenu();
    ASSERT_NE(bar, nullptr);
    const int32_t at = offsetOf("cheval");
    ASSERT_GE(at, 0);
    clickAt(pane->fView, 20, 20);
    text()->model()->setSelectionRange(ARange{at, at + 6}, 0);
    drain();
    EXPECT_EQ(GetMenuState(bar, 33, MF_BYCOMMAND) & MF_GRAYED, 0u) << "Copier is offered";

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    vqtest::pressKey('C', false, true);
    drain();
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    std::string copied = data ? static_cast<const char*>(GlobalLock(data)) : "";
    if (data)
        GlobalUnlock(data);
    // The clipboard gives its blocks back.
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(copied, "cheval");

    // Without a selection the item is greyed.
    text()->model()->setSelectionRange(ARange{at, at}, 0);
    drain();
    EXPECT_NE(GetMenuState(bar, 33, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

// The title of "Gustave Eiffel" is a text of the sample's substitute texts: his dates
// follow it, drawn in their own blue-green; an article naming nobody of the table shows
// none.
TEST_F(DocJqcfPaneTest, ATitleOfTheSubstituteTextsIsFollowedByThemInTheirColour)
{
    auto tealPixels = [&](const char* name) {
        size_t n = 0;
        forEachViewPixel(name, [&](const unsigned char* p) { n += p[1] > p[0] + 40 && p[2] > p[0] + 40; });
        return n;
    };
    auto substitutes = [&] {
        std::vector<std::string> out;
        for (const auto& line : vqtest::wholeLines(text()))
            for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
                if (auto* t = dynamic_cast<ATextRun*>(run); t && t->fSubstituteText)
                    out.emplace_back(t->fText, static_cast<size_t>(t->fLength));
        return out;
    };
    show(kEiffelArticle);
    EXPECT_EQ(substitutes(), std::vector<std::string>{" (1832-1923)"});
    EXPECT_GT(tealPixels("substitute-eiffel"), 20u);
    // The model's text is the article's own: the substitute is only shown.
    EXPECT_EQ(offsetOf("(1832"), -1);
    // Found by a search: the hit cuts the title in two, and the dates still follow it.
    show(kEiffelArticle, {"eiffel"});
    ASSERT_EQ(pane->fHasHits, 1);
    EXPECT_EQ(substitutes(), std::vector<std::string>{" (1832-1923)"});

    show(kSuezArticle);
    EXPECT_TRUE(substitutes().empty());
    EXPECT_EQ(tealPixels("substitute-suez"), 0u);
}

// A damaged copy of the sample: the articles' text file cut short by a third. An article past the cut
// leaves the pane empty and a box names the damaged file; the reader goes on, and an
// article before the cut still shows.
class DamagedSampleTest : public DocJqcfPaneTest
{
protected:
    void beforeStart() override
    {
        const std::string file = home.home() + "/installation/data/text_doc.fmt";
        // The railway article, the last and a long one, lies in the last third; the first
        // articles in the part kept.
        std::filesystem::resize_file(file, std::filesystem::file_size(file) * 2 / 3);
    }
};

TEST_F(DamagedSampleTest, AnArticleTheBaseCannotGiveLeavesAnEmptyPaneAndAMessage)
{
    const size_t before = vqtest::shownMessageBoxes().size();
    AppState* state = show(kRailwayArticle);
    EXPECT_EQ(text()->model(), nullptr);
    EXPECT_EQ(state->fTemporaire, 1);
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_NE(boxes.back().text.find("n'est pas disponible : le fichier"), std::string::npos)
        << boxes.back().text;
    EXPECT_NE(boxes.back().text.find("text_doc.fmt"), std::string::npos) << boxes.back().text;

    show(0);
    ASSERT_NE(text()->model(), nullptr);
    EXPECT_FALSE(shownText().empty());
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), before + 1);
}

// One of the articles' text files damaged, the reader answering errors as the program does.
struct TextFileDamage
{
    const char* file;
    apptest::Damage how;
};
void PrintTo(const TextFileDamage& damage, std::ostream* out)
{
    *out << damage.file << " " << apptest::damageName(damage.how);
}

class DamagedTextFileTest : public DocJqcfPaneTest, public ::testing::WithParamInterface<TextFileDamage>
{
protected:
    void beforeStart() override
    {
        fProgramsWorld = true;
        apptest::damageFile(damaged(), GetParam().how);
    }
    std::string damaged() const { return home.home() + "/installation/data/" + GetParam().file; }
    // The boxes shown: none an internal error, and how many name the damaged file.
    size_t boxesNamingTheFile() const
    {
        size_t naming = 0;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
            EXPECT_EQ(box.text.find("erreur interne"), std::string::npos) << box.text;
            EXPECT_EQ(box.text.find("line"), std::string::npos) << box.text;
            naming += box.text.find(damaged()) != std::string::npos;
        }
        return naming;
    }
    bool paneIsEmpty() const { return !text()->model() || text()->model()->modelLength() == 0; }
};

// The texts' catalogues damaged: the data set opens without its texts. Each article shows
// as an empty pane (its notes with it), a search's excerpts are empty, the person is told once which file is
// at fault, and the reader goes on to other screens.
using DamagedTextCatalogueTest = DamagedTextFileTest;

TEST_P(DamagedTextCatalogueTest, ArticlesShowEmptyAndTheFileIsToldOnce)
{
    // A note in a text that is no longer there.
    apptest::addNote(app, kSuezArticle, "garder");
    for (int32_t doc : {kSuezArticle, kEiffelArticle, kSuezArticle}) {
        SCOPED_TRACE(doc);
        show(doc, {"canal"});
        EXPECT_TRUE(paneIsEmpty());
    }
    AVQLoSearchState* search = savedSearch({"canal"});
    {
        AExcerptLineFormatter excerpts(search);
        ASSERT_GT(excerpts.fQueries.length(), 0u);
        EXPECT_STREQ(excerpts.buildExcerpt(kSuezArticle).text(), "");
    }
    delete search;
    push(kScreenModeRech, 0, 1, false);
    EXPECT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeRech);
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(boxesNamingTheFile(), 1u) << "told once, not at each article";
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedTextCatalogueTest,
                         ::testing::Values(TextFileDamage{"text_doc.of7", apptest::Damage::kCut},
                                           TextFileDamage{"text_doc.of7", apptest::Damage::kEmptied},
                                           TextFileDamage{"text_doc.of7", apptest::Damage::kGarbage},
                                           TextFileDamage{"text_doc.uf7", apptest::Damage::kCut},
                                           TextFileDamage{"text_doc.uf7", apptest::Damage::kEmptied},
                                           TextFileDamage{"text_doc.uf7", apptest::Damage::kGarbage}));

// The texts' data file itself damaged: an article it cannot give leaves the pane empty,
// the file is named once, and the reader goes on.
using DamagedTextDataTest = DamagedTextFileTest;

TEST_P(DamagedTextDataTest, AnArticleItCannotGiveIsToldWithTheFile)
{
    show(kRailwayArticle);
    EXPECT_TRUE(paneIsEmpty());
    std::string told;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        told += box.text + "\n";
    EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    EXPECT_EQ(boxesNamingTheFile(), 1u) << told;
    show(kSuezArticle);
    EXPECT_EQ(boxesNamingTheFile(), 1u) << "told once, not at each article";
    push(kScreenModeRech, 0, 1, false);
    EXPECT_FALSE(app->isQuitting());
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedTextDataTest,
                         ::testing::Values(TextFileDamage{"text_doc.fmt", apptest::Damage::kCut},
                                           TextFileDamage{"text_doc.fmt", apptest::Damage::kEmptied},
                                           TextFileDamage{"text_doc.fmt", apptest::Damage::kGarbage}));

// The articles' text file failing to read once the reader runs (a damaged sector, a share
// gone away: its reads answer EIO): an article it cannot give showed an empty page and no
// word. It is told as the damaged file is, once, the reader going on.
class TextFileFailingToReadTest : public DocJqcfPaneTest
{
protected:
    void beforeStart() override { fProgramsWorld = true; }
    bool paneIsEmpty() const { return !text()->model() || text()->model()->modelLength() == 0; }
};

TEST_F(TextFileFailingToReadTest, AnArticleItCannotGiveIsToldWithTheFile)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    const std::string file = home.home() + "/installation/data/text_doc.fmt";
    // An article read whole first: the file is open and read from when it starts failing.
    show(kSuezArticle);
    ASSERT_FALSE(paneIsEmpty());
    vqtest::failReadsFromNow(home.home() + "/installation/data", "text_doc.fmt");
    show(kRailwayArticle);
    EXPECT_TRUE(paneIsEmpty());
    size_t naming = 0;
    std::string told;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        told += box.text + "\n";
        naming += box.text.find(file) != std::string::npos &&
                  box.text.find("n'est pas disponible") != std::string::npos;
    }
    EXPECT_EQ(naming, 1u) << told;
    EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    show(kSuezArticle);
    push(kScreenModeRech, 0, 1, false);
    EXPECT_FALSE(app->isQuitting());
    size_t after = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        after += box.text.find(file) != std::string::npos;
    EXPECT_EQ(after, 1u) << "told once, not at each article";
}

// The temporary folder's disk full while an article whose text is stored compressed opens:
// the copy the text is read from is cut short. The reader ended on it with its "erreur
// interne"; the pane stays empty, a box says why, once, and the next article opens once
// there is room.
TEST_F(TextFileFailingToReadTest, AnArticleWhoseCopyTheFullDiskRefusesIsToldAndTheReaderGoesOn)
{
    const size_t before = vqtest::shownMessageBoxes().size();
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        show(kSuezArticle);
    }
    EXPECT_TRUE(paneIsEmpty());
    size_t refused = 0;
    std::string told;
    const auto& boxes = vqtest::shownMessageBoxes();
    for (size_t i = before; i < boxes.size(); ++i) {
        told += boxes[i].text + "\n";
        refused += boxes[i].text.find("dossier temporaire") != std::string::npos &&
                   boxes[i].text.find("ne peut pas \xEAtre affich\xE9") != std::string::npos;
    }
    EXPECT_EQ(refused, 1u) << told;
    EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    EXPECT_EQ(told.find("endommag"), std::string::npos) << "no damage of the base: " << told;
    show(kRailwayArticle);
    EXPECT_FALSE(paneIsEmpty());
    show(kSuezArticle);
    EXPECT_FALSE(paneIsEmpty());
    EXPECT_FALSE(app->isQuitting());
}

} // namespace
