// Claiming the application's one instance in the user's session, the same on
// every platform: the seat is tried; when another instance holds it, that
// one is asked to show itself and this start ends. An instance that does not
// answer may be on its way out, so the seat is tried once more; when it is
// still held, the start is Unanswered. What holds the seat without being
// this program cannot keep it from running: the start is Independent.
#pragma once

#include <chrono>
#include <string_view>

#include "shell/core/app/platform.h"

namespace shell {

// How long a start waits for the running instance to answer, on every
// platform: the user who started the program waits for a window, not for a
// bus's own timeout.
inline constexpr std::chrono::milliseconds kHandOverPatience{5000};

// What the user is told when the running instance does not answer.
inline constexpr std::string_view kUnansweredText = "Velinor už beží, ale neodpovedá.";
inline constexpr std::string_view kUnansweredDetail =
    "Počkajte chvíľu a spustite ho znova. Ak ani potom neodpovie, ukončite ho a spustite znova.";

// First, HandedOver, Independent or Unanswered.
Result<InstanceClaim> claim_instance(InstanceSeat& seat, std::string_view identifier);

}  // namespace shell
