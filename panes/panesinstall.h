// What the program's entry calls before the application runs, so that the pane classes
// that the layout templates name are registered.
#pragma once

void APanesInstall();
