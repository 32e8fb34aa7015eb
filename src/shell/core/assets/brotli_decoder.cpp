#include "shell/core/assets/brotli_decoder.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>
#include <string>

namespace shell {
namespace {

constexpr std::size_t kMinimumGrowth = 4096;

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

Result<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stream) {
    const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return fail("cannot create a Brotli decoder");

    std::vector<std::uint8_t> output;
    std::size_t produced = 0;
    const std::uint8_t* next_in = stream.data();
    std::size_t available_in = stream.size();
    for (;;) {
        // Text compresses a few times over, so start near the expected size.
        output.resize(produced + std::max(kMinimumGrowth, 4 * stream.size()));
        std::uint8_t* next_out = output.data() + produced;
        std::size_t available_out = output.size() - produced;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        produced = static_cast<std::size_t>(next_out - output.data());
        switch (result) {
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                continue;
            case BROTLI_DECODER_RESULT_SUCCESS:
                if (available_in != 0) return fail("extra bytes follow the Brotli stream");
                output.resize(produced);
                return output;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                return fail("the Brotli stream is truncated");
            case BROTLI_DECODER_RESULT_ERROR:
                break;
        }
        return fail(std::string("the Brotli stream is damaged: ") +
                    BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
}

}  // namespace shell
