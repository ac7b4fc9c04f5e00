// Text boxes, the help box with its tooltip window, and the wait box.
#include <cstring>

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/components/fhelpinfo.h"
#include "framework/components/fresize.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fextras.h"
#include "framework/windows/fwinmgr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"

namespace {

// The registry's text box fills its owner and is drawn by the framework.
AObject* makeTextBox()
{
    return static_cast<AObject*>(new ATextBox(nullptr, gFillFrame, 8));
}

// An edge of the parent less the value: a strip along the right or bottom edge.
AResizeRect stripFrame(bool right)
{
    // Only one coordinate leaves the fill: the first for the right strip, the second for the
    // bottom one.
    const AResizeCoord fill(0, 0x3030, 0), edge(-2, 0x3220, 0);
    return right ? AResizeRect(edge, fill, fill, fill) : AResizeRect(fill, edge, fill, fill);
}

} // namespace

VQ_IMPLEMENT_CLASS_WITH(ATextBox, AStaticText, "ATextBox", 142, &makeTextBox)
VQ_IMPLEMENT_CLASS(AHelpBox, AToolBar, "AHelpBox", 162)
VQ_IMPLEMENT_CLASS(_AWaitBox, AWindow, "_AWaitBox", 144)

// ---------------------------------------------------------------------------
// ATextBox

ATextBox::ATextBox() : ATextBox(nullptr, gFillFrame, 8) {}

// The flag is added to whatever style the caller passes, so draw() below paints the box for every
// style.
ATextBox::ATextBox(AComponent* owner, const AResizeRect& frame, uint16_t style)
    : AStaticText(owner, 0, frame, 0, 1, nullptr, nullptr, static_cast<uint16_t>(style | kNeverNative))
{
}

ATextBox::~ATextBox()
{
    delete fBoxEnv;
}

void ATextBox::attachToParent()
{
    // Calls AStaticItem directly, passing over AStaticText's version; attributesChanged() does the
    // same.
    AStaticItem::attachToParent();
}

void ATextBox::attributesChanged(void* holder, int32_t changedBits)
{
    AStaticItem::attributesChanged(holder, changedBits);
}

void ATextBox::setEnv(const ADisplayEnv& env)
{
    // Copied before the old one is deleted, so env may be the very environment the box already
    // holds.
    ADisplayEnv* copy = checkAlloc(new ADisplayEnv(env), kFextrasUnit, 3410);
    delete fBoxEnv;
    fBoxEnv = copy;
    invalidate();
}

ADisplayEnv* ATextBox::getDisplayEnv()
{
    return fBoxEnv ? fBoxEnv : AStaticText::getDisplayEnv();
}

bool ATextBox::draw(const ARect&)
{
    // With no graphic system or no current context nothing is painted, and the answer is still
    // true.
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    if (!context)
        return true;
    const ARect bounds = getLocalBounds();
    ADisplayEnv* env = getDisplayEnv();
    if (env && env->backColor != ADisplayEnv::kInherit)
        context->fillRect(bounds, env->backColor);
    // Tested after the fill, so a box without text still paints its panel; the wait box's black
    // strips rely on this.
    if (fText.length() == 0)
        return true;
    HDC dc = context->getOutputDevice();
    // DrawTextA works on the device itself, so the local bounds are shifted by the window offset,
    // then inset by 2. Bounds (0, 0, 100, 20) with offset (10, 5) give (12, 7, 108, 23).
    const APoint offset = getWindowOffset();
    RECT r{bounds.left + offset.h + 2, bounds.top + offset.v + 2, bounds.right + offset.h - 2,
           bounds.bottom + offset.v - 2};
    // Stays null when the environment has no font: the text then takes the font already in the
    // device context, and none is put back.
    HGDIOBJ oldFont = nullptr;
    if (env && env->font)
        oldFont = SelectObject(dc, env->font->getHFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor =
        SetTextColor(dc, env && env->textColor != ADisplayEnv::kInherit ? env->textColor : RGB(0, 0, 0));
    DrawTextA(dc, fText.text(), -1, &r, DT_WORDBREAK | DT_LEFT | DT_TOP);
    // The device context belongs to the graphic context, so colour, mode and font go back as they
    // were for whatever draws next.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
    return true;
}

// ---------------------------------------------------------------------------
// AHelpBox

AHelpBox::AHelpBox() : AToolBar(gApp, 0, AResizeRect(ARect(0, 0, 100, 20)), "", AToolBar::kBorderPalette) {}

AHelpBox::~AHelpBox()
{
    // The tip is a native window held by its handle alone, so it has to be destroyed explicitly.
    hideTip();
}

void AHelpBox::postAttach()
{
    AToolBar::postAttach();
    // The help box's look: the style record 101, else Times 12 on grey.
    ADisplayEnv env(AResourceName(101));
    // Font and background fall back separately: a record with a font but no background keeps its
    // font and gets the grey.
    if (!env.font)
        env.setFont(AFontSpec("Times", 12, 0, 0));
    if (env.backColor == ADisplayEnv::kInherit)
        env.setBackColor(0x02C0C0C0);
    fTextBox = checkAlloc(initObject(new ATextBox(this, gFillFrame, env.envFlags)), kFextrasUnit, 3450);
    fTextBox->setEnv(env);
}

void AHelpBox::forgetDescendant(AComponent* descendant)
{
    // The pointer does not outlive the child; showTip() tests it.
    if (descendant == fTextBox)
        fTextBox = nullptr;
    AToolBar::forgetDescendant(descendant);
}

void AHelpBox::showTip(const APoint& point, const AHelpInfo& info)
{
    // The tip does not use the text box; this requires that postAttach() has run.
    fwCheck(fTextBox != nullptr, kFextrasUnit, 3500);
    if (fTipWindow)
        return;
    HWND owner = nullptr;
    // Climbs from the record's component to the nearest display parent with a native window, which
    // will own the tip.
    for (ADisplayComponent* c = info.fOwner; c && !owner; c = c->getDisplayParent())
        owner = c->getOwnHwnd();
    fwCheck(owner != nullptr, kFextrasUnit, 3510);
    const APoint origin =
        gApp && gApp->getWindowManager() ? gApp->getWindowManager()->desktopOrigin() : APoint();
    // With the desktop origin at (100, 50), the point (30, 20) becomes (130, 70) and the tip is
    // tracked at (130, 86).
    const int32_t x = origin.h + point.h, y = origin.v + point.v;
    fTipWindow = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    // The handle stays null on failure, so a later call tries again and hideTip() does nothing.
    if (!fTipWindow)
        return;
    SetWindowPos(fTipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    const int32_t w = info.fArea.right - info.fArea.left, h = info.fArea.bottom - info.fArea.top;
    fToolInfo = TOOLINFOA{};
    fToolInfo.cbSize = sizeof(TOOLINFOA);
    // A tracking tip ignores hovering: it appears where and when the messages below say, once the
    // tool has been added.
    fToolInfo.uFlags = TTF_TRACK;
    fToolInfo.hwnd = owner;
    fToolInfo.uId = 0;
    fToolInfo.rect = RECT{x, y + 16, x + w, y + 16 + h};
    fToolInfo.hinst = nullptr;
    // The tooltip control asks the owner window for the text by notification when it needs it.
    fToolInfo.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(fTipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&fToolInfo));
    SendMessageA(fTipWindow, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y + 16));
    SendMessageA(fTipWindow, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&fToolInfo));
}

void AHelpBox::hideTip()
{
    if (!fTipWindow)
        return;
    // Uses the stored record because the control finds its tool by the window and id given when it
    // was added.
    SendMessageA(fTipWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&fToolInfo));
    DestroyWindow(fTipWindow);
    // Cleared so that showTip() can make a new tip and a second hideTip() does nothing.
    fTipWindow = nullptr;
}

// ---------------------------------------------------------------------------
// _AWaitBox

_AWaitBox::_AWaitBox(int32_t width)
    : AWindow(gApp, 0, AResizeRect(ARect(0, 0, width, 100)), "", "", 0x41, 0, 0, 0, 0, 0)
{
}

void _AWaitBox::postAttach()
{
    AWindow::postAttach();
    ADisplayEnv env(AResourceName(100));
    // Read before the strips' black overwrites it; the text panel needs it below.
    const COLORREF back = env.backColor;
    // Black strips along the right and bottom edges.
    env.setBackColor(RGB(0, 0, 0));
    for (bool right : {true, false}) {
        ATextBox* strip =
            checkAlloc(initObject(new ATextBox(this, stripFrame(right), 2)), kFextrasUnit, 3620);
        // Each strip keeps its own copy, so the background change below does not reach it.
        strip->setEnv(env);
    }
    env.setBackColor(back == ADisplayEnv::kInherit ? ADisplayEnv::kGrey : back);
    const AResizeCoord fill(0, 0x3030, 0);
    fTextBox = checkAlloc(initObject(new ATextBox(this, AResizeRect(fill, fill, fill, fill), 2)),
                          kFextrasUnit, 3630);
    fTextBox->setEnv(env);
}

void _AWaitBox::forgetDescendant(AComponent* descendant)
{
    // Only the text box is remembered; no pointer to the strips is kept, so they need no clearing.
    if (descendant == fTextBox)
        fTextBox = nullptr;
    AWindow::forgetDescendant(descendant);
}
