// The component of every window of the system: its title, style word and menu name,
// the numbering of untitled windows, the closing protocol, its place under the
// application and the item that holds the target while it is active.
#pragma once

#include <vector>

#include "base/strings/bstring.h"
#include "framework/components/fitems.h"

class ACommand;
class AFrameHandler;
class AMenuBar;
class ANativeWindow;

class AWindow : public ALocalCluster
{
    VQ_DECLARE_CLASS(AWindow)
public:
    // Style bits. A modal window is a top-level window that, shown with activation,
    // disables the windows beneath it until it is hidden (the frame's modal stack).
    enum : uint16_t {
        kModal = 0x0001,
        kNativeBit2 = 0x0002,
        kCaption = 0x0004,
        kSystemMenu = 0x0008,
        kSizing = 0x0010,
        kCaptionBit80 = 0x0020,
        kNoBorder = 0x0040,
        kNoErase = 0x0080,
        kMinimiseBox = 0x0100,
        kStartMinimised = 0x0200,
        kStartMaximised = 0x0400,
        kClosable = 0x0800,
        kPopup = 0x1000,
        kFillParent = 0x2000,
    };

    // A window takes the keyboard focus as an item that is made to.
    AWindow() { fItemFlags |= kTakesFocus; }
    AWindow(AComponent* parent, int16_t id, const AResizeRect& frame) : ALocalCluster(parent, id, frame)
    {
        fItemFlags |= kTakesFocus;
    }
    AWindow(AComponent* parent, int16_t id, const AResizeRect& frame, const char* title, const char* menuName,
            uint16_t style, int16_t iconId, int32_t refWidth, int32_t refHeight, int32_t maxWidth,
            int32_t maxHeight);

    // Title, menu name, style, icon id, four placement limits and the end marker, after
    // the cluster's own part.
    void readFrom(ATemplateStream& stream) override;
    // The first component outside all windows around this one: windows are skipped.
    AComponent* getParent() const override;
    // A window is a focus group: the target is kept inside the window it lies in.
    bool acceptsTarget() override { return true; }
    // Its preferred item; the window itself only when it can be the target.
    AComponent* findTargetCandidate() override;
    // A window created without a parent hangs under the application object; attaching
    // normalises the style and names an untitled window.
    void attachToParent() override;
    // Closing the native window and the menu bar, leaving the window manager.
    void detachFromParent() override;
    // Hidden first, then announced as leaving the tree.
    void willBeRemoved() override;
    // The system window colour.
    COLORREF getBackgroundColor() override;
    // Nothing when the window's background is not erased.
    void eraseBackground(const ARect& rect) override;
    void showNative() override;
    void hideNative() override;
    void setNativeVisible(bool show) override;
    // Windows do not enable or disable their native window with the tree.
    void enableNative(bool enabled) override;
    ANativeHandler* nativeWindowRecord() override;
    // The window's own product name.
    void getProductName(AString& text) override;

    void setProductName(const AString& name) { fProductName = name; }

    // --- title and style ---
    const AString& getTitle() const { return fTitle; }
    AString getTitle() override { return fTitle; }
    void setText(const AString& text) override;
    AString getText() override { return fTitle; }
    // The title becomes the path's last component; an empty path changes nothing.
    virtual void setTitleFromPath(const char* path);
    const AString& getMenuName() const { return fMenuName; }
    uint16_t getStyle() const { return fStyle; }
    void setStyle(uint16_t style) { fStyle = style; }
    int16_t getIconId() const { return fIconId; }
    const int32_t* getPlacementLimits() const { return fPlacementLimits; }
    void setPlacementLimits(int32_t refWidth, int32_t refHeight, int32_t maxWidth, int32_t maxHeight);
    // The sizes the user may drag the window to: a minimum and a maximum (0: none).
    void setSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight);
    int32_t getMinWidth() const { return fMinWidth; }
    int32_t getMinHeight() const { return fMinHeight; }
    // Adds the bits each style bit implies.
    static uint16_t normalizeStyle(uint16_t style);

    // --- closing ---
    // Closes when canClose agrees, else no change.
    virtual ACommand* tryClose();
    // Whether the window agrees to close when the user asks (closing all windows,
    // quitting); mayRefuse 0 tells it that its answer will not be heeded.
    virtual bool canClose(int16_t mayRefuse = 1);
    // Hides the window; answers the command that deletes it after the current event when
    // it is deleted on close, else no change.
    virtual ACommand* close();
    virtual bool isDeleteOnClose() { return fDeleteOnClose != 0; }
    void setDeleteOnClose(bool on) { fDeleteOnClose = on ? 1 : 0; }
    virtual bool isClosable() { return (fStyle & kClosable) != 0; }
    virtual ACommand* closeAction() { return tryClose(); }
    virtual ACommand* okAction() { return tryClose(); }

    // Counted by the window manager: always when marked so, else unless modal or pop-up.
    bool isManaged() const;
    void setAlwaysManaged(bool on) { fAlwaysManaged = on ? 1 : 0; }

    // The component that holds the target while the window is active.
    AComponent* getCurrentItem() const { return fCurrentItem; }
    // Null, the window or one of its descendants.
    void setCurrentItem(AComponent* item);
    void forgetDescendant(AComponent* descendant) override;

    // The item after, or before, the current item in the cluster's focus order becomes the
    // target; a window without items takes its target candidates in tree order.
    bool hasFocusItems();
    // Alt and a letter: the item whose text marks that letter with "&".
    bool pickMnemonic(int16_t key);
    void focusNextItem();
    void focusPreviousItem();
    // The window's first target candidate, else the window itself.
    AComponent* getPreferredItem();
    // With on, gives the target back to the window (its preferred item when it holds
    // none of its own); with off, forgets that the window itself held it.
    void restoreTarget(bool on);
    void syncTarget();
    // The application's active window becomes this window (on) or none; the target goes
    // back to the item that held it when the window was last active.
    void activateWindow(bool on);
    // Actions 7 and 9 close, 10 is OK, 22 shows the window's help context.
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // Tab and Shift+Tab move the target within the window; Escape and Control with key 46
    // pick the window's cancel item (id 2) when it is bound and enabled.
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    // Close, cancel, OK and help bindings; the system menu's close on the menu bar.
    void installActions() override;

    // Style bit 0x1: the window disables the windows beneath it while it is up.
    bool isModal() const { return (fStyle & kModal) != 0; }

    // The number the next untitled window will get, less one.
    static int16_t untitledCount();

    // --- native window ---
    // Brings the native window forward when the window is shown, else shows it.
    virtual void bringToFront();
    // A shown window that has just opened something in the frame behind it takes the
    // keyboard back: the frame beneath a modal window takes no keys, so they would reach
    // nothing, and Escape would not close the window.
    void keepKeys();
    // The native window stays in front of the owner's and goes with it: for a window hung
    // under the application, which has no parent window to keep it there.
    void setOwnerWindow(AWindow* owner);
    bool isIconic();
    // Takes the parent's bounds, capped by the maximum size and centred.
    void fillParent();
    // The native window object: a top-level frame for modal and pop-up windows, an
    // MDI child frame otherwise.
    virtual ANativeWindow* createNativeWindow();
    virtual void destroyNativeWindow();
    // The native window object made on attach (null before and after); its handler part is
    // the window's native-window record, a frame handler for the framework's own frames.
    ANativeWindow* getNativeWindow() const { return fNativeWindow; }
    AFrameHandler* getFrameHandler() const;
    AMenuBar* getMenuBar() const { return fMenuBar; }
    // The width and height that the native frame adds around the client area.
    int32_t getFrameExtraWidth() const { return fFrameExtraWidth; }
    int32_t getFrameExtraHeight() const { return fFrameExtraHeight; }
    // Set by the native layer when the window was created without a parent window.
    void setTopLevelNative(bool on) { fTopLevelNative = on ? 1 : 0; }
    bool isTopLevelNative() const { return fTopLevelNative != 0; }
    // 0: the frame answers WM_MOUSEACTIVATE itself with MA_ACTIVATE.
    int16_t getMouseActivation() const { return fMouseActivation; }
    void setMouseActivation(int16_t value) { fMouseActivation = value; }

protected:
    AString fProductName;
    AComponent* fCurrentItem = nullptr;
    AString fTitle;
    AString fMenuName;
    uint16_t fStyle = kSizing;
    int16_t fDeleteOnClose = 1;
    int16_t fIconId = 0;
    int32_t fPlacementLimits[4] = {0, 0, 0, 0};
    int32_t fMinWidth = 0;
    int32_t fMinHeight = 0;
    int16_t fMouseActivation = 1;
    int16_t fAlwaysManaged = 0;
    int16_t fTopLevelNative = 0;
    AMenuBar* fMenuBar = nullptr;
    ANativeWindow* fNativeWindow = nullptr;
    int32_t fFrameExtraWidth = 0;
    int32_t fFrameExtraHeight = 0;

private:
    void focusStep(int32_t step);
};
