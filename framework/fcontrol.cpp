/*
 * Implements the button family and the edit box as components that wrap native Windows controls. A
 * component is built or read from a template stream first; attachToParent then creates the native
 * control from the collected flags and caption, and detachFromParent deletes it. The wrapper in
 * fNative is shared by both steps and by nativeWindowRecord, and the destructors check that it is
 * gone. Edit box text lives in the native field once attached, so selection and clipboard methods
 * work through its window handle.
 */
#include "framework/fcontrol.h"

#include "framework/fappli.h"
#include "framework/fappmain.h"
#include "framework/fcheck.h"
#include "framework/fcommand.h"
#include "framework/fwindow.h"
#include "framework/wxchilds.h"

#include <algorithm>
#include <cstring>
#include <string>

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
    // Each class reads its base's part, then its own fields, then one end marker. The order has to
    // match the stream, or the check fails here or in a derived class.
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
    // The flags change before the derived classes turn them into window styles, so the cleared
    // kTabStop is not there to become WS_TABSTOP.
    fItemFlags = static_cast<uint16_t>((fItemFlags | kFollowsState) & ~(kTabStop | kTakesFocus));
    AControl::attachToParent();
}

bool AButton::hasLiveWindow()
{
    HWND hwnd = getHwnd();
    // A handle can outlast its window, so a non-null value alone is not enough to send messages
    // to.
    return hwnd && IsWindow(hwnd);
}

void AButton::flash()
{
    setHilite(true);
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32. The calling thread is held here for the whole 200 ms.
    while (GetTickCount() - start < 200)
        Sleep(1);
    setHilite(false);
}

void AButton::stateChanged(uint16_t state)
{
    AControl::stateChanged(state);
    // Passing the id to the cluster keeps its default item in step with the button that has just
    // gained the state.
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
    // BM_SETSTATE changes only the pressed look; it does not click the button.
    if (hasLiveWindow())
        SendMessageA(getHwnd(), BM_SETSTATE, on ? 1 : 0, 0);
}

APushButton::APushButton(AComponent* parent, int16_t id, const AResizeRect& frame, bool isDefault)
    : AButton(parent, id, frame)
{
    // The bit is set directly because no window exists yet that would need the style message sent
    // by setDefault.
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
    // The last argument, 1, makes the control redraw with its new border.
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
    // The owner has to detach the button before destroying it, since only detachFromParent deletes
    // the native control.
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
    // The wrapper and its window are checked separately, as the object can exist although Windows
    // refused to create the window.
    checkAlloc(static_cast<void*>(fNative->getHandle()), kUnit, 3871);
}

void ATextButton::detachFromParent()
{
    // The native control goes before the base class detaches, and the null pointer keeps
    // nativeWindowRecord from handing out a deleted object.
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
    // Virtual call: check boxes and radio buttons return their own control here, already carrying
    // the caption and styles.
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

// ---------------------------------------------------------------------------
// Edit box

VQ_IMPLEMENT_CLASS(AEditBox, AControl, "AEditBox", 119)

AEditFilter::AEditFilter(AEditBox* editBox) : fEditBox(editBox)
{
    fwCheck(editBox != nullptr, kUnit, 4070);
}

AString AEditFilter::filterInput(const char* text)
{
    // The base filter passes text through unchanged in both directions; a derived filter overrides
    // the direction it needs.
    return AString(text);
}

AString AEditFilter::filterOutput(const char* text)
{
    return AString(text);
}

AEditBox::AEditBox()
{
    fItemFlags |= kCommandTarget;
}

AEditBox::AEditBox(AComponent* parent, int16_t id, const AResizeRect& frame, uint16_t extraFlags,
                   const char* text)
    : AControl(parent, id, frame), fText(text ? text : "")
{
    fItemFlags |= kCommandTarget | extraFlags;
}

AEditBox::~AEditBox()
{
    fwCheck(fNative == nullptr, kUnit, 4160);
    delete fFilter;
}

void AEditBox::readFrom(ATemplateStream& stream)
{
    AControl::readFrom(stream);
    // The stream's flags are added to those already set, so kCommandTarget from the constructor
    // survives.
    fItemFlags |= stream.readUShort();
    fText = stream.readString();
    fwCheck(stream.readEndMarker(), kUnit, 4100);
}

namespace {

// The height of one line of the control's font, leading included.
int32_t lineHeight(HWND parent)
{
    // Measures with the font of the window passed in, the parent's, because the native field does
    // not exist yet when its layout is chosen.
    HDC dc = GetDC(parent);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The old font must be back in the device context before it is released.
    SelectObject(dc, old);
    ReleaseDC(parent, dc);
    return tm.tmHeight + tm.tmExternalLeading;
}

} // namespace

bool AEditBox::isMultiLine()
{
    HWND hwnd = getHwnd();
    // Reads the style of the real window, so the answer is false while the box is detached,
    // whatever its flags say.
    return hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & ES_MULTILINE);
}

void AEditBox::attachToParent()
{
    AControl::attachToParent();
    ARect frame = getPlacementFrame();
    DWORD style = extraStyles(fItemFlags);
    if (fItemFlags & kPassword)
        style |= ES_PASSWORD;
    AComponent* parent = getParent();
    int32_t line = lineHeight(parent ? parent->findNativeHwnd() : nullptr);
    int32_t height = frame.bottom - frame.top;
    // A field is multi-line once two lines with 2 pixels extra each fit. With a line of 16 the
    // bound is 36: a height of 35 gives a single line, 36 a multi-line field. kAlwaysMultiLine
    // skips the measurement.
    bool single = !(fItemFlags & kAlwaysMultiLine) && 2 * (line + 2) > height;
    if (single) {
        if (fItemFlags & kAutoScroll)
            style |= ES_AUTOHSCROLL;
    } else {
        style |= ES_MULTILINE;
        if (fItemFlags & kAutoScroll)
            style |= ES_AUTOVSCROLL;
    }
    // The native field sits inside the frame, a single line centred in its height.
    int32_t inset = single ? (height - line) / 2 : 2;
    // A single line of 16 in a frame 24 high has an inset of 4 above and below, which leaves
    // exactly 16 for the text.
    ARect native(frame.left + 2, frame.top + inset, frame.right - 2, frame.bottom - inset);
    fNative =
        checkAlloc(static_cast<ANativeControl*>(new ANativeEditBox(this, fText.text(), style, native, true)),
                   kUnit, 4120);
    checkAlloc(static_cast<void*>(fNative->getHandle()), kUnit, 4121);
    // Applies a limit that setMaxLength stored before there was a window to send it to.
    SendMessageA(fNative->getHandle(), EM_LIMITTEXT, static_cast<WPARAM>(fMaxLength), 0);
}

void AEditBox::detachFromParent()
{
    delete fNative;
    fNative = nullptr;
    // The filter ends with the attachment, so a box that is attached again needs a new one.
    delete fFilter;
    fFilter = nullptr;
    AControl::detachFromParent();
}

ANativeHandler* AEditBox::nativeWindowRecord()
{
    return fNative;
}

HWND AEditBox::checkedHwnd()
{
    HWND hwnd = fNative ? fNative->getHandle() : nullptr;
    // The selection methods need a live native field; calling them on a detached box fails this
    // check.
    fwCheck(hwnd != nullptr, kUnit, 4110);
    return hwnd;
}

void AEditBox::setFilter(AEditFilter* filter)
{
    // Setting the same filter again must not delete it. Otherwise the box takes ownership of the
    // new one, and null simply removes the old.
    if (filter == fFilter)
        return;
    delete fFilter;
    fFilter = filter;
}

void AEditBox::setMaxLength(int32_t n)
{
    fMaxLength = n;
    if (fNative && fNative->getHandle())
        SendMessageA(fNative->getHandle(), EM_LIMITTEXT, static_cast<WPARAM>(n), 0);
}

std::pair<int32_t, int32_t> AEditBox::getSelection()
{
    DWORD start = 0, end = 0;
    // The positions are taken through the two 32-bit variables, because the message's return value
    // packs them into 16 bits each.
    SendMessageA(checkedHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int32_t>(start), static_cast<int32_t>(end)};
}

void AEditBox::setSelection(int32_t start, int32_t end)
{
    SendMessageA(checkedHwnd(), EM_SETSEL, static_cast<WPARAM>(start), end);
}

void AEditBox::replaceSelection(const char* text)
{
    // The zero argument makes the replacement one that the field cannot undo.
    SendMessageA(checkedHwnd(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

void AEditBox::selectAll()
{
    setSelection(0, GetWindowTextLengthA(checkedHwnd()));
}

AString AEditBox::getSelectedText()
{
    HWND hwnd = checkedHwnd();
    auto [start, end] = getSelection();
    int32_t length = GetWindowTextLengthA(hwnd);
    // One byte more than the text, for the terminator that GetWindowTextA writes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    // Start is clamped first, then end against start, so the count below cannot be negative. A
    // selection of 3 to 9 in a text of length 5 becomes 3 to 5, two characters.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    return AString(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)).c_str());
}

ACommand* AEditBox::handleEvent2(AKeyEvent& event)
{
    int16_t c = event.fChar;
    // The filter is asked only from the space character up, so control characters such as
    // backspace work whatever it accepts.
    if (fFilter && c >= 0x20 && !fFilter->accepts(c))
        return gNoChangeCommand;
    if (c == '\n' || c == '\r')
        return (fItemFlags & kMultiLineKeys) ? gPassThroughCommand : gNoChangeCommand;
    return gPassThroughCommand;
}

ACommand* AEditBox::handleKeyEvent(AKeyEvent& event)
{
    if (event.fKey == VK_RETURN && (fItemFlags & kMultiLineKeys))
        return gPassThroughCommand2;
    if (event.fKey == VK_RETURN || event.fKey == 0) {
        // The release is swallowed too, so one press acts once.
        if (!event.fDown)
            return gNoChangeCommand;
        // The dialog's default item, else the field's own command, else the next field.
        if (fCluster) {
            if (AClusterItem* item = fCluster->getDefaultItem()) {
                fCluster->performItem(item->getId(), 1, item);
                return gNoChangeCommand;
            }
        }
        // The next field gets the focus only when there is no cluster, the box is disabled, or
        // notifyTarget reports that nothing handled the command.
        if (fCluster && (fState & kEnabled) && notifyTarget(2))
            return gNoChangeCommand;
        if (AWindow* window = getWindow())
            window->focusNextItem();
        return gNoChangeCommand;
    }
    // Posted before the base class sees the key, and for every key that gets this far, whether or
    // not it alters the text.
    postChange(2);
    return AControl::handleKeyEvent(event);
}

bool AEditBox::canCopy()
{
    // The text of a password field never goes to the clipboard.
    if ((fItemFlags & kPassword) || !fNative || !fNative->getHandle())
        return false;
    auto [start, end] = getSelection();
    // Equal ends mean a bare caret with nothing selected.
    return start != end;
}

bool AEditBox::canClear()
{
    // Unlike copying, clearing is allowed in a password field, as it reveals nothing.
    if (!fNative || !fNative->getHandle())
        return false;
    auto [start, end] = getSelection();
    return start != end;
}

bool AEditBox::canImportFormat(uint32_t format)
{
    return fAcceptsPaste && format == CF_TEXT;
}

HGLOBAL AEditBox::exportData(uint32_t format)
{
    // Password text is refused here as well, so a caller that did not ask canCopy first still gets
    // none.
    if (format != CF_TEXT || (fItemFlags & kPassword))
        return nullptr;
    AString text = getSelectedText();
    if (fFilter)
        text = fFilter->filterOutput(text.text());
    // CF_TEXT data ends with a zero byte, hence the extra one. The block passes to the caller.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(text.length()) + 1);
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), text.text(), static_cast<size_t>(text.length()) + 1);
    GlobalUnlock(block);
    return block;
}

ACommand* AEditBox::importData(uint32_t format, HGLOBAL data)
{
    fwCheck(format == CF_TEXT, kUnit, 4180);
    std::string text;
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
        // The block may be larger than its text or lack a terminator; the search for the end stops
        // at the block's size.
        text.assign(p, strnlen(p, GlobalSize(data)));
        GlobalUnlock(data);
    }
    if (fFilter)
        text = fFilter->filterInput(text.c_str()).text();
    // The cut follows the filter, which may have lengthened the text: with a limit of 10, a result
    // of 14 characters keeps its first 10. A negative limit means no cut.
    if (fMaxLength >= 0 && text.size() > static_cast<size_t>(fMaxLength))
        text.resize(static_cast<size_t>(fMaxLength));
    replaceSelection(text.c_str());
    return gNoChangeCommand;
}

ACommand* AEditBox::clearSelection()
{
    replaceSelection("");
    return gNoChangeCommand;
}

void AEditBox::listCopyFormats(AList& formats)
{
    // The list entry is the format number itself in pointer form, so it must not be dereferenced
    // or freed.
    formats.append(reinterpret_cast<void*>(static_cast<uintptr_t>(CF_TEXT)));
}
