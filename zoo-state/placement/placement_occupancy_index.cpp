#include "zoo-state/placement/placement_occupancy_index.hpp"

#include <algorithm>

#include "zoo-state/hashing/mix64.hpp"

namespace kelvane_zoo_state::placement {

std::size_t PlacementGridCellHash::operator()(const PlacementGridCell& cell) const noexcept {
    const std::uint64_t bits =
        (std::uint64_t{static_cast<std::uint32_t>(cell.x)} << 32U) | static_cast<std::uint32_t>(cell.z);
    return static_cast<std::size_t>(hashing::mix64(bits));
}

void insert_placement_cell_occupant(PlacedObjectFootprintOccupancyIndex& index, std::int32_t x, std::int32_t z,
                                    engine::Entity entity) {
    const auto [it, added] = index.cells.try_emplace(PlacementGridCell{x, z}, entity);
    if (added)
        return;
    PlacementCellOccupants& occupants = it->second;
    if (const engine::Entity* single = std::get_if<engine::Entity>(&occupants)) {
        if (*single == entity)
            return;
        std::vector<engine::Entity> both;
        both.reserve(2);
        both.push_back(*single);
        both.push_back(entity);
        occupants = std::move(both);
        return;
    }
    auto& list = std::get<std::vector<engine::Entity>>(occupants);
    if (std::find(list.begin(), list.end(), entity) == list.end())
        list.push_back(entity);
}

void remove_placement_cell_occupant(PlacedObjectFootprintOccupancyIndex& index, std::int32_t x, std::int32_t z,
                                    engine::Entity entity) {
    const auto it = index.cells.find(PlacementGridCell{x, z});
    if (it == index.cells.end())
        return;
    PlacementCellOccupants& occupants = it->second;
    if (const engine::Entity* single = std::get_if<engine::Entity>(&occupants)) {
        if (*single == entity)
            index.cells.erase(it);
        return;
    }
    auto& list = std::get<std::vector<engine::Entity>>(occupants);
    const auto found = std::find(list.begin(), list.end(), entity);
    if (found == list.end())
        return;
    list.erase(found);
    // Back to one occupant: held inline again and the list released.
    if (list.size() == 1)
        occupants = engine::Entity(list.front());
}

bool placement_cell_contains(const PlacedObjectFootprintOccupancyIndex& index, std::int32_t x, std::int32_t z,
                             engine::Entity entity) {
    const auto occupants = iter_placement_cell_occupants_at(index, x, z);
    return std::find(occupants.begin(), occupants.end(), entity) != occupants.end();
}

std::span<const engine::Entity> iter_placement_cell_occupants(const PlacementCellOccupants& occupants) {
    if (const engine::Entity* single = std::get_if<engine::Entity>(&occupants))
        return std::span<const engine::Entity>(single, 1);
    return std::get<std::vector<engine::Entity>>(occupants);
}

std::span<const engine::Entity> iter_placement_cell_occupants_at(const PlacedObjectFootprintOccupancyIndex& index,
                                                                 std::int32_t x, std::int32_t z) {
    if (index.cells.empty())
        return {};
    const auto it = index.cells.find(PlacementGridCell{x, z});
    if (it == index.cells.end())
        return {};
    return iter_placement_cell_occupants(it->second);
}

}  // namespace kelvane_zoo_state::placement
