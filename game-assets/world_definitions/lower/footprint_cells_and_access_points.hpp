// The grid cells a placeable covers and the points where guests, staff, service workers, vehicles or animals enter
// or use it, one element at a time. Errors carry the placeholder document path. Pure; any task.
#pragma once

#include <array>
#include <cstdint>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Cell flags.
inline constexpr std::uint16_t kFootprintCellOccupied = 1;
inline constexpr std::uint16_t kFootprintCellWalkable = 2;
inline constexpr std::uint16_t kFootprintCellEntrance = 4;
inline constexpr std::uint16_t kFootprintCellWater = 8;
inline constexpr std::uint16_t kFootprintCellFoundationRequired = 16;

struct FootprintCell {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t flags = 0;

    friend bool operator==(const FootprintCell&, const FootprintCell&) = default;
};

enum class AccessPointPurpose : std::uint8_t { Guest = 0, Staff = 1, Service = 2, Vehicle = 3, Animal = 4 };

struct ObjectAccessPoint {
    std::array<std::int16_t, 3> position{};
    // Full scale 32767; neither normalised nor validated.
    std::array<std::int16_t, 3> forward{0, 0, 32767};
    AccessPointPurpose purpose = AccessPointPurpose::Guest;

    friend bool operator==(const ObjectAccessPoint&, const ObjectAccessPoint&) = default;
};

// "x", "y" (else "z") and "flags" of a cell element.
tl::expected<FootprintCell, WorldDefinitionLoweringError> lower_footprint_cell(
    const source_document::OrderedSourceElement& element);

// "x", "y", "z", "forwardX", "forwardY", "forwardZ" and "purpose" (else "type") of an access point element.
tl::expected<ObjectAccessPoint, WorldDefinitionLoweringError> lower_object_access_point(
    const source_document::OrderedSourceElement& element);

}  // namespace kelvane_game_assets::world_definitions::lower
