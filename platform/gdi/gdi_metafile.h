// Metafiles: a device context that records what is drawn into it, and the picture it
// leaves, played back onto any other context. The old and the enhanced forms share one
// picture object; a picture is in device units of the recording context.
#pragma once

#include "platform/win32/windef.h"

// A recording context; the file name must be null (memory pictures only).
HDC CreateMetaFileA(LPCSTR fileName);
// Ends the recording: the context goes away and the picture is answered.
HMETAFILE CloseMetaFile(HDC dc);
BOOL DeleteMetaFile(HMETAFILE picture);
// Draws the picture on the context at its logical origin, inside its clip.
BOOL PlayMetaFile(HDC dc, HMETAFILE picture);

HDC CreateEnhMetaFileA(HDC reference, LPCSTR fileName, const RECT* frame, LPCSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);
BOOL DeleteEnhMetaFile(HENHMETAFILE picture);
// Draws the picture so that its recorded bounds fill the rectangle (logical units).
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE picture, const RECT* rect);
