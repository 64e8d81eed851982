#include "game-assets/world_scenario/world_scenario_document_asset_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/world_scenario/world_scenario_document_loading.hpp"

namespace kelvane_game_assets::world_scenario {

void WorldScenarioDocumentAssetPlugin::build(engine::App& app) {
    engine::init_asset<WorldScenarioDocumentAsset>(app);
    engine::register_asset_loader(
        app, WorldScenarioDocumentLoader{app.world().resource<asset_source::InstallationAssetSource>()});
}

}  // namespace kelvane_game_assets::world_scenario
