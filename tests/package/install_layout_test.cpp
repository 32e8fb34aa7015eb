/*
 * Installs the project once into a temporary prefix and checks what lands there: the exact set of
 * files, the pixel size of the icons, and the contents of the desktop entry and the metainfo.
 * Small readers take sizes from PNG bytes, sides from folder names and texts from XML, and the
 * tests compare these with each other or with the project configuration. The last test hands both
 * description files to the desktop's own validators.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "package_support.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

// Used for the installed file names, while the tests compare the files' contents with the
// configured identifier, so a change of identifier has to be made here too.
const std::string kIdentifier = "sk.orvalis.velinor";

// Every size the icon set has: the icon file's six images and the loose PNGs, one of which
// is drawn for 128 pixels at scale 2.
const std::set<std::string> kInstalledFiles = {
    "bin/velinor",
    "share/applications/sk.orvalis.velinor.desktop",
    "share/metainfo/sk.orvalis.velinor.metainfo.xml",
    "share/doc/velinor-desktop/copyright",
    "share/doc/velinor-desktop/changelog.gz",
    "share/icons/hicolor/16x16/apps/sk.orvalis.velinor.png",
    "share/icons/hicolor/24x24/apps/sk.orvalis.velinor.png",
    "share/icons/hicolor/32x32/apps/sk.orvalis.velinor.png",
    "share/icons/hicolor/48x48/apps/sk.orvalis.velinor.png",
    "share/icons/hicolor/64x64/apps/sk.orvalis.velinor.png",
    "share/icons/hicolor/128x128/apps/sk.orvalis.velinor.png",
    "share/icons/hicolor/128x128@2/apps/sk.orvalis.velinor.png",
    "share/icons/hicolor/256x256/apps/sk.orvalis.velinor.png",
};

// Width and height from a PNG's header chunk.
std::pair<std::uint32_t, std::uint32_t> png_size(const fs::path& path) {
    const std::string bytes = read_text(path);
    // The 8-byte signature and the 4-byte chunk length put the chunk type at 12, the width at 16
    // and the height at 20, so 24 bytes are enough. Other input gives {0, 0}.
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto big_endian = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed.
            // Bytes 0, 0, 1, 0 give 256.
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        }
        return value;
    };
    return {big_endian(16), big_endian(20)};
}

// The pixel side an icon theme size folder asks for: "48x48" 48, "128x128@2" 256.
std::uint32_t side_for_folder(const std::string& folder) {
    std::smatch match;
    // The \1 requires both numbers to be the same, so "48x32" gives 0, as does a name of another
    // form.
    if (!std::regex_match(folder, match, std::regex(R"((\d+)x\1(?:@(\d+))?)"))) return 0;
    // Without "@" the second group is unmatched and its text empty, on which stoul would throw.
    const auto scale = match[2].matched ? std::stoul(match[2].str()) : 1;
    return static_cast<std::uint32_t>(std::stoul(match[1].str()) * scale);
}

// The first text of an element, with or without attributes, in the metainfo.
std::string element_text(const std::string& xml, const std::string& element,
                         const std::string& attributes = "") {
    // The whole opening tag has to match, so "summary" without attributes finds the untranslated
    // element and skips one with xml:lang.
    const std::string open = "<" + element + attributes + ">";
    const auto start = xml.find(open);
    if (start == std::string::npos) return {};
    const auto text_start = start + open.size();
    // The closing tag is sought from the text onwards, so an earlier one is not taken. If there is
    // none, the rest of the document is returned.
    return xml.substr(text_start, xml.find("</" + element + ">", text_start) - text_start);
}

// One install serves all the tests, which only read from it.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = std::make_unique<TemporaryFolder>();
        const CommandResult install = install_into(prefix_->path());
        ASSERT_EQ(install.status, 0) << install.output << install.errors;
    }
    static void TearDownTestSuite() { prefix_.reset(); }

    // The argument must not start with a slash: joining an absolute path would discard the prefix.
    static fs::path path(const std::string& relative) { return prefix_->path() / relative; }

    static inline std::unique_ptr<TemporaryFolder> prefix_;
};

TEST_F(Installed, PutsTheProgramItsEntryItsMetadataAndEveryIconSize) {
    // Compared as whole sets, so a newly installed file fails until it is added to the list.
    EXPECT_EQ(files_under(prefix_->path()), kInstalledFiles);

    // The execute bit for others is what lets users other than the owner and group start the
    // program.
    const auto permissions = fs::status(path("bin/velinor")).permissions();
    EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none);
    for (const auto& file : kInstalledFiles) {
        if (!file.starts_with("share/icons/")) continue;
        // Two levels up from the file: "share/icons/hicolor/48x48/apps/<name>.png" leads to
        // "48x48".
        const std::string folder = fs::path(file).parent_path().parent_path().filename().string();
        const std::uint32_t side = side_for_folder(folder);
        EXPECT_EQ(png_size(path(file)), std::make_pair(side, side)) << file;
    }
}

TEST_F(Installed, DesktopEntryStartsTheInstalledProgramUnderItsNamesAndIcon) {
    auto entry = desktop_entry(path("share/applications/" + kIdentifier + ".desktop"));
    const auto& config = configuration();

    EXPECT_EQ(entry["Name"], config["product_name"]);
    EXPECT_EQ(entry["Comment[sk]"], config["package"]["description"]);
    EXPECT_FALSE(entry["Comment"].empty());
    // A Slovak text copied into the untranslated key would pass the check for emptiness, but not
    // this one.
    EXPECT_NE(entry["Comment"], entry["Comment[sk]"]);
    EXPECT_EQ(entry["Icon"], config["identifier"]);
    EXPECT_EQ(entry["StartupWMClass"], config["identifier"]);
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_FALSE(entry["Categories"].empty());
    // Exec names the program as PATH finds it, so the entry holds for every prefix.
    EXPECT_TRUE(fs::is_regular_file(path("bin") / entry["Exec"])) << entry["Exec"];
}

TEST_F(Installed, MetadataNamesTheDesktopEntryAndTheConfiguredRelease) {
    const std::string xml = read_text(path("share/metainfo/" + kIdentifier + ".metainfo.xml"));
    const auto& config = configuration();

    EXPECT_EQ(element_text(xml, "id"), config["identifier"]);
    // The launchable element holds the entry's file name, so the ".desktop" suffix is part of the
    // expected text.
    EXPECT_EQ(element_text(xml, "launchable", R"( type="desktop-id")"), kIdentifier + ".desktop");
    EXPECT_EQ(element_text(xml, "name"), config["product_name"]);
    EXPECT_EQ(element_text(xml, "summary", R"( xml:lang="sk")"), config["package"]["description"]);
    EXPECT_FALSE(element_text(xml, "summary").empty());
    EXPECT_NE(xml.find(R"(<p xml:lang="sk">)"), std::string::npos);
    // The newest release comes first; a version raised without its release entry is caught here.
    std::smatch release;
    // The search stops at the first match, which is why the order of releases matters. The match
    // points into xml, which must outlive it.
    ASSERT_TRUE(std::regex_search(xml, release,
                                  std::regex(R"re(<release version="([^"]+)" date="[0-9-]+")re")));
    EXPECT_EQ(release[1].str(), config["version"]);
}

TEST_F(Installed, PassesTheDesktopValidators) {
    // The --no-net option keeps appstreamcli from checking links over the network, so the result
    // does not depend on a connection.
    const std::vector<std::vector<std::string>> validators = {
        {"desktop-file-validate", path("share/applications/" + kIdentifier + ".desktop").string()},
        {"appstreamcli", "validate", "--no-net",
         path("share/metainfo/" + kIdentifier + ".metainfo.xml").string()},
    };
    for (const auto& validator : validators) {
        const CommandResult result = run(validator);
        // Not fatal, so the second validator still runs when the first one complains.
        EXPECT_EQ(result.status, 0) << validator.front() << ":\n" << result.output << result.errors;
    }
}

}  // namespace
}  // namespace package_test
