// The sockets library's TLS, forwarded to the network module with the settings' extra
// authority file.
#include "platform/net/tlssocket.h"

#include "platform/net/net_module.h"

VqTlsSocket* VqTlsOpen(int fd, const char* host)
{
    const VqNetModule* m = VqNetModuleOf();
    if (!m || !host)
        return nullptr;
    const std::string& extra = VqNetSettingsOf().extraCaFile;
    // An empty setting goes on as null, which the module takes as no extra authority file.
    return static_cast<VqTlsSocket*>(m->tlsOpen(fd, host, extra.empty() ? nullptr : extra.c_str()));
}

// A session exists only if VqTlsOpen found the module, so here and in the calls below a non-null
// session stands for a loaded module, and its pointer is used without another test.
int32_t VqTlsHandshake(VqTlsSocket* tls)
{
    return tls ? VqNetModuleOf()->tlsHandshake(tls) : kVqTlsFailed;
}

int64_t VqTlsSend(VqTlsSocket* tls, const char* bytes, size_t length)
{
    return tls ? VqNetModuleOf()->tlsSend(tls, bytes, length) : int64_t{kVqTlsFailed};
}

int64_t VqTlsRecv(VqTlsSocket* tls, char* bytes, size_t length)
{
    return tls ? VqNetModuleOf()->tlsRecv(tls, bytes, length) : int64_t{kVqTlsFailed};
}

size_t VqTlsPending(VqTlsSocket* tls)
{
    return tls ? VqNetModuleOf()->tlsPending(tls) : 0;
}

void VqTlsClose(VqTlsSocket* tls)
{
    if (tls)
        VqNetModuleOf()->tlsClose(tls);
}
