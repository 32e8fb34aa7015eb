#include "shell/core/app/instance_claim.h"

#include <string>

namespace shell {

namespace {

constexpr int kAttempts = 2;

}  // namespace

Result<InstanceClaim> claim_instance(InstanceSeat& seat, std::string_view identifier) {
    bool unanswered = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        VELINOR_TRY_ASSIGN(const InstanceSeat::Attempt tried, seat.try_claim());
        if (tried == InstanceSeat::Attempt::Claimed) {
            return InstanceClaim{InstanceClaim::Outcome::First, {}};
        }
        // Asked once: a second wait would only keep the user waiting longer.
        if (unanswered) break;
        VELINOR_TRY_ASSIGN(const InstanceSeat::HandOver handed, seat.hand_over(kHandOverPatience));
        switch (handed) {
            case InstanceSeat::HandOver::Done:
                return InstanceClaim{InstanceClaim::Outcome::HandedOver, {}};
            case InstanceSeat::HandOver::NotTheProgram:
                return InstanceClaim{
                    InstanceClaim::Outcome::Independent,
                    std::string(identifier) + " is held by a program that is not this one"};
            case InstanceSeat::HandOver::NoAnswer:
                unanswered = true;
                break;
            case InstanceSeat::HandOver::SeatFreed:
                break;
        }
    }
    if (unanswered) return InstanceClaim{InstanceClaim::Outcome::Unanswered, {}};
    return fail("the seat of the running instance was taken again at once, twice");
}

}  // namespace shell
