// Fonts: value descriptions (AFontSpec), handles (AFont) on shared bodies (_AFont) that
// own one system font and one set of metrics per device (screen and printer), and the text
// operations that measure and draw on the current graphic context.
#pragma once

#include "base/core/bfixed.h"
#include "base/core/bgeom.h"
#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "platform/win32/windef.h"

// The unit its sources' errors name.
inline constexpr char kFdrawUnit[] = "fdraw";

class AGraphicContext;

// Style bits of a font description.
enum : uint16_t {
    kFontBold = 0x0001,
    kFontItalic = 0x0002,
    kFontUnderline = 0x0004,
    kFontPixelSize = 0x0080, // the size is in screen pixels (72 dots per inch)
    kFontSuperscript = 0x0100,
    kFontSubscript = 0x0200,
};

// The stock object of the system font.
constexpr int16_t kSystemFontStock = 13;

class AFontSpec
{
public:
    AFontSpec(const char* face, int16_t size, uint16_t style, uint16_t charSet);
    // "face", "face,size" (bold) or "face,size,style".
    explicit AFontSpec(const char* text);
    // The description of a stock font of the system.
    explicit AFontSpec(int16_t stockFont);
    AFontSpec(const AFontSpec&) = default;
    AFontSpec& operator=(const AFontSpec&) = default;

    AString getFace() const { return face; }
    // Same size, style, face (case counts), system-font mark and character set.
    bool sameAs(const AFontSpec& other) const;

    AString face;
    int16_t size;
    uint16_t style;
    uint16_t systemFont;
    uint16_t charSet;
};

// A size moved by font steps, held to 16 bits: a step past the largest size stays at it.
int16_t steppedFontSize(int16_t size, int32_t delta);

struct AFontSizeRange
{
    AFontSizeRange(const AFontSpec& spec, int16_t minimum, int16_t maximum);
    void shift(int16_t delta);

    int16_t minSize;
    int16_t maxSize;
    int16_t baseSize;
};

struct AFontMetrics
{
    int16_t ascent;
    int16_t descent;
    int16_t maxCharWidth;
    int16_t leading;
};

struct ATextExtent
{
    AFontMetrics metrics;
    int32_t width;
    int32_t height;
};

// Extra pixels spread over the breaks of a text; no justification with a count of 0.
struct AJustification
{
    int16_t breakCount;
    int16_t extra;
};

class _AFont;

// One device part of a body: its system font and metrics.
class _AFontDevice
{
public:
    HFONT getHFont();
    HFONT create(HDC dc, const AFontSpec& spec);
    void reset();
    // The metrics on the current graphic context, read once.
    const _AFontDevice& getMetrics();

    _AFont* owner = nullptr;
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t maxCharWidth = 0;
    int16_t leading = 0;
    int16_t valid = 0;
    int16_t isPrinter = 0;
    int16_t baselineShift = 0;
    HFONT hfont = nullptr;
};

// The shared body of every handle on equal descriptions.
class _AFont
{
public:
    // The body of an equal description, or a new one; no reference is taken.
    static _AFont* find(const AFontSpec& spec);
    static void addRef(_AFont* body);
    static void release(_AFont* body);
    // Drops the printer fonts of every body: the next printing makes them for its printer.
    static void dropPrinterFonts();
    static int16_t count() { return sCount; }

    HFONT getHFont(bool printer);
    AFontSpec getSpec() const { return spec; }

    // Makes this font the context's current one, selecting the system font of the part the
    // context draws with into its device contexts; nothing when it already is.
    void makeCurrent(AGraphicContext* context);

    AFontMetrics getMetrics();
    ATextExtent measureText(const char* text, int32_t length);
    BOOL drawText(const APoint& topLeft, const char* text, int32_t length);
    int32_t drawString(const APoint& baseline, const char* text, int32_t length, COLORREF color);
    int32_t measureWidth(const char* text, int32_t count, const AJustification* justification);
    int32_t indexAtOffset(const char* text, int32_t length, int32_t offset, int16_t* below,
                          const AJustification* justification);

    int16_t refCount = 0;
    _AFontDevice screen;
    _AFontDevice printer;
    AFontSpec spec;
    _AFont* next = nullptr;

private:
    explicit _AFont(const AFontSpec& description);
    ~_AFont();
    _AFont(const _AFont&) = delete;
    _AFont& operator=(const _AFont&) = delete;

    static _AFont* sFirst;
    static int16_t sCount;
};

// A handle on a shared, cached body (a font or a picture): it holds a reference for its
// life, and copies share the body. Handles made with new come from a pool of their class.
template <class Body, int32_t kPoolLine> class ABodyHandle
{
public:
    ABodyHandle& operator=(const ABodyHandle&) = delete;
    Body* body() const { return fBody; }
    Body* operator->() const { return fBody; }

    static int32_t liveCount() { return poolLiveCount(sPool); }
    static void* operator new(size_t size)
    {
        return checkAlloc(poolAllocate(sPool, size, 200, "fdraw", kPoolLine), "fdraw", kPoolLine);
    }
    static void operator delete(void* block) { poolFree(sPool, block); }

protected:
    // line: where a missing body is reported.
    ABodyHandle(Body* body, int32_t line) : fBody(body)
    {
        if (!fBody)
            assertFailed("fdraw", line);
        Body::addRef(fBody);
    }
    ~ABodyHandle()
    {
        Body* b = fBody;
        fBody = nullptr;
        if (b)
            Body::release(b);
    }

    Body* fBody;

private:
    static inline AFixedAllocator* sPool = nullptr;
};

// A handle on a shared font body.
class AFont : public ABodyHandle<_AFont, 1112>
{
public:
    explicit AFont(const AFontSpec& spec);
    AFont(const AFont& other);

    HFONT getHFont();
    AFontSpec getSpec() const;
};

// A font with the size range a text style may take; shared by reference count.
class AFontObject : public ARefCounted
{
public:
    explicit AFontObject(const AFontSpec& spec);
    AFontObject(const AFontObject&) = delete;
    AFontObject& operator=(const AFontObject&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* block);
    static int32_t liveCount();

    AFont fFont;
    AFontSizeRange fRange;

private:
    static AFixedAllocator* sPool;
};
