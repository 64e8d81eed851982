#include "game-assets/world_definitions/world_definition_asset_plugin.hpp"

#include "engine/app/state.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/world_definition_asset_loader.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_refresh_and_indexing.hpp"

namespace kelvane_game_assets::world_definitions {

void WorldDefinitionAssetPlugin::build(engine::App& app) {
    using application_lifecycle::GamePhase;
    engine::init_asset<WorldDefinitionAsset>(app);
    // The loader reads the installation through its own copy; without the resource the build stops here.
    const auto& installation = app.world().resource<asset_source::InstallationAssetSource>();
    engine::register_asset_loader(app, WorldDefinitionAssetLoader{installation});
    app.init_resource<WorldDefinitions>();
    app.add_systems(engine::PreUpdate,
                    engine::systems(refresh_world_definition_asset_set, index_world_definition_asset_set)
                        .chain()
                        .run_if(engine::in_state(GamePhase::Loading) || engine::in_state(GamePhase::InGame)));
}

}  // namespace kelvane_game_assets::world_definitions
