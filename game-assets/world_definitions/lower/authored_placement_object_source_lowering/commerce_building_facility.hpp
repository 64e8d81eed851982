// The facility record of a classic commerce building (a shop, stand, kiosk or ride): what its "buy_item"
// transaction sells, at what price, and how many guests its one service container serves at once. The service
// stays disabled until the economy enables it. Only reads; any task.
#pragma once

#include <span>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends a record for a commerce building with a "buy_item" transaction; nothing for other objects. Fails with
// "commerce building sells through unmapped transaction category {hex id}", "commerce building has more than one
// distinct guest service container; the relevant service capacity is ambiguous", "commerce sale price index is
// absent from the authored cost choices" or "money value exceeds stored cents".
tl::expected<void, WorldDefinitionLoweringError> lower_commerce_building_facility(
    const SourceDefinition& definition, std::span<const InteractionSlotRecord> slots,
    std::span<const AuthoredTransaction> transactions, LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
