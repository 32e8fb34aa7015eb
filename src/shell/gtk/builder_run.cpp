#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "shell/core/api/builder.h"
#include "shell/core/base/fatal.h"
#include "shell/gtk/gtk_app.h"
#include "shell/gtk/program_identity.h"

namespace shell {

Status Builder::run(Context context) && {
    gtk::set_program_identity(context.config.identity);
    // No arguments: the command line must not change what the program does.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = gdk_get_display_arg_name();
        if (display == nullptr) display = g_getenv("DISPLAY");
        return fail(std::string("cannot open display: ") + (display != nullptr ? display : ""));
    }
    auto app = gtk::GtkApp::create(std::move(context));
    if (!app) return fail(app.error());

    auto setup = setup_hook_(**app);
    if (!setup) {
        fatal("Failed to setup app", "error encountered during setup hook: " + setup.error().text);
    }
    const int code = (*app)->run_event_loop();
    std::exit(code);
}

}  // namespace shell
