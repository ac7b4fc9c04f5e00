// Metafiles: what a recording plays back matches, pixel for pixel, the same drawing done
// directly; playback follows the target's origin, clip and a stretching rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "gdi_support.h"
#include "platform/gdi/gdi.h"

using vqtest::Canvas;

namespace {

constexpr COLORREF kMetafileWhite = RGB(255, 255, 255);

// Rectangles, a pattern, lines on both axes, inverted area and text: the drawing that
// components record.
void drawScene(HDC dc)
{
    HBRUSH red = CreateSolidBrush(RGB(200, 30, 40));
    RECT r{5, 6, 45, 30};
    FillRect(dc, &r, red);
    DeleteObject(red);
    HBRUSH blue = CreateSolidBrush(RGB(20, 40, 220));
    HGDIOBJ old = SelectObject(dc, blue);
    PatBlt(dc, 50, 10, 30, 12, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(blue);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 120, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, 3, 40, nullptr);
    LineTo(dc, 90, 40);
    LineTo(dc, 90, 70);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    LOGFONTA lf{};
    lf.lfHeight = -14;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(10, 10, 10));
    TextOutA(dc, 8, 50, "Vastoria \xE9t\xE9", 13);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

HMETAFILE record(const std::function<void(HDC)>& draw)
{
    HDC rec = CreateMetaFileA(nullptr);
    EXPECT_NE(rec, nullptr);
    draw(rec);
    return CloseMetaFile(rec);
}

TEST(GdiMetafile, PlaybackMatchesDirectDrawingPixelForPixel)
{
    Canvas direct(100, 80), played(100, 80);
    drawScene(direct.dc());
    HMETAFILE mf = record(drawScene);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(GetObjectType(mf), static_cast<DWORD>(OBJ_METAFILE));
    ASSERT_TRUE(PlayMetaFile(played.dc(), mf));
    EXPECT_EQ(played.pixels(), direct.pixels());
    // Something was drawn at all: the scene is not the blank canvas.
    EXPECT_EQ(played.at(10, 10), RGB(200, 30, 40));
    EXPECT_EQ(played.at(3, 40), RGB(0, 120, 0));
    EXPECT_EQ(played.at(90, 40), RGB(0, 120, 0));
    EXPECT_EQ(played.at(90, 70), kMetafileWhite); // the end point of a line is not drawn
    EXPECT_TRUE(DeleteMetaFile(mf));
    EXPECT_FALSE(DeleteMetaFile(mf));
    EXPECT_FALSE(PlayMetaFile(played.dc(), mf));
}

TEST(GdiMetafile, PlaybackFollowsTheTargetsOriginAndClip)
{
    HMETAFILE mf = record([](HDC dc) {
        RECT r{0, 0, 20, 20};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    });
    Canvas c(60, 60);
    SetWindowOrgEx(c.dc(), -10, -5, nullptr); // logical (0, 0) at device (10, 5)
    HRGN clip = CreateRectRgn(0, 0, 20, 60);  // device coordinates
    SelectClipRgn(c.dc(), clip);
    DeleteObject(clip);
    PlayMetaFile(c.dc(), mf);
    struct Case
    {
        int x, y;
        COLORREF want;
    } cases[] = {
        {10, 5, RGB(0, 0, 0)},    {19, 24, RGB(0, 0, 0)},   {9, 5, kMetafileWhite},
        {10, 4, kMetafileWhite},  {20, 10, kMetafileWhite}, // inside the picture, outside the clip
        {29, 24, kMetafileWhite},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.at(k.x, k.y), k.want) << k.x << "," << k.y;
    DeleteMetaFile(mf);
}

TEST(GdiMetafile, EnhancedPictureStretchesToTheRectangle)
{
    HDC rec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(rec, nullptr);
    RECT r{10, 10, 20, 15};
    FillRect(rec, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HENHMETAFILE emf = CloseEnhMetaFile(rec);
    ASSERT_NE(emf, nullptr);
    Canvas c(80, 80);
    RECT to{30, 40, 50, 50}; // twice the recorded 10 x 5
    ASSERT_TRUE(PlayEnhMetaFile(c.dc(), emf, &to));
    int black = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (c.at(x, y) == RGB(0, 0, 0)) {
                ++black;
                EXPECT_TRUE(x >= 30 && x < 50 && y >= 40 && y < 50) << x << "," << y;
            }
    EXPECT_EQ(black, 200);
    EXPECT_TRUE(DeleteEnhMetaFile(emf));
}

TEST(GdiMetafile, RecordingRefusesWhatItCannotDo)
{
    EXPECT_EQ(CreateMetaFileA("C:\\picture.wmf"), nullptr); // memory pictures only
    HDC rec = CreateMetaFileA(nullptr);
    Canvas c(10, 10);
    // A recording has no pixels to copy from.
    EXPECT_FALSE(BitBlt(c.dc(), 0, 0, 10, 10, rec, 0, 0, SRCCOPY));
    // It measures like the screen.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(rec, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    HMETAFILE mf = CloseMetaFile(rec);
    EXPECT_EQ(GetObjectType(rec), 0u); // the recording context is gone
    EXPECT_EQ(CloseMetaFile(rec), nullptr);
    EXPECT_FALSE(DeleteObject(mf)); // pictures are not drawing objects
    EXPECT_TRUE(DeleteMetaFile(mf));
}

} // namespace
