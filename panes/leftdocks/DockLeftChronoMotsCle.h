// The by-keyword tab of the chronology's left dock: the keyword field and list above the events of the
// keyword chosen last.
#pragma once

#include <cstdint>

#include "panes/leftdocks/chrono_tab.h"

class ChronoMotsCle;

class DockLeftChronoMotsCle : public AChronoTabPane
{
    VQ_DECLARE_CLASS(DockLeftChronoMotsCle)
public:
    enum : int16_t { kList = 2642, kEvents = 2645 };
    static constexpr int16_t kTextKey = 1071;

    DockLeftChronoMotsCle();

    void attachItems() override;

    ChronoMotsCle* fList = nullptr; // the template's
};
