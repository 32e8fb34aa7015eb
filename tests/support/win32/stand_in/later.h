// Test code only: what the stand-in does from the message loop, as the
// runtime completes its asynchronous calls and raises its events there
// rather than inside the program's call.
#pragma once

#include <windows.h>

#include <functional>

namespace stand_in {

// Runs `work` once from the message loop, `delay` ms from now.
void later(UINT delay, std::function<void()> work);

}  // namespace stand_in
