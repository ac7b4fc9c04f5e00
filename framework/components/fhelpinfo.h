// A help or tooltip record: the text, the area it belongs to, its kind and owner.
#pragma once

#include <cstdint>

#include "base/core/bgeom.h"
#include "base/strings/bstring.h"

class ADisplayComponent;

struct AHelpInfo
{
    AHelpInfo() = default;
    AHelpInfo(const ARect& area, const char* text, ADisplayComponent* owner, int16_t kind)
        : fText(text), fArea(area), fValid(1), fKind(kind), fOwner(owner)
    {
    }

    AString fText;
    ARect fArea;
    int16_t fValid = 0;
    int16_t fKind = 0;
    ADisplayComponent* fOwner = nullptr;
};
