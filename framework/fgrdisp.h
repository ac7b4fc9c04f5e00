// Graphic contexts and display locks. Every drawing goes through the current graphic
// context, the top of a stack that display locks push and pop: a lock makes a context
// current for its lifetime, with the component's coordinates and clip, and puts the
// previous one back, with its font, colours, pen and clip, when it ends.
#pragma once

#include <cstdint>

#include "base/bgeom.h"
#include "framework/fregion.h"
#include "platform/win32/win32.h"

class ADisplayComponent;
class ADisplayEnv;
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

// Scaled output of print previews (bit 1) and printer pages (bit 2); the application
// sets it while it is constructed.
extern int16_t gScaledOutputMode;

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
    HDC getOutputDevice() const { return fOutput; }
    ADisplayComponent* getOwner() const { return fOwner; }
    uint16_t getKind() const { return fKind; }
    bool isDrawingContext() const { return fKind != 0 && !(fKind & kContextMeasureOnly); }
    bool isPrintingContext() const { return fKind & (kContextPrinter | kContextPreview); }

    COLORREF setForeColor(COLORREF color);
    COLORREF setBackColor(COLORREF color);
    COLORREF getStoredForeground() const { return fForeground; }
    COLORREF getStoredBackground() const { return fBackground; }
    COLORREF getDefaultBackground() const { return fDefaultBackground; }
    void loadColors();
    void reloadColors();

    void fillRect(const ARect& r, COLORREF color);
    void eraseRect(const ARect& r);
    void frameRect(const ARect& r, int16_t width);
    void drawLine(const APoint& from, const APoint& to);
    void invertRect(const ARect& r);
    void setClip(const ARegion& region, bool scaled);
    ARegion getClip();

    static AGraphicContext* findForComponent(ADisplayComponent* component, uint16_t mask);
    static AGraphicContext* findForWindow(ADisplayComponent* component, uint16_t mask);
    static void reloadColorsEverywhere();
    // Every live context whose current font is this body drops it (the body is going).
    static void forgetFont(_AFont* font);

    // Saved and restored with the context's drawing state.
    _AFont* fFont = nullptr;
    int16_t fExtra = 0;

private:
    friend class AContextState;
    void openDevice();
    void closeDevice();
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

private:
    AGraphicContext* fCurrent;
    APrinterSettings* fDefaultPrinter = nullptr;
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
};

class ADisplayLock
{
public:
    ADisplayLock() = default;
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

// Draws into the component's native window now.
class AWindowDisplayLock : public ADisplayLock
{
public:
    AWindowDisplayLock(ADisplayComponent* component, const ARegion* region);
};

// Redraws a region now so that it shows at once: in the window, or through the
// component's buffer with a copy to the window at the end.
class ARedrawDisplayLock : public ADisplayLock
{
public:
    ARedrawDisplayLock(ADisplayComponent* component, const ARegion* region);
};

// Paints a child inside the context of its display parent.
class AChildDisplayLock : public ADisplayLock
{
public:
    AChildDisplayLock(ADisplayComponent* child, const ARegion& region);
};
