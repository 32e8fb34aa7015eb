/*
 * Starts weston in a fresh runtime folder and hands out the handle once a trial connection to its
 * socket succeeds, so clients need not wait or retry. The handle owns both the process and the
 * folder, and ends them in that order.
 */
#include "wayland/headless_compositor.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <system_error>

#include "x11/x_desktop.h"

namespace e2e {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

// The compositor listens once its socket takes connections.
bool accepts_connections(const std::filesystem::path& socket) {
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and the limit of one less than the array keep the path terminated.
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    // A socket's file appears when it is bound, before it listens, so a check that the file exists
    // could pass too early.
    const bool connected =
        connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

}  // namespace

shell::Result<std::unique_ptr<HeadlessCompositor>> HeadlessCompositor::start() {
    char folder_template[] = "/tmp/velinor-wayland-XXXXXX";
    if (mkdtemp(folder_template) == nullptr) return shell::fail("cannot make a runtime folder");
    const std::filesystem::path runtime_dir = folder_template;

    auto environment = inherited_environment();
    // Keeps the displays of the session running the tests out of the compositor's environment.
    environment.erase("DISPLAY");
    environment.erase("WAYLAND_DISPLAY");
    environment["XDG_RUNTIME_DIR"] = runtime_dir.string();
    auto server = ChildProcess::start(
        {"/usr/bin/weston", "--backend=headless-backend.so", std::string("--socket=") + kSocketName,
         "--idle-time=0", "--no-config"},
        environment);
    if (!server) return shell::fail(server.error());
    // From here the handle cleans up: on a timeout the error text is read first, then its
    // destructor stops weston and removes the folder.
    std::unique_ptr<HeadlessCompositor> compositor(
        new HeadlessCompositor(runtime_dir, std::move(*server)));
    if (!wait_until([&] { return accepts_connections(runtime_dir / kSocketName); },
                    kStartTimeout)) {
        return shell::fail("weston did not start: " + compositor->server_.standard_error());
    }
    return compositor;
}

HeadlessCompositor::~HeadlessCompositor() {
    // The server goes first, so that it is not using the folder while that is removed.
    server_.terminate();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
}

}  // namespace e2e
