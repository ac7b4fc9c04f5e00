#pragma once
// GLib's default context waited for beside the message queue: its sources' descriptors and
// their timeout join the queue's wait, and its check follows it, so nothing spins and
// nothing waits twice.
#include <glib.h>
#include <poll.h>

#include <cstddef>
#include <vector>

struct VqGlibWait
{
    GMainContext* context = nullptr;
    gint priority = 0;
    std::vector<GPollFD> fds;
};

// Prepares and queries the context (which the caller has acquired): its descriptors are
// added to fds and timeoutMs (-1 for none) shortened to its own.
void VqGlibWaitPrepare(VqGlibWait& wait, std::vector<pollfd>* fds, int* timeoutMs);
// Takes the wait's results for the descriptors prepare added; true when a source is ready
// to be dispatched.
bool VqGlibWaitCheck(VqGlibWait& wait, const pollfd* fds, size_t count);
