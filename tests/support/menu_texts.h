// The texts of a popped-up menu's items, for tests that answer the menu themselves.
#pragma once

#include "platform/user/menu.h"

#include <string>
#include <vector>

namespace vqtest {

// The item texts in order; checkedItems (when given) gets bit i set for each checked item i.
std::vector<std::string> menuTexts(HMENU menu, UINT* checkedItems = nullptr);

} // namespace vqtest
