/*
 * Drives a whole running application from tests and measures what it puts on screen. The
 * SampleAppTest fixture installs the sample in SetUp, creates the app in start, and its members
 * then act on that shared app pointer, so start has to succeed before most of them are used. Most
 * members that cause a change finish with drain, which lets the app handle its pending work before
 * the test looks at the result. The free helpers in panestest turn component coordinates into
 * screen clicks without draining, and Screen reads the display back as pixels for contrast checks.
 */
#include "panes_support.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/application/shared/app_shared_panes.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/lists/lo_array.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "fw_loop_support.h"
#include "movies/movie_open_support.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/results/LROptionsDVDPane.h"
#include "panes/lists/sections/ListPane.h"
#include "panes/panesinstall.h"
#include "platform/browser/browser_scheme.h"
#include "platform/testing/testing.h"
#include "support/command_output.h"
#include "support/file_size_limit.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace panestest {

void SampleAppTest::SetUp()
{
    APanesInstall();
    apptest::installSample(home);
}

void SampleAppTest::TearDown()
{
    apptest::uninstallSample(app);
}

// Reads fDiscEdition and fProgramsWorld, so a test sets them before calling. The result is false
// when the app refuses to start or when no frame exists once the loop is drained.
bool SampleAppTest::start()
{
    if (fDiscEdition)
        apptest::useDiscEdition(home);
    if (fProgramsWorld)
        fWatched = std::make_unique<apptest::ProgramsEndWatched>();
    app = fProgramsWorld ? apptest::programsApp() : new TestedApp();
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    if (!app->canStart())
        return false;
    initObject(static_cast<AObject*>(app));
    drain();
    return app->fFrame != nullptr;
}

// An AError from the action or from the drain goes to the app's own error box. Any answer but
// Retry sets fLoopEnded; Retry leaves the flag alone and does not run the action again. Exceptions
// of other types pass through to the caller.
void SampleAppTest::act(const std::function<void()>& action)
{
    try {
        action();
        drain();
    } catch (const AError& error) {
        if (app->showError(error, MB_RETRYCANCEL) != IDRETRY)
            fLoopEnded = true;
    }
}

// Each text is followed by a separator line, so boxes "A" and "B" give "A\n----\nB\n----\n" and a
// search cannot match across two boxes by accident. No box gives an empty string.
std::string SampleAppTest::told()
{
    std::string all;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        all += box.text + "\n----\n";
    return all;
}

void SampleAppTest::expectExportToldOnAFullDisk(const char* name, const std::string& told,
                                                const std::function<void()>& exportCommand,
                                                const std::string& why)
{
    vqtest::TempDir dir;
    const std::string chosen = dir.path() + "/" + name;
    dir.write(name, "ancien contenu\n");
    const size_t boxes = vqtest::shownMessageBoxes().size();
    // Both answers are queued before the command runs, because the command opens its dialogs
    // itself and the test gets no turn in between.
    vqtest::answerNextFileDialog(vqtest::windowsPath(chosen));
    vqtest::answerNextMessageBox(1);
    {
        // The inner block confines the limit to the export, so it is out of scope when the checks
        // below run.
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        exportCommand();
    }
    // Has to be fatal: the next check reads back(), which needs at least one box.
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(vqtest::shownMessageBoxes().back().text, told + chosen + why);
    std::ifstream in(chosen, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ancien contenu\n");
    // A single entry means the failed export left no partial or temporary file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_FALSE(app->isQuitting());
}

// Picks the first kind, from 1 up, whose list has rows but does not hold doc, then filters that
// kind's rows by word. Returns the kind chosen, or -1 with nothing clicked when no kind fits.
int16_t SampleAppTest::chooseKindThenWord(LROptionsDVDPane* rows, int32_t doc, const char* word)
{
    for (int16_t type = 1; type < LROptionsDVDPane::kTypeCount; ++type) {
        ALo* list = rows->typeList(type);
        if (!list || list->fCount <= 0 || list->contains(doc))
            continue;
        AActionEvent pick(nullptr, 0, LROptionsDVDPane::kTypeCommand, type, 0, 0, 0);
        rows->doMenuCommand(LROptionsDVDPane::kTypeCommand, &pick);
        drain();
        EXPECT_GT(rows->getResultCount(), 0) << "the kind's rows";
        rows->fFilterEdit->setText(AString(word));
        rows->doMenuCommand(LROptionsDVDPane::kApplyFilter, nullptr);
        drain();
        return type;
    }
    return -1;
}

void SampleAppTest::clickAt(ADisplayComponent* item, int32_t x, int32_t y)
{
    panestest::clickAt(item, APoint(static_cast<int16_t>(x), static_cast<int16_t>(y)));
    drain();
}

void SampleAppTest::clickRow(ADisplayComponent* view, ALineList* list, int32_t row)
{
    panestest::clickRowAt(view, list, row);
    drain();
}

// Replaces the field's whole content by real input: a click at its centre, a delete of everything,
// then the keys. Bounds of 0 to 80 by 0 to 20 are clicked at (40, 10).
void SampleAppTest::typeIntoField(AEditBox* field, const std::string& text)
{
    const ARect r = field->getLocalBounds();
    const APoint at = field->localToWindow(APoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    const POINT p = vqtest::screenPoint(field->getNativeAncestor()->getHwnd(), at.h, at.v);
    vqtest::click(p.x, p.y);
    // The click has to be handled before selectAll, since handling it afterwards could drop the
    // selection and leave old text in place.
    drain();
    field->selectAll();
    vqtest::pressKey(VK_DELETE);
    vqtest::typeText(text);
    drain();
}

void SampleAppTest::pressKey(int vk, bool shift)
{
    if (shift)
        vqtest::keyDown(VK_SHIFT);
    vqtest::pressKey(vk);
    // Shift stays down until the key has been handled, so code that reads the keyboard state while
    // handling it still sees Shift pressed.
    drain();
    if (shift)
        vqtest::keyUp(VK_SHIFT);
    drain();
}

// Numbers the paragraphs so that they differ: longText("Ligne", 2) gives "Ligne 1.\rLigne 2.\r". A
// count of zero or less gives an empty string.
std::string longText(const char* line, int paragraphs)
{
    std::string text;
    for (int i = 1; i <= paragraphs; ++i)
        text += std::string(line) + " " + std::to_string(i) + ".\r";
    return text;
}

void SampleAppTest::expectPagedByTheKeys(ALineLayout* text)
{
    ASSERT_NE(text, nullptr);
    const int32_t length = text->model()->modelLength();
    ASSERT_EQ(text->getTopOffset(), 0);
    // Two Page Downs must not reach the end, because the loop expects the end in view after End
    // moves only. With 3000 characters, the first box has to stop before offset 1000.
    ASSERT_LT(text->getLastVisibleOffset(), length / 3) << "the text is three boxes long or more";
    enum Move { kDown, kUp, kToStart, kToEnd };
    struct Step
    {
        const char* name;
        int key;
        bool ctrl;
        Move move;
    };
    // The order matters. Page Up follows two Page Downs so there is room to go up, and each Home
    // follows an End so that reaching offset 0 is a real move.
    const Step steps[] = {
        {"Page Down", VK_NEXT, false, kDown},   {"Page Down again", VK_NEXT, false, kDown},
        {"Page Up", VK_PRIOR, false, kUp},      {"End", VK_END, false, kToEnd},
        {"Home", VK_HOME, false, kToStart},     {"Ctrl+End", VK_END, true, kToEnd},
        {"Ctrl+Home", VK_HOME, true, kToStart},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const int32_t before = text->getTopOffset();
        vqtest::pressKey(s.key, false, s.ctrl);
        drain();
        const int32_t top = text->getTopOffset();
        if (s.move == kDown)
            EXPECT_GT(top, before);
        else if (s.move == kUp)
            EXPECT_LT(top, before);
        else if (s.move == kToStart)
            EXPECT_EQ(top, 0);
        // Checked in both directions: the last character must be in view after a move to the end
        // and out of view after every other step.
        EXPECT_EQ(text->getLastVisibleOffset() >= length - 1, s.move == kToEnd)
            << text->getLastVisibleOffset() << " of " << length;
    }
}

void SampleAppTest::focusAwayAndBack(AComponent* view, AComponent* other)
{
    other->becomeTarget(true);
    drain();
    view->becomeTarget(true);
    drain();
}

// The spare field is created on first use and kept for later calls, so repeated calls do not add
// more fields to the frame.
void SampleAppTest::focusAwayAndBack(AComponent* view)
{
    if (!fSpareField)
        fSpareField = initObject(new AEditBox(frame(), 32100, AResizeRect(ARect(0, 0, 80, 20)), 0, ""));
    focusAwayAndBack(view, fSpareField);
}

void SampleAppTest::drain()
{
    fwtest::drainApp(app);
}

void SampleAppTest::drainUntilOpened(AMovie* movie)
{
    EXPECT_TRUE(fwtest::movieOpenEnds(movie));
    drain();
}

DockLCRPane* SampleAppTest::dock() const
{
    return app ? app->fDockLCRPane : nullptr;
}

// A leftExpand of zero or less means no left pane state at all, not a closed one, and right false
// likewise passes null. The document number is set before pushState, so the frame receives a
// complete state.
AppState* SampleAppTest::push(int16_t screenMode, int16_t docKind, int16_t leftExpand, bool right,
                              int32_t doc)
{
    auto* docState = new ADocState(0);
    docState->fDocType = docKind;
    ALeftPaneState* left = nullptr;
    if (leftExpand > 0) {
        left = new ALeftPaneState();
        left->fExpand = leftExpand;
    }
    ARightPaneState* rightState = right ? new ARightPaneState(0, -1) : nullptr;
    auto* state = new AppState(screenMode, 2, docState, left, rightState, nullptr, -1);
    state->setDocNo(doc);
    frame()->pushState(state, 1, 1);
    drain();
    return state;
}

ARect SampleAppTest::windowFrame(ADisplayComponent* component)
{
    return component->getBoundsInWindow();
}

ARect SampleAppTest::frameClient() const
{
    // Zeroed so that a missing frame yields an empty rectangle.
    RECT client{};
    if (frame())
        GetClientRect(frame()->findNativeHwnd(), &client);
    return ARect(client.left, client.top, client.right, client.bottom);
}

// Searches documents 0 to 59 for the first whose room flags are present or absent as asked, and
// returns -1 if none is.
int32_t SampleAppTest::sampleDocument(bool withRelations) const
{
    for (int32_t doc = 0; doc < 60; ++doc)
        if ((app->getDataManager()->getDocRecord(doc).fRoomFlags.hasAny() != 0) == withRelations)
            return doc;
    return -1;
}

int32_t SampleAppTest::firstPicture() const
{
    for (int32_t doc = 0; doc < 80; ++doc)
        if (app->getDataManager()->getDocRecord(doc).fKind == 1)
            return doc;
    return -1;
}

std::string SampleAppTest::snapshot(const std::string& name)
{
    const std::string folder = VQ_BUILD_DIR "/tests/panes_snapshots";
    fs::create_directories(folder);
    const std::string file = folder + "/" + name + ".png";
    // Pending painting is finished first, so the picture shows the settled screen.
    vqtest::runUntilIdle();
    EXPECT_TRUE(vqtest::saveScreenPng(file)) << file;
    return file;
}

AVQLoSearchState* SampleAppTest::savedSearch(std::initializer_list<const char*> words) const
{
    auto* search = new AVQLoSearchState;
    ALo* list = new ALoArray("1:5:5");
    JQAccessor* glb = app->getDataManager()->getDataSet(1);
    for (const char* word : words) {
        AString filtered;
        // Words go through the data set's own text filter, so the list holds them in filtered form
        // and not as the test spelled them.
        glb->getTextFilter().filterText(filtered, word, -1);
        list->fWords.addKey(filtered.text());
    }
    search->setFullList(list);
    return search;
}

// Calls the list's mouse handler directly, with no window message or screen position, and returns
// the kind of hit it recorded. The point is 12 units in from the row's left edge, halfway down.
int16_t clickListRow(ALineList* list, int32_t row)
{
    const ARect r = list->itemRect(row);
    list->mouseClicked(APoint(r.left + 12, (r.top + r.bottom) / 2), 1);
    return list->hitKind();
}

// Tries each offset until a hit of kind 3 turns up. With no link, or with null lines or model, the
// returned hit has another kind, so callers check kind() first.
ALineHit firstLinkHit(ALineLayout* lines)
{
    ALineHit hit;
    const int32_t length = lines && lines->model() ? lines->model()->modelLength() : 0;
    for (int32_t offset = 0; offset < length && hit.kind() != 3; ++offset)
        lines->hitAtOffset(hit, offset, -1);
    // Hit again at the link's own start, as the pointer over it gives it.
    if (hit.kind() == 3)
        lines->hitAtOffset(hit, hit.docPosition().fPosition, -1);
    return hit;
}

// Compares the view's font with the one a freshly built style sheet gives for the same style. A
// missing view, renderer or sheet also counts as fallback.
bool drawsInFallbackFont(ARendererView* view, int32_t style, int16_t subStyle)
{
    ARenderer* renderer = view ? view->getRendererLayer()->getRenderer() : nullptr;
    AStyleSheet* sheet = renderer ? renderer->styleSheet() : nullptr;
    if (!sheet)
        return true;
    AStyleSheet bare;
    return sheet->getFont(style, subStyle)
        ->fFont.getSpec()
        .sameAs(bare.getFont(style, subStyle)->fFont.getSpec());
}

int32_t docTitled(TheApp* app, const char* title)
{
    for (int32_t doc = 0; doc < 400; ++doc)
        if (std::string(app->getDataManager()->getDocTitle(doc).text()) == title)
            return doc;
    return -1;
}

std::string filedUnder(const std::string& title)
{
    // French order: capitals, the accented letters of French filed with their base letter.
    static const std::string accented = "\xC0\xC2\xC4\xC7\xC8\xC9\xCA\xCB\xCE\xCF\xD4\xD6\xD9\xDB\xDC"
                                        "\xE0\xE2\xE4\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC\xFF";
    // Parallel to the string above: a letter found at index n there is replaced by the character
    // at index n here, so both must keep the same length and order.
    static const std::string base = "AAACEEEEIIOOUUUAAACEEEEIIOOUUUY";
    std::string key = title;
    for (char& c : key) {
        const int b = static_cast<unsigned char>(c);
        if (b >= 'a' && b <= 'z')
            c = static_cast<char>(b - 32);
        else if (const size_t at = accented.find(c); at != std::string::npos)
            c = base[at];
    }
    // Runs after capitalising, so "Les Bains" becomes "LES BAINS" and then "BAINS". The trailing
    // spaces keep "LESTER" whole, the size test keeps a title that is nothing but an article, and
    // at most one article is removed.
    for (const std::string article : {"L'", "LES ", "LE ", "LA "})
        if (key.size() > article.size() && key.compare(0, article.size(), article) == 0)
            return key.substr(article.size());
    return key;
}

} // namespace panestest

// Hands the text straight to the box's import without touching the system clipboard. CF_TEXT ends
// at a null byte, hence the extra byte, and the block is still freed here after the import.
void panestest::pasteInto(AEditBox* box, const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    box->importData(CF_TEXT, block);
    GlobalFree(block);
}

void panestest::clickListRow(ListPane* list, int32_t row)
{
    auto* lines = dynamic_cast<ALineList*>(list->renderer());
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(clickListRow(lines, row), 3) << "a row's link";
}

// Sends a real click through the screen position and returns without draining; the fixture's
// member of the same name drains as well.
void panestest::clickAt(ADisplayComponent* component, const APoint& local)
{
    const APoint at = component->localToWindow(local);
    const POINT p = vqtest::screenPoint(component->findNativeHwnd(), at.h, at.v);
    vqtest::click(p.x, p.y);
}

POINT panestest::onScreen(ADisplayComponent* component, const APoint& local)
{
    const APoint at = component->localToWindow(local);
    return vqtest::screenPoint(component->getNativeAncestor()->getHwnd(), at.h, at.v);
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by the
// eye's sensitivity. Black gives 0 and white gives 1.
double panestest::luminance(COLORREF c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// The lighter colour always goes on top, so argument order does not matter. Equal colours give 1,
// and black with white gives 1.05 / 0.05 = 21.
double panestest::contrast(COLORREF a, COLORREF b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

panestest::Screen::Screen(const std::string& png)
{
    EXPECT_TRUE(vqtest::saveScreenPng(png));
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        fWidth = cairo_image_surface_get_width(surface);
        fHeight = cairo_image_surface_get_height(surface);
        // Rows may be padded, so each is located by the stride and not by width times four.
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        fPixels.reserve(size_t(fWidth) * size_t(fHeight));
        for (int y = 0; y < fHeight; ++y)
            for (int x = 0; x < fWidth; ++x) {
                // Cairo keeps red in bits 16 to 23 of a native word, while COLORREF keeps it in
                // the lowest byte. 0xFFFF8000 is therefore stored as RGB(255, 128, 0).
                const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                fPixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
            }
    }
    cairo_surface_destroy(surface);
}

// A point off the screen records a test failure and yields black, so the test goes on without
// reading outside the pixels.
COLORREF panestest::Screen::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) {
        ADD_FAILURE() << "(" << x << ", " << y << ") is off the screen";
        return RGB(0, 0, 0);
    }
    return fPixels[size_t(y) * size_t(fWidth) + size_t(x)];
}

// Takes the most frequent colour as the background, which holds while text covers less of the area
// than its ground. The right and bottom edges are excluded, a tie goes to the lowest COLORREF
// value, and an empty area gives black.
COLORREF panestest::Screen::ground(POINT from, POINT to) const
{
    std::map<COLORREF, int> counts;
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x)
            ++counts[at(x, y)];
    if (counts.empty())
        return RGB(0, 0, 0);
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// Looks for the strongest pixel because antialiased glyph edges blend into the ground and would
// understate the text's colour. An empty area gives 1, the lowest possible ratio.
double panestest::Screen::bestContrast(POINT from, POINT to, COLORREF against) const
{
    double best = 1;
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x)
            best = std::max(best, contrast(at(x, y), against));
    return best;
}

void panestest::clickCentre(ADisplayComponent* component)
{
    // Only the frame's size is used, since clickAt expects local coordinates: a frame from 100 to
    // 180 across is clicked at 40.
    const ARect r = component->getFrame();
    clickAt(component, APoint(static_cast<int16_t>((r.right - r.left) / 2),
                              static_cast<int16_t>((r.bottom - r.top) / 2)));
}

// The row's rectangle comes from the list but is converted through the view, so the two must share
// one local coordinate system.
void panestest::clickRowAt(ADisplayComponent* view, ALineList* list, int32_t row)
{
    const ARect r = list->itemRect(row);
    clickAt(view, APoint(static_cast<int16_t>(r.left + 12), static_cast<int16_t>((r.top + r.bottom) / 2)));
}

// Returns the reason the Flash display cannot be used, naming the first gap found, or an empty
// string when the tools and the player are all present.
std::string panestest::flashDisplayMissing()
{
    if (std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "convert"});
        !tool.empty())
        return tool + " is missing";
    if (VqFlashPlayerFolder().empty())
        return "the Flash player is not installed: scripts/setup.sh installs it";
    return "";
}
