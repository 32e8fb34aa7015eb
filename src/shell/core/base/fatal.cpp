#include "shell/core/base/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace shell {

namespace {

[[noreturn]] void end_process() {
    std::fflush(stderr);
    // Quick exit: the state that led here may be half-built, so no destructors run.
    std::_Exit(kFatalExitStatus);
}

}  // namespace

void fatal(std::string_view message, std::string_view detail) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(message.size()), message.data(),
                 static_cast<int>(detail.size()), detail.data());
    end_process();
}

void fatal_line(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    end_process();
}

}  // namespace shell
