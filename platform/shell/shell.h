// The shell's special folders ("SHELL32.DLL"), standing for the user's XDG folders.
#pragma once

#include "platform/win32/windef.h"

#include <string>
#include <vector>

using HRESULT = LONG;
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_FAVORITES 0x0006
#define CSIDL_STARTUP 0x0007
#define CSIDL_RECENT 0x0008
#define CSIDL_SENDTO 0x0009
#define CSIDL_STARTMENU 0x000b
#define CSIDL_MYDOCUMENTS 0x000c
#define CSIDL_MYMUSIC 0x000d
#define CSIDL_MYVIDEO 0x000e
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_FONTS 0x0014
#define CSIDL_TEMPLATES 0x0015
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_INTERNET_CACHE 0x0020
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_COMMON_DOCUMENTS 0x002e
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

// The folder of a shell folder id as a Windows path (MAX_PATH buffer). S_OK when the
// folder exists (or was made, with CSIDL_FLAG_CREATE); E_FAIL for an id this system has
// no folder for or a folder that does not exist; E_INVALIDARG for a null buffer.
// The XDG base folders (configuration, data, cache) are made when missing.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

// The value of the registry's "Shell Folders" key for a name ("Personal", "AppData",
// "Common AppData", ...) under the current user (commonKey false) or the local machine
// (commonKey true): the same folder SHGetFolderPathA gives for the matching id. False
// for a name this system has no folder for.
bool VqShellFolderValue(bool commonKey, const std::string& valueName, std::string* windowsPath);
// The names VqShellFolderValue answers for one of the two keys, in table order.
std::vector<std::string> VqShellFolderValueNames(bool commonKey);
