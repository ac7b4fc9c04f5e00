// Native child windows that framework items own: one record per control, joining the
// handler that dispatches the window's messages to the item with the native window of
// a framework class that superclasses a system control.
#pragma once

#include "base/core/bgeom.h"
#include "framework/windows/wxwins.h"

class ACommandItem;

// The handler of a control that reports to an item: a click (code 0) notifies the
// item's target with 1. Focus, mouse, wheel and colour messages of the control go to its
// item as for a window; the control paints and places itself.
class ANativeItemHandler : public AWindowHandler
{
public:
    ANativeItemHandler(AComponent* owner, ACommandItem* item);

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    int32_t controlNotify(int32_t code) override;
    ACommandItem* getItem() const { return fItem; }

protected:
    ACommandItem* checkedItem();

private:
    ACommandItem* fItem;
};

// A native control record: the handler side and the native-window side of one child
// control. `style` gets WS_CHILD and the class's own bits.
class ANativeControl : public ANativeItemHandler, public AControlNativeWindow
{
public:
    ~ANativeControl() override;

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    AWindowClassRecord* classRecord() override { return fRecord; }
    using ANativeHandler::getHandle;

protected:
    ANativeControl(AComponent* owner, ACommandItem* item, AWindowClassRecord* record, DWORD classStyle,
                   const char* text, DWORD style, const ARect& frame, bool create);

private:
    AWindowClassRecord* fRecord;
};

// Records whose notifications only mean something for items that report clicks; the
// plain ones (size box, group box, static text and icon) never notify.
#define VQ_NATIVE_CONTROL(Name)                                                                              \
    class Name : public ANativeControl                                                                       \
    {                                                                                                        \
    public:                                                                                                  \
        Name(AComponent* owner, const char* text, DWORD style, const ARect& frame, bool create);             \
        int32_t controlNotify(int32_t code) override;                                                        \
    };

VQ_NATIVE_CONTROL(ANativeScrollBar)
VQ_NATIVE_CONTROL(ANativeGrowBox)
VQ_NATIVE_CONTROL(ANativeGroupBox)
VQ_NATIVE_CONTROL(ANativeStaticText)
VQ_NATIVE_CONTROL(ANativeStaticIcon)
VQ_NATIVE_CONTROL(ANativePushButton)
VQ_NATIVE_CONTROL(ANativeRadioButton)
VQ_NATIVE_CONTROL(ANativeCheckBox)
VQ_NATIVE_CONTROL(ANativeListBox)
VQ_NATIVE_CONTROL(ANativeComboBox)
// Whether the application's flag word asks for the bordered controls (bit 0x4000 or 0x8000).
bool appWantsBorderedControls();

VQ_NATIVE_CONTROL(ANativeBorShade)
VQ_NATIVE_CONTROL(ANativeStaticBitmap)
VQ_NATIVE_CONTROL(ANativeBorButton)
VQ_NATIVE_CONTROL(ANativeBorRadio)
VQ_NATIVE_CONTROL(ANativeBorCheck)
#undef VQ_NATIVE_CONTROL

// The edit control's record remembers the text length to tell an emptied or a first
// filled text (change 4) from any other change (change 6).
class ANativeEditBox : public ANativeControl
{
public:
    ANativeEditBox(AComponent* owner, const char* text, DWORD style, const ARect& frame, bool create);
    int32_t controlNotify(int32_t code) override;

private:
    int32_t fLastTextLength = 0;
};

class AView;

// The view's own child window, of the class "JQ_Window": it paints through the view and
// answers WM_GETDLGCODE with the view's dialog code; focus, keys and the mouse go to the
// view as for any window.
class ANativeViewWindow : public ANativeItemHandler, public APlainNativeWindow
{
public:
    ANativeViewWindow(AView* view, DWORD style, const ARect& frame, bool create);

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    using ANativeHandler::getHandle;
    AView* getView() const { return fView; }

protected:
    bool placedByMove() override;

private:
    AView* fView;
};
