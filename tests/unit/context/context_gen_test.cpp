/*
 * Checks generate_context_source, which turns a JSON configuration into C++ source text. One test
 * searches the output for escaped literals and compares two runs; the other feeds broken
 * configurations and expects the exact error text, starting with the file name passed in.
 */
#include <gtest/gtest.h>

#include <string>

#include "context_source.h"

namespace {

constexpr const char* kValid = R"({
  "product_name": "Velinor", "version": "1.0.0", "identifier": "sk.orvalis.velinor",
  "frontend": "../dist", "icons": ["icons/icon.ico"],
  "package": {"name": "velinor-desktop", "authors": "A \"quoted\" name", "description": "aplikácia"},
  "plugins": {"updater": {"active": false}}
})";

TEST(ContextGenerator, WritesEveryValueAsAPlainAsciiLiteral) {
    auto source = context_gen::generate_context_source(kValid, "test.json");
    ASSERT_TRUE(source.has_value()) << source.error().text;
    // The loop variable is unsigned because a signed char would hold bytes from 0x80 up as
    // negative numbers and pass this check.
    for (unsigned char c : *source) ASSERT_LT(c, 0x80) << "non-ASCII byte in the generated source";
    // JSON decoding removes the backslashes from the author, and the generator adds its own for
    // C++. The octal escapes below take at most three digits, so the c after \241 is not absorbed
    // as it would be after a hex escape.
    EXPECT_NE(source->find("\"A \\\"quoted\\\" name\""), std::string::npos);
    // "á" as its two UTF-8 bytes.
    EXPECT_NE(source->find("\"aplik\\303\\241cia\""), std::string::npos);
    // Plugin settings are stored as compact JSON text, so the space after the colon is gone.
    EXPECT_NE(source->find("\"{\\\"active\\\":false}\""), std::string::npos);
    EXPECT_EQ(*context_gen::generate_context_source(kValid, "test.json"), *source);
}

TEST(ContextGenerator, RejectsConfigurationsItCannotRead) {
    // The errors also fix the order of checks: the case without an identifier lacks frontend,
    // icons and package too, yet identifier is the one reported.
    const struct {
        const char* name;
        const char* json;
        const char* error;
    } cases[] = {
        {"not JSON", "{", "test.json: not a JSON object"},
        {"not an object", "[1]", "test.json: not a JSON object"},
        {"missing identifier", R"({"product_name": "V", "version": "1"})",
         "test.json: \"identifier\" must be a string"},
        {"icons not a list",
         R"({"product_name": "V", "version": "1", "identifier": "x", "frontend": "d", "icons": "i"})",
         "test.json: \"icons\" must be a list of paths"},
        {"icon not a path",
         R"({"product_name": "V", "version": "1", "identifier": "x", "frontend": "d", "icons": [1],
             "package": {"name": "n", "authors": "a", "description": "d"}})",
         "test.json: \"icons\" must be a list of paths"},
        {"package without authors",
         R"({"product_name": "V", "version": "1", "identifier": "x", "frontend": "d", "icons": [],
             "package": {"name": "n", "description": "d"}})",
         "test.json: package: \"authors\" must be a string"},
        {"plugins not an object",
         R"({"product_name": "V", "version": "1", "identifier": "x", "frontend": "d", "icons": [],
             "package": {"name": "n", "authors": "a", "description": "d"}, "plugins": []})",
         "test.json: \"plugins\" must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = context_gen::generate_context_source(c.json, "test.json");
        ASSERT_FALSE(source.has_value());
        EXPECT_EQ(source.error().text, c.error);
    }
}

}  // namespace
