/*
 * Creates the window, then the tray, and last attaches the window's event handler, returning early
 * if either creation fails.
 */
#include "main/setup.h"

#include "main/main_window.h"
#include "main/tray.h"

namespace velinor {

shell::Status setup(shell::App& app) {
    if (auto created = create_main_window(app); !created) return created;
    if (auto created = create_tray(app); !created) return created;
    if (auto window = app.find_window(kMainWindowLabel)) {
        // The handler refers to app, which must outlive it.
        window->on_window_event([&app, window](shell::WindowEvent& event) {
            handle_main_window_event(app, *window, event);
        });
    }
    return shell::ok();
}

}  // namespace velinor
