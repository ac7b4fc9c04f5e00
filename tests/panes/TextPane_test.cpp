// Finding a word in the text of a search pane, from the main frame's find command and
// from the find window driven by the reader's keys and clicks: the steps through the
// occurrences, the wrap-around at either end and the beeps (as the platform records them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "base/text/textfilter.h"
#include "doc_support.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghilite_nav.h"
#include "document/hits/ghilite_words.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "panes/base/TextPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 120;

// A text pane that shows a text: thirty one-line paragraphs, "lion" (or "Lionne") in
// four of them.
class ShownTextPane : public TextPane
{
public:
    explicit ShownTextPane(AComponent* parent)
        : TextPane(parent, 60, AResizeRect(ARect(0, 0, kWidth, kHeight)))
    {
    }
    ARenderer* getTextRenderer() override { return fRenderer; }
    // The item went with the children, before this step.
    void detachFromParent() override
    {
        ARefCounted::release(fRenderer);
        fRenderer = nullptr;
        TextPane::detachFromParent();
    }
    void show(const std::string& text)
    {
        fItem = initObject(new doctest::TTextItem(this, ARect(0, 0, kWidth, kHeight)));
        fRenderer = new ATextList(fItem, ARect(0, 0, kWidth, kHeight), nullptr);
        ARefCounted::addRef(fRenderer);
        fItem->renderer = fRenderer;
        fRenderer->setModelFromText(text.c_str(), nullptr);
        fRenderer->setFrame(ARect(0, 0, kWidth, kHeight), false);
        fRenderer->prepare();
    }
    // Where the selection ends: the end of the hit shown last.
    int32_t position() { return fRenderer->model()->getSelectionEnd().fPosition; }

    doctest::TTextItem* fItem = nullptr;
    ATextList* fRenderer = nullptr;
};

struct Article
{
    std::string text;
    std::vector<int32_t> ends; // where each occurrence ends
};

Article article()
{
    Article a;
    for (int i = 0; i < 30; ++i) {
        const bool hit = i == 1 || i == 12 || i == 20 || i == 28;
        const char* word = i == 20 ? "Lionne" : "lion";
        const std::string line =
            "ligne " + std::to_string(100 + i) + (hit ? std::string(" un ") + word + " ici" : " rien");
        if (hit)
            a.ends.push_back(
                static_cast<int32_t>(a.text.size() + line.find(word) + std::string(word).size()));
        a.text += line + "\n";
    }
    return a;
}

class TextPaneTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        push(1, 0, 2, true);
        pane = initObject(new ShownTextPane(frame()->getItem(Frame1::kHomeScreen)));
        pane->show(text.text);
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        if (pane)
            deleteObject(pane);
        SampleAppTest::TearDown();
    }
    size_t beeps() { return vqtest::beeps().size(); }

    Article text = article();
    ShownTextPane* pane = nullptr;
};

TEST_F(TextPaneTest, FindTextIsKeptWithoutItsStarAndFilteredIntoThePattern)
{
    ASSERT_NE(pane->fWordHighlight, nullptr);
    // The pattern is the word through the description's highlight filter, then "*".
    ATextFilter filter;
    gDocBase->getFilter(filter, "HILITEMAJ");
    const struct
    {
        const char* given;
        const char* findText;
    } cases[] = {{"lion", "lion"}, {"lion*", "lion"}, {"", ""}, {"\xE9t\xE9", "\xE9t\xE9"}};
    for (const auto& c : cases) {
        pane->setFindText(c.given);
        EXPECT_STREQ(pane->getFindText().text(), c.findText) << c.given;
        AString pattern;
        filter.filterText(pattern, c.given, -1);
        pattern += "*";
        EXPECT_STREQ(pane->fFindPattern.text(), pattern.text()) << c.given;
        EXPECT_STREQ(pane->fWordHighlight->fQueries.c_str(), pattern.text()) << c.given;
    }
    EXPECT_STREQ(pane->fFindPattern.text(), "ETE*") << "the sample's filter folds the accents";
    // The same word again changes nothing, not even the find text.
    pane->fFindText = "kept";
    pane->setFindText("\xE9t\xE9");
    EXPECT_STREQ(pane->getFindText().text(), "kept");
}

// With a start recorded, a forward search wraps silently to the first occurrence and
// beeps once when it comes back to where it started.
TEST_F(TextPaneTest, ForwardSearchWrapsAndBeepsBackAtTheStart)
{
    pane->fKeepStart = 1;
    pane->setFindText("lion");
    pane->highlightQuery();
    pane->findNext();
    pane->findNext();
    ASSERT_EQ(pane->position(), text.ends[1]);
    pane->findInText("");
    EXPECT_EQ(pane->fStartPosition, text.ends[1]);
    const std::vector<int32_t> expected = {text.ends[2], text.ends[3], text.ends[0], text.ends[1]};
    const std::vector<size_t> beepsAfter = {0, 0, 0, 1};
    for (size_t i = 0; i < expected.size(); ++i) {
        pane->findNext();
        EXPECT_EQ(pane->position(), expected[i]) << i;
        EXPECT_EQ(beeps(), beepsAfter[i]) << i;
    }
    EXPECT_EQ(pane->fWrapped, 0);
    // Backward from there: the previous occurrences, then around by the last one.
    pane->findPrevious();
    EXPECT_EQ(pane->position(), text.ends[0]);
    pane->findPrevious();
    EXPECT_EQ(pane->position(), text.ends[3]);
    EXPECT_EQ(beeps(), 1u);
}

TEST_F(TextPaneTest, WithoutAStartTheEndOnlyBeeps)
{
    pane->setFindText("lion");
    pane->highlightQuery();
    pane->fStartPosition = text.ends[0];
    for (int32_t end : text.ends) {
        pane->findNext();
        EXPECT_EQ(pane->position(), end);
    }
    EXPECT_EQ(beeps(), 0u);
    pane->findNext();
    EXPECT_EQ(pane->position(), text.ends[3]) << "no wrap";
    EXPECT_EQ(beeps(), 1u);
}

TEST_F(TextPaneTest, AWordTheTextLacksBeepsOnTheSecondFailure)
{
    pane->setFindText("tigre");
    pane->highlightQuery();
    pane->findNext();
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(pane->fWrapped, 1);
}

TEST_F(TextPaneTest, NoRendererNoNavigatorNothingHappens)
{
    pane->setFindText("lion");
    // No navigator until the pane marks the occurrences.
    EXPECT_EQ(pane->findNext(), gNoChangeCommand);
    EXPECT_EQ(pane->fForward, 0);
    EXPECT_EQ(beeps(), 0u);
}

// The reader types the word in the find window and presses its buttons.
TEST_F(TextPaneTest, FindWindowIsDrivenByTheReader)
{
    pane->setFindText("ligne");
    pane->highlightQuery();
    EXPECT_EQ(pane->findInText(""), gNoChangeCommand);
    drain();
    FindDialog* dialog = pane->fFindDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->fEditBox->getText().text(), "ligne") << "the last word";
    // Placed at (10, 270) of the window that holds the pane.
    const APoint corner = pane->getNativeAncestor()->localToGlobal(APoint(10, 270));
    EXPECT_EQ(dialog->getGlobalTopLeft().h, corner.h);
    EXPECT_EQ(dialog->getGlobalTopLeft().v, corner.v);
    // A second request brings the same window forward.
    pane->findInText("");
    EXPECT_EQ(pane->fFindDialog, dialog);

    // The reader types a word and steps with SUIVANT, PRECEDENT and Return in the field.
    auto clickItem = [&](int16_t id) {
        const ARect r = objectCast<ADisplayComponent>(dialog->getItem(id))->getBoundsInWindow();
        const POINT at =
            vqtest::screenPoint(dialog->getHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        vqtest::click(at.x, at.y);
        drain();
    };
    // A word pasted into the field comes as one line, cut at the copyright sign.
    for (const auto& [pasted, kept] : std::vector<std::pair<std::string, std::string>>{
             {"le\r\nlion", "le lion"}, {"lion\t\xA9 1999\r\nsuite", "lion "}}) {
        dialog->fEditBox->setText("");
        panestest::pasteInto(dialog->fEditBox, pasted);
        EXPECT_EQ(dialog->fEditBox->getText().text(), kept);
    }
    dialog->fEditBox->setText("");
    {
        // Above the field, the window's picture shows its caption: dark letters on the
        // light ground, over the whole width of the field.
        const panestest::Screen screen(snapshot("find_dialog_open"));
        HWND field = dialog->fEditBox->getOwnHwnd();
        ASSERT_NE(field, nullptr);
        RECT client{};
        GetClientRect(field, &client);
        const POINT from = vqtest::screenPoint(field, 0, -20);
        const POINT to = vqtest::screenPoint(field, client.right, -6);
        int32_t dark = 0, darkLeft = 0;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x)
                if (panestest::luminance(screen.at(x, y)) < 0.1) {
                    ++dark;
                    darkLeft += x < (from.x + to.x) / 2;
                }
        EXPECT_GT(dark, 200) << "no caption above the field";
        EXPECT_GT(darkLeft, 100) << "the caption starts at the field's left";
    }
    clickItem(FindDialog::kEditBox);
    vqtest::typeText("lion");
    drain();
    clickItem(FindDialog::kNextButton);
    EXPECT_STREQ(pane->getFindText().text(), "lion");
    EXPECT_EQ(pane->position(), text.ends[0]);
    clickItem(FindDialog::kNextButton);
    EXPECT_EQ(pane->position(), text.ends[1]);
    clickItem(FindDialog::kPreviousButton);
    EXPECT_EQ(pane->position(), text.ends[0]);
    clickItem(FindDialog::kEditBox);
    vqtest::pressKey(VK_RETURN);
    drain();
    EXPECT_EQ(pane->position(), text.ends[1]) << "Return in the field searches forward";

    // ANNULER closes it; the next find opens a new window that shows the last word.
    clickItem(2);
    EXPECT_EQ(pane->fFindDialog, nullptr);
    pane->findInText("");
    drain();
    ASSERT_NE(pane->fFindDialog, nullptr);
    EXPECT_STREQ(pane->fFindDialog->fEditBox->getText().text(), "lion");
}

// What a pasted word becomes in the find window's field.
TEST(CaptionControlTest, PastedTextBecomesOneLineCutAtTheCopyrightSign)
{
    const struct
    {
        const char* pasted;
        const char* kept;
    } cases[] = {
        {"lion", "lion"},          {"\xA9 Vastoria", ""},       {"", ""},
        {"un\r\ndeux", "un deux"}, {"un\t\r\ndeux", "un deux"}, {"fin\r\n", "fin "},
        {"\tdebut", " debut"},     {"a \tb", "a  b"},           {"lion \xA9 1999\r\nsuite", "lion "}};
    AEditBox box;
    ACaptionControl filter(&box);
    for (const auto& c : cases)
        EXPECT_STREQ(filter.filterInput(c.pasted).text(), c.kept) << c.pasted;
    EXPECT_EQ(filter.accepts('a'), 1);
    EXPECT_STREQ(filter.filterOutput("a\tb").text(), "a\tb");
}

} // namespace
