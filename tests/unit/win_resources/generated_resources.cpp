/*
 * Runs the resource generator and reads its script back into a list of resources from which a PE
 * image can be built. The generated files stay in memory: the script is looked up among them by
 * name, and so is each file the script refers to. Problems are recorded as non-fatal test failures
 * and an empty or partial result is returned, so callers carry on and may fail again further down.
 */
#include "generated_resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace win_resources_test {
namespace {

// The span points into the string, which must outlive it.
std::span<const std::uint8_t> as_bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The pointer leads into the vector and holds only while that vector is alive and unchanged.
const win_resources::GeneratedFile* find_file(
    const std::vector<win_resources::GeneratedFile>& files, const std::string& name) {
    for (const auto& file : files) {
        if (file.name == name) return &file;
    }
    return nullptr;
}

}  // namespace

std::string read_text(const std::filesystem::path& path) {
    // Binary mode keeps line ends and icon bytes as they are on disk. A file that cannot be opened
    // fails the test and reads as empty.
    std::ifstream stream(path, std::ios::binary);
    EXPECT_TRUE(stream) << path;
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

const ApplicationInputs& application_inputs() {
    // Read at the first call and kept for the whole run, so the returned reference stays valid.
    static const ApplicationInputs inputs{read_text(kSourceDir / "config/velinor.conf.json"),
                                          read_text(kSourceDir / "icons/icon.ico")};
    return inputs;
}

std::vector<win_resources::GeneratedFile> generate(const std::string& config,
                                                   const std::string& ico,
                                                   const std::string& config_name,
                                                   const std::string& ico_name) {
    auto files = win_resources::resource_files(config, config_name, as_bytes(ico), ico_name);
    EXPECT_TRUE(files) << files.error().text;
    return files ? *files : std::vector<win_resources::GeneratedFile>{};
}

std::vector<pe_test::FixtureResource> resources_from_script(
    const std::vector<win_resources::GeneratedFile>& files) {
    const auto* script = find_file(files, std::string(win_resources::kResourceScriptName));
    if (script == nullptr) {
        ADD_FAILURE() << "no resource script";
        return {};
    }
    std::vector<pe_test::FixtureResource> resources;
    // Applies to the lines after the LANGUAGE statement. A resource line before it has no language
    // and ends up as an unexpected line.
    std::optional<std::uint16_t> language;
    std::istringstream lines(script->bytes);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.starts_with("//")) continue;
        std::istringstream words(line);
        unsigned primary = 0, sub = 0, id = 0, type = 0;
        char comma = 0;
        std::string keyword, quoted;
        if (line.starts_with("LANGUAGE") && (words >> keyword >> primary >> comma >> sub) &&
            comma == ',') {
            // The sublanguage sits above the low ten bits: primary 9 and sub 1 give 1 << 10 | 9 =
            // 1033.
            language = static_cast<std::uint16_t>(sub << 10 | primary);
        } else if ((words >> id >> type >> quoted) && quoted.size() > 2 && quoted.front() == '"' &&
                   quoted.back() == '"' && language) {
            const auto* file = find_file(files, quoted.substr(1, quoted.size() - 2));
            if (file == nullptr) {
                ADD_FAILURE() << "the script names a file not generated: " << line;
                continue;
            }
            resources.push_back({static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(id),
                                 *language,
                                 pe_test::Bytes(file->bytes.begin(), file->bytes.end())});
        } else {
            ADD_FAILURE() << "unexpected script line: " << line;
        }
    }
    return resources;
}

}  // namespace win_resources_test
