// A private session message bus for tests: its own bus daemon with a
// configuration of its own in a temporary folder, no service activation, no
// access rules beyond "anyone may own and call". The daemon is killed and the
// folder removed when this object is destroyed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "process/child_process.h"
#include "shell/core/base/result.h"

namespace velinor::test_dbus {

class PrivateSessionBus {
public:
    static shell::Result<std::unique_ptr<PrivateSessionBus>> start();
    ~PrivateSessionBus();

    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS or a connection of one's own.
    const std::string& address() const { return daemon_.report; }

private:
    PrivateSessionBus(std::filesystem::path folder, e2e::ReportingChild daemon)
        : folder_(std::move(folder)), daemon_(std::move(daemon)) {}

    std::filesystem::path folder_;
    e2e::ReportingChild daemon_;
};

}  // namespace velinor::test_dbus
