// The main frame's way to the folders window, which lives in a layer above it: the panes
// layer installs the opener when the program starts.
#pragma once

#include <cstdint>

class Frame1;

using AFolderWindowOpener = void (*)(Frame1* frame, int32_t docNo, int16_t kind);
void setFolderWindowOpener(AFolderWindowOpener opener);

// Opens the frame's folders window, or refreshes the one it has, with the row of that
// document of that kind selected (-1: the first row); nothing before the opener is
// installed.
void showFolderWindow(Frame1* frame, int32_t docNo, int16_t kind);
