#include "framework/controls/fcontrol.h"

#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fresourc.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "framework/windows/wxchilds.h"

#include <algorithm>
#include <cstring>
#include <string>

DWORD extraStyles(uint16_t itemFlags)
{
    DWORD style = 0;
    if (itemFlags & AClusterItem::kTabStop)
        style |= WS_TABSTOP;
    if (itemFlags & AClusterItem::kGroupStart)
        style |= WS_GROUP;
    return style;
}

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
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 3790);
}

void AControl::enableNative(bool enabled)
{
    AAtomicItem::enableNative(enabled);
    invalidate();
}

void AButton::readFrom(ATemplateStream& stream)
{
    AControl::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 3800);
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
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 3815);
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
    fwCheck(fNative == nullptr, kFcontrolUnit, 3840);
}

void ATextButton::readFrom(ATemplateStream& stream)
{
    APushButton::readFrom(stream);
    fCaption = stream.readString();
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 3822);
}

void ATextButton::attachToParent()
{
    APushButton::attachToParent();
    ARect frame = getPlacementFrame();
    // A button read as the default one shows it from the start.
    DWORD style = extraStyles(fItemFlags) | ((fState & kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    fNative = checkAlloc(
        static_cast<ANativeControl*>(new ANativePushButton(this, fCaption.text(), style, frame, true)),
        kFcontrolUnit, 3870);
    checkAlloc(static_cast<void*>(fNative->getHandle()), kFcontrolUnit, 3871);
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
    fwCheck(fNative == nullptr, kFcontrolUnit, 3841);
}

void ACheckButton::readFrom(ATemplateStream& stream)
{
    AButton::readFrom(stream);
    if (stream.readShort() != 0)
        fState |= kChecked;
    fCaption = stream.readString();
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 3830);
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
    checkAlloc(static_cast<void*>(fNative->getHandle()), kFcontrolUnit, 3881);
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
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 3835);
}

ANativeControl* ACheckBox::makeNative(DWORD style, const ARect& frame)
{
    if (appWantsBorderedControls())
        return new ANativeBorCheck(this, fCaption.text(), style, frame, true);
    return new ANativeCheckBox(this, fCaption.text(), style, frame, true);
}

void ARadioButton::readFrom(ATemplateStream& stream)
{
    ACheckButton::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 3836);
}

ANativeControl* ARadioButton::makeNative(DWORD style, const ARect& frame)
{
    if (appWantsBorderedControls())
        return new ANativeBorRadio(this, fCaption.text(), style, frame, true);
    return new ANativeRadioButton(this, fCaption.text(), style, frame, true);
}

// ---------------------------------------------------------------------------
// Edit box

VQ_IMPLEMENT_CLASS(AEditBox, AControl, "AEditBox", 119)

AEditFilter::AEditFilter(AEditBox* editBox) : fEditBox(editBox)
{
    fwCheck(editBox != nullptr, kFcontrolUnit, 4070);
}

AString AEditFilter::filterInput(const char* text)
{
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
    fItemFlags |= static_cast<uint16_t>(kCommandTarget) | kTabStop | kTakesFocus | extraFlags;
}

AEditBox::~AEditBox()
{
    fwCheck(fNative == nullptr, kFcontrolUnit, 4160);
    delete fFilter;
}

void AEditBox::readFrom(ATemplateStream& stream)
{
    AControl::readFrom(stream);
    fItemFlags |= stream.readUShort();
    fText = stream.readString();
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 4100);
}

bool AEditBox::isMultiLine()
{
    HWND hwnd = getHwnd();
    return hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & ES_MULTILINE);
}

int32_t AEditBox::measureLineHeight()
{
    AMeasureDisplayLock lock(this);
    ADisplayEnv* env = getDisplayEnv();
    AFont* font = env && env->font ? env->font : (gApp ? gApp->getDefaultFont() : nullptr);
    fwCheck(font != nullptr, kFcontrolUnit, 4125);
    AFontMetrics metrics = (*font)->getMetrics();
    return metrics.ascent + metrics.descent + metrics.leading;
}

ARect AEditBox::nativeRect(const ARect& frame, int32_t line, bool single) const
{
    // A single line sits centred in the frame's height.
    int32_t inset = single ? (frame.bottom - frame.top - line) / 2 : 2;
    return ARect(frame.left + 2, frame.top + inset, frame.right - 2, frame.bottom - inset);
}

void AEditBox::nativeWindowMoved()
{
    HWND hwnd = fNative ? fNative->getHandle() : nullptr;
    // A frame too small for the field never settles: the system clamps the field, whose
    // move comes back here with another size. The move made here is not a new placement.
    if (!hwnd || !gApp || !gApp->getWindowManager() || fPlacingNative)
        return;
    ADisplayComponent* parent = getDisplayParent();
    const APoint offset = parent ? parent->getWindowOffset() : APoint(0, 0);
    const ARect placed = gApp->getWindowManager()->getClientRectIn(hwnd);
    const ARect frameInWindow(fFrame.left + offset.h, fFrame.top + offset.v, fFrame.right + offset.h,
                              fFrame.bottom + offset.v);
    const int32_t line = measureLineHeight();
    const bool single = !(GetWindowLongA(hwnd, GWL_STYLE) & ES_MULTILINE);
    if (placed == nativeRect(frameInWindow, line, single))
        return;
    storeFrame(ARect(placed.left - offset.h, placed.top - offset.v, placed.right - offset.h,
                     placed.bottom - offset.v));
    const ARect r = nativeRect(placed, line, single);
    fPlacingNative = true;
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    fPlacingNative = false;
}

void AEditBox::attachToParent()
{
    AControl::attachToParent();
    ADisplayComponent* parent = getDisplayParent();
    ARect frame = parent ? parent->localToWindowRect(getPlacementFrame()) : getPlacementFrame();
    DWORD style = extraStyles(fItemFlags);
    if (fItemFlags & kPassword)
        style |= ES_PASSWORD;
    int32_t line = measureLineHeight();
    int32_t height = frame.bottom - frame.top;
    bool single = !(fItemFlags & kAlwaysMultiLine) && 2 * (line + 2) > height;
    if (single) {
        if (fItemFlags & kAutoScroll)
            style |= ES_AUTOHSCROLL;
    } else {
        style |= ES_MULTILINE;
        if (fItemFlags & kAutoScroll)
            style |= ES_AUTOVSCROLL;
    }
    // The environment's alignment value: 2 and 3 centre, 1 aligns right.
    const int16_t align = getEnvAlignment(getDisplayEnv());
    if (align & AStaticText::kCentred)
        style |= ES_CENTER;
    else if (align & AStaticText::kRight)
        style |= ES_RIGHT;
    fNative = checkAlloc(static_cast<ANativeControl*>(new ANativeEditBox(
                             this, fText.text(), style, nativeRect(frame, line, single), true)),
                         kFcontrolUnit, 4120);
    checkAlloc(static_cast<void*>(fNative->getHandle()), kFcontrolUnit, 4121);
    SendMessageA(fNative->getHandle(), EM_LIMITTEXT, static_cast<WPARAM>(fMaxLength), 0);
    if (fCursorId == 0)
        fCursorId = 32513; // the system I-beam
}

void AEditBox::detachFromParent()
{
    delete fNative;
    fNative = nullptr;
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
    fwCheck(hwnd != nullptr, kFcontrolUnit, 4110);
    return hwnd;
}

void AEditBox::setFilter(AEditFilter* filter)
{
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

void AEditBox::restoreText(const AString& text)
{
    if (fMaxLength >= 0 && text.length() > static_cast<uint32_t>(fMaxLength))
        setText(AString(text.text(), static_cast<uint32_t>(fMaxLength)));
    else
        setText(text);
}

std::pair<int32_t, int32_t> AEditBox::getSelection()
{
    DWORD start = 0, end = 0;
    SendMessageA(checkedHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int32_t>(start), static_cast<int32_t>(end)};
}

void AEditBox::setSelection(int32_t start, int32_t end)
{
    SendMessageA(checkedHwnd(), EM_SETSEL, static_cast<WPARAM>(start), end);
}

void AEditBox::replaceSelection(const char* text)
{
    SendMessageA(checkedHwnd(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

void AEditBox::selectAll()
{
    setSelection(0, GetWindowTextLengthA(checkedHwnd()));
}

namespace {

constexpr int16_t kSelectAllCommand = 35;
constexpr int16_t kSelectAllAction = 36;

} // namespace

void AEditBox::installActions()
{
    AControl::installActions();
    addAction(kSelectAllCommand, this, kSelectAllAction, nullptr);
}

ACommand* AEditBox::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kSelectAllCommand)
        return AControl::doMenuCommand(command, value);
    if (fNative && fNative->getHandle())
        selectAll();
    return gNoChangeCommand;
}

int16_t AEditBox::commandStatus(int16_t command, AActionEvent* value)
{
    if (command != kSelectAllCommand)
        return AControl::commandStatus(command, value);
    return fNative && fNative->getHandle() && GetWindowTextLengthA(fNative->getHandle()) > 0 ? 1 : 2;
}

AString AEditBox::getSelectedText()
{
    HWND hwnd = checkedHwnd();
    auto [start, end] = getSelection();
    int32_t length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    return AString(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)).c_str());
}

ACommand* AEditBox::handleEvent2(AKeyEvent& event)
{
    int16_t c = event.fChar;
    if (fFilter && c >= 0x20 && !fFilter->accepts(c))
        return gNoChangeCommand;
    if (c == '\n' || c == '\r')
        return (fItemFlags & kMultiLineKeys) ? gPassThroughCommand : gNoChangeCommand;
    // Tab moves the keys between the window's items: where it cannot (the ends of the
    // order), a field of several lines took its character into the words.
    if (c == '\t')
        return gNoChangeCommand;
    return gPassThroughCommand;
}

ACommand* AEditBox::handleKeyEvent(AKeyEvent& event)
{
    if (event.fKey == VK_RETURN && (fItemFlags & kMultiLineKeys))
        return gPassThroughCommand2;
    if (event.fKey == VK_RETURN || event.fKey == 0) {
        if (!event.fDown)
            return gNoChangeCommand;
        // The dialog's default item (an enabled one, looked for outward), else the field's
        // own command, else the next field.
        AItemCluster* cluster = getItemClusterChecked();
        if (cluster && cluster->activateDefaultItem(1))
            return gNoChangeCommand;
        if (fCluster && (fState & kEnabled) && notifyTarget(2))
            return gNoChangeCommand;
        if (AWindow* window = getWindow())
            window->focusNextItem();
        return gNoChangeCommand;
    }
    postChange(2);
    return AControl::handleKeyEvent(event);
}

bool AEditBox::canCopy()
{
    // The text of a password field never goes to the clipboard.
    if ((fItemFlags & kPassword) || !fNative || !fNative->getHandle())
        return false;
    auto [start, end] = getSelection();
    return start != end;
}

bool AEditBox::canClear()
{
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
    if (format != CF_TEXT || (fItemFlags & kPassword))
        return nullptr;
    AString text = getSelectedText();
    if (fFilter)
        text = fFilter->filterOutput(text.text());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(text.length()) + 1);
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), text.text(), static_cast<size_t>(text.length()) + 1);
    GlobalUnlock(block);
    return block;
}

ACommand* AEditBox::importData(uint32_t format, HGLOBAL data)
{
    fwCheck(format == CF_TEXT, kFcontrolUnit, 4180);
    std::string text;
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
        text.assign(p, strnlen(p, GlobalSize(data)));
        GlobalUnlock(data);
    }
    if (fFilter)
        text = fFilter->filterInput(text.c_str()).text();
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

bool AEditBox::draw(const ARect&)
{
    if ((fItemFlags & kBorder) && !(fItemFlags & kHalo)) {
        if (AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr)
            context->frameRect(getLocalBounds(), 1);
    }
    return true;
}

void AEditBox::listCopyFormats(AList& formats)
{
    formats.append(reinterpret_cast<void*>(static_cast<uintptr_t>(CF_TEXT)));
}

AString AEditBox::getClipboardNote()
{
    return AString();
}

void AEditBox::activate()
{
    if (!(fItemFlags & kMultiLineKeys) && fNative && fNative->getHandle())
        selectAll();
}

void AEditBox::setActive(bool active)
{
    AControl::setActive(active);
    if (fItemFlags & kHalo)
        invalidateBorderInParent();
}

void AEditBox::targetChainChanged(bool on)
{
    AControl::targetChainChanged(on);
    if (fItemFlags & kHalo)
        invalidateBorderInParent();
}

ARect AEditBox::getVisibleFrame()
{
    if (fItemFlags & kHalo)
        return ARect(fFrame.left - 4, fFrame.top - 4, fFrame.right + 4, fFrame.bottom + 4);
    if (fItemFlags & kBorder) {
        // A frame no taller than the font's line leaves the centred field no margin above and
        // below it: there the line goes round the field a pixel out, as the halo's ring goes
        // round, rather than under the field, which showed only its ends.
        if (!fNative || !fNative->getHandle())
            return fFrame;
        const ARect body = getBodyFrame();
        return ARect(fFrame.left, std::min(fFrame.top, body.top - 1), fFrame.right,
                     std::max(fFrame.bottom, body.bottom + 1));
    }
    return AControl::getVisibleFrame();
}

ARect AEditBox::getBodyFrame()
{
    HWND hwnd = fNative ? fNative->getHandle() : nullptr;
    ADisplayComponent* parent = getDisplayParent();
    if ((fItemFlags & (kHalo | kBorder)) != kBorder || !hwnd || !parent || !gApp || !gApp->getWindowManager())
        return fFrame;
    // The native field's place in the parent: the margin round it is the border's.
    const APoint offset = parent->getWindowOffset();
    const ARect placed = gApp->getWindowManager()->getClientRectIn(hwnd);
    return ARect(placed.left - offset.h, placed.top - offset.v, placed.right - offset.h,
                 placed.bottom - offset.v);
}

void AEditBox::drawBorder(ADisplayComponent*, const ARect& visibleFrame, const ARect&)
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    if (!(fItemFlags & kHalo)) {
        // The parent's context is current, clipped to the margin round the native field.
        if ((fItemFlags & kBorder) && context)
            context->frameRect(visibleFrame, 1);
        return;
    }
    // The ring shows while the field has the focus of an active window.
    bool focused = hasFlag(kActive) && (getFlags() & kTargetChain);
    drawFocusRing(context, visibleFrame, (fItemFlags & kBorder) != 0, focused);
}

ACommand* AEditBox::doMouseDown(ALocatedPoint&)
{
    // The first click into a field that is not the target only makes it the target.
    if (fClickTakesFocus && (!gApp || gApp->getTarget() != this)) {
        becomeTarget(true);
        invalidate();
        return gNoChangeCommand;
    }
    return gPassThroughCommand;
}

ACommand* AEditBox::doMouseUp(ALocatedPoint& event)
{
    postChange(2);
    return AControl::doMouseUp(event);
}

ACommand* AEditBox::doRightMouseDown(ALocatedPoint&)
{
    return gPassThroughCommand2;
}

int32_t AEditBox::dispatchMouseWheel(ALocatedPoint& event, AWheelEvent& wheel)
{
    // A control is no root: the enclosing window finds what lies under the mouse.
    ADisplayComponent* root = getDisplayParent();
    while (root && !objectCast<AWindow>(root))
        root = root->getDisplayParent();
    if (!root)
        return 0;
    HWND own = getHwnd();
    HWND outer = root->getHwnd();
    if (!own || !outer || !gApp || !gApp->getWindowManager())
        return 0;
    AWindowManager* manager = gApp->getWindowManager();
    APoint from = manager->clientToDesktop(own);
    APoint to = manager->clientToDesktop(outer);
    APoint inOwn = localToWindow(event.point());
    APoint inOuter(inOwn.h + from.h - to.h, inOwn.v + from.v - to.v);
    ALocatedPoint located = event;
    located.setPoint(root->windowToLocal(inOuter));
    return root->dispatchMouseWheel(located, wheel);
}

// ---------------------------------------------------------------------------
// Item lists

AItemList::~AItemList()
{
    fwCheck(fValues.first() == 0, kFcontrolUnit, 4230);
}

const char* AItemList::findLineEnd(const char* text)
{
    const char* p = text;
    while (*p && *p != '\r' && *p != '\n')
        ++p;
    if (*p == '\r' && p[1] == '\n')
        return p + 1;
    return p;
}

const char* AItemList::findValueMarker(const char* text)
{
    for (const char* p = text; *p && *p != '\r' && *p != '\n'; ++p) {
        if (*p == '\\') {
            if (!p[1] || p[1] == '\r' || p[1] == '\n')
                return nullptr;
            ++p; // the escaped character is no marker
            continue;
        }
        if (*p == '#')
            return p + 1;
    }
    return nullptr;
}

int16_t AItemList::removeItem(int16_t position)
{
    if (Pix at = fValues.seek(position)) {
        delete static_cast<AString*>(fValues.contents(at));
        fValues.remove(position);
        // Later values move down by one.
        int32_t last = position;
        for (Pix p = fValues.first(); p; fValues.next(p))
            last = std::max(last, fValues.key(p));
        for (int32_t k = position + 1; k <= last; ++k) {
            Pix from = fValues.seek(k);
            fwCheck(from != 0, kFcontrolUnit, 4260);
            void* value = fValues.contents(from);
            fValues.remove(k);
            fValues[k - 1] = value;
        }
    }
    return count();
}

void AItemList::removeAll()
{
    for (Pix p = fValues.first(); p; fValues.next(p))
        delete static_cast<AString*>(fValues.contents(p));
    fValues.clear();
}

int16_t AItemList::addItems(const char* text, int16_t position)
{
    if (!text)
        return 0;
    bool inserting = position >= 0;
    int16_t start = count();
    int16_t running = start;
    const char* line = text;
    bool lastBreakWasEnd = false;
    while (*line && !lastBreakWasEnd) {
        const char* end = findLineEnd(line);
        const char* marker = findValueMarker(line);
        // The line's own text stops at its break (CR, LF or CR LF), or at the "#".
        const char* stop = end;
        if (*stop == '\n' && stop > line && stop[-1] == '\r')
            --stop;
        const char* textEnd = marker ? marker - 1 : stop;
        std::string item(line, static_cast<size_t>(textEnd - line));
        int16_t at;
        if (inserting) {
            at = insertItem(item.c_str(), position);
            fwCheck(at == position, kFcontrolUnit, 4290);
        } else {
            at = appendItem(item.c_str());
            fwCheck(at >= 0, kFcontrolUnit, 4293);
        }
        if (marker) {
            // Values of the items after the new one move up by one, from the last down.
            for (int32_t k = running - 1; k >= at; --k) {
                Pix from = fValues.seek(k);
                fwCheck(from != 0, kFcontrolUnit, 4298);
                void* value = fValues.contents(from);
                fValues.remove(k);
                fValues[k + 1] = value;
            }
            fValues[at] = new AString(std::string(marker, static_cast<size_t>(stop - marker)).c_str());
        }
        ++running;
        if (inserting)
            ++position;
        lastBreakWasEnd = *end == '\0';
        line = *end ? end + 1 : end;
    }
    return static_cast<int16_t>(running - start);
}

AString AItemList::getItemValue(int16_t position)
{
    if (position < 0 || position >= count())
        return AString();
    Pix p = fValues.seek(position);
    fwCheck(p != 0, kFcontrolUnit, 4310);
    return *static_cast<AString*>(fValues.contents(p));
}

void AItemList::fillFromStringList()
{
    if (!fStringListId)
        return;
    AStringList list(fStringListId);
    int32_t n = list.getCount();
    fwCheck(n >= 0, kFcontrolUnit, 4320);
    for (int32_t i = 0; i < n; ++i)
        addItems(list.getString(i).text());
}

void AItemList::readItemList(ATemplateStream& stream)
{
    fStringListId = stream.readShort();
}

VQ_IMPLEMENT_CLASS(AListControl, AControl, "AListControl", 140)
VQ_IMPLEMENT_CLASS(AListBox, AListControl, "AListBox", 118)
VQ_IMPLEMENT_CLASS(AComboBox, AListControl, "AComboBox", 135)

AListControl::AListControl(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t stringListId,
                           uint16_t flags)
    : AControl(parent, id, frame)
{
    fStringListId = stringListId;
    fItemFlags |= kTabStop | kTakesFocus | flags;
}

void AListControl::readFrom(ATemplateStream& stream)
{
    AControl::readFrom(stream);
    readItemList(stream);
    if (stream.readShort() != 0)
        fItemFlags |= kSorted;
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 4240);
}

void AListControl::detachFromParent()
{
    removeAll();
    AControl::detachFromParent();
}

void AListControl::fill()
{
    fillFromStringList();
    if (count() > 0 && !(fItemFlags & kNoInitialSelection))
        select(0);
}

HWND AListControl::checkedHwnd()
{
    HWND hwnd = fNative ? fNative->getHandle() : nullptr;
    fwCheck(hwnd != nullptr, kFcontrolUnit, 4250);
    return hwnd;
}

namespace {

AString listText(HWND hwnd, UINT lengthMessage, UINT textMessage, int16_t position)
{
    LRESULT n = SendMessageA(hwnd, lengthMessage, static_cast<WPARAM>(position), 0);
    if (n < 0)
        return AString();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(hwnd, textMessage, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text.data()));
    return AString(text.c_str());
}

} // namespace

AListBox::~AListBox()
{
    fwCheck(fNative == nullptr, kFcontrolUnit, 4335);
}

void AListBox::readFrom(ATemplateStream& stream)
{
    AListControl::readFrom(stream);
    fItemFlags |= stream.readUShort();
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 4245);
}

void AListBox::attachToParent()
{
    AControl::attachToParent();
    DWORD style = extraStyles(fItemFlags) | WS_BORDER | WS_VSCROLL | LBS_DISABLENOSCROLL |
                  LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
    if (fItemFlags & kSorted)
        style |= LBS_SORT;
    if (fItemFlags & kNoInitialSelection)
        style |= LBS_MULTIPLESEL | LBS_EXTENDEDSEL;
    if (fItemFlags & kHorizontalOrEditable)
        style |= WS_HSCROLL;
    fNative = checkAlloc(
        static_cast<ANativeControl*>(new ANativeListBox(this, "", style, getPlacementFrame(), true)),
        kFcontrolUnit, 4270);
    checkAlloc(static_cast<void*>(fNative->getHandle()), kFcontrolUnit, 4271);
    fill();
}

void AListBox::detachFromParent()
{
    delete fNative;
    fNative = nullptr;
    AListControl::detachFromParent();
}

ANativeHandler* AListBox::nativeWindowRecord()
{
    return fNative;
}

ACommand* AListBox::handleKeyEvent(AKeyEvent& event)
{
    if (event.fDown && (event.fKey == VK_RETURN || event.fKey == 0)) {
        // Consumed only when an enabled default item, here or further out, took it.
        AItemCluster* cluster = getItemClusterChecked();
        return cluster && cluster->activateDefaultItem(1) ? gNoChangeCommand : gPassThroughCommand;
    }
    return AListControl::handleKeyEvent(event);
}

void AListBox::select(int16_t position)
{
    if (position < 0 || position >= count())
        return;
    if (position != selectedIndex())
        SendMessageA(checkedHwnd(), LB_SETCURSEL, static_cast<WPARAM>(position), 0);
    postChange(2);
}

int16_t AListBox::count()
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), LB_GETCOUNT, 0, 0));
}

int16_t AListBox::selectedIndex()
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), LB_GETCURSEL, 0, 0));
}

int16_t AListBox::find(const char* text, int16_t after, bool prefix)
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), prefix ? LB_FINDSTRING : LB_FINDSTRINGEXACT,
                                             static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text)));
}

AString AListBox::itemText(int16_t position)
{
    if (position < 0 || position >= count())
        return AString();
    return listText(checkedHwnd(), LB_GETTEXTLEN, LB_GETTEXT, position);
}

int16_t AListBox::insertItem(const char* text, int16_t position)
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), LB_INSERTSTRING, static_cast<WPARAM>(position),
                                             reinterpret_cast<LPARAM>(text)));
}

int16_t AListBox::appendItem(const char* text)
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int16_t AListBox::removeItem(int16_t position)
{
    if (position < 0 || position >= count())
        return -1;
    SendMessageA(checkedHwnd(), LB_DELETESTRING, static_cast<WPARAM>(position), 0);
    return AItemList::removeItem(position);
}

void AListBox::removeAll()
{
    if (fNative && fNative->getHandle())
        SendMessageA(fNative->getHandle(), LB_RESETCONTENT, 0, 0);
    AItemList::removeAll();
}

AComboBox::~AComboBox()
{
    fwCheck(fNative == nullptr, kFcontrolUnit, 4336);
}

void AComboBox::readFrom(ATemplateStream& stream)
{
    AListControl::readFrom(stream);
    fText = stream.readString();
    if (stream.readShort() != 0)
        fItemFlags |= kHorizontalOrEditable;
    fwCheck(stream.readEndMarker(), kFcontrolUnit, 4246);
}

void AComboBox::attachToParent()
{
    AControl::attachToParent();
    DWORD style = extraStyles(fItemFlags) | WS_BORDER | CBS_DISABLENOSCROLL | CBS_AUTOHSCROLL;
    style |= (fItemFlags & kHorizontalOrEditable) ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
    if (fItemFlags & kSorted)
        style |= CBS_SORT;
    fNative = checkAlloc(static_cast<ANativeControl*>(
                             new ANativeComboBox(this, fText.text(), style, getPlacementFrame(), true)),
                         kFcontrolUnit, 4280);
    checkAlloc(static_cast<void*>(fNative->getHandle()), kFcontrolUnit, 4281);
    setText(fText);
    fill();
}

void AComboBox::detachFromParent()
{
    delete fNative;
    fNative = nullptr;
    AListControl::detachFromParent();
}

ANativeHandler* AComboBox::nativeWindowRecord()
{
    return fNative;
}

ACommand* AComboBox::handleKeyEvent(AKeyEvent& event)
{
    if (event.fKey == VK_RETURN && isDroppedDown())
        return gPassThroughCommand2;
    return AListControl::handleKeyEvent(event);
}

void AComboBox::select(int16_t position)
{
    if (position < 0 || position >= count() || position == selectedIndex())
        return;
    SendMessageA(checkedHwnd(), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    postChange(2);
}

int16_t AComboBox::count()
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), CB_GETCOUNT, 0, 0));
}

int16_t AComboBox::selectedIndex()
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), CB_GETCURSEL, 0, 0));
}

int16_t AComboBox::find(const char* text, int16_t after, bool prefix)
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), prefix ? CB_FINDSTRING : CB_FINDSTRINGEXACT,
                                             static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text)));
}

AString AComboBox::itemText(int16_t position)
{
    if (position < 0 || position >= count())
        return AString();
    return listText(checkedHwnd(), CB_GETLBTEXTLEN, CB_GETLBTEXT, position);
}

int16_t AComboBox::insertItem(const char* text, int16_t position)
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), CB_INSERTSTRING, static_cast<WPARAM>(position),
                                             reinterpret_cast<LPARAM>(text)));
}

int16_t AComboBox::appendItem(const char* text)
{
    return static_cast<int16_t>(SendMessageA(checkedHwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int16_t AComboBox::removeItem(int16_t position)
{
    if (position < 0 || position >= count())
        return -1;
    SendMessageA(checkedHwnd(), CB_DELETESTRING, static_cast<WPARAM>(position), 0);
    return AItemList::removeItem(position);
}

void AComboBox::removeAll()
{
    if (fNative && fNative->getHandle())
        SendMessageA(fNative->getHandle(), CB_RESETCONTENT, 0, 0);
    AItemList::removeAll();
}

void AComboBox::showDropDown(bool show)
{
    SendMessageA(checkedHwnd(), CB_SHOWDROPDOWN, show ? 1 : 0, 0);
}

bool AComboBox::isDroppedDown()
{
    return fNative && fNative->getHandle() &&
           SendMessageA(fNative->getHandle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}
