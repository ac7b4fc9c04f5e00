// The certificates of the tests' TLS servers, made by openssl for the test.
#pragma once

#include "support/command_output.h"
#include "support/http_server.h"
#include "support/tempdir.h"

#include <string>
#include <utility>

namespace vqtest {

// A test authority, a certificate it signed for 127.0.0.1, one for another host and one for
// the name localhost, and a self-signed one for 127.0.0.1 that no authority vouches for.
struct TestCertificates
{
    TestCertificates()
    {
        const std::string d = dir.path();
        const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        ok = commandOutput("cd '" + d + "' && openssl req -x509 " + key +
                           " -keyout ca.key -out ca.pem -days 2 -subj /CN=VqTestAuthority"
                           " -addext basicConstraints=critical,CA:TRUE"
                           " -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null") == "";
        for (const auto& [name, san] : {std::pair<std::string, std::string>{"host", "IP:127.0.0.1"},
                                        std::pair<std::string, std::string>{"other", "DNS:other.example"},
                                        std::pair<std::string, std::string>{"named", "DNS:localhost"}}) {
            dir.write(name + ".ext", "subjectAltName=" + san + "\nextendedKeyUsage=serverAuth\n");
            ok = ok &&
                 commandOutput("cd '" + d + "' && openssl req " + key + " -keyout " + name + ".key -out " +
                               name + ".csr -subj /CN=" + name + " 2>/dev/null && openssl x509 -req -in " +
                               name + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out " + name +
                               ".pem -extfile " + name + ".ext 2>/dev/null") == "";
        }
        ok = ok && commandOutput("cd '" + d + "' && openssl req -x509 " + key +
                                 " -keyout self.key -out self.pem -days 2 -subj /CN=127.0.0.1"
                                 " -addext subjectAltName=IP:127.0.0.1 2>/dev/null") == "";
    }
    TlsIdentity identity(const std::string& name) const
    {
        return {dir.file(name + ".pem"), dir.file(name + ".key")};
    }
    std::string authority() const { return dir.file("ca.pem"); }

    TempDir dir;
    bool ok = false;
};

} // namespace vqtest
