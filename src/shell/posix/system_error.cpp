#include "shell/posix/system_error.h"

#include <cstring>

namespace shell {

std::string errno_text(int code) {
    // The GNU variant: it may give a static text rather than fill the buffer.
    char buffer[256];
    return strerror_r(code, buffer, sizeof buffer);
}

Error errno_error(std::string_view what, int code) {
    return Error{std::string(what) + ": " + errno_text(code)};
}

}  // namespace shell
