// Claiming the application's one instance in the user's session, the same on
// every platform: the seat is tried; when another instance holds it, that
// one is asked to show itself and this start ends. An instance that holds the
// seat but does not answer may be on its way out, so the seat is tried once
// more before the start fails with the last answer's error.
#pragma once

#include "shell/core/app/platform.h"

namespace shell {

// First or HandedOver.
Result<InstanceClaim> claim_instance(InstanceSeat& seat);

}  // namespace shell
