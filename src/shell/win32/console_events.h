// Console control events (Ctrl+C, Ctrl+Break, the console closed, logoff,
// shutdown) for a program started from a console: they arrive on a thread of
// the system's and are handed to the control window as a posted message.
#pragma once

#include <windows.h>

namespace shell::win32 {

// From now on each event posts `message` to `window`. For the events after
// which the system ends the process, the handler then waits for
// console_events_done(), a few seconds at most, so the exit clean-up can run.
void forward_console_events(HWND window, UINT message);
// Stops forwarding and lets a waiting handler return.
void console_events_done();

}  // namespace shell::win32
