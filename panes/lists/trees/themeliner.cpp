/*
 * Hands each theme label, with the liner's label style, to themeTreeLabel.
 */
#include "panes/lists/trees/themeliner.h"

#include "app/data/rows/appclassVQ_rows_theme.h"

AString AThemeTreeLiner::formatLabel(const char* label, int16_t hasChildren)
{
    return themeTreeLabel(label, hasChildren, fLabelStyle);
}
