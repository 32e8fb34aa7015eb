// What a screen reader sees of a program: an accessibility bus of the test's
// own, whose address the program is given (AT_SPI_BUS_ADDRESS), and the
// program's widgets, found by its process, read and their buttons pressed as
// a user of assistive technology would, through the accessibility protocol's
// plain method calls.
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "process/child_process.h"
#include "shell/core/base/result.h"

namespace e2e {

class AccessibleDesktop {
public:
    static shell::Result<std::unique_ptr<AccessibleDesktop>> start();
    ~AccessibleDesktop();
    AccessibleDesktop(const AccessibleDesktop&) = delete;
    AccessibleDesktop& operator=(const AccessibleDesktop&) = delete;

    // Whether the program shows a label, a push button or a menu entry with that text.
    bool shows_label(pid_t program, const std::string& text) const;
    bool shows_button(pid_t program, const std::string& text) const;
    bool shows_menu_item(pid_t program, const std::string& text) const;
    // Whether the program shows a text entry, or an icon in one, of that name.
    bool shows_entry(pid_t program, const std::string& name) const;
    bool shows_icon(pid_t program, const std::string& name) const;
    // Presses the button with that text the program shows; false when there is none.
    bool press_button(pid_t program, const std::string& text) const;

    // The text in the entry that has the keyboard, in any of the program's
    // windows; absent while none has.
    std::optional<std::string> focused_entry_text(pid_t program) const;

    // What a program needs in its environment to join.
    Environment program_environment() const;

private:
    AccessibleDesktop(ReportingChild bus, ChildProcess registry, GDBusConnection* connection)
        : bus_(std::move(bus)), registry_(std::move(registry)), connection_(connection) {}

    // The bus name and object path of the showing element of that role and name.
    std::optional<std::pair<std::string, std::string>> find_in(pid_t program, int role,
                                                               const std::string& name) const;

    ReportingChild bus_;  // reports its address
    ChildProcess registry_;
    GDBusConnection* connection_;  // owned
};

}  // namespace e2e
