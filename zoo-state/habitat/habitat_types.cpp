#include "zoo-state/habitat/habitat_types.hpp"

#include <cmath>
#include <limits>

namespace kelvane_zoo_state::habitat {
namespace {

// Saturating float-to-i32: not a number gives 0.
std::int32_t saturate_to_i32(float value) {
    if (std::isnan(value))
        return 0;
    if (value < -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace

void habitat_cell_map_insert(HabitatIndex& index, std::int32_t cell_x, std::int32_t cell_z, engine::Entity habitat) {
    index.cells.insert_or_assign(HabitatCellKey{cell_x, cell_z}, habitat);
}

void habitat_cell_map_remove_entity(HabitatIndex& index, std::int32_t cell_x, std::int32_t cell_z,
                                    engine::Entity habitat) {
    const auto entry = index.cells.find(HabitatCellKey{cell_x, cell_z});
    if (entry != index.cells.end() && entry->second == habitat)
        index.cells.erase(entry);
}

std::optional<engine::Entity> habitat_at_world_position(const HabitatIndex& index, float x, float z,
                                                        const HabitatCellGrid& grid) {
    const float dx = x - grid.origin_x;
    const float dz = z - grid.origin_z;
    if (!std::isfinite(dx) || !std::isfinite(dz))
        return std::nullopt;
    if (!(grid.cell_size > 0.0f) || !std::isfinite(grid.cell_size))
        return std::nullopt;
    const HabitatCellKey key{saturate_to_i32(std::floor(dx / grid.cell_size)),
                             saturate_to_i32(std::floor(dz / grid.cell_size))};
    const auto entry = index.cells.find(key);
    if (entry == index.cells.end())
        return std::nullopt;
    return entry->second;
}

}  // namespace kelvane_zoo_state::habitat
