#include "generated_output/cpp_literal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace generated_output {
namespace {

TEST(CppStringLiteral, EscapesWhatWouldBreakTheLiteral) {
    EXPECT_EQ(cpp_string_literal("/index.html"), "\"/index.html\"");
    EXPECT_EQ(cpp_string_literal("a\"b\\c\nd"), "\"a\\\"b\\\\c\\012d\"");
    // The digit after an escaped byte must not join the escape.
    EXPECT_EQ(cpp_string_literal("\xC3\xA1"
                                 "1"),
              "\"\\303\\2411\"");
}

TEST(CppByteArray, WritesTwelveBytesToALine) {
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t byte = 0; byte < 12; ++byte) bytes.push_back(byte);
    bytes.push_back(0xAF);
    EXPECT_EQ(cpp_byte_array(bytes),
              "{\n"
              "    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b,\n"
              "    0xaf,\n"
              "}");
    EXPECT_EQ(cpp_byte_array({}), "{\n}");
}

}  // namespace
}  // namespace generated_output
