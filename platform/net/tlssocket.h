// TLS over a connected socket descriptor, for the sockets library: GnuTLS in the network
// module, the peer's certificate checked against the system's authorities (and the extra
// authority file of the settings) for the host named.
#pragma once

#include <cstddef>
#include <cstdint>

struct VqTlsSocket;

// What a step answers when it did not move bytes: wait for the descriptor to be readable
// or writable and call again, or give up.
// kVqTlsCutShort: the peer ended without TLS's closing alert, as a killed one does, so
// that what came may be cut short.
enum : int32_t {
    kVqTlsWantRead = -1,
    kVqTlsWantWrite = -2,
    kVqTlsRefused = -3,
    kVqTlsFailed = -4,
    kVqTlsCutShort = -5,
};

// A client session on the descriptor for the host (a name or a numeric address, without
// port); null when the network module is missing.
VqTlsSocket* VqTlsOpen(int fd, const char* host);
// One handshake step: 0 once the peer is vouched for, kVqTlsRefused for a certificate
// that fails the check, or another code above.
int32_t VqTlsHandshake(VqTlsSocket* tls);
// Bytes moved (0 from VqTlsRecv: the peer ended with the closing alert), or a code above.
int64_t VqTlsSend(VqTlsSocket* tls, const char* bytes, size_t length);
int64_t VqTlsRecv(VqTlsSocket* tls, char* bytes, size_t length);
// Bytes already decrypted and waiting to be read.
size_t VqTlsPending(VqTlsSocket* tls);
// Ends the session (the descriptor stays open) and frees it; null is allowed.
void VqTlsClose(VqTlsSocket* tls);
