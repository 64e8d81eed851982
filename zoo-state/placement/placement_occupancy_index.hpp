// Which placed objects cover each cell of the one-metre placement grid, for overlap tests of previews and edits and
// for finding the objects a removal or relocation affects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "zoo-state/placement/placement_footprint_geometry.hpp"

namespace kelvane_zoo_state::placement {

// The occupants of one cell: one entity held inline, or two or more in insertion order. Never an empty list.
using PlacementCellOccupants = std::variant<engine::Entity, std::vector<engine::Entity>>;

struct PlacementGridCellHash {
    std::size_t operator()(const PlacementGridCell& cell) const noexcept;
};

// Resource: a cell is present only while at least one entity occupies it; an entity is listed at most once per cell.
struct PlacedObjectFootprintOccupancyIndex {
    std::unordered_map<PlacementGridCell, PlacementCellOccupants, PlacementGridCellHash> cells;
};

void insert_placement_cell_occupant(PlacedObjectFootprintOccupancyIndex& index, std::int32_t x, std::int32_t z,
                                    engine::Entity entity);

void remove_placement_cell_occupant(PlacedObjectFootprintOccupancyIndex& index, std::int32_t x, std::int32_t z,
                                    engine::Entity entity);

bool placement_cell_contains(const PlacedObjectFootprintOccupancyIndex& index, std::int32_t x, std::int32_t z,
                             engine::Entity entity);

// The occupants in order: the single entity, or the list from first to last.
std::span<const engine::Entity> iter_placement_cell_occupants(const PlacementCellOccupants& occupants);

// The occupants of a cell; empty when the cell is not listed.
std::span<const engine::Entity> iter_placement_cell_occupants_at(const PlacedObjectFootprintOccupancyIndex& index,
                                                                 std::int32_t x, std::int32_t z);

}  // namespace kelvane_zoo_state::placement
