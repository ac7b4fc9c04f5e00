// The binary forms of the resources the window layer reads. Menus and accelerator tables
// keep the standard Windows layouts, so that the resource compiler and the readers agree
// on documented forms.
#pragma once

#include "platform/kernel/resource.h"
#include "platform/win32/windef.h"

// Menu template (RT_MENU), all numbers little-endian 16-bit:
//   header: version 0, header size 0;
//   then one item after another, depth first: flags (MF_ bits; MF_POPUP for an item that
//   opens a pop-up, MF_END on the last item of each level), the command id (only for items
//   that are not pop-ups), and the text as UTF-16LE ending with a zero character. An item
//   with flags 0, id 0 and an empty text is a separator. A pop-up item's sub-items follow it
//   directly.
struct VqMenuTemplateHeader
{
    WORD version;
    WORD offset;
};

// Accelerator table (RT_ACCELERATOR): entries of 8 bytes: flags (FVIRTKEY, FSHIFT, FCONTROL,
// FALT, FNOINVERT; 0x80 marks the last entry), key (virtual key, or a character when
// FVIRTKEY is clear), command, and 2 bytes of padding.
struct VqAccelTableEntry
{
    WORD flags;
    WORD key;
    WORD cmd;
    WORD padding;
};
#define VQ_ACCEL_LAST 0x80

// Icons and cursors: a directory (RT_GROUP_ICON, RT_GROUP_CURSOR) names the images, each a
// resource of its own (RT_ICON, RT_CURSOR) under the number the directory gives.
// Directory: reserved 0, type (1 icon, 2 cursor), image count, then 14 bytes an image:
//   icons:   width, height (bytes; 0 for 256), colour count, reserved, planes, bits a pixel,
//            32-bit size of the image resource, 16-bit image number;
//   cursors: 16-bit width, 16-bit height (twice the image's: image and mask), planes, bits a
//            pixel, 32-bit size, 16-bit image number.
// Image: (cursors first: 16-bit hot spot x and y) an info header whose height is twice the
// image's, the pixels (32 bits, blue, green, red, alpha, rows bottom to top), then the
// 1-bit mask (set where the image is transparent; rows padded to 32 bits, bottom to top).
#define VQ_ICON_DIRECTORY_ENTRY 14
