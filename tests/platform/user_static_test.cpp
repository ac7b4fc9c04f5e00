// The text label class: its text through the default procedure, the parent's colours
// and the alignment of the painted text.
#include "user_support.h"

#include "platform/gdi/gdi.h"

#include <climits>
#include <string>

namespace vqtest {
namespace {

// Creates STATIC labels under a test parent and judges them by their text, their handles and the
// pixels they paint. The parent from colouredParent answers each colour request with a red brush
// and blue ink, so inkColumns can take every pixel that is not kBack for text. label and
// inkColumns share kWidth and kHeight and must keep doing so, since the scan covers exactly the
// label's area. Pixel checks come after runUntilIdle, which lets the label paint.
constexpr COLORREF kBack = RGB(200, 0, 0);
constexpr COLORREF kInk = RGB(0, 0, 255);
constexpr int kWidth = 300, kHeight = 40;

class StaticTest : public UserTest
{
protected:
    // Owned by the fixture and handed out at each colour request, so it has to last as long as the
    // windows do. There is room for one brush, hence one colouredParent per test.
    HBRUSH fBrush = nullptr;
    // The label named in the latest colour request; null until one arrives.
    HWND fAskedFor = nullptr;

    void TearDown() override
    {
        // The base teardown goes first, while the brush still exists, because a window painting
        // until then may still be given it.
        UserTest::TearDown();
        if (fBrush)
            DeleteObject(fBrush);
    }

    // A parent that paints its labels blue on red.
    HWND colouredParent()
    {
        fBrush = CreateSolidBrush(kBack);
        return make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 400, 200}, "p",
                    [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                        if (m != WM_CTLCOLORSTATIC)
                            return std::nullopt;
                        fAskedFor = reinterpret_cast<HWND>(l);
                        SetTextColor(reinterpret_cast<HDC>(w), kInk);
                        return reinterpret_cast<LRESULT>(fBrush);
                    });
    }

    static HWND label(HWND parent, DWORD style, const char* text)
    {
        return CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | style, 10, 10, kWidth, kHeight,
                               parent, nullptr, nullptr, nullptr);
    }

    // The leftmost and rightmost columns holding a pixel that is not the background.
    static std::pair<int, int> inkColumns(HWND h)
    {
        // With no ink found the result is INT_MAX and -1, so first is greater than last, and
        // callers can test for that.
        int first = INT_MAX, last = -1;
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (clientPixel(h, x, y) != kBack) {
                    first = std::min(first, x);
                    last = x;
                    // One pixel is enough to count a column, so this leaves the inner loop only
                    // and the scan goes on with the next x.
                    break;
                }
        return {first, last};
    }
};

TEST_F(StaticTest, TextGoesThroughTheDefaultProcedure)
{
    HWND parent = colouredParent();
    HWND h = label(parent, SS_LEFT, "Avant");
    ASSERT_TRUE(h);
    char buffer[32] = {};
    EXPECT_EQ(GetWindowTextA(h, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Avant");
    // \xE8 is one byte and the s after it is no hex digit, so the new text is 5 characters long,
    // as the next check expects.
    EXPECT_TRUE(SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Apr\xE8s")));
    EXPECT_EQ(SendMessageA(h, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_STREQ(buffer, "Apr\xE8s");
    // A new text is shown: the label asks to be painted again.
    EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE));
}

TEST_F(StaticTest, ColoursComeFromTheParent)
{
    HWND parent = colouredParent();
    HWND h = label(parent, SS_LEFT, "");
    runUntilIdle();
    EXPECT_EQ(fAskedFor, h);
    EXPECT_EQ(clientPixel(h, 0, 0), kBack);
    // The opposite corner shows that the brush fills the whole label, even with no text to draw.
    EXPECT_EQ(clientPixel(h, kWidth - 1, kHeight - 1), kBack);
}

TEST_F(StaticTest, ParentWithoutAnAnswerGivesTheDialogColour)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 400, 200}, "p");
    HWND h = label(parent, SS_LEFT, "");
    runUntilIdle();
    EXPECT_EQ(clientPixel(h, 5, 5), GetSysColor(COLOR_3DFACE));
}

TEST_F(StaticTest, TextIsAlignedAsTheStyleAsks)
{
    struct Case
    {
        DWORD style;
        const char* name;
    };
    const Case cases[] = {{SS_LEFT, "left"}, {SS_CENTER, "center"}, {SS_RIGHT, "right"}};
    HWND parent = colouredParent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = label(parent, c.style, "MMMM");
        runUntilIdle();
        auto [first, last] = inkColumns(h);
        ASSERT_LE(first, last) << "no text drawn";
        int width = last - first + 1;
        // Text under 100 pixels wide in a label of 300 leaves over 200 to spare, so the three
        // alignments cannot be mistaken for one another.
        ASSERT_LT(width, kWidth / 3);
        switch (c.style) {
        case SS_LEFT:
            EXPECT_LT(first, 4);
            break;
        case SS_RIGHT:
            // The few pixels of tolerance allow for the blank margin a glyph may have: the last
            // inked column must be 296 or more, and centred text must have its middle within 3 of
            // 150.
            EXPECT_GT(last, kWidth - 5);
            break;
        default:
            EXPECT_NEAR((first + last) / 2, kWidth / 2, 3);
            break;
        }
        // The labels are all made at the same place, so each one goes before the next is drawn and
        // measured.
        DestroyWindow(h);
    }
}

TEST_F(StaticTest, HiddenLabelsCanBeMadeAndDestroyedInNumbers)
{
    HWND parent = make(WS_POPUP, nullptr);
    HWND made[10];
    for (HWND& h : made) {
        // Neither the parent nor the label has WS_VISIBLE, and the label has no size; it must
        // still be a full window with the right parent.
        h = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(IsWindow(h));
        EXPECT_FALSE(IsWindowVisible(h));
        EXPECT_EQ(GetParent(h), parent);
    }
    for (HWND h : made)
        EXPECT_TRUE(DestroyWindow(h));
}

} // namespace
} // namespace vqtest
