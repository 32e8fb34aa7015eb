// The native side of the page's bridge, the same on every platform: one
// invocation key drawn from the system's secure generator, written into the
// page's script over the backend's transport and known to the gate that
// judges every call. One per web context: the backend puts page_script() into
// every top frame and hands each call to gate().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "shell/core/acl/gate.h"

namespace shell {

class Bridge {
public:
    using SecureFill = std::function<Status(std::span<std::uint8_t>)>;

    // `transport` as bridge_script() takes it; `fill` is the platform's
    // secure generator.
    static Result<std::unique_ptr<Bridge>> create(PermissionAuthority authority,
                                                  LocalPageRules local_pages,
                                                  std::string_view transport,
                                                  const SecureFill& fill);
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    const std::string& page_script() const { return page_script_; }
    Gate& gate() { return gate_; }

private:
    Bridge(std::string page_script, InvocationKey key, PermissionAuthority authority,
           LocalPageRules local_pages);

    std::string page_script_;
    Gate gate_;
};

}  // namespace shell
