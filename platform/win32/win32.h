// The Windows interfaces the system calls, as this layer provides them. Each area has
// its own header; this one gathers them for code that wants the whole set.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/kernel/resource.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls.h"
#include "platform/user/mdi.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/win32/windef.h"
