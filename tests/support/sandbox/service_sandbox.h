// A private network in which chosen host names are this machine, for tests
// and benchmarks that talk HTTPS to a server of their own under real names.
//
// ServiceSandbox::enter({"www.velinor.sk", "velinor.sk"}) does, once per
// process and before the process starts any thread or child:
//   1. makes a certificate authority and one server certificate for all the
//      names, with the openssl command, in a fresh temporary folder;
//   2. moves the calling process into a new mount and network namespace
//      (unshare(2); needs root), whose loopback is up and is also the default
//      route, so the network counts as available;
//   3. bind-mounts a hosts file that maps every name to 127.0.0.1 over
//      /etc/hosts, and a bundle holding only the test authority over
//      /etc/ssl/certs/ca-certificates.crt, and folders of its own over
//      /tmp/.X11-unix and /var/lib/xkb, for the socket files and keymaps of
//      the X servers it starts.
// Every child started afterwards lives in that namespace: its name lookups
// reach loopback and it trusts the test authority and nothing else. Nothing
// outside the process sees any of it, and it ends with the process.
//
// Serve the names with HttpsServer (https_server.h), which takes the
// sandbox's certificate and key. Scripts can have both from the command line:
//   service_sandbox [--host NAME]... --page FILE -- COMMAND [ARGUMENT]...
// runs COMMAND in a sandbox whose server answers every GET with FILE.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/base/result.h"

namespace e2e {

class ServiceSandbox {
public:
    static shell::Result<std::unique_ptr<ServiceSandbox>> enter(
        const std::vector<std::string>& host_names);
    ~ServiceSandbox();
    ServiceSandbox(const ServiceSandbox&) = delete;
    ServiceSandbox& operator=(const ServiceSandbox&) = delete;

    // PEM files: the server's certificate chain and key.
    std::filesystem::path certificate() const { return folder_ / "server.pem"; }
    std::filesystem::path key() const { return folder_ / "server.key"; }
    const std::vector<std::string>& host_names() const { return host_names_; }

private:
    ServiceSandbox(std::filesystem::path folder, std::vector<std::string> host_names)
        : folder_(std::move(folder)), host_names_(std::move(host_names)) {}

    std::filesystem::path folder_;
    std::vector<std::string> host_names_;
};

}  // namespace e2e
