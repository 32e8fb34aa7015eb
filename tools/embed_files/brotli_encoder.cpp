/*
 * Compresses the whole input in one call into a buffer sized for the worst case, then cuts that
 * buffer to the real length.
 */
#include "embed_files/brotli_encoder.h"

#include <brotli/encode.h>

namespace embed_files {

shell::Result<std::vector<std::uint8_t>> compress_brotli(std::span<const std::uint8_t> bytes) {
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    if (size == 0) return shell::fail("the file is too large to compress");
    std::vector<std::uint8_t> stream(size);
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               bytes.size(), bytes.data(), &size, stream.data())) {
        return shell::fail("Brotli compression failed");
    }
    // The encoder has replaced the capacity in size with the number of bytes written.
    stream.resize(size);
    return stream;
}

}  // namespace embed_files
