#include "shell/core/base/native_thread.h"

#include <windows.h>

#include <string>
#include <utility>

#include "shell/win32/system_error.h"
#include "shell/win32/wide_string.h"
#include "shell/win32/win32_ptr.h"

namespace shell {

namespace {

struct ThreadStart {
    std::wstring name;
    std::function<void()> routine;
};

// Thread descriptions arrived in a later system than the one the program
// still starts on, so the function is looked up rather than linked.
void describe_current_thread(const std::wstring& name) {
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return;
    auto set_description = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
    if (set_description != nullptr) set_description(GetCurrentThread(), name.c_str());
}

DWORD WINAPI thread_main(void* argument) {
    auto* start = static_cast<ThreadStart*>(argument);
    describe_current_thread(start->name);
    start->routine();
    return 0;
}

}  // namespace

Status run_on_native_thread(std::string_view name, std::size_t stack_size,
                            std::function<void()> routine) {
    ThreadStart start{win32::to_wide(name), std::move(routine)};
    // Reserve, not commit, the whole stack.
    const win32::KernelHandle thread(CreateThread(nullptr, stack_size, &thread_main, &start,
                                                  STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) return fail(win32::win32_error_text(GetLastError()));
    WaitForSingleObject(thread.get(), INFINITE);
    return ok();
}

}  // namespace shell
