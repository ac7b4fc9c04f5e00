// Pictures: bitmaps the program draws in components (icons and button faces from its
// resources, predefined system bitmaps, picture files), possibly strips of equal cells of
// which one is drawn at a time. A value record (APictureSpec) names a picture; handles
// (APicture) on equal specs share one loaded body (_APicture) in a process-wide cache. The
// body keeps the decoded picture as a packed device-independent bitmap and makes device
// bitmaps and transparency masks for the screen and the printer when they are needed.
#pragma once

#include "base/core/bfixed.h"
#include "base/core/bgeom.h"
#include "base/core/bref.h"
#include "base/files/bstream.h"
#include "framework/drawing/fdraw.h"
#include "framework/files/fresourc.h"
#include "platform/win32/windef.h"

// Flags of a picture spec.
enum : uint16_t {
    kPictureEmpty = 0xFFFF,
    kPictureSystem = 0x1000,
    kPictureFile = 0x2000,
    kPictureBitsMask = 0x0FFF,
    kPictureUnsupported = 0x002, // not for file pictures
    kPictureScale = 0x004,       // printed scaled to the printer's resolution
    kPictureJpeg = 0x008,        // no application palette while decoding
};

// Drawing modes.
enum : int16_t {
    kDrawFromOwner = 0, // transparent when the owner draws pictures so, else opaque
    kDrawTransparent = 1,
    kDrawOpaque = 2,
    kDrawOpaqueMode3 = 3,
};

class APictureSpec
{
public:
    APictureSpec();
    APictureSpec(const AResourceName& name, int16_t cells, uint16_t bits);
    // A name registered with the application stands for that picture's spec.
    APictureSpec(const char* name, int16_t cells, uint16_t bits);
    APictureSpec(int16_t number, int16_t cells, bool system, uint16_t bits);
    APictureSpec(const APath& path, const ARange& range, uint16_t bits, int16_t cells);
    APictureSpec(const ADataFileSpec& file, uint16_t bits, int16_t cells);
    APictureSpec(const APictureSpec& other);
    APictureSpec& operator=(const APictureSpec& other);

    bool operator==(const APictureSpec& other) const;
    void normaliseCells();
    void setJpeg(bool on);
    AResourceName getResourceName() const { return resourceName; }
    ADataFileSpec getFileSpec() const { return file; }
    APath getPath() const;
    int16_t columns() const { return static_cast<int16_t>(cells & 0xFF); }
    int16_t rows() const { return static_cast<int16_t>((cells >> 8) & 0xFF); }

    uint16_t flags;
    AResourceName resourceName;
    int16_t cells; // rows << 8 | columns
    ADataFileSpec file;
};

class _APicture;
class ADibReader;

// One device part of a body: its bitmap, mask and masked image, and its cell size.
class _APictureDevice
{
public:
    HBITMAP getBitmap();
    APoint getCellSize();
    void setSize(int32_t width, int32_t height);
    HBITMAP getMask();
    HBITMAP getMaskedImage();
    void drawAt(HDC dc, int16_t x, int16_t y, const ARect* source, int16_t mode);
    void drawCellAt(const ARect* source, const APoint& point, int16_t mode);
    void purge();

    HBITMAP bitmap = nullptr;
    HBITMAP mask = nullptr;
    HBITMAP maskedImage = nullptr;
    int16_t keepImage = 0;
    _APicture* owner = nullptr;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int16_t sizeValid = 0;
    int16_t isPrinter = 0;
    // A small cell repeated into a block, for tiled backgrounds (_APicture::drawTiles): the
    // image, or the masked image and the mask when drawn transparently.
    HBITMAP tileImage = nullptr;
    HBITMAP tileMask = nullptr;
    ARect tileCell;
    int16_t tileTransparent = 0;

private:
    void load(ADibReader& reader);
    void makeMask();
};

// The shared body of every handle on equal specs.
class _APicture
{
public:
    static void addRef(_APicture* body);
    static void release(_APicture* body);
    static int16_t count() { return sCount; }

    APictureSpec getSpec() const { return spec; }
    APoint getCellSize();
    void drawCell(const ARect& destination, const ARect* source, int16_t cell, int16_t mode);
    // The cell repeated over the area from the tile grid (multiples of the tile's size), as
    // drawCell draws it at each place.
    void drawTiles(const ARect& area, const APoint& tile, int16_t cell, int16_t mode);
    HBITMAP getBitmap(bool printer);
    HPALETTE getPalette();
    HGLOBAL copyBits();
    // Writes the picture as a BMP file, decoding it first; nothing for a system bitmap.
    void writeBmp(AFile& file);

    int16_t refCount = 0;
    _APictureDevice screen;
    _APictureDevice printer;
    HGLOBAL bits = nullptr;
    HPALETTE palette = nullptr;
    APictureSpec spec;
    _APicture* next = nullptr;

private:
    friend _APicture* findPicture(const APictureSpec& spec);
    friend void purgePictureBitmaps();
    friend void freePictureBits();
    explicit _APicture(const APictureSpec& description);
    ~_APicture();
    _APicture(const _APicture&) = delete;
    _APicture& operator=(const _APicture&) = delete;
    ARect cellRect(int16_t cell);
    // The size comes from the header alone: the picture is decoded when first needed.
    void decode();
    bool drawTileBlocks(const ARect& covered, const APoint& tile, int16_t cell, int16_t mode);

    static _APicture* sFirst;
    static int16_t sCount;
};

// The cached body of an equal spec, or a new unloaded one; no reference is taken.
_APicture* findPicture(const APictureSpec& spec);
// Drops the printer bitmaps of every cached picture (a printer context ended).
void purgePictureBitmaps();
// Gives back the decoded bits of every cached picture (the process ends with some held).
void freePictureBits();
// The application's palette changed: cached pictures are left as they are.
void reloadPictures();

// A handle on a shared picture body.
class APicture : public ABodyHandle<_APicture, 2574>
{
public:
    explicit APicture(const APictureSpec& spec);
    APicture(const APicture& other);

    HBITMAP getBitmap(bool printer) { return fBody->getBitmap(printer); }
    APictureSpec getSpec() const { return fBody->getSpec(); }
};

class APictureObject : public ARefCounted
{
public:
    explicit APictureObject(const APictureSpec& spec) : fPicture(spec) {}

    static void* operator new(size_t size);
    static void operator delete(void* block);

    APicture fPicture;

private:
    static AFixedAllocator* sPool;
};

// Turns a caller's reference, a zero-ended text (a document number, for a list), into
// the spec of its picture.
class APictureResolver : public ARefCounted
{
public:
    virtual void resolve(intptr_t reference, APictureSpec& spec) = 0;
};
