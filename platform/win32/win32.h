// The Windows interfaces the system calls, as this layer provides them. Each area has
// its own header; this one gathers them for code that wants the whole set.
#pragma once

#include "platform/win32/windef.h"
#include "platform/win32/user.h"
#include "platform/win32/gdi.h"
#include "platform/win32/menu.h"
#include "platform/win32/mdi.h"
#include "platform/win32/kernel_memory.h"
#include "platform/win32/resource.h"
