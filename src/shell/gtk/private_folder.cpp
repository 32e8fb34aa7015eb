#include "shell/gtk/private_folder.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "shell/posix/system_error.h"

namespace shell::gtk {

namespace {

constexpr mode_t kOwnerOnly = 0700;

Status failure(const std::string& what, const char* path, int error) {
    return fail(errno_error(what + " " + path, error));
}

}  // namespace

Status make_private_folder(const char* path) {
    if (g_mkdir_with_parents(path, kOwnerOnly) != 0) {
        return failure("cannot create the folder", path, errno);
    }
    // Through a descriptor, so that the folder checked is the folder changed.
    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return failure("cannot open the folder", path, errno);
    struct stat status {};
    Status result = ok();
    if (fstat(folder, &status) != 0) {
        result = failure("cannot read the mode of the folder", path, errno);
    } else if ((status.st_mode & 077) != 0 && fchmod(folder, status.st_mode & kOwnerOnly) != 0) {
        result = failure("cannot make the folder private", path, errno);
    }
    close(folder);
    return result;
}

}  // namespace shell::gtk
