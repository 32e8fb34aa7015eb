/*
 * Writes a bus configuration into a fresh temporary folder, starts a daemon on it and keeps the
 * address the daemon reports. The folder holds both the configuration and the listening socket, so
 * it has to outlive the daemon; each failure after its creation removes it again.
 */
#include "tests/support/dbus/private_session_bus.h"

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace velinor::test_dbus {

namespace {

constexpr const char* kDaemonProgram = "/usr/bin/dbus-daemon";
constexpr std::chrono::milliseconds kStartTimeout{10000};

std::string configuration(const std::filesystem::path& folder) {
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" +
           folder.string() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

void remove_folder(const std::filesystem::path& folder) {
    std::error_code ignored;
    // The error_code overload reports failures without throwing, which matters because the
    // destructor calls this too.
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

shell::Result<std::unique_ptr<PrivateSessionBus>> PrivateSessionBus::start() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velinor-bus-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        return shell::fail("cannot make a folder for the test bus: " +
                           std::string(std::strerror(errno)));
    }
    const std::filesystem::path folder(pattern);
    const std::filesystem::path config_file = folder / "session.conf";
    {
        // The end of this block closes the file and so flushes it before the daemon is started to
        // read it.
        std::ofstream config(config_file);
        config << configuration(folder);
        if (!config) {
            remove_folder(folder);
            return shell::fail("cannot write " + config_file.string());
        }
    }

    // The daemon writes its address to the descriptor once it accepts connections.
    auto daemon = e2e::start_and_read_report(
        [&](int report_fd) {
            // Without --nofork the daemon could move to another process than the one that the
            // destructor terminates.
            return std::vector<std::string>{kDaemonProgram, "--config-file=" + config_file.string(),
                                            "--nofork",
                                            "--print-address=" + std::to_string(report_fd)};
        },
        e2e::inherited_environment(), kStartTimeout);
    if (!daemon) {
        remove_folder(folder);
        return shell::fail(daemon.error());
    }
    return std::unique_ptr<PrivateSessionBus>(
        new PrivateSessionBus(folder, std::move(daemon).value()));
}

PrivateSessionBus::~PrivateSessionBus() {
    // The daemon goes first, as its socket lies in the folder.
    daemon_.process.terminate();
    remove_folder(folder_);
}

}  // namespace velinor::test_dbus
