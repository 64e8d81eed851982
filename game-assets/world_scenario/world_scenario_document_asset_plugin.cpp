#include "game-assets/world_scenario/world_scenario_document_asset_plugin.hpp"

namespace kelvane_game_assets::world_scenario {

void WorldScenarioDocumentAssetPlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::world_scenario
