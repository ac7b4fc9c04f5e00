// The layer's own stored forms of menus, accelerator tables, icons and cursors, as the
// resource compiler writes them and the window layer reads them. Bitmaps (RT_BITMAP) are
// packed device-independent bitmaps: the info header, the colour table, the rows.
// All numbers are little-endian.
#pragma once

#include <cstdint>

// ---- Menus (RT_MENU) --------------------------------------------------------------------
//   0  "VQMN"
//   4  u16 version, 1
//   6  u16 0
//   8  the menu bar's list
// A list: u16 item count, then the items one after the other. An item: u16 flags, u16
// command (0 for pop-ups and separators), its text zero-terminated in Windows-1252 (empty
// for a separator), and for a pop-up its own list right after.
constexpr char kVqMenuMagic[4] = {'V', 'Q', 'M', 'N'};
constexpr uint16_t kVqMenuVersion = 1;
// Item flags (the values menu functions use for the same states).
constexpr uint16_t kVqMenuGrayed = 0x0001;
constexpr uint16_t kVqMenuDisabled = 0x0002;
constexpr uint16_t kVqMenuChecked = 0x0008;
constexpr uint16_t kVqMenuPopup = 0x0010;
constexpr uint16_t kVqMenuBarBreak = 0x0020;
constexpr uint16_t kVqMenuBreak = 0x0040;
constexpr uint16_t kVqMenuSeparator = 0x0800;
constexpr uint16_t kVqMenuRightJustify = 0x4000;

// ---- Accelerator tables (RT_ACCELERATOR) -------------------------------------------------
//   0  "VQAC"
//   4  u16 version, 1
//   6  u16 entry count n
//   8  n entries of 6 bytes: u16 flags, u16 key, u16 command
// With kVqAccelVirtKey the key is a virtual-key code, else a character code.
constexpr char kVqAccelMagic[4] = {'V', 'Q', 'A', 'C'};
constexpr uint16_t kVqAccelVersion = 1;
constexpr uint16_t kVqAccelVirtKey = 0x01;
constexpr uint16_t kVqAccelNoInvert = 0x02;
constexpr uint16_t kVqAccelShift = 0x04;
constexpr uint16_t kVqAccelControl = 0x08;
constexpr uint16_t kVqAccelAlt = 0x10;

// ---- Icons (RT_ICON) and cursors (RT_CURSOR) ---------------------------------------------
//   0  "VQIC"
//   4  u16 version, 1
//   6  u16 kind: 1 icon, 2 cursor
//   8  u16 width
//   10 u16 height
//   12 i16 hot spot x (0 for icons)
//   14 i16 hot spot y
//   16 width x height pixels, rows top to bottom, 4 bytes each: blue, green, red, alpha
//      (255 opaque, 0 transparent; colours not premultiplied)
constexpr char kVqIconMagic[4] = {'V', 'Q', 'I', 'C'};
constexpr uint16_t kVqIconVersion = 1;
constexpr uint16_t kVqIconKindIcon = 1;
constexpr uint16_t kVqIconKindCursor = 2;
constexpr uint32_t kVqIconHeaderSize = 16;
