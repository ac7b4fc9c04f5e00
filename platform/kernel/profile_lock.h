// The lock on the reader's files: one reader at a time works on a profile, whatever
// runtime folder each one finds. A lock file in the private folder, held from the start
// until the reader ends (the system lets it go with the process, also when it is killed).
#pragma once

#include <cstdint>

// Takes the lock of the private folder the environment names now; a process that holds it
// already keeps it. True when this process holds it, or when no private folder can be had
// (nothing is kept there then to lose); false when another process holds it, whose
// process id goes to *holder (0 while it has not written it yet).
bool VqLockProfile(int32_t* holder);
// Lets the lock go, if this process holds it.
void VqUnlockProfile();
