#include "shell/win32/load_recovery.h"

#include <winsock2.h>
// After the sockets header it relies on.
#include <ws2ipdef.h>
// After the address types it relies on.
#include <netioapi.h>

#include <chrono>
#include <utility>

#include "shell/win32/window_messages.h"

namespace shell::win32 {

namespace {

// On the system's thread: only the window's handle, which outlives nothing, is touched.
void WINAPI network_changed_report(PVOID window, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE type) {
    if (type == MibInitialNotification) return;
    PostMessageW(static_cast<HWND>(window), kNetworkChangedMessage, 0, 0);
}

}  // namespace

LoadRecovery::LoadRecovery(HWND window, View view) : window_(window), view_(std::move(view)) {
    // Without the report the page still comes back on its pauses and when shown.
    if (NotifyIpInterfaceChange(AF_UNSPEC, &network_changed_report, window_, FALSE,
                                &network_report_) != NO_ERROR) {
        network_report_ = nullptr;
    }
}

LoadRecovery::~LoadRecovery() {
    if (network_report_ != nullptr) CancelMibChangeNotify2(network_report_);
    KillTimer(window_, timer_id());
}

void LoadRecovery::navigation_completed(const std::wstring& address,
                                        std::optional<LoadFailure> failure) {
    if (error_page_loading_ && address == failed_address_) {
        error_page_loading_ = false;
        return;
    }
    if (!failure) return apply(retry_.loaded());
    failed_address_ = address;
    error_page_loading_ = true;
    view_.show_in_place(address, error_page_html(*failure));
    apply(retry_.failed());
}

void LoadRecovery::shown_changed(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    apply(shown ? retry_.shown() : retry_.hidden());
}

void LoadRecovery::network_changed() { apply(retry_.network_available()); }

bool LoadRecovery::retry_now() {
    if (!retry_.failing()) return false;
    apply(retry_.reload_asked());
    return true;
}

void LoadRecovery::apply(RetryStep step) {
    KillTimer(window_, timer_id());
    if (step.wait) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*step.wait);
        SetTimer(window_, timer_id(), static_cast<UINT>(wait.count()), &LoadRecovery::on_timer);
    }
    if (step.reload_now) view_.load(failed_address_);
}

// The window's one timer of this kind: the object itself names it.
UINT_PTR LoadRecovery::timer_id() const { return reinterpret_cast<UINT_PTR>(this); }

void CALLBACK LoadRecovery::on_timer(HWND window, UINT, UINT_PTR id, DWORD) {
    // The system's timers repeat; the plan's fires once.
    KillTimer(window, id);
    auto* recovery = reinterpret_cast<LoadRecovery*>(id);
    recovery->apply(recovery->retry_.timer_fired());
}

}  // namespace shell::win32
