// The help viewer. There is no Windows Help here: an HTML help file is opened with the
// desktop's viewer when there is one; any other file, or no viewer, fails the way a
// missing help file does.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/windef.h"

#define HELP_CONTEXT 0x0001u
#define HELP_QUIT 0x0002u
#define HELP_CONTENTS 0x0003u
#define HELP_CONTEXTPOPUP 0x0008u
#define HELP_FORCEFILE 0x0009u
#define HELP_PARTIALKEY 0x0105u

// TRUE when the request was served. HELP_QUIT always succeeds (the viewer is a program of
// its own and is left open); HELP_FORCEFILE only checks that the file can be shown.
BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data);

// Replaces the desktop viewer (a Linux path in, success out); an empty function restores
// it. For tests.
void VqSetHelpViewer(std::function<bool(const std::string& linuxPath)> viewer);
