/*
 * Runs the context builder on a named thread with its own stack size and hands the finished
 * context back. The worker fills an optional in the caller's frame, so the caller may read it only
 * once run_on_native_thread has returned. A thread that does not start, a builder error and a
 * missing result are all fatal.
 */
#include "main/context_worker.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "shell/core/base/fatal.h"
#include "shell/core/base/native_thread.h"

namespace velinor {

namespace {

constexpr std::size_t kWorkerStackSize = 8 * 1024 * 1024;
// Thread names are cut at 15 bytes on Linux.
constexpr std::string_view kWorkerName = "gen-app-context";

}  // namespace

shell::ApplicationContext build_context_on_worker(ContextBuilder builder,
                                                  shell::EmbeddedFileTable files) {
    std::optional<shell::Result<shell::ApplicationContext>> built;
    auto started = shell::run_on_native_thread(kWorkerName, kWorkerStackSize,
                                               [&] { built.emplace(builder(std::move(files))); });
    if (!started) shell::fatal("unable to create thread with 8MiB stack", started.error().text);
    if (!built || !built->has_value()) {
        // Only a returned error has text to print; an empty optional means the worker left no
        // result.
        if (built) {
            std::fprintf(stderr, "thread '%.*s' failed: %s\n", static_cast<int>(kWorkerName.size()),
                         kWorkerName.data(), built->error().text.c_str());
        }
        shell::fatal_line("the generated application context failed during its creation");
    }
    return std::move(**built);
}

}  // namespace velinor
