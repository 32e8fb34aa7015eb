#include "generated_output/generator_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace generated_output {
namespace {

namespace fs = std::filesystem;

// The build stops on any status but 0, so a failing generator must not
// return it.
TEST(RunGenerator, ExitStatusTellsCallFaultAndFailureApart) {
    std::vector<std::string> seen;
    const Generate generate = [&seen](const fs::path& input, const fs::path& output) {
        seen = {input.string(), output.string()};
        return input == "good" ? shell::ok() : shell::fail("broken input");
    };
    const auto run = [&](std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        return run_generator(static_cast<int>(argv.size()), argv.data(), "gen", "<in>", generate);
    };

    EXPECT_EQ(run({"gen", "good", "out.cpp"}), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"good", "out.cpp"}));
    EXPECT_EQ(run({"gen", "bad", "out.cpp"}), 1);
    seen.clear();
    EXPECT_EQ(run({"gen", "good"}), 2);
    EXPECT_EQ(run({"gen", "good", "out.cpp", "extra"}), 2);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace generated_output
