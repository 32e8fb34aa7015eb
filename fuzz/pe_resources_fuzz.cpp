// Feeds arbitrary bytes to the PE reader as an image, then every resource
// found to the version, icon group and manifest decoders. Any input must
// end in a value or an error; the sanitisers catch any read outside it.
#include <cstdint>
#include <string_view>

#include "pe/group_icon_directory.h"
#include "pe/manifest_xml.h"
#include "pe/pe_image.h"
#include "pe/resource_directory.h"
#include "pe/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = pe::PeImage::read({data, size});
    if (!image) return 0;
    auto resources = pe::read_resources(*image);
    if (!resources) return 0;
    for (const pe::Resource& resource : *resources) {
        shell::ignore_error(pe::decode_version_info(resource.data));
        shell::ignore_error(pe::decode_group_icon(resource.data));
        shell::ignore_error(pe::parse_xml_document(
            {reinterpret_cast<const char*>(resource.data.data()), resource.data.size()}));
    }
    return 0;
}
