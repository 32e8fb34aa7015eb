/*
 * Checks a PE32+ file's headers from the front, each step proving the bounds that the next one
 * relies on: MZ header, signature, COFF header, optional header, section table. PeImage::read
 * keeps the fields and sections it finds, and bytes_at later uses those sections to turn image
 * addresses into file positions. No file bytes are copied, so results are views into the caller's
 * buffer.
 */
#include "pe/pe_image.h"

#include <algorithm>

namespace pe {
namespace {

constexpr std::uint16_t kDosMagic = 0x5A4D;     // "MZ"
constexpr std::uint32_t kPeSignature = 0x4550;  // "PE\0\0"
constexpr std::uint16_t kPe32PlusMagic = 0x020B;
constexpr std::uint64_t kNewHeaderOffsetField = 0x3C;
constexpr std::uint64_t kCoffHeaderSize = 20;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kSubsystemField = 68;
constexpr std::uint64_t kStackReserveField = 72;
constexpr std::uint64_t kDirectoryCountField = 108;
constexpr std::uint64_t kDirectoriesField = 112;
constexpr std::uint32_t kResourceDirectoryIndex = 2;

// Writes all eight digits, leading zeros included: 0x20b comes out as "0x0000020b".
std::string hex(std::uint32_t value) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
    return out;
}

// The caller must have checked that the 40 header bytes at this position lie in the file.
shell::Result<Section> read_section(Bytes file, std::uint64_t at) {
    Section section;
    // A name that fills all 8 bytes has no terminating zero, so the length limit is needed as
    // well.
    for (std::uint64_t i = 0; i < 8 && file[at + i] != 0; ++i) {
        section.name += static_cast<char>(file[at + i]);
    }
    section.virtual_size = *read_u32(file, at + 8);
    section.virtual_address = *read_u32(file, at + 12);
    section.raw_size = *read_u32(file, at + 16);
    section.raw_offset = *read_u32(file, at + 20);
    // bytes_at depends on this check when it takes a subspan of the file.
    if (!fits(file, section.raw_offset, section.raw_size)) {
        return shell::fail("section \"" + section.name + "\" has its data outside the file");
    }
    return section;
}

}  // namespace

shell::Result<PeImage> PeImage::read(Bytes file) {
    // An empty optional compares unequal to any value, so a file too short for the field fails
    // here as well.
    if (read_u16(file, 0) != kDosMagic) return shell::fail("no MZ header");
    const std::optional<std::uint32_t> pe_offset = read_u32(file, kNewHeaderOffsetField);
    if (!pe_offset || read_u32(file, *pe_offset) != kPeSignature) {
        return shell::fail("no PE signature where the MZ header points");
    }
    // Widened to 64 bits so that a large offset cannot wrap round to a small one.
    const std::uint64_t coff = std::uint64_t{*pe_offset} + 4;
    if (!fits(file, coff, kCoffHeaderSize)) return shell::fail("COFF header cut off");
    const std::uint16_t section_count = *read_u16(file, coff + 2);
    const std::uint16_t optional_size = *read_u16(file, coff + 16);
    const std::uint64_t optional = coff + kCoffHeaderSize;
    if (!fits(file, optional, optional_size)) return shell::fail("optional header cut off");
    // Later header reads go through this span, so a field beyond the declared optional header size
    // counts as absent even if the file goes on.
    const Bytes header = file.subspan(optional, optional_size);
    const std::optional<std::uint16_t> magic = read_u16(header, 0);
    if (magic != kPe32PlusMagic) {
        return shell::fail("optional header magic is " + hex(magic.value_or(0)) +
                           ", not PE32+ (0x20b)");
    }
    // Being able to read this field proves the header has at least 112 bytes, which covers the
    // subsystem and stack reserve read below.
    const std::optional<std::uint32_t> directory_count = read_u32(header, kDirectoryCountField);
    if (!directory_count) return shell::fail("optional header too short for its fields");
    // Each directory takes 8 bytes: 16 of them need 112 + 128 = 240 bytes of header.
    if (!fits(header, kDirectoriesField, std::uint64_t{*directory_count} * 8)) {
        return shell::fail("data directories run past the optional header");
    }

    PeImage image;
    image.file_ = file;
    image.machine_ = *read_u16(file, coff);
    image.subsystem_ = *read_u16(header, kSubsystemField);
    image.stack_reserve_ = *read_u64(header, kStackReserveField);
    // With two directories or fewer there is no resource slot, and address and size stay 0.
    // Otherwise the slot is at 112 + 8 * 2 = 128.
    if (*directory_count > kResourceDirectoryIndex) {
        const std::uint64_t at = kDirectoriesField + 8 * kResourceDirectoryIndex;
        image.resources_ = {*read_u32(header, at), *read_u32(header, at + 4)};
    }
    // The table follows the optional header's declared size, not the end of the fields known here.
    const std::uint64_t table = optional + optional_size;
    if (!fits(file, table, section_count * kSectionHeaderSize)) {
        return shell::fail("section table cut off");
    }
    for (std::uint64_t i = 0; i < section_count; ++i) {
        auto section = read_section(file, table + i * kSectionHeaderSize);
        if (!section) return shell::fail(section.error());
        image.sections_.push_back(std::move(*section));
    }
    return image;
}

shell::Result<Bytes> PeImage::bytes_at(std::uint32_t address, std::uint32_t size) const {
    for (const Section& section : sections_) {
        // Past its virtual size a section's file data is padding, not image.
        const std::uint32_t mapped = section.virtual_size == 0
                                         ? section.raw_size
                                         : std::min(section.virtual_size, section.raw_size);
        // Must come before the subtraction, which would wrap for an address below the section.
        if (address < section.virtual_address) continue;
        const std::uint64_t start = address - section.virtual_address;
        // An empty range may sit exactly at the end of a section's data; a non-empty one there is
        // left for another section to match.
        if (start > mapped || (start == mapped && size > 0)) continue;
        // The sum is 64-bit and cannot wrap. With 0x150 bytes mapped, 0x20 bytes from start 0x10
        // end at 0x30 and pass, while 0x141 bytes end at 0x151 and fail.
        if (start + size > mapped) {
            return shell::fail(std::to_string(size) + " bytes at " + hex(address) +
                               " run past the data of section \"" + section.name + "\"");
        }
        return file_.subspan(section.raw_offset + start, size);
    }
    return shell::fail(std::to_string(size) + " bytes at " + hex(address) +
                       " lie in no section's file data");
}

}  // namespace pe
