// Hands an address to the system: the user's handler for it (their browser,
// mail program, dialler) opens it. A failure leaves nothing behind but a
// note on standard error, since the user sees that nothing opened. The
// system is called from the message loop once the caller has returned: it
// may run a loop of its own, which the web view's event handlers must not.
#pragma once

#include <string>

namespace shell::win32 {

void open_with_default_handler(const std::string& address);

}  // namespace shell::win32
