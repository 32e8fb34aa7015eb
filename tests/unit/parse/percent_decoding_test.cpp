#include "shell/core/parse/percent_decoding.h"

#include <gtest/gtest.h>

#include <string_view>

namespace shell {
namespace {

struct TextCase {
    std::string_view input;
    std::string_view expected;
};

TEST(PercentDecoding, DecodesEscapesAndRepairsUtf8) {
    const TextCase cases[] = {
        {"a%20b", "a b"},
        {"%41%62", "Ab"},
        {"%4", "%4"},
        {"%zz%4g", "%zz%4g"},
        {"%%41", "%A"},
        {"100%", "100%"},
        {"%C3%A1", "\xC3\xA1"},
        {"\xC3\xA1", "\xC3\xA1"},
        {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
        {"%FF", "\xEF\xBF\xBD"},
        {"%C3", "\xEF\xBF\xBD"},
        {"%C3A",
         "\xEF\xBF\xBD"
         "A"},
        // One replacement per maximal invalid subpart.
        {"%E1%80A",
         "\xEF\xBF\xBD"
         "A"},
        {"%F0%9F%98", "\xEF\xBF\xBD"},
        {"%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"%F4%90%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"%80%BF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"%00", std::string_view("\0", 1)},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(percent_decode_lossy(c.input), c.expected);
    }
}

}  // namespace
}  // namespace shell
