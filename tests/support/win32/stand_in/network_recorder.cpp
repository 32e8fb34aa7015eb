/*
 * Answers the program's two IP Helper imports itself and keeps the registrations in a list instead
 * of passing them to the system. A reported change walks that list on a new thread while the
 * caller waits. One mutex guards the list and is held during those callbacks, so a callback must
 * not register or cancel.
 */
#include "network_recorder.h"

#include <winsock2.h>
// After the sockets header it relies on.
#include <ws2ipdef.h>
// After the address types it relies on.
#include <netioapi.h>

#include <mutex>
#include <string>
#include <vector>

#include "import_slot.h"
#include "text.h"

namespace stand_in {

namespace {

struct Registration {
    PIPINTERFACE_CHANGE_CALLBACK callback = nullptr;
    PVOID context = nullptr;
};

std::mutex registrations_mutex;
// Never freed: a handle given out stays valid until the program cancels it.
std::vector<Registration*> registrations;

NETIO_STATUS WINAPI recording_notify(ADDRESS_FAMILY, PIPINTERFACE_CHANGE_CALLBACK callback,
                                     PVOID context, BOOLEAN initial, HANDLE* handle) {
    if (callback == nullptr || handle == nullptr) return ERROR_INVALID_PARAMETER;
    // The record's address doubles as the handle, so cancelling finds it by comparing pointers.
    auto* registration = new Registration{callback, context};
    {
        const std::lock_guard lock(registrations_mutex);
        registrations.push_back(registration);
    }
    *handle = registration;
    log_line("network-report registered");
    // Called on the registering thread, once the handle is set and the mutex is free again.
    if (initial) callback(context, nullptr, MibInitialNotification);
    return NO_ERROR;
}

NETIO_STATUS WINAPI recording_cancel(HANDLE handle) {
    // Waits for a report in progress, so no report reaches the callback once this has returned.
    const std::lock_guard lock(registrations_mutex);
    std::erase(registrations, static_cast<Registration*>(handle));
    log_line("network-report cancelled");
    return NO_ERROR;
}

DWORD WINAPI report_on_own_thread(LPVOID) {
    const std::lock_guard lock(registrations_mutex);
    for (const auto* registration : registrations) {
        registration->callback(registration->context, nullptr, MibParameterNotification);
    }
    return 0;
}

}  // namespace

void record_network_reports() {
    const bool notify = redirect_import({"iphlpapi.dll"}, "NotifyIpInterfaceChange",
                                        reinterpret_cast<void*>(&recording_notify)) != nullptr;
    const bool cancel = redirect_import({"iphlpapi.dll"}, "CancelMibChangeNotify2",
                                        reinterpret_cast<void*>(&recording_cancel)) != nullptr;
    if (!notify || !cancel)
        log_line("network reports not recorded: the program does not import them");
}

void report_network_change() {
    std::size_t count = 0;
    {
        const std::lock_guard lock(registrations_mutex);
        count = registrations.size();
    }
    HANDLE thread = CreateThread(nullptr, 0, &report_on_own_thread, nullptr, 0, nullptr);
    if (thread != nullptr) {
        // Keeps the log line below after whatever the callbacks log. This thread handles no posted
        // messages meanwhile, so what they post to it runs later.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    log_line("network-reported " + std::to_string(count));
}

}  // namespace stand_in
