// Which downloads are taken and where they go, the same on every platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace shell::download {

// Downloads over https, and those the page makes itself (blob:, data:).
// Plain http could have been altered on the way; other schemes are no
// downloads of the service's.
bool accepts_download(std::string_view address);

// Whether a download that ended without an error brought everything the
// server announced; a connection dropped half-way can look like an ordinary
// end. Decoded bodies may be longer than announced.
bool is_complete(std::uint64_t received, std::optional<std::uint64_t> announced);

// The user's configured Downloads folder, unless none is configured or it is
// the home folder itself (the user-folder convention for "none"); then
// "Downloads" in the home folder. Never the home folder itself.
std::filesystem::path downloads_folder(const std::optional<std::filesystem::path>& configured,
                                       const std::filesystem::path& home);

}  // namespace shell::download
