// The resource check on PE images built from the generated resource script:
// the generator's output passes, and each kind of fault is found.
#include "pe/resources_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "generated_resources.h"

namespace win_resources_test {
namespace {

using pe_test::FixtureResource;
using pe_test::PeRecipe;

// The expected side is the application's own configuration and icon, whatever the image was built
// from. That is why a block generated from another configuration shows up as a fault.
std::vector<std::string> check(const pe_test::Bytes& exe) {
    const ApplicationInputs& inputs = application_inputs();
    return pe::check_pe_resources(
        exe, inputs.config,
        {reinterpret_cast<const std::uint8_t*>(inputs.ico.data()), inputs.ico.size()});
}

// The resources go through the generated script, so an error in the script's ids, types or
// language reaches the image too.
PeRecipe recipe_for(const std::string& config) {
    return {.resources = resources_from_script(generate(config, application_inputs().ico))};
}

PeRecipe application_recipe() { return recipe_for(application_inputs().config); }

// Returns a reference into the recipe, so a damage function can edit the resource in place. Adding
// to or erasing from the list may invalidate it. A wrong type or id throws instead of leaving the
// recipe undamaged.
FixtureResource& resource(PeRecipe& recipe, std::uint16_t type, std::uint16_t id) {
    for (FixtureResource& resource : recipe.resources) {
        if (resource.type == pe::ResourceName{type} && resource.name == pe::ResourceName{id}) {
            return resource;
        }
    }
    throw std::logic_error("no such resource");
}

// Type 16 is RT_VERSION. The block is taken from a complete recipe for the given configuration, so
// it is well formed and differs just in its values.
pe_test::Bytes version_block_for(const std::string& config) {
    PeRecipe recipe = recipe_for(config);
    return resource(recipe, 16, 1).data;
}

// Changes the first occurrence and may change the length. If the text is not found, the assertion
// leaves this function with the data untouched, and the caller continues.
void replace_text(pe_test::Bytes& data, const std::string& from, const std::string& to) {
    std::string text(data.begin(), data.end());
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    data.assign(text.begin(), text.end());
}

TEST(ResourceCheck, GeneratedScriptAndFilesPass) {
    const PeRecipe recipe = application_recipe();
    // Six icon images, one icon group, one version block and one manifest.
    ASSERT_EQ(recipe.resources.size(), 9u);
    const std::vector<std::string> problems = check(pe_test::build_pe(recipe));
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// The damage is applied to a fresh, valid recipe, and the expected problem is a part of a message,
// not the whole of it.
struct FaultCase {
    std::string name;
    std::function<void(PeRecipe&)> damage;
    std::string expected_problem;
};

TEST(ResourceCheck, FindsEachFault) {
    // Replaces the first occurrence. The text must be present, since replace throws when given the
    // position npos.
    const auto other_config = [](const std::string& from, const std::string& to) {
        std::string config = application_inputs().config;
        config.replace(config.find(from), from.size(), to);
        return config;
    };
    // The stack of 4 GiB plus 1 MiB has the expected 1 MiB in its low 32 bits, so a check that
    // dropped the high half would miss it. In the icon group a 6-byte header precedes 14-byte
    // entries: 6 + 14 * 2 + 6 = 40 is the low byte of the third entry's depth, and 6 + 14 * 5 + 12
    // = 88 that of the sixth entry's id.
    const FaultCase cases[] = {
        {"console program", [](PeRecipe& r) { r.subsystem = 3; }, "subsystem is 3, expected 2"},
        {"32-bit machine", [](PeRecipe& r) { r.machine = 0x14C; }, "machine is 332"},
        {"the linker's default stack", [](PeRecipe& r) { r.stack_reserve = 2 * 1024 * 1024; },
         "stack reserve is 2097152 (0x200000), expected 1048576 (0x100000)"},
        {"stack past 4 GiB",
         [](PeRecipe& r) { r.stack_reserve = (std::uint64_t{1} << 32) + 1024 * 1024; },
         "stack reserve is 4296015872"},
        {"string table besides",
         [](PeRecipe& r) {
             // One byte of content is enough, because the resource is faulted for being there at
             // all.
             r.resources.push_back({std::uint16_t{6}, std::uint16_t{1}, 1033, {0}});
         },
         "resource 6/1/1033 should not exist"},
        {"named resource",
         [](PeRecipe& r) {
             r.resources.push_back({std::string("ICON"), std::uint16_t{1}, 1033, {0}});
         },
         "resource \"ICON\"/1/1033 should not exist"},
        {"manifest in a second language",
         [](PeRecipe& r) {
             // A copy is needed, as push_back may move the list's elements while a reference to
             // one is in use.
             FixtureResource copy = resource(r, 24, 1);
             copy.language = 1051;
             r.resources.push_back(copy);
         },
         "resource 24/1 occurs 2 times"},
        {"all in another language",
         [](PeRecipe& r) {
             // Types, ids and contents stay right, so the language alone is at fault.
             for (FixtureResource& each : r.resources) each.language = 1051;
         },
         "language is 1051 (0x41b), expected 1033 (0x409)"},
        {"no version block",
         [](PeRecipe& r) {
             std::erase_if(r.resources,
                           [](auto& x) { return x.type == pe::ResourceName{std::uint16_t{16}}; });
         },
         "resource 16/1 occurs 0 times"},
        {"icons 1 and 2 swapped",
         [](PeRecipe& r) { std::swap(resource(r, 3, 1).data, resource(r, 3, 2).data); },
         "RT_ICON 1 PNG width is 16 (0x10), expected 32"},
        {"icon bytes changed", [](PeRecipe& r) { resource(r, 3, 6).data.back() ^= 1; },
         "RT_ICON 6: 6171 bytes that differ"},
        {"group entry of 24 bits per pixel",
         [](PeRecipe& r) { resource(r, 14, 32512).data.at(6 + 14 * 2 + 6) = 24; },
         "RT_GROUP_ICON entry 3 bits per pixel is 24"},
        {"group entry naming another icon",
         [](PeRecipe& r) { resource(r, 14, 32512).data.at(6 + 14 * 5 + 12) = 7; },
         "RT_GROUP_ICON entry 6 id is 7"},
        {"version block of another company",
         [&](PeRecipe& r) {
             resource(r, 16, 1).data = version_block_for(other_config("orvalis", "acme"));
         },
         "RT_VERSION string 1 value is \"acme\", expected \"orvalis\""},
        {"version block of another version",
         [&](PeRecipe& r) {
             // The high half packs the first two numbers: 1.2 gives 1 << 16 | 2 = 65538, where 1.0
             // gives 65536.
             resource(r, 16, 1).data = version_block_for(other_config("1.0.0", "1.2.3"));
         },
         "RT_VERSION fixed file version high is 65538 (0x10002), expected 65536 (0x10000)"},
        {"manifest with a declaration",
         [](PeRecipe& r) {
             auto& data = resource(r, 24, 1).data;
             const std::string declaration = "<?xml version=\"1.0\"?>\n";
             data.insert(data.begin(), declaration.begin(), declaration.end());
         },
         "RT_MANIFEST starts with an XML declaration"},
        {"manifest with a byte-order mark",
         [](PeRecipe& r) {
             auto& data = resource(r, 24, 1).data;
             data.insert(data.begin(), {0xEF, 0xBB, 0xBF});
         },
         "RT_MANIFEST starts with a byte-order mark"},
        {"manifest asking for more",
         [](PeRecipe& r) {
             // The new element becomes a second child of assembly and leaves the XML well formed,
             // so the fault lies in the content and not in the syntax.
             replace_text(resource(r, 24, 1).data, "</assembly>", "<trustInfo/></assembly>");
         },
         "RT_MANIFEST element assembly child count is 2, expected 1"},
        {"manifest for one architecture",
         [](PeRecipe& r) {
             replace_text(resource(r, 24, 1).data, "processorArchitecture=\"*\"",
                          "processorArchitecture=\"amd64\"");
         },
         "RT_MANIFEST element assemblyIdentity lacks processorArchitecture=\"*\""},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one case's damage does not carry over to the next.
        PeRecipe recipe = application_recipe();
        c.damage(recipe);
        const std::vector<std::string> problems = check(pe_test::build_pe(recipe));
        // One fault may lead to several problems, so it is enough that one of them contains the
        // expected text.
        EXPECT_NE(std::ranges::find_if(problems,
                                       [&](const std::string& problem) {
                                           return problem.find(c.expected_problem) !=
                                                  std::string::npos;
                                       }),
                  problems.end())
            << ::testing::PrintToString(problems);
    }
}

}  // namespace
}  // namespace win_resources_test
