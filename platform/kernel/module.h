// Modules: the program itself, the libraries the layer provides built in ("SHELL32.DLL",
// "WSOCK32.DLL", ...), resource libraries, and shared libraries beside the program.
#pragma once

#include "platform/win32/windef.h"

#include <string>

HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
HMODULE GetModuleHandleA(LPCSTR name); // null name: the program's own module
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// A function a built-in module exports, found by GetProcAddress under its name.
struct VqBuiltinExport
{
    const char* name;
    FARPROC proc;
};

// Registers a library the layer provides itself; LoadLibraryA of that name (any case,
// with or without a folder) then answers it. Called at static initialisation.
void VqRegisterBuiltinModule(const char* name, const VqBuiltinExport* exports, size_t count);

// A loader is offered every LoadLibraryA name that is not built in, as the Linux path of
// an existing file, before it is tried as a shared library. It answers null when the file
// is not of its kind. The resource layer registers one for resource libraries.
using VqModuleLoader = HMODULE (*)(const char* linuxPath);
void VqRegisterModuleLoader(VqModuleLoader loader);
// Lets a loader's modules be released by FreeLibrary; answers true when it owned the handle.
using VqModuleReleaser = bool (*)(HMODULE module);
void VqRegisterModuleReleaser(VqModuleReleaser releaser);

// A function as an export of a built-in module, whatever its signature; the caller of
// GetProcAddress casts it back to the real one.
template <class F> FARPROC VqProc(F* function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// The function GetProcAddress found, as its real type.
template <class F> F VqProcAs(FARPROC proc)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
}

// The platform's own shared modules (the real display, the movie player): kept out of the
// program so that a start without a screen or a movie maps none of the libraries behind
// them. A module lies beside the program or in one of the two folders above it (a test
// program lies below its build's folder); empty when there is none.
std::string VqPlatformModulePath(const char* fileName);
// Loads a platform module once and answers its entry point; null when the module is absent
// or does not load, the reason said on standard error. A module is never unloaded.
void* VqPlatformModuleEntry(const char* fileName, const char* entry);
