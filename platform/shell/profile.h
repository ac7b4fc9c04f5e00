// Profile strings: key=value files in sections. A file named without a folder lives in
// the Windows folder (the configuration folder). Every change rewrites the file
// atomically (write, flush, rename).
#pragma once

#include "platform/win32/windef.h"

// With a null section, the section names; with a null key, the keys of the section;
// each name ends with a NUL and the list with a second one. A value or list that does not
// fit is cut to the buffer; the length copied (without the final NUL) is returned.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// A null key removes the section, a null value removes the key.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
