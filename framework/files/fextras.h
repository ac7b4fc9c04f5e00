// The files the reader keeps, the tables they hold, and short-lived windows.
//
// Short-lived windows that go away by themselves: a pop-up of which at most one exists,
// one that closes when clicked, and one of those that shows a picture file at its own
// size (the splash screen, the credits).
#pragma once

#include <cstdint>
#include <functional>

#include "base/containers/clongdic.h"
#include "base/errors/apphooks.h"
#include "base/files/bstream.h"
#include "framework/drawing/fview.h"
#include "framework/windows/fwindow.h"

// The unit its sources' errors name.
inline constexpr char kFextrasUnit[] = "fextras";

class ABitmapView;

class APopupWin : public AWindow
{
    VQ_DECLARE_CLASS(APopupWin)
public:
    APopupWin();
    // Hung under the application as a bordered top-level pop-up; replaces the pop-up
    // that is up, if any.
    APopupWin(const ARect& frame, bool closeWhenDeactivated);
    ~APopupWin() override;

    // Set once the window is on its way out, so that nothing closes it again.
    void destroy() override;
    // Losing the target closes the window when it is asked to.
    void targetChainChanged(bool on) override;
    // Every close request closes without asking.
    ACommand* tryClose() override;
    bool isClosable() override { return true; }
    // Deletes the window through a delete command, once; answers no change.
    ACommand* close() override;

    bool isClosing() const { return fClosing != 0; }
    bool closesWhenDeactivated() const { return fCloseWhenDeactivated != 0; }

    // The pop-up that is up, or null.
    static APopupWin* current();

private:
    int16_t fClosing = 0;
    int16_t fCloseWhenDeactivated = 1;
};

class AClickInGoAway : public APopupWin
{
    VQ_DECLARE_CLASS(AClickInGoAway)
public:
    AClickInGoAway() = default;
    AClickInGoAway(const ARect& frame, bool closeWhenDeactivated) : APopupWin(frame, closeWhenDeactivated) {}

    // A click anywhere in the window closes it.
    ACommand* doMouseDown(ALocatedPoint& event) override;
};

class AGoAwayBitmap : public AClickInGoAway
{
    VQ_DECLARE_CLASS(AGoAwayBitmap)
public:
    AGoAwayBitmap();
    AGoAwayBitmap(bool closeWhenDeactivated, bool captureMouse);

    // With capture mouse, holds the mouse capture while it is the target.
    void targetChainChanged(bool on) override;
    // Makes the picture view that fills the window.
    void postAttach() override;
    void forgetDescendant(AComponent* descendant) override;

    // Shows the picture of the file (value..value is its byte range; an empty range is
    // the whole file) and takes its size. The window must be attached.
    void loadFile(const APath& file, int32_t value);
    // Then centres the window on its parent, shows it and paints it now.
    void showFile(const APath& file, int32_t value);

    ABitmapView* getBitmapView() const { return fBitmapView; }
    bool capturesMouse() const { return fCaptureMouse != 0; }

private:
    ABitmapView* fBitmapView = nullptr;
    int16_t fCaptureMouse = 0;
};

// An object kept in a file of its own. The subclass supplies the format; this class
// decides where the file lives, whether it is scrambled and how it is replaced: a save
// writes a new file beside the old one and puts it in its place in one step, so that the
// old file stays whole until the new one is complete.
// Writes a new file beside the target (writer gets its path and writes it whole, raising on
// any failure), then puts it in the target's place in one step: the target is left as it
// was when anything fails, and the error is raised again. A new target gets newMode; an
// existing one keeps its mode.
void replaceFileWith(const APath& target, unsigned newMode, const std::function<void(const APath&)>& writer);

// While it lives, the file layer's errors are thrown to the code that writes (which catches
// them and tells the person) rather than answered by the program's hook, which ends the
// reader; every other error still goes to the hook.
class AFileErrorsToCaller
{
public:
    AFileErrorsToCaller();
    ~AFileErrorsToCaller();
    AFileErrorsToCaller(const AFileErrorsToCaller&) = delete;
    AFileErrorsToCaller& operator=(const AFileErrorsToCaller&) = delete;

    // In French, why the last file error thrown failed: the disk is full, the folder is not
    // writable, or the write failed.
    static const char* cause();
    // The same for a system error code.
    static const char* causeOf(unsigned long systemError);
    // The system error of the last file error thrown (0 for none).
    static unsigned long systemError();

private:
    AErrorsThrough fThrough;
    // What an enclosing guard had caught, kept when this one catches nothing.
    unsigned long fOuterError;
};

class APersistentFile
{
public:
    APersistentFile(const APath& folder, const char* fileName, int16_t coding, int16_t readOnly);
    // In the application's data folder, or in a subfolder of it (made when missing).
    APersistentFile(const char* fileName, const char* subfolder, int16_t coding, int16_t readOnly);
    APersistentFile(const APersistentFile&) = delete;
    APersistentFile& operator=(const APersistentFile&) = delete;
    virtual ~APersistentFile() = default;

    virtual void read(AFile& file);
    virtual void write(AFile& file);
    virtual void reset();
    virtual void writeAs(AFile& file, const APath& folder);
    virtual void readAlternate(AFile& file);

    void load();
    void loadAlternate();
    virtual void save();
    // For destructors and the quit: saves as saveOrTell does, and never raises (the old
    // file stays whole). False when it was not written.
    bool saveOrLog() noexcept;
    // For the saves a person's action makes: a file that cannot be written is told in a
    // box (the disk is full, the folder is not writable) and logged, and the reader goes
    // on. False when it was not written.
    bool saveOrTell();
    // For a change the person has just made and would lose (a note written or deleted): a
    // failure is told at each such change, where saveOrTell tells a file once until it is
    // written again; a file left unread stays told once.
    bool saveOrTellChange();
    // For a save made just before a window the person types into: a failure is logged and
    // left for the next saveOrTell to tell, so that no box takes the first keys typed.
    bool saveOrDefer() noexcept;
    // For a window the quit closes, whose work no later save would write: a file that
    // cannot be written is tried again as often as the person asks in its box; false once
    // the person cancels, the quit then to stop with the work in hand.
    bool saveOrAskAgain();
    // During the quit (and once the application is gone) those saves are told together:
    // one box names every file the quit could not write.
    static void tellUnsavedAtQuit();
    // A copy under another name (null: the object's own name) in the folder.
    void saveAs(const APath& folder, const char* fileName);
    // Whether the file on disk reads as a scrambled file (1) rather than a plain one (0);
    // -1 when its first byte could not be read.
    int16_t isCoded();

    const APath& path() const { return fPath; }

    int16_t fReadOnly;
    AString fFileName;
    AString fSubfolder;
    APath fPath;
    int16_t fCoding;

private:
    void loadWith(void (APersistentFile::*reader)(AFile&));
    // The file is there but could not be read: logged, and held as unread.
    void notRead(const char* cause);
    // Saves with the file layer's errors raised to the caller; once written, the file's
    // refusals told before are forgotten, and the quit's list no longer names it.
    void saveForgettingRefusals();
    // Saves, a failure logged; false when it was not written.
    bool saveLogged();
    int16_t fToldUnsaved = 0;
    // The file is there but its last load could not read it: what is held is not its
    // contents, and the saves leave it as it is.
    int16_t fUnread = 0;
    void resolvePath();
};

// Signed 32-bit values under signed 32-bit keys, in ascending key order.
class ALongSettings : public ALongMap
{
public:
    ALongSettings() = default;
    ALongSettings(const ALongSettings& other) = default;
    ALongSettings& operator=(const ALongSettings& other) = default;
    ~ALongSettings() override = default;

    void set(int32_t key, int32_t value);
    void setDefault(int32_t key, int32_t value);
    // An absent key is added with the value 0.
    int32_t get(int32_t key);
    void read(AFile& file);
    void write(AFile& file);
};

// Texts under signed 32-bit keys; the table owns its texts.
class AStringSettings : public ALongMap
{
public:
    AStringSettings() = default;
    AStringSettings(const AStringSettings&) = delete;
    AStringSettings& operator=(const AStringSettings&) = delete;
    ~AStringSettings() override;

    AString getText(int32_t key) const;
    void setText(int32_t key, const char* text);
    void read(AFile& file);
    void write(AFile& file);
    void clear() override;
};

// Numeric and text settings in a plain text file.
class ASettingsFile : public ALongSettings, public APersistentFile
{
public:
    ASettingsFile(const APath& folder, const char* fileName, int16_t readOnly);
    ASettingsFile(const char* fileName, int16_t readOnly);
    ~ASettingsFile() override = default;

    void read(AFile& file) override;
    void write(AFile& file) override;
    void writeAs(AFile& file, const APath& folder) override;

    AStringSettings fTexts;
};

// Texts by index, kept in index order; an entry may be present and null.
class AStringMap
{
public:
    AStringMap() = default;
    AStringMap(const AStringMap&) = delete;
    AStringMap& operator=(const AStringMap& other);
    virtual ~AStringMap();

    AString get(int32_t index) const;
    // A null text keeps the index present with no text.
    void set(int32_t index, const char* text);
    void remove(int32_t index);
    AString getNth(int32_t n) const;
    int32_t indexOfNth(int32_t n) const;
    int32_t count() const { return fMap.count(); }
    void clear();
    void read(AFile& file);
    void write(AFile& file);

private:
    Pix nth(int32_t n) const;

    ALongMap fMap;
};

// Frees a plain heap block held through *holder and clears the holder.
void deleteAndNull(void** holder);

// One text on one line: line feeds, carriage returns and the bytes that stand for them
// are escaped so that the line reads back as the text written.
AString encodeLine(const char* text);
AString decodeLine(const AString& line);

// A bar filled from the left in proportion to a value out of a maximum; a new value
// repaints at once only the strip between the old and the new edge.
class AProgressBar : public AView
{
    VQ_DECLARE_CLASS(AProgressBar)
public:
    AProgressBar() = default;
    AProgressBar(AComponent* owner, int16_t id, const AResizeRect& frame) : AView(owner, id, frame) {}

    bool draw(const ARect& area) override;

    void setColor(COLORREF color) { fColor = color; }
    // Nothing is recomputed until the next different value.
    void setMaximum(int32_t maximum) { fMaximum = maximum; }
    void setValue(int32_t value);
    int32_t getValue() const { return fValue; }
    int32_t filledEdge() const { return fFilledEdge; }

private:
    int32_t fMaximum = 0;
    int32_t fValue = 0;
    int32_t fFilledEdge = 0;
    COLORREF fColor = 0x02808080;
};

class ADisplayEnv;
struct AHelpInfo;

// A static text on a plain panel, always drawn by the framework (never a native control),
// in its own display environment when it has been given one.
class ATextBox : public AStaticText
{
    VQ_DECLARE_CLASS(ATextBox)
public:
    ATextBox();
    ATextBox(AComponent* owner, const AResizeRect& frame, uint16_t style);
    ~ATextBox() override;

    // Drawn with the box's own look only: no caption font is looked up on the way.
    void attachToParent() override;
    void attributesChanged(void* holder, int32_t changedBits) override;
    bool draw(const ARect& area) override;
    ADisplayEnv* getDisplayEnv() override;

    // The box keeps its own copy.
    void setEnv(const ADisplayEnv& env);

private:
    ADisplayEnv* fBoxEnv = nullptr;
};

// The application's help box: it holds the tooltip window while a tip is shown, and a
// text box in its own look.
class AHelpBox : public AToolBar
{
    VQ_DECLARE_CLASS(AHelpBox)
public:
    AHelpBox();
    ~AHelpBox() override;

    void postAttach() override;
    void forgetDescendant(AComponent* descendant) override;

    // A tip 16 pixels below the point (desktop coordinates) for the record; a tip already
    // up stays as it is.
    void showTip(const APoint& point, const AHelpInfo& info);
    void hideTip();

    HWND getTipWindow() const { return fTipWindow; }
    const TOOLINFOA& getToolInfo() const { return fToolInfo; }
    ATextBox* getTextBox() const { return fTextBox; }

private:
    HWND fTipWindow = nullptr;
    TOOLINFOA fToolInfo{};
    ATextBox* fTextBox = nullptr;
};

// A small borderless window showing one text on a plain panel edged in black on its
// right and bottom.
class _AWaitBox : public AWindow
{
    VQ_DECLARE_CLASS(_AWaitBox)
public:
    _AWaitBox() : _AWaitBox(200) {}
    explicit _AWaitBox(int32_t width);

    void postAttach() override;
    void forgetDescendant(AComponent* descendant) override;

    ATextBox* getTextBox() const { return fTextBox; }

private:
    ATextBox* fTextBox = nullptr;
};
