// The look of a pop-up tree: its style sheet, colours, spacings and the texts that mark,
// unmark and disable an entry. The main frame makes it for its own pop-ups and those of
// the panes, so it lives below both.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>

class AStyleSheet;

class APopupTreeParams
{
public:
    APopupTreeParams();
    APopupTreeParams(AStyleSheet* styleSheet, uint32_t backColor, uint32_t textColor, uint32_t listColor2,
                     uint32_t listColor1, uint32_t frameColor, int32_t spacing1, int32_t spacing2,
                     uint32_t listColor3, const char* markText, const char* disabledText,
                     const char* unmarkText);

    AStyleSheet* fStyleSheet;
    uint32_t fBackColor;
    uint32_t fTextColor;
    uint32_t fListColor2;
    uint32_t fListColor1;
    uint32_t fFrameColor;
    // 0xFE000000: leave the list's own; 0: keep the tree's current setting.
    uint32_t fListColor3;
    int32_t fSpacing1;
    int32_t fSpacing2;
    AString fMarkText;
    AString fUnmarkText;
    AString fDisabledText;
};
