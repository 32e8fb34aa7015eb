#include "shell/core/download/download_rules.h"

#include <gtest/gtest.h>

#include "shell/core/download/download_notice.h"

namespace shell::download {
namespace {

TEST(AcceptsDownload, TakesHttpsAndWhatThePageMadeOnly) {
    const struct {
        const char* address;
        bool accepted;
    } cases[] = {
        {"https://www.velinor.sk/documents/1/download", true},
        {"https://files.example.net/zmluva.txt", true},
        {"blob:https://www.velinor.sk/6f1c0b2e-5a1d-4c7e-9a57-3c1f0e2d9b11", true},
        {"data:text/plain;charset=utf-8,zmluva", true},
        {"http://www.velinor.sk/zmluva.txt", false},
        {"file:///etc/passwd", false},
        {"velinor://localhost/index.html", false},
        {"ftp://example.net/x", false},
        {"not an address", false},
    };
    for (const auto& c : cases) EXPECT_EQ(accepts_download(c.address), c.accepted) << c.address;
}

TEST(IsComplete, NeedsAtLeastWhatTheServerAnnounced) {
    EXPECT_TRUE(is_complete(1000, 1000));
    EXPECT_TRUE(is_complete(1000, std::nullopt));
    EXPECT_TRUE(is_complete(4000, 1000));  // decoded from a compressed body
    EXPECT_FALSE(is_complete(999, 1000));
    EXPECT_FALSE(is_complete(0, 1));
}

TEST(DownloadsFolder, IsTheConfiguredOneUnlessItIsMissingOrTheHomeFolder) {
    // Absolute wherever the tests run: "/" here, a drive's root under Windows.
    const std::filesystem::path root = std::filesystem::current_path().root_path();
    const std::filesystem::path home = root / "home" / "jana";
    const std::filesystem::path localised = home / std::filesystem::path(u8"Stiahnuté");
    const std::filesystem::path fallback = home / "Downloads";
    const struct {
        std::optional<std::filesystem::path> configured;
        std::filesystem::path folder;
    } cases[] = {
        {localised, localised},
        {root / "data" / "downloads", root / "data" / "downloads"},
        {std::nullopt, fallback},
        {std::filesystem::path(), fallback},
        {home, fallback},
        {home / "", fallback},
        {home / "." / "", fallback},
        {std::filesystem::path(u8"Stiahnuté"), fallback},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(downloads_folder(c.configured, home), c.folder)
            << c.configured.value_or("(none)");
    }
}

TEST(DownloadNotice, SaysSizesTheSlovakWay) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},       {999, "999 B"},      {1000, "1 kB"},
        {1550, "1,6 kB"}, {12345, "12 kB"},    {999949, "999 kB"},
        {999950, "1 MB"}, {1500000, "1,5 MB"}, {2300000000, "2,3 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(size_text(c.bytes), c.text) << c.bytes;
}

TEST(DownloadNotice, NamesTheFileProgressAndReason) {
    EXPECT_EQ(running_text("zmluva.txt", 1500000, 3000000),
              "Sťahuje sa „zmluva.txt“ – 1,5 MB z 3 MB");
    EXPECT_EQ(running_text("zmluva.txt", 1500000, std::nullopt),
              "Sťahuje sa „zmluva.txt“ – 1,5 MB");
    EXPECT_EQ(finished_text("zmluva (1).txt"), "Súbor „zmluva (1).txt“ je stiahnutý.");
    EXPECT_EQ(failed_text("zmluva.txt", DownloadFailure::Network),
              "Súbor „zmluva.txt“ sa nepodarilo stiahnuť: spojenie sa prerušilo.");
}

}  // namespace
}  // namespace shell::download
