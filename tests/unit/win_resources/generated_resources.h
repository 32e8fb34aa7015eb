// The resource generator's output for the application's own configuration
// and icon file, and a PE image laid out the way the resource script says,
// so that the resource check can run on the script's meaning without a
// resource compiler.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pe_builder.h"
#include "win_resources/resource_files.h"

namespace win_resources_test {

const std::filesystem::path kSourceDir = VELINOR_SOURCE_DIR;

std::string read_text(const std::filesystem::path& path);

struct ApplicationInputs {
    std::string config;
    std::string ico;
};

const ApplicationInputs& application_inputs();

// `config_name` and `ico_name` are the names the script's comment gives.
std::vector<win_resources::GeneratedFile> generate(
    const std::string& config, const std::string& ico,
    const std::string& config_name = "velinor.conf.json", const std::string& ico_name = "icon.ico");

// Reads the script's LANGUAGE statement and its "<id> <type> "<file>""
// lines; any other statement fails the test.
std::vector<pe_test::FixtureResource> resources_from_script(
    const std::vector<win_resources::GeneratedFile>& files);

}  // namespace win_resources_test
