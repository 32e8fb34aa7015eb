// storage_program <address>: the shell as the program runs it (its identity
// and profile, one instance, end signals, exit clean-up), with one window on
// the given address instead of the remote service, so that a test can see
// what the web engine keeps from one run to the next.

#include <cstdio>
#include <string>
#include <utility>

#include "main/generated_sources.h"
#include "shell/core/api/builder.h"

namespace {

std::string address;

shell::Status open_window(shell::App& app) {
    VELINOR_TRY_ASSIGN(auto url, shell::parse_url(address));
    shell::WindowSettings settings;
    settings.label = "widget";
    settings.url = std::move(url);
    settings.title = "Velinor";
    VELINOR_TRY(app.create_window(std::move(settings)));
    return shell::ok();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: storage_program <address>\n", stderr);
        return 2;
    }
    address = argv[1];
    auto builder = shell::Builder::default_builder();
    builder.set_setup_hook(&open_window);
    auto context = generated::build_context(generated::embedded_file_table());
    if (!context) {
        std::fprintf(stderr, "storage_program: %s\n", context.error().text.c_str());
        return 1;
    }
    const auto ran = std::move(builder).run(std::move(*context));
    std::fprintf(stderr, "storage_program: %s\n", ran.error().text.c_str());
    return 1;
}
