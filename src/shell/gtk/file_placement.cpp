#include "shell/gtk/file_placement.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "shell/core/download/free_name.h"
#include "shell/posix/system_error.h"

namespace shell::gtk {

namespace {

using download::PathTaken;

Failure move_failed(const std::filesystem::path& to) {
    return fail(errno_error("cannot move the download to " + to.string(), errno));
}

// Atomic and never replacing: renameat2's no-replace where the file system
// has it, a hard link and an unlink where it does not.
Result<PathTaken> move_if_free(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return PathTaken::Done;
    }
    if (errno == EEXIST) return PathTaken::AlreadyThere;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return move_failed(to);
    if (link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return PathTaken::AlreadyThere;
        return move_failed(to);
    }
    unlink(from.c_str());
    return PathTaken::Done;
}

}  // namespace

Result<std::filesystem::path> place_without_replacing(const std::filesystem::path& from,
                                                      const std::filesystem::path& folder,
                                                      const std::string& clean_name) {
    return download::take_free_name(folder, clean_name, [&](const std::filesystem::path& to) {
        return move_if_free(from, to);
    });
}

}  // namespace shell::gtk
