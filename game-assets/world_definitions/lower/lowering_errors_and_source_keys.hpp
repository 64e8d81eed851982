// The error that a world-definition lowering returns when a classic document cannot be lowered: the document's
// lookup key (or a placeholder for errors about a definition set as a whole), a lower-case message and the span of
// the element to blame; and the normal key form under which definitions, types and flags are compared and hashed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-data/stable_id/source_key.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The path of errors that no single document causes.
inline constexpr std::string_view kWorldDefinitionDocumentPlaceholder = "<world-definition-document>";
// The path of errors found while indexing a definition set.
inline constexpr std::string_view kWorldCatalogueIndexPlaceholder = "<world-catalogue-index>";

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
// The same, taking over a message formatted just before.
WorldDefinitionLoweringError new_source_element_error_from_string(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::string message);
// The same with an explicit span.
WorldDefinitionLoweringError new_source_span_error(const source_document::OrderedSourceDocument& document,
                                                   std::uint64_t start, std::uint64_t end, std::string_view message);

// An error about a definition set as a whole: the placeholder path and the span (0, 0).
WorldDefinitionLoweringError new_world_definition_document_error(std::string_view message);
WorldDefinitionLoweringError new_world_definition_document_error_from_string(std::string message);

// The text between double quotes, as messages show an authored value: double quotes and backslashes escaped with a
// backslash, tab, line feed, carriage return and NUL as \t, \n, \r and \0, other control characters as \u{hex}.
std::string quote_source_text(std::string_view text);

// Trimmed, backslashes as slashes, leading slashes dropped, ASCII lower-cased.
using kelvane_game_data::stable_id::normalize_source_key;

// The stable id of each text's normal key form, in the same order.
std::vector<kelvane_game_data::stable_id::StableId> stable_ids_of_source_keys(std::span<const std::string_view> keys);

}  // namespace kelvane_game_assets::world_definitions::lower
