// Parses document text written in a test into the source-document tree.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "game-assets/source_document/source_document.hpp"

namespace parsed_source_fixture {

inline kelvane_game_assets::source_document::OrderedSourceDocument parse(std::string_view text,
                                                                         std::string_view path = "test/doc.xml") {
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    auto document = kelvane_game_assets::source_document::parse_source_document(path, bytes);
    if (!document)
        throw std::runtime_error(document.error().display());
    return std::move(*document);
}

inline std::vector<const kelvane_game_assets::source_document::OrderedSourceElement*> child_element_pointers(
    const kelvane_game_assets::source_document::OrderedSourceElement& element) {
    std::vector<const kelvane_game_assets::source_document::OrderedSourceElement*> out;
    for (const auto& child : element.child_elements())
        out.push_back(&child);
    return out;
}

}  // namespace parsed_source_fixture
