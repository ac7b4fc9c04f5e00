// The tree-liner of the theme trees: the levels of the leading TABs, each label written as
// an indented row with its expander or leaf marker.
#pragma once

#include "panes/lists/treeliner.h"

class AThemeTreeLiner : public ALevelTreeLiner
{
public:
    explicit AThemeTreeLiner(ALineSource* feeder) : ALevelTreeLiner(feeder) {}

    // A one-row table while the label style is set, else blanks and inline codes.
    AString formatLabel(const char* label, int16_t hasChildren) override;
};

// The tree of the chronology's themes: one theme a line, its depth the leading TABs (at most
// 5 count), then "#" and its key. Themes open with a sign and take the depth's style, the
// four top themes their icons; leaves show the leaf icon. Labels are the base's own markup
// and are not escaped.
class AChronoThemeTreeLiner : public ALevelTreeLiner
{
public:
    explicit AChronoThemeTreeLiner(ALineSource* feeder) : ALevelTreeLiner(feeder) {}

    AString formatLabel(const char* label, int16_t hasChildren) override;
};
