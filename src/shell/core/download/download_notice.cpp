#include "shell/core/download/download_notice.h"

#include <array>

namespace shell::download {

namespace {

std::string quoted(std::string_view name) { return "„" + std::string(name) + "“"; }

std::string_view failure_reason(DownloadFailure failure) {
    switch (failure) {
        case DownloadFailure::Network:
            return "spojenie sa prerušilo";
        case DownloadFailure::Destination:
            return "súbor sa nedal uložiť do priečinka";
        case DownloadFailure::Cancelled:
            return "sťahovanie bolo zrušené";
        case DownloadFailure::Other:
            break;
    }
    return "nastala neočakávaná chyba";
}

}  // namespace

std::string size_text(std::uint64_t bytes) {
    static constexpr std::array<std::string_view, 4> kUnits = {"kB", "MB", "GB", "TB"};
    if (bytes < 1000) return std::to_string(bytes) + " B";
    // In tenths, rounded half up, so that 1 950 B is "2 kB" and not "1,9 kB".
    std::uint64_t unit = 1000;
    std::size_t index = 0;
    while (index + 1 < kUnits.size() && bytes >= unit * 1000 - unit / 20) {
        unit *= 1000;
        ++index;
    }
    const std::uint64_t tenths = (bytes * 10 + unit / 2) / unit;
    std::string text = std::to_string(tenths / 10);
    // Above ten the tenths say nothing worth reading.
    if (tenths < 100 && tenths % 10 != 0) text += "," + std::to_string(tenths % 10);
    return text + " " + std::string(kUnits[index]);
}

std::string running_text(std::string_view name, std::uint64_t received,
                         std::optional<std::uint64_t> total) {
    std::string text = "Sťahuje sa " + quoted(name) + " – " + size_text(received);
    if (total && *total >= received) text += " z " + size_text(*total);
    return text;
}

std::string finished_text(std::string_view name) {
    return "Súbor " + quoted(name) + " je stiahnutý.";
}

std::string failed_text(std::string_view name, DownloadFailure failure) {
    return "Súbor " + quoted(name) +
           " sa nepodarilo stiahnuť: " + std::string(failure_reason(failure)) + ".";
}

}  // namespace shell::download
