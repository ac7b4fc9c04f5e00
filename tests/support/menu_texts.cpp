/*
 * Walks a menu by position, so that text i and bit i belong to the same item.
 */
#include "support/menu_texts.h"

namespace vqtest {

std::vector<std::string> menuTexts(HMENU menu, UINT* checkedItems)
{
    std::vector<std::string> items;
    if (checkedItems)
        *checkedItems = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.push_back(text);
        // Items 0 and 2 checked give 1 + 4 = 5.
        if (checkedItems && (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED))
            *checkedItems |= 1u << i;
    }
    return items;
}

} // namespace vqtest
