// Fonts and text: the faces standing for the Windows ones, metrics, and measurement that
// agrees with what is drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi_support.h"
#include "platform/gdi/gdi.h"

using vqtest::Canvas;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Hands the caller a font it must delete; the tests pass it straight to WithFont, which does so.
HFONT makeFont(const char* face, int height, int weight = FW_NORMAL, bool italic = false,
               bool underline = false)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator even
    // for a name that is cut.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// Selects a font into a canvas for the life of the object.
class WithFont
{
public:
    // Takes ownership of the font. The context must outlive this object, so declare it after its
    // Canvas: locals are destroyed in reverse order.
    WithFont(HDC dc, HFONT font) : fDC(dc), fFont(font), fOld(SelectObject(dc, font)) {}
    ~WithFont()
    {
        // Deselect first, since a font should not be deleted while a context still uses it.
        SelectObject(fDC, fOld);
        DeleteObject(fFont);
    }

private:
    HDC fDC;
    HFONT fFont;
    HGDIOBJ fOld;
};

// Width in pixels under whatever font, character extra and justification the context has at the
// moment. The length is passed explicitly, and a failed call is recorded without ending the test.
int extent(HDC dc, const std::string& s)
{
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, s.data(), int(s.size()), &sz));
    return sz.cx;
}

// The box of every pixel that differs from the background.
RECT ink(const Canvas& c, COLORREF background = kWhite)
{
    std::vector<COLORREF> px = c.pixels();
    // Starts inside out so that the first differing pixel sets all four sides. A canvas with no
    // ink returns this start value, with right and bottom at -1.
    RECT r{c.width(), c.height(), -1, -1};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (px[size_t(y) * c.width() + x] != background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                // Right and bottom are exclusive, as in other RECTs: a lone pixel at x = 5 gives
                // left 5 and right 6.
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

// Advance widths of the standard PostScript faces that Arial, Times New Roman and Courier
// New (and their Liberation stand-ins) share, per 1000 units of the em.
TEST(GdiText, TheThreeFacesHaveTheirStandardWidths)
{
    struct Case
    {
        const char* face;
        const char* text;
        int width; // at an em of 1000 pixels
    };
    // Widths of longer texts are plain sums of the advances, so kerning would break them:
    // "Helvetica" comes to 4112, and "Mono 9" is six characters of 600.
    const Case cases[] = {
        {"Arial", "a", 556},
        {"Arial", "W", 944},
        {"Arial", "i", 222},
        {"Arial", " ", 278},
        {"Arial", "Helvetica", 722 + 556 + 222 + 500 + 556 + 278 + 222 + 500 + 556},
        {"Times New Roman", "a", 444},
        {"Times New Roman", "W", 944},
        {"Times New Roman", "i", 278},
        {"Times New Roman", " ", 250},
        {"Courier New", "i", 600},
        {"Courier New", "W", 600},
        {"Courier New", "Mono 9", 3600},
        {"arial", "a", 556}, // faces match without regard to case
    };
    Canvas c(4, 4);
    for (const Case& k : cases) {
        // With an em of 1000 pixels one font unit is one pixel, so the widths compare exactly,
        // with no rounding.
        WithFont f(c.dc(), makeFont(k.face, -1000));
        EXPECT_EQ(extent(c.dc(), k.text), k.width) << k.face << " '" << k.text << "'";
    }
}

TEST(GdiText, FacesAndMetrics)
{
    Canvas c(4, 4);
    // A face that does not exist must fall back to Arial, and GetTextFaceA must then report the
    // face in use, not the one asked for.
    struct Case
    {
        const char* asked;
        const char* shown;
        BYTE family;
        bool fixed;
    };
    const Case cases[] = {
        {"Arial", "Arial", FF_SWISS, false},
        {"Times New Roman", "Times New Roman", FF_ROMAN, false},
        {"Courier New", "Courier New", FF_MODERN, true},
        {"No Such Face At All", "Arial", FF_SWISS, false},
        {"", "Arial", FF_SWISS, false},
    };
    for (const Case& k : cases) {
        for (int height : {-16, -11, 20}) {
            WithFont f(c.dc(), makeFont(k.asked, height));
            char name[LF_FACESIZE] = {};
            // With a buffer the answer leaves out the terminator, without one it counts it: 5 and
            // then 6 for "Arial".
            EXPECT_EQ(GetTextFaceA(c.dc(), sizeof name, name), int(std::strlen(k.shown)));
            EXPECT_STREQ(name, k.shown);
            EXPECT_EQ(GetTextFaceA(c.dc(), 0, nullptr), int(std::strlen(k.shown)) + 1);
            TEXTMETRICA tm{};
            // Fatal on failure, because every check that follows reads tm.
            ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
            // Negative heights are the em, positive ones the whole cell.
            if (height < 0)
                EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height) << k.asked;
            else
                EXPECT_EQ(tm.tmHeight, height) << k.asked;
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
            EXPECT_GT(tm.tmDescent, 0);
            // The family sits in the high four bits, the pitch flags in the low ones.
            EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, k.family) << k.asked;
            // Despite its name, TMPF_FIXED_PITCH is set for variable pitch fonts, so a clear bit
            // means fixed: Courier New has it clear.
            EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, k.fixed) << k.asked;
            EXPECT_EQ(tm.tmBreakChar, ' ');
            EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        }
    }
    // Bold and italic come from their own faces: bold is wider, italic leans.
    int regular, bold;
    {
        WithFont f(c.dc(), makeFont("Arial", -40));
        regular = extent(c.dc(), "Heading");
    }
    {
        WithFont f(c.dc(), makeFont("Arial", -40, FW_BOLD));
        bold = extent(c.dc(), "Heading");
        TEXTMETRICA tm{};
        GetTextMetricsA(c.dc(), &tm);
        // The reported weight shows that the bold request reached the selected font, apart from
        // the text being wider.
        EXPECT_EQ(tm.tmWeight, FW_BOLD);
    }
    EXPECT_GT(bold, regular);
}

TEST(GdiText, TheStockSystemFont)
{
    Canvas c(4, 4);
    // A new context has the system font selected.
    char name[64] = {};
    GetTextFaceA(c.dc(), sizeof name, name);
    EXPECT_STREQ(name, "System");
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // Selecting a stock object that is no font (0 is a brush) leaves it selected.
    SelectObject(c.dc(), GetStockObject(0));
    GetTextFaceA(c.dc(), sizeof name, name);
    EXPECT_STREQ(name, "System");
    LOGFONTA lf{};
    // For a font, GetObjectA answers with the number of bytes it stored, here the whole LOGFONTA.
    EXPECT_EQ(GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), int(sizeof lf));
    EXPECT_STREQ(lf.lfFaceName, "System");
}

TEST(GdiText, ExtentsAddUpAndCountExtrasAndJustification)
{
    Canvas c(4, 4);
    WithFont f(c.dc(), makeFont("Times New Roman", -19));
    // The literals are split after \xE9 because a hex escape takes in every hex digit that
    // follows, and the d of "die" is one. Bytes from 0x80 up are included to show that they
    // measure as one character each.
    const std::string words[] = {"Vastoria",
                                 "encyclop\xE9"
                                 "die",
                                 "\x80 12,50", "Le document#0"};
    for (const std::string& w : words) {
        int whole = extent(c.dc(), w);
        int parts = 0;
        for (char ch : w)
            parts += extent(c.dc(), std::string(1, ch));
        EXPECT_EQ(whole, parts) << w; // one glyph a character, no kerning
    }
    int plain = extent(c.dc(), "a b c");
    // The call returns the previous extra, which is 0 in a context where none was set.
    EXPECT_EQ(SetTextCharacterExtra(c.dc(), 2), 0);
    // The extra follows every character, the last and the spaces included: 5 characters at 2
    // pixels add 10.
    EXPECT_EQ(extent(c.dc(), "a b c"), plain + 5 * 2);
    // Both settings stay in the context until changed, so this one is cleared to measure
    // justification by itself.
    SetTextCharacterExtra(c.dc(), 0);
    // 11 extra pixels over the two spaces.
    SetTextJustification(c.dc(), 11, 2);
    EXPECT_EQ(extent(c.dc(), "a b c"), plain + 11);
    // The justification is still set here, but only break characters receive it, so the text can
    // be split anywhere without a change in width.
    EXPECT_EQ(extent(c.dc(), "abc"), extent(c.dc(), "a") + extent(c.dc(), "bc")); // no breaks, no extra
    SetTextJustification(c.dc(), 0, 0);
    EXPECT_EQ(extent(c.dc(), "a b c"), plain);

    // GetCharacterPlacementA gives the same advances, and the extent in its low word.
    const char* text = "Placement";
    int n = int(std::strlen(text));
    // Filled with -1 so that an advance the call leaves unwritten cannot pass for a measured one.
    std::vector<INT> dx(size_t(n), -1);
    GCP_RESULTSA r{};
    r.lStructSize = sizeof r;
    r.lpDx = dx.data();
    // Goes in as the room in the array and comes back as the number of glyphs placed, which is
    // checked at the end.
    r.nGlyphs = UINT(n);
    DWORD got = GetCharacterPlacementA(c.dc(), text, n, 0, &r, GetFontLanguageInfo(c.dc()) & FLI_MASK);
    ASSERT_NE(got, 0u);
    // The low word holds the width; the high word holds the height and would spoil a direct
    // comparison.
    EXPECT_EQ(int(LOWORD(got)), extent(c.dc(), text));
    int total = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(dx[size_t(i)], extent(c.dc(), std::string(1, text[i])));
        total += dx[size_t(i)];
    }
    EXPECT_EQ(total, extent(c.dc(), text));
    EXPECT_EQ(r.nGlyphs, UINT(n));
    EXPECT_EQ(GetFontLanguageInfo(c.dc()), 0u);
}

// The extent and the placement's advances agree whatever spacing is set: more spaces than
// breaks, a remainder to share, a negative extra.
TEST(GdiText, TheExtentIsTheSumOfThePlacedAdvances)
{
    struct Case
    {
        int charExtra, justifyExtra, breaks;
        const char* text;
    };
    // Among the cases, "a b c d e" has four spaces for two breaks, 7 over 3 leaves a remainder of
    // 1, "sans" has no space to widen, and " a  b " has four spaces for five breaks. The test does
    // not fix which space gets the odd pixel, only that both functions agree on the total.
    const Case cases[] = {
        {0, 0, 0, "a b c"},      {2, 0, 0, "a b c"},   {-1, 0, 0, "Vastoria"}, {0, 11, 2, "a b c"},
        {0, 11, 2, "a b c d e"}, {0, 7, 3, "a b c d"}, {3, 5, 1, "un deux"},   {0, -5, 2, "a b c"},
        {0, 9, 4, "sans"},       {1, 13, 5, " a  b "},
    };
    Canvas c(50, 20);
    // No font is selected, so this runs on the one a new context starts with. Each case sets both
    // values, so nothing carries over from the case before.
    for (const Case& k : cases) {
        SetTextCharacterExtra(c.dc(), k.charExtra);
        SetTextJustification(c.dc(), k.justifyExtra, k.breaks);
        const int n = int(std::strlen(k.text));
        std::vector<INT> dx(size_t(n), 0);
        GCP_RESULTSA r{};
        r.lStructSize = sizeof r;
        r.lpDx = dx.data();
        r.nGlyphs = UINT(n);
        const DWORD placed = GetCharacterPlacementA(c.dc(), k.text, n, 0, &r, 0);
        int total = 0;
        for (INT a : dx)
            total += a;
        // Measured after the placement under the same settings; a difference means that text would
        // be drawn wider or narrower than callers reserved for it.
        EXPECT_EQ(extent(c.dc(), k.text), total) << k.text << " " << k.justifyExtra << "/" << k.breaks;
        EXPECT_EQ(extent(c.dc(), k.text), int(LOWORD(placed))) << k.text;
    }
    SetTextCharacterExtra(c.dc(), 0);
    SetTextJustification(c.dc(), 0, 0);
}

TEST(GdiText, WhatIsDrawnIsWhatIsMeasured)
{
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        const std::string text = "Hello, Vastoria";
        // Two equal canvases, so that drawing in one call and in two can be compared pixel for
        // pixel.
        Canvas whole(300, 40), split(300, 40);
        int width = 0;
        {
            WithFont f(whole.dc(), makeFont(face, -20));
            SetBkMode(whole.dc(), TRANSPARENT);
            width = extent(whole.dc(), text);
            TextOutA(whole.dc(), 10, 5, text.data(), int(text.size()));
        }
        {
            // Drawn in two pieces, the second at the first's measured width.
            WithFont f(split.dc(), makeFont(face, -20));
            SetBkMode(split.dc(), TRANSPARENT);
            // The first piece is "Hello," and the second starts with the space. The join shows no
            // seam only if advances are whole pixels and nothing depends on the neighbouring
            // character.
            int first = extent(split.dc(), text.substr(0, 6));
            TextOutA(split.dc(), 10, 5, text.data(), 6);
            TextOutA(split.dc(), 10 + first, 5, text.data() + 6, int(text.size()) - 6);
        }
        EXPECT_EQ(whole.pixels(), split.pixels()) << face;
        RECT r = ink(whole);
        // The ink lies within the measured box, give or take a pixel of side bearing,
        // and fills most of it.
        EXPECT_GE(r.left, 10 - 1) << face;
        EXPECT_LE(r.right, 10 + width + 1) << face;
        // Guards against text that is measured but hardly drawn: a width of 140 needs more than
        // 112 pixels of ink.
        EXPECT_GT(r.right - r.left, width * 8 / 10) << face;
        EXPECT_GE(r.top, 5) << face;
        TEXTMETRICA tm{};
        {
            // The font from the first block was released at its end, so the same one is selected
            // again for the metrics.
            WithFont f(whole.dc(), makeFont(face, -20));
            GetTextMetricsA(whole.dc(), &tm);
            // DT_CALCRECT measures the same width and one line's height.
            RECT calc{10, 5, 10, 5};
            EXPECT_EQ(
                DrawTextA(whole.dc(), text.data(), -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX),
                tm.tmHeight);
            EXPECT_EQ(calc.right - calc.left, width) << face;
            EXPECT_EQ(calc.bottom - calc.top, tm.tmHeight);
        }
        EXPECT_LE(r.bottom, 5 + tm.tmHeight) << face;

        // DrawTextA draws exactly what TextOutA does at the rectangle's corner.
        Canvas drawn(300, 40);
        WithFont f(drawn.dc(), makeFont(face, -20));
        SetBkMode(drawn.dc(), TRANSPARENT);
        // Its top left corner is the point given to TextOutA above; with no alignment flags the
        // text starts there.
        RECT box{10, 5, 290, 40};
        DrawTextA(drawn.dc(), text.data(), -1, &box, DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(drawn.pixels(), whole.pixels()) << face;
    }
}

TEST(GdiText, AlignmentAndCurrentPosition)
{
    Canvas c(200, 60);
    WithFont f(c.dc(), makeFont("Arial", -20));
    SetBkMode(c.dc(), TRANSPARENT);
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc(), &tm);
    const char* t = "Mid";
    // Measured once on this canvas and used for all the others, which select the same font.
    int w = extent(c.dc(), t);
    struct Case
    {
        UINT align;
        int leftOfBox; // where the measured box starts, from x = 100
        int topOfCell; // where the cell starts, from y = 30
    };
    // Right alignment moves the box back by the whole width and centring by half, rounded towards
    // zero: a width of 31 gives -15. Baseline and bottom alignment raise the cell by the ascent or
    // by its full height.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 0, 0},
        {TA_RIGHT | TA_TOP, -w, 0},
        {TA_CENTER | TA_TOP, -w / 2, 0},
        {TA_LEFT | TA_BASELINE, 0, -tm.tmAscent},
        {TA_LEFT | TA_BOTTOM, 0, -tm.tmHeight},
    };
    for (const Case& k : cases) {
        // A fresh canvas for each case, so no cell from an earlier alignment is left in the
        // picture.
        Canvas one(200, 80);
        WithFont g(one.dc(), makeFont("Arial", -20));
        // The background mode is left at its default, opaque, so the cell itself is painted and
        // its position can be read from the pixels.
        SetBkColor(one.dc(), RGB(0, 0, 255));
        SetTextAlign(one.dc(), k.align);
        TextOutA(one.dc(), 100, 40, t, 3);
        // The opaque background shows exactly the cell.
        std::vector<COLORREF> px = one.pixels();
        // Counted from the point given to TextOutA, (100, 40). With TA_RIGHT the cell therefore
        // ends just before x = 100.
        RECT cell{100 + k.leftOfBox, 40 + k.topOfCell, 100 + k.leftOfBox + w, 40 + k.topOfCell + tm.tmHeight};
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x) {
                bool in = x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
                if (!in) {
                    ASSERT_EQ(px[size_t(y) * 200 + x], kWhite) << k.align << " at " << x << "," << y;
                } else if (x == cell.left || y == cell.top) {
                    // Inside the cell only the left column and the top row are compared, because
                    // glyphs may cover the pixels elsewhere.
                    ASSERT_EQ(px[size_t(y) * 200 + x], RGB(0, 0, 255)) << k.align << " at " << x << "," << y;
                }
            }
    }
    // Updating the current position moves it by the text's width.
    SetTextAlign(c.dc(), TA_UPDATECP);
    MoveToEx(c.dc(), 7, 9, nullptr);
    TextOutA(c.dc(), 0, 0, t, 3);
    TextOutA(c.dc(), 0, 0, t, 3);
    POINT p;
    GetCurrentPositionEx(c.dc(), &p);
    // Two calls, each moving on by w from 7. The vertical position must stay at 9.
    EXPECT_EQ(p.x, 7 + 2 * w);
    EXPECT_EQ(p.y, 9);
}

TEST(GdiText, ExtTextOutAdvancesOpaqueAndClipping)
{
    Canvas c(120, 40);
    WithFont f(c.dc(), makeFont("Courier New", -20));
    SetBkMode(c.dc(), TRANSPARENT);
    // Explicit advances place the characters.
    const INT dx[] = {40, 40};
    ExtTextOutA(c.dc(), 10, 5, 0, nullptr, "ll", 2, dx);
    Canvas ref(120, 40);
    WithFont g(ref.dc(), makeFont("Courier New", -20));
    SetBkMode(ref.dc(), TRANSPARENT);
    TextOutA(ref.dc(), 10, 5, "l", 1);
    TextOutA(ref.dc(), 50, 5, "l", 1);
    EXPECT_EQ(c.pixels(), ref.pixels());

    // ETO_OPAQUE fills the rectangle with the background colour; ETO_CLIPPED keeps the
    // text inside it.
    Canvas o(120, 40);
    WithFont h(o.dc(), makeFont("Courier New", -30));
    SetBkColor(o.dc(), RGB(0, 200, 0));
    // The text starts at (5, 0), above and left of this rectangle, and five advances of 18 pixels
    // carry it to 95, past the right edge at 45. Without clipping it would mark pixels on both
    // sides.
    RECT r{20, 10, 45, 30};
    ExtTextOutA(o.dc(), 5, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWW", 5, nullptr);
    std::vector<COLORREF> px = o.pixels();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            if (!(x >= r.left && x < r.right && y >= r.top && y < r.bottom)) {
                ASSERT_EQ(px[size_t(y) * 120 + x], kWhite) << x << "," << y;
            }
        }
    // Inside, the background everywhere the glyphs leave it.
    int green = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF p = px[size_t(y) * 120 + x];
            // White inside would mean that the fill missed a pixel. Other colours are allowed,
            // since glyph edges may blend with the green.
            EXPECT_NE(p, kWhite) << x << "," << y;
            green += p == RGB(0, 200, 0);
        }
    // The rectangle has 25 * 20 = 500 pixels, so more than 125 must be pure background.
    EXPECT_GT(green, (r.right - r.left) * (r.bottom - r.top) / 4);
}

TEST(GdiText, DrawTextWrapsWordsAndMeasuresWhatItDraws)
{
    Canvas c(200, 200);
    WithFont f(c.dc(), makeFont("Arial", -14));
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc(), &tm);
    // Split after each \xE9 for the same reason as above: the d that follows would be read as part
    // of the escape.
    const std::string text = "Le lecteur de l'encyclop\xE9"
                             "die montre les articles, les m\xE9"
                             "dias et les atlas";
    const int width = 120;
    // The lines a plain greedy break gives, measured word by word.
    std::vector<std::string> words;
    // Cuts at single spaces and drops them. The last word has no space after it, and setting p to
    // the size ends the loop.
    for (size_t p = 0; p < text.size();) {
        size_t e = text.find(' ', p);
        words.push_back(text.substr(p, e == std::string::npos ? std::string::npos : e - p));
        p = e == std::string::npos ? text.size() : e + 1;
    }
    std::vector<std::string> lines;
    std::string cur;
    for (const std::string& w : words) {
        std::string tryLine = cur.empty() ? w : cur + " " + w;
        // A line of exactly 120 pixels still fits. The check for an empty line lets a word that is
        // too wide stand alone instead of pushing an empty line before it.
        if (!cur.empty() && extent(c.dc(), tryLine) > width) {
            lines.push_back(cur);
            cur = w;
        } else {
            cur = tryLine;
        }
    }
    // The loop stores a line only when the next word overflows it, so the last one is added here.
    lines.push_back(cur);
    // Makes sure the text wraps at least twice; with a single line the rest would prove little
    // about breaking.
    ASSERT_GT(lines.size(), 2u);
    int widest = 0;
    for (const std::string& l : lines)
        widest = std::max(widest, extent(c.dc(), l));

    // The width goes in as the limit for wrapping and comes back as the widest line; the height
    // starts at 0 and grows to the sum of the lines.
    RECT calc{0, 0, width, 0};
    int h = DrawTextA(c.dc(), text.data(), -1, &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_EQ(h, int(lines.size()) * tm.tmHeight);
    EXPECT_EQ(calc.bottom, h);
    EXPECT_EQ(calc.right, widest);

    // Drawn, each line lands where TextOutA puts it.
    SetBkMode(c.dc(), TRANSPARENT);
    RECT box{0, 0, width, 200};
    // Drawing must return the same height as measuring, since callers size their rectangles by the
    // first call. The canvas is still blank here: it was only measured on so far.
    EXPECT_EQ(DrawTextA(c.dc(), text.data(), -1, &box, DT_WORDBREAK | DT_NOPREFIX), h);
    Canvas ref(200, 200);
    WithFont g(ref.dc(), makeFont("Arial", -14));
    SetBkMode(ref.dc(), TRANSPARENT);
    // Line i starts i cell heights down, with no extra leading between lines.
    for (size_t i = 0; i < lines.size(); ++i)
        TextOutA(ref.dc(), 0, int(i) * tm.tmHeight, lines[i].data(), int(lines[i].size()));
    EXPECT_EQ(c.pixels(), ref.pixels());
}

TEST(GdiText, DrawTextPrefixesCentringAndClipping)
{
    Canvas c(4, 4);
    WithFont f(c.dc(), makeFont("Arial", -16));
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc(), &tm);
    struct Case
    {
        const char* text;
        UINT format;
        const char* measuredAs;
    };
    // A single & marks the next letter and takes no width, a double one shows as one, and
    // DT_NOPREFIX keeps it as text. On a single line the carriage return and line feed take no
    // width either, so the two words join.
    const Case cases[] = {
        {"&Fichier", DT_SINGLELINE, "Fichier"},
        {"&Fichier", DT_SINGLELINE | DT_NOPREFIX, "&Fichier"},
        {"A && B", DT_SINGLELINE, "A & B"},
        {"Ligne\r\nsuivante plus longue", DT_SINGLELINE | DT_NOPREFIX, "Lignesuivante plus longue"},
    };
    for (const Case& k : cases) {
        RECT r{0, 0, 0, 0};
        DrawTextA(c.dc(), k.text, -1, &r, k.format | DT_CALCRECT);
        EXPECT_EQ(r.right, extent(c.dc(), k.measuredAs)) << k.text;
    }
    RECT two{0, 0, 0, 0};
    // Without DT_SINGLELINE the same pair of characters starts a second line: the height doubles
    // and the width is that of the longer line.
    EXPECT_EQ(DrawTextA(c.dc(), "Ligne\r\nsuivante", -1, &two, DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(two.right, extent(c.dc(), "suivante"));

    // The prefixed letter is underlined: the same text drawn with the prefix has more ink,
    // all of it under the first letter.
    Canvas plain(100, 30), marked(100, 30);
    for (Canvas* cv : {&plain, &marked}) {
        WithFont g(cv->dc(), makeFont("Arial", -16));
        RECT box{0, 0, 100, 30};
        DrawTextA(cv->dc(), cv == &marked ? "&Fichier" : "Fichier", -1, &box, DT_SINGLELINE);
    }
    std::vector<COLORREF> a = plain.pixels(), b = marked.pixels();
    int fWidth = extent(c.dc(), "F");
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if (a[size_t(y) * 100 + x] != b[size_t(y) * 100 + x]) {
                ++differing;
                EXPECT_LT(x, fWidth) << x << "," << y;
                // The ascent counts the rows above the baseline, so row tmAscent is the first one
                // below it; the underline may not reach higher.
                EXPECT_GE(y, tm.tmAscent) << x << "," << y;
            }
    EXPECT_GT(differing, 0);

    // Single lines centre vertically, and the answer is the offset to the text's bottom;
    // without DT_NOCLIP the text stays in the rectangle.
    Canvas v(100, 60);
    WithFont g(v.dc(), makeFont("Arial", -16));
    // Black background under the default black text turns the cell into a solid block, so ink()
    // returns the cell's own edges and not the shape of the letters.
    SetBkColor(v.dc(), RGB(0, 0, 0));
    RECT box{0, 10, 100, 50};
    int answer = DrawTextA(v.dc(), "Centre", -1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // The rectangle is 40 high and starts at 10. With a cell of 18 the text would start at 10 + 11
    // = 21 and end at 39, and the answer, counted from the rectangle's top, would be 29.
    int top = 10 + (40 - tm.tmHeight) / 2;
    EXPECT_EQ(answer, top + tm.tmHeight - 10);
    RECT inked = ink(v);
    EXPECT_EQ(inked.top, top);
    EXPECT_EQ(inked.bottom, top + tm.tmHeight);
    EXPECT_EQ(inked.left, (100 - extent(v.dc(), "Centre")) / 2);

    Canvas clipped(100, 60);
    WithFont k(clipped.dc(), makeFont("Arial", -30));
    SetBkColor(clipped.dc(), RGB(0, 0, 0));
    // Only 10 pixels high for an em of 30, and 30 wide for a long text, so the drawing has to be
    // cut on the right and at the bottom.
    RECT small{10, 10, 40, 20};
    DrawTextA(clipped.dc(), "Clipped text", -1, &small, DT_SINGLELINE);
    RECT ci = ink(clipped);
    EXPECT_GE(ci.left, 10);
    EXPECT_GE(ci.top, 10);
    EXPECT_LE(ci.right, 40);
    EXPECT_LE(ci.bottom, 20);
}

TEST(GdiText, MonochromeTextIsBlackAndWhite)
{
    // The last argument asks for a bitmap of one bit a pixel, where smoothed glyph edges have no
    // grey to use. The font is italic and underlined, so slanted strokes and the line go through
    // the same conversion.
    Canvas c(80, 30, kWhite, true);
    WithFont f(c.dc(), makeFont("Times New Roman", -20, FW_NORMAL, true, true));
    // Close to black but not equal to it: the bitmap cannot hold this colour, and the text must
    // come out as pure black.
    SetTextColor(c.dc(), RGB(10, 10, 10));
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutA(c.dc(), 2, 2, "Italique", 8);
    int black = 0;
    for (COLORREF p : c.pixels()) {
        ASSERT_TRUE(p == kWhite || p == RGB(0, 0, 0));
        black += p == RGB(0, 0, 0);
    }
    EXPECT_GT(black, 20);
}

TEST(GdiText, BadHandlesAndArguments)
{
    HDC gone = CreateCompatibleDC(nullptr);
    // The variable keeps its value after the delete, so the calls below get a handle that no
    // longer names a context. Each must report failure.
    DeleteDC(gone);
    SIZE sz{};
    EXPECT_FALSE(GetTextExtentPoint32A(gone, "a", 1, &sz));
    EXPECT_FALSE(TextOutA(gone, 0, 0, "a", 1));
    TEXTMETRICA tm{};
    EXPECT_FALSE(GetTextMetricsA(gone, &tm));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    Canvas c(4, 4);
    // A null text fails when characters are asked for, while a text of length 0 is valid and
    // measures 0 wide.
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc(), nullptr, 3, &sz));
    EXPECT_TRUE(GetTextExtentPoint32A(c.dc(), "", 0, &sz));
    EXPECT_EQ(sz.cx, 0);
    // Nothing to place and no results structure: the answer is 0, the same value the placement
    // test above treats as failure.
    EXPECT_EQ(GetCharacterPlacementA(c.dc(), "", 0, 0, nullptr, 0), 0u);
}

} // namespace
