/*
 * Turns a generator's result into a file on disk or into no file at all. The text goes to a
 * sibling named with ".tmp" added and is renamed over the target; an error, whether handed in or
 * met while writing, leads to the target being removed.
 */
#include "generated_output/generated_output.h"

#include <fstream>
#include <system_error>

namespace generated_output {

namespace {

namespace fs = std::filesystem;

shell::Status write_through_temporary(const fs::path& path, const std::string& text) {
    fs::path temporary = path;
    temporary += ".tmp";
    std::error_code error;
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        // A stream that failed to open or write stays failed, so this one test before the rename
        // covers all three steps.
        if (!stream.flush()) {
            fs::remove(temporary, error);
            return shell::fail(temporary.string() + ": cannot write the file");
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        // Taken now because the remove below overwrites `error`.
        const std::string reason = error.message();
        fs::remove(temporary, error);
        return shell::fail(path.string() + ": cannot write the file: " + reason);
    }
    return shell::ok();
}

}  // namespace

shell::Status replace_generated_file(const fs::path& path, const shell::Result<std::string>& text) {
    shell::Status written = text ? write_through_temporary(path, *text) : shell::fail(text.error());
    if (!written) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    return written;
}

}  // namespace generated_output
