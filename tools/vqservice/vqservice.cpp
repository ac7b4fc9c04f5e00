// vqservice --cert FILE --key FILE [--port N] [--account NAME:PASSWORD]
//
// A small online service for the reader's sample, on 127.0.0.1 over TLS: it answers the
// account's login, subscription, password change and reminder, the service messages, the
// update information, the update page (whose buttons ask the reader for these operations and
// download the update package, whose files it serves, and a fix whose notes come whole and
// whose file comes cut short, as over a connection that drops midway; any other answer a test
// asks to cut comes so too), the readers'
// remarks, the connection test and the online pages (the day's complements, the web
// directory, online documents) and the searches and documents of its online base with texts
// of its own. With --account only that identifier and password log in; without it any
// identifier with a password does (a trial service). Each connection is served on a
// thread of its own (a browser opens connections ahead that it may leave idle: one of them
// must not hold up the reader's next request), the answers one at a time; it runs until it
// is stopped. Nothing it is sent is kept or shown, passwords included: only the session
// numbers it hands out.
#include "vqservice.h"

#include <gnutls/gnutls.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kMostRequest = 64 * 1024;
// An idle connection is given up after this long.
constexpr int kIdleSeconds = 10;

// The answers and the log, one connection at a time.
std::mutex gAnswering;

// The account that may log in (empty: any identifier with a password) and the sessions
// handed out since the start.
std::string gAccount;
std::set<std::string> gSessions;
// The answers that go out cut short from now on, as over a connection that drops midway:
// asked by a test with "/control/cut-short?path=PATH" (or PATH?FORM, the answers to the
// forms that begin so), and "/control/whole" again.
std::set<std::string> gCutShort;

bool cutShort(const std::string& path, const std::string& form)
{
    for (const std::string& cut : gCutShort) {
        const size_t mark = cut.find('?');
        if (cut.compare(0, mark, path) == 0 &&
            (mark == std::string::npos ? cut.size() : mark) == path.size() &&
            (mark == std::string::npos || form.compare(0, cut.size() - mark - 1, cut, mark + 1) == 0))
            return true;
    }
    return false;
}

using vqservice::Answer;

std::string page(const std::string& title, const std::string& text)
{
    return "<html><head><meta charset=\"windows-1252\"><title>" + title + "</title></head><body><h1>" +
           title + "</h1><p>" + text + "</p></body></html>\n";
}

// The value of a form field of the query or the body, decoded.
std::string field(const std::string& form, const std::string& name)
{
    size_t at = 0;
    while (at < form.size()) {
        const size_t end = std::min(form.find('&', at), form.size());
        if (form.compare(at, name.size() + 1, name + "=") == 0)
            return vqservice::decoded(form.substr(at + name.size() + 1, end - at - name.size() - 1));
        at = end + 1;
    }
    return "";
}

// Compared in a time that does not depend on where the texts differ.
bool sameSecret(const std::string& a, const std::string& b)
{
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

// A session number no one can guess: from the system's random source.
std::string newSession()
{
    unsigned char bytes[16] = {};
    FILE* random = std::fopen("/dev/urandom", "rb");
    const bool read = random && std::fread(bytes, 1, sizeof bytes, random) == sizeof bytes;
    if (random)
        std::fclose(random);
    if (!read)
        return "";
    char sid[2 * sizeof bytes + 1];
    for (size_t i = 0; i < sizeof bytes; ++i)
        std::snprintf(sid + 2 * i, 3, "%02x", bytes[i]);
    return sid;
}

std::string loginAnswer(const std::string& form)
{
    const std::string login = field(form, "p_login");
    const std::string password = field(form, "p_password");
    bool known = !login.empty() && !password.empty();
    if (known && !gAccount.empty())
        known = sameSecret(login + ":" + password, gAccount);
    const std::string sid = known ? newSession() : "";
    if (sid.empty())
        return "1\nIdentifiant ou mot de passe inconnu.\n";
    gSessions.insert(sid);
    return "OK\nsid=" + sid + "\n";
}

std::string subscriptionAnswer(const std::string& form)
{
    if (gSessions.count(field(form, "p_cookie2")) == 0)
        return "1\nIdentifiez-vous d'abord aupr\xE8s du service.\n";
    return "OK\nAbonnement annuel au service en ligne, valable jusqu'au 31 d\xE9"
           "cembre 2027.\nCompl\xE9ments, mises \xE0 jour et annuaire compris.\n";
}

// The day's complements, the page the home screen shows once connected.
std::string complementsPage()
{
    return "<html><head><meta charset=\"windows-1252\"><title>Compl\xE9ments en ligne</title>"
           "<style>body{margin:0;font-family:Arial,sans-serif;background:#ffffff;color:#132d4d}"
           "h1{margin:0;padding:10px 14px;background:#2e6b3a;color:#fff;font-size:16px}"
           "p,li{margin:8px 14px;font-size:12px}</style></head><body>"
           "<h1>Compl\xE9ments du jour</h1><p>Nouveau cette semaine sur le service en ligne&nbsp;:</p><ul>"
           "<li><a href=\"/docs/actualite.htm\">L'actualit\xE9 du mois</a></li>"
           "<li><a href=\"/docs/dossier.htm\">Le dossier : les grands canaux</a></li>"
           "<li><a href=\"/docs/chiffres.htm\">Les chiffres mis \xE0 jour</a></li>"
           "<li><a href=\"/annuaire.htm\">L'annuaire des sites</a></li></ul></body></html>\n";
}

// The update page that the reader's update check opens. Its buttons ask the reader, through
// the program's functions it offers the service's pages, for the account operations (the
// update information, the service's messages, the password change) and report the
// download of the edition's update package; each answer is written under its button.
std::string updatePage()
{
    return "<html><head><meta charset=\"windows-1252\"><title>Mises \xE0 jour</title>"
           "<style>button{position:absolute;left:8px;width:280px;height:30px;font-size:13px}"
           "span{position:absolute;left:300px;font-size:13px}</style></head><body>"
           "<h1>Mises \xE0 jour</h1><p>Votre \xE9"
           "dition est \xE0 jour.</p>"
           "<button id=\"dl\" style=\"top:140px\">T\xE9l\xE9"
           "charger la mise \xE0 jour</button><span id=\"dlr\" style=\"top:146px\"></span>"
           "<button id=\"info\" style=\"top:180px\">Version enregistr\xE9"
           "e</button><span id=\"infor\" style=\"top:186px\"></span>"
           "<button id=\"msg\" style=\"top:220px\">Messages du service</button>"
           "<span id=\"msgr\" style=\"top:226px\"></span>"
           "<button id=\"pwd\" style=\"top:260px\">Changer le mot de passe</button>"
           "<span id=\"pwdr\" style=\"top:266px\"></span>"
           "<button id=\"fix\" style=\"top:300px\">T\xE9l\xE9"
           "charger le correctif</button><span id=\"fixr\" style=\"top:306px\"></span>"
           "<script>function put(id,t){document.getElementById(id).textContent=t;}"
           "function ask(id,name,arg,done){if(!window.JqService){put(id,'Indisponible');return;}"
           "return JqService.call(name,0,arg).then(function(a){put(id,done(a));},"
           "function(){put(id,'Refus\xE9');});}"
           "function fetch(file){return JqService.call('download',0,'majdemo/'+file).then("
           "function(a){if(a!=='OK')throw file;});}"
           "document.getElementById('dl').onclick=function(){"
           "JqService.call('startdownload',0,'').then(function(){"
           "return fetch('lisezmoi.txt');}).then(function(){return fetch('majdemo.inf');}).then("
           "function(){return JqService.call('downloaded',0,'majdemo:1:1');}).then(function(){"
           "put('dlr','T\xE9l\xE9"
           "charg\xE9');return JqService.call('stopdownload',0,'');},"
           "function(){put('dlr','Refus\xE9');});};"
           "document.getElementById('fix').onclick=function(){if(!window.JqService){"
           "put('fixr','Indisponible');return;}JqService.call('download',0,'majcorrectif/lisezmoi.txt')"
           ".then(function(a){if(a!=='OK')throw a;"
           "return JqService.call('download',0,'majcorrectif/correctif.txt');}).then(function(a){"
           "put('fixr',a==='OK'?'T\xE9l\xE9"
           "charg\xE9':'Refus\xE9');},function(){put('fixr','Refus\xE9');});};"
           "document.getElementById('info').onclick=function(){ask('infor','updateinfo','',"
           "function(a){return a?'Version '+a:'Aucun compte';});};"
           "document.getElementById('msg').onclick=function(){ask('msgr','servicemessages','',"
           "function(){return 'Messages lus';});};"
           "document.getElementById('pwd').onclick=function(){ask('pwdr','changepassword','',"
           "function(){return 'Termin\xE9';});};"
           "</script></body></html>\n";
}

// The files of the edition's update package, by their address: its descriptor (what the
// reader reads to register it) and its notes; the payload comes before the descriptor.
Answer packageAnswer(const std::string& path)
{
    const std::string plain = "text/plain; charset=windows-1252";
    if (path == "/maj/majdemo/majdemo.inf")
        return {200, "application/octet-stream",
                "PkgStatus=NEW\r\nPkgPlatform=WIN32\r\nPkgMajorVersion=13\r\nPkgMinorVersion=1\r\n"
                "PkgMainType=APPLICATION\r\n"
                "PkgInstalledMsg=La mise \xE0 jour 13.1 est pr\xEAte \xE0 \xEAtre install\xE9"
                "e.\r\n"};
    if (path == "/maj/majdemo/lisezmoi.txt")
        return {200, plain,
                "Mise \xE0 jour 13.1 du lecteur Vastoria\r\n\r\nElle corrige l'affichage des "
                "cartes et met \xE0 jour l'annuaire des sites.\r\n"};
    // The fix's notes come whole; its file's connection drops midway: the header announces
    // more than is sent.
    if (path == "/maj/majcorrectif/lisezmoi.txt")
        return {200, plain, "Correctif 13.1.1 du lecteur Vastoria\r\n"};
    if (path == "/maj/majcorrectif/correctif.txt") {
        std::string part;
        while (part.size() < 2000)
            part += "Correctif 13.1.1 du lecteur Vastoria.\r\n";
        return {200, plain, part.substr(0, 2000), 5000};
    }
    return {404, plain, "Le service n'a pas ce fichier.\n"};
}

// The names of a form's fields, for the log: never their values, which may be secrets.
std::string fieldNames(const std::string& form)
{
    std::string names;
    for (size_t at = 0; at < form.size();) {
        const size_t end = std::min(form.find('&', at), form.size());
        const std::string name = form.substr(at, std::min(form.find('=', at), end) - at);
        bool plain = !name.empty();
        for (char c : name)
            plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (plain)
            names += (names.empty() ? "" : ",") + name;
        at = end + 1;
    }
    return names;
}

// A text of the request shown in a page: as text, never as markup.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// The service's pages by their page name, as the reader's redirect addresses ask for them.
Answer redirectAnswer(const std::string& id, const std::string& ref)
{
    const std::string html = "text/html; charset=windows-1252";
    if (id == "hom_compl" || id == "hom_compl_full")
        return {200, html, complementsPage()};
    if (id == "ext_rech")
        return {200, html, page("Recherche en ligne", "Le service cherche \xAB " + escaped(ref) + " \xBB.")};
    if (id == "liens_compl")
        return {200, html, page("Liens compl\xE9mentaires", "Des sites sur \xAB " + escaped(ref) + " \xBB.")};
    if (id == "assistance")
        return {200, html, page("Assistance", "L'assistance du service en ligne.")};
    return {404, html, page("Introuvable", "Le service n'a pas cette page.")};
}

// What the service answers at a path, for the form of the query or the body; replies of
// the account protocol begin with their status line, "OK" or an error number.
Answer answerFor(const std::string& method, const std::string& path, const std::string& form)
{
    const std::string plain = "text/plain; charset=windows-1252";
    const std::string html = "text/html; charset=windows-1252";
    if (path == "/cgi/login" && method == "POST")
        return {200, plain, loginAnswer(form)};
    if (path == "/cgi/abonnement")
        return {200, plain, subscriptionAnswer(form)};
    if (path == "/cgi/motdepasse")
        return {200, plain, "OK\nVotre mot de passe est chang\xE9.\n"};
    if (path == "/cgi/rappel" ||
        (path == "/redirect.php" && method == "POST" && field(form, "id") == "passlost"))
        return {200, plain, "OK\nVotre mot de passe vous a \xE9t\xE9 envoy\xE9.\n"};
    if (path == "/redirect.php")
        return redirectAnswer(field(form, "id"), field(form, "ref"));
    // A message for the installed version: the reader shows it.
    if (path == "/cgi/messages")
        return {200, plain, "1\nUne nouvelle s\xE9lection de compl\xE9ments vous attend sur le service.\n"};
    if (path == "/cgi/remarque" && method == "POST")
        return {200, plain, "Merci : votre remarque a \xE9t\xE9 re\xE7ue.\n"};
    if (path == "/cgi/maj")
        return {200, plain, "OK\n"};
    if (path.compare(0, 5, "/maj/") == 0 && method == "GET")
        return packageAnswer(path);
    if (path == "/synchro" || path == "/synchro-essai")
        return {200, html, updatePage()};
    if (path == "/cgi/docs" && method == "GET")
        return vqservice::onlineBaseAnswer(form);
    if (path == "/test.htm")
        return {200, html, page("Service Vastoria", "La connexion fonctionne.")};
    if (path == "/complements.htm")
        return {200, html, complementsPage()};
    if (path == "/docs/actualite.htm")
        return {200, html,
                page("L'actualit\xE9 du mois", "Les \xE9v\xE9nements du mois, reli\xE9s aux articles.")};
    if (path == "/docs/dossier.htm")
        return {200, html,
                page("Les grands canaux", "De Suez \xE0 Panama : un dossier du service en ligne.")};
    if (path == "/docs/chiffres.htm")
        return {200, html,
                page("Les chiffres mis \xE0 jour", "Population, superficie et production, revues ce mois.")};
    if (path == "/annuaire.htm")
        return {200, html, page("Sites de la Toile", "L'annuaire du service local.")};
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".htm") == 0)
        return {200, html, page("Compl\xE9ment en ligne", "Une page du service local.")};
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
        if (n == GNUTLS_E_INTERRUPTED)
            continue;
        // The socket's time-out (GNUTLS_E_AGAIN) ends an idle connection.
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
        // The form: the query of a GET, the body of a POST.
        const size_t header = request.find("\r\n\r\n");
        std::string form;
        if (method == "POST" && header != std::string::npos)
            form = request.substr(header + 4);
        else if (end != std::string::npos && request[end] == '?')
            form = request.substr(end + 1, request.find(' ', end) - end - 1);
        std::unique_lock<std::mutex> answering(gAnswering);
        Answer a = answerFor(method, path, form);
        if (path == "/control/cut-short" || path == "/control/whole") {
            if (path == "/control/whole")
                gCutShort.erase(field(form, "path"));
            else
                gCutShort.insert(field(form, "path"));
            a = {200, "text/plain; charset=windows-1252", "OK\n"};
        } else if (a.status == 200 && !a.announced && cutShort(path, form)) {
            a.announced = a.body.size();
            a.body.resize(a.body.size() / 2);
        }
        std::string reply = "HTTP/1.0 " + std::to_string(a.status) +
                            (a.status == 200   ? " OK"
                             : a.status == 400 ? " Bad Request"
                                               : " Not Found") +
                            "\r\nContent-Type: " + a.type + "\r\nContent-Length: " +
                            std::to_string(a.announced ? a.announced : a.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + a.body;
        // What it received: the fields' names, never their values.
        std::printf("%s %s %d %s\n", method.c_str(), path.c_str(), a.status, fieldNames(form).c_str());
        std::fflush(stdout);
        answering.unlock();
        for (size_t sent = 0; sent < reply.size();) {
            const ssize_t n = gnutls_record_send(s, reply.data() + sent, reply.size() - sent);
            if (n == GNUTLS_E_INTERRUPTED)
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

std::string vqservice::decoded(const std::string& text)
{
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            value += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            value += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            value += text[i];
        }
    }
    return value;
}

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
        else if (std::strcmp(argv[i], "--account") == 0)
            gAccount = argv[i + 1];
    }
    // Port 0: one the system hands out, named on the first line, so that services started
    // side by side never race for a port.
    if (!cert || !key || port < 0 || port > 65535) {
        std::fprintf(stderr,
                     "usage: vqservice --cert FILE --key FILE [--port N] [--account NAME:PASSWORD]\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    gnutls_certificate_credentials_t credentials = nullptr;
    gnutls_certificate_allocate_credentials(&credentials);
    if (gnutls_certificate_set_x509_key_file(credentials, cert, key, GNUTLS_X509_FMT_PEM) < 0) {
        std::fprintf(stderr, "vqservice: cannot read the certificate or its key\n");
        gnutls_certificate_free_credentials(credentials);
        return 1;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t bound = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &bound) != 0) {
        std::perror("vqservice");
        gnutls_certificate_free_credentials(credentials);
        return 1;
    }
    port = ntohs(address.sin_port);
    std::printf("vqservice: https://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    for (;;) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const timeval idle{kIdleSeconds, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &idle, sizeof idle);
        std::thread([client, credentials] {
            serve(client, credentials);
            ::close(client);
        }).detach();
    }
}
