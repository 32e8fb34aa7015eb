// The Slovak texts of the notice a window shows for each download, the same
// on every platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell::download {

enum class DownloadFailure {
    Network,      // the connection broke off
    Destination,  // the file could not be written or put in place
    Cancelled,
    Other,
};

inline constexpr std::string_view kOpenFileLabel = "Otvoriť súbor";
inline constexpr std::string_view kShowFolderLabel = "Zobraziť v priečinku";
inline constexpr std::string_view kCloseLabel = "Zavrieť";

// "850 B", "12 kB", "1,5 MB": decimal units with a decimal comma.
std::string size_text(std::uint64_t bytes);

// "Sťahuje sa „zmluva.txt“ – 1,5 MB z 3 MB"; without a total, what came so far.
std::string running_text(std::string_view name, std::uint64_t received,
                         std::optional<std::uint64_t> total);
std::string finished_text(std::string_view name);
std::string failed_text(std::string_view name, DownloadFailure failure);

}  // namespace shell::download
