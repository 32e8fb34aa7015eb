// The application builder and build-and-run. Build-and-run starts the
// platform of the one backend that is linked.
#pragma once

#include "shell/core/api/app.h"
#include "shell/core/base/result.h"
#include "shell/core/context/context.h"

namespace shell {

using SetupHook = Status (*)(App &);
// Called on the running instance when the program is started again; the
// second start ends without a window of its own.
using SecondStartHook = void (*)(App &);

class Builder {
public:
    static Builder default_builder() { return Builder{}; }

    void set_setup_hook(SetupHook hook) { setup_hook_ = hook; }
    SetupHook setup_hook() const { return setup_hook_; }
    void set_second_start_hook(SecondStartHook hook) { second_start_hook_ = hook; }
    SecondStartHook second_start_hook() const { return second_start_hook_; }

    // Builds the application and runs its event loop on the calling thread.
    // On success the process ends inside, with status 0 at once when another
    // instance runs and took over; an error comes back only when the
    // application cannot be built. A failing setup hook is fatal.
    Status run(ApplicationContext context) &&;

private:
    Builder() = default;
    static Status default_setup(App &) { return ok(); }
    static void default_second_start(App &) {}

    SetupHook setup_hook_ = &default_setup;
    SecondStartHook second_start_hook_ = &default_second_start;
};

}  // namespace shell
