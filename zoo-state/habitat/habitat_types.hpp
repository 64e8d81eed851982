// Which habitat owns each terrain cell, so a world position can be answered with its habitat.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::habitat {

struct HabitatCellKey {
    std::int32_t x = 0;
    std::int32_t z = 0;

    bool operator==(const HabitatCellKey&) const = default;
};

struct HabitatCellKeyHash {
    std::size_t operator()(const HabitatCellKey& key) const {
        const std::uint64_t bits =
            (std::uint64_t{static_cast<std::uint32_t>(key.x)} << 32) | static_cast<std::uint32_t>(key.z);
        return std::hash<std::uint64_t>{}(bits);
    }
};

// Resource: the owning habitat of every cell that belongs to one; other cells have no entry.
struct HabitatIndex {
    std::unordered_map<HabitatCellKey, engine::Entity, HabitatCellKeyHash> cells;
};

// The terrain side's cell grid.
struct HabitatCellGrid {
    float origin_x = 0.0f;
    float origin_z = 0.0f;
    float cell_size = 0.0f;  // metres
};

// Stores `habitat` for the cell, replacing an earlier owner.
void habitat_cell_map_insert(HabitatIndex& index, std::int32_t cell_x, std::int32_t cell_z, engine::Entity habitat);

// Removes the cell's entry only while it still maps to `habitat`: another habitat may have claimed it since.
void habitat_cell_map_remove_entity(HabitatIndex& index, std::int32_t cell_x, std::int32_t cell_z,
                                    engine::Entity habitat);

// The habitat whose cell holds the position; none for a position or grid that is not finite or a cell size that is
// not above zero.
std::optional<engine::Entity> habitat_at_world_position(const HabitatIndex& index, float x, float z,
                                                        const HabitatCellGrid& grid);

}  // namespace kelvane_zoo_state::habitat
