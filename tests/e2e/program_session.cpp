#include "program_session.h"

#include <cstdlib>

namespace e2e {

std::unique_ptr<ProgramSession> ProgramSession::start(Options options) {
    std::unique_ptr<ProgramSession> session(new ProgramSession());
    if (options.home.empty()) {
        char home_template[] = "/tmp/velinor-e2e-home-XXXXXX";
        if (mkdtemp(home_template) == nullptr) {
            ADD_FAILURE() << "cannot make a home folder";
            return nullptr;
        }
        session->home_ = home_template;
    } else {
        session->home_ = options.home;
        session->remove_home_ = false;
    }

    auto display = VirtualDisplay::start({options.window_manager});
    if (!display) {
        ADD_FAILURE() << display.error().text;
        return nullptr;
    }
    session->display_ = std::move(*display);
    auto bus = velinor::test_dbus::PrivateSessionBus::start();
    if (!bus) {
        ADD_FAILURE() << bus.error().text;
        return nullptr;
    }
    session->bus_ = std::move(*bus);
    auto inspector = XDesktop::open(session->display_->name());
    if (!inspector) {
        ADD_FAILURE() << inspector.error().text;
        return nullptr;
    }
    session->inspector_ = std::move(*inspector);

    session->environment_ = {
        {"PATH", "/usr/bin:/bin"},
        {"HOME", session->home_.string()},
        {"XDG_DATA_HOME", (session->home_ / "data").string()},
        {"XDG_CACHE_HOME", (session->home_ / "cache").string()},
        {"XDG_CONFIG_HOME", (session->home_ / "config").string()},
        {"XDG_RUNTIME_DIR", session->home_.string()},
        {"DISPLAY",
         options.display_override.empty() ? session->display_->name() : options.display_override},
        {"DBUS_SESSION_BUS_ADDRESS",
         options.bus_override.empty() ? session->bus_->address() : options.bus_override},
        {"GDK_BACKEND", "x11"},
        {"NO_AT_BRIDGE", "1"},
        // The test's bus starts no settings service, so every setting the
        // toolkit's dialogs save would fail and be taken back while they run.
        {"GSETTINGS_BACKEND", "memory"},
        {"ASAN_OPTIONS", VELINOR_PROGRAM_ASAN_OPTIONS},
    };
    for (auto& [name, value] : options.environment) session->environment_[name] = value;
    std::vector<std::string> argv = options.launcher;
    argv.push_back(options.executable);
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    auto program = ChildProcess::start(argv, session->environment_);
    if (!program) {
        ADD_FAILURE() << program.error().text;
        return nullptr;
    }
    session->program_ = std::make_unique<ChildProcess>(std::move(*program));
    return session;
}

ProgramSession::~ProgramSession() {
    program_.reset();
    inspector_.reset();
    bus_.reset();
    display_.reset();
    std::error_code ignored;
    if (remove_home_) std::filesystem::remove_all(home_, ignored);
}

shell::Result<ChildProcess> ProgramSession::start_another(
    const std::vector<std::string>& argv) const {
    return ChildProcess::start(argv, environment_);
}

XWindow ProgramSession::wait_for_main_window() {
    XWindow found = 0;
    wait_until([&] {
        const auto windows = inspector_->windows_of(program_->pid(), "Velinor");
        if (windows.empty()) return !program_->running();
        found = windows.front();
        return true;
    });
    return found;
}

}  // namespace e2e
