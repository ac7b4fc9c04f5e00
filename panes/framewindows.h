// The panes' windows that the main frame opens: the dictionary and the author window.
#pragma once

// Installs the frame's hook that prepares and fills them, and brings their classes in.
void installFrameWindows();
