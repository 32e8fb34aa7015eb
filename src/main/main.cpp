// Entry routine of Velinor desktop. Arguments and environment are not read.

#include <utility>

#include "main/context_worker.h"
#include "main/generated_sources.h"
#include "main/setup.h"
#include "main/tray.h"
#include "shell/core/api/builder.h"
#include "shell/core/base/fatal.h"

int main() {
    auto builder = shell::Builder::default_builder();
    // Both hooks must be set before run, which consumes the builder.
    builder.set_setup_hook(&velinor::setup);
    builder.set_second_start_hook(&velinor::handle_second_start);

    // A failure to build the context ends the program inside this call, so there is no error to
    // check here before the shell runs.
    auto context = velinor::build_context_on_worker(&generated::build_context,
                                                    generated::embedded_file_table());

    auto ran = std::move(builder).run(std::move(context));
    if (!ran) shell::fatal("failed to run Velinor desktop application", ran.error().text);
    return 0;
}
