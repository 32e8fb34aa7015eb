/*
 * Compares an executable's resources and a few header fields with values worked out from a JSON
 * configuration and an icon file, and gathers a line of text for each difference. The inputs
 * become an Expected first; then the image is opened, its resources are listed and indexed by type
 * and id, and the check functions go through icons, icon group, version block and manifest. They
 * share one Problems object, so a mismatch is noted and checking goes on. If the expectations
 * cannot be built or the image cannot be opened, the run ends with that single line. The index
 * points into the resource list, which must outlive the checks.
 */
#include "pe/resources_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "icons/ico_directory.h"
#include "pe/group_icon_directory.h"
#include "pe/manifest_xml.h"
#include "pe/pe_image.h"
#include "pe/resource_directory.h"
#include "pe/version_info.h"
#include "shell/core/parse/semantic_version.h"
#include "shell/core/parse/utf8.h"

namespace pe {
namespace {

constexpr std::uint16_t kLanguage = 1033;
// The program's own threads say what they need; the main thread keeps the
// system's usual megabyte rather than the toolchain's two.
constexpr std::uint64_t kMainThreadStackReserve = 1024 * 1024;
constexpr std::uint16_t kGroupIconId = 32512;
// The order counts: position i stands for image i of the icon file, for the RT_ICON with id i + 1
// and for entry i of the icon group. Side 256 at position 5 is thus icon id 6. Adding or moving a
// side changes the expected ids as well.
constexpr std::array<std::uint32_t, 6> kIconSides = {32, 16, 24, 48, 64, 256};

// What the configuration and the icon file call for. The version is kept twice: as text for the
// string table, and parsed for the numbers of the fixed part.
struct Expected {
    std::string product_name;
    std::string company_name;
    std::string version_text;
    shell::SemanticVersion version;
    std::vector<icons::IcoEntry> icons;
};

// Gives small values in decimal and larger ones in both bases: 1033 becomes "1033 (0x409)", its
// digits taken from the low end (9, 0, 4) and each put in front of the ones before.
std::string show(std::uint64_t value) {
    // Zero has to leave here too, since the loop below would produce no digits for it.
    if (value < 16) return std::to_string(value);
    constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    for (std::uint64_t rest = value; rest != 0; rest >>= 4)
        digits.insert(digits.begin(), kDigits[rest & 0xF]);
    return std::to_string(value) + " (0x" + digits + ")";
}

// Keeps the differences in the order they are found. The comparing methods add a line only when
// the two values differ, so callers hand over pairs without testing them first.
class Problems {
public:
    void add(std::string text) { lines_.push_back(std::move(text)); }

    // Both sides are widened to 64 bits, so unsigned fields of different widths compare by value.
    void field(const std::string& what, std::uint64_t actual, std::uint64_t expected) {
        if (actual != expected) add(what + " is " + show(actual) + ", expected " + show(expected));
    }

    void text(const std::string& what, const std::string& actual, const std::string& expected) {
        if (actual != expected) add(what + " is \"" + actual + "\", expected \"" + expected + "\"");
    }

    // Callable only on an rvalue, as in std::move(problems).take(), because it moves the lines out
    // and leaves the object spent.
    std::vector<std::string> take() && { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

// A missing string, an unreadable version or a bad icon file fails the whole call, so the checks
// never see a partly filled Expected.
shell::Result<Expected> expectations(std::string_view config_json, Bytes ico) {
    // With exceptions turned off, broken JSON yields a discarded value, which is not an object.
    // string_at then finds nothing, and the caller gets the message about the needed strings.
    const nlohmann::json config = nlohmann::json::parse(config_json, nullptr, false);
    const auto string_at = [&](const char* key) -> std::optional<std::string> {
        // The test for the key must come before the subscript: on a const json object, operator[]
        // with an absent key is undefined behaviour.
        if (!config.is_object() || !config.contains(key) || !config[key].is_string()) return {};
        return config[key].get<std::string>();
    };
    const auto product_name = string_at("product_name");
    const auto version_text = string_at("version");
    const auto identifier = string_at("identifier");
    if (!product_name || !version_text || !identifier) {
        return shell::fail("configuration: needs product_name, version and identifier strings");
    }
    auto version = shell::parse_semantic_version(*version_text);
    if (!version) return shell::fail("configuration: version: " + version.error().text);
    const std::size_t first_dot = identifier->find('.');
    if (first_dot == std::string::npos)
        return shell::fail("configuration: identifier has one segment");
    auto entries = icons::read_ico_directory(ico);
    if (!entries) return shell::fail("icon file: " + entries.error().text);

    Expected expected;
    expected.product_name = *product_name;
    // The second segment of the identifier. For "com.example.app" the dots are at 3 and 11, so 11
    // - 3 - 1 = 7 characters from offset 4 give "example". With no second dot, find returns npos,
    // the length becomes huge and substr stops at the end of the string.
    expected.company_name =
        identifier->substr(first_dot + 1, identifier->find('.', first_dot + 1) - first_dot - 1);
    expected.version_text = *version_text;
    expected.version = *version;
    expected.icons = std::move(*entries);
    return expected;
}

// The resources by type and id, each with how often it occurs; anything
// named, in another language or not in `wanted` is a problem at once.
std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<const Resource*>> index_resources(
    const std::vector<Resource>& resources,
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& wanted, Problems& problems) {
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<const Resource*>> found;
    for (const Resource& resource : resources) {
        const std::string name = "resource " + describe(resource.type) + "/" +
                                 describe(resource.name) + "/" + std::to_string(resource.language);
        // A wrong language is noted, but a wanted resource is still indexed, so its content gets
        // checked as well.
        problems.field(name + " language", resource.language, kLanguage);
        const auto* type = std::get_if<std::uint16_t>(&resource.type);
        const auto* id = std::get_if<std::uint16_t>(&resource.name);
        // A null pointer means that a name is stored instead of a number. The null tests come
        // first because the search dereferences both pointers.
        if (!type || !id || std::ranges::find(wanted, std::pair{*type, *id}) == wanted.end()) {
            problems.add(name + " should not exist");
            continue;
        }
        found[{*type, *id}].push_back(&resource);
    }
    for (const auto& [type, id] : wanted) {
        // Subscripting creates an empty list for a pair that was not found, so an absent resource
        // is reported as occurring 0 times, and every wanted pair has an entry in the returned
        // map.
        const std::size_t count = found[{type, id}].size();
        if (count != 1) {
            problems.add("resource " + std::to_string(type) + "/" + std::to_string(id) +
                         " occurs " + std::to_string(count) + " times, expected once");
        }
    }
    return found;
}

// Width and height from a PNG's header chunk, if the data starts like one.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(Bytes png) {
    // Eight signature bytes, then the first chunk's length (13) and its type. Width and height
    // follow at offsets 16 and 20 with four bytes each, which is why fewer than 24 bytes are
    // refused.
    constexpr std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (png.size() < 24 || !std::equal(std::begin(kStart), std::end(kStart), png.begin()))
        return {};
    const auto big_endian = [&](std::size_t at) {
        // The high bytes are widened before the shift; a plain byte would promote to signed int,
        // where a set top bit does not fit after moving by 24. The bytes 00 00 01 00 give 256.
        return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
               std::uint32_t{png[at + 2]} << 8 | png[at + 3];
    };
    return std::pair{big_endian(16), big_endian(20)};
}

// `icons[i]` is icon i + 1, or null when it does not occur exactly once.
void check_icons(const std::vector<const Resource*>& icons, const Expected& expected, Bytes ico,
                 Problems& problems) {
    problems.field("icon file image count", expected.icons.size(), kIconSides.size());
    // Stops at the shorter list, as a differing count is already noted above. The caller must pass
    // at least kIconSides.size() elements in `icons`, because the index is not checked against it.
    for (std::size_t i = 0; i < expected.icons.size() && i < kIconSides.size(); ++i) {
        const icons::IcoEntry& entry = expected.icons[i];
        const std::string name = "RT_ICON " + std::to_string(i + 1);
        // The icon file is held against kIconSides even when the executable lacks the matching
        // icon. The last entry must say 256 here, unlike the group's raw bytes, where that side is
        // 0.
        problems.field("icon file image " + std::to_string(i + 1) + " width", entry.width,
                       kIconSides[i]);
        problems.field("icon file image " + std::to_string(i + 1) + " height", entry.height,
                       kIconSides[i]);
        // index_resources has already reported an icon that is missing or repeated.
        if (icons[i] == nullptr) continue;
        const Bytes data = icons[i]->data;
        const Bytes image = icons::ico_image_data(ico, entry);
        if (!std::ranges::equal(data, image)) {
            problems.add(name + ": " + std::to_string(data.size()) +
                         " bytes that differ from image " + std::to_string(i + 1) +
                         " of the icon file");
        }
        // The size comes from the image data itself, so a picture whose real size differs from
        // what the icon file's directory states is noticed.
        const auto size = png_size(data);
        if (!size) {
            problems.add(name + " is not a PNG");
        } else {
            problems.field(name + " PNG width", size->first, kIconSides[i]);
            problems.field(name + " PNG height", size->second, kIconSides[i]);
        }
    }
}

// The group ties sizes to icons: entry i must describe side kIconSides[i] and carry the id of
// RT_ICON i + 1. A group that cannot be decoded gives one line and no further checks.
void check_group(const Resource& resource, const Expected& expected, Problems& problems) {
    auto group = decode_group_icon(resource.data);
    if (!group) return problems.add("RT_GROUP_ICON: " + group.error().text);
    problems.field("RT_GROUP_ICON reserved", group->reserved, 0);
    problems.field("RT_GROUP_ICON type", group->type, 1);
    problems.field("RT_GROUP_ICON entry count", group->entries.size(), kIconSides.size());
    for (std::size_t i = 0; i < group->entries.size() && i < kIconSides.size(); ++i) {
        const GroupIconEntry& entry = group->entries[i];
        const std::string name = "RT_GROUP_ICON entry " + std::to_string(i + 1) + " ";
        // A byte cannot hold 256; the format writes 0 for it.
        const std::uint32_t side_byte = kIconSides[i] == 256 ? 0 : kIconSides[i];
        problems.field(name + "width", entry.width, side_byte);
        problems.field(name + "height", entry.height, side_byte);
        problems.field(name + "colour count", entry.colour_count, 0);
        problems.field(name + "reserved", entry.reserved, 0);
        problems.field(name + "planes", entry.planes, 1);
        problems.field(name + "bits per pixel", entry.bit_count, 32);
        // With too few images in the icon file there is no length to compare with; check_icons
        // reports the differing count.
        if (i < expected.icons.size()) {
            problems.field(name + "byte length", entry.bytes_in_resource, expected.icons[i].size);
        }
        problems.field(name + "id", entry.id, i + 1);
    }
}

// Holds a version string against the numbers stored in the same resource, independently of the
// configuration. Each 32-bit half packs two 16-bit numbers: for "1.2.3" a high of 0x00010002 and a
// low of 0x00030000 split into 1, 2, 3 and a fourth number of 0.
void check_fixed_against_string(const std::string& key, const std::string& text, std::uint32_t high,
                                std::uint32_t low, Problems& problems) {
    auto version = shell::parse_semantic_version(text);
    if (!version) return problems.add("RT_VERSION " + key + " \"" + text + "\" is not a version");
    const std::string name = "RT_VERSION fixed " + key + " against its string, ";
    problems.field(name + "major", high >> 16, version->major);
    problems.field(name + "minor", high & 0xFFFF, version->minor);
    problems.field(name + "patch", low >> 16, version->patch);
    problems.field(name + "fourth number", low & 0xFFFF, 0);
}

// Goes through the fixed part, the first string table and the translation list in turn. A resource
// that does not decode ends the check with one line.
void check_version(const Resource& resource, const Expected& expected, Problems& problems) {
    auto info = decode_version_info(resource.data);
    if (!info) return problems.add("RT_VERSION: " + info.error().text);
    const FixedFileInfo& fixed = info->fixed;
    // Packs the expected version the way the fixed part stores it: 2.5.7 gives a high of
    // 0x00020005 and a low of 0x00070000.
    const std::uint64_t high = expected.version.major << 16 | expected.version.minor;
    const std::uint64_t low = expected.version.patch << 16;
    const std::pair<const char*, std::pair<std::uint32_t, std::uint64_t>> fields[] = {
        {"signature", {fixed.signature, 0xFEEF04BD}},
        {"structure version", {fixed.structure_version, 0x00010000}},
        {"file version high", {fixed.file_version_high, high}},
        {"file version low", {fixed.file_version_low, low}},
        {"product version high", {fixed.product_version_high, high}},
        {"product version low", {fixed.product_version_low, low}},
        {"flags mask", {fixed.flags_mask, 0x3F}},
        {"flags", {fixed.flags, 0}},
        {"operating system", {fixed.os, 0x00040004}},
        {"file type", {fixed.file_type, 1}},
        {"file subtype", {fixed.file_subtype, 0}},
        {"date high", {fixed.date_high, 0}},
        {"date low", {fixed.date_low, 0}},
    };
    for (const auto& [name, values] : fields) {
        problems.field(std::string("RT_VERSION fixed ") + name, values.first, values.second);
    }

    problems.field("RT_VERSION string table count", info->string_tables.size(), 1);
    if (!info->string_tables.empty()) {
        const StringTable& table = info->string_tables.front();
        // The key joins language 0000 and code page 04b0 in hexadecimal, the same pair that the
        // translation list must hold further down.
        problems.text("RT_VERSION string table", table.key, "000004b0");
        // The order matters: strings are compared by position, so two swapped entries show up as
        // wrong keys.
        const std::vector<std::pair<std::string, std::string>> strings = {
            {"CompanyName", expected.company_name},    {"FileDescription", expected.product_name},
            {"FileVersion", expected.version_text},    {"ProductName", expected.product_name},
            {"ProductVersion", expected.version_text},
        };
        problems.field("RT_VERSION string count", table.strings.size(), strings.size());
        for (std::size_t i = 0; i < table.strings.size() && i < strings.size(); ++i) {
            const std::string name = "RT_VERSION string " + std::to_string(i + 1);
            problems.text(name + " key", table.strings[i].first, strings[i].first);
            problems.text(name + " value", table.strings[i].second, strings[i].second);
        }
        // Finds the two version strings by key over the whole table, so this comparison still
        // works when the order or the count above was wrong.
        for (const auto& [key, value] : table.strings) {
            if (key == "FileVersion") {
                check_fixed_against_string(key, value, fixed.file_version_high,
                                           fixed.file_version_low, problems);
            } else if (key == "ProductVersion") {
                check_fixed_against_string(key, value, fixed.product_version_high,
                                           fixed.product_version_low, problems);
            }
        }
    }
    // Compares the whole list, so a missing, an extra and a different pair all lead to this line.
    if (info->translations != std::vector<Translation>{{0x0000, 0x04B0}}) {
        problems.add("RT_VERSION translations are not exactly language 0x0000, code page 0x04b0");
    }
}

// Tests one element's name, attributes and number of children; the children themselves are left to
// the caller. An attribute matches by name and value together, in any order, so one wrong value
// gives two lines: the unexpected pair and the lacking one.
void check_element(const XmlElement& element, const std::string& name,
                   std::vector<std::pair<std::string, std::string>> attributes,
                   std::size_t children, Problems& problems) {
    const std::string where = "RT_MANIFEST element " + element.name;
    problems.text("RT_MANIFEST element", element.name, name);
    // A copy, because the element is const. Sorting puts the lines in order of attribute name
    // instead of document order.
    auto actual = element.attributes;
    std::ranges::sort(actual);
    std::ranges::sort(attributes);
    for (const auto& attribute : actual) {
        if (std::ranges::find(attributes, attribute) == attributes.end()) {
            problems.add(where + " has unexpected " + attribute.first + "=\"" + attribute.second +
                         "\"");
        }
    }
    for (const auto& attribute : attributes) {
        if (std::ranges::find(actual, attribute) == actual.end()) {
            problems.add(where + " lacks " + attribute.first + "=\"" + attribute.second + "\"");
        }
    }
    problems.field(where + " child count", element.children.size(), children);
}

// Follows a chain of single children: assembly, dependency, dependentAssembly, assemblyIdentity.
// The last must have no children, so nothing else can stand in the manifest's element tree
// unnoticed.
void check_manifest(const Resource& resource, Problems& problems) {
    const std::string_view text(reinterpret_cast<const char*>(resource.data.data()),
                                resource.data.size());
    if (!shell::is_valid_utf8(text)) return problems.add("RT_MANIFEST is not UTF-8");
    // Noted without leaving, so the parser still gets the text, mark included.
    if (text.starts_with("\xEF\xBB\xBF")) problems.add("RT_MANIFEST starts with a byte-order mark");
    if (text.starts_with("<?xml"))
        return problems.add("RT_MANIFEST starts with an XML declaration");
    auto root = parse_xml_document(text);
    if (!root) return problems.add("RT_MANIFEST: " + root.error().text);

    check_element(*root, "assembly",
                  {{"xmlns", "urn:schemas-microsoft-com:asm.v1"}, {"manifestVersion", "1.0"}}, 1,
                  problems);
    // check_element has already reported the wrong count; leaving here keeps front() away from an
    // empty list. The same goes for the two levels below.
    if (root->children.size() != 1) return;
    const XmlElement& dependency = root->children.front();
    check_element(dependency, "dependency", {}, 1, problems);
    if (dependency.children.size() != 1) return;
    const XmlElement& dependent = dependency.children.front();
    check_element(dependent, "dependentAssembly", {}, 1, problems);
    if (dependent.children.size() != 1) return;
    check_element(dependent.children.front(), "assemblyIdentity",
                  {{"type", "win32"},
                   {"name", "Microsoft.Windows.Common-Controls"},
                   {"version", "6.0.0.0"},
                   {"processorArchitecture", "*"},
                   {"publicKeyToken", "6595b64144ccf1df"},
                   {"language", "*"}},
                  0, problems);
}

}  // namespace

std::vector<std::string> check_pe_resources(Bytes exe, std::string_view config_json, Bytes ico) {
    Problems problems;
    auto expected = expectations(config_json, ico);
    if (!expected) return {expected.error().text};
    auto image = PeImage::read(exe);
    if (!image) return {"executable: " + image.error().text};
    // Header mismatches do not stop the run; the resources are still checked.
    problems.field("machine", image->machine(), kMachineAmd64);
    problems.field("subsystem", image->subsystem(), kSubsystemWindowsGui);
    problems.field("stack reserve", image->stack_reserve(), kMainThreadStackReserve);
    auto resources = read_resources(*image);
    // Without a resource list nothing more can be compared, but header problems found so far are
    // returned along with this one.
    if (!resources) {
        problems.add(resources.error().text);
        return std::move(problems).take();
    }

    // Nine pairs: icons 1 to 6, one group, one version and one manifest. Whatever is outside this
    // list is reported as something that should not exist, so a new resource in the program needs
    // an entry here.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> wanted;
    for (std::uint16_t id = 1; id <= kIconSides.size(); ++id) wanted.emplace_back(kTypeIcon, id);
    wanted.emplace_back(kTypeGroupIcon, kGroupIconId);
    wanted.emplace_back(kTypeVersion, 1);
    wanted.emplace_back(kTypeManifest, 1);
    auto found = index_resources(*resources, wanted, problems);
    // Null unless the pair occurs exactly once. index_resources has then reported it, and the
    // checks below pass over it without a second line.
    const auto single = [&](std::uint16_t type, std::uint16_t id) -> const Resource* {
        const auto& list = found[{type, id}];
        return list.size() == 1 ? list.front() : nullptr;
    };

    // Null results are kept as well, so that position i stays icon i + 1, as check_icons expects.
    std::vector<const Resource*> icons;
    for (std::uint16_t id = 1; id <= kIconSides.size(); ++id)
        icons.push_back(single(kTypeIcon, id));
    check_icons(icons, *expected, ico, problems);
    if (const Resource* group = single(kTypeGroupIcon, kGroupIconId)) {
        check_group(*group, *expected, problems);
    }
    if (const Resource* version = single(kTypeVersion, 1))
        check_version(*version, *expected, problems);
    if (const Resource* manifest = single(kTypeManifest, 1)) check_manifest(*manifest, problems);
    return std::move(problems).take();
}

}  // namespace pe
