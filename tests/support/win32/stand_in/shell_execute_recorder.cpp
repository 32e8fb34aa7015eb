/*
 * Logs the program's ShellExecuteW calls before passing them on, and tells from a count of living
 * InEventHandler objects whether a handler is running.
 */
#include "shell_execute_recorder.h"

#include <windows.h>
// After the base header it relies on.
#include <shellapi.h>

#include <string>

#include "import_slot.h"
#include "text.h"

namespace stand_in {

namespace {

using ShellExecute = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

ShellExecute system_shell_execute = nullptr;
// A count and not a flag: when one handler is raised inside another, the end of the inner one must
// leave the outer one marked.
int handlers_running = 0;

HINSTANCE WINAPI recording_shell_execute(HWND window, LPCWSTR verb, LPCWSTR file,
                                         LPCWSTR parameters, LPCWSTR folder, INT show) {
    log_line("shell-execute " + utf8(file != nullptr ? file : L"") +
             (handlers_running > 0 ? " in-event-handler" : " from-loop"));
    return system_shell_execute(window, verb, file, parameters, folder, show);
}

}  // namespace

InEventHandler::InEventHandler() { ++handlers_running; }

InEventHandler::~InEventHandler() { --handlers_running; }

void record_shell_execute_calls() {
    system_shell_execute = reinterpret_cast<ShellExecute>(redirect_import(
        {"shell32.dll"}, "ShellExecuteW", reinterpret_cast<void*>(&recording_shell_execute)));
    // Null means no import was changed, so the recorder is not reached through it.
    if (system_shell_execute == nullptr) {
        log_line("shell-execute not recorded: the program does not import it");
    }
}

}  // namespace stand_in
