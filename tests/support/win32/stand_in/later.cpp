/*
 * Runs deferred work from thread timers, keyed by the ID SetTimer returns.
 */
#include "later.h"

#include <map>
#include <utility>

namespace stand_in {

namespace {

std::map<UINT_PTR, std::function<void()>> pending;

void CALLBACK run(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    const auto found = pending.find(timer);
    if (found == pending.end()) return;
    // Taken out of the map first, as the work may itself call later().
    auto work = std::move(found->second);
    pending.erase(found);
    work();
}

}  // namespace

void later(UINT delay, std::function<void()> work) {
    pending[SetTimer(nullptr, 0, delay, &run)] = std::move(work);
}

}  // namespace stand_in
