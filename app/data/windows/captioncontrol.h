// The filter of the one-line entry fields: text pasted in loses everything from its first
// byte 0xA9 on and becomes one line. Typed characters and copied text pass unchanged.
#pragma once

#include "framework/controls/fcontrol.h"

class ACaptionControl : public AEditFilter
{
public:
    explicit ACaptionControl(AEditBox* owner) : AEditFilter(owner) {}
    int16_t accepts(int16_t) override { return 1; }
    AString filterInput(const char* text) override;
};
