/*
 * Joins the system's and the custom-controls library's child controls to framework items. A
 * constructor casts its owner to an ACommandItem, passes a class record and style bits to
 * ANativeControl, and the window is made in that constructor's body. From then on the window's
 * messages come in through dispatch, and notification codes through controlNotify, which turns
 * them into notifyTarget or postChange calls on the item. An edit box also keeps its last text
 * length between notifications. A view's own window takes the same handler base but paints through
 * the view instead of leaving that to a control.
 */
#include "framework/windows/wxchilds.h"

#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"
#include "framework/application/fcheck.h"
#include "framework/components/fcompo.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fview.h"

#include <algorithm>

namespace {

const char kWxchildsUnit[] = "wxchilds";

// The framework's child control classes, each a superclass of a system control. The
// bordered ones superclass the custom-controls library's classes, which is loaded on
// their first use (and is missing on a machine without it).
AWindowClassRecord gScrollBarClass("SCROLLBAR", "JQ_ScrollBar", nullptr, nullptr);
AWindowClassRecord gGrowBoxClass("SCROLLBAR", "JQ_GrowBox", nullptr, nullptr);
AWindowClassRecord gBorShadeClass("BorShade", "JQ_BorShade", nullptr, kBorlandLibrary);
AWindowClassRecord gGroupBoxClass("BUTTON", "JQ_GroupBox", nullptr, nullptr);
AWindowClassRecord gStaticTextClass("STATIC", "JQ_StaticText", nullptr, nullptr);
AWindowClassRecord gStaticBitmapClass("BorBtn", "JQ_StaticBitmap", nullptr, kBorlandLibrary);
AWindowClassRecord gStaticIconClass("STATIC", "JQ_StaticIcon", nullptr, nullptr);
AWindowClassRecord gPushButtonClass("BUTTON", "JQ_PushButton", nullptr, nullptr);
AWindowClassRecord gRadioButtonClass("BUTTON", "JQ_RadioButton", nullptr, nullptr);
AWindowClassRecord gCheckBoxClass("BUTTON", "JQ_CheckBox", nullptr, nullptr);
AWindowClassRecord gBorButtonClass("BorBtn", "JQ_BorButton", nullptr, kBorlandLibrary);
AWindowClassRecord gBorRadioClass("BorRadio", "JQ_BorRadio", nullptr, kBorlandLibrary);
AWindowClassRecord gBorCheckClass("BorCheck", "JQ_BorCheck", nullptr, kBorlandLibrary);
AWindowClassRecord gEditBoxClass("EDIT", "JQ_EditBox", nullptr, nullptr);
AWindowClassRecord gListBoxClass("LISTBOX", "JQ_ListBox", nullptr, nullptr);
AWindowClassRecord gComboBoxClass("COMBOBOX", "JQ_ComboBox", nullptr, nullptr);

// The same value as BN_CLICKED, so a plain click of a BUTTON class control arrives as this code.
const int kClicked = 0;

} // namespace

// Gives false while there is no application object, so it may be asked before gApp is set.
bool appWantsBorderedControls()
{
    return gApp && (gApp->getAppFlags() & (0x4000 | 0x8000)) != 0;
}

ANativeItemHandler::ANativeItemHandler(AComponent* owner, ACommandItem* item)
    : AWindowHandler(objectCast<ADisplayComponent>(owner)), fItem(item)
{
}

// Steps in front of AWindowHandler for two messages. The qualified call to
// AComponentHandler::dispatch passes over AWindowHandler's own treatment of painting and of moves,
// which would otherwise act on a control that paints and places itself. Any other message takes
// the normal window path.
void ANativeItemHandler::dispatch(ANativeResult* result, ANativeMessage* message)
{
    switch (message->message) {
    case WM_PAINT:
        // The control draws itself.
        AComponentHandler::dispatch(result, message);
        return;
    case WM_WINDOWPOSCHANGED:
        // The frame stays the item's own; the item may place its control in it again. A
        // record without an item (the size box) fills its frame: the frame follows it.
        if (!fItem)
            break;
        AComponentHandler::dispatch(result, message);
        fItem->nativeWindowMoved();
        return;
    default:
        break;
    }
    AWindowHandler::dispatch(result, message);
}

ACommandItem* ANativeItemHandler::checkedItem()
{
    fwCheck(fItem != nullptr, kWxchildsUnit, 1601);
    return fItem;
}

// Codes other than a click are dropped here, but the item is checked first, so a notification for
// a record without an item fails the check whatever its code. Records that may lack an item
// therefore have to override this method without calling it.
int32_t ANativeItemHandler::controlNotify(int32_t code)
{
    ACommandItem* item = checkedItem();
    if (code == kClicked)
        item->notifyTarget(1);
    return 0;
}

ANativeControl::ANativeControl(AComponent* owner, ACommandItem* item, AWindowClassRecord* record,
                               DWORD classStyle, const char* text, DWORD style, const ARect& frame,
                               bool create)
    : ANativeItemHandler(owner, item), AControlNativeWindow(text, style, frame, 0, 0), fRecord(record)
{
    // The native base was constructed with a last argument of 0 and the window is made here
    // instead: by now fRecord is set and the virtual classRecord() resolves to this class, which
    // is not so while the bases are being constructed.
    AControlNativeWindow::create(text, style | WS_CHILD | classStyle, frame, 0, create ? 1 : 0);
}

ANativeControl::~ANativeControl() = default;

void ANativeControl::dispatch(ANativeResult* result, ANativeMessage* message)
{
    ANativeItemHandler::dispatch(result, message);
}

// Writes the constructor and controlNotify of a control whose class differs from its neighbours
// just by class record, style bits and whether it reports clicks. With notifying false the code is
// dropped before ANativeItemHandler::controlNotify, so checkedItem() is not reached and a null
// item is allowed.
#define VQ_NATIVE_CONTROL_BODY(Name, record, classStyle, notifying)                                          \
    Name::Name(AComponent* owner, const char* text, DWORD style, const ARect& frame, bool create)            \
        : ANativeControl(owner, objectCast<ACommandItem>(owner), &record, classStyle, text, style, frame,    \
                         create)                                                                             \
    {                                                                                                        \
    }                                                                                                        \
    int32_t Name::controlNotify(int32_t code)                                                                \
    {                                                                                                        \
        return notifying ? ANativeItemHandler::controlNotify(code) : 0;                                      \
    }

VQ_NATIVE_CONTROL_BODY(ANativeScrollBar, gScrollBarClass, 0, true)
VQ_NATIVE_CONTROL_BODY(ANativeGrowBox, gGrowBoxClass, SBS_SIZEBOX, false)
VQ_NATIVE_CONTROL_BODY(ANativeGroupBox, gGroupBoxClass, BS_GROUPBOX, false)
VQ_NATIVE_CONTROL_BODY(ANativeStaticText, gStaticTextClass, 0, false)
VQ_NATIVE_CONTROL_BODY(ANativeStaticIcon, gStaticIconClass, 0, false)
VQ_NATIVE_CONTROL_BODY(ANativePushButton, gPushButtonClass, BS_PUSHBUTTON, true)
VQ_NATIVE_CONTROL_BODY(ANativeRadioButton, gRadioButtonClass, BS_RADIOBUTTON, true)
VQ_NATIVE_CONTROL_BODY(ANativeCheckBox, gCheckBoxClass, BS_CHECKBOX, true)
VQ_NATIVE_CONTROL_BODY(ANativeBorShade, gBorShadeClass, 0, false)
VQ_NATIVE_CONTROL_BODY(ANativeStaticBitmap, gStaticBitmapClass, 0, false)
VQ_NATIVE_CONTROL_BODY(ANativeBorButton, gBorButtonClass, 0, true)
VQ_NATIVE_CONTROL_BODY(ANativeBorRadio, gBorRadioClass, 0, true)
VQ_NATIVE_CONTROL_BODY(ANativeBorCheck, gBorCheckClass, 0, true)
#undef VQ_NATIVE_CONTROL_BODY

ANativeListBox::ANativeListBox(AComponent* owner, const char* text, DWORD style, const ARect& frame,
                               bool create)
    : ANativeControl(owner, objectCast<ACommandItem>(owner), &gListBoxClass, 0, text, style, frame, create)
{
}

// A changed selection is posted as change 2, while a double click notifies the target with 1, the
// number a button's click gives, so a target can treat both as the same choice. A cancelled
// selection gives 3. LBN_ERRSPACE, the control running out of memory, is raised as an assertion.
int32_t ANativeListBox::controlNotify(int32_t code)
{
    ACommandItem* item = checkedItem();
    switch (code) {
    case LBN_ERRSPACE:
        appThrowAssert("", kWxchildsUnit, 1640);
        return 0;
    case LBN_SELCHANGE:
        item->postChange(2);
        return 0;
    case LBN_DBLCLK:
        item->notifyTarget(1);
        return 0;
    case LBN_SELCANCEL:
        item->notifyTarget(3);
        return 0;
    default:
        return 0;
    }
}

ANativeComboBox::ANativeComboBox(AComponent* owner, const char* text, DWORD style, const ARect& frame,
                                 bool create)
    : ANativeControl(owner, objectCast<ACommandItem>(owner), &gComboBoxClass, 0, text, style, frame, create)
{
}

// Uses the list box's numbers for a changed selection (change 2) and a double click (1), and adds
// 9 when the user accepts an entry of the dropped list and 10 when the list is closed without a
// choice. CBN_DROPDOWN comes just before the list shows, which leaves time to resize it.
int32_t ANativeComboBox::controlNotify(int32_t code)
{
    ACommandItem* item = checkedItem();
    switch (code) {
    case CBN_ERRSPACE:
        appThrowAssert("", kWxchildsUnit, 1650);
        return 0;
    case CBN_SELCHANGE:
        item->postChange(2);
        return 0;
    case CBN_DBLCLK:
        item->notifyTarget(1);
        return 0;
    case CBN_DROPDOWN: {
        // The dropped list shows every item, down to the bottom of the parent's client area.
        HWND combo = getHandle();
        HWND parent = GetParent(combo);
        // Height of the whole list: 10 entries of 16 pixels give 160. An empty list gives 0, which
        // leaves the bottom edge where it is.
        int h = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0) *
                                 SendMessageA(combo, CB_GETCOUNT, 0, 0));
        RECT r;
        GetWindowRect(combo, &r);
        // GetWindowRect answers in screen coordinates, but MoveWindow on a child expects the
        // parent's, so both corners are converted before they are used.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        RECT client;
        GetClientRect(parent, &client);
        // A combo box's window height includes its dropped list, so moving the bottom edge sets
        // how far the list opens. With r.top 30, r.bottom 50, h 160 and a client bottom of 150,
        // the smaller of 210 and 150 is taken and the window becomes 120 high.
        int bottom = std::min<int>(r.bottom + h, client.bottom);
        MoveWindow(combo, r.left, r.top, r.right - r.left, bottom - r.top, FALSE);
        return 0;
    }
    case CBN_SELENDOK:
        item->notifyTarget(9);
        return 0;
    case CBN_SELENDCANCEL:
        item->notifyTarget(10);
        return 0;
    default:
        return 0;
    }
}

ANativeEditBox::ANativeEditBox(AComponent* owner, const char* text, DWORD style, const ARect& frame,
                               bool create)
    : ANativeControl(owner, objectCast<ACommandItem>(owner), &gEditBoxClass, 0, text, style, frame, create)
{
}

int32_t ANativeEditBox::controlNotify(int32_t code)
{
    ACommandItem* item = checkedItem();
    if (code != EN_CHANGE)
        return 0;
    int32_t n = GetWindowTextLengthA(getHandle());
    // Change 4 marks the passage between empty and filled, and change 6 follows every text change.
    // Typing "a" into an empty box goes from 0 to 1 and posts 4, then 6; going on to "ab" posts 6
    // alone; clearing the box posts 4, then 6 again. The old length must be compared before it is
    // overwritten.
    if (n == 0 || fLastTextLength == 0)
        item->postChange(4);
    fLastTextLength = n;
    item->postChange(6);
    return 0;
}

ANativeViewWindow::ANativeViewWindow(AView* view, DWORD style, const ARect& frame, bool create)
    : ANativeItemHandler(view, view), APlainNativeWindow("", style, frame, 0, 0), fView(view)
{
    // Made here and not in the base initialiser, so that fView is set when the first messages of
    // the new window arrive: dispatch checks it for each message. WS_CLIPCHILDREN keeps the view's
    // drawing off the controls that lie on it.
    APlainNativeWindow::create("", style | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, frame, 0, create ? 1 : 0);
}

// A top window is moved while it is being made, before its children are there; a view's own
// window is moved by the layout of the view's placed parent, and only that move can place
// the view, which has no frame of its own to lay its children out in until then.
bool ANativeViewWindow::placedByMove()
{
    // Without a display parent, or with one whose frame is not placed yet, the answer is false and
    // a move does not place the view.
    ADisplayComponent* parent = fView ? fView->getDisplayParent() : nullptr;
    return parent && parent->hasFlag(ADisplayComponent::kFramePlaced);
}

void ANativeViewWindow::dispatch(ANativeResult* result, ANativeMessage* message)
{
    fwCheck(fView != nullptr, kWxchildsUnit, 1670);
    switch (message->message) {
    case WM_PAINT: {
        // The lock comes first because the update region is read from it, and it lives to the end
        // of the case, so drawRegion runs under it. An empty region draws nothing but the message
        // still counts as handled.
        APaintDisplayLock lock(fView);
        ARegion update = lock.getUpdateRegion();
        if (!update.isEmpty())
            fView->drawRegion(update);
        result->handled = 1;
        result->value = 0;
        return;
    }
    case WM_GETDLGCODE:
        result->handled = 1;
        result->value = fView->dialogCode();
        return;
    default:
        // Goes straight to AWindowHandler, not to ANativeItemHandler, whose treatment of WM_PAINT
        // and WM_WINDOWPOSCHANGED is meant for controls that draw themselves.
        AWindowHandler::dispatch(result, message);
    }
}
