/*
 * Builds the Debian package once with CPack and checks it from outside, through the output of
 * dpkg-deb and lintian. The suite's setup leaves the package path in a static member that the
 * tests read. Two parsers turn the tool listings into a map of fields and a set of paths, which
 * are compared with the project configuration and with the files of a separate install.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "package_support.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

// The control fields that `dpkg-deb -I` shows, continuation lines joined.
std::map<std::string, std::string> control_fields(const std::string& info) {
    // A field line is indented by one space: " Version: 1.2.0" has its colon at 8, so the name is
    // the 7 characters from 1 and the value starts at 10.
    std::map<std::string, std::string> fields;
    std::istringstream lines(info);
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(": ");
        // Tested first, because a continuation line also starts with one space and may contain ":
        // ", which would make it look like a new field.
        if (line.starts_with("  ") && !last.empty()) {
            fields[last] += "\n" + line.substr(2);
        } else if (line.starts_with(" ") && colon != std::string::npos) {
            last = line.substr(1, colon - 1);
            fields[last] = line.substr(colon + 2);
        }
    }
    return fields;
}

// Regular files in a `dpkg-deb -c` listing, without the leading "./".
std::set<std::string> listed_files(const std::string& listing) {
    // The mode column starts with "-" for a regular file, so directories and links are left out. A
    // line ending in " ./usr/bin/velinor" yields "usr/bin/velinor".
    std::set<std::string> files;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const auto path = line.find(" ./");
        if (line.starts_with("-") && path != std::string::npos) files.insert(line.substr(path + 3));
    }
    return files;
}

// Packaging is slow, so the tests share one package; they only read it.
class DebPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TemporaryFolder>();
        const CommandResult cpack =
            run({VELINOR_CPACK, "--config", VELINOR_BUILD_DIR "/CPackConfig.cmake", "-G", "DEB",
                 "-B", folder_->path().string()});
        ASSERT_EQ(cpack.status, 0) << cpack.output << cpack.errors;
        // CPack chooses the file name, so the package is found by its extension.
        for (const auto& entry : fs::directory_iterator(folder_->path())) {
            if (entry.path().extension() == ".deb") deb_ = entry.path();
        }
        ASSERT_FALSE(deb_.empty()) << cpack.output;
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // Static because GoogleTest makes a new fixture object for each test.
    static inline std::unique_ptr<TemporaryFolder> folder_;
    static inline fs::path deb_;
};

TEST_F(DebPackage, TakesItsFieldsFromTheConfigurationAndComputesItsDependencies) {
    const CommandResult info = run({"dpkg-deb", "-I", deb_.string()});
    ASSERT_EQ(info.status, 0) << info.errors;
    // Not const, since lookup uses operator[]: a missing field reads as an empty string and fails
    // its comparison.
    auto fields = control_fields(info.output);
    const auto& config = configuration();

    EXPECT_EQ(fields["Package"], config["package"]["name"]);
    EXPECT_EQ(fields["Version"], config["version"]);
    // The " <" marks where the name ends, so a longer name does not pass; the address after it is
    // not compared.
    EXPECT_TRUE(
        fields["Maintainer"].starts_with(config["package"]["authors"].get<std::string>() + " <"))
        << fields["Maintainer"];
    // Only the start is compared, as the longer description follows in continuation lines.
    EXPECT_TRUE(
        fields["Description"].starts_with(config["package"]["description"].get<std::string>()))
        << fields["Description"];
    // dpkg-shlibdeps names the packages of the libraries the executable links, each with
    // the lowest version whose symbols it uses.
    const std::string& depends = fields["Depends"];
    // Each name includes " (>= ", so a dependency without a lowest version fails.
    for (const char* library : {"libwebkit2gtk-4.1-0 (>= ", "libgtk-3-0 (>= ", "libc6 (>= ",
                                "libstdc++6 (>= ", "libdbusmenu-glib4 (>= "}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    }
    // What the page's sandbox runs, which no library of the executable names.
    for (const char* program : {"bubblewrap", "xdg-dbus-proxy"}) {
        EXPECT_NE(depends.find(program), std::string::npos) << program << " in " << depends;
    }
    EXPECT_EQ(fields["Recommends"], "hunspell-sk");
}

TEST_F(DebPackage, InstallsTheFilesOfAnInstallUnderUsr) {
    TemporaryFolder prefix;
    // Installed below "usr" but listed from the prefix, so that paths read "usr/bin/..." as they
    // do in the package.
    const CommandResult install = install_into(prefix.path() / "usr");
    ASSERT_EQ(install.status, 0) << install.output << install.errors;

    const CommandResult contents = run({"dpkg-deb", "-c", deb_.string()});
    ASSERT_EQ(contents.status, 0) << contents.errors;
    // Equal sets: a file missing from the package fails, and so does an extra one.
    EXPECT_EQ(listed_files(contents.output), files_under(prefix.path()));
}

// A display limit of 0 lifts lintian's cap on repeated tags, so a failure prints all of them.
TEST_F(DebPackage, GivesLintianNothingToCallAnError) {
    // lintian ends with 1 on any error-level finding, 2 when it could not check.
    const CommandResult lintian = run({"lintian", "--tag-display-limit", "0", deb_.string()});
    EXPECT_EQ(lintian.status, 0) << lintian.output << lintian.errors;
}

}  // namespace
}  // namespace package_test
