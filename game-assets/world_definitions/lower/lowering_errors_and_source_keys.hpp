// The error that a world-definition lowering returns when a classic document cannot be lowered: the document's
// lookup key (or a placeholder for errors about a definition set as a whole), a lower-case message and the span of
// the element to blame.
#pragma once

#include <string>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The path of errors that no single document causes.
inline constexpr std::string_view kWorldDefinitionDocumentPlaceholder = "<world-definition-document>";

struct WorldDefinitionLoweringError {
    std::string path;
    std::string message;
    source_document::OrderedSourceDocumentSpan span;

    // "{path}:{start}..{end}: {message}".
    std::string display() const;

    friend bool operator==(const WorldDefinitionLoweringError&, const WorldDefinitionLoweringError&) = default;
};

// An error naming the document's lookup key and blaming the element's span.
WorldDefinitionLoweringError new_source_element_error(const source_document::OrderedSourceDocument& document,
                                                      const source_document::OrderedSourceElement& element,
                                                      std::string_view message);

// An error about a definition set as a whole: the placeholder path and the span (0, 0).
WorldDefinitionLoweringError new_world_definition_document_error(std::string_view message);

}  // namespace kelvane_game_assets::world_definitions::lower
