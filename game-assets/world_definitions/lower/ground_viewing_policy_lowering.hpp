// The traversability manager's ground numbers: how steep ground may be, how far and how wide guests see across open
// ground, their eye height and the smallest open area. Stored as authored. Pure; any task.
#pragma once

#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<GroundViewingPolicy, WorldDefinitionLoweringError> lower_ground_viewing_policy(
    const SourceDefinition& definition);

// The element's own "maxSlope", else the first found depth first among its descendants in document order.
std::optional<std::string_view> find_max_slope_attribute(const source_document::OrderedSourceElement& element);

}  // namespace kelvane_game_assets::world_definitions::lower
