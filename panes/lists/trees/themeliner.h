// The tree-liner of the theme trees: the levels of the leading TABs, each label written as
// an indented row with its expander or leaf marker.
#pragma once

#include "panes/lists/trees/treeliner.h"

class AThemeTreeLiner : public ALevelTreeLiner
{
public:
    explicit AThemeTreeLiner(ALineSource* feeder) : ALevelTreeLiner(feeder) {}

    // A one-row table while the label style is set, else blanks and inline codes.
    AString formatLabel(const char* label, int16_t hasChildren) override;
};
