// The invocation key: a per-process secret that the shell writes into the
// bridge script of its own pages and that every call must carry: kBytes
// drawn from the operating system's secure generator, which the platform
// supplies, as at least 32 lower-case hex digits (128 bits). Never log it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "shell/core/base/result.h"

namespace shell {

class InvocationKey {
public:
    static constexpr std::size_t kMinHexDigits = 32;
    static constexpr std::size_t kBytes = kMinHexDigits / 2;

    // Fills kBytes with `fill`, the system's secure generator.
    static Result<InvocationKey> draw(const std::function<Status(std::span<std::uint8_t>)>& fill);

    static Result<InvocationKey> from_hex(std::string_view hex);
    // The text form of bytes drawn from the system's secure generator.
    static Result<InvocationKey> from_bytes(std::span<const std::uint8_t> bytes);

    // In time independent of where the texts differ.
    bool matches(std::string_view offered) const;

    std::string_view hex() const { return hex_; }

private:
    explicit InvocationKey(std::string hex) : hex_(std::move(hex)) {}

    std::string hex_;
};

}  // namespace shell
