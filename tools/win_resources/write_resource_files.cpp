/*
 * Reads both inputs whole, has resource_files build all the outputs in memory, then writes them
 * one by one in the order returned. An error in the inputs is therefore found before any of the
 * outputs is written.
 */
#include "win_resources/write_resource_files.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generated_output/generated_output.h"
#include "win_resources/resource_files.h"

namespace win_resources {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps Windows from translating line ends, which would corrupt the icon's bytes. An
// empty file gives an empty string, not an error.
shell::Result<std::string> read_file(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return shell::fail(path.generic_string() + ": cannot read the file");
    std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) return shell::fail(path.generic_string() + ": cannot read the file");
    return bytes;
}

shell::Result<std::vector<GeneratedFile>> generate(const fs::path& config, const fs::path& ico) {
    auto config_json = read_file(config);
    if (!config_json) return shell::fail(config_json.error());
    auto ico_bytes = read_file(ico);
    if (!ico_bytes) return shell::fail(ico_bytes.error());
    // The span only views ico_bytes, which outlives the call; the returned files hold their own
    // copies.
    const std::span<const std::uint8_t> ico_span(
        reinterpret_cast<const std::uint8_t*>(ico_bytes->data()), ico_bytes->size());
    return resource_files(*config_json, config.generic_string(), ico_span, ico.generic_string());
}

}  // namespace

shell::Status write_resource_files(const fs::path& config, const fs::path& ico,
                                   const fs::path& output_dir) {
    const fs::path script = output_dir / kResourceScriptName;
    auto files = generate(config, ico);
    if (!files) return generated_output::replace_generated_file(script, shell::fail(files.error()));
    for (const GeneratedFile& file : *files) {
        auto written = generated_output::replace_generated_file(output_dir / file.name, file.bytes);
        if (!written) {
            // The error goes to the script's path, not to that of the file that failed. Files
            // already written are not undone here.
            return generated_output::replace_generated_file(script, shell::fail(written.error()));
        }
    }
    return shell::ok();
}

}  // namespace win_resources
