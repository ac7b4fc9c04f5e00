#include "framework/drawing/fpopdown.h"

#include <algorithm>
#include <vector>

#include "framework/drawing/fdisplay.h"

namespace {

// The windows cut, each with no region of its own before, and the pop-down they were cut for.
std::vector<HWND> gCut;
ADisplayComponent* gCovering = nullptr;

struct Search
{
    std::vector<HWND> own; // the pop-down's own windows, never cut
    RECT box{};            // the pop-down, on the screen
    std::vector<std::pair<HWND, RECT>> under;
};

bool isOwn(const Search& search, HWND window)
{
    return std::any_of(search.own.begin(), search.own.end(),
                       [window](HWND own) { return own == window || IsChild(own, window); });
}

BOOL CALLBACK noteWindowUnder(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    RECT r{};
    RECT shared{};
    if (!isOwn(*search, window) && GetWindowRect(window, &r) && IntersectRect(&shared, &r, &search->box))
        search->under.emplace_back(window, r);
    return TRUE;
}

bool wasCut(HWND window)
{
    return std::find(gCut.begin(), gCut.end(), window) != gCut.end();
}

// The window's rectangle less the pop-down, in the window's own coordinates.
HRGN outsideBox(const RECT& window, const RECT& box)
{
    HRGN left = CreateRectRgn(0, 0, window.right - window.left, window.bottom - window.top);
    HRGN cut = CreateRectRgn(box.left - window.left, box.top - window.top, box.right - window.left,
                             box.bottom - window.top);
    CombineRgn(left, left, cut, RGN_DIFF);
    DeleteObject(cut);
    return left;
}

// Whether the window's region is already that one: a layout that moved nothing redraws nothing.
bool hasRegion(HWND window, HRGN region)
{
    HRGN current = CreateRectRgn(0, 0, 0, 0);
    const bool same = GetWindowRgn(window, current) != ERROR && EqualRgn(current, region);
    DeleteObject(current);
    return same;
}

} // namespace

void coverNativeWindows(ADisplayComponent* popDown)
{
    // A pop-down in a window of its own is above its siblings already.
    HWND base = popDown && !popDown->hasOwnWindow() ? popDown->findNativeHwnd() : nullptr;
    if (!base || !IsWindow(base) || !popDown->hasFlag(ADisplayComponent::kVisible)) {
        uncoverNativeWindows();
        return;
    }
    Search search;
    ADisplayChildList descendants(popDown, true);
    AComponentIterator it(descendants);
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next())
        if (HWND own = c ? c->getHwnd() : nullptr)
            search.own.push_back(own);
    if (HWND own = popDown->getHwnd())
        search.own.push_back(own);
    const ARect box = popDown->getBoundsInWindow();
    POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    ClientToScreen(base, &corners[0]);
    ClientToScreen(base, &corners[1]);
    search.box = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    EnumChildWindows(base, noteWindowUnder, reinterpret_cast<LPARAM>(&search));

    // Given back first: what the pop-down no longer lies over.
    std::vector<HWND> cut;
    for (const auto& [window, rect] : search.under) {
        HRGN probe = CreateRectRgn(0, 0, 0, 0);
        const bool shapedElsewhere = !wasCut(window) && GetWindowRgn(window, probe) != ERROR;
        DeleteObject(probe);
        if (!shapedElsewhere)
            cut.push_back(window);
    }
    for (HWND window : gCut)
        if (std::find(cut.begin(), cut.end(), window) == cut.end() && IsWindow(window))
            SetWindowRgn(window, nullptr, TRUE);
    for (const auto& [window, rect] : search.under) {
        if (std::find(cut.begin(), cut.end(), window) == cut.end())
            continue;
        HRGN region = outsideBox(rect, search.box);
        if (hasRegion(window, region))
            DeleteObject(region);
        else
            SetWindowRgn(window, region, TRUE);
    }
    gCut = std::move(cut);
    gCovering = popDown;
}

void uncoverNativeWindows()
{
    std::vector<HWND> cut;
    cut.swap(gCut);
    gCovering = nullptr;
    for (HWND window : cut)
        if (IsWindow(window))
            SetWindowRgn(window, nullptr, TRUE);
}

ADisplayComponent* coveringPopDown()
{
    return gCovering;
}
