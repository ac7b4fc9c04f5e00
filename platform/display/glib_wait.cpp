/*
 * Splits a GLib loop iteration around the caller's own poll, the priority and descriptors kept in
 * the wait from prepare to check.
 */
#include "platform/display/glib_wait.h"

void VqGlibWaitPrepare(VqGlibWait& wait, std::vector<pollfd>* fds, int* timeoutMs)
{
    g_main_context_prepare(wait.context, &wait.priority);
    gint timeout = -1;
    if (wait.fds.empty())
        wait.fds.resize(8);
    // The query answers how many descriptors it needs, even beyond the room given: 11 against 8
    // slots grows the list and asks again.
    for (;;) {
        const gint n = g_main_context_query(wait.context, wait.priority, &timeout, wait.fds.data(),
                                            static_cast<gint>(wait.fds.size()));
        const bool fits = static_cast<size_t>(n) <= wait.fds.size();
        wait.fds.resize(static_cast<size_t>(n));
        if (fits)
            break;
    }
    for (const GPollFD& f : wait.fds)
        fds->push_back(pollfd{f.fd, static_cast<short>(f.events), 0});
    if (timeout >= 0 && (*timeoutMs < 0 || timeout < *timeoutMs))
        *timeoutMs = timeout;
}

bool VqGlibWaitCheck(VqGlibWait& wait, const pollfd* fds, size_t count)
{
    // Matched by position, so fds must start at the first descriptor prepare appended.
    for (size_t i = 0; i < wait.fds.size() && i < count; ++i)
        wait.fds[i].revents = static_cast<gushort>(fds[i].revents);
    return g_main_context_check(wait.context, wait.priority, wait.fds.data(),
                                static_cast<gint>(wait.fds.size()));
}
