// Whether a sound server of a kind may be running for this user, looked at before its client
// library is asked: asking one with no server there still costs a connection attempt and
// leaves the library's files behind.
#pragma once

#include <string>

// A PulseAudio server, or one that speaks its protocol.
bool pulseServerMayBeThere();

// A JACK server: its sockets in `sharedFolder` (JACK's own place, "/dev/shm"), or the
// session's PipeWire, whose JACK library takes its place.
bool jackServerMayBeThere(const std::string& sharedFolder = "/dev/shm");
