// Test code only: records the program's calls of ShellExecuteW, each logged
// as "shell-execute <file> in-event-handler|from-loop" and passed on. The
// runtime's event and completion handlers must not run a message loop of
// their own ("Threading model for WebView2 apps", Reentrancy), and the
// system's handler may, so a call from inside one is logged as such.
#pragma once

namespace stand_in {

// Marks the time one of the program's handlers runs, as the stand-in raises it.
class InEventHandler {
public:
    InEventHandler();
    ~InEventHandler();
    InEventHandler(const InEventHandler&) = delete;
    InEventHandler& operator=(const InEventHandler&) = delete;
};

void record_shell_execute_calls();

}  // namespace stand_in
