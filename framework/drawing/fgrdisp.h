// Graphic contexts and display locks. Every drawing goes through the current graphic
// context, the top of a stack that display locks push and pop: a lock makes a context
// current for its lifetime, with the component's coordinates and clip, and puts the
// previous one back, with its font, colours, pen and clip, when it ends.
#pragma once

#include <cstdint>

#include "base/core/bgeom.h"
#include "framework/drawing/fregion.h"
#include "platform/win32/win32.h"

// The unit its sources' errors name.
inline constexpr char kFgrdispUnit[] = "fgrdisp";

class ADisplayComponent;
class ADisplayEnv;
class AFont;
class AGraphicSystem;
class APrinterSettings;
class _AFont;

// Kind bits of a context.
enum : uint16_t {
    kContextMeasureOnly = 0x0001,
    kContextPrinter = 0x0002,
    kContextWindow = 0x0004,
    kContextFetched = 0x0008,
    kContextMetafile = 0x0010,
    kContextOffscreen = 0x0020,
    kContextOffscreenAsked = 0x0040,
    kContextCopyAtEnd = 0x0080,
    kContextPreview = 0x0100,
};

// The output mode: 0 plain screen output, 1 print previews scaled, 2 printer pages
// scaled; the application sets 1 while it is constructed.
extern int16_t gOutputMode;
// The same word as the drawing and printing code name it: bit 1 scales previews to the
// layout's resolution, bit 2 printer pages to the device's.
inline int16_t& gScaledOutputMode = gOutputMode;

class AGraphicContext
{
public:
    AGraphicContext(ADisplayComponent* owner, HDC output, uint16_t kind, HDC reference);
    virtual ~AGraphicContext();

    AGraphicContext(const AGraphicContext&) = delete;
    AGraphicContext& operator=(const AGraphicContext&) = delete;

    void addRef() { ++fShareCount; }
    void release();
    int16_t shareCount() const { return fShareCount; }

    void prepareDevice();
    HDC getReferenceDevice() const { return fReference; }
    // The device that device fonts are made for: the printer of a printing context.
    HDC referenceDC() const;
    HDC getOutputDevice() const { return fOutput; }
    ADisplayComponent* getOwner() const { return fOwner; }
    uint16_t getKind() const { return fKind; }
    bool isDrawingContext() const { return fKind != 0 && !(fKind & kContextMeasureOnly); }
    bool isPrintingContext() const { return fKind & (kContextPrinter | kContextPreview); }

    // Makes the body current on both devices (null: the stock system font).
    void setFont(_AFont* font);
    void useFont(AFont* font);
    void applyEnvironment(ADisplayEnv* env);
    ADisplayEnv* getEnvironment() const { return fEnvironment; }

    COLORREF setForeColor(COLORREF color);
    COLORREF setBackColor(COLORREF color);
    COLORREF getStoredForeground() const { return fForeground; }
    COLORREF getStoredBackground() const { return fBackground; }
    COLORREF getDefaultBackground() const { return fDefaultBackground; }
    // What the highlight placeholder stands for behind text, and as text.
    COLORREF getHighlight() const { return fHighlight; }
    COLORREF getHighlightText() const { return fHighlightText; }
    // The palette the context selected (null on a true-colour display).
    HPALETTE getPalette() const { return fPalette; }
    void loadColors();
    void reloadColors();

    void fillRect(const ARect& r, COLORREF color);
    void eraseRect(const ARect& r);
    void frameRect(const ARect& r, int16_t width);
    void drawLine(const APoint& from, const APoint& to);
    void invertRect(const ARect& r);
    void setClip(const ARegion& region, bool scaled);
    // The device's clip in local coordinates; empty when it has none (then hadClip, when
    // asked, is false).
    ARegion getClip(bool* hadClip = nullptr);
    // The part of a rectangle that the device's clip lets through: the rectangle itself
    // when there is no clip.
    ARegion clipWithin(const ARect& rect);
    // Drops the device's clip region altogether.
    void removeClip();

    // Resolutions and the scaling of coordinates for printing devices.
    void initResolution();
    bool getScaling(int& device, int& logical) const;
    bool getVerticalScaling(int& device, int& logical) const;
    APoint logicalToDevice(const APoint& p) const;
    int scaleValue(int v) const;
    APoint scalePoint(const APoint& p) const;
    ARect scaleRect(const ARect& r) const;
    const APoint& getDeviceResolution() const { return fDeviceRes; }
    const APoint& getLogicalResolution() const { return fLogicalRes; }
    bool coordinatesScaled() const { return fCoordinatesScaled != 0; }

    void forgetFont(_AFont* font);
    void resetSelections(HDC device);
    void replaceDevice(HDC from, HDC to);

    static AGraphicContext* findForComponent(ADisplayComponent* component, uint16_t mask);
    static AGraphicContext* findForWindow(ADisplayComponent* component, uint16_t mask);
    static void reloadColorsEverywhere();
    // Every live context whose current font is this body drops it (the body is going).
    static void forgetFontEverywhere(_AFont* font);
    static void resetSelectionsEverywhere(HDC device);
    static void replaceDeviceEverywhere(HDC from, HDC to);

    // Saved and restored with the context's drawing state.
    _AFont* fFont = nullptr;
    int16_t fExtra = 0;

private:
    friend class AContextState;
    void openDevice();
    void closeDevice();
    void unlink();
    ARect toDevice(const ARect& r) const;
    void checkDrawing() const;

    HDC fOutput;
    HDC fReference;
    ADisplayComponent* fOwner;
    uint16_t fKind;
    ADisplayEnv* fEnvironment = nullptr;
    COLORREF fForeground = 0xFE000000;
    COLORREF fBackground = 0xFE000000;
    COLORREF fDefaultText = 0;
    COLORREF fDefaultBackground = 0xFFFFFF;
    COLORREF fHighlightText = 0xFFFFFF;
    COLORREF fHighlight = 0;
    HPALETTE fPalette = nullptr;
    int16_t fShareCount = 0;
    AGraphicSystem* fSystem;
    AGraphicContext* fNext = nullptr;
    HPEN fPen = nullptr;
    COLORREF fPenColor = 0;
    APoint fDeviceRes{72, 72};
    APoint fLogicalRes{72, 72};
    int16_t fMode = 0;
    int16_t fResolutionsDiffer = 0;
    int16_t fCoordinatesScaled = 0;
    int16_t fScaleToLogical = 0;
    int16_t fScaleToDevice = 0;
};

// The one holder of the current context; the bottom of the stack is a null context.
class AGraphicSystem
{
public:
    AGraphicSystem();
    virtual ~AGraphicSystem();

    AGraphicSystem(const AGraphicSystem&) = delete;
    AGraphicSystem& operator=(const AGraphicSystem&) = delete;

    AGraphicContext* currentContext() const { return fCurrent; }
    AGraphicContext* swapContext(AGraphicContext* context);
    APrinterSettings* getDefaultPrinter() const { return fDefaultPrinter; }
    void setDefaultPrinter(APrinterSettings* printer);
    // The system's default printer, asked again; none when there is no printer.
    void loadDefaultPrinter();
    // A memory device compatible with the screen, with a 1 x 1 bitmap of its own.
    HDC getMemoryDevice() const { return fMemoryDevice; }
    bool isPaletteDisplay() const { return fPaletteDisplay != 0; }

    static void replacePrinterDevice(HDC from, HDC to);
    static void systemColorsChanged();

private:
    AGraphicContext* fCurrent;
    APrinterSettings* fDefaultPrinter = nullptr;
    HDC fMemoryDevice = nullptr;
    HBITMAP fPreviousBitmap = nullptr;
    HBITMAP fScratchBitmap = nullptr;
    int16_t fPaletteDisplay = 0;
};

extern AGraphicSystem* gGraphicSystem;

// The drawing state a lock saves and restores.
class AContextState
{
public:
    AContextState() = default;
    explicit AContextState(AGraphicContext* context);
    ~AContextState();

    AContextState(const AContextState&) = delete;
    AContextState& operator=(const AContextState&) = delete;

    void save(AGraphicContext* context);
    void restore();

private:
    AGraphicContext* fContext = nullptr;
    _AFont* fFont = nullptr;
    COLORREF fForeground = 0;
    COLORREF fBackground = 0;
    int16_t fExtra = 0;
    int fOutputSave = 0;
    int fReferenceSave = 0;
};

// A scoped clip of the current context.
class AClipper
{
public:
    AClipper() = default;
    explicit AClipper(const ARegion& region);
    virtual ~AClipper();

    AClipper(const AClipper&) = delete;
    AClipper& operator=(const AClipper&) = delete;

    void clip(const ARegion& region);
    void restore();

private:
    ARegion fSaved;
    AGraphicContext* fContext = nullptr;
    // The device had no clip region before: restoring removes the clip instead of leaving
    // an empty one, after which nothing would draw.
    bool fHadClip = true;
};

class ADisplayLock
{
public:
    ADisplayLock() = default;
    // Makes a new context of these values and attaches it, clipped to the clipped bounds.
    ADisplayLock(ADisplayComponent* owner, HDC output, uint16_t kind, HDC reference, const ARegion* region);
    virtual ~ADisplayLock();

    ADisplayLock(const ADisplayLock&) = delete;
    ADisplayLock& operator=(const ADisplayLock&) = delete;

    void attach(AGraphicContext* context, const ARegion* region, bool clipBounds);
    void reset();
    AGraphicContext* context() const { return fOwn; }
    const ARegion& clipRegion() const { return fClip; }

private:
    AGraphicContext* fPrevious = nullptr;
    AGraphicContext* fOwn = nullptr;
    AContextState fState;
    AClipper fClipper;
    ARegion fClip;
};

// Draws into the component's native window now. Given a region, the lock is a paint of it:
// every pixel of the region is drawn while it lasts.
class AWindowDisplayLock : public ADisplayLock
{
public:
    AWindowDisplayLock(ADisplayComponent* component, const ARegion* region);
    ~AWindowDisplayLock() override;

    // What the innermost paint that draws the component covers of its bounds, in its own
    // coordinates; empty outside such a paint.
    static ARegion paintedIn(ADisplayComponent* component);

private:
    bool fPaint = false;
};

// Draws into the off-screen buffer of a buffered component.
class AOffscreenDisplayLock : public ADisplayLock
{
public:
    AOffscreenDisplayLock(ADisplayComponent* component, const ARegion* region);
};

// Redraws a region now so that it shows at once: in the window, or through the
// component's buffer with a copy to the window at the end.
class ARedrawDisplayLock : public ADisplayLock
{
public:
    ARedrawDisplayLock(ADisplayComponent* component, const ARegion* region);
};

// Measures text for a component; does nothing while a printing context is current, so
// that layout during printing measures with the printer.
class AMeasureDisplayLock : public ADisplayLock
{
public:
    explicit AMeasureDisplayLock(ADisplayComponent* component);
};

// Paints a child inside the context of its display parent.
class AChildDisplayLock : public ADisplayLock
{
public:
    AChildDisplayLock(ADisplayComponent* child, const ARegion& region);
};

// Draws and measures on the device of the component's printer (the reference device in
// output mode 2): print measuring and renderer copies made at device scale.
class APrinterMeasureDisplayLock : public ADisplayLock
{
public:
    explicit APrinterMeasureDisplayLock(ADisplayComponent* component);
    static HDC printerDC(ADisplayComponent* component);
};

// Answers WM_PAINT: BeginPaint and EndPaint, clipped to the update region.
class APaintDisplayLock : public ADisplayLock
{
public:
    explicit APaintDisplayLock(ADisplayComponent* component);
    ~APaintDisplayLock() override;
    ARegion getUpdateRegion() const { return fUpdate; }

private:
    HWND fWindow = nullptr;
    ARegion fUpdate;
    PAINTSTRUCT fPaint{};
};

// Records the component's drawing into a memory metafile.
class AMetafileDisplayLock : public ADisplayLock
{
public:
    explicit AMetafileDisplayLock(ADisplayComponent* component);
    ~AMetafileDisplayLock() override;
    // Ends the recording; the caller owns the picture. Null when already closed.
    HMETAFILE close();

private:
    HDC fRecording = nullptr;
    HDC fScreen = nullptr;
};
