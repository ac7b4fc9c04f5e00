// The application's caches of icons, named pictures, bitmaps and solid brushes.
#include "framework/application/fappli.h"

#include "framework/drawing/fdraw_picture.h"

#include <new>

// Keeps icons, pictures and brushes in tables of the application, so that repeated requests share
// one object. Icons, bitmaps and brushes are made at the first request, whereas a named picture
// must be defined before a lookup finds it. What is handed out stays the application's: callers
// must not free it, nor use it after the matching release or a redefinition of its name.
HICON AApp::getIcon(int16_t id)
{
    if (Pix at = fIcons.seek(id))
        return static_cast<HICON>(fIcons.contentsRef(at));
    AResourceName name(id);
    HICON icon = LoadIconA(getInstanceHandle(), name.argument());
    if (!icon)
        icon = LoadIconA(nullptr, name.argument()); // a system icon such as 32512
    fIcons[id] = checkAlloc(icon, kFappliUnit, 2761);
    return icon;
}

APicture* AApp::findPicture(const char* name)
{
    Pix at = fNamedPictures.seek(AString(name));
    return at ? reinterpret_cast<APicture*>(fNamedPictures.contentsRef(at)) : nullptr;
}

void AApp::definePicture(const char* name, const APictureSpec& spec)
{
    // A new name gets an empty entry here. The entry is nulled before the old picture goes, so if
    // making the replacement raises, lookups find null and not a deleted picture.
    intptr_t& slot = fNamedPictures[AString(name)];
    APicture* old = reinterpret_cast<APicture*>(slot);
    slot = 0;
    delete old;
    slot = reinterpret_cast<intptr_t>(checkAlloc(new APicture(spec), kFappliUnit, 2057));
}

HBITMAP AApp::getBitmap(int16_t id)
{
    void*& slot = fBitmapPictures[id];
    if (!slot)
        slot = checkAlloc(new APicture(APictureSpec(AResourceName(id), 1, 0)), kFappliUnit, 2126);
    return static_cast<APicture*>(slot)->getBitmap(false);
}

HBRUSH AApp::getSolidBrush(COLORREF color)
{
    // The colour value itself is the key: RGB(255, 0, 0) is 0x000000FF, so pure red is kept under
    // 255.
    void*& slot = fBrushes[static_cast<int32_t>(color)];
    if (!slot)
        slot = checkAlloc(CreateSolidBrush(color), kFappliUnit, 2095);
    return static_cast<HBRUSH>(slot);
}

void AApp::releaseIcons()
{
    for (Pix p = fIcons.first(); p; fIcons.next(p)) {
        void*& icon = fIcons.contentsRef(p);
        if (!icon)
            assertFailed(kFappliUnit, 2776);
        DestroyIcon(static_cast<HICON>(icon));
        icon = nullptr;
    }
    fIcons.clear();
}

void AApp::releaseNamedPictures()
{
    for (Pix p = fNamedPictures.first(); p; fNamedPictures.next(p)) {
        intptr_t& slot = fNamedPictures.contentsRef(p);
        APicture* picture = reinterpret_cast<APicture*>(slot);
        slot = 0;
        delete picture;
    }
    fNamedPictures.clear();
}

void AApp::releaseBrushes()
{
    for (Pix p = fBrushes.first(); p; fBrushes.next(p)) {
        void*& brush = fBrushes.contentsRef(p);
        // The slot is added before its brush is made, so a failed creation can leave a null here.
        if (brush) {
            HGDIOBJ object = brush;
            brush = nullptr;
            DeleteObject(object);
        }
    }
    fBrushes.clear();
}

void AApp::releaseBitmaps()
{
    for (Pix p = fBitmapPictures.first(); p; fBitmapPictures.next(p)) {
        void*& slot = fBitmapPictures.contentsRef(p);
        auto* picture = static_cast<APicture*>(slot);
        // Nulled first, so that the table never holds a pointer to a picture being destroyed.
        slot = nullptr;
        delete picture;
    }
    fBitmapPictures.clear();
}
