// Native child windows that framework components own.
#pragma once

#include "base/bgeom.h"
#include "framework/wxwins.h"

// The native size box of a grow box: a child window of the class "JQ_GrowBox", built
// on the system scroll-bar class.
class AGrowBoxWindow : public ANativeHandler
{
public:
    AGrowBoxWindow(AComponent* owner, const char* text, DWORD style, const ARect& frame, int16_t create);
    ~AGrowBoxWindow() override;
};
