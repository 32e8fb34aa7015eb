// What the packaging tests share: running a command to its end, installing
// this build tree into a prefix, listing the files under a folder, and the
// application configuration the packaged texts come from.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace package_test {

struct CommandResult {
    int status = -1;  // -1 also when it could not start or ran out of time
    std::string output;
    std::string errors;
};

// argv[0] is looked up on PATH.
CommandResult run(const std::vector<std::string>& argv);

// A fresh temporary folder, removed with the handle.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// `cmake --install` of this build tree.
CommandResult install_into(const std::filesystem::path& prefix);

// Regular files under `root`, relative to it, in generic form.
std::set<std::string> files_under(const std::filesystem::path& root);

const nlohmann::json& configuration();

// The [Desktop Entry] group of a desktop entry file, key to raw value.
std::map<std::string, std::string> desktop_entry(const std::filesystem::path& path);

std::string read_text(const std::filesystem::path& path);

}  // namespace package_test
