// Basic types of the Windows interfaces the system was written against, in the sizes
// the data files and the program rely on. Handles are opaque and pointer-sized;
// message parameters are pointer-sized as on 64-bit Windows.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using FLOAT = float;
using ATOM = uint16_t;
using COLORREF = uint32_t;
using LCID = uint32_t;
using LANGID = uint16_t;

using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPINT = INT*;
using LPBOOL = BOOL*;

#ifndef TRUE
// Guarded so that a definition from a header included earlier stands.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define CALLBACK
#define WINAPI
#define APIENTRY

// Opaque handle types: each is a distinct pointer type, so handles of different kinds
// cannot be mixed up silently. The layer checks every handle it is given.
#define VQ_DECLARE_HANDLE(name)                                                                              \
    struct name##__                                                                                          \
    {                                                                                                        \
        int unused;                                                                                          \
    };                                                                                                       \
    typedef struct name##__* name

using HANDLE = void*;
VQ_DECLARE_HANDLE(HWND);
// HMODULE below is another name for this type, so the two mix without a cast.
VQ_DECLARE_HANDLE(HINSTANCE);
VQ_DECLARE_HANDLE(HMENU);
VQ_DECLARE_HANDLE(HACCEL);
// HCURSOR below is the same type, so the compiler does not tell icons from cursors.
VQ_DECLARE_HANDLE(HICON);
VQ_DECLARE_HANDLE(HDC);
VQ_DECLARE_HANDLE(HRSRC);
VQ_DECLARE_HANDLE(HKEY);
VQ_DECLARE_HANDLE(HDDEDATA);
VQ_DECLARE_HANDLE(HSZ);
VQ_DECLARE_HANDLE(HCONV);
VQ_DECLARE_HANDLE(HMONITOR);
VQ_DECLARE_HANDLE(HDROP);

// GDI objects share one handle space, as SelectObject and DeleteObject take any of them.
using HGDIOBJ = void*;
// These convert to HGDIOBJ by themselves, but the way back from void* needs a cast.
VQ_DECLARE_HANDLE(HPEN);
VQ_DECLARE_HANDLE(HBRUSH);
VQ_DECLARE_HANDLE(HFONT);
VQ_DECLARE_HANDLE(HBITMAP);
VQ_DECLARE_HANDLE(HRGN);
VQ_DECLARE_HANDLE(HPALETTE);
VQ_DECLARE_HANDLE(HMETAFILE);
VQ_DECLARE_HANDLE(HENHMETAFILE);

using HCURSOR = HICON;
using HMODULE = HINSTANCE;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using FARPROC = intptr_t (*)();
using HFILE = int32_t;

// HFILE is a 32-bit number, not a pointer, so its failure value is distinct from
// INVALID_HANDLE_VALUE.
#define HFILE_ERROR ((HFILE)-1)
// Every bit of the pointer is set. It is not null, so a plain null test does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

struct POINT
{
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

// The 16-bit form of POINT: coordinates run from -32768 to 32767.
struct POINTS
{
    SHORT x;
    SHORT y;
};

struct SIZE
{
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

// By Windows convention right and bottom lie just outside the area, so left 10 and right 30 make a
// width of 20.
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// The low part comes first: MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a)&0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b)&0xff))) << 8))
// MAKELONG(0x5678, 0x1234) is 0x12345678. The result is signed, so a high word of 0x8000 or more
// makes it negative.
#define MAKELONG(a, b)                                                                                       \
    ((LONG)(((WORD)((DWORD_PTR)(a)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b)&0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
// Takes bits 16 to 31 even of a 64-bit value; anything above them is dropped.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
// The cast to short brings back the sign: a low word of 0xFFFF gives -1, where LOWORD alone would
// give 65535. Coordinates left of or above the origin depend on it.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
// Going through DWORD stops the sign from spreading into the upper half of a 64-bit parameter:
// MAKELPARAM(0, 0x8000) is 0x80000000, with zeros above.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// Carries a number from 0 to 65535 in a pointer. It points at no text, so check IS_INTRESOURCE
// before reading a name as a string.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
// Null passes too, as number 0, so a null name needs its own test first.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// Red is in the lowest byte, the reverse of the usual hex notation: RGB(1, 2, 3) is 0x030201.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
// The mark sits in the top byte, which GetRValue, GetGValue and GetBValue do not read, so they
// work on both forms.
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#ifndef MAX_PATH
// By Windows convention this count includes the closing zero.
#define MAX_PATH 260
#endif
