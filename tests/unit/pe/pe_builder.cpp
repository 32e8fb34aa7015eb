#include "pe_builder.h"

#include <algorithm>
#include <map>
#include <string>

namespace pe_test {
namespace {

constexpr std::uint32_t kHighBit = 0x8000'0000;

void put_u16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(Bytes& out, std::uint32_t value) {
    put_u16(out, static_cast<std::uint16_t>(value));
    put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

void set_u32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) out.at(at + i) = static_cast<std::uint8_t>(value >> 8 * i);
}

void align(Bytes& out, std::size_t to) {
    while (out.size() % to != 0) out.push_back(0);
}

// Names sort before ids in a resource table.
struct NamesFirst {
    bool operator()(const pe::ResourceName& a, const pe::ResourceName& b) const {
        if (a.index() != b.index()) return a.index() > b.index();
        return a < b;
    }
};

using Languages = std::map<std::uint16_t, const Bytes*>;
using Names = std::map<pe::ResourceName, Languages, NamesFirst>;
using Types = std::map<pe::ResourceName, Names, NamesFirst>;

class SectionWriter {
public:
    Bytes take() && { return std::move(out_); }

    template <class Map, class Child>
    std::uint32_t table(const Map& entries, Child&& child) {
        align(out_, 4);
        const std::size_t start = out_.size();
        const auto named = static_cast<std::uint16_t>(std::ranges::count_if(
            entries, [](const auto& entry) { return is_named(entry.first); }));
        put_u32(out_, 0);  // characteristics
        put_u32(out_, 0);  // time stamp
        put_u32(out_, 0);  // version
        put_u16(out_, named);
        put_u16(out_, static_cast<std::uint16_t>(entries.size() - named));
        out_.resize(out_.size() + 8 * entries.size());
        std::size_t entry = start + 16;
        for (const auto& [name, value] : entries) {
            set_u32(out_, entry, name_field(name));
            set_u32(out_, entry + 4, child(value));
            entry += 8;
        }
        return static_cast<std::uint32_t>(start);
    }

    std::uint32_t data(const Bytes& bytes) {
        align(out_, 4);
        const std::size_t entry = out_.size();
        out_.resize(out_.size() + 16);
        align(out_, 8);
        set_u32(out_, entry, kResourceSectionAddress + static_cast<std::uint32_t>(out_.size()));
        set_u32(out_, entry + 4, static_cast<std::uint32_t>(bytes.size()));
        out_.insert(out_.end(), bytes.begin(), bytes.end());
        return static_cast<std::uint32_t>(entry);
    }

private:
    template <class Key>
    static bool is_named(const Key& key) {
        if constexpr (std::is_same_v<Key, pe::ResourceName>) return key.index() == 1;
        return false;
    }

    template <class Key>
    std::uint32_t name_field(const Key& key) {
        if constexpr (std::is_same_v<Key, pe::ResourceName>) {
            if (const auto* text = std::get_if<std::string>(&key)) {
                const auto at = static_cast<std::uint32_t>(out_.size());
                put_u16(out_, static_cast<std::uint16_t>(text->size()));
                for (char c : *text) put_u16(out_, static_cast<std::uint8_t>(c));
                return at | kHighBit;
            }
            return std::get<std::uint16_t>(key);
        } else {
            return key;
        }
    }

    Bytes out_;
};

Bytes resource_section(const std::vector<FixtureResource>& resources) {
    Types types;
    for (const FixtureResource& resource : resources) {
        types[resource.type][resource.name][resource.language] = &resource.data;
    }
    SectionWriter writer;
    writer.table(types, [&](const Names& names) {
        return kHighBit | writer.table(names, [&](const Languages& languages) {
            return kHighBit |
                   writer.table(languages, [&](const Bytes* data) { return writer.data(*data); });
        });
    });
    return std::move(writer).take();
}

}  // namespace

Bytes build_pe(const PeRecipe& recipe) {
    const Bytes section = resource_section(recipe.resources);
    Bytes out(kResourceSectionOffset, 0);
    out[0] = 'M';
    out[1] = 'Z';
    set_u32(out, 0x3C, kPeHeaderOffset);
    set_u32(out, kPeHeaderOffset, 0x4550);
    Bytes coff;
    put_u16(coff, recipe.machine);
    put_u16(coff, 1);     // sections
    put_u32(coff, 0);     // time stamp
    put_u32(coff, 0);     // symbol table
    put_u32(coff, 0);     // symbols
    put_u16(coff, 240);   // optional header size
    put_u16(coff, 0x22);  // executable, large-address aware
    std::ranges::copy(coff, out.begin() + kPeHeaderOffset + 4);

    const std::size_t optional = kOptionalHeaderOffset;
    out[optional] = 0x0B;
    out[optional + 1] = 0x02;
    out[optional + 68] = static_cast<std::uint8_t>(recipe.subsystem);
    out[optional + 69] = static_cast<std::uint8_t>(recipe.subsystem >> 8);
    set_u32(out, optional + 72, static_cast<std::uint32_t>(recipe.stack_reserve));
    set_u32(out, optional + 76, static_cast<std::uint32_t>(recipe.stack_reserve >> 32));
    set_u32(out, optional + 108, 16);
    if (recipe.has_resource_directory) {
        set_u32(out, optional + 112 + 16, kResourceSectionAddress);
        set_u32(out, optional + 112 + 20, static_cast<std::uint32_t>(section.size()));
    }

    const std::size_t header = kSectionTableOffset;
    std::ranges::copy(std::string_view(".rsrc"), out.begin() + header);
    set_u32(out, header + 8, static_cast<std::uint32_t>(section.size()));
    set_u32(out, header + 12, kResourceSectionAddress);
    set_u32(out, header + 16, static_cast<std::uint32_t>(section.size()));
    set_u32(out, header + 20, kResourceSectionOffset);
    out.insert(out.end(), section.begin(), section.end());
    return out;
}

Bytes with_u16_at(Bytes bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
    return bytes;
}

Bytes with_u32_at(Bytes bytes, std::size_t at, std::uint32_t value) {
    set_u32(bytes, at, value);
    return bytes;
}

}  // namespace pe_test
