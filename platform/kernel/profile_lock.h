// The lock on the reader's files: one reader at a time works on a profile, whatever
// runtime or state folder each one finds. A lock file beside the reader's own files, in the
// user's data folder, held from the start until the reader ends (the system lets it go
// with the process, also when it is killed).
#pragma once

#include <cstdint>

enum class VqProfileLock {
    kTaken,   // this process holds it (or no data folder can be had: nothing is kept there)
    kHeld,    // another process holds it
    kRefused, // the lock file is no plain file (a link, a folder): nobody may take it
};

// Takes the lock of the data folder the environment names now; a process that holds it
// already keeps it. When another holds it, its process id goes to *holder: 0 while it has
// written none, or what it wrote reads as no process id.
VqProfileLock VqLockProfile(int32_t* holder);
// How many seconds ago the holder of the lock took it (its file written then); a large
// number when that cannot be told.
int32_t VqProfileLockAge();
// The lock file's Linux path, for the messages.
const char* VqProfileLockFile();
// Lets the lock go, if this process holds it.
void VqUnlockProfile();
