// The application started on a copy of the sample installation with the panes' classes
// in, as the program's entry starts it, on the headless display: its main frame holds the
// dock frame. States are pushed through the frame as the panes push them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/tested_app_support.h"
#include "document/views/grender.h"
#include "framework/components/fcompo.h"
#include "fw_app_support.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"

class AEditBox;
class AIconButton;
class AMovie;
class ALineLayout;
class ALineList;
class ARendererView;
class AVQLoSearchState;
class DockLCRPane;
class ListPane;
class LROptionsDVDPane;

namespace panestest {

// The first component of that class below the root, depth first.
template <class T> T* findBelow(AComponent* root)
{
    AComponentListIterator it(root->children());
    for (AComponent* child = it.first(); child; child = it.next()) {
        if (auto* found = objectCast<T>(child))
            return found;
        if (T* deeper = findBelow<T>(child))
            return deeper;
    }
    return nullptr;
}

// A click on a row of a list, near its left edge: its link becomes the list's hit, which
// the list's pane hears. The row's link kind, 3 for a link.
int16_t clickListRow(ALineList* list, int32_t row);
// A row of a list pane activated: the list's click on the row, which its view sends to
// the pane as its command (the caller drains the application). The click must hit the
// row's link.
void clickListRow(ListPane* list, int32_t row);
// Text pasted into an edit box as the clipboard hands it over, through the box's filter.
void pasteInto(AEditBox* box, const std::string& text);
// A text of that many paragraphs, each the line given followed by its number: longer than
// any box the reader shows it in, for the keys to page through.
std::string longText(const char* line, int paragraphs);
// A real click of the left button, through the display's input, at a point of a component
// given in its own coordinates (the caller drains the application).
void clickAt(ADisplayComponent* component, const APoint& local);
// A real click in the middle of a component.
void clickCentre(ADisplayComponent* component);
// A real click near the left edge of a row of the list that the view shows.
void clickRowAt(ADisplayComponent* view, ALineList* list, int32_t row);
// A point of a component, in its own coordinates, on the screen.
POINT onScreen(ADisplayComponent* component, const APoint& local);

// Relative luminance and contrast ratio of two colours, as the web's accessibility
// guidelines define them; 4.5 is their least ratio for small text.
double luminance(COLORREF c);
double contrast(COLORREF a, COLORREF b);

// The screen read back once through a picture file, its pixels as COLORREF values.
class Screen
{
public:
    explicit Screen(const std::string& png);

    COLORREF at(int x, int y) const;
    // The colour most pixels of the rectangle [from, to) have: the ground under any text.
    COLORREF ground(POINT from, POINT to) const;
    // The highest contrast of a pixel of the rectangle against that colour.
    double bestContrast(POINT from, POINT to, COLORREF against) const;

private:
    int fWidth = 0;
    int fHeight = 0;
    std::vector<COLORREF> fPixels;
};

// Why the real-display tests of a Flash page cannot run here, "" when they can: a tool the
// driving script needs is missing, or the Flash player is not installed.
std::string flashDisplayMissing();

// The first of the sample's documents with that title, -1 when none has it.
int32_t docTitled(TheApp* app, const char* title);
// Where a title stands in alphabetical order: its capitals (Windows-1252 letters paired 32
// apart) without a leading "L'", "Le ", "La " or "Les ".
std::string filedUnder(const std::string& title);
// The hit of the first link laid out in the lines (kind 0 when there is none), as a click
// on it would make it.
ALineHit firstLinkHit(ALineLayout* lines);
// Whether the view's renderer draws the style (its letter's number from 0 for A) in the
// font a sheet falls back to for a style it does not name: a style the style file lacks.
bool drawsInFallbackFont(ARendererView* view, int32_t style, int16_t subStyle);
using fwtest::faceMisfit;

using apptest::TestedApp;

class SampleAppTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the application and shows its main frame; false when it did not start. In the
    // program's world its errors go to the program's own hook.
    bool start();
    void drain();
    // Turns the loop until the movie's open under way, if any, has ended, then drains what
    // its coming changed: on a loaded machine a movie comes after the open's grace.
    void drainUntilOpened(AMovie* movie);
    Frame1* frame() const { return app ? app->fFrame : nullptr; }
    DockLCRPane* dock() const;
    // A state of that screen mode pushed and shown: a document state of that kind, a
    // left pane state of that width mode (none for 0), a right pane state when asked.
    AppState* push(int16_t screenMode, int16_t docKind, int16_t leftExpand, bool right, int32_t doc = 3);
    // The frame of a component in the coordinates of the frame's window.
    static ARect windowFrame(ADisplayComponent* component);
    // The client area of the main frame's window, which the screens fill.
    ARect frameClient() const;
    // The first document of the sample that has relations (or has none), as its document
    // table says.
    int32_t sampleDocument(bool withRelations) const;
    // In a result list, the first kind past "every document" of which its rows hold
    // documents, doc not among them, chosen as its type button chooses it; then the word
    // written into its filter field and applied. The kind; -1, and nothing done, when no
    // kind is such.
    int16_t chooseKindThenWord(LROptionsDVDPane* rows, int32_t doc, const char* word);
    // The first picture of the sample (a document of record kind 1), or -1.
    int32_t firstPicture() const;
    // A real click at that point of a component, in its own coordinates, then drained.
    void clickAt(ADisplayComponent* item, int32_t x, int32_t y);
    // A real click on a row of a list shown in that view, near the row's left edge.
    void clickRow(ADisplayComponent* view, ALineList* list, int32_t row);
    // A real click in the field, its text selected and deleted, then the text typed, each
    // step drained.
    void typeIntoField(AEditBox* field, const std::string& text);
    // A key pressed, then drained, Shift held down while the window reads it, as a hand
    // holds it (the window reads the modifiers from the keyboard as it handles the key).
    void pressKey(int vk, bool shift = false);
    // The keys that page through a text longer than its box, pressed in the view that has
    // them, each drained: Page Down and Page Up move it down and up by a page, End and
    // Ctrl+End show its end, Home and Ctrl+Home its start, as in the article.
    void expectPagedByTheKeys(ALineLayout* text);
    // The focus moves to the other component and comes back to the view, each move drained:
    // the view leaves and enters the target chain, which a click once taken must not repeat.
    void focusAwayAndBack(AComponent* view, AComponent* other);
    // The same, the focus going to a spare field of the main frame.
    void focusAwayAndBack(AComponent* view);
    // Saves the screen into the build folder (for the reader of the test's output) and
    // answers the file.
    std::string snapshot(const std::string& name);
    // A saved search whose words are those, as the highlighting filter of the base reads
    // them: what a state carries for its document to show them lit.
    AVQLoSearchState* savedSearch(std::initializer_list<const char*> words) const;

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    AComponent* fSpareField = nullptr; // the frame's
    // An export onto a full disk (a file-size limit stands for it) into a file of that name
    // that is already there, the file dialog answered with it and `exportCommand` run: one
    // box, the text given then the file and `why`; the file as it was, nothing left
    // beside it, the reader on.
    void expectExportToldOnAFullDisk(const char* name, const std::string& told,
                                     const std::function<void()>& exportCommand,
                                     const std::string& why = " : le disque est plein.");

    // One action of the person; an error it raises reaches the event loop's box, as it does
    // in the program (its Annuler, which ends the loop, sets fLoopEnded).
    void act(const std::function<void()>& action);
    // The texts of the boxes shown since the display's records were last reset.
    static std::string told();
    bool fLoopEnded = false;

    // Set by a fixture of fault paths before the start: the program's own answer to errors,
    // and an end of the process told as the test's failure until the fixture goes.
    bool fProgramsWorld = false;
    // Set before the start: the sample is started as the disc edition's installation.
    bool fDiscEdition = false;
    std::unique_ptr<apptest::ProgramsEndWatched> fWatched;
};

// A pane loaded from its template over the sample's search screen, deleted after the test.
template <class P> class SearchScreenPaneTest : public SampleAppTest
{
protected:
    explicit SearchScreenPaneTest(const char* paneTemplate) : fPaneTemplate(paneTemplate) {}
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        push(kScreenModeRech, 0, 1, false);
        pane = objectCast<P>(loadComponent(frame(), fPaneTemplate, 0));
        ASSERT_NE(pane, nullptr);
        drain();
    }
    void TearDown() override
    {
        if (pane)
            deleteObject(pane);
        SampleAppTest::TearDown();
    }

    const char* fPaneTemplate;
    P* pane = nullptr;
};

} // namespace panestest
