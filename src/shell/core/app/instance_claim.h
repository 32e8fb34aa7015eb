// Claiming the application's one instance in the user's session, the same on
// every platform: the seat is tried; when another instance holds it, that
// one is asked to show itself and this start ends. An instance that holds the
// seat but does not answer may be on its way out, so the seat is tried once
// more before the start fails with the last answer's error.
#pragma once

#include <chrono>

#include "shell/core/app/platform.h"

namespace shell {

// How long a start waits for the running instance to answer, on every
// platform: the user who started the program waits for a window, not for a
// bus's own timeout.
inline constexpr std::chrono::milliseconds kHandOverPatience{5000};

// First or HandedOver.
Result<InstanceClaim> claim_instance(InstanceSeat& seat);

}  // namespace shell
