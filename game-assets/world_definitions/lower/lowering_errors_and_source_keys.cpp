#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::world_definitions::lower {

std::string WorldDefinitionLoweringError::display() const {
    return fmt::format("{}:{}..{}: {}", path, span.start, span.end, message);
}

WorldDefinitionLoweringError new_source_element_error(const source_document::OrderedSourceDocument& document,
                                                      const source_document::OrderedSourceElement& element,
                                                      std::string_view message) {
    return WorldDefinitionLoweringError{source_document::normalized_source_path_string(document), std::string(message),
                                        element.span};
}

WorldDefinitionLoweringError new_world_definition_document_error(std::string_view message) {
    return WorldDefinitionLoweringError{std::string(kWorldDefinitionDocumentPlaceholder), std::string(message), {}};
}

}  // namespace kelvane_game_assets::world_definitions::lower
