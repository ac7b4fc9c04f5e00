#include "framework/fcontrol.h"

#include "framework/fappli.h"
#include "framework/fappmain.h"
#include "framework/fcheck.h"
#include "framework/wxchilds.h"

namespace {
const char kUnit[] = "fcontrol";

// WS_TABSTOP and WS_GROUP from the item flags; nothing else.
DWORD extraStyles(uint16_t itemFlags)
{
    DWORD style = 0;
    if (itemFlags & AClusterItem::kTabStop)
        style |= WS_TABSTOP;
    if (itemFlags & AClusterItem::kGroupStart)
        style |= WS_GROUP;
    return style;
}
} // namespace

VQ_IMPLEMENT_CLASS(AControl, AAtomicItem, "AControl", 110)
VQ_IMPLEMENT_CLASS(AButton, AControl, "AButton", 111)
VQ_IMPLEMENT_CLASS(APushButton, AButton, "APushButton", 112)
VQ_IMPLEMENT_CLASS(ATextButton, APushButton, "ATextButton", 126)
VQ_IMPLEMENT_CLASS(ACheckButton, AButton, "ACheckButton", 128)
VQ_IMPLEMENT_CLASS(ARadioButton, ACheckButton, "ARadioButton", 114)
VQ_IMPLEMENT_CLASS(ACheckBox, ACheckButton, "ACheckBox", 113)

void AControl::readFrom(ATemplateStream& stream)
{
    AAtomicItem::readFrom(stream);
    fwCheck(stream.readEndMarker(), kUnit, 3790);
}

void AControl::enableNative(bool enabled)
{
    AAtomicItem::enableNative(enabled);
    invalidate();
}

void AButton::readFrom(ATemplateStream& stream)
{
    AControl::readFrom(stream);
    fwCheck(stream.readEndMarker(), kUnit, 3800);
}

void AButton::attachToParent()
{
    fItemFlags = static_cast<uint16_t>((fItemFlags | kFollowsState) & ~(kTabStop | kTakesFocus));
    AControl::attachToParent();
}

bool AButton::hasLiveWindow()
{
    HWND hwnd = getHwnd();
    return hwnd && IsWindow(hwnd);
}

void AButton::flash()
{
    setHilite(true);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 200)
        Sleep(1);
    setHilite(false);
}

void AButton::stateChanged(uint16_t state)
{
    AControl::stateChanged(state);
    if ((state & kDefault) && fCluster)
        fCluster->setDefaultItem(getId());
    if (!nativeWindowRecord())
        invalidate();
}

void AButton::setChecked(bool checked)
{
    if (hasLiveWindow())
        SendMessageA(getHwnd(), BM_SETCHECK, checked ? 1 : 0, 0);
    else
        invalidate();
}

void AButton::setHilite(bool on)
{
    if (hasLiveWindow())
        SendMessageA(getHwnd(), BM_SETSTATE, on ? 1 : 0, 0);
}

APushButton::APushButton(AComponent* parent, int16_t id, const AResizeRect& frame, bool isDefault)
    : AButton(parent, id, frame)
{
    if (isDefault)
        fState |= kDefault;
}

void APushButton::readFrom(ATemplateStream& stream)
{
    AButton::readFrom(stream);
    if (stream.readShort() != 0)
        fState |= kDefault;
    fwCheck(stream.readEndMarker(), kUnit, 3815);
}

void APushButton::setDefault(bool on)
{
    AButton::setDefault(on);
    if (hasLiveWindow())
        SendMessageA(getHwnd(), BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
}

ATextButton::ATextButton(AComponent* parent, int16_t id, const AResizeRect& frame, bool isDefault,
                         const char* caption)
    : APushButton(parent, id, frame, isDefault), fCaption(caption ? caption : "")
{
}

ATextButton::~ATextButton()
{
    fwCheck(fNative == nullptr, kUnit, 3840);
}

void ATextButton::readFrom(ATemplateStream& stream)
{
    APushButton::readFrom(stream);
    fCaption = stream.readString();
    fwCheck(stream.readEndMarker(), kUnit, 3822);
}

void ATextButton::attachToParent()
{
    APushButton::attachToParent();
    ARect frame = getPlacementFrame();
    fNative = checkAlloc(static_cast<ANativeControl*>(new ANativePushButton(
                             this, fCaption.text(), extraStyles(fItemFlags), frame, true)),
                         kUnit, 3870);
    checkAlloc(static_cast<void*>(fNative->getHandle()), kUnit, 3871);
}

void ATextButton::detachFromParent()
{
    delete fNative;
    fNative = nullptr;
    APushButton::detachFromParent();
}

ANativeHandler* ATextButton::nativeWindowRecord()
{
    return fNative;
}

ACheckButton::~ACheckButton()
{
    fwCheck(fNative == nullptr, kUnit, 3841);
}

void ACheckButton::readFrom(ATemplateStream& stream)
{
    AButton::readFrom(stream);
    if (stream.readShort() != 0)
        fState |= kChecked;
    fCaption = stream.readString();
    fwCheck(stream.readEndMarker(), kUnit, 3830);
}

ANativeControl* ACheckButton::makeNative(DWORD, const ARect&)
{
    return nullptr;
}

void ACheckButton::attachToParent()
{
    AButton::attachToParent();
    ARect frame = getPlacementFrame();
    ANativeControl* native = makeNative(extraStyles(fItemFlags), frame);
    if (!native)
        return; // a plain check button has no control of its own
    fNative = native;
    checkAlloc(static_cast<void*>(fNative->getHandle()), kUnit, 3881);
}

void ACheckButton::detachFromParent()
{
    delete fNative;
    fNative = nullptr;
    AButton::detachFromParent();
}

ANativeHandler* ACheckButton::nativeWindowRecord()
{
    return fNative;
}

void ACheckBox::readFrom(ATemplateStream& stream)
{
    ACheckButton::readFrom(stream);
    fwCheck(stream.readEndMarker(), kUnit, 3835);
}

ANativeControl* ACheckBox::makeNative(DWORD style, const ARect& frame)
{
    return new ANativeCheckBox(this, fCaption.text(), style, frame, true);
}

void ARadioButton::readFrom(ATemplateStream& stream)
{
    ACheckButton::readFrom(stream);
    fwCheck(stream.readEndMarker(), kUnit, 3836);
}

ANativeControl* ARadioButton::makeNative(DWORD style, const ARect& frame)
{
    return new ANativeRadioButton(this, fCaption.text(), style, frame, true);
}
