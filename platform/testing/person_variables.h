// Tests that set the reader's own variables give the person's back, for the cases after.
#pragma once

namespace vqtest {

// Puts the person's value (or its absence) of a variable the reader changed back in place
// and forgets the change; nothing for a variable the reader did not change.
void restorePersonVariable(const char* name);

} // namespace vqtest
