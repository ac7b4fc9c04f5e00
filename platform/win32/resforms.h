// The binary forms of the resources the window layer reads. Menus and accelerator tables
// keep the standard Windows layouts, so that the resource compiler and the readers agree
// on documented forms.
#pragma once

#include "platform/win32/windef.h"

#ifndef RT_MENU
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#endif

// Menu template (RT_MENU), all numbers little-endian 16-bit:
//   header: version 0, header size 0;
//   then one item after another, depth first: flags (MF_ bits; MF_POPUP for an item that
//   opens a pop-up, MF_END on the last item of each level), the command id (only for items
//   that are not pop-ups), and the text as UTF-16LE ending with a zero character. An item
//   with flags 0, id 0 and an empty text is a separator. A pop-up item's sub-items follow it
//   directly.
struct VqMenuTemplateHeader {
    WORD version;
    WORD offset;
};

// Accelerator table (RT_ACCELERATOR): entries of 8 bytes: flags (FVIRTKEY, FSHIFT, FCONTROL,
// FALT, FNOINVERT; 0x80 marks the last entry), key (virtual key, or a character when
// FVIRTKEY is clear), command, and 2 bytes of padding.
struct VqAccelTableEntry {
    WORD flags;
    WORD key;
    WORD cmd;
    WORD padding;
};
#define VQ_ACCEL_LAST 0x80
