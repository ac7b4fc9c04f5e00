/*
 * Reads device-independent bitmaps from files and resources and converts them to and from GDI
 * bitmaps and palettes. A reader moves through states from header to colour table to pixels;
 * advanceTo does the reading needed to reach a state and rewinds when the wanted one has been
 * passed. The concrete readers only supply the bytes, while the base class checks the header and
 * builds a packed block, which it caches for the palette and the bitmap. The get methods keep
 * ownership in the reader and the take methods hand it to the caller. The free functions at the
 * end work out the layout of such blocks and copy or scale bitmaps.
 */
#include "framework/drawing/fbitmap.h"

#include "base/core/bhandle.h"
#include "framework/drawing/fdraw_internal.h"
#include "framework/drawing/fgrdisp.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Pictures larger than this are refused as damaged.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// Puts the value together byte by byte, low byte first, so the address needs no alignment.
uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A screen that shows 256 colours through a palette.
bool screenHasPalette(HDC screen)
{
    return GetDeviceCaps(screen, SIZEPALETTE) == 256 || GetDeviceCaps(screen, NUMCOLORS) == 256;
}

// Rows are padded to whole 4-byte units: 10 pixels of 4 bits are 40 bits, (40 + 31) / 32 = 2
// units, so 8 bytes. The product is formed in 64 bits because a wide row could overflow 32.
int32_t rowLength(int32_t bits, int32_t width)
{
    return static_cast<int32_t>(((int64_t{bits} * width + 31) / 32) * 4);
}

} // namespace

// ---- The reader -----------------------------------------------------------------------

ADibReader::~ADibReader()
{
    // Only what nobody has taken is freed here, since takePalette and takePackedDib clear these
    // fields.
    if (palette)
        DeleteObject(palette);
    if (packedDib)
        GlobalFree(packedDib);
}

// Callers carry on without a return after this call, so it must not come back. A reader that knows
// its data file names it in the message.
void ADibReader::refuse(int32_t line) const
{
    if (fDataFile.empty())
        fdraw::refuse(kFbitmapUnit, line, "Unreadable picture");
    formatDataFileMessage(fDataFile.c_str());
    fdraw::raiseLocal(kFbitmapUnit, line);
}

void ADibReader::setState(int32_t newState)
{
    // Setting the same state again does nothing, so beginPixels runs once for each arrival at the
    // pixels.
    if (state == newState)
        return;
    state = newState;
    if (newState == kAtPixels)
        beginPixels();
}

// States are reached in order, each from the one before. Asking for the colour table while at the
// pixels goes back through kAtHeader, which rewinds and reads the header again.
void ADibReader::advanceTo(int32_t wanted)
{
    if (wanted == state)
        return;
    switch (wanted) {
    case kAtHeader:
        // Dropped to the lowest state first, so that a rewind that fails does not leave the reader
        // claiming a position it no longer has.
        setState(kNothingRead);
        rewind();
        setState(kAtHeader);
        break;
    case kAtColorTable:
        advanceTo(kAtHeader);
        readHeader();
        setState(kAtColorTable);
        break;
    case kAtPixels:
        if (state != kAtColorTable)
            advanceTo(kAtColorTable);
        // No setState is needed here: skipping the table ends at kAtPixels by itself.
        skipColorTable();
        break;
    default:
        setState(wanted);
        break;
    }
}

void ADibReader::readHeader()
{
    // The first 4 bytes give the header's length, which is checked against the buffer before the
    // rest is read into it.
    read(fHeader, 4);
    const uint32_t h = get32(fHeader);
    if (h < 12 || (h > 12 && h < 16) || h > sizeof fHeader)
        refuse(__LINE__);
    read(fHeader + 4, static_cast<int32_t>(h - 4));
    headerSize = static_cast<int32_t>(h);
    // The 12-byte form stores 16-bit sizes, has no compression field and uses 3-byte colour
    // entries.
    core = h == 12;
    uint32_t used = 0;
    uint32_t sizeImage = 0;
    if (core) {
        width = get16(fHeader + 4);
        height = get16(fHeader + 6);
        bitCount = static_cast<int16_t>(get16(fHeader + 10));
        fCompression = BI_RGB;
    } else {
        width = static_cast<int32_t>(get32(fHeader + 4));
        height = static_cast<int32_t>(get32(fHeader + 8));
        bitCount = static_cast<int16_t>(get16(fHeader + 14));
        // A header may end early, so a field is used only when the stored length covers it:
        // compression occupies bytes 16 to 19 and needs a length of at least 20. Missing fields
        // count as plain rows, no size and no colour count.
        fCompression = h >= 20 ? get32(fHeader + 16) : BI_RGB;
        sizeImage = h >= 24 ? get32(fHeader + 20) : 0;
        used = h >= 36 ? get32(fHeader + 32) : 0;
    }
    // A negative height stands for rows stored top first, so the row count is its absolute value.
    // Taken in 64 bits, even the lowest 32-bit value has one.
    const int64_t rows = std::llabs(int64_t{height});
    const bool depthOk =
        bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
    const bool compressionOk = fCompression == BI_RGB || (fCompression == BI_RLE8 && bitCount == 8) ||
                               (fCompression == BI_RLE4 && bitCount == 4) ||
                               (fCompression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32));
    // The pixel limit also bounds the arithmetic below: a padded row takes at most 4 bytes per
    // pixel, so 2^26 pixels need no more than 2^28 bytes and fit in an int32_t.
    if (!depthOk || !compressionOk || width <= 0 || rows == 0 || int64_t{width} * rows > kMaxPixels)
        refuse(__LINE__);
    // A used-colour count sizes the table even past what the depth indexes: the rows follow
    // the table the file stores. A palette holds at most 65535 entries.
    if (bitCount <= 8 && used > 0xFFFF)
        refuse(__LINE__);
    // With no count stored, a 4-bit picture has 1 << 4 = 16 entries; a stored count of 10 gives
    // 10.
    if (bitCount <= 8)
        colorCount = used ? static_cast<int32_t>(used) : 1 << bitCount;
    else
        colorCount = static_cast<int32_t>(std::min<uint32_t>(used, 256));
    // Bitfield masks follow a 40-byte header; longer headers hold them.
    const int32_t storedMasks = (fCompression == BI_BITFIELDS && h < 52) ? 12 : 0;
    // This is the size as stored, not as packed: 256 colours take 768 bytes in the 12-byte form
    // and 1024 otherwise. A 40-byte header with bitfields and no colours gives 12.
    colorTableSize = storedMasks + (core ? 3 : 4) * colorCount;
    if (fCompression == BI_RLE8 || fCompression == BI_RLE4) {
        // The length of run-length rows cannot be worked out from width and height, so the header
        // must state it, within the same 2^28 bytes that plain rows can reach.
        if (sizeImage == 0 || sizeImage > (uint32_t{1} << 28))
            refuse(__LINE__);
        fPixelBytes = static_cast<int32_t>(sizeImage);
    } else {
        fPixelBytes = static_cast<int32_t>(int64_t{rowLength(bitCount, width)} * rows);
    }
    totalLength = headerSize + colorTableSize + fPixelBytes;
}

int32_t ADibReader::rowBytes() const
{
    // readHeader accepts no height of 0, so a 0 here means that the header has not been read yet.
    if (height == 0)
        assertFailed(kFbitmapUnit, __LINE__);
    return rowLength(bitCount, width);
}

// Hands the caller the table exactly as stored, with masks and 3-byte entries where the file has
// them, or null when there is none. The reader stands at the pixels afterwards.
HGLOBAL ADibReader::readColorTable()
{
    advanceTo(kAtColorTable);
    HGLOBAL table = nullptr;
    if (colorTableSize > 0) {
        table = checkAlloc(GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(colorTableSize)), kFbitmapUnit,
                           __LINE__);
        AHandleLock bytes(table);
        read(static_cast<uint8_t*>(bytes.address()), colorTableSize);
    }
    setState(kAtPixels);
    return table;
}

// The table is read and thrown away, because reading is the one way forward that all sources
// share.
void ADibReader::skipColorTable()
{
    if (HGLOBAL table = readColorTable())
        GlobalFree(table);
}

// The packed form always has a 40-byte header, bitfield masks right after it when the
// picture has them, then 4-byte colour entries and the rows as stored.
HGLOBAL ADibReader::loadPackedDib()
{
    // Goes back to the start of the table if the pixels were reached before, since masks, colours
    // and rows are read in one run below.
    advanceTo(kAtColorTable);
    const int32_t masks = fCompression == BI_BITFIELDS ? 12 : 0;
    const int32_t table = 4 * colorCount;
    // For 100 x 50 pixels of 8 bits with a full table this is 40 + 0 + 1024 + 5000 = 6064 bytes.
    const SIZE_T total = static_cast<SIZE_T>(40 + masks + table + fPixelBytes);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    if (!block)
        return nullptr;
    // Freed again when a read fails half way.
    struct Guard
    {
        HGLOBAL block;
        ~Guard()
        {
            if (block)
                GlobalFree(block);
        }
    } guard{block};
    {
        // The lock lives in this inner scope so that it ends before the guard can free the block
        // and before the caller receives it.
        AHandleLock out(block);
        BITMAPINFOHEADER header{};
        header.biSize = 40;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitCount);
        header.biCompression = fCompression;
        header.biSizeImage = core ? 0 : (headerSize >= 24 ? get32(fHeader + 20) : 0);
        if (!core && headerSize >= 32) {
            header.biXPelsPerMeter = static_cast<LONG>(get32(fHeader + 24));
            header.biYPelsPerMeter = static_cast<LONG>(get32(fHeader + 28));
        }
        // A header that stores the used-colour count of the table that follows keeps it (a
        // JPEG's 8-bit output says 256); otherwise it is given only for a partial table.
        if (!core && headerSize >= 36 && get32(fHeader + 32) == static_cast<uint32_t>(colorCount))
            header.biClrUsed = static_cast<DWORD>(colorCount);
        else
            header.biClrUsed =
                static_cast<DWORD>(bitCount <= 8 && colorCount == (1 << bitCount) ? 0 : colorCount);
        // A 40-byte header is kept as stored, down to its important-colour count.
        if (headerSize >= 40)
            header.biClrImportant = get32(fHeader + 36);
        std::memcpy(static_cast<uint8_t*>(out.address()), &header, 40);
        uint8_t* at = static_cast<uint8_t*>(out.address()) + 40;
        if (masks) {
            // Headers of 52 bytes or more contain the masks at offset 40, so they are copied from
            // there; for shorter ones they are next in the stream. This must agree with the mask
            // bytes readHeader counts in colorTableSize.
            if (headerSize >= 52)
                std::memcpy(at, fHeader + 40, 12);
            else
                read(at, 12);
            at += 12;
        }
        if (core) {
            // Widened from 3-byte entries.
            std::unique_ptr<uint8_t[]> triples(new uint8_t[static_cast<size_t>(3 * colorCount) + 1]);
            read(triples.get(), 3 * colorCount);
            // The fourth byte of each entry stays 0 because the block was allocated zero-filled.
            for (int32_t i = 0; i < colorCount; ++i)
                std::memcpy(at + 4 * i, triples.get() + 3 * i, 3);
        } else if (table > 0) {
            read(at, table);
        }
        at += table;
        // Must come before the rows are read: entering this state starts the decompressor, and the
        // file reader's read uses the state to tell compressed rows from plain bytes.
        setState(kAtPixels);
        read(at, fPixelBytes);
    }
    // The rows are used up, so the next request has to start with a rewind.
    setState(kNothingRead);
    // Disarms the guard; from here on the caller owns the block.
    guard.block = nullptr;
    return block;
}

HGLOBAL ADibReader::getPackedDib()
{
    if (!packedDib)
        packedDib = checkAlloc(loadPackedDib(), kFbitmapUnit, __LINE__);
    return packedDib;
}

// The caller must free the block. With the cache empty, a later getPackedDib reads the picture
// again.
HGLOBAL ADibReader::takePackedDib()
{
    HGLOBAL block = getPackedDib();
    packedDib = nullptr;
    return block;
}

// With a reference palette this also rewrites the colours inside the cached block, so a packed DIB
// or bitmap taken afterwards has the snapped colours. Pictures with the 12-byte header keep
// theirs. The result is null for a picture without a colour table.
HPALETTE ADibReader::buildPalette(HPALETTE reference)
{
    advanceTo(kAtColorTable);
    if (colorCount == 0)
        return nullptr;
    HGLOBAL block = getPackedDib();
    AHandleLock dib(block);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(static_cast<uint8_t*>(dib.address()));
    auto* quads = reinterpret_cast<RGBQUAD*>(static_cast<uint8_t*>(dib.address()) + 40 +
                                             (header->biCompression == BI_BITFIELDS ? 12 : 0));
    std::unique_ptr<uint8_t[]> bytes(
        new uint8_t[sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(colorCount)]);
    auto* logical = reinterpret_cast<LOGPALETTE*>(bytes.get());
    logical->palVersion = 0x300;
    // The count fits in 16 bits because readHeader refuses more than 65535 entries.
    logical->palNumEntries = static_cast<WORD>(colorCount);
    for (int32_t i = 0; i < colorCount; ++i) {
        if (reference && !core) {
            // Each entry is first snapped, in place, to the nearest colour of the reference.
            UINT nearest =
                GetNearestPaletteIndex(reference, RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue));
            PALETTEENTRY e{};
            // If the lookup fails, the entry keeps its stored colour.
            if (GetPaletteEntries(reference, nearest, 1, &e) == 1) {
                quads[i].rgbRed = e.peRed;
                quads[i].rgbGreen = e.peGreen;
                quads[i].rgbBlue = e.peBlue;
            }
        }
        logical->palPalEntry[i] = PALETTEENTRY{quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue, 0};
    }
    return checkAlloc(CreatePalette(logical), kFbitmapUnit, __LINE__);
}

// The reference counts only when the palette is built; once one is cached, a different reference
// changes nothing until the palette has been taken.
HPALETTE ADibReader::getPalette(HPALETTE reference)
{
    if (!palette)
        palette = buildPalette(reference);
    return palette;
}

HPALETTE ADibReader::takePalette(HPALETTE reference)
{
    HPALETTE p = getPalette(reference);
    palette = nullptr;
    return p;
}

// The caller owns the bitmap, which is null when GDI cannot make it. The palette used for it stays
// with the reader until takePalette.
HBITMAP ADibReader::createBitmap(HDC dc, HPALETTE reference)
{
    HGLOBAL block = getPackedDib();
    // A 256-colour screen shows the picture through its palette.
    HPALETTE previous = nullptr;
    HDC screen = GetDC(nullptr);
    const bool paletted = screen && screenHasPalette(screen);
    if (screen)
        ReleaseDC(nullptr, screen);
    if (paletted) {
        // Fetched before the bits are converted, as building the palette may still change the
        // colours in the block.
        if (HPALETTE own = getPalette(reference)) {
            previous = SelectPalette(dc, own, FALSE);
            RealizePalette(dc);
        }
    }
    AHandleLock dib(block);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(static_cast<uint8_t*>(dib.address()));
    HBITMAP bitmap = CreateDIBitmap(dc, header, CBM_INIT, dibBits(header),
                                    reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
    // The former palette goes back into the DC, so that the reader's own is no longer selected
    // when it is deleted.
    if (previous)
        SelectPalette(dc, previous, FALSE);
    return bitmap;
}

// ---- Files ----------------------------------------------------------------------------

ADibFileReader::ADibFileReader(const ADataFileSpec& spec, uint16_t flags)
    : fFlags(static_cast<uint16_t>(flags & ~kOwnFormat)) // set only when the file says so
{
    // Stored before the first check that can fail, so that the message can name the file.
    if (const char* path = spec.fFileSpec.fPath.fPath)
        fDataFile = path;
    if (fFile.openDataFile(spec, "rb") != 0 || !fFile.file())
        refuse(__LINE__);
    fStart = spec.fBegin;
    const int32_t size = JQF_GetSize(fFile.file());
    // The picture may be one stretch of a larger file. An end not beyond the beginning means up to
    // the end of the file: begin 100 and end 0 in a file of 500 bytes give 400.
    fLength = spec.fEnd > spec.fBegin ? spec.fEnd - spec.fBegin : size - fStart;
    if (fStart < 0 || fLength <= 0 || fStart + fLength > size)
        refuse(__LINE__);
    // Done here and not in the base constructor, where the calls to rewind and read would not
    // reach this class.
    advanceTo(kAtColorTable);
    if (fFlags & kOwnFormat) {
        // Its rows are a PNG of one sample per pixel, bottom row first.
        if (fCompression != BI_RGB || bitCount > 8 || height <= 0)
            refuse(__LINE__);
        checkOwnRows();
        // Made while the reader stands at the colour table, so it exists when beginPixels hands it
        // its input.
        fDecompressor = checkAlloc(new (std::nothrow) ADecompressor(CODEC_PNG), kFbitmapUnit, __LINE__);
    }
}

ADibFileReader::~ADibFileReader()
{
    delete fDecompressor;
    endJpeg();
}

void ADibFileReader::rewind()
{
    // A JPEG is decoded once: a second pass gets its header and colour table again.
    if (fJpeg)
        return;
    // The first 14 bytes decide the format. For the two bitmap kinds they are a file header, and
    // the DIB header follows at once. A JPEG is recognised by its JFIF mark at offset 6 and has to
    // be read again from its first byte.
    if (fFile.file()->fOps->seek(fFile.file(), fStart, 0) != fStart)
        refuse(__LINE__);
    if (!(fFlags & kJpeg)) {
        uint8_t fileHeader[14];
        readFile(fileHeader, 14);
        if (fileHeader[0] == 'B' && fileHeader[1] == 'M')
            return;
        if (fileHeader[0] == 'J' && fileHeader[1] == 'Q') {
            fFlags |= kOwnFormat;
            return;
        }
        if (std::memcmp(fileHeader + 6, "JFIF", 4) != 0)
            refuse(__LINE__);
        fFlags |= kJpeg;
        if (fFile.file()->fOps->seek(fFile.file(), fStart, 0) != fStart)
            refuse(__LINE__);
    }
    startJpeg();
}

void ADibFileReader::beginPixels()
{
    if (!(fFlags & kOwnFormat) || !fDecompressor)
        return;
    // The compressed rows fill what is left of the picture: 5000 bytes less a 14-byte file header,
    // a 40-byte header and 1024 bytes of table leave 3922. The last argument is the unpacked size.
    fDecompressor->setInput(&fFile, fLength - (headerSize + colorTableSize + 14), fPixelBytes);
}

// Looks ahead at the first 33 bytes of the rows, the 8-byte PNG signature and the 25-byte IHDR
// chunk, and then returns to the old position so that the colour table can be read next. Size and
// depth must match the DIB header, because the block is laid out from that header.
void ADibFileReader::checkOwnRows()
{
    uint8_t png[33];
    const int32_t at = fFile.file()->fOps->tell(fFile.file());
    const int32_t rows = fStart + 14 + headerSize + colorTableSize;
    if (fFile.file()->fOps->seek(fFile.file(), rows, 0) != rows)
        refuse(__LINE__);
    readFile(png, 33);
    if (fFile.file()->fOps->seek(fFile.file(), at, 0) != at)
        refuse(__LINE__);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG stores its numbers high byte first, so get32 cannot be used here.
    const uint32_t pngWidth =
        (uint32_t{png[16]} << 24) | (uint32_t{png[17]} << 16) | (png[18] << 8) | png[19];
    const uint32_t pngHeight =
        (uint32_t{png[20]} << 24) | (uint32_t{png[21]} << 16) | (png[22] << 8) | png[23];
    const uint8_t depth = png[24];
    const uint8_t colourType = png[25];
    // Colour types 0 and 3, grey and palette, are the ones with a single sample per pixel.
    if (std::memcmp(png, kSignature, 8) != 0 || std::memcmp(png + 12, "IHDR", 4) != 0 ||
        pngWidth != static_cast<uint32_t>(width) || pngHeight != static_cast<uint32_t>(height) ||
        (colourType != 0 && colourType != 3) || depth != bitCount)
        refuse(__LINE__);
}

void ADibFileReader::read(void* buffer, int32_t length)
{
    if (length <= 0)
        return;
    if (fJpeg) {
        readJpeg(static_cast<uint8_t*>(buffer), length);
        return;
    }
    // Only the rows are compressed; header and colour table of the same file are plain bytes and
    // go to readFile.
    if ((fFlags & kOwnFormat) && state == kAtPixels) {
        if (!fDecompressor)
            assertFailed(kFbitmapUnit, __LINE__);
        int32_t size = length;
        const int32_t code = fDecompressor->read(buffer, &size);
        if (code != 0)
            AJQError(kFbitmapUnit, __LINE__, static_cast<uint32_t>(code)).raise();
        // Fewer bytes than asked for would leave part of the picture blank, so a short result is
        // refused.
        if (size != length)
            refuse(__LINE__);
        return;
    }
    readFile(buffer, length);
}

void ADibFileReader::readFile(void* buffer, int32_t length)
{
    // The position is counted from the start of the picture, so a read cannot run on into whatever
    // follows it in the file. The sum is made in 64 bits and cannot overflow.
    const int64_t at = int64_t{fFile.file()->fOps->tell(fFile.file())} - fStart;
    if (at < 0 || at + length > fLength || fFile.file()->fOps->read(fFile.file(), buffer, length) != length)
        refuse(__LINE__);
}

// ---- Resources ------------------------------------------------------------------------

ADibResourceReader::ADibResourceReader(const AResourceName& name)
    : fResource(RT_BITMAP, name), fStream(fResource)
{
    // As in the file reader, the header is read here because the base constructor could not reach
    // this class's read.
    advanceTo(kAtColorTable);
}

void ADibResourceReader::read(void* buffer, int32_t length)
{
    if (length <= 0)
        return;
    if (fAt + length > fStream.size())
        refuse(__LINE__);
    std::memcpy(buffer, fStream.data() + fAt, static_cast<size_t>(length));
    fAt += length;
}

// ---- Helpers --------------------------------------------------------------------------

uint32_t dibHeaderSize(const BITMAPINFOHEADER* header)
{
    return header->biSize;
}

// The stored count is used only when the header is long enough to hold it and it is not 0.
// Otherwise 4 bits give 16 entries, and more than 8 bits give none.
int32_t dibColorCount(const BITMAPINFOHEADER* header)
{
    if (header->biSize >= 36 && header->biClrUsed != 0)
        return static_cast<int32_t>(header->biClrUsed);
    return header->biBitCount <= 8 ? 1 << header->biBitCount : 0;
}

// Counts masks only behind a 40-byte header, as longer ones contain them. Entries are taken as 4
// bytes, so the 12-byte header form does not belong here.
int32_t dibColorTableSize(const BITMAPINFOHEADER* header)
{
    const int32_t masks = (header->biSize == 40 && header->biCompression == BI_BITFIELDS) ? 12 : 0;
    return masks + 4 * dibColorCount(header);
}

uint8_t* dibBits(BITMAPINFOHEADER* header)
{
    // For a 40-byte header with 8 bits and a full table the rows begin at 40 + 1024 = 1064.
    return reinterpret_cast<uint8_t*>(header) + header->biSize + dibColorTableSize(header);
}

int32_t dibPixelBytes(const BITMAPINFOHEADER* header)
{
    // Run-length rows have no fixed size, so biSizeImage must be filled in for them.
    if (header->biCompression == BI_RLE8 || header->biCompression == BI_RLE4)
        return static_cast<int32_t>(header->biSizeImage);
    return static_cast<int32_t>(int64_t{rowLength(header->biBitCount, header->biWidth)} *
                                std::llabs(int64_t{header->biHeight}));
}

// Keeps the size in inches: 192 pixels at 96 per inch become 1200 at 600 per inch. In output modes
// other than 0 the source counts as 72 per inch.
void scaleToDevice(SIZE* out, const SIZE& size, HDC source, HDC target)
{
    const int sourceX = gOutputMode == 0 ? GetDeviceCaps(source, LOGPIXELSX) : 72;
    const int sourceY = gOutputMode == 0 ? GetDeviceCaps(source, LOGPIXELSY) : 72;
    out->cx = MulDiv(size.cx, GetDeviceCaps(target, LOGPIXELSX), sourceX);
    out->cy = MulDiv(size.cy, GetDeviceCaps(target, LOGPIXELSY), sourceY);
}

// Asks GDI twice, first for the size of the rows and then for the rows themselves. The caller
// frees the block; null means that some step failed. The bitmap must not be selected into a DC
// during the call.
HGLOBAL dibFromBitmap(HBITMAP bitmap, uint32_t compression, int16_t bitCount, HPALETTE palette)
{
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info))
        return nullptr;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return nullptr;
    const bool paletted = screenHasPalette(screen);
    if (paletted && !palette)
        palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    HPALETTE previous = nullptr;
    if (paletted && palette) {
        previous = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
    }
    // A depth of 0 asks for the bitmap's own.
    if (bitCount == 0)
        bitCount = static_cast<int16_t>(info.bmPlanes * info.bmBitsPixel);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = info.bmWidth;
    header.biHeight = info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biCompression = compression;
    const SIZE_T tableBytes = static_cast<SIZE_T>(dibColorTableSize(&header));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + tableBytes);
    bool ok = block != nullptr;
    if (ok) {
        void* at = GlobalLock(block);
        ok = at != nullptr;
        if (ok) {
            std::memcpy(at, &header, 40);
            // With no buffer for the rows GDI only completes the header, and biSizeImage is what
            // is wanted from it.
            GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), nullptr,
                      static_cast<BITMAPINFO*>(at), DIB_RGB_COLORS);
            std::memcpy(&header, at, 40);
            GlobalUnlock(block);
        }
    }
    if (ok && header.biSizeImage == 0) {
        const int64_t plain =
            int64_t{rowLength(header.biBitCount, header.biWidth)} * std::llabs(header.biHeight);
        // If GDI gave no size, it is worked out. Compressed rows can grow, so they get half as
        // much again: 1000 plain bytes reserve 1500.
        header.biSizeImage = static_cast<DWORD>(compression != BI_RGB ? plain * 3 / 2 : plain);
    }
    if (ok) {
        // When growing fails the old block still exists, so block keeps its handle for the cleanup
        // at the end.
        HGLOBAL grown = GlobalReAlloc(block, 40 + tableBytes + header.biSizeImage, GMEM_MOVEABLE);
        ok = grown != nullptr;
        if (ok)
            block = grown;
    }
    if (ok) {
        auto* at = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
        ok = at != nullptr;
        if (ok) {
            // The header is written again because biSizeImage may have been worked out above.
            std::memcpy(at, &header, 40);
            ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight), dibBits(at),
                           reinterpret_cast<BITMAPINFO*>(at), DIB_RGB_COLORS) != 0;
            GlobalUnlock(block);
        }
    }
    // The old palette must be put back while the DC is still held.
    if (previous)
        SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    if (!ok && block) {
        GlobalFree(block);
        block = nullptr;
    }
    return block;
}

HBITMAP scaledBitmapCopy(HBITMAP bitmap, HDC target)
{
    BITMAP info{};
    if (!GetObjectA(bitmap, sizeof info, &info))
        return nullptr;
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    SIZE size{};
    scaleToDevice(&size, SIZE{info.bmWidth, info.bmHeight}, first, target);
    HBITMAP copy = CreateCompatibleBitmap(target, size.cx, size.cy);
    if (copy) {
        HGDIOBJ oldFrom = SelectObject(first, bitmap);
        HGDIOBJ oldTo = SelectObject(second, copy);
        StretchBlt(second, 0, 0, size.cx, size.cy, first, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // Both bitmaps are taken out of the DCs again before these are deleted, so the caller can
        // use the copy, which it owns, and the original at once.
        SelectObject(first, oldFrom);
        SelectObject(second, oldTo);
    }
    DeleteDC(second);
    DeleteDC(first);
    return copy;
}

// The copy passes through a DIB, so the colours are converted for the target and the two devices
// need not share a pixel format. The caller owns the result.
HBITMAP deviceBitmapCopy(HDC target, HBITMAP bitmap, bool scale)
{
    BITMAP info{};
    if (!GetObjectA(bitmap, sizeof info, &info))
        return nullptr;
    HBITMAP scaled = scale ? scaledBitmapCopy(bitmap, target) : nullptr;
    // A failed scaling gives null instead of a copy in the wrong size.
    if (scale && !scaled)
        return nullptr;
    HGLOBAL dib =
        dibFromBitmap(scaled ? scaled : bitmap, BI_RGB, static_cast<int16_t>(info.bmBitsPixel), nullptr);
    HBITMAP copy = nullptr;
    if (dib) {
        if (auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib))) {
            copy = CreateDIBitmap(target, header, CBM_INIT, dibBits(header),
                                  reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
            GlobalUnlock(dib);
        }
        GlobalFree(dib);
    }
    // The scaled bitmap was only a step on the way and is deleted whether or not the copy
    // succeeded.
    if (scaled)
        DeleteObject(scaled);
    return copy;
}
