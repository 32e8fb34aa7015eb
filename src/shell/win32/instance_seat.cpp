#include "shell/win32/instance_seat.h"

#include <utility>

#include "shell/win32/system_error.h"
#include "shell/win32/window_classes.h"

namespace shell::win32 {

namespace {

struct RunningInstance {
    HWND control_window = nullptr;
    DWORD process = 0;
};

// The control window of the same class and title in another process: this
// start has one of its own.
Result<RunningInstance> find_running_instance(const std::wstring& identifier) {
    RunningInstance running{nullptr, GetCurrentProcessId()};
    while (running.process == GetCurrentProcessId()) {
        running.control_window =
            FindWindowExW(nullptr, running.control_window, kControlWindowClass, identifier.c_str());
        if (running.control_window == nullptr) {
            return fail("the running instance has no control window");
        }
        GetWindowThreadProcessId(running.control_window, &running.process);
    }
    return running;
}

}  // namespace

UINT MutexSeat::second_start_message(std::wstring_view identifier) {
    return RegisterWindowMessageW((std::wstring(identifier) + L".second-start").c_str());
}

MutexSeat::MutexSeat(std::wstring identifier) : identifier_(std::move(identifier)) {}

Result<InstanceSeat::Attempt> MutexSeat::try_claim() {
    const std::wstring name = L"Local\\" + identifier_;
    KernelHandle mutex(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex) return fail(win32_error("cannot create the instance mutex"));
    if (GetLastError() == ERROR_ALREADY_EXISTS) return Attempt::HeldByAnother;
    mutex_ = std::move(mutex);
    return Attempt::Claimed;
}

Result<InstanceSeat::HandOver> MutexSeat::hand_over(std::chrono::milliseconds patience) {
    const auto running = find_running_instance(identifier_);
    // An instance still starting, or one that cannot take calls.
    if (!running) return HandOver::NoAnswer;
    // This start came from the user and may take the foreground; the running one may not.
    AllowSetForegroundWindow(running->process);
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(running->control_window, second_start_message(identifier_), 0, 0,
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, static_cast<UINT>(patience.count()),
                            &answer) == 0) {
        // Its window went with it, or it did not answer in time.
        return IsWindow(running->control_window) ? HandOver::NoAnswer : HandOver::SeatFreed;
    }
    return answer == kSecondStartAnswer ? HandOver::Done : HandOver::NotTheProgram;
}

}  // namespace shell::win32
