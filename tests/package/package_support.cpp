/*
 * Helpers for tests of the packaged build: they run commands, install the build tree into a prefix
 * and read back what was put there. Commands go through run(), which reports a failed start as a
 * result, not as an exception. The parsers build on read_text(), where a file that cannot be
 * opened looks the same as an empty one.
 */
#include "package_support.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "process/child_process.h"

namespace package_test {

namespace fs = std::filesystem;

CommandResult run(const std::vector<std::string>& argv) {
    // env does the PATH lookup, so the child itself is started by an absolute path.
    std::vector<std::string> through_path{"/usr/bin/env"};
    through_path.insert(through_path.end(), argv.begin(), argv.end());
    auto child = e2e::ChildProcess::start(through_path, e2e::inherited_environment());
    if (!child) return {-1, "", child.error().text};
    const auto status = child->wait_for_exit(std::chrono::minutes(5));
    return {status.value_or(-1), child->standard_output(), child->standard_error()};
}

TemporaryFolder::TemporaryFolder() {
    std::string name = (fs::temp_directory_path() / "velinor-package-XXXXXX").string();
    // mkdtemp replaces the X's in place, hence the writable buffer. On failure path_ stays empty
    // and the destructor removes nothing.
    if (mkdtemp(name.data()) != nullptr) path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

CommandResult install_into(const fs::path& prefix) {
    return run({VELINOR_CMAKE, "--install", VELINOR_BUILD_DIR, "--prefix", prefix.string()});
}

std::set<std::string> files_under(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    return files;
}

const nlohmann::json& configuration() {
    // Parsed on the first call and shared afterwards. A missing file yields empty text, on which
    // parse throws.
    static const nlohmann::json config = nlohmann::json::parse(read_text(VELINOR_CONFIG));
    return config;
}

std::map<std::string, std::string> desktop_entry(const fs::path& path) {
    std::istringstream lines(read_text(path));
    std::map<std::string, std::string> values;
    bool in_group = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("[")) {
            // A later header such as [Desktop Action new] ends the group, so its keys do not
            // overwrite these.
            in_group = line == "[Desktop Entry]";
        } else if (in_group && line.find('=') != std::string::npos) {
            // Splits at the first '=': "Exec=app --x=1" gives key "Exec" and value "app --x=1". A
            // repeated key keeps its last value.
            const auto equals = line.find('=');
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return values;
}

std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace package_test
