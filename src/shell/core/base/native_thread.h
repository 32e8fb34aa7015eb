// Runs a routine on a named thread with a stack of a chosen size and waits
// for it: the standard thread offers no stack size. Each backend defines it
// with its platform's thread API.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "shell/core/base/result.h"

namespace shell {

// Fails, with the system's error description, only when the thread cannot
// be created; the routine has finished when this returns success.
Status run_on_native_thread(std::string_view name, std::size_t stack_size,
                            std::function<void()> routine);

}  // namespace shell
