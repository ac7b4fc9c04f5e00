#include "app/lists/upopup_params.h"

APopupTreeParams::APopupTreeParams()
    : fStyleSheet(nullptr), fBackColor(0xC0C0C0), fTextColor(0x000000), fListColor2(0x808080),
      fListColor1(0xFFFFFF), fFrameColor(0xC0C0C0), fListColor3(0xFE000000), fSpacing1(0), fSpacing2(0),
      fMarkText("/!6!/"), fUnmarkText(""), fDisabledText("/5")
{
}

APopupTreeParams::APopupTreeParams(AStyleSheet* styleSheet, uint32_t backColor, uint32_t textColor,
                                   uint32_t listColor2, uint32_t listColor1, uint32_t frameColor,
                                   int32_t spacing1, int32_t spacing2, uint32_t listColor3,
                                   const char* markText, const char* disabledText, const char* unmarkText)
    : fStyleSheet(styleSheet), fBackColor(backColor), fTextColor(textColor), fListColor2(listColor2),
      fListColor1(listColor1), fFrameColor(frameColor), fListColor3(listColor3), fSpacing1(spacing1),
      fSpacing2(spacing2), fMarkText(markText ? markText : ""), fUnmarkText(unmarkText ? unmarkText : ""),
      fDisabledText(disabledText ? disabledText : "")
{
}
