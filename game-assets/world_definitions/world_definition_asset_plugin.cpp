#include "game-assets/world_definitions/world_definition_asset_plugin.hpp"

namespace kelvane_game_assets::world_definitions {

void WorldDefinitionAssetPlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::world_definitions
