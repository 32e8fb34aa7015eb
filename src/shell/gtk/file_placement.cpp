#include "shell/gtk/file_placement.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/core/download/file_name.h"

namespace shell::gtk {

namespace {

constexpr unsigned kMaxNumber = 9999;

enum class Outcome { Placed, Taken, Failed };

// Atomic and never replacing: renameat2's no-replace where the file system
// has it, a hard link and an unlink where it does not.
Outcome move_if_free(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return Outcome::Placed;
    }
    if (errno == EEXIST) return Outcome::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Outcome::Failed;
    if (link(from.c_str(), to.c_str()) != 0)
        return errno == EEXIST ? Outcome::Taken : Outcome::Failed;
    unlink(from.c_str());
    return Outcome::Placed;
}

}  // namespace

Result<std::filesystem::path> place_without_replacing(const std::filesystem::path& from,
                                                      const std::filesystem::path& folder,
                                                      const std::string& clean_name) {
    for (unsigned number = 0; number <= kMaxNumber; ++number) {
        const auto to = folder / download::numbered_name(clean_name, number);
        switch (move_if_free(from, to)) {
            case Outcome::Placed:
                return to;
            case Outcome::Taken:
                continue;
            case Outcome::Failed:
                return fail("cannot move the download to " + to.string() + ": " +
                            std::strerror(errno));
        }
    }
    return fail("every numbered name of " + clean_name + " is taken");
}

}  // namespace shell::gtk
