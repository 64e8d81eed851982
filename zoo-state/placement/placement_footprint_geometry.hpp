// Placement transforms as grid facts: the rotation octant a transform stands at, its footprint's anchor cell, the
// transform snapped to the one-metre grid, the cells the object occupies, the slope of the ground under it, and the
// decoding of a placeable object's authored entrances.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/transform/transform.hpp"
#include "zoo-state/placement/placed_object_types.hpp"

namespace kelvane_zoo_state::placement {

// A footprint cell relative to the anchor; flag bit 0 set means the object occupies it (other bits belong to other
// placement rules).
struct PlacementFootprintCell {
    std::int16_t x = 0;
    std::int16_t z = 0;
    std::uint8_t flags = 0;
};

inline constexpr std::uint8_t kFootprintCellOccupied = 0x01;

// Offset of the object's pivot from a footprint variant's anchor, centimetres.
struct PlacementPivotOffset {
    std::int16_t x = 0;
    std::int16_t z = 0;
};

// The authored footprint of a placeable object.
struct PlacementFootprintDefinition {
    std::vector<PlacementFootprintCell> cardinal;           // octants 0, 2, 4, 6
    std::vector<PlacementFootprintCell> diagonal;           // octants 1, 3, 5, 7
    std::array<PlacementPivotOffset, 2> pivot_offset_cm{};  // cardinal, diagonal
    std::uint16_t rotation_step_degrees = 0;                // 0: only the 45-degree rule applies
};

struct PlacementGridCell {
    std::int32_t x = 0;
    std::int32_t z = 0;

    friend bool operator==(const PlacementGridCell&, const PlacementGridCell&) = default;
};

// The yaw octant (0 to 7, multiples of 45 degrees) of an upright rotation that is a multiple of the rotation step;
// none for a tilted rotation, one off the grid of angles, or one that is not finite.
std::optional<std::uint8_t> placement_rotation_octant(const PlacementFootprintDefinition& footprint,
                                                      const glm::quat& rotation);

// The whole cell the octant's footprint variant is anchored at; none when the translation is not finite.
std::optional<PlacementGridCell> placement_footprint_anchor_cell(const PlacementFootprintDefinition& footprint,
                                                                 const engine::Transform& transform,
                                                                 std::uint8_t octant);

// The transform with its pivot placed exactly at its offset from a whole-cell anchor; rotation, scale and height
// unchanged. None without an octant or a finite translation.
std::optional<engine::Transform> snap_placement_transform_to_footprint_grid(
    const PlacementFootprintDefinition& footprint, const engine::Transform& transform);

// The cells the object occupies at `transform`, sorted by z and then x without duplicates, in `scratch` (cleared and
// refilled). None without an octant, a finite translation or any occupied cell.
std::optional<std::span<const PlacementGridCell>> placement_footprint_cells(
    const PlacementFootprintDefinition& footprint, const engine::Transform& transform,
    std::vector<PlacementGridCell>& scratch);

// The occupied cells of `cells` turned by `quarter_turns` (0 to 3) about the anchor and moved to it, sorted and
// without duplicates, in `scratch`; none when no cell is occupied.
std::optional<std::span<const PlacementGridCell>> collect_rotated_footprint_cells(
    std::span<const PlacementFootprintCell> cells, std::int32_t anchor_x, std::int32_t anchor_z,
    std::uint8_t quarter_turns, std::vector<PlacementGridCell>& scratch);

// The tangent of the ground's tilt in thousandths for a surface normal; the largest value for a normal that is not
// finite or does not point up.
std::uint32_t terrain_slope_permille(const std::array<float, 3>& normal);

PlacedObjectAuthoredEntrance decode_placed_object_authored_entrance(const PackedAuthoredEntrance& packed);

// The placeable definition of an object definition id: none unless an object definition has the id. `Definitions`
// offers `find_object_definition(id)` and `find_placeable_definition(id)` of the active world definitions.
template <class Definitions, class Id>
auto placeable_definition_of_object(const Definitions& definitions, const Id& id)
    -> decltype(definitions.find_placeable_definition(id)) {
    if (!definitions.find_object_definition(id))
        return {};
    return definitions.find_placeable_definition(id);
}

}  // namespace kelvane_zoo_state::placement
