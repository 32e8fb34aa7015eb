/*
 * Drives libpng over bytes in memory and returns a tightly packed RGBA buffer. decode_png reads
 * the header and sets up the conversions, sizes the buffer from the outcome, and only then reads
 * the rows. A ReadContext carries the read position into the callbacks and the error message out
 * of them, so it must outlive the PngReader that points to it. After a libpng error the reader is
 * only destroyed, not read from again.
 */
#include "icons/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace icons {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// libpng reports errors by longjmp. Everything it may jump over is plain
// data: the callbacks and the two setjmp functions below hold no object
// with a destructor, and the pixel buffers live in the caller's frame.
struct ReadContext {
    std::span<const std::uint8_t> input;
    std::size_t position = 0;
    char message[256] = {};
};

void read_input(png_structp png, png_bytep out, std::size_t count) {
    auto* context = static_cast<ReadContext*>(png_get_io_ptr(png));
    // The position never exceeds the input size, so the subtraction cannot wrap. png_error does
    // not return, so the copy runs only when enough bytes are left.
    if (count > context->input.size() - context->position) png_error(png, "PNG data ends early");
    std::memcpy(out, context->input.data() + context->position, count);
    context->position += count;
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    auto* context = static_cast<ReadContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", message);
    // An error callback must not return to libpng. An error raised in read_header or read_rows
    // lands at that function's setjmp, which then returns false.
    png_longjmp(png, 1);
}

// Warnings concern ancillary data that decoding can do without.
void on_warning(png_structp, png_const_charp) {}

// Reads the header and asks libpng for straight 8-bit RGBA on output.
bool read_header(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const png_byte colour_type = png_get_color_type(png, info);
    const png_byte bit_depth = png_get_bit_depth(png, info);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // A tRNS chunk becomes real alpha; an image with neither that nor an alpha channel gets an
    // opaque 0xff after its colour bytes. Either way an alpha channel exists.
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png);
    } else if ((colour_type & PNG_COLOR_MASK_ALPHA) == 0) {
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    }
    if (bit_depth == 16) png_set_scale_16(png);
    if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    // From here on `info` describes the converted rows, which the row size test in decode_png
    // relies on, so the conversions have to be requested before this call.
    png_read_update_info(png, info);
    return true;
}

bool read_rows(png_structp png, png_bytepp rows) {
    // Set anew because the jump target left by read_header ended when that function returned, and
    // jumping to it would be undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reading on to the end chunk makes a file that is cut off after its pixels fail as well.
    png_read_end(png, nullptr);
    return true;
}

// Owns the two libpng structs so that each return from decode_png frees them; copying is deleted
// because two owners would free the same pair.
class PngReader {
public:
    explicit PngReader(ReadContext* context)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, context, on_error, on_warning)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {
        if (info_ == nullptr) return;
        png_set_read_fn(png_, context, read_input);
        // png_read_info raises an error for a larger image, so the pixel buffer takes at most 1024
        // * 1024 * 4 = 4194304 bytes.
        png_set_user_limits(png_, kMaxPngSide, kMaxPngSide);
    }
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool created() const { return info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    // Declared before info_, whose initializer reads it, as members are initialised in order of
    // declaration.
    png_structp png_;
    png_infop info_;
};

shell::Failure corrupt(const ReadContext& context) {
    return shell::fail(std::string("corrupt PNG: ") + context.message);
}

}  // namespace

bool has_png_signature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

shell::Result<RgbaImage> decode_png(std::span<const std::uint8_t> png) {
    if (!has_png_signature(png)) return shell::fail("not a PNG: signature missing");
    ReadContext context{png};
    PngReader reader(&context);
    if (!reader.created()) return shell::fail("cannot set up the PNG reader");
    if (!read_header(reader.png(), reader.info())) return corrupt(context);

    RgbaImage image;
    image.width = png_get_image_width(reader.png(), reader.info());
    image.height = png_get_image_height(reader.png(), reader.info());
    const std::size_t stride = std::size_t{image.width} * 4;
    // A mismatch here would let libpng write past the rows below.
    if (png_get_rowbytes(reader.png(), reader.info()) != stride) {
        return shell::fail("PNG does not convert to 8-bit RGBA");
    }
    image.rgba.resize(stride * image.height);
    std::vector<png_bytep> rows(image.height);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The rows point into image.rgba, so that vector must not be resized until read_rows is
        // done.
        rows[row] = image.rgba.data() + row * stride;
    }
    if (!read_rows(reader.png(), rows.data())) return corrupt(context);
    return image;
}

}  // namespace icons
