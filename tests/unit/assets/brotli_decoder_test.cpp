/*
 * Round-trips byte sequences through the embed_files encoder and decompress_brotli, then feeds the
 * decoder streams spoiled in four ways and expects an error with a message for each, so encoder
 * and decoder are held to one format.
 */
#include "shell/core/assets/brotli_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "embed_files/brotli_encoder.h"

namespace shell {
namespace {

std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& bytes) {
    return embed_files::compress_brotli(bytes).value();
}

TEST(BrotliRoundTrip, RestoresTheOriginalBytes) {
    std::vector<std::uint8_t> large;
    // The values cycle through 0 to 250; 251 is prime, so the pattern does not line up with
    // power-of-two buffers and a repeated or misplaced chunk shows up as a mismatch.
    for (std::size_t i = 0; i < 3'000'000; ++i) large.push_back(static_cast<std::uint8_t>(i % 251));
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {}, {0}, {'<', 'p', '>', 0xC3, 0xA1}, large};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.size());
        const auto output = decompress_brotli(compressed(input));
        ASSERT_TRUE(output) << output.error().text;
        EXPECT_EQ(*output, input);
    }
}

TEST(BrotliDecoder, RejectsDamagedStreams) {
    const std::vector<std::uint8_t> good =
        compressed({'s', 't', 'a', 'r', 't', ' ', 'p', 'a', 'g', 'e'});
    std::vector<std::uint8_t> truncated = good;
    truncated.pop_back();
    std::vector<std::uint8_t> extended = good;
    // One byte after a complete stream must fail the decode, not be ignored.
    extended.push_back(0x00);
    std::vector<std::uint8_t> garbage(64, 0xFF);

    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"empty", {}}, {"truncated", truncated}, {"extended", extended}, {"garbage", garbage}};
    for (const auto& [name, stream] : cases) {
        SCOPED_TRACE(name);
        const auto output = decompress_brotli(stream);
        ASSERT_FALSE(output);
        EXPECT_FALSE(output.error().text.empty());
    }
}

}  // namespace
}  // namespace shell
