// The theme outlines as expandable table rows: the chronology's tree of themes, and the
// themes of an article with the documents listed under each.
#pragma once

#include "panes/lists/trees/treeliner.h"

// Rows "TABs, theme, #, key": top themes carry their icon, levels stop at 5.
class AChronoThemeTreeLiner : public ALevelTreeLiner
{
public:
    explicit AChronoThemeTreeLiner(ALineSource* feeder) : ALevelTreeLiner(feeder) {}

    AString formatLabel(const char* label, int16_t hasChildren) override;
};

// Theme rows at level 0 and, under each, document rows "TAB, number": a document row shows
// the document's icons and its title from the document table.
class ALRThemeTreeLiner : public ALevelTreeLiner
{
public:
    explicit ALRThemeTreeLiner(ALineSource* feeder) : ALevelTreeLiner(feeder) {}

    AString formatLabel(const char* label, int16_t hasChildren) override;
};
