// Fossils: authored fossil set, piece and slot documents, one record each, and the classic puzzle document (root
// "FAPuzzle") that yields one set and one piece per puzzle piece, with ids composed from its animal and nodes.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one record to `fossil_sets`, `fossil_pieces` or `fossil_slots`, or returns the first failing read's
// error; a fossil set cannot fail.
tl::expected<void, WorldDefinitionLoweringError> lower_fossil_set(const SourceDefinition& definition,
                                                                  LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_fossil_piece(const SourceDefinition& definition,
                                                                    LoweredDefinitionFragment& fragment);
tl::expected<void, WorldDefinitionLoweringError> lower_fossil_slot(const SourceDefinition& definition,
                                                                   LoweredDefinitionFragment& fragment);

// The puzzle's set and its pieces; nothing is appended when any piece fails.
tl::expected<void, WorldDefinitionLoweringError> lower_fossil_puzzle(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& root,
    LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
