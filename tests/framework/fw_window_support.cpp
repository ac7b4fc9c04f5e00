/*
 * Hosts a TWindowView in a native popup window and carries messages between the two. The
 * constructor creates the window, binds its handle to the view's record and stores the view as a
 * window property, which the window procedure reads back on each message. Painting and mouse
 * messages go to the view, the rest to the default procedure. Tests then read the result back as
 * pixels or as the update region still pending.
 */
#include "fw_window_support.h"

#include "framework/application/fappli.h"

namespace fwtest {

VQ_IMPLEMENT_CLASS(TWindowView, ADisplayComponent, "TestWindowView", 0)

namespace {

const char kClassName[] = "VQ_FrameworkTestWindow";
const char kViewProperty[] = "view";

TWindowView* viewOf(HWND hwnd)
{
    return static_cast<TWindowView*>(GetPropA(hwnd, kViewProperty));
}

ALocatedPoint mousePoint(TWindowView* view, WPARAM wParam, LPARAM lParam)
{
    // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so points left of or above the client area stay
    // negative.
    APoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return ALocatedPoint(view->windowToLocal(p), static_cast<int16_t>(LOWORD(wParam)));
}

LRESULT windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TWindowView* view = viewOf(hwnd);
    // Messages sent while the window is being created arrive before the property is set, and find
    // no view.
    if (!view)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        ARegion update;
        // The update region is taken first because the default procedure validates the window
        // while it erases the background; read afterwards, it would be empty and nothing would be
        // drawn.
        update.getUpdateRegion(view->getWindowOffset(), hwnd);
        DefWindowProcA(hwnd, message, wParam, lParam);
        if (!update.isEmpty()) {
            AWindowDisplayLock lock(view, &update);
            view->drawSubtree(update, false);
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        ALocatedPoint p = mousePoint(view, wParam, lParam);
        return view->dispatchMouseDown(p) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_RBUTTONDOWN: {
        ALocatedPoint p = mousePoint(view, wParam, lParam);
        return view->dispatchRightMouseDown(p) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_LBUTTONDBLCLK: {
        ALocatedPoint p = mousePoint(view, wParam, lParam);
        return view->dispatchMouseClicks(p, 2) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_MOUSEMOVE: {
        ALocatedPoint p = mousePoint(view, wParam, lParam);
        return view->dispatchMouseMove(p) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_LBUTTONUP: {
        ALocatedPoint p = mousePoint(view, wParam, lParam);
        return view->dispatchMouseUp(p) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void registerClassOnce()
{
    WNDCLASSA existing;
    if (GetClassInfoA(nullptr, kClassName, &existing))
        return;
    WNDCLASSA wc{};
    // Without CS_DBLCLKS the window would get a second WM_LBUTTONDOWN in place of
    // WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &windowProcedure;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
}

} // namespace

TestWindow::TestWindow(AComponent* parent, int32_t w, int32_t h) : width(w), height(h)
{
    registerClassOnce();
    view = initObject(new TWindowView(parent));
    hwnd =
        CreateWindowExA(0, kClassName, "test", WS_POPUP, 100, 100, w, h, nullptr, nullptr, nullptr, nullptr);
    // Handle and property are set before the view is shown, so the first paint already reaches the
    // view.
    view->fRecord.bindHandle(hwnd);
    SetPropA(hwnd, kViewProperty, view);
    view->show();
    update();
}

TestWindow::~TestWindow()
{
    if (view) {
        // With the property gone, messages that arrive during or after the view's deletion take
        // the default path instead of reaching a dead object.
        RemovePropA(hwnd, kViewProperty);
        deleteObject(view);
    }
    if (hwnd && IsWindow(hwnd))
        DestroyWindow(hwnd);
}

void TestWindow::update()
{
    UpdateWindow(hwnd);
}

std::vector<uint32_t> TestWindow::pixels() const
{
    HDC window = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context.
    SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so width * height values hold the whole picture.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), out.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, window);
    // The unused top byte is cleared so that values compare equal with rgbPixel.
    for (uint32_t& p : out)
        p &= 0x00FFFFFF;
    return out;
}

uint32_t TestWindow::pixel(int32_t x, int32_t y) const
{
    // Each call captures the whole client area, and the point must lie inside it. At width 200,
    // point (5, 2) is entry 2 * 200 + 5 = 405.
    return pixels()[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

RECT TestWindow::pendingBox() const
{
    // GetUpdateRgn fills an existing region, hence the empty one made first. FALSE leaves the
    // background unerased, and the query leaves the update pending.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(hwnd, region, FALSE);
    RECT box{0, 0, 0, 0};
    GetRgnBox(region, &box);
    DeleteObject(region);
    return box;
}

bool TestWindow::isPending(int32_t x, int32_t y) const
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(hwnd, region, FALSE);
    bool inside = PtInRegion(region, x, y) != 0;
    DeleteObject(region);
    return inside;
}

void TestWindow::validateAll()
{
    ValidateRect(hwnd, nullptr);
}

} // namespace fwtest
