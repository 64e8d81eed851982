// The weighted destination purposes and the memory reactions of an authored guest type, one record per element.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// A "destination" or "destinationWeight" element.
tl::expected<GuestDestinationWeight, WorldDefinitionLoweringError> lower_guest_destination_weight(
    const source_document::OrderedSourceElement& element);

// A "reaction" or "memoryReaction" element.
tl::expected<GuestMemoryReaction, WorldDefinitionLoweringError> lower_guest_memory_reaction(
    const source_document::OrderedSourceElement& element);

}  // namespace kelvane_game_assets::world_definitions::lower
