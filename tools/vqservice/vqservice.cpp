// vqservice --cert FILE --key FILE [--port N]
//
// A small online service for the reader's sample, on 127.0.0.1 over TLS: it answers the
// account's login, password change and reminder, the service messages, the update check,
// the readers' remarks, the connection test and the online pages (complements, the web
// directory, online documents) with texts of its own. One connection at a time; it runs
// until it is stopped. Nothing it is sent is kept or shown: passwords included.
#include <gnutls/gnutls.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kMostRequest = 64 * 1024;

struct Answer
{
    int status;
    std::string type;
    std::string body;
};

std::string page(const std::string& title, const std::string& text)
{
    return "<html><head><meta charset=\"windows-1252\"><title>" + title + "</title></head><body><h1>" +
           title + "</h1><p>" + text + "</p></body></html>\n";
}

// What the service answers at a path (the query cut off); replies of the account protocol
// begin with their status line "OK".
Answer answerFor(const std::string& method, const std::string& path)
{
    const std::string plain = "text/plain; charset=windows-1252";
    const std::string html = "text/html; charset=windows-1252";
    if (path == "/cgi/login" && method == "POST") {
        // A session token no one can guess: from the system's random source.
        unsigned char bytes[8] = {};
        if (FILE* random = std::fopen("/dev/urandom", "rb")) {
            if (std::fread(bytes, 1, sizeof bytes, random) != sizeof bytes)
                std::memset(bytes, 0, sizeof bytes);
            std::fclose(random);
        }
        char sid[17];
        for (size_t i = 0; i < sizeof bytes; ++i)
            std::snprintf(sid + 2 * i, 3, "%02x", bytes[i]);
        return {200, plain, std::string("OK\nsid=") + sid + "\n"};
    }
    if (path == "/cgi/motdepasse")
        return {200, plain, "OK\nVotre mot de passe est chang\xE9.\n"};
    if (path == "/cgi/rappel")
        return {200, plain, "OK\nVotre mot de passe vous a \xE9t\xE9 envoy\xE9.\n"};
    if (path == "/cgi/messages")
        return {200, plain, "0\n"};
    if (path == "/cgi/remarque" && method == "POST")
        return {200, plain, "Merci : votre remarque a \xE9t\xE9 re\xE7ue.\n"};
    if (path == "/cgi/maj" || path == "/synchro" || path == "/synchro-essai")
        return {200, html,
                page("Mises \xE0 jour", "Votre \xE9"
                                        "dition est \xE0 jour.")};
    if (path == "/test.htm")
        return {200, html, page("Service Vastoria", "La connexion fonctionne.")};
    if (path == "/annuaire.htm")
        return {200, html, page("Sites de la Toile", "L'annuaire du service local.")};
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".htm") == 0)
        return {200, html, page("Compl\xE9ment en ligne", "La page " + path + " du service local.")};
    return {404, html, page("Introuvable", "Le service n'a rien \xE0 cette adresse.")};
}

// Reads the request's header and body; false when it is malformed or too long.
bool readRequest(gnutls_session_t s, std::string* request)
{
    char piece[4096];
    size_t bodyAt = std::string::npos;
    size_t length = 0;
    for (;;) {
        if (bodyAt != std::string::npos && request->size() >= bodyAt + length)
            return true;
        const ssize_t n = gnutls_record_recv(s, piece, sizeof piece);
        if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED)
            continue;
        if (n <= 0 || request->size() + static_cast<size_t>(n) > kMostRequest)
            return false;
        request->append(piece, static_cast<size_t>(n));
        if (bodyAt == std::string::npos) {
            const size_t end = request->find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            bodyAt = end + 4;
            for (size_t at = request->find("\r\n"); at < end; at = request->find("\r\n", at + 2)) {
                if (strncasecmp(request->c_str() + at + 2, "Content-Length:", 15) == 0)
                    length = std::strtoul(request->c_str() + at + 17, nullptr, 10);
            }
        }
    }
}

void serve(int client, gnutls_certificate_credentials_t credentials)
{
    gnutls_session_t s = nullptr;
    gnutls_init(&s, GNUTLS_SERVER);
    gnutls_set_default_priority(s);
    gnutls_credentials_set(s, GNUTLS_CRD_CERTIFICATE, credentials);
    gnutls_transport_set_int(s, client);
    gnutls_handshake_set_timeout(s, 10000);
    int rc = 0;
    do
        rc = gnutls_handshake(s);
    while (rc < 0 && gnutls_error_is_fatal(rc) == 0);
    std::string request;
    if (rc == 0 && readRequest(s, &request)) {
        const size_t space = request.find(' ');
        const size_t end = request.find_first_of(" ?", space + 1);
        const std::string method = request.substr(0, space);
        const std::string path = space == std::string::npos ? "" : request.substr(space + 1, end - space - 1);
        const Answer a = answerFor(method, path);
        std::string reply = "HTTP/1.0 " + std::to_string(a.status) +
                            (a.status == 200 ? " OK" : " Not Found") + "\r\nContent-Type: " + a.type +
                            "\r\nContent-Length: " + std::to_string(a.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + a.body;
        std::printf("%s %s %d\n", method.c_str(), path.c_str(), a.status);
        std::fflush(stdout);
        for (size_t sent = 0; sent < reply.size();) {
            const ssize_t n = gnutls_record_send(s, reply.data() + sent, reply.size() - sent);
            if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED)
                continue;
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        gnutls_bye(s, GNUTLS_SHUT_WR);
    }
    // The request may hold a password: it goes with the connection.
    volatile char* p = request.data();
    for (size_t i = 0; i < request.size(); ++i)
        p[i] = 0;
    gnutls_deinit(s);
}

} // namespace

int main(int argc, char** argv)
{
    const char* cert = nullptr;
    const char* key = nullptr;
    int port = 8443;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--cert") == 0)
            cert = argv[i + 1];
        else if (std::strcmp(argv[i], "--key") == 0)
            key = argv[i + 1];
        else if (std::strcmp(argv[i], "--port") == 0)
            port = std::atoi(argv[i + 1]);
    }
    if (!cert || !key || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: vqservice --cert FILE --key FILE [--port N]\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    gnutls_certificate_credentials_t credentials = nullptr;
    gnutls_certificate_allocate_credentials(&credentials);
    if (gnutls_certificate_set_x509_key_file(credentials, cert, key, GNUTLS_X509_FMT_PEM) < 0) {
        std::fprintf(stderr, "vqservice: cannot read the certificate or its key\n");
        return 1;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0) {
        std::perror("vqservice");
        return 1;
    }
    std::printf("vqservice: https://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    for (;;) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        serve(client, credentials);
        ::close(client);
    }
}
