// Turns of a started application's event loop and its end, for the tests that drive an
// application as the process entry does.
#pragma once

class AApp;

namespace fwtest {

// Runs turns of the event loop until the queue is empty (the loop never blocks here).
void drainApp(AApp* app);
// Closes the application's windows, then deletes it; nothing for null.
void endApp(AApp* app);

} // namespace fwtest
