#include "shell/core/app/instance_claim.h"

namespace shell {

namespace {

constexpr int kAttempts = 2;

}  // namespace

Result<InstanceClaim> claim_instance(InstanceSeat& seat) {
    Status handed_over = ok();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        VELINOR_TRY_ASSIGN(const InstanceSeat::Attempt tried, seat.try_claim());
        if (tried == InstanceSeat::Attempt::Claimed) {
            return InstanceClaim{InstanceClaim::Outcome::First, {}};
        }
        handed_over = seat.hand_over(kHandOverPatience);
        if (handed_over) return InstanceClaim{InstanceClaim::Outcome::HandedOver, {}};
    }
    return fail(handed_over.error());
}

}  // namespace shell
