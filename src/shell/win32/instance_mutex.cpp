#include "shell/win32/instance_mutex.h"

#include <utility>

#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"
#include "shell/win32/window_classes.h"

namespace shell::win32 {

namespace {

// Long enough for a busy instance, short enough that a hung one does not hold a start.
constexpr UINT kAnswerTimeoutMs = 5000;

}  // namespace

UINT InstanceMutex::second_start_message(std::wstring_view identifier) {
    return RegisterWindowMessageW((std::wstring(identifier) + L".second-start").c_str());
}

InstanceMutex::InstanceMutex(std::wstring identifier) : identifier_(std::move(identifier)) {}

InstanceMutex::~InstanceMutex() {
    if (mutex_ != nullptr) CloseHandle(mutex_);
}

// An instance that holds the mutex but does not answer may be on its way out:
// the mutex is then tried once more.
Result<shell::InstanceClaim> InstanceMutex::claim() {
    const std::wstring name = L"Local\\" + identifier_;
    Status handed_over = ok();
    for (int attempt = 0; attempt < 2; ++attempt) {
        mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
        if (mutex_ == nullptr) {
            return fail(win32_error("cannot create the instance mutex"));
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return shell::InstanceClaim{shell::InstanceClaim::Outcome::First, {}};
        }
        CloseHandle(mutex_);
        mutex_ = nullptr;
        handed_over = hand_over();
        if (handed_over) return shell::InstanceClaim{shell::InstanceClaim::Outcome::HandedOver, {}};
    }
    return fail(handed_over.error());
}

Status InstanceMutex::hand_over() const {
    // This start has a control window of the same class and title: the running one is another's.
    HWND running = nullptr;
    DWORD process = GetCurrentProcessId();
    while (process == GetCurrentProcessId()) {
        running = FindWindowExW(nullptr, running, kControlWindowClass, identifier_.c_str());
        if (running == nullptr) return fail("the running instance has no control window");
        GetWindowThreadProcessId(running, &process);
    }
    // This start came from the user and may take the foreground; the running one may not.
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(running, second_start_message(identifier_), 0, 0,
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerTimeoutMs, &answer) == 0 ||
        answer != kSecondStartAnswer) {
        return fail("the running instance did not answer");
    }
    return ok();
}

}  // namespace shell::win32
