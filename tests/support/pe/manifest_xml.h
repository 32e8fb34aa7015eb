// A reader for the small XML documents that application manifests are:
// elements with attributes and nothing else. Whitespace between elements is
// skipped; any other text, a declaration or processing instruction, a
// comment, a DOCTYPE or CDATA section, or nesting deeper than kMaxDepth is
// an error, so a document that passes holds nothing the tree does not show.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/core/base/result.h"

namespace pe {

inline constexpr int kMaxDepth = 16;

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;
};

shell::Result<XmlElement> parse_xml_document(std::string_view text);

}  // namespace pe
