// One program per user session: a named mutex in the session's own namespace
// marks the running instance; a later start finds that instance's control
// window by its class and title and asks it to show itself.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "shell/core/app/platform.h"

namespace shell::win32 {

class InstanceMutex final {
public:
    // The registered message a later start sends to the running instance's
    // control window; answered with kSecondStartAnswer once it was handled.
    static UINT second_start_message(std::wstring_view identifier);
    static constexpr LRESULT kSecondStartAnswer = 1;

    explicit InstanceMutex(std::wstring identifier);
    ~InstanceMutex();
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

    // First: this start holds the mutex from now on. Fails when another
    // instance holds it but does not answer, twice.
    Result<shell::InstanceClaim> claim();

private:
    Status hand_over() const;

    std::wstring identifier_;
    HANDLE mutex_ = nullptr;
};

}  // namespace shell::win32
