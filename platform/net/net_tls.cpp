// The network module's TLS client sessions over a descriptor the sockets library connected
// (platform/net/tlssocket.h): the certificate must chain to a trusted authority and name
// the host, or the handshake fails.
#include "platform/net/net_tls.h"

#include "platform/net/tlssocket.h"

#include <gnutls/gnutls.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>

namespace {

struct Session
{
    gnutls_session_t session = nullptr;
    gnutls_certificate_credentials_t credentials = nullptr;
    std::string host;
};

int32_t again(gnutls_session_t s)
{
    return gnutls_record_get_direction(s) == 0 ? kVqTlsWantRead : kVqTlsWantWrite;
}

bool isNumericAddress(const char* host)
{
    unsigned char bytes[16];
    return inet_pton(AF_INET, host, bytes) == 1 || inet_pton(AF_INET6, host, bytes) == 1;
}

} // namespace

void* netTlsOpen(int fd, const char* host, const char* extraCaFile)
{
    auto* t = new Session;
    t->host = host;
    bool ok = gnutls_certificate_allocate_credentials(&t->credentials) == 0;
    // Neither store may be empty for the other to count: each adds what it has.
    if (ok) {
        gnutls_certificate_set_x509_system_trust(t->credentials);
        if (extraCaFile)
            gnutls_certificate_set_x509_trust_file(t->credentials, extraCaFile, GNUTLS_X509_FMT_PEM);
    }
    // A peer that drops the connection must give a failed send, not SIGPIPE.
    ok = ok && gnutls_init(&t->session, GNUTLS_CLIENT | GNUTLS_NONBLOCK | GNUTLS_NO_SIGNAL) == 0;
    ok = ok && gnutls_set_default_priority(t->session) == 0;
    ok = ok && gnutls_credentials_set(t->session, GNUTLS_CRD_CERTIFICATE, t->credentials) == 0;
    // A numeric address is not a server name, but the certificate must still name it.
    if (ok && !isNumericAddress(host))
        ok = gnutls_server_name_set(t->session, GNUTLS_NAME_DNS, host, std::strlen(host)) == 0;
    if (ok) {
        gnutls_session_set_verify_cert(t->session, t->host.c_str(), 0);
        gnutls_transport_set_int(t->session, fd);
        return t;
    }
    netTlsClose(t);
    return nullptr;
}

int32_t netTlsHandshake(void* session)
{
    auto* t = static_cast<Session*>(session);
    for (;;) {
        const int rc = gnutls_handshake(t->session);
        if (rc == 0)
            return 0;
        if (rc == GNUTLS_E_INTERRUPTED)
            continue;
        if (rc == GNUTLS_E_AGAIN)
            return again(t->session);
        if (rc == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR || rc == GNUTLS_E_CERTIFICATE_ERROR)
            return kVqTlsRefused;
        if (gnutls_error_is_fatal(rc))
            return kVqTlsFailed;
    }
}

int64_t netTlsSend(void* session, const char* bytes, size_t length)
{
    auto* t = static_cast<Session*>(session);
    for (;;) {
        const ssize_t n = gnutls_record_send(t->session, bytes, length);
        if (n >= 0)
            return n;
        if (n == GNUTLS_E_INTERRUPTED)
            continue;
        return n == GNUTLS_E_AGAIN ? again(t->session) : kVqTlsFailed;
    }
}

int64_t netTlsRecv(void* session, char* bytes, size_t length)
{
    auto* t = static_cast<Session*>(session);
    for (;;) {
        const ssize_t n = gnutls_record_recv(t->session, bytes, length);
        if (n >= 0)
            return n;
        if (n == GNUTLS_E_INTERRUPTED || n == GNUTLS_E_REHANDSHAKE)
            continue;
        if (n == GNUTLS_E_AGAIN)
            return again(t->session);
        // Servers of HTTP/1.0 often close without the closing alert: the caller judges,
        // by the reply's own length, whether it came whole.
        if (n == GNUTLS_E_PREMATURE_TERMINATION)
            return kVqTlsCutShort;
        return kVqTlsFailed;
    }
}

size_t netTlsPending(void* session)
{
    return gnutls_record_check_pending(static_cast<Session*>(session)->session);
}

void netTlsClose(void* session)
{
    auto* t = static_cast<Session*>(session);
    if (!t)
        return;
    if (t->session) {
        gnutls_bye(t->session, GNUTLS_SHUT_WR); // non-blocking: a best effort
        gnutls_deinit(t->session);
    }
    if (t->credentials)
        gnutls_certificate_free_credentials(t->credentials);
    delete t;
}
