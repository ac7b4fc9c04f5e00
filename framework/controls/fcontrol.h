// Items that stand for Win32 controls: the control base and the buttons. A button only
// mirrors its state word onto its native control and reports clicks to its target.
#pragma once

#include "framework/components/fitems.h"

#include <utility>

// The unit its sources' errors name.
inline constexpr char kFcontrolUnit[] = "fcontrol";

class ANativeControl;

// WS_TABSTOP and WS_GROUP from a control's item flags; nothing else.
DWORD extraStyles(uint16_t itemFlags);

class AControl : public AAtomicItem
{
    VQ_DECLARE_CLASS(AControl)
public:
    AControl() = default;
    AControl(AComponent* parent, int16_t id, const AResizeRect& frame) : AAtomicItem(parent, id, frame) {}

    void readFrom(ATemplateStream& stream) override;
    // Enables the native window, then redraws the framework's part of the control.
    void enableNative(bool enabled) override;
};

class AButton : public AControl
{
    VQ_DECLARE_CLASS(AButton)
public:
    AButton() = default;
    AButton(AComponent* parent, int16_t id, const AResizeRect& frame) : AControl(parent, id, frame) {}

    void readFrom(ATemplateStream& stream) override;
    // A button is never a tab stop nor chosen by the focus search; its state word enables it.
    void attachToParent() override;
    // Shown pressed for at least 200 ms of tick count, without reading messages.
    void flash() override;
    void stateChanged(uint16_t state) override;
    void setChecked(bool checked) override;
    virtual void setHilite(bool on);

protected:
    bool hasLiveWindow();
};

class APushButton : public AButton
{
    VQ_DECLARE_CLASS(APushButton)
public:
    APushButton() = default;
    APushButton(AComponent* parent, int16_t id, const AResizeRect& frame, bool isDefault);

    void readFrom(ATemplateStream& stream) override;
    // The default mark also becomes the native control's default-button style.
    void setDefault(bool on) override;
};

class ATextButton : public APushButton
{
    VQ_DECLARE_CLASS(ATextButton)
public:
    ATextButton() = default;
    ATextButton(AComponent* parent, int16_t id, const AResizeRect& frame, bool isDefault,
                const char* caption);
    ~ATextButton() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNative = nullptr; }
    ANativeHandler* nativeWindowRecord() override;

private:
    AString fCaption;
    ANativeControl* fNative = nullptr;
};

// A check mark and a caption; check boxes and radio buttons differ only in their native
// class, which a plain check button does not have.
class ACheckButton : public AButton
{
    VQ_DECLARE_CLASS(ACheckButton)
public:
    ACheckButton() = default;
    ACheckButton(AComponent* parent, int16_t id, const AResizeRect& frame, const char* caption)
        : AButton(parent, id, frame), fCaption(caption ? caption : "")
    {
    }
    ~ACheckButton() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNative = nullptr; }
    ANativeHandler* nativeWindowRecord() override;

protected:
    virtual ANativeControl* makeNative(DWORD style, const ARect& frame);
    AString fCaption;
    ANativeControl* fNative = nullptr;
};

class ACheckBox : public ACheckButton
{
    VQ_DECLARE_CLASS(ACheckBox)
public:
    ACheckBox() = default;
    ACheckBox(AComponent* parent, int16_t id, const AResizeRect& frame, const char* caption)
        : ACheckButton(parent, id, frame, caption)
    {
    }
    void readFrom(ATemplateStream& stream) override;

protected:
    ANativeControl* makeNative(DWORD style, const ARect& frame) override;
};

class ARadioButton : public ACheckButton
{
    VQ_DECLARE_CLASS(ARadioButton)
public:
    ARadioButton() = default;
    ARadioButton(AComponent* parent, int16_t id, const AResizeRect& frame, const char* caption)
        : ACheckButton(parent, id, frame, caption)
    {
    }
    void readFrom(ATemplateStream& stream) override;

protected:
    ANativeControl* makeNative(DWORD style, const ARect& frame) override;
};

class AEditBox;

// What an edit box lets in: typed characters it may refuse, and texts pasted in or
// copied out that it may rewrite. The application supplies the subclasses.
class AEditFilter
{
public:
    explicit AEditFilter(AEditBox* editBox);
    virtual ~AEditFilter() = default;

    AEditFilter(const AEditFilter&) = delete;
    AEditFilter& operator=(const AEditFilter&) = delete;

    virtual int16_t accepts(int16_t character) = 0;
    virtual AString filterInput(const char* text);
    virtual AString filterOutput(const char* text);

protected:
    AEditBox* fEditBox;
};

// A single-line or multi-line text field on a native edit control.
class AEditBox : public AControl
{
    VQ_DECLARE_CLASS(AEditBox)
public:
    // Item-flag bits of its own.
    enum : uint16_t {
        kPassword = 0x4,
        kHalo = 0x8,
        kMultiLineKeys = 0x10,
        kAutoScroll = 0x20,
        kAlwaysMultiLine = 0x40,
        kBorder = 0x80,
        kCommandTarget = 0x100
    };

    AEditBox();
    AEditBox(AComponent* parent, int16_t id, const AResizeRect& frame, uint16_t extraFlags, const char* text);
    ~AEditBox() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNative = nullptr; }
    ANativeHandler* nativeWindowRecord() override;
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    ACommand* handleEvent2(AKeyEvent& event) override;

    // The clipboard: the selection as CF_TEXT, never out of a password field.
    bool handlesClipboard() override { return true; }
    // With the clipboard's bindings, select all (command 35, Ctrl+A) on the field's text.
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    bool canCopy() override;
    bool canClear() override;
    bool canImportFormat(uint32_t format) override;
    HGLOBAL exportData(uint32_t format) override;
    ACommand* importData(uint32_t format, HGLOBAL data) override;
    ACommand* clearSelection() override;
    void listCopyFormats(AList& formats) override;
    // Copied text gets no notice appended.
    AString getClipboardNote() override;
    // With the border bit and no halo, a one-pixel frame round the item.
    bool draw(const ARect& rect) override;

    // Becoming the target with notification selects the whole text of a one-line field.
    void activate() override;
    // The halo ring is redrawn on activation and when the focus comes or goes.
    void setActive(bool active) override;
    void targetChainChanged(bool on) override;
    // With the halo bit: 4 more pixels on each side, where the focus ring is drawn.
    // With the border bit alone, the frame itself: the native field sits inset in it and the
    // parent draws the line in the margin.
    ARect getVisibleFrame() override;
    ARect getBodyFrame() override;
    void drawBorder(ADisplayComponent* parent, const ARect& visibleFrame, const ARect& update) override;

    ACommand* doMouseDown(ALocatedPoint& event) override;
    ACommand* doMouseUp(ALocatedPoint& event) override;
    ACommand* doRightMouseDown(ALocatedPoint& event) override;
    // The wheel goes to what lies under the mouse in the enclosing window.
    int32_t dispatchMouseWheel(ALocatedPoint& event, AWheelEvent& wheel) override;
    // A control moved to a new frame takes it as the field's frame and sits inset in it.
    void nativeWindowMoved() override;

    void setFilter(AEditFilter* filter);
    void setMaxLength(int32_t n);
    int32_t getMaxLength() const { return fMaxLength; }
    // A text put back from a saved state, cut to the length typing allows: only a damaged
    // file holds more, and the code reading the field counts on that bound.
    void restoreText(const AString& text);
    std::pair<int32_t, int32_t> getSelection();
    void setSelection(int32_t start, int32_t end);
    void replaceSelection(const char* text);
    void selectAll();
    AString getSelectedText();
    bool isMultiLine();

    bool fAcceptsPaste = true;
    bool fClickTakesFocus = true;

private:
    HWND checkedHwnd();
    // The line height of the environment's font, and the native field's place in a frame.
    int32_t measureLineHeight();
    ARect nativeRect(const ARect& frame, int32_t line, bool single) const;
    AString fText;
    AEditFilter* fFilter = nullptr;
    int32_t fMaxLength = 1024;
    ANativeControl* fNative = nullptr;
    // Set while the field is moved into its frame: the move reports itself back.
    bool fPlacingNative = false;
};

// What list controls, pop-up menus and pop-up buttons share: items by 16-bit position,
// an optional text value per item, and filling from text ("text#value" lines) or from a
// string list.
class AItemList
{
public:
    AItemList() = default;
    virtual ~AItemList();

    AItemList(const AItemList&) = delete;
    AItemList& operator=(const AItemList&) = delete;

    // The last character of the break ending the first line (the LF of CR LF), or the NUL.
    virtual const char* findLineEnd(const char* text);
    // Just after the first "#" of the first line not escaped by a backslash; null for none.
    virtual const char* findValueMarker(const char* text);
    virtual int16_t removeItem(int16_t position);
    virtual void removeAll();
    virtual void select(int16_t position) = 0;
    virtual int16_t count() = 0;
    virtual int16_t selectedIndex() = 0;
    virtual int16_t find(const char* text, int16_t after, bool prefix) = 0;
    virtual AString itemText(int16_t position) = 0;
    virtual int16_t insertItem(const char* text, int16_t position) = 0;
    virtual int16_t appendItem(const char* text) = 0;

    int16_t addItems(const char* text, int16_t position = -1);
    AString getSelectedText() { return itemText(selectedIndex()); }
    AString getItemValue(int16_t position);
    void fillFromStringList();
    void readItemList(ATemplateStream& stream);
    void setStringListId(int16_t id) { fStringListId = id; }

protected:
    ALongMap fValues{nullptr};
    int16_t fStringListId = 0;
};

class AListControl : public AControl, public AItemList
{
    VQ_DECLARE_CLASS(AListControl)
public:
    AListControl() = default;
    AListControl(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t stringListId,
                 uint16_t flags);

    void readFrom(ATemplateStream& stream) override;
    void detachFromParent() override;
    void select(int16_t) override {}
    int16_t count() override { return 0; }
    int16_t selectedIndex() override { return 0; }
    int16_t find(const char*, int16_t, bool) override { return 0; }
    AString itemText(int16_t) override { return AString(); }
    int16_t insertItem(const char*, int16_t) override { return 0; }
    int16_t appendItem(const char*) override { return 0; }

    enum : uint16_t { kSorted = 0x10, kNoInitialSelection = 0x20, kHorizontalOrEditable = 0x40 };

protected:
    // After the native control is made: filled, and its first item chosen.
    void fill();
    HWND checkedHwnd();
    ANativeControl* fNative = nullptr;
};

class AListBox : public AListControl
{
    VQ_DECLARE_CLASS(AListBox)
public:
    AListBox() = default;
    AListBox(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t stringListId, uint16_t flags)
        : AListControl(parent, id, frame, stringListId, flags)
    {
    }
    ~AListBox() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNative = nullptr; }
    ANativeHandler* nativeWindowRecord() override;
    ACommand* handleKeyEvent(AKeyEvent& event) override;

    void select(int16_t position) override;
    int16_t count() override;
    int16_t selectedIndex() override;
    int16_t find(const char* text, int16_t after, bool prefix) override;
    AString itemText(int16_t position) override;
    int16_t insertItem(const char* text, int16_t position) override;
    int16_t appendItem(const char* text) override;
    int16_t removeItem(int16_t position) override;
    void removeAll() override;
};

class AComboBox : public AListControl
{
    VQ_DECLARE_CLASS(AComboBox)
public:
    AComboBox() = default;
    AComboBox(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t stringListId, uint16_t flags,
              const char* text)
        : AListControl(parent, id, frame, stringListId, flags), fText(text ? text : "")
    {
    }
    ~AComboBox() override;

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    void nativeHook() override { fNative = nullptr; }
    ANativeHandler* nativeWindowRecord() override;
    ACommand* handleKeyEvent(AKeyEvent& event) override;

    void select(int16_t position) override;
    int16_t count() override;
    int16_t selectedIndex() override;
    int16_t find(const char* text, int16_t after, bool prefix) override;
    AString itemText(int16_t position) override;
    int16_t insertItem(const char* text, int16_t position) override;
    int16_t appendItem(const char* text) override;
    int16_t removeItem(int16_t position) override;
    void removeAll() override;

    void showDropDown(bool show);
    bool isDroppedDown();

private:
    AString fText;
};

class APicture;
class APictureSpec;
class ATracker;

// The picture button: drawn from a strip of cells, one per look (disabled, normal,
// rollover, pressed, active; a second row for the highlighted state), tracking the mouse
// itself while held and repeating its notification while held when asked to.
class AIconButton : public APushButton
{
    VQ_DECLARE_CLASS(AIconButton)
public:
    AIconButton();
    AIconButton(AComponent* parent, int16_t id, const AResizeRect& frame, const char* pictureName = "");
    ~AIconButton() override;

    // Bits of the low byte of the item flags.
    enum : uint16_t {
        kTwoRows = 0x01,
        kRolloverCell = 0x02,
        kActiveCell = 0x04,
        kDisabledCell = 0x08,
        kOnlyWhenEffective = 0x10,
        kSingleCell = 0x20,
        kTransparentLook = 0x40,
        kNativeButton = 0x80,
    };

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    bool draw(const ARect& area) override;
    ACommand* doMouseDown(ALocatedPoint& event) override;
    ACommand* doMouseClicks(ALocatedPoint& event, int16_t count) override;
    ACommand* doMouseMove(ALocatedPoint& event) override;
    void mouseEntered() override;
    void mouseExited() override;
    void setHilite(bool on) override;
    void nativeHook() override { fNative = nullptr; }
    ANativeHandler* nativeWindowRecord() override;
    // Static images inside the button show the button's cell instead of a picture of its own.
    void adoptDescendant(AComponent* descendant) override;
    void forgetDescendant(AComponent* descendant) override;

    virtual void trackBegin(ATracker* tracker);
    virtual void trackStep(ATracker* tracker);
    virtual ACommand* trackEnd(ATracker* tracker);
    virtual ATracker* makeTracker(ALocatedPoint& event);
    virtual int16_t cellLayout(uint16_t style);
    virtual int16_t cellIndex(uint16_t style, uint16_t state, bool pressed, bool rollover);
    virtual bool hasRolloverCell();
    virtual APicture* makePicture(const AString& name);

    void setPicture(const APictureSpec& spec);
    void setPictureName(const AString& name) { fPictureName = name; }
    // A first delay of 0 means the interval; an interval of 0 switches repeating off.
    void setAutoRepeat(int32_t interval, int32_t firstDelay);
    void setSingleCell(bool on);
    APoint getPictureSize();
    // No picture of its own and at least one linked image.
    bool usesLinkedImages() const { return !fPicture && fLinkedImages.count() > 0; }
    int16_t getLinkedImageCount() const { return fLinkedImages.count(); }
    APicture* getPicture() const { return fPicture; }
    uint16_t getStyle() const { return fItemFlags; }
    void setStyleBits(uint16_t bits, bool on);
    bool isPressedLook() const { return fPressed != 0; }
    bool isRollover() const { return fRollover != 0; }

    // Set by owning code: drawn pressed while set; notify change code 3 on enter and leave.
    int16_t fHeld = 0;
    int16_t fHoverNotify = 0;

protected:
    void releasePicture();
    bool insideTrackerBounds(ATracker* tracker);

    AString fPictureName;
    APicture* fPicture = nullptr;
    int32_t fRepeatInterval = 0;
    int32_t fFirstDelay = 0;
    int16_t fRollover = 0;
    int16_t fPressed = 0;
    int16_t fRepeated = 0;
    // Not owned: the images belong to the button's subtree.
    AList fLinkedImages;
    // Only with the native-button style: the bordered bitmap button window.
    ANativeControl* fNative = nullptr;
};

// An icon button of one centred cell whose background takes the environment's colours:
// the background colour while the mouse is over it, the text colour while pressed.
class AFramedButton : public AIconButton
{
    VQ_DECLARE_CLASS(AFramedButton)
public:
    AFramedButton() = default;
    AFramedButton(AComponent* parent, int16_t id, const AResizeRect& frame, const char* pictureName = "")
        : AIconButton(parent, id, frame, pictureName)
    {
    }

    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    bool draw(const ARect& area) override;
    void attributesChanged(void* holder, int32_t changedBits) override;

    APoint getPictureOffset() const { return APoint(fPictureX, fPictureY); }
    COLORREF getPressedFill() const { return fPressedFill; }
    COLORREF getHoverFill() const { return fHoverFill; }

private:
    int32_t fPictureX = 0;
    int32_t fPictureY = 0;
    COLORREF fPressedFill = 0;
    COLORREF fHoverFill = 0;
    // 0 until attached: colours given before then are not taken.
    uint16_t fAcceptedParts = 0;
};

class ADisplayEnv;
class AApp;
class APopupOwnerWindow;

// One native pop-up menu: its items numbered with command ids of its own, shown at a
// point, at a corner of a rectangle or at the mouse, answering the chosen position.
class AMenuList
{
public:
    // Menu flags.
    enum : uint16_t {
        kCheckCurrent = 0x1,
        kRightButton = 0x2,
        kTopLeft = 0x100,
        kBottomLeft = 0x200,
        kTopRight = 0x400,
        kBottomRight = 0x800,
    };

    explicit AMenuList(uint16_t flags);
    virtual ~AMenuList();

    AMenuList(const AMenuList&) = delete;
    AMenuList& operator=(const AMenuList&) = delete;

    virtual void select(int16_t position);
    virtual int16_t count();
    virtual int16_t selectedIndex();
    // The first position after `after` whose text is the text (exact) or begins with it.
    virtual int16_t find(const char* text, int16_t after, bool exact);
    virtual AString itemText(int16_t position);
    virtual int16_t insertItem(const char* text, int16_t position);
    virtual int16_t appendItem(const char* text);
    virtual int16_t removeItem(int16_t position);
    virtual void removeAll();
    virtual void setDisplayEnv(ADisplayEnv* env);
    virtual int16_t popUpAtMouse(bool check);
    // The point in desktop coordinates; answers the chosen position or -1.
    virtual int16_t popUp(const APoint& point, bool check);
    virtual int16_t popUpAt(const ARect& rect);
    virtual AApp* getApplication() = 0;
    virtual APopupOwnerWindow* getCommandWindow();
    virtual void commandReceived(int32_t commandId);

    void enableItem(int16_t position, bool enable);
    void checkItem(int16_t position, bool check);
    HMENU getMenu() const { return fMenu; }
    uint16_t menuFlags() const { return fFlags; }
    void setMenuFlags(uint16_t flags) { fFlags = flags; }
    int32_t itemsPerColumn() const { return fItemsPerColumn; }

protected:
    HMENU fMenu = nullptr;
    int16_t fCurrent = 0;
    ADisplayEnv* fDisplayEnv = nullptr;
    uint16_t fFlags;
    APopupOwnerWindow* fCommandWindow = nullptr;
    int32_t fChosen = -1;
    int32_t fNextCommandId = 1;
    int32_t fItemsPerColumn = 0;
};

// A menu list that is also an item list: filled, searched and emptied like a list box,
// with item values and items from a string list.
class AMenuItemList : public AItemList, public AMenuList
{
public:
    AMenuItemList(int16_t stringListId, uint16_t flags);

    void select(int16_t position) override { AMenuList::select(position); }
    int16_t count() override { return AMenuList::count(); }
    int16_t selectedIndex() override { return AMenuList::selectedIndex(); }
    int16_t find(const char* text, int16_t after, bool exact) override
    {
        return AMenuList::find(text, after, exact);
    }
    AString itemText(int16_t position) override { return AMenuList::itemText(position); }
    int16_t insertItem(const char* text, int16_t position) override
    {
        return AMenuList::insertItem(text, position);
    }
    int16_t appendItem(const char* text) override { return AMenuList::appendItem(text); }
    int16_t removeItem(int16_t position) override;
    void removeAll() override;
};

// A context menu that code makes, fills, shows and deletes.
class APopupMenu : public AComponent, public AMenuItemList
{
    VQ_DECLARE_CLASS(APopupMenu)
public:
    APopupMenu();
    APopupMenu(AComponent* owner, int16_t id, int16_t stringListId, uint16_t flags);
    ~APopupMenu() override;

    AApp* getApplication() override;
    void attachToParent() override;
    void detachFromParent() override;
};

// A picture button that opens its menu when pressed and notifies its target when an item
// was chosen; with an empty menu it is a plain picture button.
class APopupButton : public AIconButton, public AMenuItemList
{
    VQ_DECLARE_CLASS(APopupButton)
public:
    APopupButton();
    APopupButton(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t stringListId,
                 uint16_t flags, const char* pictureName = "");
    ~APopupButton() override;

    AApp* getApplication() override;
    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    ACommand* doMouseDown(ALocatedPoint& event) override;
};
