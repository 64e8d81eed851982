#include "game-assets/world_definitions/placeable_automatic_placement.hpp"

namespace kelvane_game_assets::world_definitions {

bool placeable_automatic_placement_differs(const WorldDefinitionAsset&, const DefinitionId&,
                                           const PlaceableHorizontalBounds&) {
    return false;
}

bool apply_placeable_automatic_placement(WorldDefinitionAsset&, const DefinitionId&, const PlaceableHorizontalBounds&) {
    return false;
}

}  // namespace kelvane_game_assets::world_definitions
