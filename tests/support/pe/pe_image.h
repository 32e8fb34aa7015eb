// The headers of a 64-bit (PE32+) executable image as far as the resource
// checks need them: the machine, the subsystem, the main thread's stack
// reservation, the section table and the resource data directory, with a
// bounds-checked way from an address in the loaded image to the file bytes
// behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pe/little_endian.h"
#include "shell/core/base/result.h"

namespace pe {

inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kSubsystemWindowsGui = 2;
inline constexpr std::uint16_t kSubsystemWindowsConsole = 3;

struct Section {
    std::string name;
    std::uint32_t virtual_address = 0;
    std::uint32_t virtual_size = 0;
    std::uint32_t raw_offset = 0;
    std::uint32_t raw_size = 0;
};

struct DataDirectory {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
};

class PeImage {
public:
    // `file` must outlive the image: the image refers into it.
    static shell::Result<PeImage> read(Bytes file);

    std::uint16_t machine() const { return machine_; }
    std::uint16_t subsystem() const { return subsystem_; }
    std::uint64_t stack_reserve() const { return stack_reserve_; }
    const std::vector<Section>& sections() const { return sections_; }
    // Address and size 0 when the image has no resources.
    DataDirectory resource_directory() const { return resources_; }

    // The file bytes behind [address, address + size) of the loaded image.
    // The range must lie wholly within the file data of one section.
    shell::Result<Bytes> bytes_at(std::uint32_t address, std::uint32_t size) const;

private:
    Bytes file_;
    std::uint16_t machine_ = 0;
    std::uint16_t subsystem_ = 0;
    std::uint64_t stack_reserve_ = 0;
    std::vector<Section> sections_;
    DataDirectory resources_;
};

}  // namespace pe
