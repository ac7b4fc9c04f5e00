// What the online tests share: the one network box, the boxes shown so far, a proxy
// credentials hook that answers from a script and notes what it was asked, and the
// certificates of the TLS servers.
#pragma once

#include "platform/testing/testing.h"
#include "support/command_output.h"
#include "support/http_server.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace onlinetest {

inline const std::string kNetworkBox =
    "Suite \xE0 un probl\xE8me de connexion r\xE9seau, nous vous invitons \xE0 recommencer l'op\xE9ration";

// "caption: text" of every message box shown since the display records were reset.
inline std::vector<std::string> shownBoxes()
{
    std::vector<std::string> out;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        out.push_back(box.caption + ": " + box.text);
    return out;
}

struct ProxyAnswers
{
    std::vector<int32_t> attempts;
    std::vector<const char*> give; // null: the reader cancels
};
inline ProxyAnswers* gAnswers = nullptr;

// Answers code 1018 (proxy authentication) with the next scripted credentials.
inline int32_t answerProxy(int32_t code, char* buffer, int32_t attempt)
{
    EXPECT_EQ(code, 1018);
    const size_t n = gAnswers->attempts.size();
    gAnswers->attempts.push_back(attempt);
    const char* give = n < gAnswers->give.size() ? gAnswers->give[n] : nullptr;
    if (!give)
        return 0;
    std::strcpy(buffer, give);
    return 1;
}

// A test authority, a certificate it signed for 127.0.0.1, one it signed for another
// host, and a self-signed one for 127.0.0.1 that no authority vouches for.
struct Certificates
{
    Certificates()
    {
        const std::string d = dir.path();
        const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        ok = vqtest::commandOutput("cd '" + d + "' && openssl req -x509 " + key +
                                   " -keyout ca.key -out ca.pem -days 2 -subj /CN=VqTestAuthority"
                                   " -addext basicConstraints=critical,CA:TRUE"
                                   " -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null") == "";
        for (const auto& [name, san] : {std::pair<std::string, std::string>{"host", "IP:127.0.0.1"},
                                        std::pair<std::string, std::string>{"other", "DNS:other.example"}}) {
            dir.write(name + ".ext", "subjectAltName=" + san + "\nextendedKeyUsage=serverAuth\n");
            ok = ok && vqtest::commandOutput("cd '" + d + "' && openssl req " + key + " -keyout " + name +
                                             ".key -out " + name + ".csr -subj /CN=" + name +
                                             " 2>/dev/null && openssl x509 -req -in " + name +
                                             ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out " +
                                             name + ".pem -extfile " + name + ".ext 2>/dev/null") == "";
        }
        ok = ok && vqtest::commandOutput("cd '" + d + "' && openssl req -x509 " + key +
                                         " -keyout self.key -out self.pem -days 2 -subj /CN=127.0.0.1"
                                         " -addext subjectAltName=IP:127.0.0.1 2>/dev/null") == "";
    }
    vqtest::TlsIdentity identity(const std::string& name) const
    {
        return {dir.file(name + ".pem"), dir.file(name + ".key")};
    }
    std::string authority() const { return dir.file("ca.pem"); }

    vqtest::TempDir dir;
    bool ok = false;
};

} // namespace onlinetest
