// The by-theme tab of the chronology's left dock: the theme tree above the events of the
// theme chosen last.
#pragma once

#include <cstdint>

#include "panes/leftdocks/chrono_tab.h"

class ChronoThemePrec;

class DockLeftChronoTheme : public AChronoTabPane
{
    VQ_DECLARE_CLASS(DockLeftChronoTheme)
public:
    enum : int16_t { kList = 2632, kEvents = 2635 };
    static constexpr int16_t kTextKey = 1081;

    DockLeftChronoTheme();

    void attachItems() override;

    ChronoThemePrec* fList = nullptr; // the template's
};
