// The environment of the real display's libraries, which the reader sets for itself alone.
#pragma once

// Sets the reader's variables for GTK and the page engine, a program it starts keeping the
// person's (person_environment.h). Called once, before the display's module is loaded and
// while the program runs no other thread.
void VqSetDisplayEnvironment();
