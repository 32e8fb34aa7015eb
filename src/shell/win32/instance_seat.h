// The application's one place in the user's session: a named mutex in the
// session's own namespace marks the running instance; a later start finds
// that instance's control window by its class and title and asks it to show
// itself with a registered message.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "shell/core/app/platform.h"
#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

class MutexSeat final : public InstanceSeat {
public:
    // The registered message a later start sends to the running instance's
    // control window; answered with kSecondStartAnswer once it was handled.
    static UINT second_start_message(std::wstring_view identifier);
    static constexpr LRESULT kSecondStartAnswer = 1;

    explicit MutexSeat(std::wstring identifier);

    // Creates the mutex `Local\<identifier>`.
    Result<Attempt> try_claim() override;
    // Sends the second-start message to the running instance's control window.
    Result<HandOver> hand_over(std::chrono::milliseconds patience) override;

    // Until then a second start is not this instance's to answer.
    bool claimed() const { return mutex_ != nullptr; }

private:
    std::wstring identifier_;
    KernelHandle mutex_;
};

}  // namespace shell::win32
