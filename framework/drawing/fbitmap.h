// The image reader of the picture cache: turns a stored picture (a BMP file, the reader's
// own compressed bitmap "JQ", a JPEG file or a bitmap resource of type 2) into a packed device-independent
// bitmap (a movable block: a 40-byte info header, the colour table, the rows as stored), a palette and a
// device bitmap; and the helpers on packed bitmaps that drawing and printing use.
#pragma once

#include "base/files/bstream.h"
#include "framework/files/fresourc.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel_memory.h"

#include <cstdint>
#include <string>

// The unit its sources' errors name.
inline constexpr char kFbitmapUnit[] = "fbitmap";

// What a reader found in the info header it read.
class ADibReader
{
public:
    enum State : int32_t { kNothingRead = 0, kAtHeader = 1, kAtColorTable = 2, kAtPixels = 3 };

    ADibReader() = default;
    ADibReader(const ADibReader&) = delete;
    ADibReader& operator=(const ADibReader&) = delete;
    virtual ~ADibReader();

    void advanceTo(int32_t wanted);
    int32_t rowBytes() const;
    // The colour table as stored (null without one); the reader is then at the rows.
    HGLOBAL readColorTable();
    void skipColorTable();
    HGLOBAL getPackedDib();
    HGLOBAL takePackedDib();
    HPALETTE getPalette(HPALETTE reference);
    HPALETTE takePalette(HPALETTE reference);
    HBITMAP createBitmap(HDC dc, HPALETTE reference);

    int32_t width = 0;
    int32_t height = 0;
    int16_t bitCount = 0;
    int32_t colorCount = 0;
    int32_t totalLength = 0; // header + colour table + pixels, as read
    int32_t headerSize = 0;
    int32_t colorTableSize = 0; // bitfield masks of a 40-byte header included
    int16_t core = 0;
    int32_t state = kNothingRead;
    HPALETTE palette = nullptr;
    HGLOBAL packedDib = nullptr;

protected:
    // The next bytes of the stream; short reads raise an error.
    virtual void read(void* buffer, int32_t length) = 0;
    // Back to the start: the next bytes are the info header.
    virtual void rewind() = 0;
    virtual void beginPixels() = 0;
    void setState(int32_t newState);
    // A stored picture that cannot be read: a throwable error for the caller, whose text
    // names the encyclopedia's file to the person when the picture comes from one.
    [[noreturn]] void refuse(int32_t line) const;

    uint32_t fCompression = BI_RGB;
    int32_t fPixelBytes = 0;
    // The data file the picture is read from; empty for a resource.
    std::string fDataFile;

private:
    void readHeader();
    HGLOBAL loadPackedDib();
    HPALETTE buildPalette(HPALETTE reference);

    uint8_t fHeader[124] = {};
};

struct AJpegDecoder;

// A picture of a data file, in the spec's byte range: a Windows BMP ("BM"), the reader's
// own bitmap ("JQ": a BMP whose rows are one PNG datastream) or a JFIF JPEG, which the
// reader presents as the same stream of header, colour table and bottom-up rows.
class ADibFileReader : public ADibReader
{
public:
    enum : uint16_t {
        kOwnFormat = 0x0001,
        kJpeg = 0x0020,
        kQuantize = 0x0100,   // JPEG: 256 colours
        kFastColors = 0x0200, // JPEG: 216 colours, fast and ordered
        kAppPalette = 0x0400, // JPEG: the application's palette, when it has one
    };

    ADibFileReader(const ADataFileSpec& spec, uint16_t flags);
    ~ADibFileReader() override;

    uint16_t fFlags;

protected:
    void read(void* buffer, int32_t length) override;
    void rewind() override;
    void beginPixels() override;

private:
    void readFile(void* buffer, int32_t length);
    void startJpeg();
    // The decoding proper, left until the colour table or the rows are read: the header
    // alone gives the picture's size.
    void startJpegDecoding();
    void readJpeg(uint8_t* buffer, int32_t length);
    void readJpegRows(uint8_t* buffer, int32_t length);
    void endJpeg();
    // The rows of an own bitmap must be a PNG of the picture's own size and depth (its IHDR,
    // checked when the header is read).
    void checkOwnRows();

    ADecompressor* fDecompressor = nullptr;
    AFile fFile;
    int32_t fStart = 0;
    int32_t fLength = 0;
    AJpegDecoder* fJpeg = nullptr;
};

// A bitmap resource (type 2): the stream begins with the info header.
class ADibResourceReader : public ADibReader
{
public:
    explicit ADibResourceReader(const AResourceName& name);
    ~ADibResourceReader() override = default;

    bool exists() const { return fResource.exists(); }

protected:
    void read(void* buffer, int32_t length) override;
    void rewind() override { fAt = 0; }
    void beginPixels() override {}

private:
    AResource fResource;
    AResourceStream fStream;
    int32_t fAt = 0;
};

// Answers the application's current palette, to which JPEG pictures may be quantised;
// installed by the palette table (null: no palette).
extern HPALETTE (*gCurrentPaletteHook)();

// Helpers on packed device-independent bitmaps.
uint32_t dibHeaderSize(const BITMAPINFOHEADER* header);
int32_t dibColorCount(const BITMAPINFOHEADER* header);
// The bytes between the header and the rows: the colour table, and the three bitfield
// masks of a 40-byte header that has them.
int32_t dibColorTableSize(const BITMAPINFOHEADER* header);
uint8_t* dibBits(BITMAPINFOHEADER* header);
// The bytes of the rows.
int32_t dibPixelBytes(const BITMAPINFOHEADER* header);
// A packed bitmap of the bitmap's rows (bitCount 0: the bitmap's own depth), or null.
HGLOBAL dibFromBitmap(HBITMAP bitmap, uint32_t compression, int16_t bitCount, HPALETTE palette);
// A copy of the bitmap at its size scaled to the target's resolution.
HBITMAP scaledBitmapCopy(HBITMAP bitmap, HDC target);
// A size converted between the resolutions of two devices.
void scaleToDevice(SIZE* out, const SIZE& size, HDC source, HDC target);
// A copy of a bitmap for another device, scaled to its resolution when scale is set.
HBITMAP deviceBitmapCopy(HDC target, HBITMAP bitmap, bool scale);
