#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"

#include <utility>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::world_definitions::lower {

std::string WorldDefinitionLoweringError::display() const {
    return fmt::format("{}:{}..{}: {}", path, span.start, span.end, message);
}

std::string quote_source_text(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\0':
                quoted += "\\0";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F)
                    quoted += fmt::format("\\u{{{:x}}}", byte);
                else
                    quoted.push_back(c);
        }
    }
    quoted.push_back('"');
    return quoted;
}

WorldDefinitionLoweringError new_source_element_error(const source_document::OrderedSourceDocument& document,
                                                      const source_document::OrderedSourceElement& element,
                                                      std::string_view message) {
    return new_source_element_error_from_string(document, element, std::string(message));
}

WorldDefinitionLoweringError new_source_element_error_from_string(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::string message) {
    return WorldDefinitionLoweringError{source_document::normalized_source_path_string(document), std::move(message),
                                        element.span};
}

WorldDefinitionLoweringError new_source_span_error(const source_document::OrderedSourceDocument& document,
                                                   std::uint64_t start, std::uint64_t end, std::string_view message) {
    return WorldDefinitionLoweringError{
        source_document::normalized_source_path_string(document), std::string(message), {start, end}};
}

WorldDefinitionLoweringError new_world_definition_document_error(std::string_view message) {
    return new_world_definition_document_error_from_string(std::string(message));
}

WorldDefinitionLoweringError new_world_definition_document_error_from_string(std::string message) {
    return WorldDefinitionLoweringError{std::string(kWorldDefinitionDocumentPlaceholder), std::move(message), {}};
}

std::vector<kelvane_game_data::stable_id::StableId> stable_ids_of_source_keys(std::span<const std::string_view> keys) {
    std::vector<kelvane_game_data::stable_id::StableId> ids;
    ids.reserve(keys.size());
    for (std::string_view key : keys)
        ids.push_back(kelvane_game_data::stable_id::stable_id_from_source_key(key));
    return ids;
}

}  // namespace kelvane_game_assets::world_definitions::lower
