#include "pe/resource_directory.h"

#include <set>

#include "pe/utf16.h"

namespace pe {
namespace {

constexpr std::uint64_t kTableHeaderSize = 16;
constexpr std::uint64_t kDirectoryEntrySize = 8;
constexpr std::uint64_t kDataEntrySize = 16;
// In an entry's first field this bit marks a name string rather than an id; in its second, a
// further table rather than data.
constexpr std::uint32_t kHighBit = 0x8000'0000;

enum class Level { Type, Name, Language };

struct Entry {
    ResourceName name;
    std::uint32_t offset = 0;  // from the start of the directory
    bool is_table = false;
};

// Walks the directory within its own bytes; offsets are relative to its
// start, except a data entry's, which is an image address.
class DirectoryWalker {
public:
    DirectoryWalker(const PeImage& image, Bytes directory) : image_(image), directory_(directory) {}

    shell::Status walk() { return walk_table(0, Level::Type, {}); }

    // Callable only on an expiring walker, because it moves the list out.
    std::vector<Resource> take() && { return std::move(resources_); }

private:
    shell::Status walk_table(std::uint32_t offset, Level level, Resource path) {
        if (!visited_.insert(offset).second) return fail_at(offset, "is reached twice");
        if (!fits(directory_, offset, kTableHeaderSize)) return fail_at(offset, "is cut off");
        const std::uint16_t named = *read_u16(directory_, offset + 12);
        const std::uint16_t numbered = *read_u16(directory_, offset + 14);
        const std::uint64_t count = std::uint64_t{named} + numbered;
        if (!fits(directory_, offset + kTableHeaderSize, count * kDirectoryEntrySize)) {
            return fail_at(offset, "has entries past the end of the directory");
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t at = offset + kTableHeaderSize + i * kDirectoryEntrySize;
            auto entry = read_entry(at, i < named);
            if (!entry)
                return fail_at(offset, "entry " + std::to_string(i) + ": " + entry.error().text);
            shell::Status status = descend(*entry, level, path);
            if (!status) return status;
        }
        return shell::ok();
    }

    shell::Status descend(const Entry& entry, Level level, Resource path) {
        // Only a language entry may lead to data, and it must. The comparison is true in both
        // wrong cases: a language entry with a table, and a type or name entry without one. This
        // also limits the tree to three levels of tables.
        if ((level == Level::Language) == entry.is_table) {
            return shell::fail(level == Level::Language
                                   ? "a language entry leads to a further table"
                                   : "a type or name entry leads to data instead of a table");
        }
        switch (level) {
            case Level::Type:
                path.type = entry.name;
                return walk_table(entry.offset, Level::Name, std::move(path));
            case Level::Name:
                path.name = entry.name;
                return walk_table(entry.offset, Level::Language, std::move(path));
            case Level::Language:
                if (!std::holds_alternative<std::uint16_t>(entry.name)) {
                    return shell::fail("a language is given by name");
                }
                path.language = std::get<std::uint16_t>(entry.name);
                return read_data(entry.offset, std::move(path));
        }
        return shell::fail("unreachable level");
    }

    // Decodes the 8 bytes at this position. The flag says which group the entry's index puts it
    // in, and the entry's own high bit must agree.
    shell::Result<Entry> read_entry(std::uint64_t at, bool named) {
        const std::uint32_t name_field = *read_u32(directory_, at);
        const std::uint32_t offset_field = *read_u32(directory_, at + 4);
        Entry entry;
        // An offset field of 0x80000030 means a table at offset 0x30; plain 0x30 means a data
        // entry there.
        entry.offset = offset_field & ~kHighBit;
        entry.is_table = (offset_field & kHighBit) != 0;
        if (named != ((name_field & kHighBit) != 0)) {
            return shell::fail(named ? "an id among the named entries"
                                     : "a name among the numbered entries");
        }
        if (!named) {
            // Checked before the cast, which would otherwise turn 65537 into id 1.
            if (name_field > 0xFFFF)
                return shell::fail("id " + std::to_string(name_field) + " above 65535");
            entry.name = static_cast<std::uint16_t>(name_field);
            return entry;
        }
        const std::uint32_t name_offset = name_field & ~kHighBit;
        // The string starts with its length in UTF-16 units, not bytes. A length of 4 at offset
        // 0x100 puts the units at 0x102, 0x104, 0x106 and 0x108, so 8 bytes must fit after the
        // length.
        const std::optional<std::uint16_t> length = read_u16(directory_, name_offset);
        if (!length ||
            !fits(directory_, std::uint64_t{name_offset} + 2, std::uint64_t{*length} * 2)) {
            return shell::fail("name string outside the directory");
        }
        std::u16string name;
        for (std::uint64_t i = 0; i < *length; ++i) {
            name += static_cast<char16_t>(*read_u16(directory_, name_offset + 2 + 2 * i));
        }
        entry.name = utf8_from_utf16(name);
        return entry;
    }

    // Receives a resource whose type, name and language are already set, and adds the code page
    // and data.
    shell::Status read_data(std::uint32_t offset, Resource resource) {
        if (!visited_.insert(offset).second) return fail_at(offset, "is reached twice");
        if (!fits(directory_, offset, kDataEntrySize)) return fail_at(offset, "is cut off");
        const std::uint32_t address = *read_u32(directory_, offset);
        const std::uint32_t size = *read_u32(directory_, offset + 4);
        resource.code_page = *read_u32(directory_, offset + 8);
        // The address refers to the loaded image, not to the directory, so the data may lie
        // outside the directory's bytes.
        auto data = image_.bytes_at(address, size);
        if (!data) {
            return shell::fail("resource " + describe(resource.type) + "/" +
                               describe(resource.name) + ": " + data.error().text);
        }
        resource.data = *data;
        resources_.push_back(std::move(resource));
        return shell::ok();
    }

    static shell::Failure fail_at(std::uint64_t offset, const std::string& what) {
        return shell::fail("resource table at offset " + std::to_string(offset) + " " + what);
    }

    const PeImage& image_;
    Bytes directory_;
    // Offsets of tables and data entries together, so one offset cannot serve as both.
    std::set<std::uint32_t> visited_;
    std::vector<Resource> resources_;
};

}  // namespace

// Quotes names but not ids, so the id 1 and the name "1" stay distinct in messages.
std::string describe(const ResourceName& name) {
    if (const auto* id = std::get_if<std::uint16_t>(&name)) return std::to_string(*id);
    return "\"" + std::get<std::string>(name) + "\"";
}

shell::Result<std::vector<Resource>> read_resources(const PeImage& image) {
    const DataDirectory location = image.resource_directory();
    // No resource directory is a valid state and gives an empty list. If just one of the two is 0,
    // the lookup below decides.
    if (location.address == 0 && location.size == 0) return std::vector<Resource>{};
    auto directory = image.bytes_at(location.address, location.size);
    if (!directory) return shell::fail("resource directory: " + directory.error().text);
    DirectoryWalker walker(image, *directory);
    shell::Status status = walker.walk();
    if (!status) return shell::fail(status.error());
    return std::move(walker).take();
}

}  // namespace pe
