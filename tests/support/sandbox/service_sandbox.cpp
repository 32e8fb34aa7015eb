#include "sandbox/service_sandbox.h"

#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include "process/child_process.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;

// Reads errno, so call it before anything that could change it, close included.
shell::Failure system_failure(const std::string& what) {
    return shell::fail(what + ": " + std::strerror(errno));
}

shell::Status run_openssl(const std::vector<std::string>& arguments, const fs::path& folder) {
    std::vector<std::string> argv{"/usr/bin/openssl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Environment environment{{"PATH", "/usr/bin:/bin"}, {"HOME", folder.string()}};
    auto process = ChildProcess::start(argv, environment);
    if (!process) return shell::fail(process.error());
    const auto status = process->wait_for_exit(std::chrono::seconds(60));
    // On a timeout the status is absent, which also differs from 0, so a hung openssl counts as a
    // failure too.
    if (status != 0) {
        return shell::fail("openssl " + arguments.front() +
                           " failed: " + process->standard_error());
    }
    return shell::ok();
}

// An authority, and a server certificate it signed for every name.
shell::Status make_certificates(const fs::path& folder, const std::vector<std::string>& names) {
    const std::string ca_key = (folder / "ca.key").string();
    const std::string ca = (folder / "ca.pem").string();
    const std::string csr = (folder / "server.csr").string();
    const std::string extensions = (folder / "server.ext").string();
    std::string alt_names;
    // The names a.sk and b.sk give "DNS:a.sk,DNS:b.sk".
    for (const auto& name : names) alt_names += (alt_names.empty() ? "DNS:" : ",DNS:") + name;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(extensions) << "subjectAltName=" << alt_names
                              << "\nbasicConstraints=CA:FALSE"
                                 "\nkeyUsage=critical,digitalSignature"
                                 "\nextendedKeyUsage=serverAuth\n";
    // -nodes leaves the keys unencrypted, so openssl does not stop to ask for a passphrase.
    const std::vector<std::string> ec_key = {"-newkey", "ec", "-pkeyopt",
                                             "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> make_ca = {"req", "-x509"};
    make_ca.insert(make_ca.end(), ec_key.begin(), ec_key.end());
    make_ca.insert(make_ca.end(),
                   {"-keyout", ca_key, "-out", ca, "-days", "2", "-subj",
                    "/CN=Velinor test authority", "-addext", "basicConstraints=critical,CA:TRUE",
                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    VELINOR_TRY(run_openssl(make_ca, folder));
    std::vector<std::string> request = {"req"};
    request.insert(request.end(), ec_key.begin(), ec_key.end());
    request.insert(request.end(), {"-keyout", (folder / "server.key").string(), "-out", csr,
                                   "-subj", "/CN=" + names.front()});
    VELINOR_TRY(run_openssl(request, folder));
    // Signing needs the request and the authority's key from the two runs above. The alternative
    // names come from the extension file, as the request holds none; -CAcreateserial makes the
    // serial file that a fresh folder lacks.
    return run_openssl(
        {"x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out",
         (folder / "server.pem").string(), "-days", "2", "-extfile", extensions},
        folder);
}

shell::Status bind_over(const fs::path& source, const char* target) {
    if (mount(source.c_str(), target, nullptr, MS_BIND, nullptr) != 0) {
        return system_failure(std::string("cannot bind a file over ") + target);
    }
    return shell::ok();
}

// The sandbox's X servers all take display 0, the first free one in a
// network of their own, and servers elsewhere on the machine may have it
// too. Each server keeps its socket file and its compiled keymap in a folder
// named only by that number, so in two of them at once one takes the other's
// socket file (and the first program's confined page, which reaches its
// server only through that file, could no longer draw) or removes the other's
// keymap before that server has read it. The sandbox's servers get folders of
// their own.
shell::Status make_x_server_folders_private(const fs::path& own) {
    struct Folder {
        const char* shared;
        const char* name;
        mode_t mode;  // as the X server's package makes it
    };
    const Folder folders[] = {{"/tmp/.X11-unix", "x11", 01777},  // sockets
                              {"/var/lib/xkb", "xkb", 0755}};    // keymaps compiled at start
    for (const Folder& folder : folders) {
        const fs::path mine = own / folder.name;
        for (const fs::path& path : {mine, fs::path(folder.shared)}) {
            if (mkdir(path.c_str(), folder.mode) != 0 && errno != EEXIST) {
                return system_failure("cannot make " + path.string());
            }
        }
        if (chmod(mine.c_str(), folder.mode) != 0) {
            return system_failure("cannot open " + mine.string());
        }
        if (mount(mine.c_str(), folder.shared, nullptr, MS_BIND, nullptr) != 0) {
            return system_failure(std::string("cannot bind a folder over ") + folder.shared);
        }
    }
    return shell::ok();
}

// Loopback up with a second address, and the default route through it.
// Name lookups for one address family find nothing while the machine has no
// address of that family but 127.0.0.1, hence the second one.
shell::Status bring_up_loopback() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return system_failure("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The flags are read first so that writing them back keeps the ones already set. After a
    // failure the && chain skips the later calls, which leaves errno intact for the message.
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ifreq alias{};
    std::strncpy(alias.ifr_name, "lo:1", IFNAMSIZ - 1);
    auto* address = reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(0xc0000201);  // 192.0.2.1, kept for documentation
    up = up && ioctl(fd, SIOCSIFADDR, &alias) == 0;
    if (!up) {
        auto failure = system_failure("cannot bring the loopback interface up");
        close(fd);
        return failure;
    }
    rtentry route{};
    auto* any = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    any->sin_family = AF_INET;
    reinterpret_cast<sockaddr_in*>(&route.rt_genmask)->sin_family = AF_INET;
    char device[] = "lo";
    route.rt_dev = device;
    route.rt_flags = RTF_UP;
    const bool routed = ioctl(fd, SIOCADDRT, &route) == 0;
    // Built before close, which could overwrite errno, and returned only if the route was refused.
    auto failure = system_failure("cannot add the default route");
    close(fd);
    if (!routed) return failure;
    return shell::ok();
}

}  // namespace

shell::Result<std::unique_ptr<ServiceSandbox>> ServiceSandbox::enter(
    const std::vector<std::string>& host_names) {
    if (host_names.empty()) return shell::fail("a sandbox needs at least one host name");
    char folder_template[] = "/tmp/velinor-sandbox-XXXXXX";
    if (mkdtemp(folder_template) == nullptr) return system_failure("cannot make a folder");
    std::unique_ptr<ServiceSandbox> sandbox(new ServiceSandbox(folder_template, host_names));
    const fs::path& folder = sandbox->folder_;

    VELINOR_TRY(make_certificates(folder, host_names));
    std::ofstream hosts(folder / "hosts");
    hosts << "127.0.0.1 localhost\n::1 localhost\n127.0.0.1";
    for (const auto& name : host_names) hosts << ' ' << name;
    hosts << '\n';
    hosts.close();

    if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) {
        return system_failure("cannot make a private mount and network namespace");
    }
    // Mounts made here must not reach the rest of the machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return system_failure("cannot make the mounts private");
    }
    VELINOR_TRY(bind_over(folder / "hosts", "/etc/hosts"));
    VELINOR_TRY(bind_over(folder / "ca.pem", "/etc/ssl/certs/ca-certificates.crt"));
    VELINOR_TRY(make_x_server_folders_private(folder));
    VELINOR_TRY(bring_up_loopback());
    return sandbox;
}

ServiceSandbox::~ServiceSandbox() {
    // The namespaces and bind mounts outlive this object, and the mounts keep the two bound files'
    // contents alive. The paths that certificate() and key() gave are gone afterwards.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

}  // namespace e2e
