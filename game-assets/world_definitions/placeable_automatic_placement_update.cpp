#include "game-assets/world_definitions/placeable_automatic_placement_update.hpp"

#include "engine/ecs/world.hpp"

namespace kelvane_game_assets::world_definitions {

void apply_placeable_automatic_placement_bounds(const WorldDefinitions& set,
                                                engine::Mut<engine::Assets<WorldDefinitionAsset>>& documents,
                                                const DefinitionId& placeable,
                                                const PlaceableHorizontalBounds& bounds) {
    const auto entry = set.record_index.find(
        WorldDefinitionIndexKey{static_cast<std::uint8_t>(WorldDefinitionRecordKind::Placeables), placeable});
    if (entry == set.record_index.end())
        return;
    const WorldDefinitionAsset* document = documents->get(entry->second);
    if (document == nullptr || !placeable_automatic_placement_differs(*document, placeable, bounds))
        return;
    WorldDefinitionAsset* writable = documents.write().get_mut(entry->second.id());
    if (writable == nullptr)
        engine::fatal("automatic placement owner came from this asset set");
    apply_placeable_automatic_placement(*writable, placeable, bounds);
}

}  // namespace kelvane_game_assets::world_definitions
