// The grid cells a placeable covers and the points where guests, staff, service workers, vehicles or animals enter
// or use it, one element at a time. Errors carry the placeholder document path. Pure; any task.
#pragma once

#include <array>
#include <cstdint>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Cell flags.
inline constexpr std::uint16_t kFootprintCellOccupied = footprint_cell_flags::kOccupied;
inline constexpr std::uint16_t kFootprintCellWalkable = footprint_cell_flags::kWalkable;
inline constexpr std::uint16_t kFootprintCellEntrance = footprint_cell_flags::kEntrance;
inline constexpr std::uint16_t kFootprintCellWater = footprint_cell_flags::kWater;
inline constexpr std::uint16_t kFootprintCellFoundationRequired = footprint_cell_flags::kFoundationRequired;

using world_definitions::FootprintCell;
using AccessPointPurpose = world_definitions::EntrancePurpose;
using ObjectAccessPoint = world_definitions::PlaceableEntrance;

// "x", "y" (else "z") and "flags" of a cell element.
tl::expected<FootprintCell, WorldDefinitionLoweringError> lower_footprint_cell(
    const source_document::OrderedSourceElement& element);

// "x", "y", "z", "forwardX", "forwardY", "forwardZ" and "purpose" (else "type") of an access point element.
tl::expected<ObjectAccessPoint, WorldDefinitionLoweringError> lower_object_access_point(
    const source_document::OrderedSourceElement& element);

}  // namespace kelvane_game_assets::world_definitions::lower
