/*
 * Runs collect_files and embed_directory on real files in a scratch directory. Tests fill dist
 * through write, then check the collected keys and bytes, or the C++ source that is generated from
 * them. Generated files go into root_, beside dist, so they are not picked up as input themselves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "embed_files/collect_files.h"
#include "embed_files/embed_directory.h"

namespace embed_files {
namespace {

namespace fs = std::filesystem;

class EmbedFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate
        // directories; the removal below clears leftovers from an earlier process with the same
        // id.
        root_ = fs::temp_directory_path() /
                ("embed_files_test_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "dist");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The relative path must not start with a slash, because the path operator would then drop
    // root_ and write outside the scratch directory.
    void write(const fs::path& relative, std::string_view text) {
        const fs::path path = root_ / "dist" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read(const fs::path& path) {
        std::ifstream stream(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
};

TEST_F(EmbedFilesTest, CollectsNestedFilesSortedBySlashKey) {
    write("index.html", "start");
    write("b.txt", "b");
    write("a/z.html", "z");
    write("a/b/c.css", "");
    write(".hidden", "h");

    const auto files = collect_files(root_ / "dist");
    ASSERT_TRUE(files) << files.error().text;
    std::vector<std::string> keys;
    for (const SourceFile& file : *files) keys.push_back(file.key);
    // Keys compare byte by byte: the dot of .hidden (0x2E) sorts before letters, so index 4 below
    // is index.html and index 1 the empty c.css.
    EXPECT_EQ(keys, (std::vector<std::string>{"/.hidden", "/a/b/c.css", "/a/z.html", "/b.txt",
                                              "/index.html"}));
    EXPECT_EQ(std::string((*files)[4].bytes.begin(), (*files)[4].bytes.end()), "start");
    EXPECT_TRUE((*files)[1].bytes.empty());
}

TEST_F(EmbedFilesTest, WritesTheSameSourceForTheSameFiles) {
    write("index.html", "<!doctype html>\n");
    write("docs/guide.html", "<p>guide</p>\n");
    const fs::path first = root_ / "first.cpp";
    const fs::path second = root_ / "second.cpp";
    ASSERT_TRUE(embed_directory(root_ / "dist", first));
    ASSERT_TRUE(embed_directory(root_ / "dist", second));

    const std::string source = read(first);
    EXPECT_EQ(source, read(second));
    // File numbers follow key order, not write order: docs/guide.html was written second but is
    // kFile0.
    EXPECT_NE(source.find("table.files.emplace(\"/docs/guide.html\", kFile0);"), std::string::npos);
    EXPECT_NE(source.find("table.files.emplace(\"/index.html\", kFile1);"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "first.cpp.tmp"));
}

TEST_F(EmbedFilesTest, FailsWithoutOutputForMissingOrUnreadableInput) {
    const fs::path output = root_ / "table.cpp";
    const auto expect_failure = [&](const fs::path& directory, std::string_view mentioned) {
        // A table is planted first, so the last check proves that a failure removes old output as
        // well as writing none.
        std::ofstream(output) << "stale table";
        const shell::Status status = embed_directory(directory, output);
        ASSERT_FALSE(status);
        EXPECT_NE(status.error().text.find(mentioned), std::string::npos) << status.error().text;
        EXPECT_EQ(status.error().text.find('\n'), std::string::npos);
        EXPECT_FALSE(fs::exists(output));
    };

    expect_failure(root_ / "absent", "absent");
    write("index.html", "start");
    fs::create_symlink(root_ / "nowhere", root_ / "dist" / "dangling");
    expect_failure(root_ / "dist", "dangling");
}

}  // namespace
}  // namespace embed_files
